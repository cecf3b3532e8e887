// Checks of the words and the messages.
#include "tools/kit/checker.h"
#include "tools/kit/text.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

// The word records as the engine reads them; returns the number of words.
int CHECK_WordFile(const KITBYTES& words, std::vector<KITFINDING>& out)
{
    // Words are numbered from 0, so a file of 60 words ends at word 59 and lacks word 60; 61 is
    // the smallest count that passes without a warning.
    const int nWords = static_cast<int>(KIT_ReadWordFile(words).size());
    if (nWords < kFirstFreeWord)
        out.push_back({"word.dat", -1,
                       "holds " + CHECK_Num(nWords) + " words; the engine shows words up to 60", false});
    // Exactly 65536 words still pass, since their numbers run from 0 to 65535.
    if (nWords > 0x10000)
        out.push_back(
            {"word.dat", -1,
             "holds " + CHECK_Num(nWords) + " words; word numbers end at 65535, so the rest are never shown",
             true});
    const bool fBig5 = KIT_WordFileIsBig5(words);
    // Writing the bound as i + 1 keeps it from wrapping below zero on an empty file.
    for (size_t i = 0; i + 1 < words.size(); i++)
    {
        if (words[i] < 0x80) continue;
        // A lead byte in the last place of a record would take its trail byte from the next word,
        // so it is reported even when the two bytes would form a drawable pair.
        if (!CHECK_PairDrawable(words[i], words[i + 1], fBig5) || (i % KIT_WORD_BYTES) == KIT_WORD_BYTES - 1)
        {
            out.push_back(
                {"word.dat", static_cast<int>(i / KIT_WORD_BYTES),
                 std::string("holds a byte pair the ") + (fBig5 ? "Big5" : "GB2312") + " font cannot draw",
                 false});
            // Moves to the last byte of this record, so the loop's own step lands on the next one
            // and a word gives at most one finding. With records of 10 bytes, i = 23 becomes 29
            // and the scan goes on at 30.
            i = (i / KIT_WORD_BYTES + 1) * KIT_WORD_BYTES - 1;
            continue;
        }
        // Steps over the trail byte, which may itself be 0x80 or more and must not be taken for a
        // lead.
        i++;
    }
    return nWords;
}

// The messages as the engine's text library holds them: lpOffsets has nMsgs + 1 entries.
void CHECK_Messages(const DWORD* lpOffsets, int nMsgs, LPCBYTE lpBuf, DWORD dwBufSize, bool fBig5,
                    std::vector<KITFINDING>& out)
{
    if (nMsgs > 0x10000)
        out.push_back({"sss.mkf", 3,
                       "the offset table holds " + CHECK_Num(nMsgs) +
                           " messages; message numbers end at 65535, so the rest are never shown",
                       true});
    // The extra entry after the last message is where that message ends, so it should equal the
    // file size.
    if (nMsgs > 0 && lpOffsets[nMsgs] != dwBufSize)
        out.push_back({"m.msg", -1,
                       "the offset table ends at " + CHECK_Num(lpOffsets[nMsgs]) + ", the file holds " +
                           CHECK_Num(dwBufSize) + " bytes",
                       false});
    // Stops at 65535 because the number is passed on as a WORD: 65536 would wrap to message 0 and
    // check it again.
    for (int n = 0; n < nMsgs && n <= 0xFFFF; n++)
    {
        DWORD dwOffset, dwSize;
        if (!QEL_MsgSpan(lpOffsets, nMsgs, dwBufSize, static_cast<WORD>(n), &dwOffset, &dwSize))
        {
            // A bad span is filed under the offset table's chunk, while findings about the text
            // itself carry the message number in the chunk field.
            out.push_back({"sss.mkf", 3,
                           "message " + CHECK_Num(n) + ": offsets " + CHECK_Num(lpOffsets[n]) + ".." +
                               CHECK_Num(lpOffsets[n + 1]) + " do not lie inside m.msg (" +
                               CHECK_Num(dwBufSize) + " bytes)",
                           true});
            continue;
        }
        if (dwSize > static_cast<DWORD>(QEL_MSG_MAX))
            out.push_back({"m.msg", n,
                           "message of " + CHECK_Num(dwSize) + " bytes is cut at " + CHECK_Num(QEL_MSG_MAX),
                           false});
        const LPCBYTE m = lpBuf + dwOffset;
        // The checks below look only at the part that is kept after the cut.
        const DWORD len = std::min(dwSize, static_cast<DWORD>(QEL_MSG_MAX));
        // The message is handed out as a C string: a zero byte ends it.
        const LPCBYTE zero = std::find(m, m + len, 0);
        // Zero bytes that merely pad the end are accepted: 41 00 00 passes, 41 00 42 is reported.
        // Without a zero byte the range is empty and nothing is found.
        if (std::any_of(zero, m + len, [](BYTE b) { return b != 0; }))
            out.push_back({"m.msg", n, "message holds a zero byte; the text after it is never shown", true});
        // Every byte from 0x80 up takes the next one as its trail byte, whatever it is.
        for (DWORD i = 0; i < len; i++)
        {
            if (m[i] < 0x80) continue;
            // A lead byte in the last kept place has no trail byte, which also happens when the
            // cut splits a pair.
            if (i + 1 >= len || !CHECK_PairDrawable(m[i], m[i + 1], fBig5))
            {
                out.push_back({"m.msg", n,
                               std::string("message holds a byte pair the ") + (fBig5 ? "Big5" : "GB2312") +
                                   " font cannot draw",
                               false});
                break;
            }
            i++;
        }
    }
}

