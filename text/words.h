// Words ("word.dat"), messages ("m.msg" with the offsets of "sss.mkf" chunk 3) and the text
// library record whose dialog fields the dialog boxes use.
#pragma once

#include "data/qelcommon.h"

constexpr int QEL_WORD_LENGTH = 10;         // bytes of one word record
constexpr int QEL_MSG_MAX = 254;            // longest message handed out; longer ones are cut
constexpr WORD QEL_ADDITIONAL_WORD = 10000; // first built-in word number
constexpr int QEL_NUM_ADDITIONAL_WORDS = 6;
constexpr int QEL_DIALOG_ICONS_SIZE = 282; // largest dialog icon set read

// TRUE when the data set's texts are Big5, FALSE for GB2312 (the fonts read the mark).
extern BOOL fIsBig5;

// Where a dialog box stands (TEXTLIB.bDialogPosition).
typedef enum tagDIALOGPOSITION
{
    kDialogUpper = 0,
    kDialogCenter,
    kDialogLower,
    kDialogCenterWindow
} DIALOGPOSITION;

typedef struct tagTEXTLIB
{
    LPBYTE lpWordBuf;
    LPBYTE lpMsgBuf;
    LPDWORD lpMsgOffset;

    int nWords;
    int nMsgs;

    int nCurrentDialogLine;
    BYTE bCurrentFontColor;
    QEL_POS posIcon;
    QEL_POS posDialogTitle;
    QEL_POS posDialogText;
    BYTE bDialogPosition;
    BYTE bIcon;
    int iDelayTime;
    BOOL fUserSkip;
    BOOL fPlayingRNG;

    // The icon set as read (at most QEL_DIALOG_ICONS_SIZE bytes) and the zero padding that makes
    // a final table entry at the set's end an empty frame, as for every other sprite set.
    BYTE bufDialogIcons[QEL_DIALOG_ICONS_SIZE + QEL_SPRITE_PADDING];

    // Bytes held by lpWordBuf and lpMsgBuf; every lookup stays inside them.
    DWORD dwWordBufSize;
    DWORD dwMsgBufSize;
} TEXTLIB, *LPTEXTLIB;

extern TEXTLIB g_TextLib;

extern const char g_rgszAdditionalWords[QEL_NUM_ADDITIONAL_WORDS][11];
extern const char g_rgszAdditionalWordsGB[QEL_NUM_ADDITIONAL_WORDS][11];

// Loads "word.dat", "m.msg", the message offsets and the dialog icons from open streams: the
// two text files and the archives "sss.mkf" and "data.mkf"; sets the dialog defaults. 0 on
// success, -1 when memory runs out (nothing stays allocated).
INT QEL_LoadText(FILE* fpWord, FILE* fpMsg, FILE* fpSSS, FILE* fpDATA);
// Frees the loaded buffers; safe when nothing was loaded.
void QEL_FreeText();

// The word as a zero-terminated string in a buffer the next call overwrites, a built-in word
// for 10000-10005, or null for a number past the end.
LPCSTR QEL_GetWord(WORD wNumWord);
// The message as stored, in a buffer the next call overwrites, or null for a number past the
// end or offsets that do not give a message inside "m.msg".
LPCSTR QEL_GetMsg(WORD wNumMsg);

// One word record as QEL_GetWord returns it: at most 10 bytes of lpRecord (a zero ends it
// early), trimmed of bytes 1-32 at both ends, then a trailing '1' dropped when the length is
// odd. lpszOut holds 11 bytes; returns lpszOut.
LPSTR QEL_WordFromRecord(LPCBYTE lpRecord, size_t nBytes, char lpszOut[QEL_WORD_LENGTH + 1]);
// Where message wNumMsg lies in a message file of dwMsgSize bytes, from a table of nMsgs + 1
// offsets: FALSE when it is past the end, its offsets decrease or it leaves the file. The size
// is not limited here.
BOOL QEL_MsgSpan(const DWORD* lpOffsets, int nMsgs, DWORD dwMsgSize, WORD wNumMsg, DWORD* lpdwOffset,
                 DWORD* lpdwSize);
