#include "text/words.h"

#include "core/strutil.h"
#include "data/bytes.h"

#include <memory>
#include <new>

BOOL fIsBig5 = FALSE;

TEXTLIB g_TextLib;

const char g_rgszAdditionalWords[QEL_NUM_ADDITIONAL_WORDS][11] = {
    "\xBE\xD4\xB0\xAB\xB3\x74\xAB\xD7", "\xA4\x40", "\xA4\x47", "\xA4\x54", "\xA5\x7C", "\xA4\xAD",
};
const char g_rgszAdditionalWordsGB[QEL_NUM_ADDITIONAL_WORDS][11] = {
    "\xD5\xBD\xB6\xB7\xCB\xD9\xB6\xC8", "\xD2\xBB", "\xB6\xFE", "\xC8\xFD", "\xCB\xC4", "\xCE\xE5",
};

static char s_szWord[QEL_WORD_LENGTH + 1];
static char s_szMsg[256];

// The whole stream in a new buffer (at least one byte, zero where the read falls short).
static LPBYTE QEL_ReadWhole(FILE* fp, DWORD* lpdwSize)
{
    // Text files are read whole; one past 1 GiB cannot be meant and reads as empty.
    const DWORD dwSize = QEL_FileSize(fp);
    *lpdwSize = dwSize < 0x40000000u ? dwSize : 0;
    LPBYTE buf = static_cast<LPBYTE>(calloc(*lpdwSize > 0 ? *lpdwSize : 1, 1));
    if (buf != nullptr && *lpdwSize > 0) *lpdwSize = static_cast<DWORD>(QEL_ReadAt(fp, 0, buf, *lpdwSize));
    return buf;
}

static void QEL_SetDialogDefaults()
{
    TEXTLIB& t = g_TextLib;
    t.nCurrentDialogLine = 0;
    t.bCurrentFontColor = 0x4F;
    t.posIcon = 0;
    t.posDialogTitle = QEL_XY(12, 8);
    t.posDialogText = QEL_XY(44, 26);
    t.bDialogPosition = kDialogUpper;
    t.bIcon = 0;
    t.iDelayTime = 3;
    t.fUserSkip = FALSE;
}

INT QEL_LoadText(FILE* fpWord, FILE* fpMsg, FILE* fpSSS, FILE* fpDATA)
{
    QEL_FreeText();
    TEXTLIB& t = g_TextLib;

    t.lpWordBuf = QEL_ReadWhole(fpWord, &t.dwWordBufSize);
    t.nWords = static_cast<int>((t.dwWordBufSize + QEL_WORD_LENGTH - 1) / QEL_WORD_LENGTH);

    // A missing or short offset chunk leaves no messages.
    const INT iChunk = QEL_MKFGetChunkSize(3, fpSSS);
    const DWORD dwTable = iChunk >= 8 ? static_cast<DWORD>(iChunk) & ~3u : 0;
    t.nMsgs = dwTable > 0 ? static_cast<int>(dwTable / 4 - 1) : 0;
    t.lpMsgOffset = static_cast<LPDWORD>(calloc(dwTable > 0 ? dwTable / 4 : 1, sizeof(DWORD)));
    if (t.lpMsgOffset != nullptr && dwTable > 0)
    {
        // The chunk may carry a few bytes past the last whole offset; read it whole and keep the offsets.
        std::unique_ptr<BYTE[]> raw(new (std::nothrow) BYTE[iChunk]);
        if (!raw || QEL_MKFReadChunk(raw.get(), static_cast<DWORD>(iChunk), 3, fpSSS) != iChunk)
        {
            t.nMsgs = 0;
        }
        else
        {
            for (DWORD i = 0; i < dwTable / 4; i++)
                t.lpMsgOffset[i] = QEL_GetLE32(&raw[4 * i]);
        }
    }

    t.lpMsgBuf = QEL_ReadWhole(fpMsg, &t.dwMsgBufSize);

    if (t.lpWordBuf == nullptr || t.lpMsgOffset == nullptr || t.lpMsgBuf == nullptr)
    {
        QEL_FreeText();
        return -1;
    }

    QEL_SetDialogDefaults();
    memset(t.bufDialogIcons, 0, sizeof(t.bufDialogIcons));
    QEL_MKFReadChunk(t.bufDialogIcons, QEL_DIALOG_ICONS_SIZE, 12, fpDATA);
    return 0;
}

