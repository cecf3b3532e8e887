/*
 * Formats text into one shared static buffer and trims strings in place, without allocating.
 */
#include "core/strutil.h"

#include <cstdarg>

char* va(const char* format, ...)
{
    static char buffer[256];
    va_list ap;
    va_start(ap, format);
    vsnprintf(buffer, sizeof(buffer), format, ap);
    va_end(ap);
    return buffer;
}

// Zero is not a space, so the leading scan stops at the terminator.
static bool UTIL_IsSpace(unsigned char c)
{
    return c >= 1 && c <= 32;
}

void trim(char* str)
{
    size_t lead = 0;
    while (UTIL_IsSpace(static_cast<unsigned char>(str[lead]))) lead++;
    size_t len = strlen(str + lead);
    // The ranges overlap; len + 1 includes the terminator.
    memmove(str, str + lead, len + 1);
    while (len > 0 && UTIL_IsSpace(static_cast<unsigned char>(str[len - 1]))) str[--len] = '\0';
}
