#include "tools/kit/check.h"

#include "tools/kit/archives.h"
#include "tools/kit/kitfile.h"
#include "tools/kit/rix.h"
#include "tools/kit/rle.h"
#include "tools/kit/rng.h"
#include "tools/kit/text.h"

#include "data/bytes.h"
#include "data/global.h"
#include "data/map.h"
#include "data/qelcommon.h"
#include "data/yj2.h"
#include "movie/rngframe.h"
#include "scene/opcodes.h"
#include "text/text.h"
#include "text/words.h"
#include "video/palchunk.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace fs = std::filesystem;

namespace
{

// Largest sprite set the 16-bit word offsets of its table can address.
constexpr int kMaxSpriteSet = static_cast<int>(KIT_SPRITE_SET_MAX);
constexpr int kFBPSize = QEL_FBP_SIZE;
constexpr int kMapSize = QEL_MAP_BYTES;
constexpr int kRNGFrameMax = static_cast<int>(QEL_RNG_FRAME_MAX);
constexpr int kBallMax = 2048; // the item-picture buffer
constexpr int kFaceMax = QEL_FACE_BUFFER_SIZE;
constexpr int kDialogIconsMax = QEL_DIALOG_ICONS_SIZE;
constexpr int kPaletteDay = QEL_PALETTE_DAY_SIZE;
constexpr int kPaletteDayNight = QEL_PALETTE_DAY_NIGHT_SIZE;
constexpr int kBattleSprites = 10;
constexpr int kSummonBase = 10;
constexpr int kFirstFreeWord = 61;

struct ARCHIVE
{
    bool fPresent = false;
    FILE* fp = nullptr;
    int nChunks = 0;             // as the engine counts them
    std::vector<int> rgSize;     // engine's chunk size, -1 when the span is broken
    std::vector<KITBYTES> rgRaw; // bodies of the readable chunks
    std::map<int, std::optional<KITBYTES>> decoded;
};

// Double-byte characters the built-in fonts hold.
bool CHECK_PairDrawable(BYTE lead, BYTE trail, bool fBig5)
{
    if (fBig5) return lead >= 0xA1 && ((trail >= 0x40 && trail <= 0x7E) || trail >= 0xA1);
    return lead >= 0xA1 && lead <= 0xFE && trail >= 0xA1 && trail <= 0xFE;
}

std::string CHECK_Hex(unsigned v)
{
    char buf[16];
    snprintf(buf, sizeof(buf), "0x%04X", v);
    return buf;
}

std::string CHECK_Num(long long v)
{
    return std::to_string(v);
}

// What the engine finds where a required file is not a regular file: it stops either way.
std::string CHECK_RequiredAbsent(const std::string& path)
{
    std::error_code ec;
    return std::string(fs::exists(path, ec) ? "not a regular file" : "missing") +
           " (the engine stops with \"File not found\")";
}

enum SCRIPTMODE
{
    kModeTrigger = 0,
    kModeAuto = 1,
};

class CHECK
{
public:
    explicit CHECK(std::string dir) : m_strDir(std::move(dir)) {}
    ~CHECK()
    {
        for (auto& [name, a] : m_archives)
            if (a.fp != nullptr) fclose(a.fp);
        if (m_fTablesLoaded) QEL_FreeStaticTables(m_pData.get());
    }

    std::vector<KITFINDING> Run();

private:
    std::string m_strDir;
    std::vector<KITFINDING> m_rgFindings;
    std::map<std::string, ARCHIVE> m_archives;

    std::unique_ptr<GAMEDATA> m_pData;
    bool m_fTablesLoaded = false;
    int m_nWords = 0;
    int m_nMessages = -1; // -1: messages unknown (no offset table)

    // Scripts reached so far, by mode; each entry is walked once per mode.
    std::set<int> m_rgReached[2];
    std::vector<std::pair<int, SCRIPTMODE>> m_todo;

    void Add(const std::string& file, int chunk, const std::string& problem, bool error)
    {
        m_rgFindings.push_back({file, chunk, problem, error});
    }
    void Error(const std::string& file, int chunk, const std::string& problem)
    {
        Add(file, chunk, problem, true);
    }
    void Warn(const std::string& file, int chunk, const std::string& problem)
    {
        Add(file, chunk, problem, false);
    }

    ARCHIVE& Arc(const std::string& name) { return m_archives[name]; }
    int Count(const std::string& name) { return Arc(name).nChunks; }
    // The raw body, or null when the chunk does not exist or its span is broken.
    const KITBYTES* Raw(const std::string& name, int n)
    {
        ARCHIVE& a = Arc(name);
        if (n < 0 || n >= a.nChunks || a.rgSize[n] < 0) return nullptr;
        return &a.rgRaw[n];
    }
    bool NonEmpty(const std::string& name, int n)
    {
        const KITBYTES* p = Raw(name, n);
        return p != nullptr && !p->empty();
    }
    const KITBYTES* Decoded(const std::string& name, int n);
    int DecodeCap(const std::string& name, int n) const;

    void LoadArchive(const KITARCHIVEINFO& info);
    void CheckDecoding(const std::string& name);
    bool CheckSpriteSet(const std::string& file, int chunk, const KITBYTES& set, int* lpnFrames,
                        bool fReport = true);
    int SpriteFrames(const std::string& name, int n);
    void CheckFixedChunks();
    void CheckPalettes();
    void CheckPictures();
    void CheckMaps();
    void CheckFixedSprites();
    void CheckMovies();
    void CheckSounds();
    void CheckText();
    void CheckTableSizes();
    void LoadTables();
    void CheckTables();
    void CheckScripts();

    // Reference checks used by tables and scripts; `where` prefixes the problem text.
    void RefScript(const std::string& file, int chunk, const std::string& where, WORD w, SCRIPTMODE mode);
    void RefObject(const std::string& file, int chunk, const std::string& where, WORD w, const char* kind);
    void RefItem(const std::string& file, int chunk, const std::string& where, WORD w);
    void RefMagic(const std::string& file, int chunk, const std::string& where, WORD w);
    void RefEnemy(const std::string& file, int chunk, const std::string& where, WORD w);
    void RefPoison(const std::string& file, int chunk, const std::string& where, WORD w);
    void RefSound(const std::string& file, int chunk, const std::string& where, WORD w);
    void RefWalkSprite(const std::string& file, int chunk, const std::string& where, WORD w, bool required);
    void RefScene(const std::string& file, int chunk, const std::string& where, WORD w);
    void RefTeam(const std::string& file, int chunk, const std::string& where, WORD w);
    void CheckEnemyRecord(int i);
    void CheckMagicRecord(int i);
    bool MapLoads(WORD wMap);
    std::map<WORD, bool> m_mapLoads;
    std::set<int> m_rgEnemyDone, m_rgMagicDone, m_rgTeamDone;

