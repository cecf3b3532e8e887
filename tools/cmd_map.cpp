// map command: draw a map of a data set with the engine's own tile blit, or list its tile words.
#include "tools/command.h"
#include "tools/kit/map.h"
#include "tools/kit/palette.h"
#include "tools/kit/yj2enc.h"

#include "data/map.h"

#include <memory>
#include <string>
#include <vector>

// Parses "X,Y,W,H" in base 10. lpRect is written only after every check has passed, so on failure
// the caller's rectangle keeps its old value.
bool CMD_ParseRect(const std::string& text, SDL_Rect* lpRect)
{
    long v[4];
    const char* p = text.c_str();
    for (int i = 0; i < 4; i++)
    {
        char* end = nullptr;
        v[i] = strtol(p, &end, 10);
        // The first three numbers must end at a comma and the fourth at the end of the string.
        // "0,0,320" fails at the third number, and "0,0,320,200,5" at the fourth.
        if (end == p || *end != (i < 3 ? ',' : '\0')) return false;
        // After the fourth number this points past the terminator, but the loop ends before it is
        // read.
        p = end + 1;
    }
    // The limits match the Sint16 position fields, so the casts below lose nothing. Negative
    // positions are accepted.
    if (v[0] < -32768 || v[0] > 32767 || v[1] < -32768 || v[1] > 32767) return false;
    // A size of 0 is refused here, so a parsed rectangle has at least one pixel. The upper limit
    // also bounds the surfaces and the pixel buffer CMD_MapRender allocates from it.
    if (v[2] < 1 || v[2] > 4096 || v[3] < 1 || v[3] > 4096) return false;
    *lpRect = {static_cast<Sint16>(v[0]), static_cast<Sint16>(v[1]), static_cast<Uint16>(v[2]),
               static_cast<Uint16>(v[3])};
    return true;
}

