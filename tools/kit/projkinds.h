// Inside the project code: how each kind of chunk becomes source files and back.
#pragma once

#include "tools/kit/archives.h"
#include "tools/kit/project.h"
#include "tools/kit/script.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

// Files of a project being written: path inside the project -> bytes.
typedef std::map<std::string, KITBYTES> PROJFILES;

// "fbp/003" for chunk 3 of fbp.mkf: where a chunk's sources go.
std::string PROJ_ChunkStem(const std::string& archive, int n);

// Reads one stored chunk of an archive as the kind the archive holds (palettes, pictures, sprite
// sets, maps, movies, sounds, songs), setting kind and sources of the entry. False with the
// reason when the chunk does not read as that kind; the caller keeps it raw. colors are those
// of the palette it is shown with; fFrames writes sprite sets as folders of frames rather than
// sheets. `differs` is set when the chunk is read but building it
// afresh would give other bytes (the same pictures).
bool PROJ_UnpackChunk(const KITARCHIVEINFO& archive, int n, const KITBYTES& stored,
                      const SDL_Color colors[256], bool fFrames, PROJFILES* files, KITPROJECTENTRY* e,
                      std::string* why, bool* differs);
// Builds such a chunk, as stored (compressed where its archive is), from its sources in dir;
// colors (may be null) map true-colour pictures. Errors name the source.
bool PROJ_BuildChunk(const KITPROJECTENTRY& e, const std::string& dir, const SDL_Color* colors, KITBYTES* out,
                     std::string* error);
// Whether PROJ_BuildChunk builds the kind (the text kinds are built by PROJTEXT).
bool PROJ_IsChunkKind(const std::string& kind);

// The text of a data set: words, messages with their offsets, scripts and tables. They are
// unpacked together (the scripts name tables and messages, the tables name scripts by label).
// Adds the entries of "word.dat", "m.msg", "sss.mkf" 0-4 and the table chunks of "data.mkf" for
// every part present; `notes` names what is kept raw.
void PROJ_UnpackText(const KITDATASET& ds, PROJFILES* files, std::vector<KITPROJECTENTRY>* entries,
                     std::vector<std::string>* notes);

// Builds the text kinds of a project; the script source is assembled once, on first need.
class PROJTEXT
{
public:
    PROJTEXT(const std::string& dir, const KITPROJECT& project);
    ~PROJTEXT();
    bool IsTextKind(const std::string& kind) const;
    bool Build(const KITPROJECTENTRY& e, KITBYTES* out, std::string* error);
    // Where word, message or script entry n of a text entry comes from ("scripts.asm:12"), or "".
    std::string SourceLine(const KITPROJECTENTRY& e, int n);

private:
    struct STATE;
    std::unique_ptr<STATE> m;
};

// Runs job(0) ... job(n - 1) on a few threads; each job must touch only its own results.
void PROJ_ParallelFor(size_t n, const std::function<void(size_t)>& job);

// The manifest as written: one entry a line.
std::string PROJ_ManifestText(const KITPROJECT& project);

// The SHA-256 of a source: a file's bytes, or for a folder ("x/") its files' names and digests.
std::string PROJ_SourceDigest(const std::string& path);
