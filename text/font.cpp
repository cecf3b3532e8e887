/*
 * Turns text bytes into pixels on 8-bit surfaces using built-in glyph tables. QEL_InitFont picks
 * the encoding from the word file, and later glyph lookups follow that shared flag. A string is
 * split into one- and two-byte characters, each drawn by the routine for its width; both routines
 * hand their rows as 16-bit masks to one clipped plotting loop. QEL_DrawText adds the presenting
 * step for gpScreen.
 */
#include "text/font.h"

#include "video/video.h"

INT QEL_InitFont()
{
    // Cleared first, so a missing or short file means GB2312.
    fIsBig5 = FALSE;
    FILE* fp = fopen("./word.dat", "rb");
    if (fp == nullptr) return 0;
    BYTE b = 0;
    if (fseek(fp, 30, SEEK_SET) == 0 && fread(&b, 1, 1, fp) == 1 && b == 0xAA) fIsBig5 = TRUE;
    fclose(fp);
    return 0;
}

void QEL_FreeFont() {}

LPCBYTE QEL_GetCharGlyph(WORD wChar)
{
    const int ch1 = wChar & 0xFF, ch2 = wChar >> 8;
    if (fIsBig5)
    {
        // Out-of-range bytes give indices before or past the table; those draw nothing.
        const long index = (ch1 - 0xA1) * 157L + (ch2 <= 0xA0 ? ch2 - 0x40 : ch2 - 0xA1 + 63);
        // The test covers the glyph's last byte, not only its first. Lead 0xA4 with trail 0x40
        // gives index 3 * 157 = 471 and offset 15080; trail 0xA1 follows 0x7E directly, as 63
        // after 62.
        if (index < 0 || 8 + 32 * (index + 1) > static_cast<long>(QEL_BIG5FONT_SIZE)) return nullptr;
        return &big5font[8 + 32 * index];
    }
    if (ch1 < 0xA1 || ch1 > 0xFE || ch2 < 0xA1 || ch2 > 0xFE) return nullptr;
    // Lead 0xB0 with trail 0xA1 is glyph 15 * 94 = 1410, at byte 45120.
    return &gbfont[32 * ((ch1 - 0xA1) * 94 + (ch2 - 0xA1))];
}

// Rows of up to 16 pixels; bit 15 of a row is its leftmost pixel.
template <typename ROWBITS>
static void QEL_DrawGlyph(SDL_Surface* lpSurface, QEL_POS pos, BYTE bColor, int nRows, int nCols,
                          ROWBITS rowBits)
{
    if (lpSurface == nullptr) return;
    const int x0 = QEL_X(pos), y0 = QEL_Y(pos);
    for (int row = 0; row < nRows; row++)
    {
        const int y = y0 + row;
        if (y < 0 || y >= lpSurface->h) continue;
        LPBYTE line = static_cast<LPBYTE>(lpSurface->pixels) + y * lpSurface->pitch;
        const unsigned bits = rowBits(row);
        for (int col = 0; col < nCols; col++)
        {
            const int x = x0 + col;
            if ((bits & (0x8000u >> col)) && x >= 0 && x < lpSurface->w) line[x] = bColor;
        }
    }
}

void QEL_DrawCharOnSurface(WORD wChar, SDL_Surface* lpSurface, QEL_POS pos, BYTE bColor)
{
    LPCBYTE glyph = QEL_GetCharGlyph(wChar);
    if (glyph == nullptr) return;
    QEL_DrawGlyph(lpSurface, pos, bColor, 16, 16,
                  [glyph](int row)
                  { return static_cast<unsigned>(glyph[2 * row] << 8 | glyph[2 * row + 1]); });
}

void QEL_DrawASCIICharOnSurface(BYTE bChar, SDL_Surface* lpSurface, QEL_POS pos, BYTE bColor)
{
    // The mask keeps the index within the 128 glyphs, whatever byte is passed.
    LPCBYTE glyph = &iso_font[15 * (bChar & 0x7F)];
    QEL_DrawGlyph(lpSurface, pos, bColor, 15, 8,
                  [glyph](int row)
                  {
                      // Least significant bit leftmost: mirror the byte into bits 15-8.
                      unsigned r = 0;
                      // A row of 0x03, its two leftmost pixels set, becomes 0xC000.
                      for (int bit = 0; bit < 8; bit++)
                          if (glyph[row] & (1 << bit)) r |= 0x8000u >> bit;
                      return r;
                  });
}

void QEL_DrawTextOnSurface(LPCSTR lpszText, SDL_Surface* lpSurface, QEL_POS pos, BYTE bColor, BOOL fShadow,
                           BOOL fUpdate, SDL_Rect* lpRectUpdate)
{
    const int x0 = QEL_X(pos), y = QEL_Y(pos);
    int x = x0, width = 0;
    // Set before the early returns, because QEL_DrawText reads the width even when nothing was
    // drawn. The height is 16 rows plus one for the shadow.
    if (lpRectUpdate != nullptr)
        *lpRectUpdate = SDL_Rect{static_cast<Sint16>(x0), static_cast<Sint16>(y), 0, 17};
    if (lpszText == nullptr) return;

    const auto draw = [&](auto drawOne, int advance)
    {
        if (fShadow)
        {
            // The shadow goes first so that the character covers it where they overlap.
            drawOne(QEL_XY(x + 1, y + 1), 0);
            drawOne(QEL_XY(x + 1, y), 0);
        }
        drawOne(QEL_XY(x, y), bColor);
        x += advance;
        width += advance;
    };
    for (LPCSTR p = lpszText; *p != '\0';)
    {
        const BYTE b = static_cast<BYTE>(*p);
        if (b & 0x80)
        {
            // A lead byte right before the terminator has no character to draw.
            if (p[1] == '\0') break;
            const WORD wChar = static_cast<WORD>(b | (static_cast<BYTE>(p[1]) << 8));
            draw([&](QEL_POS at, BYTE c) { QEL_DrawCharOnSurface(wChar, lpSurface, at, c); }, 16);
            p += 2;
        }
        else
        {
            draw([&](QEL_POS at, BYTE c) { QEL_DrawASCIICharOnSurface(b, lpSurface, at, c); }, 8);
            p++;
        }
    }

    if (!fUpdate || width == 0) return;
    // One more column for the shadow, added even when there is none. Four ASCII characters give 33
    // pixels; starting at x 300 they are cut to 20 by the 320-pixel screen.
    width++;
    if (x0 + width > 320) width = 320 - x0;
    if (width <= 0 || lpRectUpdate == nullptr) return;
    lpRectUpdate->w = static_cast<Uint16>(width);
}

void QEL_DrawText(LPCSTR lpszText, QEL_POS pos, BYTE bColor, BOOL fShadow, BOOL fUpdate)
{
    SDL_Rect rect;
    QEL_DrawTextOnSurface(lpszText, gpScreen, pos, bColor, fShadow, fUpdate, &rect);
    if (rect.w > 0) VIDEO_UpdateScreen(&rect);
}
