// Engine functions a scenario's "call" lines can run after start-up. To add one, add a line:
// the function's name, its argument count, a help text and the call (arguments arrive as text).
#include "audio/rixplay.h"
#include "battle/battle.h"
#include "core/play.h"
#include "data/global.h"
#include "data/party.h"
#include "data/res.h"
#include "data/savegame.h"
#include "scene/scene.h"
#include "scene/script.h"
#include "ui/itemmenu.h"
#include "ui/magicmenu.h"
#include "ui/uigame.h"
#include "movie/aviplay.h"
#include "movie/rngplay.h"
#include "tests/scenario/scenario.h"
#include "video/palette.h"
#include "video/video.h"

namespace
{

// The words that follow the function's name on a call line. SCENARIO_Parse refuses a line whose
// word count differs from the entry's nArgs, so an entry may index a[0] up to its own count
// without a check. An entry that reads one more argument must raise its count too.
typedef std::vector<std::string> ARGS;

// Base 0 lets the prefix pick the base: "0x1E" gives 30, "30" gives 30 and "010" is octal, 8.
// Reading stops at the first character that doesn't fit, and text with no number at its start
// makes stol throw std::invalid_argument.
INT Int(const std::string& s)
{
    return static_cast<INT>(std::stol(s, nullptr, 0));
}

// Builds the table in the order --list prints it. The entries capture nothing; they turn text into
// the engine's types and give back one long long, whatever the function itself returns.
std::vector<SCENARIOCALL> MakeCalls()
{
    return {
        {"QEL_SetPalette", 2, "palette number, night (0/1)",
         [](const ARGS& a)
         {
             QEL_SetPalette(Int(a[0]), Int(a[1]));
             // Functions with no result of their own report 0. The LL suffix makes the lambda's
             // return type long long, the same as in the entries that cast a real result.
             return 0LL;
         }},
        {"QEL_FadeIn", 3, "palette number, night, delay",
         [](const ARGS& a)
         {
             QEL_FadeIn(Int(a[0]), Int(a[1]), Int(a[2]));
             return 0LL;
         }},
        {"QEL_RNGPlay", 4, "movie, first frame, last frame, speed",
         [](const ARGS& a)
         {
             QEL_RNGPlay(Int(a[0]), Int(a[1]), Int(a[2]), Int(a[3]));
             return 0LL;
         }},
        {"QEL_PlayAVI", 1, "movie file name (\"./1.avi\" trademark, \"./2.avi\" title, \"./6.avi\" ending)",
         [](const ARGS& a) { return static_cast<long long>(QEL_PlayAVI(a[0].c_str())); }},
        {"QEL_TrademarkScreen", 0, "the trademark screen",
         [](const ARGS&)
         {
             QEL_TrademarkScreen();
             return 0LL;
         }},
        {"QEL_SplashScreen", 0, "the title screen",
         [](const ARGS&)
         {
             QEL_SplashScreen();
             return 0LL;
         }},
        {"QEL_ShowFBP", 2, "picture, fade",
         [](const ARGS& a)
         {
             // The casts to WORD keep the low 16 bits, so 65535 passes unchanged but 65536 would
             // become 0.
             QEL_ShowFBP(static_cast<WORD>(Int(a[0])), static_cast<WORD>(Int(a[1])));
             return 0LL;
         }},
        {"QEL_ScrollFBP", 3, "picture, speed, down (0/1)",
         [](const ARGS& a)
         {
             QEL_ScrollFBP(static_cast<WORD>(Int(a[0])), static_cast<WORD>(Int(a[1])), Int(a[2]));
             return 0LL;
         }},
        {"QEL_InitGameData", 1, "0 a new game, 1-5 load that slot",
         [](const ARGS& a)
         {
             QEL_InitGameData(Int(a[0]));
             return 0LL;
         }},
        {"RIX_Play", 3, "song, loop (0/1), switch time in tenths of a second",
         [](const ARGS& a)
         {
             // The time is a whole number on the line and becomes a float before the division, so
             // 15 gives 1.5 seconds and not 1.
             RIX_Play(Int(a[0]), Int(a[1]), static_cast<float>(Int(a[2])) / 10);
             return 0LL;
         }},
        {"QEL_SetLoadFlags", 1, "resources to load: 1 the scene, 2 the party's sprites",
         [](const ARGS& a)
         {
             // The values are bits that add up: 3 asks for the scene and the party's sprites
             // together.
             QEL_SetLoadFlags(static_cast<BYTE>(Int(a[0])));
             return 0LL;
         }},
        {"QEL_LoadResources", 0, "load what the flags ask for",
         [](const ARGS&)
         {
             // Takes no arguments because it works from the flags, so a scenario puts its
             // QEL_SetLoadFlags line before this one.
             QEL_LoadResources();
             return 0LL;
         }},
        {"QEL_MakeScene", 0, "draw the scene",
         [](const ARGS&)
         {
             QEL_MakeScene();
             return 0LL;
         }},
        {"QEL_DrawOpeningMenuBackground", 0, "the opening menu's picture",
         [](const ARGS&)
         {
             QEL_DrawOpeningMenuBackground();
             return 0LL;
         }},
        {"QEL_OpeningMenu", 0, "the opening menu: the slot to load, 0 a new game",
         [](const ARGS&) { return static_cast<long long>(QEL_OpeningMenu()); }},
        {"QEL_SaveSlotMenu", 1, "default slot: the chosen slot, 65535 cancelled",
         [](const ARGS& a)
         { return static_cast<long long>(QEL_SaveSlotMenu(static_cast<WORD>(Int(a[0])))); }},
        {"QEL_ConfirmMenu", 0, "yes 1, no or cancel 0",
         [](const ARGS&) { return static_cast<long long>(QEL_ConfirmMenu()); }},
        {"QEL_SwitchMenu", 1, "on now (0/1): the new state",
         [](const ARGS& a) { return static_cast<long long>(QEL_SwitchMenu(Int(a[0]))); }},
        {"QEL_InGameMenu", 0, "the in-game menu",
         [](const ARGS&)
         {
             QEL_InGameMenu();
             return 0LL;
         }},
        {"QEL_GameUpdate", 1,
         "one frame of the scene's objects: 1 with triggers (a new game's first runs the enter script)",
         [](const ARGS& a)
         {
             QEL_GameUpdate(Int(a[0]));
             return 0LL;
         }},
        {"QEL_PlayerStatus", 0, "the status screen",
         [](const ARGS&)
         {
             QEL_PlayerStatus();
             return 0LL;
         }},
        {"QEL_MagicMenu", 0, "the in-game magic screen",
         [](const ARGS&)
         {
             QEL_MagicMenu();
             return 0LL;
         }},
        {"QEL_GameUseItem", 0, "the use-item action",
         [](const ARGS&)
         {
             QEL_GameUseItem();
             return 0LL;
         }},
        {"QEL_GameEquipItem", 0, "the equip action",
         [](const ARGS&)
         {
             QEL_GameEquipItem();
             return 0LL;
         }},
        {"QEL_ItemSelectMenu", 1, "item flags: the chosen item, 0 cancelled",
         [](const ARGS& a)
         { return static_cast<long long>(QEL_ItemSelectMenu(nullptr, static_cast<WORD>(Int(a[0])))); }},
        {"QEL_BuyMenu", 1, "the buy list of a store",
         [](const ARGS& a)
         {
             QEL_BuyMenu(static_cast<WORD>(Int(a[0])));
             return 0LL;
         }},
        {"QEL_SellMenu", 0, "the sell list",
         [](const ARGS&)
         {
             QEL_SellMenu();
             return 0LL;
         }},
        {"QEL_RunTriggerScript", 2, "script entry, event object: the entry to go on with",
         [](const ARGS& a)
         {
             // The returned entry is widened to long long like the menus' results, so the caller
             // sees one type for all of the table.
             return static_cast<long long>(
                 QEL_RunTriggerScript(static_cast<WORD>(Int(a[0])), static_cast<WORD>(Int(a[1]))));
         }},
        {"QEL_StartBattle", 2, "enemy team, boss (0/1): the result (0 ended, 1 lost, 3 won, 65535 fled)",
         [](const ARGS& a)
         { return static_cast<long long>(QEL_StartBattle(static_cast<WORD>(Int(a[0])), Int(a[1]))); }},
        {"QEL_AddMagic", 2, "role, magic object: 1 when it was newly learned",
         [](const ARGS& a) {
             return static_cast<long long>(
                 QEL_AddMagic(static_cast<WORD>(Int(a[0])), static_cast<WORD>(Int(a[1]))));
         }},
        {"QEL_SaveGame", 2, "slot file name, save counter: writes the game as a saved game",
         [](const ARGS& a)
         {
             // The file name goes on as text, without Int. The pointer from c_str() belongs to the
             // argument list and holds for the length of this call.
             QEL_SaveGame(a[0].c_str(), static_cast<WORD>(Int(a[1])));
             return 0LL;
         }},
        {"VIDEO_UpdateScreen", 0, "present the whole screen",
         [](const ARGS&)
         {
             VIDEO_UpdateScreen(nullptr);
             return 0LL;
         }},
    };
}

} // namespace

// Gives out the one shared table. It is const and keeps its size after it is built, so references
// and pointers to its entries stay valid until the program exits.
const std::vector<SCENARIOCALL>& SCENARIO_Calls()
{
    // A static local is built on the first call and only then, so the table is ready even for a
    // caller that runs during the start-up of other static objects.
    static const std::vector<SCENARIOCALL> calls = MakeCalls();
    return calls;
}

// Finds an entry by its exact name, upper and lower case included. The result points into the
// shared table, so the caller must not free it; null means no such function, which the parser
// reports as an error of that line.
const SCENARIOCALL* SCENARIO_FindCall(const std::string& strName)
{
    // A plain search from the top: if two entries had the same name, the first would win and the
    // second could not be reached.
    for (const SCENARIOCALL& c : SCENARIO_Calls())
        if (strName == c.lpszName) return &c;
    return nullptr;
}
