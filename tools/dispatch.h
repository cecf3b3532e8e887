// The dispatcher's own parts, shared by holtra_data.cpp, command.cpp and help.cpp; commands
// include tools/command.h only.
#pragma once

#include "tools/command.h"

#include <cstdio>

// A group is a descriptor without a handler ("picture" for "picture export" ...).
bool CMD_IsGroup(const KITCOMMAND& c);
// A command or group by name or older name, or null.
const KITCOMMAND* CMD_Find(const std::string& name);
const KITCOMMAND* CMD_GroupOf(const KITCOMMAND& c);
std::vector<const KITCOMMAND*> CMD_Members(const KITCOMMAND& group);
// The options a command accepts: its own, --force where it writes, and --help.
std::vector<KITOPTION> CMD_Options(const KITCOMMAND& c);
// " [OPTIONS] ARG [OPT]" as the usage line shows the arguments.
std::string CMD_ArgText(const KITCOMMAND& c);
// Options and positional arguments after the command's name, checked against the descriptor;
// kExitOK, or the status of the usage or input error it printed.
int CMD_Parse(const KITCOMMAND& c, int argc, char** argv, KITCALL* call);

void CMD_PrintTopHelp(FILE* out);
void CMD_PrintGroupHelp(FILE* out, const KITCOMMAND& group);
void CMD_PrintCommandHelp(FILE* out, const KITCOMMAND& c);
// The whole manual page, in the man format.
void CMD_PrintManPage(FILE* out, const char* lpszVersion);
