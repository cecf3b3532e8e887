// scene command: a scene of a data set drawn by the engine's own composition, as a new game
// finds it, with optional marks of where the party cannot stand and where objects trigger.
#include "tools/command.h"
#include "tools/kit/palette.h"
#include "tools/kit/png.h"

#include "data/global.h"
#include "data/res.h"
#include "scene/scene.h"
#include "video/palette.h"
#include "video/video.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Draws one scene into a PNG by running the engine's own composition off screen. CMD_SceneRender
// parses the options, moves into the data folder, reads the palette, fills gpGlobals with the
// new-game tables and tries the scene's map before the engine loads it. CMD_ComposeRect then moves
// the viewport over the rectangle and copies each composed screen out of gpScreen. With marks, the
// indexed picture becomes RGBA and CMD_MarkScene tints it from the same globals. Since gpGlobals
// and gpScreen are shared by these steps, their order is fixed, and SCENESTATE releases them on
// return.
struct FILECLOSE
{
    void operator()(FILE* fp) const { fclose(fp); }
};

// Without options the rectangle covers the whole 2048 x 2048 map, in the day colours of palette 0
// and with no tint.
struct SCENEOPTIONS
{
    SDL_Rect rect = {0, 0, 2048, 2048};
    INT iPalette = 0;
    BOOL fNight = FALSE;
    bool fMarks = false;
};

// The engine state the composition reads, torn down in the order it was built.
struct SCENESTATE
{
    // Runs on each return after the object is declared, failures included. SDL_FreeSurface accepts
    // null, so a surface that could not be made needs no case of its own.
    ~SCENESTATE()
    {
        SDL_FreeSurface(gpScreen);
        gpScreen = nullptr;
        QEL_FreeResources();
        QEL_FreeGlobals();
    }
};

// Accepts a decimal number that fills the whole text and lies in lo to hi, both included. On
// failure *value keeps what it held.
bool CMD_ParseNumber(const std::string& text, long lo, long hi, long* value)
{
    char* end = nullptr;
    const long v = strtol(text.c_str(), &end, 10);
    // strtol gives 0 for an empty text with end at its terminator, so only the empty test keeps ""
    // from passing as 0. For "12x" end stops at the x, which fails. A number too large for long
    // comes back as the largest long, which the range test then turns down.
    if (text.empty() || *end != '\0' || v < lo || v > hi) return false;
    *value = v;
    return true;
}

// The tables a new game starts from, read from the data set in the current folder.
bool CMD_LoadNewGame(std::string* error)
{
    // Zeroed memory leaves the file handles null until the loop below opens them.
    gpGlobals = static_cast<LPGLOBALVARS>(calloc(1, sizeof(GLOBALVARS)));
    if (gpGlobals == nullptr)
    {
        *error = "out of memory";
        return false;
    }
    FILES& f = gpGlobals->f;
    // The first pair spells out its type so that the list's element type can be deduced and the
    // two braced entries converted to it. Each handle is stored through its pointer in gpGlobals,
    // so those opened before a failure stay there and are not closed here.
    for (auto [name, lpfp] : {std::pair{"sss.mkf", &f.fpSSS}, {"data.mkf", &f.fpDATA}, {"mgo.mkf", &f.fpMGO}})
    {
        *lpfp = fopen(name, "rb");
        if (*lpfp == nullptr)
        {
            *error = std::string(name) + ": cannot open";
            return false;
        }
    }
    // The loader reports through iTable which table failed, and the message below takes the
    // archive and table names from that entry.
    GAMETABLE iTable = kTableEventObject;
    if (QEL_LoadStaticTables(&gpGlobals->g, f.fpSSS, f.fpDATA, &iTable) != 0)
    {
        *error = std::string(g_rgGameTables[iTable].lpszArchive) + ": the " +
                 g_rgGameTables[iTable].lpszName + " table cannot be loaded";
        return false;
    }
    QEL_LoadNewGameTables(&gpGlobals->g, f.fpSSS, f.fpDATA);
    return true;
}

