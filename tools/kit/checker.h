// The data-set checker's shared parts: one CHECKER reads a data set folder the way the engine
// does; its checks are spread over check_*.cpp by what they look at. Only the checker includes this.
#pragma once

#include "tools/kit/archives.h"
#include "tools/kit/check.h"
#include "tools/kit/kitfile.h"

#include "data/global.h"
#include "data/map.h"
#include "data/qelcommon.h"
#include "movie/rngframe.h"
#include "text/text.h"
#include "text/words.h"
#include "tools/kit/rle.h"
#include "video/palchunk.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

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

struct CHECKARCHIVE
{
    bool fPresent = false;
    FILE* fp = nullptr;
    int nChunks = 0;             // as the engine counts them
    std::vector<int> rgSize;     // engine's chunk size, -1 when the span is broken
    std::vector<KITBYTES> rgRaw; // bodies of the readable chunks
    std::map<int, std::optional<KITBYTES>> decoded;
};

// Double-byte characters the built-in fonts hold.
bool CHECK_PairDrawable(BYTE lead, BYTE trail, bool fBig5);
std::string CHECK_Hex(unsigned v);
std::string CHECK_Num(long long v);
// What the engine finds where a required file is not a regular file: it stops either way.
std::string CHECK_RequiredAbsent(const std::string& path);

// Checks of one kind of file that need no data set around them (the builders run them too).
int CHECK_WordFile(const KITBYTES& words, std::vector<KITFINDING>& out);
void CHECK_Messages(const DWORD* lpOffsets, int nMsgs, LPCBYTE lpBuf, DWORD dwBufSize, bool fBig5,
                    std::vector<KITFINDING>& out);
void CHECK_TableSizes(const std::function<const KITBYTES*(const char*, int)>& raw,
                      std::vector<KITFINDING>& out);
bool CHECK_LoadTables(GAMEDATA* g, FILE* fpSSS, FILE* fpDATA, std::vector<KITFINDING>& out);

enum SCRIPTMODE
{
    kModeTrigger = 0,
    kModeAuto = 1,
};

class CHECKER
{
public:
    explicit CHECKER(std::string dir) : m_strDir(std::move(dir)) {}
    ~CHECKER()
    {
        for (auto& [name, a] : m_archives)
            if (a.fp != nullptr) fclose(a.fp);
        if (m_fTablesLoaded) QEL_FreeStaticTables(m_pData.get());
    }

    std::vector<KITFINDING> Run();
    // The picture and palette checks of one chunk of the named archive, alone.
    std::vector<KITFINDING> RunOnChunk(const std::string& name, int n, const KITBYTES& body);

private:
    std::string m_strDir;
    std::vector<KITFINDING> m_rgFindings;
    std::vector<KITFINDING> TakeFindings();
    std::map<std::string, CHECKARCHIVE> m_archives;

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

    CHECKARCHIVE& Arc(const std::string& name) { return m_archives[name]; }
    int Count(const std::string& name) { return Arc(name).nChunks; }
    // The raw body, or null when the chunk does not exist or its span is broken.
    const KITBYTES* Raw(const std::string& name, int n)
    {
        CHECKARCHIVE& a = Arc(name);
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
    void ReadChunks(CHECKARCHIVE& a);
    KITBYTES m_memArchive; // what RunOnChunk's archive reads from
    void CheckDecoding(const std::string& name);
    void CheckMapTable(int n, const KITBYTES& raw);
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
    void RefSong(const std::string& file, int chunk, const std::string& where, WORD w);
    // A sound or song the game plays that holds nothing to hear (a silent wave, a song without
    // notes): reported once, on the chunk, naming the first user found.
    void UsedSound(int n, const std::string& user);
    void UsedSong(int n, const std::string& user);
    std::set<int> m_rgSilentSoundDone, m_rgEmptySongDone;
    void RefWalkSprite(const std::string& file, int chunk, const std::string& where, WORD w, bool required);
    void RefScene(const std::string& file, int chunk, const std::string& where, WORD w);
    void RefTeam(const std::string& file, int chunk, const std::string& where, WORD w);
    void CheckEnemyRecord(int i);
    void CheckMagicRecord(int i);
    bool MapLoads(WORD wMap);
    // A damaged chunk is reported once, on the chunk, not again at everything that names it.
    bool Damaged(const std::string& file, int chunk) const;
    // Whether map n fails to load for a reason its own chunks do not show already.
    bool MapFails(WORD wMap)
    {
        return !MapLoads(wMap) && !Damaged("map.mkf", wMap) && !Damaged("gop.mkf", wMap);
    }
    std::map<WORD, bool> m_mapLoads;
    std::set<int> m_rgEnemyDone, m_rgMagicDone, m_rgTeamDone;

    void WalkScript(int start, SCRIPTMODE mode);
};
