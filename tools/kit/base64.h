// Base64 (RFC 4648, with padding) for bytes carried in JSON documents.
#pragma once

#include "tools/kit/kitfile.h"

#include <string>

std::string KIT_Base64Encode(const KITBYTES& data);
// False for text that is not base64 (a wrong length, a foreign character, data after padding).
bool KIT_Base64Decode(const std::string& text, KITBYTES* data);
