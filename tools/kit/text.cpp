/*
 * Converts the engine's word and message data between its binary layouts and an editable UTF-8
 * text. On the way out, a file is split into records or messages, which are turned into UTF-8 with
 * unconvertible bytes escaped and written as numbered lines. On the way back the lines are parsed,
 * encoded to GB2312 with the escapes restored to raw bytes, and packed into a file again.
 * Functions that can fail return false with a message in `error`; by then their output may be
 * partly filled, so it is meaningful only after success.
 */
#include "tools/kit/text.h"

#include "data/bytes.h"
#include "text/words.h"

#include <cerrno>
#include <iconv.h>

// Length of the UTF-8 sequence starting with byte b (1 for a stray byte).
static size_t KIT_Utf8Length(unsigned char b)
{
    if (b >= 0xF0 && b < 0xF8) return 4;
    // Bytes from 0xF8 up fail the test above and arrive here, so this line has to send them to 1
    // instead of 3. Continuation bytes 0x80-0xBF drop through to the last return.
    if (b >= 0xE0) return b < 0xF0 ? 3 : 1;
    if (b >= 0xC0) return 2;
    return 1;
}

// Only the low four bits count, so callers pass a byte shifted right by 4 for its high digit and
// the unshifted byte for its low one.
static char KIT_HexDigit(unsigned v)
{
    return "0123456789ABCDEF"[v & 15];
}

// Needs pos < s.size(). Legacy text is described by its single byte, UTF-8 by the whole character
// and its code point.
static std::string KIT_DescribeAt(const std::string& s, size_t pos, bool fUtf8)
{
    if (!fUtf8)
    {
        std::string r = "byte 0x";
        r += KIT_HexDigit(static_cast<unsigned char>(s[pos]) >> 4);
        r += KIT_HexDigit(static_cast<unsigned char>(s[pos]));
        return r + " at offset " + std::to_string(pos);
    }
    // A sequence cut off by the end of the string is shortened to the bytes that exist, which
    // keeps the loop below in range.
    const size_t n = std::min(KIT_Utf8Length(static_cast<unsigned char>(s[pos])), s.size() - pos);
    // The mask drops the length bits of the lead byte, and each later byte adds six bits. For E4
    // B8 AD, n is 3 and the mask 0x0F: 4, then 0x138, then 0x4E2D, printed as U+4E2D.
    unsigned cp =
        n == 1 ? static_cast<unsigned char>(s[pos]) : static_cast<unsigned char>(s[pos]) & (0x7F >> n);
    for (size_t i = 1; i < n; i++) cp = (cp << 6) | (static_cast<unsigned char>(s[pos + i]) & 0x3F);
    char code[16];
    snprintf(code, sizeof(code), "U+%04X", cp);
    return "character '" + s.substr(pos, n) + "' (" + code + ") at byte " + std::to_string(pos);
}

// One iconv pass; false with the failing position described.
static bool KIT_Convert(const char* to, const char* from, const std::string& in, std::string* out,
                        std::string* error)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
    {
        *error = std::string("no conversion from ") + from + " to " + to + " on this system";
        return false;
    }
    out->clear();
    char* src = const_cast<char*>(in.data());
    size_t left = in.size();
    char buffer[256];
    bool ok = true;
    // Each pass refills the same buffer from its start while iconv advances src and left, so input
    // of any length fits through 256 bytes. Empty input skips the loop and succeeds with an empty
    // result.
    while (left > 0)
    {
        char* dst = buffer;
        size_t room = sizeof(buffer);
        const size_t r = iconv(cd, &src, &left, &dst, &room);
        out->append(buffer, dst - buffer);
        // E2BIG only means that the buffer is full, so the next pass goes on from src. On other
        // errors src stays at the offending sequence, which gives the position to report.
        if (r == static_cast<size_t>(-1) && errno != E2BIG)
        {
            const bool fUtf8 = strcmp(from, "UTF-8") == 0;
            *error = KIT_DescribeAt(in, static_cast<size_t>(src - in.data()), fUtf8) +
                     (fUtf8 ? std::string(" has no ") + to + " code" : std::string(" is not valid ") + from);
            ok = false;
            break;
        }
    }
    iconv_close(cd);
    return ok;
}

