// The script table ("sss.mkf" 4) as text: the assembler authors write it with and the
// disassembler that prints a data set's scripts in the same form, so that assembling a
// disassembly gives the table back byte for byte.
//
// One instruction per line: MNEMONIC [OPERAND...] (the mnemonics of scene/opcodes.h; missing
// operands are 0). An operand is a number (negative ones are stored as 16 bits), @label (the
// entry of a label line "@name"), %place (the three tile operands x y h of a place the caller
// knows) or a symbol the caller knows. Two forms make messages:
//   say "TEXT"     a message line with a new message holding TEXT (UTF-8; the text runs to the
//                  last quote of the line, so quotes inside need no escape), numbered from 0 in
//                  the order of the say lines;
//   msg N          a message line showing message N as it is.
// With raw instructions allowed, "op 0xNNNN [OPERAND...]" is any opcode, and ".entry0 OPCODE
// [OPERAND...]" sets entry 0 (otherwise a zero stop that is never run). '#' starts a comment.
#pragma once

#include "data/global.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

struct KITSCRIPT
{
    std::vector<SCRIPTENTRY> rgEntry;   // entry 0 is a stop that is never run
    std::vector<std::string> rgMessage; // UTF-8, in the order of the say lines
    std::vector<size_t> rgMessageLine;  // source line of each say line
    std::vector<size_t> rgEntryLine;    // source line of each entry (0: entry 0 without .entry0)
    std::map<std::string, WORD> labels; // "@name" -> entry
};

// Looks up a symbol; false when it is unknown.
typedef std::function<bool(const std::string& name, int* value)> KITSYMBOLS;
// Looks up a map place (x, y, h); false when it is unknown.
typedef std::function<bool(const std::string& name, int cell[3])> KITPLACES;

// Assembles the text; false with "name:line: problem" on the first error. Without fRaw an
// opcode no loop runs cannot be written. symbols and places may be empty.
bool KIT_AssembleScripts(const std::string& text, const std::string& name, const KITSYMBOLS& symbols,
                         const KITPLACES& places, bool fRaw, KITSCRIPT* out, std::string* error);

// What the disassembler names things by: the loaded tables (who uses each entry), the words
// (UTF-8) and the messages as stored.
struct KITSCRIPTNAMES
{
    const GAMEDATA* lpData = nullptr;
    std::vector<std::string> words;
    std::vector<std::string> messages;
    bool fBig5 = false;
};

// The text form of the whole script table: labels where entries are used by the tables or
// jumped to, a comment naming who uses each labelled entry, mnemonics, operands by kind with
// the names of what they number, new messages as say lines.
std::string KIT_DisassembleScripts(const KITSCRIPTNAMES& names);
