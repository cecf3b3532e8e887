// File and archive helpers of the authoring toolkit.
#pragma once

#include "common.h"
#include "data/bytes.h"

#include <map>
#include <string>
#include <vector>

typedef std::vector<BYTE> KITBYTES;

enum KITFILEKIND
{
    kFileMissing,
    kFileRegular,
    kFileDir,
    kFileOther, // a device, a pipe, a socket
};
KITFILEKIND KIT_FileKind(const std::string& path);

// Reads a whole file ("-" is standard input); false with a message naming the file on failure
// (a folder is refused by name rather than read as nothing).
bool KIT_ReadFile(const std::string& path, KITBYTES* data, std::string* error);

// Writes a regular file through a temporary file renamed over the target, so a failed write
// never leaves a half-written file behind. "-" is standard output; a device or pipe is written
// directly.
bool KIT_WriteFile(const std::string& path, const KITBYTES& data, std::string* error);

// Writes a file only when its bytes differ from what it holds (so timestamps follow content),
// creating the folders above it; *lpfWritten (may be null) says whether it was written.
bool KIT_WriteFileIfChanged(const std::string& path, const KITBYTES& data, std::string* error,
                            bool* lpfWritten = nullptr);

// The files "N" + ext of a folder (N a plain decimal number below 1000000) by number, as paths;
// false when a number is given twice ("1.bin" and "01.bin") or is too large. A missing folder
// holds none.
bool KIT_NumberedFiles(const std::string& dir, const char* ext, std::map<unsigned long, std::string>* files,
                       std::string* error);

// Builds an MKF archive from chunk bodies (an empty body is an empty chunk).
KITBYTES KIT_BuildMKF(const std::vector<KITBYTES>& chunks);

// Why a file cannot be an MKF archive at all ("" when its table is plausible): too short for a
// table, a first offset that is not the length of a table, or a table running past the end.
std::string KIT_ArchiveProblem(const KITBYTES& file);

// Opens an archive for the engine's reader after the checks of KIT_ArchiveProblem ("-" reads
// standard input); null with a message naming the file when it is missing, a folder or no archive.
FILE* KIT_OpenArchive(const std::string& path, std::string* error);

// Reads every chunk of an archive with the engine's own reader; a file that is no archive
// (KIT_ArchiveProblem) is refused.
bool KIT_ReadMKF(const std::string& path, std::vector<KITBYTES>* chunks, std::string* error);
bool KIT_ReadMKFChunk(FILE* fp, DWORD uiChunkNum, KITBYTES* chunk);

// Replaces chunk N of an archive and keeps the others, adding empty chunks before it or creating
// the archive when it is missing.
bool KIT_ReplaceChunk(const std::string& archive, DWORD n, const KITBYTES& body, std::string* error);

// "PATH:N" with N a chunk number; false for a plain path.
bool KIT_SplitChunkSource(const std::string& source, std::string* path, DWORD* chunk);
// The bytes of chunk N for "ARCHIVE:N", else of the whole file; error names the source.
bool KIT_ReadChunkSource(const std::string& source, KITBYTES* bytes, std::string* error);
