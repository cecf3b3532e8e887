// Instructions that present rather than change the rules: palettes and fades, screen effects,
// music and sound, movies, pauses, the game-over reload and the closing credits.
#include "audio/rixplay.h"
#include "audio/sound.h"
#include "core/main.h"
#include "core/util.h"
#include "movie/aviplay.h"
#include "movie/rngplay.h"
#include "scene/script_internal.h"
#include "scene/script_links.h"
#include "text/font.h"
#include "video/palette.h"
#include "video/video.h"

// Turns presentation opcodes into calls on the video, palette, audio and movie modules, passing
// operands on with defaults where a 0 was given. Handlers go on with the next entry, except the
// game-over reload, which returns 0, and the credits, which end the process. What must outlast one
// instruction sits in gpGlobals: a movie is chosen by one opcode and played by another, and the
// palette number and night flag feed later fades. fNeedToFadeIn links the palette handlers: a
// fade-out raises it, a fade-in clears it, and a palette change holds back while it is set.
constexpr WORD kMusicPlayedOnce = 0x3D;

static WORD SCRIPT_Shake(const SCRIPTCALL& c)
{
    VIDEO_ShakeScreen(c.op0, c.op1 != 0 ? c.op1 : 4);
    // The screen is presented here just for an op0 of 0; with other values that is left to
    // whatever draws next.
    if (c.op0 == 0) VIDEO_UpdateScreen(nullptr);
    return SCRIPT_Next(c);
}

static WORD SCRIPT_ChooseMovie(const SCRIPTCALL& c)
{
    // Nothing plays yet: opcode 0x0037 reads this number, so a script has to run 0x0036 first. The
    // choice stays for repeated plays.
    gpGlobals->iCurPlayingRNG = c.op0;
    return SCRIPT_Next(c);
}

static WORD SCRIPT_PlayMovie(const SCRIPTCALL& c)
{
    // Operands left at 0 get defaults: op0, op1 and op2 all 0 pass 0, 999 and 16.
    QEL_RNGPlay(gpGlobals->iCurPlayingRNG, c.op0, c.op1 != 0 ? c.op1 : 999, c.op2 != 0 ? c.op2 : 16);
    return SCRIPT_Next(c);
}

static WORD SCRIPT_PlayMusic(const SCRIPTCALL& c)
{
    gpGlobals->wNumMusic = c.op0;
    // Number 0x3D is the one passed with FALSE; the rest get TRUE. op1 goes through unscaled,
    // unlike the time in SCRIPT_StopMusic.
    RIX_Play(c.op0, c.op0 != kMusicPlayedOnce, static_cast<float>(c.op1));
    return SCRIPT_Next(c);
}

static WORD SCRIPT_BattleMusic(const SCRIPTCALL& c)
{
    gpGlobals->wNumBattleMusic = c.op0;
    return SCRIPT_Next(c);
}

static WORD SCRIPT_PlaySound(const SCRIPTCALL& c)
{
    SOUND_PlayChannel(c.op0, 0);
    return SCRIPT_Next(c);
}

static WORD SCRIPT_BattleField(const SCRIPTCALL& c)
{
    gpGlobals->wNumBattleField = c.op0;
    return SCRIPT_Next(c);
}

static WORD SCRIPT_WaitKey(const SCRIPTCALL& c)
{
    QEL_WaitForKey(0);
    return SCRIPT_Next(c);
}

static WORD SCRIPT_GameOver(const SCRIPTCALL&)
{
    // The fade comes first so that the reload happens behind a dark screen.
    QEL_FadeOut(1);
    QEL_InitGameData(gpGlobals->bCurrentSaveSlot);
    // 0 instead of the next entry, because the reload has just replaced the game state this script
    // was working on.
    return 0;
}

static WORD SCRIPT_FadeToRed(const SCRIPTCALL& c)
{
    QEL_FadeToRed();
    return SCRIPT_Next(c);
}

static WORD SCRIPT_FadeOut(const SCRIPTCALL& c)
{
    // Presents what the script drew last, so the fade starts from the current picture.
    VIDEO_UpdateScreen(nullptr);
    SCRIPT_CountSlowStep(); // a missing palette fades at once
    QEL_FadeOut(c.op0 != 0 ? c.op0 : 1);
    // Until a fade in clears this, SCRIPT_SetPalette records a new palette without showing it.
    gpGlobals->fNeedToFadeIn = TRUE;
    return SCRIPT_Next(c);
}

