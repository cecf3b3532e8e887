// The demo's plain script table form: one instruction per line, labels, symbols, "say" lines
// that become messages. Symbols and places are supplied by the caller.
#pragma once

#include "data/global.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

struct STORYSCRIPT
{
    std::vector<SCRIPTENTRY> rgEntry;   // entry 0 is a stop that is never run
    std::vector<std::string> rgMessage; // UTF-8, numbered from 0 in the order of "say" lines
    std::vector<size_t> rgMessageLine;  // source line of each message
    std::map<std::string, WORD> labels; // "@name" -> entry
};

// Looks up a symbol; false when it is unknown.
typedef std::function<bool(const std::string& name, int* value)> STORYSYMBOLS;
// Looks up a map place (x, y, h); false when it is unknown.
typedef std::function<bool(const std::string& name, int cell[3])> STORYPLACES;

// Assembles the text; false with "name:line: problem" on the first error. Unknown opcodes (any
// the engine would stop on in every script kind) are errors too.
bool STORY_AssembleScripts(const std::string& text, const std::string& name, const STORYSYMBOLS& symbols,
                           const STORYPLACES& places, STORYSCRIPT* out, std::string* error);