    void WalkScript(int start, SCRIPTMODE mode);
};

// Reads the archive with the engine's reader and checks its offset table on the side: the
// engine counts chunks from the first offset alone and refuses spans that run backwards or
// out of the file, so those are what a broken archive looks like to it.
void CHECK::LoadArchive(const KITARCHIVEINFO& info)
{
    const std::string name = info.lpszName;
    ARCHIVE& a = Arc(name);
    const std::string path = (fs::path(m_strDir) / name).string();
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
    {
        if (info.fRequired)
            Error(name, -1, CHECK_RequiredAbsent(path));
        else
            Warn(name, -1, "missing (the engine carries on without it)");
        return;
    }
    KITBYTES file;
    std::string error;
    if (!KIT_ReadFile(path, &file, &error))
    {
        Error(name, -1, error);
        return;
    }
    a.fPresent = true;
    a.fp = fopen(path.c_str(), "rb");
    if (a.fp == nullptr)
    {
        Error(name, -1, "cannot be opened");
        return;
    }

    const auto at = [&](size_t i) { return QEL_GetLE32(&file[4 * i]); };
    if (file.size() < 4)
    {
        Error(name, -1, "too short to hold a chunk table (" + CHECK_Num(file.size()) + " bytes)");
        return;
    }
    const DWORD first = at(0);
    if (first < 4 || first % 4 != 0)
    {
        Error(name, -1, "first offset " + CHECK_Num(first) + " is not the length of a chunk table");
        return;
    }
    const size_t nTable = first / 4 - 1;
    if (first > file.size())
    {
        Error(name, -1,
              "truncated: the table of " + CHECK_Num(nTable) + " chunks ends at " + CHECK_Num(first) +
                  ", past the end of the file (" + CHECK_Num(file.size()) + " bytes)");
    }
    else
    {
        size_t firstPast = nTable;
        for (size_t i = 0; i < nTable; i++)
        {
            const DWORD begin = at(i), end = at(i + 1);
            if (end < begin)
                Error(name, static_cast<int>(i),
                      "offset decreases from " + CHECK_Num(begin) + " to " + CHECK_Num(end));
            else if (end > file.size() && firstPast == nTable)
                firstPast = i;
        }
        if (firstPast < nTable)
            Error(name, static_cast<int>(firstPast),
                  "truncated: " +
                      (firstPast + 1 == nTable
                           ? "the last chunk ends"
                           : "chunks " + CHECK_Num(firstPast) + " to " + CHECK_Num(nTable - 1) + " end") +
                      " past the end of the file (" + CHECK_Num(file.size()) + " bytes)");
        else if (at(nTable) < file.size())
            Warn(name, -1,
                 CHECK_Num(file.size() - at(nTable)) + " bytes after the last chunk are never read");
    }

    a.nChunks = QEL_MKFGetChunkCount(a.fp);
    a.rgSize.assign(a.nChunks, -1);
    a.rgRaw.assign(a.nChunks, KITBYTES());
    for (int i = 0; i < a.nChunks; i++)
    {
        a.rgSize[i] = QEL_MKFGetChunkSize(static_cast<DWORD>(i), a.fp);
        if (a.rgSize[i] >= 0 && !KIT_ReadMKFChunk(a.fp, static_cast<DWORD>(i), &a.rgRaw[i])) a.rgSize[i] = -1;
    }
}

// Decompressed-size caps of the engine's fixed buffers; sprite sets are bounded by their table.
int CHECK::DecodeCap(const std::string& name, int n) const
{
    if (name == "fbp.mkf") return kFBPSize;
    if (name == "map.mkf") return kMapSize;
    if (name == "mgo.mkf")
    {
        if (n == 71 || n == 73) return 32000;
        if (n == 571 || n == 635) return 64000;
        if (n == 572) return 6000;
    }
    return kMaxSpriteSet;
}

// Decompresses a chunk of a YJ_2 archive with the engine's decoder; null (after one finding) for
// a chunk that does not decode to exactly the length its header announces within the cap.
const KITBYTES* CHECK::Decoded(const std::string& name, int n)
{
    ARCHIVE& a = Arc(name);
    auto it = a.decoded.find(n);
    if (it != a.decoded.end()) return it->second ? &*it->second : nullptr;
    std::optional<KITBYTES>& slot = a.decoded[n];
    const KITBYTES* raw = Raw(name, n);
    if (raw == nullptr || raw->empty()) return nullptr;
    const int cap = DecodeCap(name, n);
    const INT header = QEL_MKFGetDecompressedSize(static_cast<DWORD>(n), a.fp);
    if (header < 0 || header > cap)
    {
        Error(name, n,
              "decompressed size " + CHECK_Num(static_cast<DWORD>(header)) + " exceeds the " +
                  CHECK_Num(cap) +
                  (cap == kMaxSpriteSet ? " bytes a sprite set can address"
                                        : " bytes the engine reads it into"));
        return nullptr;
    }
    KITBYTES out(static_cast<size_t>(header) + 1);
    INT r = QEL_MKFDecompressChunk(out.data(), static_cast<DWORD>(header), static_cast<DWORD>(n), a.fp);
    if (r == -2)
    {
        Error(name, n, "YJ_2 data writes more bytes than the " + CHECK_Num(header) + " its header announces");
        return nullptr;
    }
    if (r < 0)
    {
        Error(name, n, "YJ_2 data is corrupt");
        return nullptr;
    }
    // One byte less must not be enough, or the stream stopped short of its header length.
    if (header > 0 &&
        QEL_MKFDecompressChunk(out.data(), static_cast<DWORD>(header - 1), static_cast<DWORD>(n), a.fp) != -2)
    {
        Error(name, n, "YJ_2 data ends before the " + CHECK_Num(header) + " bytes its header announces");
        return nullptr;
    }
    out.resize(static_cast<size_t>(header));
    slot = std::move(out);
    return &*slot;
}

// A sprite set as the engine's loader sees it (padded with the zero bytes it appends): every
// frame that lookup accepts must be a whole RLE bitmap inside the set.
bool CHECK::CheckSpriteSet(const std::string& file, int chunk, const KITBYTES& set, int* lpnFrames,
                           bool fReport)
{
    *lpnFrames = 0;
    KITBYTES padded = set;
    padded.resize(set.size() + QEL_SPRITE_PADDING, 0);
    const DWORD size = static_cast<DWORD>(padded.size());
    if (set.size() > static_cast<size_t>(kMaxSpriteSet) && fReport)
        Error(file, chunk, "sprite set of " + CHECK_Num(set.size()) + " bytes is beyond 16-bit word offsets");
    if (QEL_SpriteIsValid(padded.data(), size))
    {
        *lpnFrames = QEL_SpriteGetNumFrames(padded.data());
        return true;
    }
    if (!fReport) return false;
    const DWORD n = set.size() >= 2 ? static_cast<WORD>(QEL_SpriteGetNumFrames(padded.data()) + 1) : 0;
    if (n == 0 || 2 * n > set.size())
    {
        Error(file, chunk,
              "sprite set table of " + CHECK_Num(n) + " entries does not fit its " + CHECK_Num(set.size()) +
                  " bytes");
        return false;
    }
    for (DWORD i = 0; i < n; i++)
    {
        const LPCBITMAPRLE frame = QEL_SpriteGetFrame(padded.data(), static_cast<INT>(i));
        const DWORD off = static_cast<DWORD>(frame - padded.data());
        if (off >= size)
        {
            Error(file, chunk,
                  "frame " + CHECK_Num(i) + " offset " + CHECK_Num(off) + " lies outside the " +
                      CHECK_Num(set.size()) + "-byte sprite set");
            return false;
        }
        if (!QEL_RLEIsValid(frame, size - off))
        {
            Error(file, chunk,
                  "frame " + CHECK_Num(i) + " at offset " + CHECK_Num(off) +
                      " is not a whole RLE bitmap inside the set");
            return false;
        }
    }
    return false;
}

// Frame count of a decodable sprite set of a YJ_2 sprite archive, -1 when it is unusable.
int CHECK::SpriteFrames(const std::string& name, int n)
{
    const KITBYTES* set = Decoded(name, n);
    if (set == nullptr) return -1;
    int frames;
    if (!CheckSpriteSet(name, n, *set, &frames, false)) return -1;
    return frames;
}

void CHECK::CheckDecoding(const std::string& name)
{
    const ARCHIVE& a = Arc(name);
    for (int n = 0; n < a.nChunks; n++)
    {
        const KITBYTES* raw = Raw(name, n);
        if (raw == nullptr || raw->empty()) continue;
        const KITBYTES* body = Decoded(name, n);
        if (body == nullptr) continue;
        if (name == "fbp.mkf" && body->size() != static_cast<size_t>(kFBPSize))
            Error(name, n, "picture decompresses to " + CHECK_Num(body->size()) + " bytes, not 64000");
        else if (name == "map.mkf" && body->size() != static_cast<size_t>(kMapSize))
            Error(name, n, "map decompresses to " + CHECK_Num(body->size()) + " bytes, not 65536");
        else if (name != "fbp.mkf" && name != "map.mkf")
        {
            int frames;
            CheckSpriteSet(name, n, *body, &frames);
        }
    }
}

void CHECK::CheckFixedChunks()
{
    struct FIXED
    {
        const char* lpszArchive;
        int iFirst, iLast;
        bool fError;
        const char* lpszUse;
    };
    static constexpr FIXED rgFixed[] = {
        {"fbp.mkf", 0, 0, true, "status-screen background"},
        {"fbp.mkf", 1, 1, true, "equip-screen background"},
        {"fbp.mkf", 2, 2, true, "opening-menu background"},
        {"fbp.mkf", 3, 4, true, "title picture"},
        {"fbp.mkf", 59, 77, false, "ending picture"},
        {"mgo.mkf", 71, 71, true, "title sprite"},
        {"mgo.mkf", 73, 73, true, "title cranes"},
        {"mgo.mkf", 571, 572, true, "ending animation sprite"},
        {"mgo.mkf", 635, 635, true, "ending effect sprite"},
        {"data.mkf", 0, 6, true, "game-data table"},
        {"data.mkf", 9, 9, true, "UI sprite set"},
        {"data.mkf", 10, 10, true, "battle effect sprites"},
        {"data.mkf", 11, 14, true, "game-data table"},
        {"sss.mkf", 0, 4, true, "game-data table"},
        {"rng.mkf", 6, 6, false, "trademark movie"},
        {"rng.mkf", 10, 11, false, "ending movie"},
        {"sounds.mkf", 28, 28, false, "item-use sound"},
        {"sounds.mkf", 45, 45, false, "escape sound"},
        {"sounds.mkf", 78, 78, false, "ready sound"},
        {"sounds.mkf", 157, 157, false, "cooperative-magic sound"},
        {"sounds.mkf", 212, 212, false, "reinforcement sound"},
        {"mus.mkf", 2, 5, false, "fixed song"},
        {"mus.mkf", 9, 9, false, "ending song"},
        {"mus.mkf", 17, 17, false, "ending song"},
        {"mus.mkf", 25, 26, false, "ending song"},
    };
    for (const FIXED& f : rgFixed)
    {
        if (!Arc(f.lpszArchive).fPresent) continue;
        for (int n = f.iFirst; n <= f.iLast; n++)
            if (!NonEmpty(f.lpszArchive, n))
                Add(f.lpszArchive, n, std::string(f.lpszUse) + " is missing or empty", f.fError);
    }
}

void CHECK::CheckPalettes()
{
    const std::string name = "pat.mkf";
    if (!Arc(name).fPresent) return;
    static constexpr int rgFixed[] = {0, 1, 3, 4, 5, 8};
    for (int n : rgFixed)
        if (!NonEmpty(name, n)) Add(name, n, "palette is missing (fixed number)", n == 0);
    for (int n = 0; n < Count(name); n++)
    {
        const KITBYTES* p = Raw(name, n);
        if (p == nullptr || p->empty()) continue;
        SDL_Color colors[256];
        const INT size = static_cast<INT>(p->size());
        if ((size != kPaletteDay && size != kPaletteDayNight) ||
            !QEL_PaletteFromChunk(p->data(), size, FALSE, colors))
        {
            Error(name, n, "palette of " + CHECK_Num(size) + " bytes (768 or 1536 expected)");
            continue;
        }
        for (int i = 0; i < size; i++)
            if ((*p)[i] > 63)
            {
                Error(name, n,
                      "colour component " + CHECK_Num((*p)[i]) + " at byte " + CHECK_Num(i) + " is above 63");
                break;
            }
    }
}

void CHECK::CheckPictures()
{
    for (const KITARCHIVEINFO& info : g_rgKitArchives)
        if (info.fYJ2 && Arc(info.lpszName).fPresent) CheckDecoding(info.lpszName);

    // Chunks read raw into fixed buffers: a larger one is not read at all.
    const struct
    {
        const char* lpszName;
        int cap;
    } rgRawCaps[] = {{"ball.mkf", kBallMax}, {"rgm.mkf", kFaceMax}};
    for (const auto& c : rgRawCaps)
        for (int n = 0; n < Count(c.lpszName); n++)
        {
            const KITBYTES* p = Raw(c.lpszName, n);
            if (p == nullptr || p->empty()) continue;
            if (p->size() > static_cast<size_t>(c.cap))
                Error(c.lpszName, n,
                      "picture of " + CHECK_Num(p->size()) + " bytes exceeds the " + CHECK_Num(c.cap) +
                          "-byte buffer (never drawn)");
            else if (!QEL_RLEIsValid(p->data(), static_cast<DWORD>(p->size())))
                Error(c.lpszName, n, "not a whole RLE bitmap");
        }

    if (NonEmpty("mgo.mkf", 71) && Raw("mgo.mkf", 71)->size() > 32000)
        Error("mgo.mkf", 71,
              "title sprite is " + CHECK_Num(Raw("mgo.mkf", 71)->size()) +
                  " bytes compressed, more than 32000");

    // Raw sprite sets of data.mkf and gop.mkf.
    const struct
    {
        int n;
        int nMinFrames;
        const char* lpszUse;
    } rgUI[] = {{9, 71, "UI sprite set"}, {10, 0, "battle effect sprite set"}, {12, 3, "dialog icon set"}};
    for (const auto& u : rgUI)
    {
        const KITBYTES* p = Raw("data.mkf", u.n);
        if (p == nullptr || p->empty()) continue;
        if (u.n == 12 && p->size() > static_cast<size_t>(kDialogIconsMax))
        {
            Error("data.mkf", 12,
                  "dialog icon set of " + CHECK_Num(p->size()) +
                      " bytes exceeds the 282-byte buffer (never read)");
            continue;
        }
        int frames;
        if (!CheckSpriteSet("data.mkf", u.n, *p, &frames)) continue;
        if (frames < u.nMinFrames)
        {
            Error("data.mkf", u.n,
                  std::string(u.lpszUse) + " has " + CHECK_Num(frames) + " frames, " +
                      CHECK_Num(u.nMinFrames) + " needed");
            continue;
        }
        // Digits sit in 6-pixel cells; dialog icons are refreshed as a 16 x 16 area.
        KITBYTES padded = *p;
        padded.resize(padded.size() + QEL_SPRITE_PADDING, 0);
        const auto Frame = [&](int i) { return QEL_SpriteGetFrame(padded.data(), i); };
        if (u.n == 9)
            for (int i : {19, 29, 56})
                for (int k = i; k < i + 10; k++)
                    if (QEL_RLEGetWidth(Frame(k)) > 6)
                    {
                        Warn("data.mkf", 9,
                             "digit frame " + CHECK_Num(k) + " is " + CHECK_Num(QEL_RLEGetWidth(Frame(k))) +
                                 " pixels wide (digits are 6 apart)");
                        break;
                    }
        if (u.n == 12)
            for (int k = 0; k < 3; k++)
                if (QEL_RLEGetWidth(Frame(k)) > 16 || QEL_RLEGetHeight(Frame(k)) > 16)
                    Warn("data.mkf", 12, "icon " + CHECK_Num(k) + " is larger than the 16 x 16 area redrawn");
    }
    for (int n = 0; n < Count("gop.mkf"); n++)
    {
        const KITBYTES* p = Raw("gop.mkf", n);
        if (p == nullptr || p->empty()) continue;
        int frames;
        CheckSpriteSet("gop.mkf", n, *p, &frames);
    }
}

// The title and ending sprites are drawn by fixed code with fixed frame counts and offsets.
void CHECK::CheckFixedSprites()
{
    const std::string mgo = "mgo.mkf";
    if (const KITBYTES* title = NonEmpty(mgo, 71) ? Decoded(mgo, 71) : nullptr)
    {
        int frames;
        KITBYTES padded = *title;
        padded.resize(padded.size() + QEL_SPRITE_PADDING, 0);
        if (CheckSpriteSet(mgo, 71, *title, &frames, false) && frames >= 1)
        {
            const LPCBITMAPRLE frame = QEL_SpriteGetFrame(padded.data(), 0);
            static constexpr BYTE rgbMarker[4] = {2, 0, 0, 0};
            if (memcmp(frame, rgbMarker, 4) == 0)
                Error(mgo, 71, "frame 0 starts with the 02 00 00 00 marker (the title patches its height)");
            else if (QEL_RLEGetWidth(frame) > 65)
                Warn(mgo, 71,
                     "frame 0 is " + CHECK_Num(QEL_RLEGetWidth(frame)) + " pixels wide (65 fit on screen)");
        }
    }
    const struct
    {
        int n;
        int nFrames;
        bool fError; // the frame number is taken modulo the count, or frame 0 is required
        const char* lpszUse;
    } rgCounts[] = {{71, 1, true, "title art"},
                    {73, 9, false, "cranes (8 and a copy of frame 0)"},
                    {572, 4, false, "ending figure"},
                    {635, 1, true, "ending effect"}};
    for (const auto& c : rgCounts)
    {
        if (!NonEmpty(mgo, c.n)) continue;
        const int frames = SpriteFrames(mgo, c.n);
        if (frames >= 0 && frames < c.nFrames)
            Add(mgo, c.n,
                std::string(c.lpszUse) + " needs " + CHECK_Num(c.nFrames) + " frames, the set has " +
                    CHECK_Num(frames),
                c.fError);
    }
    // 571 carries a second bitmap at a fixed offset of the decompressed chunk.
    constexpr size_t kOverlayOffset = 33860;
    if (const KITBYTES* ending = NonEmpty(mgo, 571) ? Decoded(mgo, 571) : nullptr)
    {
        int frames;
        if (CheckSpriteSet(mgo, 571, *ending, &frames, false) && frames >= 1)
        {
            const size_t start = 2 * static_cast<size_t>(QEL_GetLE16(ending->data()));
            const size_t end = std::min(ending->size(), kOverlayOffset);
            if (start >= end || !QEL_RLEIsValid(ending->data() + start, static_cast<DWORD>(end - start)))
                Error(mgo, 571, "frame 0 does not end before offset 33860");
            if (ending->size() <= kOverlayOffset ||
                !QEL_RLEIsValid(ending->data() + kOverlayOffset,
                                static_cast<DWORD>(ending->size() - kOverlayOffset)))
                Error(mgo, 571, "no whole RLE bitmap at offset 33860");
        }
    }
}

// Whether the engine's map loader accepts map n with its tile set.
bool CHECK::MapLoads(WORD wMap)
{
    const auto it = m_mapLoads.find(wMap);
    if (it != m_mapLoads.end()) return it->second;
    const LPQELMAP lpMap = QEL_LoadMap(wMap, Arc("map.mkf").fp, Arc("gop.mkf").fp);
    QEL_FreeMap(lpMap);
    return m_mapLoads[wMap] = lpMap != nullptr;
}

// Every map the archive holds must load, and every tile word must name frames its tile set
// holds (a missing frame shows nothing, leaving a hole in the scene).
void CHECK::CheckMaps()
{
    for (int n = 1; n < Count("map.mkf"); n++)
    {
        if (!NonEmpty("map.mkf", n)) continue;
        const KITBYTES* map = Decoded("map.mkf", n);
        if (map == nullptr || map->size() != static_cast<size_t>(kMapSize)) continue; // reported
        if (!NonEmpty("gop.mkf", n))
        {
            Error("gop.mkf", n, "tile set of map " + CHECK_Num(n) + " is missing or empty");
            continue;
        }
        const LPQELMAP lpMap = QEL_LoadMap(n, Arc("map.mkf").fp, Arc("gop.mkf").fp);
        m_mapLoads[static_cast<WORD>(n)] = lpMap != nullptr;
        if (lpMap == nullptr)
        {
            Error("map.mkf", n, "the engine's map loader refuses map " + CHECK_Num(n) + " with its tile set");
            continue;
        }
        const INT frames = QEL_SpriteGetNumFrames(lpMap->pTileSprite);
        INT worst = -1;
        int wx = 0, wy = 0, wh = 0;
        for (int y = 0; y < QEL_MAP_HEIGHT; y++)
            for (int x = 0; x < QEL_MAP_WIDTH; x++)
                for (int h = 0; h < 2; h++)
                {
                    const DWORD w = lpMap->Tiles[y][x][h];
                    const INT used = std::max(QEL_TileBottomFrame(w), QEL_TileTopFrame(w));
                    if (used >= frames && used > worst)
                    {
                        worst = used;
                        wx = x, wy = y, wh = h;
                    }
                }
        QEL_FreeMap(lpMap);
        if (worst >= 0)
            Error("map.mkf", n,
                  "tile frame " + CHECK_Num(worst) + " (cell " + CHECK_Num(wx) + "," + CHECK_Num(wy) + "," +
                      CHECK_Num(wh) + ") is beyond the " + CHECK_Num(frames) + " frames of gop.mkf chunk " +
                      CHECK_Num(n));
    }
}

// Each movie is a nested archive of YJ_2 frames; playback quietly stops at the first frame that
// is missing or too long, so only a broken table or an undecodable frame is an error.
void CHECK::CheckMovies()
{
    const std::string name = "rng.mkf";
    for (int n = 0; n < Count(name); n++)
    {
        const KITBYTES* p = Raw(name, n);
        if (p == nullptr || p->empty()) continue;
        const auto at = [&](size_t i) { return QEL_GetLE32(&(*p)[4 * i]); };
        if (p->size() < 4 || at(0) < 4 || at(0) % 4 != 0 || at(0) > p->size())
        {
            Error(name, n, "movie has no valid frame table");
            continue;
        }
        const size_t frames = at(0) / 4 - 1;
        KITBYTES picture(QEL_RNG_PIXELS);
        for (size_t f = 0; f < frames; f++)
        {
            const DWORD begin = at(f), end = at(f + 1);
            if (end < begin || end > p->size())
            {
                Error(name, n,
                      "frame " + CHECK_Num(f) + " lies outside the movie (offsets " + CHECK_Num(begin) +
                          ".." + CHECK_Num(end) + ")");
                break;
            }
            const DWORD len = end - begin;
            if (len == 0 || len > static_cast<DWORD>(kRNGFrameMax))
            {
                Warn(name, n,
                     "frame " + CHECK_Num(f) + " of " + CHECK_Num(len) +
                         " bytes ends playback early (1 to 65000 allowed)");
                break;
            }
            // The engine's movie player reads, decompresses and applies the frame.
            const INT r = QEL_RNGDecodeFrame(static_cast<UINT>(n), static_cast<UINT>(f), Arc(name).fp,
                                             picture.data(), QEL_RNG_WIDTH);
            if (r < 0)
            {
                Error(name, n,
                      "frame " + CHECK_Num(f) +
                          (r == -2 ? " does not decompress into 65000 bytes"
                                   : " cannot be read by the player"));
                break;
            }
            if (r == 1)
            {
                Warn(name, n, "frame " + CHECK_Num(f) + " runs out of operations before its end operation");
                break;
            }
        }
    }
}

void CHECK::CheckSounds()
{
    for (int n = 0; n < Count("sounds.mkf"); n++)
    {
        const KITBYTES* p = Raw("sounds.mkf", n);
        if (p == nullptr || p->empty()) continue;
        SDL_AudioSpec spec;
        Uint8* buf = nullptr;
        Uint32 len = 0;
        SDL_RWops* rw = SDL_RWFromConstMem(p->data(), static_cast<int>(p->size()));
        if (rw == nullptr || SDL_LoadWAV_RW(rw, 1, &spec, &buf, &len) == nullptr)
            Warn("sounds.mkf", n, "not a WAVE file SDL can load (plays silence)");
        else
            SDL_FreeWAV(buf);
    }
    for (int n = 0; n < Count("mus.mkf"); n++)
    {
        if (n == 0) continue; // song 0 is silence
        if (NonEmpty("mus.mkf", n))
        {
            const KITBYTES& song = *Raw("mus.mkf", n);
            KITRIXINFO info;
            std::string why;
            if (!KIT_ReadRix(song.data(), song.size(), &info, &why))
                Warn("mus.mkf", n, "not a RIX song the toolkit's reader accepts: " + why);
            else if (!info.fEnded)
                Warn("mus.mkf", n, "song data runs out before its end event");
            char file[32];
            snprintf(file, sizeof(file), "musics/%.3d.mid", n);
            KITBYTES midi;
            std::string error;
            const std::string path = (fs::path(m_strDir) / file).string();
            if (!fs::exists(path))
                Warn(file, -1, "MIDI fallback of song " + CHECK_Num(n) + " is missing");
            else if (!KIT_ReadFile(path, &midi, &error) || midi.size() < 14 ||
                     memcmp(midi.data(), "MThd", 4) != 0)
                Warn(file, -1, "not a standard MIDI file");
        }
        else
            Warn("mus.mkf", n, "empty song chunk");
    }
}

// The word records as the engine reads them; returns the number of words.
int CHECK_WordFile(const KITBYTES& words, std::vector<KITFINDING>& out)
{
    const int nWords = static_cast<int>(KIT_ReadWordFile(words).size());
    if (nWords < kFirstFreeWord)
        out.push_back({"word.dat", -1, "holds " + CHECK_Num(nWords) + " words; the engine shows words up to 60", false});
    if (nWords > 0x10000)
        out.push_back({"word.dat", -1,
                       "holds " + CHECK_Num(nWords) + " words; word numbers end at 65535, so the rest are never shown",
                       true});
    const bool fBig5 = KIT_WordFileIsBig5(words);
    for (size_t i = 0; i + 1 < words.size(); i++)
    {
        if (words[i] < 0x80) continue;
        if (!CHECK_PairDrawable(words[i], words[i + 1], fBig5) || (i % KIT_WORD_BYTES) == KIT_WORD_BYTES - 1)
        {
            out.push_back({"word.dat", static_cast<int>(i / KIT_WORD_BYTES),
                           std::string("holds a byte pair the ") + (fBig5 ? "Big5" : "GB2312") + " font cannot draw",
                           false});
            i = (i / KIT_WORD_BYTES + 1) * KIT_WORD_BYTES - 1;
            continue;
        }
        i++;
    }
    return nWords;
}

// The messages as the engine's text library holds them: lpOffsets has nMsgs + 1 entries.
void CHECK_Messages(const DWORD* lpOffsets, int nMsgs, LPCBYTE lpBuf, DWORD dwBufSize, bool fBig5,
                    std::vector<KITFINDING>& out)
{
    if (nMsgs > 0x10000)
        out.push_back({"sss.mkf", 3,
                       "the offset table holds " + CHECK_Num(nMsgs) +
                           " messages; message numbers end at 65535, so the rest are never shown",
                       true});
    if (nMsgs > 0 && lpOffsets[nMsgs] != dwBufSize)
        out.push_back({"m.msg", -1,
                       "the offset table ends at " + CHECK_Num(lpOffsets[nMsgs]) + ", the file holds " +
                           CHECK_Num(dwBufSize) + " bytes",
                       false});
    for (int n = 0; n < nMsgs && n <= 0xFFFF; n++)
    {
        DWORD dwOffset, dwSize;
        if (!QEL_MsgSpan(lpOffsets, nMsgs, dwBufSize, static_cast<WORD>(n), &dwOffset, &dwSize))
        {
            out.push_back({"sss.mkf", 3,
                           "message " + CHECK_Num(n) + ": offsets " + CHECK_Num(lpOffsets[n]) + ".." +
                               CHECK_Num(lpOffsets[n + 1]) + " do not lie inside m.msg (" + CHECK_Num(dwBufSize) +
                               " bytes)",
                           true});
            continue;
        }
        if (dwSize > static_cast<DWORD>(QEL_MSG_MAX))
            out.push_back(
                {"m.msg", n, "message of " + CHECK_Num(dwSize) + " bytes is cut at " + CHECK_Num(QEL_MSG_MAX), false});
        const LPCBYTE m = lpBuf + dwOffset;
        const DWORD len = std::min(dwSize, static_cast<DWORD>(QEL_MSG_MAX));
        // The message is handed out as a C string: a zero byte ends it.
        const LPCBYTE zero = std::find(m, m + len, 0);
        if (std::any_of(zero, m + len, [](BYTE b) { return b != 0; }))
            out.push_back({"m.msg", n, "message holds a zero byte; the text after it is never shown", true});
        // Every byte from 0x80 up takes the next one as its trail byte, whatever it is.
        for (DWORD i = 0; i < len; i++)
        {
            if (m[i] < 0x80) continue;
            if (i + 1 >= len || !CHECK_PairDrawable(m[i], m[i + 1], fBig5))
            {
                out.push_back({"m.msg", n,
                               std::string("message holds a byte pair the ") + (fBig5 ? "Big5" : "GB2312") +
                                   " font cannot draw",
                               false});
                break;
            }
            i++;
        }
    }
}

// Table chunks against the engine's record sizes: fixed tables larger than their buffer are not
// read at all; shorter ones leave zeros; variable tables are counted from the size.
void CHECK_TableSizes(const std::function<const KITBYTES*(const char*, int)>& raw, std::vector<KITFINDING>& out)
{
    for (const GAMETABLEINFO& t : g_rgGameTables)
    {
        const int chunk = static_cast<int>(t.uiChunk);
        const KITBYTES* p = raw(t.lpszArchive, chunk);
        if (p == nullptr || p->empty()) continue;
        const size_t size = p->size();
        if (t.nFixed != 0)
        {
            const size_t want = static_cast<size_t>(t.nFixed) * t.cbRecord;
            if (size > want)
                out.push_back({t.lpszArchive, chunk,
                               std::string(t.lpszName) + " table of " + CHECK_Num(size) + " bytes is larger than the " +
                                   CHECK_Num(want) + " the engine reads (nothing is read)",
                               true});
            else if (size < want)
                out.push_back({t.lpszArchive, chunk,
                               std::string(t.lpszName) + " table of " + CHECK_Num(size) + " bytes is shorter than " +
                                   CHECK_Num(want) + " (the rest stays zero)",
                               false});
        }
        else
        {
            if (size % t.cbRecord != 0)
                out.push_back({t.lpszArchive, chunk,
                               std::string(t.lpszName) + " table of " + CHECK_Num(size) +
                                   " bytes is not a whole number of " + CHECK_Num(t.cbRecord) + "-byte records",
                               false});
            if (size / t.cbRecord > t.nMaxCount)
                out.push_back({t.lpszArchive, chunk,
                               std::string(t.lpszName) + " table holds more records than " + CHECK_Num(t.nMaxCount),
                               true});
        }
    }
    const KITBYTES* events = raw("sss.mkf", 0);
    if (events != nullptr && events->size() / sizeof(EVENTOBJECT) > static_cast<size_t>(MAX_EVENT_OBJECTS))
        out.push_back({"sss.mkf", 0,
                       CHECK_Num(events->size() / sizeof(EVENTOBJECT)) +
                           " event objects do not fit a saved game (5500 at most)",
                       true});
}

// The tables through the engine's loader; false (after a finding) when one cannot be loaded.
bool CHECK_LoadTables(GAMEDATA* g, FILE* fpSSS, FILE* fpDATA, std::vector<KITFINDING>& out)
{
    memset(g, 0, sizeof(GAMEDATA));
    GAMETABLE iFailed;
    if (QEL_LoadStaticTables(g, fpSSS, fpDATA, &iFailed) != 0)
    {
        out.push_back({g_rgGameTables[iFailed].lpszArchive, static_cast<int>(g_rgGameTables[iFailed].uiChunk),
                       std::string(g_rgGameTables[iFailed].lpszName) + " table cannot be loaded", true});
        return false;
    }
    return true;
}

void CHECK::CheckText()
{
    const std::string wordPath = (fs::path(m_strDir) / "word.dat").string();
    const std::string msgPath = (fs::path(m_strDir) / "m.msg").string();
    KITBYTES words;
    std::string error;
    bool fBig5 = false;
    if (!fs::is_regular_file(wordPath))
        Error("word.dat", -1, CHECK_RequiredAbsent(wordPath));
    else if (!KIT_ReadFile(wordPath, &words, &error))
        Error("word.dat", -1, error);
    else
    {
        m_nWords = CHECK_WordFile(words, m_rgFindings);
        fBig5 = KIT_WordFileIsBig5(words);
    }
    if (!fs::is_regular_file(msgPath))
    {
        Error("m.msg", -1, CHECK_RequiredAbsent(msgPath));
        return;
    }
    if (!fs::is_regular_file(wordPath)) return;

    // The engine's text library reads the words, the messages and their offsets.
    FILE* fpWord = fopen(wordPath.c_str(), "rb");
    FILE* fpMsg = fopen(msgPath.c_str(), "rb");
    const INT r = fpWord != nullptr && fpMsg != nullptr
                      ? QEL_LoadText(fpWord, fpMsg, Arc("sss.mkf").fp, Arc("data.mkf").fp)
                      : -1;
    if (fpWord != nullptr) fclose(fpWord);
    if (fpMsg != nullptr) fclose(fpMsg);
    if (r != 0)
    {
        Error("m.msg", -1, "the text library cannot load word.dat and m.msg");
        return;
    }
    const TEXTLIB& t = g_TextLib;
    m_nWords = t.nWords;
    const KITBYTES* offsets = Raw("sss.mkf", 3);
    if (offsets != nullptr && !offsets->empty())
    {
        m_nMessages = t.nMsgs;
        if (offsets->size() % 4 != 0)
            Warn("sss.mkf", 3,
                 "message offset table of " + CHECK_Num(offsets->size()) +
                     " bytes is not a whole number of offsets");
    }
    CHECK_Messages(t.lpMsgOffset, t.nMsgs, t.lpMsgBuf, t.dwMsgBufSize, fBig5, m_rgFindings);
    QEL_FreeText();
}

void CHECK::CheckTableSizes()
{
    CHECK_TableSizes([this](const char* archive, int chunk) { return Raw(archive, chunk); }, m_rgFindings);
}

void CHECK::LoadTables()
{
    FILE* fpSSS = Arc("sss.mkf").fp;
    FILE* fpDATA = Arc("data.mkf").fp;
    if (fpSSS == nullptr || fpDATA == nullptr) return;
    m_pData.reset(new GAMEDATA());
    if (!CHECK_LoadTables(m_pData.get(), fpSSS, fpDATA, m_rgFindings))
    {
        m_pData.reset();
        return;
    }
    QEL_LoadNewGameTables(m_pData.get(), fpSSS, fpDATA);
    m_fTablesLoaded = true;
}

void CHECK::RefScript(const std::string& file, int chunk, const std::string& where, WORD w, SCRIPTMODE mode)
{
    if (w == 0 || !m_fTablesLoaded) return;
    if (w >= m_pData->nScriptEntry)
    {
        Error(file, chunk,
              where + ": script " + CHECK_Num(w) + " is beyond the " + CHECK_Num(m_pData->nScriptEntry) +
                  " script entries");
        return;
    }
    m_todo.emplace_back(w, mode);
}

void CHECK::RefObject(const std::string& file, int chunk, const std::string& where, WORD w, const char* kind)
{
    if (w >= MAX_OBJECTS)
        Error(file, chunk, where + ": " + kind + " object " + CHECK_Num(w) + " is beyond the 600 objects");
}

void CHECK::RefItem(const std::string& file, int chunk, const std::string& where, WORD w)
{
    if (w == 0) return;
    if (w >= MAX_OBJECTS)
    {
        RefObject(file, chunk, where, w, "item");
        return;
    }
    const OBJECT_ITEM& item = m_pData->rgObject[w].item;
    const std::string what = where + ": item " + CHECK_Num(w);
    if (item.wBitmap != 0 && !NonEmpty("ball.mkf", item.wBitmap))
        Warn("sss.mkf", 2, what + " picture " + CHECK_Num(item.wBitmap) + " (ball.mkf) is missing");
    RefScript("sss.mkf", 2, what + " use script", item.wScriptOnUse, kModeTrigger);
    RefScript("sss.mkf", 2, what + " equip script", item.wScriptOnEquip, kModeTrigger);
    RefScript("sss.mkf", 2, what + " throw script", item.wScriptOnThrow, kModeTrigger);
    RefScript("sss.mkf", 2, what + " description", item.wScriptDesc, kModeAuto);
    if (w >= m_nWords)
        Warn(file, chunk, what + " has no name (word.dat holds " + CHECK_Num(m_nWords) + " words)");
}

void CHECK::RefMagic(const std::string& file, int chunk, const std::string& where, WORD w)
{
    if (w == 0) return;
    if (w >= MAX_OBJECTS)
    {
        RefObject(file, chunk, where, w, "magic");
        return;
    }
    const OBJECT_MAGIC& magic = m_pData->rgObject[w].magic;
    const std::string what = where + ": magic " + CHECK_Num(w);
    if (magic.wMagicNumber >= m_pData->nMagic)
    {
        Error("sss.mkf", 2,
              what + " magic number " + CHECK_Num(magic.wMagicNumber) + " is beyond the " +
                  CHECK_Num(m_pData->nMagic) + " MAGIC records");
        return;
    }
    CheckMagicRecord(magic.wMagicNumber);
    RefScript("sss.mkf", 2, what + " success script", magic.wScriptOnSuccess, kModeTrigger);
    RefScript("sss.mkf", 2, what + " use script", magic.wScriptOnUse, kModeTrigger);
    RefScript("sss.mkf", 2, what + " description", magic.wReserved3, kModeAuto);
    if (w >= m_nWords)
        Warn(file, chunk, what + " has no name (word.dat holds " + CHECK_Num(m_nWords) + " words)");
}

void CHECK::RefEnemy(const std::string& file, int chunk, const std::string& where, WORD w)
{
    if (w == 0) return;
    if (w >= MAX_OBJECTS)
    {
        RefObject(file, chunk, where, w, "enemy");
        return;
    }
    const OBJECT_ENEMY& enemy = m_pData->rgObject[w].enemy;
    const std::string what = where + ": enemy " + CHECK_Num(w);
    if (enemy.wEnemyID >= m_pData->nEnemy)
    {
        Error("sss.mkf", 2,
              what + " enemy number " + CHECK_Num(enemy.wEnemyID) + " is beyond the " +
                  CHECK_Num(m_pData->nEnemy) + " ENEMY records");
        return;
    }
    CheckEnemyRecord(enemy.wEnemyID);
    if (!NonEmpty("abc.mkf", enemy.wEnemyID))
        Warn("abc.mkf", enemy.wEnemyID, what + " has no battle sprite (invisible)");
    RefScript("sss.mkf", 2, what + " turn-start script", enemy.wScriptOnTurnStart, kModeTrigger);
    RefScript("sss.mkf", 2, what + " battle-end script", enemy.wScriptOnBattleEnd, kModeTrigger);
    RefScript("sss.mkf", 2, what + " ready script", enemy.wScriptOnReady, kModeTrigger);
}

void CHECK::RefPoison(const std::string& file, int chunk, const std::string& where, WORD w)
{
    if (w == 0) return;
    if (w >= MAX_OBJECTS)
    {
        RefObject(file, chunk, where, w, "poison");
        return;
    }
    const OBJECT_POISON& poison = m_pData->rgObject[w].poison;
    const std::string what = where + ": poison " + CHECK_Num(w);
    RefScript("sss.mkf", 2, what + " player script", poison.wPlayerScript, kModeTrigger);
    RefScript("sss.mkf", 2, what + " enemy script", poison.wEnemyScript, kModeTrigger);
}

void CHECK::RefSound(const std::string& file, int chunk, const std::string& where, WORD w)
{
    if (w == 0 || !Arc("sounds.mkf").fPresent) return;
    if (!NonEmpty("sounds.mkf", w))
        Warn(file, chunk, where + ": sound " + CHECK_Num(w) + " (sounds.mkf) is missing (silent)");
}

void CHECK::RefWalkSprite(const std::string& file, int chunk, const std::string& where, WORD w, bool required)
{
    if (w == 0)
    {
        if (required) Error(file, chunk, where + ": no walking sprite");
        return;
    }
    if (!NonEmpty("mgo.mkf", w))
        Error(file, chunk, where + ": sprite " + CHECK_Num(w) + " (mgo.mkf) is missing or empty");
    else if (SpriteFrames("mgo.mkf", w) < 0)
        Error(file, chunk, where + ": sprite " + CHECK_Num(w) + " (mgo.mkf) is not a usable sprite set");
}

void CHECK::RefScene(const std::string& file, int chunk, const std::string& where, WORD w)
{
    if (w == 0 || w > MAX_SCENES)
    {
        Error(file, chunk, where + ": scene " + CHECK_Num(w) + " is outside 1 to 300");
        return;
    }
    if (m_fTablesLoaded && !MapLoads(m_pData->rgScene[w - 1].wMapNum))
        Error(file, chunk, where + ": scene " + CHECK_Num(w) + " has no loadable map");
}

void CHECK::CheckEnemyRecord(int i)
{
    if (!m_rgEnemyDone.insert(i).second) return;
    const GAMEDATA& g = *m_pData;
    const ENEMY& e = g.lprgEnemy[i];
    const std::string who = "enemy record " + CHECK_Num(i);
    if (e.wIdleFrames == 0 || e.wIdleAnimSpeed == 0)
        Warn("data.mkf", 1, who + ": idle frames and idle speed must be at least 1");
    if (e.wMagic != 0xFFFF) RefMagic("data.mkf", 1, who + " magic", e.wMagic);
    RefItem("data.mkf", 1, who + " attack item", e.wAttackEquivItem);
    RefItem("data.mkf", 1, who + " steal item", e.wStealItem);
    for (WORD s : {e.wAttackSound, e.wActionSound, e.wMagicSound, e.wDeathSound, e.wCallSound})
        RefSound("data.mkf", 1, who, s);
    const int frames = NonEmpty("abc.mkf", i) ? SpriteFrames("abc.mkf", i) : -1;
    const int need = e.wIdleFrames + e.wMagicFrames + e.wAttackFrames;
    if (frames >= 0 && frames < need)
        Warn("abc.mkf", i,
             who + " needs " + CHECK_Num(need) + " frames, the sprite set has " + CHECK_Num(frames));
}

void CHECK::RefTeam(const std::string& file, int chunk, const std::string& where, WORD i)
{
    const GAMEDATA& g = *m_pData;
    if (i >= g.nEnemyTeam)
    {
        Error(file, chunk,
              where + ": enemy team " + CHECK_Num(i) + " is beyond the " + CHECK_Num(g.nEnemyTeam) +
                  " teams");
        return;
    }
    if (!m_rgTeamDone.insert(i).second) return;
    const ENEMYTEAM& t = g.lprgEnemyTeam[i];
    bool fAny = false;
    for (WORD e : t.rgwEnemy)
    {
        if (e == 0xFFFF) break;
        fAny |= e != 0;
        RefEnemy("data.mkf", 2, "team " + CHECK_Num(i), e);
    }
    if (t.rgwEnemy[0] == 0xFFFF)
        Error("data.mkf", 2, "team " + CHECK_Num(i) + " ends before its first slot");
    else if (!fAny)
        Warn("data.mkf", 2, "team " + CHECK_Num(i) + " holds no enemy");
}

void CHECK::CheckMagicRecord(int i)
{
    if (!m_rgMagicDone.insert(i).second) return;
    const GAMEDATA& g = *m_pData;
    const MAGIC& m = g.lprgMagic[i];
    const std::string who = "magic record " + CHECK_Num(i);
    if (m.wType == 9)
    {
        if (m.wSummonEffect + kSummonBase >= Count("f.mkf") ||
            !NonEmpty("f.mkf", m.wSummonEffect + kSummonBase))
            Warn("f.mkf", m.wSummonEffect + kSummonBase, who + ": summoned creature is missing");
        bool found = false;
        for (int o = 0; o < MAX_OBJECTS && !found; o++) found = g.rgObject[o].magic.wMagicNumber == m.wEffect;
        if (!found)
            Error("data.mkf", 4,
                  who + ": no object carries the summon's effect magic " + CHECK_Num(m.wEffect));
        else if (m.wEffect < g.nMagic && m.wEffect != i)
        {
            CheckMagicRecord(m.wEffect);
            const WORD type = g.lprgMagic[m.wEffect].wType;
            if (type < 1 || type > 3)
                Warn("data.mkf", 4,
                     who + ": the summon's effect magic " + CHECK_Num(m.wEffect) + " has type " +
                         CHECK_Num(type) + " (1 to 3 draw without a target)");
        }
    }
    else if (!NonEmpty("fire.mkf", m.wEffect))
        Warn("fire.mkf", m.wEffect, who + ": effect is missing (animation skipped)");
    else if (const int frames = SpriteFrames("fire.mkf", m.wEffect); frames >= 0 && m.wSoundDelay > frames)
        Warn("data.mkf", 4,
             who + ": sound delay " + CHECK_Num(m.wSoundDelay) + " is past the " + CHECK_Num(frames) +
                 " effect frames");
    RefSound("data.mkf", 4, who, m.wSound);
}

void CHECK::CheckTables()
{
    if (!m_fTablesLoaded) return;
    const GAMEDATA& g = *m_pData;

    // Player roles: role 0 is the party of every new game.
    const PLAYERROLES& r = g.PlayerRoles;
    for (int i = 0; i < MAX_PLAYER_ROLES; i++)
    {
        const std::string who = "role " + CHECK_Num(i);
        const bool fUsed = i == 0 || r.rgwName[i] != 0 || r.rgwSpriteNum[i] != 0;
        if (!fUsed) continue;
        RefWalkSprite("data.mkf", 3, who, r.rgwSpriteNum[i], i == 0);
        const int walk = r.rgwWalkFrames[i] == 0 ? 3 : r.rgwWalkFrames[i];
        if (const int frames = r.rgwSpriteNum[i] != 0 ? SpriteFrames("mgo.mkf", r.rgwSpriteNum[i]) : -1;
            frames >= 0 && frames < 4 * walk)
            Warn("mgo.mkf", r.rgwSpriteNum[i],
                 who + " walks with " + CHECK_Num(walk) + " frames per direction, the set has " +
                     CHECK_Num(frames));
        if (r.rgwSpriteNumInBattle[i] >= kBattleSprites)
            Error("data.mkf", 3,
                  who + ": battle sprite " + CHECK_Num(r.rgwSpriteNumInBattle[i]) + " is not below 10");
        else if (!NonEmpty("f.mkf", r.rgwSpriteNumInBattle[i]))
            Warn("f.mkf", r.rgwSpriteNumInBattle[i], who + ": battle sprite is missing (not drawn)");
        else if (const int frames = SpriteFrames("f.mkf", r.rgwSpriteNumInBattle[i]);
                 frames >= 0 && frames < 11)
            Warn("f.mkf", r.rgwSpriteNumInBattle[i],
                 who + ": battle sprite has " + CHECK_Num(frames) + " frames, 11 are shown");
        if (r.rgwAvatar[i] != 0 && !NonEmpty("rgm.mkf", r.rgwAvatar[i]))
            Warn("data.mkf", 3, who + ": portrait " + CHECK_Num(r.rgwAvatar[i]) + " (rgm.mkf) is missing");
        if (r.rgwName[i] >= MAX_OBJECTS)
            Error("data.mkf", 3, who + ": name " + CHECK_Num(r.rgwName[i]) + " is beyond the 600 objects");
        else
        {
            if (r.rgwName[i] >= m_nWords)
                Warn("data.mkf", 3, who + ": name word " + CHECK_Num(r.rgwName[i]) + " is beyond word.dat");
            const OBJECT_PLAYER& p = g.rgObject[r.rgwName[i]].player;
            RefScript("sss.mkf", 2, who + " friend-death script", p.wScriptOnFriendDeath, kModeTrigger);
            RefScript("sss.mkf", 2, who + " dying script", p.wScriptOnDying, kModeTrigger);
        }
        for (int s = 0; s < MAX_PLAYER_EQUIPMENTS; s++)
            RefItem("data.mkf", 3, who + " equipment", r.rgwEquipment[s][i]);
        for (int s = 0; s < MAX_PLAYER_EQUIPMENTS; s++)
            if (const WORD item = r.rgwEquipment[s][i];
                item != 0 && item < MAX_OBJECTS && g.rgObject[item].item.wScriptOnEquip == 0)
                Warn("data.mkf", 3,
                     who + ": equipped item " + CHECK_Num(item) + " has no equip script (gives no bonus)");
        for (int m = 0; m < MAX_PLAYER_MAGICS; m++) RefMagic("data.mkf", 3, who + " magic", r.rgwMagic[m][i]);
        RefMagic("data.mkf", 3, who + " cooperative magic", r.rgwCooperativeMagic[i]);
        if (r.rgwWalkFrames[i] != 0 && r.rgwWalkFrames[i] != 3 && r.rgwWalkFrames[i] != 4)
            Warn("data.mkf", 3,
                 who + ": walk frames " + CHECK_Num(r.rgwWalkFrames[i]) + " (0, 3 or 4 expected)");
        if (r.rgwCoveredBy[i] >= MAX_PLAYER_ROLES)
            Error("data.mkf", 3, who + ": covered by role " + CHECK_Num(r.rgwCoveredBy[i]) + ", not below 6");
        for (const PLAYERS* s : {&r.rgwDeathSound, &r.rgwAttackSound, &r.rgwWeaponSound, &r.rgwCriticalSound,
                                 &r.rgwMagicSound, &r.rgwCoverSound, &r.rgwDyingSound})
            RefSound("data.mkf", 3, who, (*s)[i]);
    }
    if (r.rgwDexterity[0] == 0)
        Error("data.mkf", 3, "role 0: dexterity 0 (the battle time unit divides by it)");

    for (int i = 0; i < g.nStore; i++)
        for (WORD item : g.lprgStore[i].rgwItems)
        {
            if (item == 0) break;
            RefItem("data.mkf", 0, "store " + CHECK_Num(i), item);
        }

    if (g.nBattleField == 0)
        Error("data.mkf", 5, "no battle field record (field 0 is used before any 0x004A)");

    for (int i = 0; i < g.nLevelUpMagic; i++)
        for (int k = 0; k < MAX_LEVELUP_MAGIC_ROLES; k++)
            RefMagic("data.mkf", 6, "level-up entry " + CHECK_Num(i), g.lprgLevelUpMagic[i].m[k].wMagic);

    // Battle effect index rows reach frames of data.mkf 10.
    const KITBYTES* effects = Raw("data.mkf", 10);
    int nEffects = 0;
    if (effects != nullptr && !effects->empty() && CheckSpriteSet("data.mkf", 10, *effects, &nEffects, false))
        for (int s = 0; s < NUM_BATTLE_EFFECT_INDEX; s++)
        {
            const int cast = 10 * g.rgwBattleEffectIndex[s][0] + 24;
            const int weapon = 3 * g.rgwBattleEffectIndex[s][1] + 2;
            if (cast >= nEffects || weapon >= nEffects)
                Warn("data.mkf", 11,
                     "battle sprite " + CHECK_Num(s) + " effects reach frame " +
                         CHECK_Num(std::max(cast, weapon)) + " of the " + CHECK_Num(nEffects) +
                         " in data.mkf chunk 10");
        }

    if (g.rgLevelUpExp[MAX_LEVELS - 1] == 0)
        Error("data.mkf", 14, "experience for level 99 is 0 (the level-up loop never ends)");

    // Scenes own contiguous ranges of event objects, ended by the next record.
    int last = 0;
    for (int s = 0; s < MAX_SCENES; s++)
    {
        const SCENE& sc = g.rgScene[s];
        if (sc.wMapNum != 0 || sc.wScriptOnEnter != 0 || sc.wScriptOnTeleport != 0) last = s + 1;
    }
    if (last == 0) Error("sss.mkf", 1, "scene 1 is empty (a new game starts there)");
    for (int s = 0; s < MAX_SCENES; s++)
    {
        const SCENE& sc = g.rgScene[s];
        const std::string who = "scene " + CHECK_Num(s + 1);
        if (sc.wEventObjectIndex > g.nEventObject)
            Error("sss.mkf", 1,
                  who + ": its event objects start at number " + CHECK_Num(sc.wEventObjectIndex + 1) +
                      ", beyond the " + CHECK_Num(g.nEventObject) + " event objects");
        if (s > last) continue;
        if (s > 0 && sc.wEventObjectIndex < g.rgScene[s - 1].wEventObjectIndex)
        {
            Error("sss.mkf", 1, who + ": event objects start before those of the scene before it");
            continue;
        }
        if (s >= last) continue;
        // A gap between used scenes matters only if something enters it (checked there).
        if (s > 0 && sc.wMapNum == 0 && sc.wScriptOnEnter == 0 && sc.wScriptOnTeleport == 0) continue;
        if (s + 1 == MAX_SCENES) Warn("sss.mkf", 1, "scene 300 has no record to end its event objects");
        if (!MapLoads(sc.wMapNum))
            Error("sss.mkf", 1, who + ": map " + CHECK_Num(sc.wMapNum) + " cannot be loaded");
        RefScript("sss.mkf", 1, who + " enter script", sc.wScriptOnEnter, kModeTrigger);
        RefScript("sss.mkf", 1, who + " teleport script", sc.wScriptOnTeleport, kModeTrigger);
    }
    if (last > 0 && last < MAX_SCENES && g.rgScene[last].wEventObjectIndex != g.nEventObject)
        Warn("sss.mkf", 1,
             "scene " + CHECK_Num(last + 1) + " (after the last used scene) should start its event objects at number " +
                 CHECK_Num(g.nEventObject + 1) + ", after the last one");

    for (int i = 0; i < g.nEventObject; i++)
    {
        const EVENTOBJECT& e = g.lprgEventObject[i];
        const std::string who = "event object " + CHECK_Num(i + 1);
        RefScript("sss.mkf", 0, who + " trigger script", e.wTriggerScript, kModeTrigger);
        RefScript("sss.mkf", 0, who + " auto script", e.wAutoScript, kModeAuto);
        // Searching probes cell reference points (32x + 16h, 16y + 8h) only.
        const bool fOnCell = e.x % 16 == 0 && e.y % 8 == 0 && (e.x / 16) % 2 == (e.y / 8) % 2;
        if (e.wTriggerMode >= kTriggerSearchNear && e.wTriggerMode <= kTriggerSearchFar && !fOnCell)
            Warn("sss.mkf", 0,
                 who + " at (" + CHECK_Num(e.x) + ", " + CHECK_Num(e.y) +
                     ") is off the cell reference points searching probes");
        if (e.wTriggerMode > kTriggerTouchFarthest)
            Warn("sss.mkf", 0, who + ": trigger mode " + CHECK_Num(e.wTriggerMode) + " is not 0 to 8");
        if (e.wSpriteNum != 0)
        {
            RefWalkSprite("sss.mkf", 0, who, e.wSpriteNum, false);
            const int frames = SpriteFrames("mgo.mkf", e.wSpriteNum);
            if (frames >= 0 && e.nSpriteFrames != 0 && frames < 4 * e.nSpriteFrames)
                Warn("mgo.mkf", e.wSpriteNum,
                     who + " turns with " + CHECK_Num(e.nSpriteFrames) +
                         " frames per direction, the set has " + CHECK_Num(frames));
        }
    }

    // Every object that can hold a script is checked as the view its references give it; the
    // objects nothing refers to are left alone.
}

// Walks a script from its start in one mode: every reachable entry is checked for its opcode and
// the numbers in its operands.
void CHECK::WalkScript(int start, SCRIPTMODE mode)
{
    const GAMEDATA& g = *m_pData;
    std::vector<int> stack = {start};
    while (!stack.empty())
    {
        int e = stack.back();
        stack.pop_back();
        for (;;)
        {
            if (e <= 0) break;
            if (e >= g.nScriptEntry)
            {
                Error("sss.mkf", 4, "entry " + CHECK_Num(e - 1) + ": script runs past the last entry");
                break;
            }
            if (!m_rgReached[mode].insert(e).second) break;
            const SCRIPTENTRY& s = g.lprgScriptEntry[e];
            const WORD op = s.wOperation;
            const std::string at = "entry " + CHECK_Num(e);
            const SCRIPTOPINFO* info = SCRIPT_OpInfo(op);
            if (info == nullptr)
            {
                Error("sss.mkf", 4, at + ": unknown opcode " + CHECK_Hex(op));
                break;
            }
            if (mode == kModeAuto && !SCRIPT_RunsIn(op, kScriptLoopAuto))
            {
                Error("sss.mkf", 4, at + ": opcode " + CHECK_Hex(op) + " is fatal in an auto script");
                break;
            }
            if (mode == kModeTrigger && !SCRIPT_RunsIn(op, kScriptLoopTrigger))
            {
                Error("sss.mkf", 4, at + ": opcode " + CHECK_Hex(op) + " is fatal in a trigger script");
                break;
            }
            if (op == 0xFFFF)
            {
                if (m_nMessages >= 0 && s.rgwOperand[0] >= m_nMessages)
                    Warn("sss.mkf", 4,
                         at + ": message " + CHECK_Num(s.rgwOperand[0]) + " is beyond the " +
                             CHECK_Num(m_nMessages) + " messages (shows nothing)");
            }
            else
                for (int k = 0; k < 3; k++)
                {
                    const WORD w = s.rgwOperand[k];
                    const std::string where = at + " (" + CHECK_Hex(op) + ") operand " + CHECK_Num(k);
                    switch (info->rgKind[k])
                    {
                        case kOpEntry:
                            if (w >= g.nScriptEntry)
                                Error("sss.mkf", 4,
                                      where + ": entry " + CHECK_Num(w) + " is beyond the " +
                                          CHECK_Num(g.nScriptEntry) + " entries");
                            else if (w != 0)
                                stack.push_back(w);
                            break;
                        case kOpScript:
                            RefScript("sss.mkf", 4, where, w, kModeTrigger);
                            break;
                        case kOpAutoScript:
                            RefScript("sss.mkf", 4, where, w, kModeAuto);
                            break;
                        case kOpEventObject:
                        case kOpEventObjectId:
                        {
                            if (w == 0 || w == 0xFFFF) break;
                            const int id = w > 0x9000 ? w - 0x9000 : w;
                            if (id > g.nEventObject)
                                Error("sss.mkf", 4,
                                      where + ": event object " + CHECK_Num(id) + " is beyond the " +
                                          CHECK_Num(g.nEventObject) + " event objects");
                            break;
                        }
                        case kOpScene:
                            if (!(op == 0x0099 && w == 0xFFFF)) RefScene("sss.mkf", 4, where, w);
                            break;
                        case kOpItem:
                            RefItem("sss.mkf", 4, where, w);
                            break;
                        case kOpMagic:
                            RefMagic("sss.mkf", 4, where, w);
                            break;
                        case kOpPoison:
                            RefPoison("sss.mkf", 4, where, w);
                            break;
                        case kOpEnemy:
                            if (w != 0xFFFF) RefEnemy("sss.mkf", 4, where, w);
                            break;
                        case kOpStore:
                            if (w >= g.nStore)
                                Error("sss.mkf", 4,
                                      where + ": store " + CHECK_Num(w) + " is beyond the " +
                                          CHECK_Num(g.nStore) + " stores");
                            break;
                        case kOpTeam:
                            RefTeam("sss.mkf", 4, where, w);
                            break;
                        case kOpSound:
                            RefSound("sss.mkf", 4, where, w);
                            break;
                        case kOpSong:
                            if (w != 0 && Arc("mus.mkf").fPresent && !NonEmpty("mus.mkf", w))
                                Warn("sss.mkf", 4,
                                     where + ": song " + CHECK_Num(w) + " (mus.mkf) is missing (silence)");
                            break;
                        case kOpPalette:
                            if (!NonEmpty("pat.mkf", w))
                                Warn("sss.mkf", 4,
                                     where + ": palette " + CHECK_Num(w) + " (pat.mkf) is missing");
                            break;
                        case kOpMovie:
                            if (!NonEmpty("rng.mkf", w))
                                Warn("sss.mkf", 4,
                                     where + ": movie " + CHECK_Num(w) + " (rng.mkf) is missing");
                            break;
                        case kOpSprite:
                            if (w != 0) RefWalkSprite("sss.mkf", 4, where, w, false);
                            break;
                        case kOpBattleSprite:
                            if (w >= kBattleSprites)
                                Error("sss.mkf", 4,
                                      where + ": battle sprite " + CHECK_Num(w) + " is not below 10");
                            break;
                        case kOpField:
                            if (w >= g.nBattleField)
                                Error("sss.mkf", 4,
                                      where + ": battle field " + CHECK_Num(w) + " is beyond the " +
                                          CHECK_Num(g.nBattleField) + " field records");
                            else if (!NonEmpty("fbp.mkf", w))
                                Error("sss.mkf", 4,
                                      where + ": battle field picture " + CHECK_Num(w) +
                                          " (fbp.mkf) is missing");
                            break;
                        case kOpFace:
                            if (w != 0 && !NonEmpty("rgm.mkf", w))
                                Warn("sss.mkf", 4,
                                     where + ": face " + CHECK_Num(w) + " (rgm.mkf) is missing");
                            break;
                        case kOpMap:
                            if (!MapLoads(w))
                                Error("sss.mkf", 4, where + ": map " + CHECK_Num(w) + " cannot be loaded");
                            break;
                        case kOpWord:
                            if (w >= m_nWords)
                                Warn("sss.mkf", 4, where + ": word " + CHECK_Num(w) + " is beyond word.dat");
                            break;
                        case kOpRole:
                            if (w >= MAX_PLAYER_ROLES)
                                Error("sss.mkf", 4, where + ": role " + CHECK_Num(w) + " is not below 6");
                            break;
                        case kOpRolePlusOne:
                            if (w > MAX_PLAYER_ROLES)
                                Error("sss.mkf", 4, where + ": role " + CHECK_Num(w) + " - 1 is not below 6");
                            break;
                        case kOpAttribute:
                            if (w >= sizeof(PLAYERROLES) / sizeof(PLAYERS))
                                Error("sss.mkf", 4,
                                      where + ": attribute " + CHECK_Num(w) + " is beyond the 75 of a role");
                            break;
                        case kOpSlotAttribute:
                            if (w < 11 || w > 16)
                                Error("sss.mkf", 4,
                                      where + ": equipment attribute " + CHECK_Num(w) + " is not 11 to 16");
                            break;
                        case kOpStatus:
                            if (w >= kStatusAll)
                                Error("sss.mkf", 4, where + ": status " + CHECK_Num(w) + " is not below 9");
                            break;
                        default:
                            break;
                    }
                }

            // Where control goes after this entry.
            bool fFallThrough = true;
            if (mode == kModeTrigger)
            {
                if (op == 0x0000 || op == 0x0001 || op == 0x004E || op == 0x00A0) fFallThrough = false;
                if ((op == 0x0002 || op == 0x0003) && s.rgwOperand[1] == 0) fFallThrough = false;
                // The next run resumes where 0x0001 stopped.
                if (op == 0x0001) m_todo.emplace_back(e + 1, kModeTrigger);
            }
            else
            {
                if (op == 0x0000 || op == 0x004E || op == 0x00A0) fFallThrough = false;
                if ((op == 0x0002 || op == 0x0003) && s.rgwOperand[1] == 0) fFallThrough = false;
            }
            if (op == 0x00A2)
                for (int k = 2; k <= s.rgwOperand[0]; k++) stack.push_back(e + k);
            if (!fFallThrough) break;
            e++;
        }
    }
}

void CHECK::CheckScripts()
{
    if (!m_fTablesLoaded) return;
    const GAMEDATA& g = *m_pData;
    // Unknown opcodes are fatal wherever they are reached; report them even in entries nothing
    // seems to reach, since scripts are also started by numbers computed at run time.
    for (int e = 1; e < g.nScriptEntry; e++)
    {
        if (SCRIPT_OpInfo(g.lprgScriptEntry[e].wOperation) != nullptr) continue;
        Error("sss.mkf", 4,
              "entry " + CHECK_Num(e) + ": unknown opcode " + CHECK_Hex(g.lprgScriptEntry[e].wOperation));
        m_rgReached[kModeTrigger].insert(e);
        m_rgReached[kModeAuto].insert(e);
    }
    while (!m_todo.empty())
    {
        const auto [start, mode] = m_todo.back();
        m_todo.pop_back();
        WalkScript(start, mode);
    }
}

std::vector<KITFINDING> CHECK::Run()
{
    for (const KITARCHIVEINFO& info : g_rgKitArchives) LoadArchive(info);
    CheckFixedChunks();
    CheckPalettes();
    CheckPictures();
    CheckMaps();
    CheckFixedSprites();
    CheckMovies();
    CheckSounds();
    CheckTableSizes();
    CheckText();
    LoadTables();
    CheckTables();
    CheckScripts();

    // Findings about the same thing reached along several paths are reported once.
    std::vector<KITFINDING> out;
    std::set<std::string> seen;
    for (KITFINDING& f : m_rgFindings)
    {
        if (seen.insert(KIT_FormatFinding(f)).second) out.push_back(std::move(f));
    }
    return out;
}

} // namespace

