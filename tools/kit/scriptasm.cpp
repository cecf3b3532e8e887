// The script assembler: mnemonics and operands to script entries, labels resolved at the end.
#include "tools/kit/script.h"

#include "scene/opcodes.h"

#include <sstream>

namespace
{
// Base 0 makes strtol take decimal, 0x hex and leading-zero octal, so "0x10" is 16 and "010" is 8.
// The whole token has to be used up: "12a" fails and leaves *value as it was.
bool KIT_ParseNumber(const std::string& token, long* value)
{
    if (token.empty()) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so a leftover error would make a good
    // number fail.
    errno = 0;
    const long v = strtol(token.c_str(), &end, 0);
    if (*end != '\0' || errno != 0) return false;
    *value = v;
    return true;
}

// The words of a line up to its comment.
std::vector<std::string> KIT_Tokens(const std::string& line)
{
    std::vector<std::string> tokens;
    std::istringstream words(line);
    for (std::string t; words >> t;)
    {
        // '#' counts only at the start of a word; "a#b" stays one token.
        if (t[0] == '#') break;
        tokens.push_back(t);
    }
    return tokens;
}

// The text of a say line: from its first quote to the last one, with nothing but a comment after.
bool KIT_SayText(const std::string& line, size_t start, std::string* text)
{
    // Taking the outermost quotes lets a text hold quotes of its own. A single quote gives close
    // == open and fails; two adjacent quotes give an empty message.
    const size_t open = line.find('"', start), close = line.rfind('"');
    if (open == std::string::npos || close == open) return false;
    // Only blanks may stand between "say" (three characters) and the first quote.
    if (line.find_first_not_of(" \t", start + 3) != open) return false;
    const size_t rest = line.find_first_not_of(" \t", close + 1);
    if (rest != std::string::npos && line[rest] != '#') return false;
    *text = line.substr(open + 1, close - open - 1);
    return true;
}
} // namespace