// Checks the raw word file first, then loads words and messages through the engine's library and
// checks the messages. The archive records must be filled before this runs, because the library
// reads through their open handles.
void CHECKER::CheckText()
{
    const std::string wordPath = (fs::path(m_strDir) / "word.dat").string();
    const std::string msgPath = (fs::path(m_strDir) / "m.msg").string();
    KITBYTES words;
    std::string error;
    bool fBig5 = false;
    if (!fs::is_regular_file(wordPath))
        Error("word.dat", -1, CHECK_RequiredAbsent(wordPath));
    else if (!KIT_ReadFile(wordPath, &words, &error))
        Error("word.dat", -1, error);
    else
    {
        m_nWords = CHECK_WordFile(words, m_rgFindings);
        fBig5 = KIT_WordFileIsBig5(words);
    }
    if (!fs::is_regular_file(msgPath))
    {
        Error("m.msg", -1, CHECK_RequiredAbsent(msgPath));
        // m_nMessages stays at -1 here, which marks the message count as unknown rather than zero.
        return;
    }
    // The absent word file has its finding already, so the load is not tried.
    if (!fs::is_regular_file(wordPath)) return;

    // The engine's text library reads the words, the messages and their offsets.
    FILE* fpWord = fopen(wordPath.c_str(), "rb");
    FILE* fpMsg = fopen(msgPath.c_str(), "rb");
    const INT r = fpWord != nullptr && fpMsg != nullptr
                      ? QEL_LoadText(fpWord, fpMsg, Arc("sss.mkf").fp, Arc("data.mkf").fp)
                      : -1;
    // Only the two files opened here are closed; the archive handles stay with the CHECKER, whose
    // destructor closes them.
    if (fpWord != nullptr) fclose(fpWord);
    if (fpMsg != nullptr) fclose(fpMsg);
    if (r != 0)
    {
        Error("m.msg", -1, "the text library cannot load word.dat and m.msg");
        return;
    }
    const TEXTLIB& t = g_TextLib;
    // From here on the library's own word count replaces the one from CHECK_WordFile.
    m_nWords = t.nWords;
    const KITBYTES* offsets = Raw("sss.mkf", 3);
    if (offsets != nullptr && !offsets->empty())
    {
        m_nMessages = t.nMsgs;
        // Each offset takes 4 bytes: a table of 10 bytes holds two offsets and 2 bytes over.
        if (offsets->size() % 4 != 0)
            Warn("sss.mkf", 3,
                 "message offset table of " + CHECK_Num(offsets->size()) +
                     " bytes is not a whole number of offsets");
    }
    CHECK_Messages(t.lpMsgOffset, t.nMsgs, t.lpMsgBuf, t.dwMsgBufSize, fBig5, m_rgFindings);
    // Must come after CHECK_Messages, which reads through the library's own pointers.
    QEL_FreeText();
}
