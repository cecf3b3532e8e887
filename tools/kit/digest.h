// SHA-256 digests of bytes, as lower-case hex: what a project's manifest records to tell an
// unchanged source file from an edited one.
#pragma once

#include "tools/kit/kitfile.h"

#include <string>

std::string KIT_Sha256(const BYTE* data, size_t size);
std::string KIT_Sha256(const KITBYTES& data);
