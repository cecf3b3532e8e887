// Shared services: random numbers, delays, fatal errors, checked allocation, files, text.
#pragma once

#include "common.h"
// va and trim: the string helpers, which the data format readers use as well.
#include "core/strutil.h"

INT lrand();
INT RandomLong(INT from, INT to);
float RandomFloat(float from, float to);

void UTIL_Delay(unsigned int ms);

[[noreturn]] void TerminateOnError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

void* UTIL_malloc(size_t size);
void* UTIL_calloc(size_t n, size_t size);

FILE* UTIL_OpenRequiredFile(LPCSTR lpszFileName);
void UTIL_CloseFile(FILE* fp);
