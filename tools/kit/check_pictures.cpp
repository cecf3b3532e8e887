// Checks of pictures: palettes, full-screen pictures, RLE bitmaps, sprite sets, the fixed title
// and ending sprites, and maps with their tile sets.
#include "tools/kit/checker.h"

#include "data/bytes.h"
#include "data/yj2.h"

#include <algorithm>
#include <cstring>

// A sprite set as the engine's loader sees it (padded with the zero bytes it appends): every
// frame that lookup accepts must be a whole RLE bitmap inside the set.
bool CHECKER::CheckSpriteSet(const std::string& file, int chunk, const KITBYTES& set, int* lpnFrames,
                             bool fReport)
{
    *lpnFrames = 0;
    // The set is judged on a padded copy, so a last frame that needs the loader's extra zero bytes
    // passes here as it does in the engine.
    KITBYTES padded = set;
    padded.resize(set.size() + QEL_SPRITE_PADDING, 0);
    const DWORD size = static_cast<DWORD>(padded.size());
    if (set.size() > static_cast<size_t>(kMaxSpriteSet) && fReport)
        Error(file, chunk, "sprite set of " + CHECK_Num(set.size()) + " bytes is beyond 16-bit word offsets");
    // A set that passes returns true with its frame count even when the size finding above was
    // added; that finding does not change the result.
    if (QEL_SpriteIsValid(padded.data(), size))
    {
        *lpnFrames = QEL_SpriteGetNumFrames(padded.data());
        return true;
    }
    // Callers that only want the count stop here without a finding; the frame count stays 0.
    if (!fReport) return false;
    // The frame count plus one gives back the first word of the set, the length of its table in
    // 16-bit entries. The table therefore takes 2 * n bytes: 10 entries need a set of at least 20
    // bytes. A set too short to hold that word counts as 0 entries.
    const DWORD n = set.size() >= 2 ? static_cast<WORD>(QEL_SpriteGetNumFrames(padded.data()) + 1) : 0;
    if (n == 0 || 2 * n > set.size())
    {
        Error(file, chunk,
              "sprite set table of " + CHECK_Num(n) + " entries does not fit its " + CHECK_Num(set.size()) +
                  " bytes");
        return false;
    }
    // The set is already refused at this point; the walk over the table looks for the first entry
    // to blame, so that the finding can name a frame and its offset. It covers all n entries, one
    // more than the frame count.
    for (DWORD i = 0; i < n; i++)
    {
        const LPCBITMAPRLE frame = QEL_SpriteGetFrame(padded.data(), static_cast<INT>(i));
        const DWORD off = static_cast<DWORD>(frame - padded.data());
        // Has to precede the RLE test, whose length size - off would wrap around for an offset
        // past the end.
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
int CHECKER::SpriteFrames(const std::string& name, int n)
{
    // Asks quietly, because CheckDecoding reports the same sets in full. The -1 differs from a
    // count of 0, so callers test for frames >= 0 before they compare counts.
    const KITBYTES* set = Decoded(name, n);
    if (set == nullptr) return -1;
    int frames;
    if (!CheckSpriteSet(name, n, *set, &frames, false)) return -1;
    return frames;
}

// Run by CheckPictures for each YJ_2 archive that is present. What a chunk must decompress to
// depends on the archive: a tile table for map.mkf, exactly one full screen for fbp.mkf, a sprite
// set for the others.
void CHECKER::CheckDecoding(const std::string& name)
{
    const CHECKARCHIVE& a = Arc(name);
    for (int n = 0; n < a.nChunks; n++)
    {
        const KITBYTES* raw = Raw(name, n);
        if (raw == nullptr || raw->empty()) continue;
        // Map tables branch off before the general decoding, because a table that stops short
        // still loads and deserves only a warning.
        if (name == "map.mkf")
        {
            CheckMapTable(n, *raw);
            continue;
        }
        const KITBYTES* body = Decoded(name, n);
        if (body == nullptr) continue;
        if (name == "fbp.mkf" && body->size() != static_cast<size_t>(kFBPSize))
            Error(name, n, "picture decompresses to " + CHECK_Num(body->size()) + " bytes, not 64000");
        else if (name != "fbp.mkf")
        {
            // Only the findings matter here; the count is not used.
            int frames;
            CheckSpriteSet(name, n, *body, &frames);
        }
    }
}

void CHECKER::CheckFixedChunks()
{
    // A run of chunk numbers, both ends included, that engine code asks for by number. fError
    // tells whether a gap is an error or a warning.
    struct FIXED
    {
        const char* lpszArchive;
        int iFirst, iLast;
        bool fError;
        const char* lpszUse;
    };
    // A new fixed number in the engine needs a row here. Sounds and songs in this table are also
    // checked for silence, which makes the table one of the places that mark them as used.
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
        {"mus.mkf", 2, 2, false, "boss-victory song"},
        {"mus.mkf", 3, 3, false, "victory song"},
        {"mus.mkf", 4, 4, false, "opening-menu song"},
        {"mus.mkf", 5, 5, false, "title song"},
        {"mus.mkf", 9, 9, false, "ending song"},
        {"mus.mkf", 17, 17, false, "ending song"},
        {"mus.mkf", 25, 26, false, "ending song"},
    };
    for (const FIXED& f : rgFixed)
    {
        // Without this, an absent archive would give one finding for each of its numbers.
        if (!Arc(f.lpszArchive).fPresent) continue;
        // A chunk that exists needs no finding here, but a sound or song goes on to the silence
        // check, with the row's text naming its user, such as "the victory song".
        for (int n = f.iFirst; n <= f.iLast; n++)
            if (!NonEmpty(f.lpszArchive, n))
                Add(f.lpszArchive, n, std::string(f.lpszUse) + " is missing or empty", f.fError);
            else if (strcmp(f.lpszArchive, "sounds.mkf") == 0)
                UsedSound(n, std::string("the ") + f.lpszUse);
            else if (strcmp(f.lpszArchive, "mus.mkf") == 0)
                UsedSong(n, std::string("the ") + f.lpszUse);
    }
}

void CHECKER::CheckPalettes()
{
    const std::string name = "pat.mkf";
    if (!Arc(name).fPresent) return;
    // Of these numbers only palette 0 is an error when missing; the others give a warning.
    static constexpr int rgFixed[] = {0, 1, 3, 4, 5, 8};
    for (int n : rgFixed)
        if (!NonEmpty(name, n)) Add(name, n, "palette is missing (fixed number)", n == 0);
    for (int n = 0; n < Count(name); n++)
    {
        const KITBYTES* p = Raw(name, n);
        if (p == nullptr || p->empty()) continue;
        SDL_Color colors[256];
        // Two sizes are accepted: 768 bytes are 256 colours of 3 components, and 1536 bytes hold
        // two such palettes, day and night.
        const INT size = static_cast<INT>(p->size());
        if ((size != kPaletteDay && size != kPaletteDayNight) ||
            !QEL_PaletteFromChunk(p->data(), size, FALSE, colors))
        {
            Error(name, n, "palette of " + CHECK_Num(size) + " bytes (768 or 1536 expected)");
            continue;
        }
        // Components are 6-bit values from 0 to 63. The loop covers the night half too when there
        // is one, and stops at the first bad byte so that a palette stored with 8-bit values gives
        // one finding instead of hundreds.
        for (int i = 0; i < size; i++)
            if ((*p)[i] > 63)
            {
                Error(name, n,
                      "colour component " + CHECK_Num((*p)[i]) + " at byte " + CHECK_Num(i) + " is above 63");
                break;
            }
    }
}

void CHECKER::CheckPictures()
{
    // The compressed archives go first. Their findings are what Damaged looks up later to avoid
    // reporting the same chunk twice.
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

    // The limit applies to the chunk as stored, so the raw size is measured and not the
    // decompressed one: 32000 bytes pass, 32001 do not.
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
    // The tests in this loop build on each other: size, then a valid set, then enough frames, and
    // only then the single frames. Each failure moves on to the next set.
    for (const auto& u : rgUI)
    {
        const KITBYTES* p = Raw("data.mkf", u.n);
        if (p == nullptr || p->empty()) continue;
        // The icons are read into a fixed buffer, so their size is judged before their contents.
        if (u.n == 12 && p->size() > static_cast<size_t>(kDialogIconsMax))
        {
            Error("data.mkf", 12,
                  "dialog icon set of " + CHECK_Num(p->size()) +
                      " bytes exceeds the 282-byte buffer (never read)");
            continue;
        }
        int frames;
        if (!CheckSpriteSet("data.mkf", u.n, *p, &frames)) continue;
        // Also guards the frame lookups below: the highest digit frame is 65 of at least 71, the
        // highest icon 2 of at least 3. A minimum of 0 sets no demand.
        if (frames < u.nMinFrames)
        {
            Error("data.mkf", u.n,
                  std::string(u.lpszUse) + " has " + CHECK_Num(frames) + " frames, " +
                      CHECK_Num(u.nMinFrames) + " needed");
            continue;
        }
        // Digits sit in 6-pixel cells; dialog icons are refreshed as a 16 x 16 area.
        KITBYTES padded = *p;
        // CheckSpriteSet accepted the set with padding but kept its padded copy to itself, so the
        // frames are read from a copy padded the same way.
        padded.resize(padded.size() + QEL_SPRITE_PADDING, 0);
        const auto Frame = [&](int i) { return QEL_SpriteGetFrame(padded.data(), i); };
        if (u.n == 9 && !QEL_SpriteFramesFit(padded.data(), QEL_FBP_WIDTH, QEL_FBP_HEIGHT))
        {
            Error("data.mkf", 9,
                  "UI sprite set has a piece larger than the 320x200 screen (the engine refuses it)");
            continue;
        }
        // One finding for the set, naming the frames that do not fit.
        std::string misfits;
        int nMisfits = 0;
        // Adds a comma before every number but the first, so frames 19 and 21 become "19, 21".
        const auto Misfit = [&](int k) { misfits += (nMisfits++ > 0 ? ", " : "") + CHECK_Num(k); };
        if (u.n == 9)
        {
            // Three runs of ten digits each: frames 19 to 28, 29 to 38 and 56 to 65.
            for (int i : {19, 29, 56})
                for (int k = i; k < i + 10; k++)
                    if (QEL_RLEGetWidth(Frame(k)) > 6) Misfit(k);
            if (nMisfits > 0)
                Warn("data.mkf", 9,
                     std::string(nMisfits == 1 ? "digit frame " : "digit frames ") + misfits +
                         (nMisfits == 1 ? " is" : " are") + " wider than 6 pixels (digits are 6 apart)");
        }
        if (u.n == 12)
        {
            for (int k = 0; k < 3; k++)
                if (QEL_RLEGetWidth(Frame(k)) > 16 || QEL_RLEGetHeight(Frame(k)) > 16) Misfit(k);
            if (nMisfits > 0)
                Warn("data.mkf", 12,
                     std::string(nMisfits == 1 ? "icon " : "icons ") + misfits +
                         (nMisfits == 1 ? " is" : " are") + " larger than the 16 x 16 area redrawn");
        }
    }
    // Tile sets are stored uncompressed, so the chunk is checked as it stands.
    for (int n = 0; n < Count("gop.mkf"); n++)
    {
        const KITBYTES* p = Raw("gop.mkf", n);
        if (p == nullptr || p->empty()) continue;
        int frames;
        CheckSpriteSet("gop.mkf", n, *p, &frames);
    }
}

// The title and ending sprites are drawn by fixed code with fixed frame counts and offsets.
void CHECKER::CheckFixedSprites()
{
    const std::string mgo = "mgo.mkf";
    // A missing chunk is left to CheckFixedChunks, so it is not decoded here.
    if (const KITBYTES* title = NonEmpty(mgo, 71) ? Decoded(mgo, 71) : nullptr)
    {
        int frames;
        KITBYTES padded = *title;
        padded.resize(padded.size() + QEL_SPRITE_PADDING, 0);
        // At least one frame is required before frame 0 is looked at. A broken set is passed over
        // quietly, as CheckDecoding reports it.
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
    // The least number of frames the fixed drawing code counts on. A larger set is accepted.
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
        // An unusable set gives -1 and is skipped below, so it is not also reported as having too
        // few frames.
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
            // The first table entry is the offset of frame 0 counted in 16-bit words, hence the
            // doubling: an entry of 12 puts the frame at byte 24.
            const size_t start = 2 * static_cast<size_t>(QEL_GetLE16(ending->data()));
            // Frame 0 must be whole within the bytes before the second bitmap. With a start of 24
            // in a 40000-byte chunk, 33860 - 24 = 33836 bytes are left for it. The start is
            // compared with the end before the subtraction, which would wrap otherwise.
            const size_t end = std::min(ending->size(), kOverlayOffset);
            if (start >= end || !QEL_RLEIsValid(ending->data() + start, static_cast<DWORD>(end - start)))
                Error(mgo, 571, "frame 0 does not end before offset 33860");
            // The size comparison comes first so that the length of the remainder cannot wrap
            // below zero.
            if (ending->size() <= kOverlayOffset ||
                !QEL_RLEIsValid(ending->data() + kOverlayOffset,
                                static_cast<DWORD>(ending->size() - kOverlayOffset)))
                Error(mgo, 571, "no whole RLE bitmap at offset 33860");
        }
    }
}

