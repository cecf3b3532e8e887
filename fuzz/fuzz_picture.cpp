// Pictures from files: whatever passes the checks must draw without leaving the surface.
#include "data/qelcommon.h"

#include <memory>

namespace
{
struct SURFACEFREE
{
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

void Draw(LPCBITMAPRLE frame, SDL_Surface* s, QEL_POS pos, BYTE b)
{
    QEL_RLEBlitToSurface(frame, s, pos);
    QEL_RLEBlitWithColorShift(frame, s, pos, static_cast<int8_t>(b));
    QEL_RLEBlitMonoColor(frame, s, pos, b, -static_cast<int8_t>(b));
    (void)QEL_RLEGetWidth(frame);
    (void)QEL_RLEGetHeight(frame);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // First 5 bytes: position and colour; the rest is the picture, copied to an exact-size
    // buffer so that any read past it is caught.
    if (size < 5) return 0;
    const QEL_POS pos = QEL_XY(static_cast<int8_t>(data[0]) * 3, static_cast<int8_t>(data[1]) * 2);
    const BYTE colour = data[2];
    const bool asSprite = data[3] & 1;
    const BYTE w = data[4];
    std::unique_ptr<BYTE[]> picture(new BYTE[size - 5]);
    memcpy(picture.get(), data + 5, size - 5);
    const DWORD n = static_cast<DWORD>(size - 5);

    static SDL_Surface* screen = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 200, 8, 0, 0, 0, 0);
    std::unique_ptr<SDL_Surface, SURFACEFREE> small(
        SDL_CreateRGBSurface(SDL_SWSURFACE, 1 + w % 40, 1 + w / 40, 8, 0, 0, 0, 0));
    if (asSprite)
    {
        if (!QEL_SpriteIsValid(picture.get(), n)) return 0;
        for (INT i = 0; i <= QEL_SpriteGetNumFrames(picture.get()); i++)
        {
            const LPCBITMAPRLE frame = QEL_SpriteGetFrame(picture.get(), i);
            Draw(frame, screen, pos, colour);
            Draw(frame, small.get(), pos, colour);
        }
    }
    else if (QEL_RLEIsValid(picture.get(), n))
    {
        Draw(picture.get(), screen, pos, colour);
        Draw(picture.get(), small.get(), pos, colour);
    }
    return 0;
}
