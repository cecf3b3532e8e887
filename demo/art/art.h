// Pictures of the demo art shared with the other demo contributors.
#pragma once

#include "tools/kit/kitfile.h"

#include <vector>

// The frames of RNG movie iMovie (1, 6, 10 or 11; see artnumbers.h), each 64000 bytes of a
// 320x200 picture in the main palette numbering; empty for any other number.
std::vector<KITBYTES> DEMO_DrawMovie(int iMovie);

// The programs' desktop icon as iSize x iSize RGBA pixels (row by row, four bytes each).
KITBYTES DEMO_DrawIconRGBA(int iSize);
