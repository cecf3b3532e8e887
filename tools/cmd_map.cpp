// map command: draw a map of a data set with the engine's own tile blit, or list its tile words.
#include "tools/command.h"
#include "tools/kit/palette.h"

#include "data/map.h"

#include <memory>
#include <string>
#include <vector>

bool CMD_ParseRect(const std::string& text, SDL_Rect* lpRect)
{
    long v[4];
    const char* p = text.c_str();
    for (int i = 0; i < 4; i++)
    {
        char* end = nullptr;
        v[i] = strtol(p, &end, 10);
        if (end == p || *end != (i < 3 ? ',' : '\0')) return false;
        p = end + 1;
    }
    if (v[0] < -32768 || v[0] > 32767 || v[1] < -32768 || v[1] > 32767) return false;
    if (v[2] < 1 || v[2] > 4096 || v[3] < 1 || v[3] > 4096) return false;
    *lpRect = {static_cast<Sint16>(v[0]), static_cast<Sint16>(v[1]), static_cast<Uint16>(v[2]),
               static_cast<Uint16>(v[3])};
    return true;
}

namespace
{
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

SURFACEPTR CMD_DrawLayers(LPCQELMAP lpMap, int iLayers, SDL_Rect rect, BYTE bFill)
{
    SURFACEPTR s(SDL_CreateRGBSurface(SDL_SWSURFACE, rect.w, rect.h, 8, 0, 0, 0, 0));
    if (!s) return s;
    SDL_FillRect(s.get(), nullptr, bFill);
    if (iLayers & 1) QEL_MapBlitToSurface(lpMap, s.get(), &rect, 0);
    if (iLayers & 2) QEL_MapBlitToSurface(lpMap, s.get(), &rect, 1);
    return s;
}

int CMD_MapRender(const KITCALL& call)
{
    const std::vector<std::string>& args = call.args;
    int iLayers = 3;
    SDL_Rect rect = {0, 0, kMapPixels, kMapPixels};
    if (call.Has("--rect") && !CMD_ParseRect(call.Value("--rect"), &rect))
        return CMD_Usage(call, "--rect takes X,Y,W,H (map pixels, sizes 1 to 4096)");
    const std::string layer = call.Value("--layer", "both");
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
    png.pixels.resize(static_cast<size_t>(rect.w) * rect.h * 4);
    for (int y = 0; y < rect.h; y++)
    {
        const LPCBYTE pa = static_cast<LPCBYTE>(a->pixels) + y * a->pitch;
        const LPCBYTE pb = static_cast<LPCBYTE>(b->pixels) + y * b->pitch;
        LPBYTE out = &png.pixels[static_cast<size_t>(y) * rect.w * 4];
        for (int x = 0; x < rect.w; x++, out += 4)
        {
            const SDL_Color& c = colors[pa[x]];
            out[0] = c.r;
            out[1] = c.g;
            out[2] = c.b;
            out[3] = pa[x] == pb[x] ? 255 : 0;
        }
    }
    png.text["map"] = std::to_string(iMap);
    if (!KIT_WritePNG(args[2], png, &error)) return CMD_Fail(error);
    return 0;
}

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
    for (int y = 0; y < QEL_MAP_HEIGHT; y++)
        for (int h = 0; h < 2; h++)
            for (int x = 0; x < QEL_MAP_WIDTH; x++)
            {
                const DWORD w = map->Tiles[y][x][h];
                const BYTE bx = static_cast<BYTE>(x), by = static_cast<BYTE>(y), bh = static_cast<BYTE>(h);
                const std::string bottom =
                    CMD_FrameText(QEL_TileBottomFrame(w), QEL_MapGetTileBitmap(bx, by, bh, 0, map.get()));
                const std::string top =
                    CMD_FrameText(QEL_TileTopFrame(w), QEL_MapGetTileBitmap(bx, by, bh, 1, map.get()));
                printf("%d %d %d 0x%08X %s/%d %s/%d%s\n", y, x, h, w, bottom.c_str(), QEL_TileBottomHeight(w),
                       top.c_str(), QEL_TileTopHeight(w), QEL_TileIsBlocked(w) ? " blocked" : "");
            }
    return 0;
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
const KITCOMMAND kExport = {
    .name = "map export",
    .args = {{"DIR", kArgInDir}, {"N", kArgText}},
    .summary = "list the tile words of map N, one line per cell in drawing order",
    .help = "  Each line: y x h, the tile word, its bottom and top frames with their heights ('-' for no\n"
            "  top picture, '!' for a frame the tile set does not have) and 'blocked'.\n",
    .run = CMD_MapDump,
    .aliases = {"map dump"},
};
} // namespace

CMD_REGISTER(kGroup);
CMD_REGISTER(kRender);
CMD_REGISTER(kExport);
