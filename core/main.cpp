/*
 * Turns the command line into a window size and two switches, brings the engine up with them,
 * plays two movies and hands control to the game loop. Start-up runs its stages in a fixed order
 * and ends the program at the first one that reports a failure, so a later stage can count on the
 * earlier ones. The way out is the quit event, whose handler calls the shutdown here and then
 * exits.
 */
#include "core/main.h"

#include "audio/sound.h"
#include "core/game.h"
#include "core/input.h"
#include "core/platform.h"
#include "core/settings.h"
#include "core/util.h"
#include "data/global.h"
#include "data/res.h"
#include "movie/aviplay.h"
#include "text/font.h"
#include "text/text.h"
#include "ui/ui.h"
#include "video/video.h"

QELOPTIONS QEL_ParseOptions(int argc, char* argv[])
{
    QELOPTIONS opt = {0, 0, FALSE, TRUE};
    const char* prog = argc > 0 && argv[0] != nullptr ? argv[0] : "holtra";

    for (int i = 1; i < argc; i++)
    {
        const char* arg = argv[i];
        // The first word that is not an option, a lone "-" included, ends the parsing, and options
        // after it are ignored.
        if (arg == nullptr || arg[0] != '-' || arg[1] == '\0') break;
        if (strcmp(arg, "--") == 0) break;
        // One word can hold several letters: "-jfw800" turns the joystick off, asks for full
        // screen and takes 800 as the width.
        for (int j = 1; arg[j] != '\0'; j++)
        {
            const char c = arg[j];
            if (c == 'f')
            {
                opt.fFullScreen = TRUE;
                continue;
            }
            if (c == 'j')
            {
                opt.fUseJoystick = FALSE;
                continue;
            }
            if (c != 'w' && c != 'h')
            {
                fprintf(stderr, "%s: illegal option -- %c\n", prog, c);
                continue;
            }
            // The argument is the rest of this word, or else the next word.
            const char* value = &arg[j + 1];
            if (*value == '\0')
            {
                if (i + 1 >= argc)
                {
                    fprintf(stderr, "%s: option requires an argument -- %c\n", prog, c);
                    break;
                }
                value = argv[++i];
            }
            // Text without a number gives 0, which for the width brings back the default size
            // below.
            const WORD v = static_cast<WORD>(atoi(value));
            if (c == 'w')
            {
                opt.wScreenWidth = v;
                // The other side is derived at 320:200 only while it is still 0, so a given height
                // survives in either order: "-h 480 -w 640" first derives a width of 768, then
                // replaces it with 640 and keeps 480.
                if (opt.wScreenHeight == 0) opt.wScreenHeight = static_cast<WORD>(v * 200 / 320);
            }
            else
            {
                opt.wScreenHeight = v;
                if (opt.wScreenWidth == 0) opt.wScreenWidth = static_cast<WORD>(v * 320 / 200);
            }
            // The value used up the rest of the word, so its characters must not be read as
            // options.
            break;
        }
    }

    // Only the width decides whether a size was given.
    if (opt.wScreenWidth == 0)
    {
        opt.wScreenWidth = 640;
        opt.wScreenHeight = opt.fFullScreen ? 480 : 400;
    }
    return opt;
}

void QEL_Startup(const QELOPTIONS& opt)
{
    // Set ahead of QEL_InitInput, which reads it to decide whether to open a joystick.
    g_fUseJoystick = opt.fUseJoystick;
    // The event filter looks up key and button bindings in the settings, so they are loaded before
    // QEL_InitInput installs it.
    QEL_LoadSettings();

    if (SDL_Init(0x100331) == -1)
    {
        // The second attempt goes without CD-ROM support.
        PLATFORM_SelectVideoDriver(1);
        if (SDL_Init(0x100231) == -1) TerminateOnError("Could not initialize SDL: %s.\n", SDL_GetError());
    }

    const INT iVideo = VIDEO_Init(opt.wScreenWidth, opt.wScreenHeight, opt.fFullScreen);
    if (iVideo != 0) TerminateOnError("Could not initialize Video: %d.\n", iVideo);
    SDL_WM_SetCaption("Loading...", nullptr);

    const INT iGlobals = QEL_InitGlobals();
    if (iGlobals != 0) TerminateOnError("Could not initialize global data: %d.\n", iGlobals);

    const INT iFont = QEL_InitFont();
    if (iFont != 0) TerminateOnError("Could not load fonts: %d.\n", iFont);

    const INT iUI = QEL_InitUI();
    if (iUI != 0) TerminateOnError("Could not initialize UI subsystem: %d.\n", iUI);

    const INT iText = QEL_InitText();
    if (iText != 0) TerminateOnError("Could not initialize text subsystem: %d.\n", iText);

    QEL_InitInput();
    QEL_InitResources();
    // Start-up goes on without effects or RIX music when the audio cannot open.
    SOUND_OpenAudio();

    SDL_WM_SetCaption("Qel WIN95", nullptr);
}

extern "C" int SDL_main(int argc, char* argv[])
{
    PLATFORM_SelectVideoDriver(0);
    QEL_Startup(QEL_ParseOptions(argc, argv));
    // The movie names select the built-in trademark and title screens.
    QEL_PlayAVI("./1.avi");
    QEL_PlayAVI("./2.avi");
    // Never returns, so no exit code is given here.
    QEL_GameMain();
}

void QEL_Shutdown()
{
    // Audio first, then fonts and resources before the globals; UI, text and input after them.
    SOUND_CloseAudio();
    QEL_FreeFont();
    QEL_FreeResources();
    QEL_FreeGlobals();
    QEL_FreeUI();
    QEL_FreeText();
    // Asks SDL whether the joystick is open before closing it, so it has to run before SDL_Quit.
    QEL_ShutdownInput();
    VIDEO_Shutdown();
    SDL_Quit();
}
