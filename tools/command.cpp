// The command descriptors at work: the registry, the parsing of a command line against a
// descriptor and the checks of its arguments.
#include "tools/command.h"
#include "tools/dispatch.h"
#include "tools/kit/kitfile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>

namespace
{
// Keeps the command descriptors and applies them to a command line. Descriptors enter a list
// sorted by name, and lookup, groups and help texts all read that list. CMD_Parse splits the
// arguments into options and positional values, lines the values up with the descriptor's argument
// specs and lets CMD_CheckArgs test each one against the file system. The commands then use the
// filled KITCALL, report through CMD_Fail or CMD_Usage, whose results serve as exit codes, and ask
// CMD_CanWrite about files inside an output folder.
std::vector<const KITCOMMAND*>& CMD_Registry()
{
    // Built on the first call, so a registration that runs during static initialization finds the
    // list ready whatever the order of the source files.
    static std::vector<const KITCOMMAND*> commands;
    return commands;
}

// Decides which commands are offered --force. A preview is left out because CMD_ArgProblem lets it
// replace an existing file anyway.
bool CMD_IsOutput(KITARGKIND kind)
{
    return kind == kArgOut || kind == kArgOutSource || kind == kArgOutDir || kind == kArgOutAny;
}

// Kinds for which "-" means standard input or output. For the others, such as folders, "-" is an
// ordinary name.
bool CMD_IsStream(KITARGKIND kind)
{
    return kind == kArgIn || kind == kArgInSource || kind == kArgOut || kind == kArgOutSource ||
           kind == kArgPreview;
}

bool CMD_HasOutput(const KITCOMMAND& c)
{
    return std::any_of(c.args.begin(), c.args.end(), [](const KITARG& a) { return CMD_IsOutput(a.kind); });
}

const KITOPTION kHelpOption = {"--help", nullptr, "show this help (also -h)"};

const KITOPTION kForceOption = {"--force", nullptr, "replace an output that already exists"};

// Why an argument does not fit its kind, or "" when it does.
std::string CMD_ArgProblem(bool fForce, KITARGKIND kind, const std::string& value)
{
    if (value == "-" && CMD_IsStream(kind)) return "";
    std::string path = value;
    DWORD chunk = 0;
    // For the source kinds a value may name a chunk inside an archive, as in "sss.mkf:3"; path is
    // then the archive alone, and the tests below look at that file.
    const bool fChunk =
        (kind == kArgInSource || kind == kArgOutSource) && KIT_SplitChunkSource(value, &path, &chunk);
    const KITFILEKIND k = KIT_FileKind(path);
    switch (kind)
    {
        case kArgText:
            return "";
        case kArgIn:
        case kArgInSource:
            if (k == kFileMissing) return path + ": no such file";
            if (k == kFileDir) return path + ": a folder, not a file";
            return "";
        case kArgInDir:
            if (k == kFileMissing) return path + ": no such folder";
            if (k != kFileDir) return path + ": not a folder";
            return "";
        case kArgInAny:
            if (k == kFileMissing) return path + ": no such file or folder";
            return "";
        case kArgOut:
        case kArgOutSource:
            if (k == kFileDir) return path + ": a folder, not a file";
            // Writing one chunk edits the existing archive and does not replace it, so no --force
            // is needed. This must come before the test for an existing file.
            if (fChunk && k == kFileRegular) return "";
            // Something that is neither a regular file nor a folder has no earlier file content to
            // protect.
            if (k == kFileOther && !fChunk) return "";
            if (k == kFileRegular && !fForce) return path + ": exists (--force replaces it)";
            return "";
        case kArgOutDir:
            // An existing folder passes without --force; the commands test the files they write
            // into it themselves.
            if (k != kFileMissing && k != kFileDir) return path + ": not a folder";
            return "";
        case kArgPreview:
            if (k == kFileDir) return path + ": a folder, not a file";
            return "";
        case kArgOutAny:
            return "";
    }
    // Reached only by a kind without a case above.
    return "";
}

// Relies on CMD_Parse having made call.args as long as the specs, with an empty entry for an
// optional argument left out. It stops at the first problem.
int CMD_CheckArgs(const KITCALL& call)
{
    const std::vector<KITARG>& specs = call.command->args;
    for (size_t i = 0; i < specs.size(); i++)
    {
        if (!call.Given(i)) continue;
        // A swap is suggested only if both values fail in their own place and fit in the other's.
        // For "words import" given a folder and then a text file, the first is no file and the
        // second no folder, so the two are named. The cross tests pass true for --force, so that
        // an existing output does not hide a swap.
        const std::string problem = CMD_ArgProblem(call.Force(), specs[i].kind, call.args[i]);
        if (problem.empty()) continue;
        // Two arguments that each fit the other's place were given the wrong way round.
        for (size_t j = 0; j < specs.size(); j++)
            if (j != i && call.Given(j) && specs[j].kind != specs[i].kind &&
                !CMD_ArgProblem(call.Force(), specs[j].kind, call.args[j]).empty() &&
                CMD_ArgProblem(true, specs[i].kind, call.args[j]).empty() &&
                CMD_ArgProblem(true, specs[j].kind, call.args[i]).empty())
                return CMD_Usage(call,
                                 problem + "; " + specs[i].name + " and " + specs[j].name + " seem swapped");
        return CMD_Fail(problem);
    }
    return kExitOK;
}

// Whether value is one of the words of a choice list "a|b|c"; any value passes a value that is no
// such list ("N", "X,Y,W,H").
bool CMD_IsChoice(const std::string& list, const std::string& value)
{
    // A list counts as a choice only with a bar in it and nothing but lower-case letters, digits
    // and bars. A form such as "N|auto" has a capital and so lets any value pass.
    if (list.find('|') == std::string::npos ||
        !std::all_of(list.begin(), list.end(), [](char c) { return c == '|' || islower(c) || isdigit(c); }))
        return true;
    size_t start = 0;
    for (;;)
    {
        // Walks the words between the bars. For "a|bc" the first round compares position 0 to 1,
        // the second starts at 2, finds no further bar and compares the rest. The match is on
        // whole words, so "b" fails.
        const size_t bar = list.find('|', start);
        if (list.compare(start, bar == std::string::npos ? std::string::npos : bar - start, value) == 0)
            return true;
        if (bar == std::string::npos) return false;
        start = bar + 1;
    }
}
} // namespace