// A tile table by the map loader's own rule: one that stops short loads with the rest empty
// ground, one that is corrupt or runs past the table does not load.
void CHECKER::CheckMapTable(int n, const KITBYTES& raw)
{
    // The full size of a map's tile table. The trial runs below reuse it as scratch space, and
    // none of them asks for more room than this.
    KITBYTES tiles(static_cast<size_t>(kMapSize), 0);
    const DWORD size = static_cast<DWORD>(raw.size());
    if (!QEL_DecodeMapTiles(raw.data(), size, tiles.data()))
    {
        Error("map.mkf", n,
              "tile table is corrupt or expands past the " + CHECK_Num(kMapSize) + " bytes the engine reads");
        return;
    }
    // How far the stream reaches: the least room it decodes in without running out.
    const auto fits = [&](int room) { return DecodeYJ2Bounded(raw.data(), size, tiles.data(), room) >= 0; };
    // If one byte less is too little, the table fills the whole map and there is nothing to
    // report.
    if (!fits(kMapSize - 1)) return;
    int lo = 0, hi = kMapSize - 1;
    // Halves the range of possible lengths. The stream always fits in hi bytes and never in fewer
    // than lo, so both meet at its exact length: for a stream of 100 bytes a trial with 99 fails,
    // one with 100 succeeds, and lo ends at 100. Rounding mid down keeps it below hi, so every
    // step shrinks the range.
    while (lo < hi)
    {
        const int mid = lo + (hi - lo) / 2;
        if (fits(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    Warn("map.mkf", n,
         "tile table expands to " + CHECK_Num(lo) + " of " + CHECK_Num(kMapSize) +
             " bytes; the cells past it are empty ground");
}

// Whether the engine's map loader accepts map n with its tile set.
bool CHECKER::Damaged(const std::string& file, int chunk) const
{
    // Counts errors only; a chunk with mere warnings is not damaged. It knows just the findings
    // recorded so far, so the checks that decode an archive must run before those that ask here.
    return std::any_of(m_rgFindings.begin(), m_rgFindings.end(),
                       [&](const KITFINDING& f)
                       { return f.fError && f.iChunk == chunk && f.strFile == file; });
}

bool CHECKER::MapLoads(WORD wMap)
{
    // Loading a map is costly and many scenes can share one, so the answer is kept by map number.
    // CheckMaps fills the same table.
    const auto it = m_mapLoads.find(wMap);
    if (it != m_mapLoads.end()) return it->second;
    const LPQELMAP lpMap = QEL_LoadMap(wMap, Arc("map.mkf").fp, Arc("gop.mkf").fp);
    QEL_FreeMap(lpMap);
    return m_mapLoads[wMap] = lpMap != nullptr;
}

// Every map the archive holds must load, and every tile word must name frames its tile set
// holds (a missing frame shows nothing, leaving a hole in the scene).
void CHECKER::CheckMaps()
{
    // Starts at 1, so map 0 is not examined.
    for (int n = 1; n < Count("map.mkf"); n++)
    {
        if (!NonEmpty("map.mkf", n)) continue;
        if (Damaged("map.mkf", n)) continue; // reported
        if (!NonEmpty("gop.mkf", n))
        {
            Error("gop.mkf", n, "tile set of map " + CHECK_Num(n) + " is missing or empty");
            continue;
        }
        const LPQELMAP lpMap = QEL_LoadMap(n, Arc("map.mkf").fp, Arc("gop.mkf").fp);
        // Stored for MapLoads, which then need not load this map again.
        m_mapLoads[static_cast<WORD>(n)] = lpMap != nullptr;
        if (lpMap == nullptr)
        {
            // A tile set already reported explains the refusal, so the map gets a finding of its
            // own only when the cause lies elsewhere.
            if (!Damaged("gop.mkf", n))
                Error("map.mkf", n,
                      "the engine's map loader refuses map " + CHECK_Num(n) + " with its tile set");
            continue;
        }
        const INT frames = QEL_SpriteGetNumFrames(lpMap->pTileSprite);
        // A bottom frame past the set is a hole: the engine draws the bottom picture of cell
        // (0, 0, 0) there, which therefore must exist itself.
        const bool fFiller = QEL_TileBottomFrame(lpMap->Tiles[0][0][0]) < frames;
        INT worst = -1;
        int wx = 0, wy = 0, wh = 0;
        for (int y = 0; y < QEL_MAP_HEIGHT; y++)
            for (int x = 0; x < QEL_MAP_WIDTH; x++)
                for (int h = 0; h < 2; h++)
                {
                    const DWORD w = lpMap->Tiles[y][x][h];
                    // With a filler the bottom frame is left out, since a hole there gets covered;
                    // the top frame counts either way. In a set of 100 frames, a cell with bottom
                    // 120 and top 90 gives 90 and passes with a filler, but gives 120 and is
                    // reported without one.
                    const INT used = std::max(fFiller ? -1 : QEL_TileBottomFrame(w), QEL_TileTopFrame(w));
                    // Only the highest frame past the set is kept, with the first cell that uses
                    // it, so a map made for another tile set gives one finding and not thousands.
                    if (used >= frames && used > worst)
                    {
                        worst = used;
                        wx = x, wy = y, wh = h;
                    }
                }
        // The finding below uses only the numbers copied out of the map, so the map can be
        // released first.
        QEL_FreeMap(lpMap);
        if (worst >= 0)
            Error("map.mkf", n,
                  "tile frame " + CHECK_Num(worst) + " (cell " + CHECK_Num(wx) + "," + CHECK_Num(wy) + "," +
                      CHECK_Num(wh) + ") is beyond the " + CHECK_Num(frames) + " frames of gop.mkf chunk " +
                      CHECK_Num(n));
    }
}