namespace
{
// These deleters let unique_ptr release engine maps, SDL surfaces and C files on every return
// path. unique_ptr does not call them for a null pointer.
struct MAPFREE
{
    void operator()(LPQELMAP lpMap) const { QEL_FreeMap(lpMap); }
};
struct SURFACEFREE
{
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct FILECLOSE
{
    void operator()(FILE* fp) const { fclose(fp); }
};
typedef std::unique_ptr<QELMAP, MAPFREE> MAPPTR;
typedef std::unique_ptr<SDL_Surface, SURFACEFREE> SURFACEPTR;

constexpr int kMapPixels = 2048;

// The whole string must be a number from 0 to 65535, and lpiMap is left alone otherwise. Whether
// such a map exists is found out later, when the archive is read.
bool CMD_ParseMapNumber(const char* text, INT* lpiMap)
{
    char* end = nullptr;
    const long n = strtol(text, &end, 10);
    if (end == text || *end != '\0' || n < 0 || n > 65535) return false;
    *lpiMap = static_cast<INT>(n);
    return true;
}

// Map N of DIR, or null with the reason.
MAPPTR CMD_LoadMap(const std::string& dir, INT iMap, std::string* error)
{
    const std::string mapPath = dir + "/map.mkf", gopPath = dir + "/gop.mkf";
    // Both files are closed when the function returns, on success as well as on the early returns;
    // the caller receives ownership of the map alone.
    std::unique_ptr<FILE, FILECLOSE> fpMap(fopen(mapPath.c_str(), "rb"));
    if (!fpMap)
    {
        *error = mapPath + ": cannot open";
        return nullptr;
    }
    std::unique_ptr<FILE, FILECLOSE> fpGop(fopen(gopPath.c_str(), "rb"));
    if (!fpGop)
    {
        *error = gopPath + ": cannot open";
        return nullptr;
    }
    MAPPTR map(QEL_LoadMap(iMap, fpMap.get(), fpGop.get()));
    if (!map)
    {
        // The loader reports failure just as null, so the chunk counts are read afterwards to pick
        // the message. A map needs a chunk in both archives: with 10 chunks in map.mkf and 8 in
        // gop.mkf, the message offers maps 1 to 7.
        const INT nMaps = QEL_MKFGetChunkCount(fpMap.get()), nSets = QEL_MKFGetChunkCount(fpGop.get());
        if (iMap <= 0 || iMap >= nMaps || iMap >= nSets)
            *error = mapPath + ": no map " + std::to_string(iMap) + " (maps 1 to " +
                     std::to_string(std::min(nMaps, nSets) - 1) + " exist in both archives)";
        else
            *error = mapPath + ": map " + std::to_string(iMap) +
                     " does not expand to a full tile table, or its tile set in gop.mkf is empty or invalid";
    }
    return map;
}

// iLayers is a bit mask: 1 for the bottom layer, 2 for the top, 3 for both. The rectangle's size
// becomes the surface size and its position selects the part of the map. The result is null when
// SDL cannot make the surface, which the caller has to check.
SURFACEPTR CMD_DrawLayers(LPCQELMAP lpMap, int iLayers, SDL_Rect rect, BYTE bFill)
{
    SURFACEPTR s(SDL_CreateRGBSurface(SDL_SWSURFACE, rect.w, rect.h, 8, 0, 0, 0, 0));
    if (!s) return s;
    // Pixels that no tile covers keep bFill, which is what lets CMD_MapRender tell them apart.
    SDL_FillRect(s.get(), nullptr, bFill);
    // The bottom layer goes first so that the top one is drawn over it.
    if (iLayers & 1) QEL_MapBlitToSurface(lpMap, s.get(), &rect, 0);
    if (iLayers & 2) QEL_MapBlitToSurface(lpMap, s.get(), &rect, 1);
    return s;
}

// Options and the map number are checked before any file is opened, and the PNG is written last,
// so an earlier failure leaves an existing output file as it was.
int CMD_MapRender(const KITCALL& call)
{
    const std::vector<std::string>& args = call.args;
    int iLayers = 3;
    SDL_Rect rect = {0, 0, kMapPixels, kMapPixels};
    if (call.Has("--rect") && !CMD_ParseRect(call.Value("--rect"), &rect))
        return CMD_Usage(call, "--rect takes X,Y,W,H (map pixels, sizes 1 to 4096)");
    const std::string layer = call.Value("--layer", "both");
    // The option's layer numbers become mask bits: "0" gives 1 and "1" gives 2. "both" keeps the
    // initial 3.
    if (layer == "0")
        iLayers = 1;
    else if (layer == "1")
        iLayers = 2;
    else if (layer != "both")
        return CMD_Usage(call, "--layer takes 0, 1 or both");
    INT iMap = 0;
    if (!CMD_ParseMapNumber(args[1].c_str(), &iMap)) return CMD_Usage(call, args[1] + ": not a map number");
    std::string error;
    const MAPPTR map = CMD_LoadMap(args[0], iMap, &error);
    if (!map) return CMD_Fail(error);

    SDL_Color colors[256];
    if (!KIT_LoadPaletteColors(args[0] + "/pat.mkf:0", false, colors, &error)) return CMD_Fail(error);

    // Drawn twice over two different fills: a pixel that differs was never drawn.
    const SURFACEPTR a = CMD_DrawLayers(map.get(), iLayers, rect, 0),
                     b = CMD_DrawLayers(map.get(), iLayers, rect, 1);
    if (!a || !b) return CMD_Fail(std::string("cannot make a surface: ") + SDL_GetError());
    KITPNG png;
    png.iWidth = rect.w;
    png.iHeight = rect.h;
    // Four bytes a pixel, in the order red, green, blue, alpha. A 320 x 200 rectangle takes 256000
    // bytes.
    png.pixels.resize(static_cast<size_t>(rect.w) * rect.h * 4);
    for (int y = 0; y < rect.h; y++)
    {
        // Each surface is stepped by its own pitch, since SDL may pad rows; the PNG buffer has no
        // padding.
        const LPCBYTE pa = static_cast<LPCBYTE>(a->pixels) + y * a->pitch;
        const LPCBYTE pb = static_cast<LPCBYTE>(b->pixels) + y * b->pitch;
        LPBYTE out = &png.pixels[static_cast<size_t>(y) * rect.w * 4];
        for (int x = 0; x < rect.w; x++, out += 4)
        {
            const SDL_Color& c = colors[pa[x]];
            out[0] = c.r;
            out[1] = c.g;
            out[2] = c.b;
            // An uncovered pixel reads 0 in one surface and 1 in the other and becomes
            // transparent. A tile pixel of colour 0 reads 0 in both and stays opaque, which a
            // single drawing could not distinguish from its fill.
            out[3] = pa[x] == pb[x] ? 255 : 0;
        }
    }
    png.text["map"] = std::to_string(iMap);
    if (!KIT_WritePNG(args[2], png, &error)) return CMD_Fail(error);
    return 0;
}

// A negative frame means no picture and gives "-". A frame number without a bitmap gets a "!", so
// frame 300 missing from the tile set prints as "300!".
std::string CMD_FrameText(INT iFrame, LPCBITMAPRLE lpBitmap)
{
    if (iFrame < 0) return "-";
    return std::to_string(iFrame) + (lpBitmap == nullptr ? "!" : "");
}

int CMD_MapDump(const KITCALL& call)
{
    const std::vector<std::string>& args = call.args;
    INT iMap = 0;
    if (!CMD_ParseMapNumber(args[1].c_str(), &iMap)) return CMD_Usage(call, args[1] + ": not a map number");
    std::string error;
    const MAPPTR map = CMD_LoadMap(args[0], iMap, &error);
    if (!map) return CMD_Fail(error);

    printf("# map %d: %d tile pictures; y x h word bottom/height top/height [blocked]\n", iMap,
           QEL_SpriteGetNumFrames(map->pTileSprite));
    // The half-cell loop lies between row and column, so all columns of row y with h = 0 are
    // listed before those with h = 1. The table itself is indexed in a different order, [y][x][h].
    for (int y = 0; y < QEL_MAP_HEIGHT; y++)
        for (int h = 0; h < 2; h++)
            for (int x = 0; x < QEL_MAP_WIDTH; x++)
            {
                const DWORD w = map->Tiles[y][x][h];
                const BYTE bx = static_cast<BYTE>(x), by = static_cast<BYTE>(y), bh = static_cast<BYTE>(h);
                // The frame number comes from the tile word and the bitmap from the tile set, so a
                // word naming a missing frame shows up in the listing instead of ending it. Layer
                // 0 is the bottom picture and layer 1 the top.
                const std::string bottom =
                    CMD_FrameText(QEL_TileBottomFrame(w), QEL_MapGetTileBitmap(bx, by, bh, 0, map.get()));
                const std::string top =
                    CMD_FrameText(QEL_TileTopFrame(w), QEL_MapGetTileBitmap(bx, by, bh, 1, map.get()));
                printf("%d %d %d 0x%08X %s/%d %s/%d%s\n", y, x, h, w, bottom.c_str(), QEL_TileBottomHeight(w),
                       top.c_str(), QEL_TileTopHeight(w), QEL_TileIsBlocked(w) ? " blocked" : "");
            }
    return 0;
}
// The tile table of map N as stored in DIR/map.mkf, without its tile set.
bool CMD_ReadTileTable(const std::string& dir, INT iMap, KITMAP* map, std::string* error)
{
    // The chunk is read directly rather than through CMD_LoadMap, so an export needs neither
    // gop.mkf nor a valid tile set.
    const std::string source = dir + "/map.mkf:" + std::to_string(iMap);
    KITBYTES packed, raw;
    if (!KIT_ReadChunkSource(source, &packed, error)) return false;
    // An empty chunk gets its own message instead of a decoder error.
    if (packed.empty())
    {
        *error = source + ": the chunk is empty";
        return false;
    }
    // KIT_MAP_BYTES is handed to the decoder along with the chunk. Its error text is then prefixed
    // with the archive and chunk number.
    if (!KIT_DecodeYJ2(packed, KIT_MAP_BYTES, &raw, error))
    {
        *error = source + ": " + *error;
        return false;
    }
    // Decoding can succeed and still give the wrong amount of data; that is refused here, with
    // both sizes in the message.
    if (KIT_MapFromBytes(raw, map)) return true;
    *error = source + ": expands to " + std::to_string(raw.size()) + " bytes, a tile table has " +
             std::to_string(KIT_MAP_BYTES);
    return false;
}

int CMD_MapExport(const KITCALL& call)
{
    INT iMap = 0;
    if (!CMD_ParseMapNumber(call.args[1].c_str(), &iMap))
        return CMD_Usage(call, call.args[1] + ": not a map number");
    KITMAP map;
    std::string error;
    if (!CMD_ReadTileTable(call.args[0], iMap, &map, &error)) return CMD_Fail(error);
    const std::string text = KIT_MapToText(map, "map " + std::to_string(iMap));
    // Without OUT.txt the name becomes "-", which stands for standard output.
    if (!KIT_WriteFile(call.Given(2) ? call.args[2] : "-", KITBYTES(text.begin(), text.end()), &error))
        return CMD_Fail(error);
    return 0;
}

// The source is read and parsed completely before anything is written, so a mistake in it leaves
// the target untouched.
int CMD_MapBuild(const KITCALL& call)
{
    KITBYTES text;
    std::string error;
    if (!KIT_ReadFile(call.args[0], &text, &error)) return CMD_Fail(error);
    KITMAP map;
    // The source's path is passed along with its text so that errors can name it.
    if (!KIT_MapFromText(std::string(text.begin(), text.end()), call.args[0], &map, &error))
        return CMD_Fail(error);
    // --raw chooses which bytes are written, independently of where they go.
    const KITBYTES body = call.Has("--raw") ? KIT_MapToBytes(map) : KIT_BuildMapChunk(map);
    std::string archive;
    DWORD n = 0;
    // The form of OUT decides the destination: "map.mkf:12" replaces chunk 12 of map.mkf, while a
    // name that does not split this way is written as a plain file.
    const bool ok = KIT_SplitChunkSource(call.args[1], &archive, &n)
                        ? KIT_ReplaceChunk(archive, n, body, &error)
                        : KIT_WriteFile(call.args[1], body, &error);
    return ok ? 0 : CMD_Fail(error);
}

const KITCOMMAND kGroup = {
    .name = "map",
    .summary = "draw a map of a data set to PNG, or list its tile words",
    .help = "  DIR is a data set folder (map.mkf, gop.mkf, pat.mkf); N is a map number from 1.\n",
};
const KITCOMMAND kRender = {
    .name = "map render",
    .args = {{"DIR", kArgInDir}, {"N", kArgText}, {"OUT.png", kArgPreview}},
    .options = {{"--layer", "0|1|both", "draw the bottom layer, the top one or both (the default)"},
                {"--rect", "X,Y,W,H",
                 "draw only this rectangle in map pixels (e.g. 0,0,320,200 for a screen)"}},
    .summary = "draw map N in palette 0 of DIR/pat.mkf (the whole map is 2048 x 2048)",
    .help = "  Pixels no tile covers are transparent.\n",
    .run = CMD_MapRender,
};
const KITCOMMAND kDump = {
    .name = "map dump",
    .args = {{"DIR", kArgInDir}, {"N", kArgText}},
    .summary = "list the tile words of map N, one line per cell in drawing order",
    .help = "  Each line: y x h, the tile word, its bottom and top frames with their heights ('-' for no\n"
            "  top picture, '!' for a frame the tile set does not have) and 'blocked'.\n",
    .run = CMD_MapDump,
};
// The final true marks OUT.txt as optional, which is why CMD_MapExport asks call.Given(2) before
// using it.
const KITCOMMAND kExport = {
    .name = "map export",
    .args = {{"DIR", kArgInDir}, {"N", kArgText}, {"OUT.txt", kArgOut, true}},
    .summary = "write map N as its readable source (to standard output by default)",
    .help = "  The source holds one grid per field of the tile words, a line per row \"Y H:\" (y 0-127,\n"
            "  half-cell h 0-1) with the 64 columns after it: bottom and top tile pictures ('.' for no top\n"
            "  picture), bottom-height and top-height (a hex digit a cell) and blocked ('#' or '.'); bits\n"
            "  the engine does not read are listed under other-bits. map build turns it back into the\n"
            "  same chunk.\n",
    .run = CMD_MapExport,
};
const KITCOMMAND kBuild = {
    .name = "map build",
    .args = {{"SRC.txt", kArgIn}, {"OUT", kArgOutSource}},
    .options = {{"--raw", nullptr, "write the 65536-byte tile table itself, not its compressed chunk"}},
    .summary = "build a map's tile table from its readable source into ARCHIVE:N (or a file)",
    .help = "  ARCHIVE:N replaces chunk N of a map archive (YJ_2-compressed, as map.mkf holds it); errors\n"
            "  name the line of the source.\n",
    .run = CMD_MapBuild,
};
} // namespace

CMD_REGISTER(kGroup);
CMD_REGISTER(kRender);
CMD_REGISTER(kDump);
CMD_REGISTER(kExport);
CMD_REGISTER(kBuild);
