// A UI sprite set from the input, loaded as start-up does; when it is accepted, boxes, one-line
// boxes and numbers are drawn at clipped places and the boxes removed again.
//
// Input: rows, columns, style, one-line length, x (s16), y (s16), then the sprite-set chunk.
#include "tools/kit/kitfile.h"
#include "ui/ui.h"
#include "video/video.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 8) return 0;
    const int nRows = data[0] % 16, nColumns = data[1] % 24, iStyle = data[2] % 2, nLen = data[3] % 40;
    const int x = static_cast<int16_t>(QEL_GetLE16(data + 4)) % 400;
    const int y = static_cast<int16_t>(QEL_GetLE16(data + 6)) % 300;
    std::vector<KITBYTES> chunks(9);
    chunks.push_back(KITBYTES(data + 8, data + size));
    const KITBYTES mkf = KIT_BuildMKF(chunks);
    FILE* fp = fmemopen(const_cast<BYTE*>(mkf.data()), mkf.size(), "rb");
    if (fp == nullptr) return 0;
    const INT r = QEL_LoadUI(fp);
    fclose(fp);
    if (r != 0)
    {
        if (gpSpriteUI != nullptr) abort();
        return 0;
    }

    static SDL_Surface* screen = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 200, 8, 0, 0, 0, 0);
    gpScreen = screen;
    LPBOX a = QEL_CreateBox(QEL_XY(x, y), nRows, nColumns, iStyle, TRUE);
    LPBOX b = QEL_CreateSingleLineBox(QEL_XY(y, x), nLen, TRUE);
    QEL_CreateBox(QEL_XY(-x, y), nColumns, nRows, 1 - iStyle, FALSE);
    for (int c = 0; c < 3; c++)
        QEL_DrawNumber(static_cast<UINT>(size * 977), static_cast<UINT>(nLen % 12), QEL_XY(x, y),
                       static_cast<NUMCOLOR>(c), static_cast<NUMALIGN>(c));
    QEL_DeleteBox(b);
    QEL_DeleteBox(a);
    gpScreen = nullptr;
    QEL_FreeUI();
    return 0;
}