std::vector<KITFINDING> KIT_CheckDataSet(const std::string& strDir)
{
    CHECK check(strDir);
    return check.Run();
}

std::vector<KITFINDING> KIT_CheckWordFile(const KITBYTES& words)
{
    std::vector<KITFINDING> out;
    CHECK_WordFile(words, out);
    return out;
}

std::vector<KITFINDING> KIT_CheckMessageFiles(const KITBYTES& msgFile, const KITBYTES& offsets, bool fBig5)
{
    // The offsets as the text library reads them: whole offsets of a chunk of at least two.
    const size_t nTable = offsets.size() >= 8 ? offsets.size() / 4 : 0;
    std::vector<DWORD> table(std::max<size_t>(nTable, 1), 0);
    for (size_t i = 0; i < nTable; i++) table[i] = QEL_GetLE32(&offsets[4 * i]);
    std::vector<KITFINDING> out;
    CHECK_Messages(table.data(), nTable > 0 ? static_cast<int>(nTable - 1) : 0, msgFile.data(),
                   static_cast<DWORD>(msgFile.size()), fBig5, out);
    return out;
}

std::vector<KITFINDING> KIT_CheckTableArchives(const std::vector<KITBYTES>& sss, const std::vector<KITBYTES>& data)
{
    std::vector<KITFINDING> out;
    const auto raw = [&](const char* archive, int chunk) -> const KITBYTES*
    {
        const std::vector<KITBYTES>& chunks = strcmp(archive, "sss.mkf") == 0 ? sss : data;
        return chunk >= 0 && static_cast<size_t>(chunk) < chunks.size() ? &chunks[static_cast<size_t>(chunk)]
                                                                         : nullptr;
    };
    CHECK_TableSizes(raw, out);
    // The loader reads files: the archives are handed to it from memory.
    KITBYTES sssFile = KIT_BuildMKF(sss), dataFile = KIT_BuildMKF(data);
    FILE* fpSSS = fmemopen(sssFile.data(), sssFile.size(), "rb");
    FILE* fpDATA = fmemopen(dataFile.data(), dataFile.size(), "rb");
    std::unique_ptr<GAMEDATA> g(new GAMEDATA());
    if (fpSSS != nullptr && fpDATA != nullptr && CHECK_LoadTables(g.get(), fpSSS, fpDATA, out))
        QEL_FreeStaticTables(g.get());
    if (fpSSS != nullptr) fclose(fpSSS);
    if (fpDATA != nullptr) fclose(fpDATA);
    return out;
}

std::string KIT_FormatFinding(const KITFINDING& f)
{
    std::string s = f.strFile;
    if (f.iChunk >= 0) s += ":" + std::to_string(f.iChunk);
    s += ": ";
    if (!f.fError) s += "warning: ";
    return s + f.strProblem;
}