static WORD SCRIPT_FadeIn(const SCRIPTCALL& c)
{
    VIDEO_UpdateScreen(nullptr);
    SCRIPT_CountSlowStep(); // a missing palette fades at once
    // Read as signed so that negative operands fall under the minimum too: 0xFFFF is -1 and
    // becomes 1, just as 0 does.
    const SHORT delay = static_cast<SHORT>(c.op0);
    QEL_FadeIn(gpGlobals->wNumPalette, gpGlobals->fNightPalette, delay < 1 ? 1 : delay);
    gpGlobals->fNeedToFadeIn = FALSE;
    return SCRIPT_Next(c);
}

static WORD SCRIPT_Day(const SCRIPTCALL& c)
{
    // Changes the flag alone; the colours on screen stay until a later palette call uses it.
    // SCRIPT_ToggleNight fades at once instead.
    gpGlobals->fNightPalette = FALSE;
    return SCRIPT_Next(c);
}

static WORD SCRIPT_Night(const SCRIPTCALL& c)
{
    gpGlobals->fNightPalette = TRUE;
    return SCRIPT_Next(c);
}

static WORD SCRIPT_ScreenWave(const SCRIPTCALL& c)
{
    gpGlobals->wScreenWave = c.op0;
    gpGlobals->sWaveProgression = static_cast<SHORT>(c.op1);
    return SCRIPT_Next(c);
}

static void SCRIPT_DissolveToScene(WORD wSpeed)
{
    // The old picture has to be saved before QEL_MakeScene draws over it, or the dissolve would
    // have nothing to start from.
    VIDEO_BackupScreen();
    QEL_MakeScene();
    VIDEO_FadeScreen(wSpeed);
}

static WORD SCRIPT_Dissolve(const SCRIPTCALL& c)
{
    SCRIPT_DissolveToScene(c.op0);
    return SCRIPT_Next(c);
}

static WORD SCRIPT_DissolveDefault(const SCRIPTCALL& c)
{
    SCRIPT_DissolveToScene(2);
    return SCRIPT_Next(c);
}

static WORD SCRIPT_BlackScreen(const SCRIPTCALL& c)
{
    SDL_FillRect(gpScreen, nullptr, 0);
    VIDEO_UpdateScreen(nullptr);
    return SCRIPT_Next(c);
}

static WORD SCRIPT_StopMusic(const SCRIPTCALL& c)
{
    // op0 is doubled: 3 gives 6.0, while 0 counts as 1 and gives 2.0.
    RIX_Play(0, FALSE, c.op0 != 0 ? c.op0 * 2.0f : 2.0f);
    gpGlobals->wNumMusic = 0;
    return SCRIPT_Next(c);
}

// Shared by opcodes 0x0078, 0x0096, 0x00A4 and 0x00A5, which are passed over without reading an
// operand.
static WORD SCRIPT_Nothing(const SCRIPTCALL& c)
{
    return SCRIPT_Next(c);
}

static WORD SCRIPT_ToggleNight(const SCRIPTCALL& c)
{
    gpGlobals->fNightPalette = !gpGlobals->fNightPalette;
    // The flag is flipped first, so the fade runs toward the new time of day.
    QEL_PaletteFade(gpGlobals->wNumPalette, gpGlobals->fNightPalette, c.op0 == 0);
    return SCRIPT_Next(c);
}

static WORD SCRIPT_Pause(const SCRIPTCALL& c)
{
    UTIL_Delay(c.op0 * 80u);
    return SCRIPT_Next(c);
}

static WORD SCRIPT_SetPalette(const SCRIPTCALL& c)
{
    gpGlobals->wNumPalette = c.op0;
    // With a fade in pending the number is just recorded; applying it now would light up a screen
    // that was faded out.
    if (!gpGlobals->fNeedToFadeIn) QEL_SetPalette(c.op0, FALSE);
    return SCRIPT_Next(c);
}

static WORD SCRIPT_ColorFade(const SCRIPTCALL& c)
{
    // The operands go in swapped order, op1 first, and just the low byte of op0 is used.
    QEL_ColorFade(c.op1, static_cast<BYTE>(c.op0), c.op2 != 0);
    gpGlobals->fNeedToFadeIn = FALSE;
    return SCRIPT_Next(c);
}

