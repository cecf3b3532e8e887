// YJ_2 compression for the toolkit: the writer side of the engine's decoder.
#pragma once

#include "tools/kit/kitfile.h"

// Compresses any byte string into a YJ_2 block (length header, bit stream, end marker) that
// the engine's decoder expands back to exactly `data`. Inputs above 4 GiB are not supported.
KITBYTES KIT_EncodeYJ2(const KITBYTES& data);
KITBYTES KIT_EncodeYJ2(const BYTE* data, size_t size);

// Expands a YJ_2 block into *out (its header length, up to dwMaxLength bytes, so a hostile
// header cannot ask for gigabytes); false with the problem in *error for a block shorter than
// its header, a header above dwMaxLength or a corrupt stream.
bool KIT_DecodeYJ2(const KITBYTES& block, DWORD dwMaxLength, KITBYTES* out, std::string* error);