bool KIT_Utf8ToGB2312(const std::string& utf8, std::string* gb, std::string* error)
{
    return KIT_Convert("GB2312", "UTF-8", utf8, gb, error);
}

bool KIT_Utf8ToBig5(const std::string& utf8, std::string* big5, std::string* error)
{
    return KIT_Convert("BIG5", "UTF-8", utf8, big5, error);
}

bool KIT_GB2312ToUtf8(const std::string& gb, std::string* utf8, std::string* error)
{
    return KIT_Convert("UTF-8", "GB2312", gb, utf8, error);
}

std::string KIT_ToUtf8Lossy(const std::string& text, bool fBig5)
{
    // Characters are converted one at a time, so a bad pair costs only itself.
    std::string out, piece, error;
    for (size_t i = 0; i < text.size();)
    {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        // A high byte takes the next byte with it, whatever that is. This matters for Big5, where
        // the second byte may be 0x5C and must not be seen as a backslash. A high byte at the very
        // end stands alone and is escaped.
        const size_t n = (b >= 0x80 && i + 1 < text.size()) ? 2 : 1;
        // The backslash is left out here because "\x" introduces an escape in the text form: a
        // stored backslash becomes "\x5C", which KIT_EncodeEntries turns back into one byte.
        if (b >= 0x20 && b < 0x80 && b != '\\')
        {
            out += static_cast<char>(b);
        }
        else if (b >= 0x80 && n == 2 &&
                 KIT_Convert("UTF-8", fBig5 ? "BIG5" : "GB2312", text.substr(i, 2), &piece, &error))
        {
            out += piece;
        }
        else
        {
            // Backslashes and control bytes are written as raw bytes too, so the text form reads back
            // exactly and stays one entry per line.
            for (size_t k = 0; k < n; k++)
            {
                const unsigned char c = static_cast<unsigned char>(text[i + k]);
                out += "\\x";
                out += KIT_HexDigit(c >> 4);
                out += KIT_HexDigit(c);
            }
        }
        i += n;
    }
    return out;
}

bool KIT_BuildWordFile(const std::vector<std::string>& words, KITBYTES* out, std::string* error)
{
    // Filling the whole file with blanks first means that short words need no padding step, and an
    // empty word is simply ten blanks.
    out->assign(words.size() * KIT_WORD_BYTES, ' ');
    for (size_t n = 0; n < words.size(); n++)
    {
        const std::string& w = words[n];
        if (w.size() > KIT_WORD_BYTES)
        {
            *error = "word " + std::to_string(n) + " is " + std::to_string(w.size()) +
                     " bytes long (at most " + std::to_string(KIT_WORD_BYTES) + ")";
            return false;
        }
        // The lower bound of 1 keeps GB2312 bytes out of the test where char is signed, since they
        // are negative there. Zero bytes are looked for separately, anywhere in the word, because
        // reading stops at them.
        const auto trimmed = [](char c) { return c >= 1 && c <= 32; };
        if (!w.empty() && (trimmed(w.front()) || trimmed(w.back()) || w.find('\0') != std::string::npos))
        {
            *error = "word " + std::to_string(n) +
                     " starts or ends with a blank or control byte, which the engine drops";
            return false;
        }
        std::copy(w.begin(), w.end(), out->begin() + n * KIT_WORD_BYTES);
    }
    // Offset 30 is the first byte of record 3 (3 * 10), so this check has to wait until the words
    // are in place. Files with three words or fewer never reach that offset.
    if (KIT_WordFileIsBig5(*out))
    {
        *error = "word 3 begins with byte 0xAA, which makes the engine read the file as Big5";
        return false;
    }
    return true;
}