static WORD SCRIPT_SceneFade(const SCRIPTCALL& c)
{
    const SHORT step = static_cast<SHORT>(c.op0);
    QEL_SceneFade(gpGlobals->wNumPalette, gpGlobals->fNightPalette, step);
    // The sign of the step decides: 0xFFFF is -1 and leaves a fade in pending, while 0 or more
    // clears the flag.
    gpGlobals->fNeedToFadeIn = step < 0;
    return SCRIPT_Next(c);
}

// The closing credits, one line per entry until the empty one; the rights line is the only
// one with characters of the data set's own encoding.
static LPCSTR SCRIPT_CreditLine(int k)
{
    static const char* const rgszCredits[12] = {
        "HOLTRA for QEL WIN95",
        " https://holtra.example/",
        "                    (Sep 17 2014)",
        " ",
        "Based on HOLTRA:",
        " https://holtra.example/engine/",
        " ",
        nullptr, // the rights line
        "   team@holtra.example",
        " ",
        "               ...Press any key",
        "",
    };
    // Slot 7 depends on fIsBig5 at run time and is null in the table, so this test must come
    // before the lookup: the caller reads the first character of what it gets.
    if (k == 7)
        return fIsBig5 ? "holtra \xB6}\xB5o\xB2\xD5 (C) 2025" : "holtra \xBF\xAA\xB7\xA2\xD7\xE9 (C) 2025";
    return rgszCredits[k];
}

static WORD SCRIPT_Credits(const SCRIPTCALL&)
{
    QEL_PlayAVI("./4.avi");
    QEL_PlayAVI("./5.avi");
    QEL_PlayAVI("./6.avi");
    QEL_DrawOpeningMenuBackground();
    for (int k = 0; k < 12 && SCRIPT_CreditLine(k)[0] != '\0'; k++)
        QEL_DrawText(SCRIPT_CreditLine(k), QEL_XY(25, 20 + 16 * k), 0x2E, TRUE, FALSE);
    // The palette is set before the screen is presented, so the text first appears in its proper
    // colours.
    QEL_SetPalette(0, FALSE);
    VIDEO_UpdateScreen(nullptr);
    QEL_WaitForKey(0);
    QEL_Shutdown();
    // Control does not come back to the interpreter, hence no entry is returned.
    exit(0);
}

static WORD SCRIPT_PlayCD(const SCRIPTCALL& c)
{
    // op1 is the substitute music, started without a fade time when the CD track op0 cannot be
    // played.
    if (!SOUND_PlayCDA(c.op0)) RIX_Play(c.op1, TRUE, 0);
    return SCRIPT_Next(c);
}

static WORD SCRIPT_BackupScreen(const SCRIPTCALL& c)
{
    VIDEO_BackupScreen();
    return SCRIPT_Next(c);
}

static constexpr SCRIPTINSTRUCTION g_rgPresent[] = {
    {0x0035, SCRIPT_Shake},        {0x0036, SCRIPT_ChooseMovie},     {0x0037, SCRIPT_PlayMovie},
    {0x0043, SCRIPT_PlayMusic},    {0x0045, SCRIPT_BattleMusic},     {0x0047, SCRIPT_PlaySound},
    {0x004A, SCRIPT_BattleField},  {0x004D, SCRIPT_WaitKey},         {0x004E, SCRIPT_GameOver},
    {0x004F, SCRIPT_FadeToRed},    {0x0050, SCRIPT_FadeOut},         {0x0051, SCRIPT_FadeIn},
    {0x0053, SCRIPT_Day},          {0x0054, SCRIPT_Night},           {0x0071, SCRIPT_ScreenWave},
    {0x0073, SCRIPT_Dissolve},     {0x0076, SCRIPT_BlackScreen},     {0x0077, SCRIPT_StopMusic},
    {0x0078, SCRIPT_Nothing},      {0x0080, SCRIPT_ToggleNight},     {0x0085, SCRIPT_Pause},
    {0x008B, SCRIPT_SetPalette},   {0x008C, SCRIPT_ColorFade},       {0x0093, SCRIPT_SceneFade},
    {0x0096, SCRIPT_Nothing},      {0x009B, SCRIPT_DissolveDefault}, {0x00A0, SCRIPT_Credits},
    {0x00A3, SCRIPT_PlayCD},       {0x00A4, SCRIPT_Nothing},         {0x00A5, SCRIPT_Nothing},
    {0x00A6, SCRIPT_BackupScreen},
};
// The span takes its length from the array, so a new row needs no count to be adjusted.
const std::span<const SCRIPTINSTRUCTION> g_rgScriptPresent = g_rgPresent;
