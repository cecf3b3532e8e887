/*
 * Turns a line-based script text into a table of fixed-size entries, a message list and a label
 * map. One pass over the lines emits entries and notes each operand that names a label; a second
 * pass fills those operands in, so a script can jump forward to a label defined later. Symbols and
 * map places are resolved through the caller's callbacks during the first pass. The first problem
 * ends the work with its line number, leaving the output partly filled.
 */
#include "demo/story/storyscript.h"

#include <cctype>
#include <sstream>

// Opcodes some script loop or the interpreter accepts; everything else stops the engine.
static bool STORY_IsKnownOpcode(unsigned op)
{
    // Taken together, the tests accept 0x0000 to 0x00A7 except four gaps, plus 0xFFFF.
    if (op == 0xFFFF || op <= 0x000A || op == 0x00A7) return true;
    if (op < 0x000B || op > 0x00A6) return false;
    return op != 0x0032 && op != 0x0048 && op != 0x0072 && op != 0x009D;
}

static bool STORY_ParseNumber(const std::string& token, long* value)
{
    if (token.empty()) return false;
    char* end = nullptr;
    // Base 0 lets the prefix choose the radix: 0x10 is 16, 010 is 8 and 10 is ten.
    const long v = strtol(token.c_str(), &end, 0);
    // The whole token must be consumed, so 12ab is refused here and later tried as a symbol.
    if (*end != '\0') return false;
    *value = v;
    return true;
}

bool STORY_AssembleScripts(const std::string& text, const std::string& name, const STORYSYMBOLS& symbols,
                           const STORYPLACES& places, STORYSCRIPT* out, std::string* error)
{
    *out = STORYSCRIPT();
    // With this slot taken, the first instruction is entry 1 and no label can resolve to 0.
    out->rgEntry.push_back(SCRIPTENTRY{});
    struct FIXUP
    {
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
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        // Handled before the line is split into tokens, so the message keeps its inner spaces and
        // any '#'.
        if (line.compare(start, 4, "say ") == 0 || line.substr(start) == "say")
        {
            const std::string message = line.size() > start + 4 ? line.substr(start + 4) : std::string();
            if (out->rgMessage.size() >= 0xFFFF) return fail(lineNo, "too many messages");
            SCRIPTENTRY e{0xFFFF, {static_cast<WORD>(out->rgMessage.size()), 0, 0}};
            out->rgMessage.push_back(message);
            out->rgMessageLine.push_back(lineNo);
            out->rgEntry.push_back(e);
            continue;
        }
        std::vector<std::string> tokens;
        std::istringstream words(line);
        for (std::string t; words >> t;)
        {
            if (t[0] == '#') break;
            tokens.push_back(t);
        }
        if (tokens[0][0] == '@')
        {
            if (tokens.size() != 1) return fail(lineNo, "a label line holds only the label");
            if (out->labels.count(tokens[0])) return fail(lineNo, "label " + tokens[0] + " defined twice");
            // The label takes the number of the next entry, which must fit a WORD; several labels
            // may share one entry.
            if (out->rgEntry.size() > 0xFFFF) return fail(lineNo, "too many entries");
            out->labels[tokens[0]] = static_cast<WORD>(out->rgEntry.size());
            continue;
        }
        long op;
        if (!STORY_ParseNumber(tokens[0], &op) || op < 0 || op > 0xFFFF || !STORY_IsKnownOpcode(op))
            return fail(lineNo, "'" + tokens[0] + "' is not a known opcode");
        SCRIPTENTRY e{static_cast<WORD>(op), {0, 0, 0}};
        size_t n = 0;
        for (size_t i = 1; i < tokens.size(); i++)
        {
            const std::string& t = tokens[i];
            int cell[3];
            std::vector<long> values;
            long v;
            if (t[0] == '%')
            {
                if (!places(t.substr(1), cell)) return fail(lineNo, "unknown place " + t);
                values = {cell[0], cell[1], cell[2]};
            }
            else if (t[0] == '@')
            {
                // A fourth operand gets no fixup, as it has no slot; the count check below then
                // reports it.
                if (n < 3) fixups.push_back({out->rgEntry.size(), n, lineNo, t});
                values = {0};
            }
            else if (STORY_ParseNumber(t, &v))
            {
                // Signed and unsigned spellings both pass: -1 and 0xFFFF store the same word.
                if (v < -32768 || v > 0xFFFF) return fail(lineNo, t + " does not fit 16 bits");
                values = {v};
            }
            else
            {
                int s;
                if (!symbols(t, &s)) return fail(lineNo, "unknown symbol " + t);
                values = {s};
            }
            for (long x : values)
            {
                // A place counts as three operands, so it fits only when it is the sole one.
                if (n >= 3) return fail(lineNo, "more than three operands");
                e.rgwOperand[n++] = static_cast<WORD>(x);
            }
        }
        if (out->rgEntry.size() > 0xFFFF) return fail(lineNo, "too many entries");
        out->rgEntry.push_back(e);
    }
    for (const FIXUP& f : fixups)
    {
        const auto it = out->labels.find(f.label);
        if (it == out->labels.end()) return fail(f.line, "unknown label " + f.label);
        // A label at the end of the text would point past the table.
        if (it->second >= out->rgEntry.size())
            return fail(f.line, "label " + f.label + " is followed by no entry");
        out->rgEntry[f.entry].rgwOperand[f.operand] = it->second;
    }
    return true;
}
