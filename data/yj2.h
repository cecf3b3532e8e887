// YJ_2 decompression.
#pragma once

#include "common.h"

// Expands the compressed block at Source into Destination (capacity Length bytes); returns the
// decompressed length from the block header, or a negative value on failure.
INT DecodeYJ2(LPCVOID Source, LPVOID Destination, INT Length);

// The same, for a block of SourceSize bytes: never reads past the block (missing bits read as
// zero), never writes past Length, and always terminates; a corrupt stream gives a negative result.
INT DecodeYJ2Bounded(LPCVOID Source, DWORD SourceSize, LPVOID Destination, INT Length);
