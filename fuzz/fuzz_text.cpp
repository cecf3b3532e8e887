// Word file, message file and message offset chunk from the input: load them, look up every
// word and message (and some past the end), and draw them in both encodings at clipped places.
//
// Input: u16 word-file length, u16 message-file length, the two files, then the offset chunk.
#include "text/font.h"
#include "text/text.h"
#include "tools/kit/kitfile.h"

#include <cstddef>
#include <cstdint>

static FILE* Stream(const uint8_t* data, size_t size)
{
    return size > 0 ? fmemopen(const_cast<uint8_t*>(data), size, "rb") : nullptr;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4) return 0;
    size_t nWord = QEL_GetLE16(data), nMsg = QEL_GetLE16(data + 2);
    data += 4;
    size -= 4;
    nWord = std::min(nWord, size);
    nMsg = std::min(nMsg, size - nWord);
    const uint8_t* word = data;
    const uint8_t* msg = data + nWord;
    const KITBYTES sss = KIT_BuildMKF({{}, {}, {}, KITBYTES(data + nWord + nMsg, data + size)});

    FILE* fpWord = Stream(word, nWord);
    FILE* fpMsg = Stream(msg, nMsg);
    FILE* fpSSS = Stream(sss.data(), sss.size());
    if (QEL_LoadText(fpWord, fpMsg, fpSSS, nullptr) != 0) abort();
    for (FILE* fp : {fpWord, fpMsg, fpSSS})
        if (fp != nullptr) fclose(fp);

    static SDL_Surface* surface = SDL_CreateRGBSurface(SDL_SWSURFACE, 40, 24, 8, 0, 0, 0, 0);
    int i = 0;
    const auto draw = [&](LPCSTR text)
    {
        if (text == nullptr) return;
        if (strlen(text) > 254) abort();
        for (const BOOL big5 : {FALSE, TRUE})
        {
            fIsBig5 = big5;
            const int x = (i * 7) % 60 - 20, y = (i * 5) % 40 - 16;
            SDL_Rect rect;
            QEL_DrawTextOnSurface(text, surface, QEL_XY(x, y), static_cast<BYTE>(i), i & 1, TRUE, &rect);
            if (rect.w > 0 && rect.x + rect.w > 320) abort();
        }
        i++;
    };
    const int nWords = std::min(g_TextLib.nWords + 2, 0x10000);
    for (int n = 0; n < nWords; n++) draw(QEL_GetWord(static_cast<WORD>(n)));
    for (int n = 9999; n <= 10007; n++) draw(QEL_GetWord(static_cast<WORD>(n)));
    const int nMsgs = std::min(g_TextLib.nMsgs + 2, 0x10000);
    for (int n = 0; n < nMsgs; n++) draw(QEL_GetMsg(static_cast<WORD>(n)));
    fIsBig5 = FALSE;
    QEL_FreeText();
    return 0;
}
