// Commands of holtra-data. Each command is one descriptor (name, arguments, options, help,
// handler) registered from its own file with CMD_REGISTER; the dispatcher in holtra_data.cpp
// derives the usage line, the help pages and the argument checks from the descriptors, so
// adding a command means adding one file and one line in tools/CMakeLists.txt.
//
// Conventions every command follows:
//   - names are "GROUP VERB" (e.g. "picture export"); the conversion pair is export (game
//     format to an editable one) and import (back); other verbs: list, info, render, check;
//   - exit status kExitOK, kExitData (the work failed: missing or unusable input, data errors,
//     write errors) or kExitUsage (the command line is wrong);
//   - "-" is standard input or output for an argument that reads or writes one file;
//   - an existing output file is replaced only with --force, except a rendered preview.
#pragma once

#include "common.h"

#include <string>
#include <vector>

enum KITEXIT
{
    kExitOK = 0,
    kExitData = 1,
    kExitUsage = 2,
};

// What a positional argument names. The dispatcher checks input arguments before the handler
// runs (so a missing file, a folder given for a file and two swapped arguments are named as such).
enum KITARGKIND
{
    kArgText,      // anything: a number, a text
    kArgIn,        // an existing file, or "-" for standard input
    kArgInSource,  // an existing file, or ARCHIVE:N for chunk N of an existing archive
    kArgInDir,     // an existing folder
    kArgInAny,     // an existing file or folder
    kArgOut,       // a file to write ("-" for standard output); replaced only with --force
    kArgOutSource, // kArgOut, or ARCHIVE:N: chunk N of an archive, replaced in place
    kArgOutDir,    // a folder to write into, created when missing
    kArgOutAny,    // a file or a folder to write, as the command decides (checked by it)
    kArgPreview,   // a rendered preview nobody edits: replaced without --force ("-" for standard output)
};

struct KITARG
{
    const char* name;
    KITARGKIND kind;
    bool fOptional = false; // optional arguments are filled in order after the required ones
};

struct KITOPTION
{
    const char* name;  // "--night"
    const char* value; // nullptr for a flag, else what the value is ("N", "rle|sprite|fbp")
    const char* help;
};

struct KITCALL;

struct KITCOMMAND
{
    const char* name; // "archive list"; a group ("archive") has no handler
    std::vector<KITARG> args = {};
    std::vector<KITOPTION> options = {}; // --help, and --force where there is an output, are implied
    const char* summary = "";            // one line, lower case, no full stop
    const char* help = nullptr;          // further lines, each indented by two spaces
    int (*run)(const KITCALL&) = nullptr;
    std::vector<const char*> aliases = {}; // older names, e.g. "list" or "tables-build"
};

// A parsed command line, as the handler receives it.
struct KITCALL
{
    const KITCOMMAND* command;
    std::vector<std::string> args;                            // one per KITARG, "" when left out
    std::vector<std::pair<std::string, std::string>> options; // as given ("--night", "")

    bool Has(const char* option) const;
    // The value of an option, or fallback when it is not given.
    std::string Value(const char* option, const std::string& fallback = "") const;
    bool Force() const { return Has("--force"); }
    bool Given(size_t arg) const { return !args[arg].empty(); }
};

bool CMD_Register(const KITCOMMAND& command);
#define CMD_JOIN2(a, b) a##b
#define CMD_JOIN(a, b) CMD_JOIN2(a, b)
#define CMD_REGISTER(descriptor)                                                                             \
    static const bool CMD_JOIN(g_fRegistered, __LINE__) = CMD_Register(descriptor)

// All registered commands, groups included, sorted by name.
const std::vector<const KITCOMMAND*>& CMD_Commands();

// Prints "holtra-data: MESSAGE" to standard error and returns kExitData.
int CMD_Fail(const std::string& message);
// Prints "holtra-data: MESSAGE" and the command's usage line to standard error; returns kExitUsage.
int CMD_Usage(const KITCALL& call, const std::string& message);

// Whether the command may write path: a folder is refused, an existing file needs --force.
// For outputs a command names itself (files inside an output folder).
bool CMD_CanWrite(const KITCALL& call, const std::string& path, std::string* error);

// Before a command writes numbered files ("0.png", ...) into dir: files of that kind left from
// something else would be read back with the new ones, so they are refused, or removed with
// --force. `what` names them ("frames").
bool CMD_ClearNumberedFiles(const KITCALL& call, const std::string& dir, const char* ext, const char* what,
                            std::string* error);

// "X,Y,W,H" in map pixels: X and Y signed 16-bit, W and H 1 to 4096.
bool CMD_ParseRect(const std::string& text, SDL_Rect* lpRect);

struct KITFINDING;
// A builder's verdict on what it is about to write: prints the findings of the checker's checks
// as check does (to standard error) and says whether target may be written (no errors).
bool CMD_PassesCheck(const std::vector<KITFINDING>& findings, const std::string& target);

// "holtra-data NAME ARGS" as the usage line shows it.
std::string CMD_Synopsis(const KITCOMMAND& command);
