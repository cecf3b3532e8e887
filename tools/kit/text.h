// Words ("word.dat"), messages ("m.msg" + the offset chunk) and their UTF-8 text forms.
#pragma once

#include "tools/kit/kitfile.h"

#include <string>
#include <vector>

constexpr size_t KIT_WORD_BYTES = 10;      // one word record
constexpr size_t KIT_MESSAGE_MAX = 254;    // longest message the engine hands out
constexpr size_t KIT_ENCODING_OFFSET = 30; // 0xAA here makes the engine read the set as Big5
constexpr BYTE KIT_BIG5_MARK = 0xAA;

// UTF-8 to GB2312 (EUC-CN, ASCII kept) and back; the error names the first character the target
// lacks, or the offending byte offset.
bool KIT_Utf8ToGB2312(const std::string& utf8, std::string* gb, std::string* error);
bool KIT_Utf8ToBig5(const std::string& utf8, std::string* big5, std::string* error);
bool KIT_GB2312ToUtf8(const std::string& gb, std::string* utf8, std::string* error);
// Converts engine text in either encoding to UTF-8; bytes that do not convert become "\xNN".
std::string KIT_ToUtf8Lossy(const std::string& text, bool fBig5);

// Builds "word.dat" from encoded words (index = word number), each at most 10 bytes and padded
// with blanks. Fails on a long word, on a word that starts or ends with a byte the engine trims
// (1-32), and when the result would be detected as Big5.
bool KIT_BuildWordFile(const std::vector<std::string>& words, KITBYTES* out, std::string* error);
// The records as stored, without their trailing padding (so "X1" stays "X1"); a short last
// record counts, as in the engine.
std::vector<std::string> KIT_ReadWordFile(const KITBYTES& file);
// A stored record as the engine returns it (QEL_WordFromRecord: at most 10 bytes, trimmed of
// bytes 1-32 at both ends, a trailing '1' dropped when the length is odd).
std::string KIT_EngineWord(const std::string& stored);
bool KIT_WordFileIsBig5(const KITBYTES& file);

// Builds "m.msg" and the offset chunk ("sss.mkf" 3: n + 1 little-endian offsets).
bool KIT_BuildMessages(const std::vector<std::string>& messages, KITBYTES* msgFile, KITBYTES* offsets,
                       std::string* error);
// Splits "m.msg" by the offset chunk; fails on offsets that go backwards, leave the file or make
// a message longer than the engine accepts.
bool KIT_ReadMessages(const KITBYTES& msgFile, const KITBYTES& offsets, std::vector<std::string>* messages,
                      std::string* error);

// Text form shared by words and messages: one entry per line, "NUMBER TEXT" (the text is the
// rest of the line after one blank, UTF-8; "\xNN" is a raw byte), '#' at the start of a line is a
// comment, blank lines are ignored. Numbers need not be consecutive; gaps become empty entries.
// A number given twice is an error. `name` is used in error messages.
bool KIT_ParseNumberedText(const std::string& text, const std::string& name,
                           std::vector<std::string>* entries, std::string* error);
// Encodes every entry of a parsed text form to GB2312 (raw "\xNN" bytes pass unchanged).
bool KIT_EncodeEntries(const std::vector<std::string>& utf8, const std::string& name,
                       std::vector<std::string>* gb, std::string* error);
std::string KIT_FormatNumberedText(const std::vector<std::string>& utf8);
