// String helpers of the utility layer that need nothing else of the engine, so the data format
// readers (word records) use them too.
#pragma once

#include "common.h"

// printf into a static 256-byte buffer that the next call overwrites.
char* va(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Removes bytes 1-32 from both ends of a zero-terminated string, in place.
void trim(char* str);
