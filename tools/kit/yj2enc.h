// YJ_2 compression for the toolkit: the writer side of the engine's decoder.
#pragma once

#include "tools/kit/kitfile.h"

// Compresses any byte string into a YJ_2 block (length header, bit stream, end marker) that
// the engine's decoder expands back to exactly `data`. Inputs above 4 GiB are not supported.
KITBYTES KIT_EncodeYJ2(const KITBYTES& data);
KITBYTES KIT_EncodeYJ2(const BYTE* data, size_t size);