bool CMD_IsGroup(const KITCOMMAND& c)
{
    return c.run == nullptr;
}

// The options a command accepts: its own, --force where it writes, and --help.
std::vector<KITOPTION> CMD_Options(const KITCOMMAND& c)
{
    std::vector<KITOPTION> all = c.options;
    // A command may describe --force in its own words; that entry is kept and the standard one is
    // not added beside it.
    const bool fForce = std::any_of(all.begin(), all.end(),
                                    [](const KITOPTION& o) { return strcmp(o.name, "--force") == 0; });
    if (CMD_HasOutput(c) && !fForce) all.push_back(kForceOption);
    all.push_back(kHelpOption);
    return all;
}

const KITCOMMAND* CMD_Find(const std::string& name)
{
    // Names win over aliases, hence two full passes. "script" is both the name of a group and an
    // alias of "script export", and the first pass settles on the group.
    for (const KITCOMMAND* c : CMD_Registry())
        if (name == c->name) return c;
    for (const KITCOMMAND* c : CMD_Registry())
        for (const char* alias : c->aliases)
            if (name == alias) return c;
    return nullptr;
}

// The group a command belongs to ("picture" for "picture export"), or null.
const KITCOMMAND* CMD_GroupOf(const KITCOMMAND& c)
{
    const char* space = strchr(c.name, ' ');
    return space == nullptr ? nullptr : CMD_Find(std::string(c.name, space));
}

// The space at the end of the prefix keeps out the group itself and names that merely begin with
// the same letters. The members come in the order of the registry, sorted by name.
std::vector<const KITCOMMAND*> CMD_Members(const KITCOMMAND& group)
{
    std::vector<const KITCOMMAND*> members;
    const std::string prefix = std::string(group.name) + " ";
    for (const KITCOMMAND* c : CMD_Registry())
        if (strncmp(c->name, prefix.c_str(), prefix.size()) == 0) members.push_back(c);
    return members;
}

// Only the command's own options bring up [OPTIONS]; --force and --help, added by CMD_Options, do
// not. The "script export" descriptor gives " DIR [OUT.txt]".
std::string CMD_ArgText(const KITCOMMAND& c)
{
    std::string s;
    if (!c.options.empty()) s += " [OPTIONS]";
    for (const KITARG& a : c.args)
        s += std::string(" ") + (a.fOptional ? "[" : "") + a.name + (a.fOptional ? "]" : "");
    return s;
}

