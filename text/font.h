// The built-in bitmap fonts, the choice of Chinese encoding, and drawing text into gpScreen.
#pragma once

#include "data/qelcommon.h"
#include "text/words.h" // fIsBig5, the encoding the glyphs follow

// Big5: an 8-byte header (glyph data size, 16-bit glyph width and height), then 32-byte glyphs
// in Big5 order, 157 per lead byte 0xA1-0xFE (trail bytes 0x40-0x7E, then 0xA1-0xFE).
constexpr size_t QEL_BIG5FONT_SIZE = 472248;
// GB2312: 94 x 94 32-byte glyphs for both bytes in 0xA1-0xFE, no header.
constexpr size_t QEL_GBFONT_SIZE = 282752;
// ASCII: 128 glyphs of 15 one-byte rows, least significant bit leftmost.
constexpr size_t QEL_ISOFONT_SIZE = 1920;

// Double-byte glyphs: 16 rows of two bytes (left, right), most significant bit leftmost.
extern const BYTE big5font[QEL_BIG5FONT_SIZE];
extern const BYTE gbfont[QEL_GBFONT_SIZE];
extern const BYTE iso_font[QEL_ISOFONT_SIZE];

// Reads the encoding mark of "./word.dat" (byte 30 is 0xAA for Big5); always 0.
INT QEL_InitFont();
void QEL_FreeFont();

// The glyph of a double-byte character (low byte lead, high byte trail) in the current
// encoding, or null when the code has none in the table.
LPCBYTE QEL_GetCharGlyph(WORD wChar);

// Draw one glyph with its top-left corner at pos; set bits take bColor, clear bits leave the
// pixel. Pixels outside the surface are skipped; a null surface draws nothing.
void QEL_DrawCharOnSurface(WORD wChar, SDL_Surface* lpSurface, QEL_POS pos, BYTE bColor);
void QEL_DrawASCIICharOnSurface(BYTE bChar, SDL_Surface* lpSurface, QEL_POS pos, BYTE bColor);

// Draws a string into gpScreen: bytes 0x80-0xFF start a 16-pixel double-byte character, others
// are 8-pixel ASCII. The shadow (colour 0) goes one pixel right and one right and down. With
// fUpdate the covered rectangle is presented.
void QEL_DrawText(LPCSTR lpszText, QEL_POS pos, BYTE bColor, BOOL fShadow, BOOL fUpdate);

// QEL_DrawText onto any 8-bit surface; the presented rectangle, if any, is returned in
// lpRectUpdate (width 0 when nothing would be presented). QEL_DrawText presents it.
void QEL_DrawTextOnSurface(LPCSTR lpszText, SDL_Surface* lpSurface, QEL_POS pos, BYTE bColor, BOOL fShadow,
                           BOOL fUpdate, SDL_Rect* lpRectUpdate);
