// A data set as a project: a folder of files a person edits with ordinary tools (PNG pictures
// and sheets, JSON tables and palettes, map grids, assembler scripts, UTF-8 text, WAVE sounds,
// RIX songs, numbered movie pictures) and the manifest "project.json" that says which file
// makes which chunk, and back.
//
// The manifest lists one entry per chunk and per loose file:
//   {"file": "fbp.mkf", "chunk": 3, "kind": "fbp", "sources": ["fbp/003.png"], "palette": 1,
//    "sha256": ["..."], "packed": "..."}
// "sha256" are the sources as unpacked and "packed" the stored chunk they came from; while every
// source is unchanged, the build takes the stored chunk from original/ (a copy of the data set
// as unpacked), so compressed chunks keep their bytes; an edited source is built afresh. An
// entry without hashes is always built from its sources.
#pragma once

#include "tools/kit/check.h"
#include "tools/kit/kitfile.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

constexpr const char* KIT_PROJECT_MANIFEST = "project.json";
constexpr const char* KIT_PROJECT_ORIGINAL = "original";

// A data set in memory: the chunks of each archive as stored, and the loose files by path.
struct KITDATASET
{
    std::map<std::string, std::vector<KITBYTES>> archives; // "fbp.mkf" -> chunk bodies
    std::map<std::string, KITBYTES> files;                 // "word.dat", "musics/004.mid", ...
};

struct KITPROJECTENTRY
{
    std::string file;                 // the archive or the loose file
    int chunk = -1;                   // -1 for a loose file
    std::string kind;                 // see KIT_PROJECT_KINDS
    std::vector<std::string> sources; // paths inside the project; a folder ends in '/'
    std::vector<std::string> sha256;  // of each source as unpacked (empty: always build)
    std::string packed;               // of the stored chunk as unpacked
    int palette = 0;                  // the palette pictures are shown and mapped with
    std::string note;                 // why a chunk is kept raw
    size_t line = 0;                  // in the manifest, for messages
};

struct KITPROJECT
{
    std::vector<KITPROJECTENTRY> entries;
};

// What each kind is, for the help page.
extern const char* const KIT_PROJECT_KINDS;

// Reads a data-set folder as far as it can: every archive of the engine and every other file
// below it (hidden files left out). A chunk outside its archive, or an archive without a chunk
// table, is named in `lost` and left empty. False only when the folder cannot be read.
bool KIT_ReadDataSet(const std::string& dir, KITDATASET* ds, std::vector<KITFINDING>* lost,
                     std::string* error);
// Writes every file of a data set, each only when its bytes change.
bool KIT_WriteDataSet(const KITDATASET& ds, const std::string& dir, std::string* error);

// Progress on standard error, one line per archive, when non-null.
typedef std::function<void(const std::string& line)> KITPROGRESS;

// How a data set is written as a project.
struct KITUNPACKOPTIONS
{
    bool fOriginal = true; // keep the stored chunks in original/ for unchanged sources
    bool fFrames = false;  // sprite sets as folders of frames rather than sheets
};

// Writes a data set as a project into dir (each file only when its bytes change; files of an
// earlier project that the new one does not name are removed). Chunks that cannot be read as
// their kind are kept as raw files; `notes` names them with the reason.
bool KIT_UnpackDataSet(const KITDATASET& ds, const std::string& dir, const KITUNPACKOPTIONS& options,
                       const KITPROGRESS& progress, std::vector<std::string>* notes, std::string* error);

// Builds the data set a project describes. Errors name the source file and line (or the
// manifest's line); every error found is listed, not only the first.
bool KIT_BuildProject(const std::string& dir, const KITPROGRESS& progress, KITDATASET* ds,
                      std::vector<std::string>* errors);

// Checks a built data set the way `check` does (in a temporary folder) and turns the errors
// into messages naming the project's source of the chunk: "fbp/003.png (fbp.mkf:3): problem".
// Warnings go to `warnings`.
bool KIT_CheckBuiltDataSet(const std::string& projectDir, const KITDATASET& ds,
                           std::vector<std::string>* errors, std::vector<std::string>* warnings);

// The manifest of a project folder; errors name project.json and the line.
bool KIT_ReadProject(const std::string& dir, KITPROJECT* project, std::string* error);