std::vector<std::string> KIT_ReadWordFile(const KITBYTES& file)
{
    // Rounds up so that a short last record is kept: 25 bytes give (25 + 9) / 10 = 3 records, the
    // last one covering bytes 20-24.
    std::vector<std::string> words((file.size() + KIT_WORD_BYTES - 1) / KIT_WORD_BYTES);
    for (size_t n = 0; n < words.size(); n++)
    {
        const size_t begin = n * KIT_WORD_BYTES;
        const size_t end = std::min(begin + KIT_WORD_BYTES, file.size());
        std::string w(file.begin() + begin, file.begin() + end);
        // The engine's copy stops at a zero byte; padding is trimmed at the end only.
        w.resize(strnlen(w.c_str(), w.size()));
        while (!w.empty() && static_cast<unsigned char>(w.back()) <= 32) w.pop_back();
        words[n] = w;
    }
    return words;
}

std::string KIT_EngineWord(const std::string& stored)
{
    char word[QEL_WORD_LENGTH + 1];
    return QEL_WordFromRecord(reinterpret_cast<LPCBYTE>(stored.data()), stored.size(), word);
}

bool KIT_WordFileIsBig5(const KITBYTES& file)
{
    // The size test comes first, so a file too short to hold the mark is not Big5 and is not read
    // past its end.
    return file.size() > KIT_ENCODING_OFFSET && file[KIT_ENCODING_OFFSET] == KIT_BIG5_MARK;
}

bool KIT_BuildMessages(const std::vector<std::string>& messages, KITBYTES* msgFile, KITBYTES* offsets,
                       std::string* error)
{
    msgFile->clear();
    offsets->clear();
    for (size_t n = 0; n < messages.size(); n++)
    {
        if (messages[n].size() > KIT_MESSAGE_MAX)
        {
            *error = "message " + std::to_string(n) + " is " + std::to_string(messages[n].size()) +
                     " bytes long (at most " + std::to_string(KIT_MESSAGE_MAX) + ")";
            return false;
        }
        // Each offset is stored before its message is appended, and the one after the loop marks
        // the end of the last message. Lengths 2, 0 and 3 give 0, 2, 2, 5; an empty list gives a
        // single 0.
        QEL_PutLE32(*offsets, static_cast<DWORD>(msgFile->size()));
        msgFile->insert(msgFile->end(), messages[n].begin(), messages[n].end());
    }
    QEL_PutLE32(*offsets, static_cast<DWORD>(msgFile->size()));
    return true;
}

bool KIT_ReadMessages(const KITBYTES& msgFile, const KITBYTES& offsets, std::vector<std::string>* messages,
                      std::string* error)
{
    messages->clear();
    // Without this check the count below would wrap around to a huge value, as 0 / 4 - 1 is
    // computed unsigned.
    if (offsets.size() < 4)
    {
        *error = "the offset table holds no end offset";
        return false;
    }
    // The engine's own bounds rule decides; only the length limit is the toolkit's stricter one.
    const size_t count = offsets.size() / 4 - 1;
    std::vector<DWORD> table(count + 1);
    for (size_t i = 0; i <= count; i++)
        table[i] = QEL_GetLE32(&offsets[4 * i]);
    // Message numbers are passed on as a WORD, so a larger count would make the cast below wrap to
    // earlier messages.
    if (count > 0xFFFF)
    {
        *error =
            "the offset table holds " + std::to_string(count) + " messages, more than message numbers reach";
        return false;
    }
    for (size_t n = 0; n < count; n++)
    {
        DWORD begin = 0, size = 0;
        if (!QEL_MsgSpan(table.data(), static_cast<int>(count), static_cast<DWORD>(msgFile.size()),
                         static_cast<WORD>(n), &begin, &size) ||
            size > KIT_MESSAGE_MAX)
        {
            *error = "message " + std::to_string(n) + ": offsets " + std::to_string(table[n]) + ".." +
                     std::to_string(table[n + 1]) + " do not give a message of at most " +
                     std::to_string(KIT_MESSAGE_MAX) + " bytes inside the " + std::to_string(msgFile.size()) +
                     "-byte message file";
            return false;
        }
        messages->emplace_back(msgFile.begin() + begin, msgFile.begin() + begin + size);
    }
    return true;
}

