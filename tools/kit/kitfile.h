// File and archive helpers of the authoring toolkit.
#pragma once

#include "common.h"
#include "data/bytes.h"

#include <string>
#include <vector>

typedef std::vector<BYTE> KITBYTES;

// Reads a whole file; false with a message naming the file on failure.
bool KIT_ReadFile(const std::string& path, KITBYTES* data, std::string* error);

// Writes through a temporary file renamed over the target, so a failed write never leaves
// a half-written file behind.
bool KIT_WriteFile(const std::string& path, const KITBYTES& data, std::string* error);

// Builds an MKF archive from chunk bodies (an empty body is an empty chunk).
KITBYTES KIT_BuildMKF(const std::vector<KITBYTES>& chunks);

// Reads every chunk of an archive with the engine's own reader.
bool KIT_ReadMKF(const std::string& path, std::vector<KITBYTES>* chunks, std::string* error);
bool KIT_ReadMKFChunk(FILE* fp, DWORD uiChunkNum, KITBYTES* chunk);
