// Draws a menu box with numbers and a dialog with a face from a data set into a PNG, for looking
// at the UI by eye:  ui_preview OUT.png [DATA_DIR]  (the built demo data set by default).
// The dialog's waits run on the game-flow driver's virtual clock, so it returns at once.
#include "core/main.h"
#include "tests/gameflow.h"
#include "text/font.h"
#include "text/text.h"
#include "tools/kit/png.h"
#include "ui/ui.h"
#include "video/palette.h"
#include "video/video.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3)
    {
        fprintf(stderr, "usage: ui_preview OUT.png [DATA_DIR]\n");
        return 2;
    }
    const std::string out = std::filesystem::absolute(argv[1]).string(); // before leaving for the data
    const char* dir = argc == 3 ? argv[2] : HOLTRA_BINARY_DIR "/demo-data";
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (chdir(dir) != 0)
    {
        fprintf(stderr, "ui_preview: no data set folder %s\n", dir);
        return 1;
    }
    GAMEFLOW_Reset(1000);
    QEL_Startup({320, 200, FALSE, FALSE}); // a data set that cannot be loaded ends here with its message
    QEL_SetPalette(0, FALSE);

    SDL_FillRect(gpScreen, nullptr, 0x20);
    QEL_CreateBox(QEL_XY(200, 10), 3, 4, 0, FALSE);
    for (int i = 0; i < 3; i++)
        QEL_DrawText(QEL_GetWord(static_cast<WORD>(3 + i)), QEL_XY(216, 26 + 18 * i), i == 0 ? 0xF9 : 79,
                     TRUE, FALSE);
    QEL_DrawNumber(1234, 5, QEL_XY(216, 90), kNumColorYellow, kNumAlignRight);
    QEL_StartDialog(kDialogLower, 0, 1, FALSE);
    const GAMEFLOWRESULT result = GAMEFLOW_Run(
        []
        {
            QEL_ShowDialogText("Ann:");
            QEL_ShowDialogText("Hello -there-, \"friend\"!");
            QEL_ShowDialogText("A second line)");
        },
        GAMEFLOW_Now() + 60000);
    const LPCBITMAPRLE icon = QEL_SpriteGetFrame(g_TextLib.bufDialogIcons, g_TextLib.bIcon);
    QEL_RLEBlitToSurface(icon, gpScreen, g_TextLib.posIcon);

    KITIMAGE img;
    img.iWidth = 320, img.iHeight = 200;
    for (int y = 0; y < 200; y++)
    {
        const BYTE* row = static_cast<const BYTE*>(gpScreen->pixels) + y * gpScreen->pitch;
        img.pixels.insert(img.pixels.end(), row, row + 320);
    }
    KITPNG png;
    std::string error;
    const bool fWritten =
        KIT_ImageToPNG(img, VIDEO_GetPalette(), &png, &error) && KIT_WritePNG(out, png, &error);

    QEL_Shutdown();
    if (result != kGameFlowReturned) fprintf(stderr, "ui_preview: the dialog kept waiting\n");
    if (!fWritten) fprintf(stderr, "ui_preview: %s\n", error.c_str());
    if (!fWritten || result != kGameFlowReturned) return 1;
    printf("%s\n", out.c_str());
    return 0;
}