// Largest entry number a text form may use; keeps a typo from allocating gigabytes.
static constexpr unsigned long kMaxTextEntries = 1000000;

bool KIT_ParseNumberedText(const std::string& text, const std::string& name,
                           std::vector<std::string>* entries, std::string* error)
{
    entries->clear();
    // Tells a number that was given with empty text from a gap, as both leave an empty string in
    // entries.
    std::vector<bool> seen;
    size_t lineNo = 0;
    for (size_t pos = 0; pos < text.size();)
    {
        size_t eol = text.find('\n', pos);
        if (eol == std::string::npos) eol = text.size();
        std::string line = text.substr(pos, eol - pos);
        pos = eol + 1;
        lineNo++;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        size_t digits = 0;
        while (digits < line.size() && isdigit(static_cast<unsigned char>(line[digits]))) digits++;
        const std::string where = name + ":" + std::to_string(lineNo) + ": ";
        // At most seven digits keeps std::stoul from overflowing and throwing; the exact limit is
        // tested on the value afterwards. Leading zeros count as digits, so "0000007" is still
        // accepted as 7.
        if (digits == 0 || digits > 7 || (digits < line.size() && line[digits] != ' '))
        {
            *error = where + "expected 'NUMBER TEXT'";
            return false;
        }
        const unsigned long n = std::stoul(line.substr(0, digits));
        if (n >= kMaxTextEntries)
        {
            *error = where + "number " + std::to_string(n) + " is too large";
            return false;
        }
        if (n >= entries->size())
        {
            entries->resize(n + 1);
            seen.resize(n + 1);
        }
        if (seen[n])
        {
            *error = where + "number " + std::to_string(n) + " is given twice";
            return false;
        }
        seen[n] = true;
        (*entries)[n] = digits < line.size() ? line.substr(digits + 1) : std::string();
    }
    return true;
}

static int KIT_HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Text between escapes is converted in runs, while each "\xNN" is copied as one byte without
// passing through iconv. "A\xB0B" becomes the bytes 41 B0 42.
bool KIT_EncodeEntries(const std::vector<std::string>& utf8, const std::string& name,
                       std::vector<std::string>* gb, std::string* error)
{
    gb->assign(utf8.size(), std::string());
    for (size_t n = 0; n < utf8.size(); n++)
    {
        const std::string& s = utf8[n];
        std::string piece, converted;
        size_t start = 0;
        const auto flush = [&](size_t end)
        {
            if (!KIT_Utf8ToGB2312(s.substr(start, end - start), &converted, error))
            {
                *error = name + ": entry " + std::to_string(n) + ": " + *error;
                return false;
            }
            piece += converted;
            return true;
        };
        // An escape needs four characters, hence i + 3 < size. Anything that only resembles one,
        // such as "\xG1", stays in the run and is converted as ordinary text.
        for (size_t i = 0; i + 3 < s.size(); i++)
        {
            if (s[i] != '\\' || s[i + 1] != 'x') continue;
            const int hi = KIT_HexValue(s[i + 2]), lo = KIT_HexValue(s[i + 3]);
            if (hi < 0 || lo < 0) continue;
            if (!flush(i)) return false;
            piece += static_cast<char>(hi * 16 + lo);
            start = i + 4;
            // Together with the loop's own i++ this lands just behind the escape, at the new
            // start.
            i += 3;
        }
        if (!flush(s.size())) return false;
        (*gb)[n] = piece;
    }
    return true;
}

std::string KIT_FormatNumberedText(const std::vector<std::string>& utf8)
{
    std::string out;
    for (size_t n = 0; n < utf8.size(); n++)
    {
        out += std::to_string(n);
        // An empty entry is written as its number alone, which the parser reads back as empty.
        // Entries must not contain line breaks; KIT_ToUtf8Lossy ensures that by escaping them.
        if (!utf8[n].empty()) out += " " + utf8[n];
        out += "\n";
    }
    return out;
}