// The scene's map must load before the resource cache is asked for it, which would end the
// program instead of reporting.
bool CMD_CheckSceneMap(int iScene, std::string* error)
{
    // Scene numbers start at 1 and the array at 0, so scene 1 reads entry 0. The caller must have
    // limited iScene to 1 to MAX_SCENES and loaded the tables.
    const int iMap = gpGlobals->g.rgScene[iScene - 1].wMapNum;
    // Both files are opened before either is tested; if both are missing the message names
    // map.mkf. The deleter closes them on each return.
    std::unique_ptr<FILE, FILECLOSE> fpMap(fopen("map.mkf", "rb")), fpGop(fopen("gop.mkf", "rb"));
    if (!fpMap || !fpGop)
    {
        *error = std::string(!fpMap ? "map.mkf" : "gop.mkf") + ": cannot open";
        return false;
    }
    // This is only a trial load: the map is freed again at once and nothing of it is kept for the
    // drawing.
    const LPQELMAP lpMap = QEL_LoadMap(iMap, fpMap.get(), fpGop.get());
    if (lpMap == nullptr)
    {
        *error =
            "scene " + std::to_string(iScene) + ": its map " + std::to_string(iMap) + " cannot be loaded";
        return false;
    }
    QEL_FreeMap(lpMap);
    return true;
}

// The rectangle composed through screens of 320 x 192: a screen culls an object whose top
// rows lie in its last 4 rows, so those rows are taken from the screen below.
std::vector<BYTE> CMD_ComposeRect(const SDL_Rect& rect)
{
    // One byte a pixel, rows packed without padding. For the default 2048 x 2048 rectangle the
    // loops compose 7 screens across and 11 down; the last column starts at 1920 and gives 128
    // pixels, the last row of screens likewise starts at 1920 and gives 128 rows.
    std::vector<BYTE> out(static_cast<size_t>(rect.w) * rect.h);
    for (int sy = 0; sy < rect.h; sy += 192)
        for (int sx = 0; sx < rect.w; sx += 320)
        {
            // The viewport is in map pixels and must be set before the scene is composed, since it
            // selects the part that lands on the screen.
            gpGlobals->viewport = QEL_XY(rect.x + sx, rect.y + sy);
            QEL_MakeScene();
            for (int y = 0; y < 192 && sy + y < rect.h; y++)
            {
                // Rows of the surface are pitch bytes apart, which may be more than its 320
                // pixels, so the copy goes row by row.
                const LPCBYTE src = static_cast<LPCBYTE>(gpScreen->pixels) + y * gpScreen->pitch;
                const int n = std::min(320, rect.w - sx);
                memcpy(&out[static_cast<size_t>(sy + y) * rect.w + sx], src, static_cast<size_t>(n));
            }
        }
    return out;
}

// Averages the colour with the mark and leaves alpha alone. A grey of 100 tinted red becomes 177,
// 50, 50. Repeated tints add up, so where marks overlap the last one shows strongest.
void CMD_Tint(LPBYTE rgba, int r, int g, int b)
{
    rgba[0] = static_cast<BYTE>((rgba[0] + r) / 2);
    rgba[1] = static_cast<BYTE>((rgba[1] + g) / 2);
    rgba[2] = static_cast<BYTE>((rgba[2] + b) / 2);
}

// Needs a picture already in RGBA, as it steps 4 bytes a pixel, and of the same size as rect. Each
// pixel is turned into a map position and tested against the obstacles and then against each event
// object of the scene.
void CMD_MarkScene(const SDL_Rect& rect, int iScene, KITPNG* png)
{
    int first, last;
    QEL_SceneEventObjectRange(iScene, &first, &last);
    for (int y = 0; y < rect.h; y++)
        for (int x = 0; x < rect.w; x++)
        {
            const int mx = rect.x + x, my = rect.y + y;
            const LPBYTE p = &png->pixels[(static_cast<size_t>(y) * rect.w + x) * 4];
            if (QEL_CheckObstacle(QEL_XY(mx, my), TRUE, 0)) CMD_Tint(p, 255, 0, 0);
            // The range is half open: last is the first object past the scene's own.
            for (int i = first; i < last; i++)
            {
                const EVENTOBJECT& obj = gpGlobals->g.lprgEventObject[i];
                if (obj.sState <= 0) continue;
                // Vertical distance counts double, so a limit on d gives a diamond twice as wide
                // as it is high. The limit of 16 for search triggers reaches 16 pixels to the side
                // but 8 up or down.
                const int d = std::abs(mx - obj.x) + 2 * std::abs(my - obj.y);
                // The reach grows by 32 with each step of the mode: a mode value of 5 gives 47, a
                // value of 6 gives 79.
                if (obj.wTriggerMode >= kTriggerTouchNear && d <= 32 * obj.wTriggerMode - 113)
                    CMD_Tint(p, 255, 255, 0);
                else if (obj.wTriggerMode >= kTriggerSearchNear && obj.wTriggerMode <= kTriggerSearchFar &&
                         d <= 16)
                    CMD_Tint(p, 0, 255, 255);
            }
        }
}