// Options and positional arguments after the command's name; --help anywhere shows the help.
int CMD_Parse(const KITCOMMAND& c, int argc, char** argv, KITCALL* call)
{
    // Set before anything can fail, because CMD_Usage reads the command from the call.
    call->command = &c;
    const std::vector<KITOPTION> options = CMD_Options(c);
    std::vector<std::string> given;
    bool fOptions = true;
    for (int i = 0; i < argc; i++)
    {
        std::string a = argv[i];
        // A lone "-" is a value, as it stands for a standard stream, and so is an empty argument.
        // The empty test also has to come before a[0] is looked at.
        if (!fOptions || a == "-" || a.empty() || a[0] != '-')
        {
            given.push_back(a);
            continue;
        }
        if (a == "--")
        {
            // After "--" every argument is positional, which lets file names start with a dash.
            fOptions = false;
            continue;
        }
        // Stored under its long name, so Has and the option list need to know only "--force".
        if (a == "-f") a = "--force";
        std::string value;
        const size_t eq = a.find('=');
        const bool fInline = eq != std::string::npos;
        if (fInline)
        {
            // The value is copied out before the name is cut: "--rect=0,0,64,64" becomes "--rect"
            // and "0,0,64,64". Only the first equals sign splits.
            value = a.substr(eq + 1);
            a.resize(eq);
        }
        const auto o =
            std::find_if(options.begin(), options.end(), [&](const KITOPTION& k) { return a == k.name; });
        if (o == options.end()) return CMD_Usage(*call, "unknown option " + a);
        if (o->value == nullptr && fInline) return CMD_Usage(*call, a + " takes no value");
        if (o->value != nullptr && !fInline)
        {
            if (i + 1 >= argc) return CMD_Usage(*call, a + " needs a value (" + o->value + ")");
            // The next argument is taken whatever it looks like, even with a leading dash, and the
            // loop then skips it.
            value = argv[++i];
        }
        if (o->value != nullptr && !CMD_IsChoice(o->value, value))
            return CMD_Usage(*call, a + " takes " + o->value + ", not '" + value + "'");
        // Repeats are all kept in order; KITCALL::Value picks the last.
        call->options.emplace_back(a, value);
    }
    size_t required = 0;
    for (const KITARG& s : c.args) required += s.fOptional ? 0 : 1;
    if (given.size() < required)
    {
        // The optional ones are all left out, so the required ones fill up in order.
        size_t n = 0;
        // Counts the required specs to find the first one without a value. With 1 value given and
        // 2 required, the second required one is named.
        for (const KITARG& s : c.args)
            if (!s.fOptional && n++ == given.size())
                return CMD_Usage(*call, std::string(s.name) + " missing");
    }
    if (given.size() > c.args.size()) return CMD_Usage(*call, "too many arguments");
    // What is given beyond the required count goes to the optional arguments from left to right.
    // For the specs A [B] C, two values fill A and C, while three fill all.
    size_t optional = given.size() - required, next = 0;
    for (const KITARG& s : c.args)
    {
        if (s.fOptional && optional == 0)
        {
            // The empty entry keeps call->args in step with the specs, so a command can use fixed
            // indexes.
            call->args.emplace_back();
            continue;
        }
        if (s.fOptional) optional--;
        call->args.push_back(given[next++]);
    }
    return CMD_CheckArgs(*call);
}

bool KITCALL::Has(const char* option) const
{
    return std::any_of(options.begin(), options.end(), [&](const auto& o) { return o.first == option; });
}

std::string KITCALL::Value(const char* option, const std::string& fallback) const
{
    // Searches from the end so that the last of several equal options counts: "--palette 1
    // --palette 2" gives "2". The fallback is returned only if the option was not given.
    for (auto it = options.rbegin(); it != options.rend(); ++it)
        if (it->first == option) return it->second;
    return fallback;
}

// Keeps only the address, so the descriptor must live as long as the program uses the registry.
// Inserting at the upper bound keeps the list sorted by strcmp, which puts a group such as
// "script" before "script export".
bool CMD_Register(const KITCOMMAND& command)
{
    std::vector<const KITCOMMAND*>& all = CMD_Registry();
    all.insert(std::upper_bound(all.begin(), all.end(), &command,
                                [](const KITCOMMAND* a, const KITCOMMAND* b)
                                { return strcmp(a->name, b->name) < 0; }),
               &command);
    return true;
}

const std::vector<const KITCOMMAND*>& CMD_Commands()
{
    return CMD_Registry();
}

// Prints to the error stream, which keeps standard output free for exported data, and returns the
// exit code so that a caller can fail in one return statement.
int CMD_Fail(const std::string& message)
{
    fprintf(stderr, "holtra-data: %s\n", message.c_str());
    return kExitData;
}

// For a wrong command line, as against wrong data: adds the synopsis and returns a different exit
// code. call.command must be set.
int CMD_Usage(const KITCALL& call, const std::string& message)
{
    fprintf(stderr, "holtra-data: %s\nusage: %s\n", message.c_str(), CMD_Synopsis(*call.command).c_str());
    return kExitUsage;
}

// Applies the rules of a plain output file to a path the command made up itself. A missing file
// passes, an existing regular one needs --force, and a folder fails even with it.
bool CMD_CanWrite(const KITCALL& call, const std::string& path, std::string* error)
{
    *error = CMD_ArgProblem(call.Force(), kArgOut, path);
    return error->empty();
}

// Makes room for a new set of numbered files, so that old ones with higher numbers do not remain
// among them. Without --force nothing is removed and the call fails if there are any.
bool CMD_ClearNumberedFiles(const KITCALL& call, const std::string& dir, const char* ext, const char* what,
                            std::string* error)
{
    std::map<unsigned long, std::string> stale;
    if (!KIT_NumberedFiles(dir, ext, &stale, error)) return false;
    // The map is ordered by number, so the message shows the file with the lowest one as its
    // example.
    if (!stale.empty() && !call.Force())
    {
        *error = dir + ": holds " + what + " already (" +
                 std::filesystem::path(stale.begin()->second).filename().string() +
                 ", ...); --force removes them first";
        return false;
    }
    std::error_code ec;
    // Stops at the first file that cannot be removed; those before it are already gone.
    for (const auto& [n, file] : stale)
        if (!std::filesystem::remove(file, ec))
        {
            *error = file + ": " + ec.message();
            return false;
        }
    return true;
}

std::string CMD_Synopsis(const KITCOMMAND& command)
{
    return std::string("holtra-data ") + command.name + CMD_ArgText(command);
}