void QEL_FreeText()
{
    TEXTLIB& t = g_TextLib;
    free(t.lpWordBuf);
    free(t.lpMsgBuf);
    free(t.lpMsgOffset);
    t.lpWordBuf = nullptr;
    t.lpMsgBuf = nullptr;
    t.lpMsgOffset = nullptr;
    t.nWords = 0;
    t.nMsgs = 0;
    t.dwWordBufSize = 0;
    t.dwMsgBufSize = 0;
}

LPSTR QEL_WordFromRecord(LPCBYTE lpRecord, size_t nBytes, char lpszOut[QEL_WORD_LENGTH + 1])
{
    memset(lpszOut, 0, QEL_WORD_LENGTH + 1);
    memcpy(lpszOut, lpRecord, nBytes < QEL_WORD_LENGTH ? nBytes : QEL_WORD_LENGTH);
    trim(lpszOut);
    const size_t len = strlen(lpszOut);
    if (len % 2 == 1 && lpszOut[len - 1] == '1') lpszOut[len - 1] = '\0';
    return lpszOut;
}

LPCSTR QEL_GetWord(WORD wNumWord)
{
    if (wNumWord >= QEL_ADDITIONAL_WORD)
    {
        const int i = wNumWord - QEL_ADDITIONAL_WORD;
        if (i >= QEL_NUM_ADDITIONAL_WORDS) return nullptr;
        return fIsBig5 ? g_rgszAdditionalWords[i] : g_rgszAdditionalWordsGB[i];
    }
    const TEXTLIB& t = g_TextLib;
    if (t.lpWordBuf == nullptr || wNumWord >= t.nWords) return nullptr;
    // The last record may be short: only the bytes the file holds are read.
    const DWORD dwStart = static_cast<DWORD>(wNumWord) * QEL_WORD_LENGTH;
    return QEL_WordFromRecord(t.lpWordBuf + dwStart, t.dwWordBufSize - dwStart, s_szWord);
}

BOOL QEL_MsgSpan(const DWORD* lpOffsets, int nMsgs, DWORD dwMsgSize, WORD wNumMsg, DWORD* lpdwOffset,
                 DWORD* lpdwSize)
{
    if (lpOffsets == nullptr || wNumMsg >= nMsgs) return FALSE;
    const DWORD dwBegin = lpOffsets[wNumMsg], dwEnd = lpOffsets[wNumMsg + 1];
    if (dwEnd < dwBegin || dwEnd > dwMsgSize) return FALSE;
    *lpdwOffset = dwBegin;
    *lpdwSize = dwEnd - dwBegin;
    return TRUE;
}

LPCSTR QEL_GetMsg(WORD wNumMsg)
{
    const TEXTLIB& t = g_TextLib;
    DWORD dwOffset, dwSize;
    if (t.lpMsgBuf == nullptr ||
        !QEL_MsgSpan(t.lpMsgOffset, t.nMsgs, t.dwMsgBufSize, wNumMsg, &dwOffset, &dwSize))
        return nullptr;
    if (dwSize > static_cast<DWORD>(QEL_MSG_MAX))
    {
        // Cut at a character boundary: a byte from 0x80 leads a two-byte character, and half of
        // one would be drawn as a different character.
        const LPCBYTE p = t.lpMsgBuf + dwOffset;
        DWORD dwCut = 0;
        for (DWORD dwStep; dwCut < dwSize; dwCut += dwStep)
        {
            dwStep = (p[dwCut] & 0x80) ? 2 : 1;
            if (dwCut + dwStep > static_cast<DWORD>(QEL_MSG_MAX)) break;
        }
        dwSize = dwCut;
    }
    memcpy(s_szMsg, t.lpMsgBuf + dwOffset, dwSize);
    s_szMsg[dwSize] = '\0';
    return s_szMsg;
}