int CMD_SceneRender(const KITCALL& call)
{
    const std::vector<std::string>& args = call.args;
    SCENEOPTIONS opt;
    long n = 0;
    if (call.Has("--rect") && !CMD_ParseRect(call.Value("--rect"), &opt.rect))
        return CMD_Usage(call, "--rect takes X,Y,W,H (map pixels, sizes 1 to 4096)");
    if (call.Has("--palette"))
    {
        if (!CMD_ParseNumber(call.Value("--palette"), 0, 65535, &n))
            return CMD_Usage(call, "--palette takes a chunk number of pat.mkf");
        opt.iPalette = static_cast<INT>(n);
    }
    opt.fNight = call.Has("--night");
    opt.fMarks = call.Has("--marks");
    long iScene = 0;
    if (!CMD_ParseNumber(args[1], 1, MAX_SCENES, &iScene))
        return CMD_Usage(call, args[1] + ": not a scene number (1-300)");

    // The data set is read from its folder, as the engine reads it.
    const std::string out = fs::absolute(args[2]).string();
    std::error_code ec;
    // The engine's files are opened by bare name, so the process moves into the data folder. The
    // output path was made absolute before this; a relative one would otherwise land in the data
    // folder.
    fs::current_path(args[0], ec);
    if (ec) return CMD_Fail(args[0] + ": " + ec.message());

    std::string error;
    KITBYTES chunk;
    SDL_Color colors[256];
    const std::string palette = "pat.mkf:" + std::to_string(opt.iPalette);
    if (!KIT_LoadPaletteChunk(palette, &chunk, &error)) return CMD_Fail(error);
    // The palette is settled before any engine state exists, so a bad palette number ends the
    // command with nothing to tear down.
    if (!QEL_PaletteFromChunk(chunk.data(), static_cast<INT>(chunk.size()), opt.fNight, colors))
        return CMD_Fail(palette + ": too short for a palette");

    // Must be declared before the first engine allocation so that the failing returns below also
    // release what was loaded.
    SCENESTATE state;
    if (!CMD_LoadNewGame(&error) || !CMD_CheckSceneMap(static_cast<int>(iScene), &error))
        return CMD_Fail(error);
    // The scene number has to be in place before the resources are loaded, because the load flag
    // asks for the scene and not for a given number.
    gpGlobals->wNumScene = static_cast<WORD>(iScene);
    QEL_InitResources();
    QEL_SetLoadFlags(kLoadScene);
    QEL_LoadResources();
    // 8 bits a pixel make each surface byte a palette index, which CMD_ComposeRect copies
    // unchanged. Of the 200 rows it uses the upper 192.
    gpScreen = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 200, 8, 0, 0, 0, 0);
    if (gpScreen == nullptr) return CMD_Fail(std::string("cannot make a surface: ") + SDL_GetError());

    KITPNG png;
    png.iWidth = opt.rect.w;
    png.iHeight = opt.rect.h;
    png.fIndexed = true;
    png.pixels = CMD_ComposeRect(opt.rect);
    png.palette.assign(colors, colors + 256);
    png.paletteAlpha.assign(256, 255);
    if (opt.fMarks)
    {
        // The tints are mixed colours that the palette may not hold, so the indices are expanded
        // to RGBA first.
        KIT_PNGToRGBA(&png);
        CMD_MarkScene(opt.rect, static_cast<int>(iScene), &png);
    }
    png.text["scene"] = std::to_string(iScene);
    if (!KIT_WritePNG(out, png, &error)) return CMD_Fail(error);
    return kExitOK;
}

// The output is of the preview kind, which CMD_IsOutput leaves out: an existing picture is
// replaced without asking and no --force option is offered.
const KITCOMMAND kRender = {
    .name = "scene",
    .args = {{"DIR", kArgInDir}, {"N", kArgText}, {"OUT.png", kArgPreview}},
    .options = {{"--rect", "X,Y,W,H",
                 "draw only this rectangle in map pixels (the whole map is 2048 x 2048)"},
                {"--palette", "P", "the colours of palette P of DIR/pat.mkf (0 by default)"},
                {"--night", nullptr, "the palette's night colours"},
                {"--marks", nullptr, "tint where the party cannot stand and where objects trigger"}},
    .summary = "draw scene N (1-300) as the engine composes it when a new game enters it",
    .help = "  Both map layers, the event objects shown at their current frames and the tiles that\n"
            "  stand in front of them; no party and no wave. The game's enter scripts choose their own\n"
            "  palette. Without --marks an indexed PNG of the engine's pixels; --marks tints where the\n"
            "  party leader cannot stand (red), the ranges of touch triggers (yellow) and the cells of\n"
            "  search triggers (cyan).\n",
    .run = CMD_SceneRender,
};
} // namespace

CMD_REGISTER(kRender);