// One pass turns lines into entries; a label operand is stored as 0 with a fixup and filled in
// after the last line, so jumps can go forward. On failure *out holds only the part built so far.
bool KIT_AssembleScripts(const std::string& text, const std::string& name, const KITSYMBOLS& symbols,
                         const KITPLACES& places, bool fRaw, KITSCRIPT* out, std::string* error)
{
    *out = KITSCRIPT();
    // Entry 0 exists before any line is read, so the first instruction gets number 1. rgEntryLine
    // grows in step with rgEntry.
    out->rgEntry.push_back(SCRIPTENTRY{});
    out->rgEntryLine.push_back(0);
    struct FIXUP
    {
        // The entry is kept by index because rgEntry may move its storage as it grows; the line is
        // for the error message.
        size_t entry, operand, line;
        std::string label;
    };
    std::vector<FIXUP> fixups;
    std::istringstream in(text);
    std::string line;
    size_t lineNo = 0;
    const auto fail = [&](size_t n, const std::string& problem)
    {
        *error = name + ":" + std::to_string(n) + ": " + problem;
        return false;
    };
    while (std::getline(in, line))
    {
        lineNo++;
        // getline removes only the '\n', so a CRLF text still has its '\r' here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        // Say lines are taken before the split into words, since their text may hold runs of
        // blanks and '#'. The character after "say" is checked so that a longer word starting with
        // it is looked up as a mnemonic.
        if (line.compare(start, 3, "say") == 0 &&
            (line.size() == start + 3 || line[start + 3] == ' ' || line[start + 3] == '\t'))
        {
            std::string message;
            if (!KIT_SayText(line, start, &message)) return fail(lineNo, "a say line is: say \"TEXT\"");
            if (out->rgMessage.size() >= 0xFFFF) return fail(lineNo, "too many messages");
            // Entry numbers are 16 bits: 65536 entries (0 to 65535) are the most that can be
            // numbered.
            if (out->rgEntry.size() > 0xFFFF) return fail(lineNo, "too many entries");
            // The message number is the count before the push, so the first say line shows message
            // 0.
            out->rgEntry.push_back(SCRIPTENTRY{0xFFFF, {static_cast<WORD>(out->rgMessage.size()), 0, 0}});
            out->rgMessage.push_back(message);
            out->rgMessageLine.push_back(lineNo);
            out->rgEntryLine.push_back(lineNo);
            continue;
        }
        std::vector<std::string> tokens = KIT_Tokens(line);
        if (tokens[0][0] == '@')
        {
            if (tokens.size() != 1) return fail(lineNo, "a label line holds only the label");
            if (out->labels.count(tokens[0])) return fail(lineNo, "label " + tokens[0] + " defined twice");
            if (out->rgEntry.size() > 0xFFFF) return fail(lineNo, "too many entries");
            // A label takes the number of the entry that comes next, so several labels in a row
            // name the same one.
            out->labels[tokens[0]] = static_cast<WORD>(out->rgEntry.size());
            continue;
        }

        // The opcode: a mnemonic, or a raw number after "op" / ".entry0".
        SCRIPTENTRY e{0, {0, 0, 0}};
        size_t first = 1;
        const bool fEntry0 = tokens[0] == ".entry0";
        if (tokens[0] == "op" || fEntry0)
        {
            long op;
            if (!fRaw) return fail(lineNo, "raw instructions ('" + tokens[0] + "') are not allowed here");
            if (tokens.size() < 2 || !KIT_ParseNumber(tokens[1], &op) || op < 0 || op > 0xFFFF)
                return fail(lineNo, "'" + tokens[0] + "' needs an opcode from 0 to 0xFFFF");
            // A size of 1 means that nothing but the built-in entry 0 is there yet. Labels add no
            // entry, so they may come first.
            if (fEntry0 && out->rgEntry.size() != 1) return fail(lineNo, ".entry0 comes before every entry");
            e.wOperation = static_cast<WORD>(op);
            first = 2;
        }
        else if (const SCRIPTOPINFO* info = SCRIPT_OpByMnemonic(tokens[0]))
            e.wOperation = info->wOp;
        else
            return fail(lineNo, "'" + tokens[0] + "' is not a known instruction");

        // Fixups need the entry's number before the entry itself is appended.
        const size_t entry = fEntry0 ? 0 : out->rgEntry.size();
        // Counts filled operand slots, not tokens: a %place takes three, so one number followed by
        // a place is already too many.
        size_t n = 0;
        for (size_t i = first; i < tokens.size(); i++)
        {
            const std::string& t = tokens[i];
            std::vector<long> values;
            long v;
            int cell[3];
            if (t[0] == '%')
            {
                if (!places || !places(t.substr(1), cell)) return fail(lineNo, "unknown place " + t);
                values = {cell[0], cell[1], cell[2]};
            }
            else if (t[0] == '@')
            {
                // Past the third slot no fixup is recorded; the loop below reports the error.
                if (n < 3) fixups.push_back({entry, n, lineNo, t});
                values = {0};
            }
            else if (KIT_ParseNumber(t, &v))
            {
                // The range spans signed and unsigned 16-bit values: -1 and 65535 are both stored
                // as 0xFFFF.
                if (v < -32768 || v > 0xFFFF) return fail(lineNo, t + " does not fit 16 bits");
                values = {v};
            }
            else
            {
                int s;
                if (!symbols || !symbols(t, &s)) return fail(lineNo, "unknown symbol " + t);
                values = {s};
            }
            for (long x : values)
            {
                if (n >= 3) return fail(lineNo, "more than three operands");
                e.rgwOperand[n++] = static_cast<WORD>(x);
            }
        }
        if (fEntry0)
        {
            out->rgEntry[0] = e;
            out->rgEntryLine[0] = lineNo;
            continue;
        }
        if (out->rgEntry.size() > 0xFFFF) return fail(lineNo, "too many entries");
        out->rgEntry.push_back(e);
        out->rgEntryLine.push_back(lineNo);
    }
    for (const FIXUP& f : fixups)
    {
        const auto it = out->labels.find(f.label);
        if (it == out->labels.end()) return fail(f.line, "unknown label " + f.label);
        // A label after the last instruction has a number equal to the table size: with entries 0
        // to 4 it would be 5, which is no entry.
        if (it->second >= out->rgEntry.size())
            return fail(f.line, "label " + f.label + " is followed by no entry");
        out->rgEntry[f.entry].rgwOperand[f.operand] = it->second;
    }
    return true;
}
