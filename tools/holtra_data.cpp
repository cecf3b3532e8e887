// holtra-data: inspect, convert and build the data files of a game data set. This file is the
// dispatcher: it finds the command descriptor, parses and checks the command line against it,
// prints help pages from it, and turns a failed write to standard output into an error.
#include "tools/command.h"
#include "tools/kit/kitfile.h"

#include <algorithm>
#include <cstdio>
#include <cctype>
#include <cstring>

#ifndef HOLTRA_VERSION
#define HOLTRA_VERSION "unknown"
#endif

namespace
{
std::vector<const KITCOMMAND*>& CMD_Registry()
{
    static std::vector<const KITCOMMAND*> commands;
    return commands;
}

bool CMD_IsGroup(const KITCOMMAND& c)
{
    return c.run == nullptr;
}

bool CMD_IsOutput(KITARGKIND kind)
{
    return kind == kArgOut || kind == kArgOutSource || kind == kArgOutDir || kind == kArgOutAny;
}

bool CMD_IsStream(KITARGKIND kind)
{
    return kind == kArgIn || kind == kArgInSource || kind == kArgOut || kind == kArgOutSource || kind == kArgPreview;
}

bool CMD_HasOutput(const KITCOMMAND& c)
{
    return std::any_of(c.args.begin(), c.args.end(), [](const KITARG& a) { return CMD_IsOutput(a.kind); });
}

const KITOPTION kHelpOption = {"--help", nullptr, "show this help (also -h)"};
const KITOPTION kForceOption = {"--force", nullptr, "replace an output that already exists"};

// The options a command accepts: its own, --force where it writes, and --help.
std::vector<KITOPTION> CMD_Options(const KITCOMMAND& c)
{
    std::vector<KITOPTION> all = c.options;
    const bool fForce = std::any_of(all.begin(), all.end(), [](const KITOPTION& o) {
        return strcmp(o.name, "--force") == 0;
    });
    if (CMD_HasOutput(c) && !fForce) all.push_back(kForceOption);
    all.push_back(kHelpOption);
    return all;
}

const KITCOMMAND* CMD_Find(const std::string& name)
{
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

std::vector<const KITCOMMAND*> CMD_Members(const KITCOMMAND& group)
{
    std::vector<const KITCOMMAND*> members;
    const std::string prefix = std::string(group.name) + " ";
    for (const KITCOMMAND* c : CMD_Registry())
        if (strncmp(c->name, prefix.c_str(), prefix.size()) == 0) members.push_back(c);
    return members;
}

bool CMD_IsHelp(const char* arg)
{
    return strcmp(arg, "--help") == 0 || strcmp(arg, "-h") == 0;
}

std::string CMD_ArgText(const KITCOMMAND& c)
{
    std::string s;
    if (!c.options.empty()) s += " [OPTIONS]";
    for (const KITARG& a : c.args) s += std::string(" ") + (a.fOptional ? "[" : "") + a.name + (a.fOptional ? "]" : "");
    return s;
}

// One line per command of a list: synopsis and summary, aliases after it.
void CMD_PrintList(FILE* out, const std::vector<const KITCOMMAND*>& commands, bool fAliases = true)
{
    std::vector<std::string> left;
    size_t width = 0;
    for (const KITCOMMAND* c : commands)
    {
        left.push_back(std::string(c->name) + (CMD_IsGroup(*c) ? "" : CMD_ArgText(*c)));
        width = std::max(width, left.back().size());
    }
    width = std::min<size_t>(width, 40);
    for (size_t i = 0; i < commands.size(); i++)
    {
        const KITCOMMAND* c = commands[i];
        std::string line = "  " + left[i];
        line += left[i].size() > width ? "\n" + std::string(width + 4, ' ') : std::string(width + 2 - left[i].size(), ' ');
        line += c->summary;
        if (fAliases && !c->aliases.empty())
        {
            line += " (also";
            for (const char* a : c->aliases) line += std::string(" '") + a + "'";
            line += ")";
        }
        fprintf(out, "%s\n", line.c_str());
    }
}

// Words of text filled into lines of at most kWidth columns, each line starting with indent.
std::string CMD_Wrap(const std::string& text, const std::string& indent)
{
    constexpr size_t kWidth = 100;
    std::string out, line = indent;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        if (line.size() > indent.size() && line.size() + 1 + word.size() > kWidth)
        {
            out += line + "\n";
            line = indent;
        }
        line += (line.size() > indent.size() ? " " : "") + word;
        start = end + 1;
    }
    return out + line + "\n";
}

void CMD_PrintTopHelp(FILE* out)
{
    fprintf(out, "usage: holtra-data COMMAND [OPTIONS] ARGS...\n"
                 "       holtra-data --help | --version\n\n"
                 "commands:\n");
    std::vector<const KITCOMMAND*> leaves;
    std::string aliases;
    for (const KITCOMMAND* c : CMD_Registry())
    {
        if (!CMD_IsGroup(*c)) leaves.push_back(c);
        for (const char* a : c->aliases) aliases += std::string(aliases.empty() ? "" : ", ") + "'" + a + "' for '" + c->name + "'";
    }
    CMD_PrintList(out, leaves, false);
    fprintf(out, "\n'holtra-data COMMAND --help' shows one command in full (or the commands of a group,\n"
                 "e.g. 'holtra-data picture --help').\n");
    if (!aliases.empty()) fputs(CMD_Wrap("Older names still work: " + aliases + ".", "").c_str(), out);
    fprintf(out, "Exit status: 0 done; 1 the work failed (missing or unusable input, data errors, a failed\n"
                 "write); 2 the command line is wrong (unknown command or option, wrong or swapped arguments).\n");
}

void CMD_PrintGroupHelp(FILE* out, const KITCOMMAND& group)
{
    fprintf(out, "usage: holtra-data %s VERB ...\n%s\n\n", group.name, group.summary);
    CMD_PrintList(out, CMD_Members(group));
    if (group.help != nullptr) fprintf(out, "\n%s", group.help);
    fprintf(out, "\n'holtra-data %s VERB --help' shows one in full.\n", group.name);
}

void CMD_PrintCommandHelp(FILE* out, const KITCOMMAND& c)
{
    fprintf(out, "usage: %s\n", CMD_Synopsis(c).c_str());
    for (const char* alias : c.aliases) fprintf(out, "   or: holtra-data %s%s\n", alias, CMD_ArgText(c).c_str());
    fprintf(out, "%s\n", c.summary);
    if (c.help != nullptr) fprintf(out, "\n%s", c.help);
    fprintf(out, "\noptions:\n");
    for (const KITOPTION& o : CMD_Options(c))
    {
        const std::string left = std::string(o.name) + (o.value ? std::string(" ") + o.value : "");
        fprintf(out, "  %-22s %s\n", left.c_str(), o.help);
    }
    const KITCOMMAND* group = CMD_GroupOf(c);
    if (group != nullptr && group->help != nullptr) fprintf(out, "\n%s", group->help);
}

// Why an argument does not fit its kind, or "" when it does.
std::string CMD_ArgProblem(bool fForce, KITARGKIND kind, const std::string& value)
{
    if (value == "-" && CMD_IsStream(kind)) return "";
    std::string path = value;
    DWORD chunk = 0;
    const bool fChunk = (kind == kArgInSource || kind == kArgOutSource) && KIT_SplitChunkSource(value, &path, &chunk);
    const KITFILEKIND k = KIT_FileKind(path);
    switch (kind)
    {
    case kArgText:
        return "";
    case kArgIn:
    case kArgInSource:
        if (k == kFileMissing) return path + ": no such file";
        if (k == kFileDir) return path + ": a folder, not a file";
        if (k == kFileOther) return path + ": not a regular file";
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
        if (fChunk && k == kFileRegular) return "";
        if (k == kFileOther && !fChunk) return "";
        if (k == kFileRegular && !fForce) return path + ": exists (--force replaces it)";
        return "";
    case kArgOutDir:
        if (k != kFileMissing && k != kFileDir) return path + ": not a folder";
        return "";
    case kArgPreview:
        if (k == kFileDir) return path + ": a folder, not a file";
        return "";
    case kArgOutAny:
        return "";
    }
    return "";
}

int CMD_CheckArgs(const KITCALL& call)
{
    const std::vector<KITARG>& specs = call.command->args;
    for (size_t i = 0; i < specs.size(); i++)
    {
        if (!call.Given(i)) continue;
        const std::string problem = CMD_ArgProblem(call.Force(), specs[i].kind, call.args[i]);
        if (problem.empty()) continue;
        // Two arguments that each fit the other's place were given the wrong way round.
        for (size_t j = 0; j < specs.size(); j++)
            if (j != i && call.Given(j) && specs[j].kind != specs[i].kind &&
                !CMD_ArgProblem(call.Force(), specs[j].kind, call.args[j]).empty() &&
                CMD_ArgProblem(true, specs[i].kind, call.args[j]).empty() &&
                CMD_ArgProblem(true, specs[j].kind, call.args[i]).empty())
                return CMD_Usage(call, problem + "; " + specs[i].name + " and " + specs[j].name +
                                           " seem swapped");
        return CMD_Fail(problem);
    }
    return kExitOK;
}

// Whether value is one of the words of a choice list "a|b|c"; any value passes a value that is no
// such list ("N", "X,Y,W,H").
bool CMD_IsChoice(const std::string& list, const std::string& value)
{
    if (list.find('|') == std::string::npos ||
        !std::all_of(list.begin(), list.end(), [](char c) { return c == '|' || islower(c) || isdigit(c); }))
        return true;
    size_t start = 0;
    for (;;)
    {
        const size_t bar = list.find('|', start);
        if (list.compare(start, bar == std::string::npos ? std::string::npos : bar - start, value) == 0) return true;
        if (bar == std::string::npos) return false;
        start = bar + 1;
    }
}

// Options and positional arguments after the command's name; --help anywhere shows the help.
int CMD_Parse(const KITCOMMAND& c, int argc, char** argv, KITCALL* call)
{
    call->command = &c;
    const std::vector<KITOPTION> options = CMD_Options(c);
    std::vector<std::string> given;
    bool fOptions = true;
    for (int i = 0; i < argc; i++)
    {
        std::string a = argv[i];
        if (!fOptions || a == "-" || a.empty() || a[0] != '-')
        {
            given.push_back(a);
            continue;
        }
        if (a == "--")
        {
            fOptions = false;
            continue;
        }
        if (a == "-f") a = "--force";
        std::string value;
        const size_t eq = a.find('=');
        const bool fInline = eq != std::string::npos;
        if (fInline)
        {
            value = a.substr(eq + 1);
            a.resize(eq);
        }
        const auto o = std::find_if(options.begin(), options.end(), [&](const KITOPTION& k) { return a == k.name; });
        if (o == options.end()) return CMD_Usage(*call, "unknown option " + a);
        if (o->value == nullptr && fInline) return CMD_Usage(*call, a + " takes no value");
        if (o->value != nullptr && !fInline)
        {
            if (i + 1 >= argc) return CMD_Usage(*call, a + " needs a value (" + o->value + ")");
            value = argv[++i];
        }
        if (o->value != nullptr && !CMD_IsChoice(o->value, value))
            return CMD_Usage(*call, a + " takes " + o->value + ", not '" + value + "'");
        call->options.emplace_back(a, value);
    }
    size_t required = 0;
    for (const KITARG& s : c.args) required += s.fOptional ? 0 : 1;
    if (given.size() < required)
    {
        // The optional ones are all left out, so the required ones fill up in order.
        size_t n = 0;
        for (const KITARG& s : c.args)
            if (!s.fOptional && n++ == given.size()) return CMD_Usage(*call, std::string(s.name) + " missing");
    }
    if (given.size() > c.args.size()) return CMD_Usage(*call, "too many arguments");
    size_t optional = given.size() - required, next = 0;
    for (const KITARG& s : c.args)
    {
        if (s.fOptional && optional == 0)
        {
            call->args.emplace_back();
            continue;
        }
        if (s.fOptional) optional--;
        call->args.push_back(given[next++]);
    }
    return CMD_CheckArgs(*call);
}

bool CMD_ArgsAskHelp(int argc, char** argv)
{
    for (int i = 0; i < argc; i++)
    {
        if (strcmp(argv[i], "--") == 0) return false;
        if (CMD_IsHelp(argv[i])) return true;
    }
    return false;
}

int CMD_Dispatch(int argc, char** argv)
{
    if (argc < 2)
    {
        CMD_PrintTopHelp(stderr);
        return kExitUsage;
    }
    const std::string first = argv[1];
    if (CMD_IsHelp(argv[1]) || first == "help")
    {
        const KITCOMMAND* c = argc >= 3 && first == "help" ? CMD_Find(argv[2]) : nullptr;
        const KITCOMMAND* verb = argc >= 4 && c != nullptr ? CMD_Find(std::string(argv[2]) + " " + argv[3]) : nullptr;
        if (verb != nullptr) c = verb;
        if (c == nullptr)
            CMD_PrintTopHelp(stdout);
        else if (CMD_IsGroup(*c))
            CMD_PrintGroupHelp(stdout, *c);
        else
            CMD_PrintCommandHelp(stdout, *c);
        return kExitOK;
    }
    if (first == "--version")
    {
        printf("holtra-data %s\n", HOLTRA_VERSION);
        return kExitOK;
    }
    // The longest name wins: "tables export" before the old single-word "tables".
    const KITCOMMAND* c = argc >= 3 ? CMD_Find(first + " " + argv[2]) : nullptr;
    int used = 2;
    if (c == nullptr || strchr(first.c_str(), ' ') != nullptr)
    {
        c = CMD_Find(first);
        used = 1;
    }
    if (c == nullptr)
    {
        fprintf(stderr, "holtra-data: unknown command '%s'\n\n", first.c_str());
        CMD_PrintTopHelp(stderr);
        return kExitUsage;
    }
    if (CMD_IsGroup(*c))
    {
        // A group name may also be the old name of one of its commands ("tables DIR").
        const KITCOMMAND* alias = nullptr;
        for (const KITCOMMAND* m : CMD_Members(*c))
            for (const char* a : m->aliases)
                if (first == a) alias = m;
        const bool fHelp = argc >= 3 && CMD_IsHelp(argv[2]);
        if (alias == nullptr || argc < 3 || fHelp)
        {
            if (fHelp)
            {
                CMD_PrintGroupHelp(stdout, *c);
                return kExitOK;
            }
            fprintf(stderr, "holtra-data: %s: ", c->name);
            if (argc >= 3)
                fprintf(stderr, "unknown verb '%s'\n", argv[2]);
            else
                fprintf(stderr, "give a verb\n");
            const char* lead = "usage:";
            for (const KITCOMMAND* m : CMD_Members(*c))
            {
                fprintf(stderr, "%s %s\n", lead, CMD_Synopsis(*m).c_str());
                lead = "   or:";
            }
            return kExitUsage;
        }
        c = alias;
    }
    if (CMD_ArgsAskHelp(argc - 1 - used, argv + 1 + used))
    {
        CMD_PrintCommandHelp(stdout, *c);
        return kExitOK;
    }
    KITCALL call;
    const int parsed = CMD_Parse(*c, argc - 1 - used, argv + 1 + used, &call);
    if (parsed != kExitOK) return parsed;
    return c->run(call);
}
} // namespace

bool KITCALL::Has(const char* option) const
{
    return std::any_of(options.begin(), options.end(), [&](const auto& o) { return o.first == option; });
}

std::string KITCALL::Value(const char* option, const std::string& fallback) const
{
    for (auto it = options.rbegin(); it != options.rend(); ++it)
        if (it->first == option) return it->second;
    return fallback;
}

bool CMD_Register(const KITCOMMAND& command)
{
    std::vector<const KITCOMMAND*>& all = CMD_Registry();
    all.insert(std::upper_bound(all.begin(), all.end(), &command,
                                [](const KITCOMMAND* a, const KITCOMMAND* b) { return strcmp(a->name, b->name) < 0; }),
               &command);
    return true;
}

const std::vector<const KITCOMMAND*>& CMD_Commands()
{
    return CMD_Registry();
}

int CMD_Fail(const std::string& message)
{
    fprintf(stderr, "holtra-data: %s\n", message.c_str());
    return kExitData;
}

int CMD_Usage(const KITCALL& call, const std::string& message)
{
    fprintf(stderr, "holtra-data: %s\nusage: %s\n", message.c_str(), CMD_Synopsis(*call.command).c_str());
    return kExitUsage;
}

bool CMD_CanWrite(const KITCALL& call, const std::string& path, std::string* error)
{
    *error = CMD_ArgProblem(call.Force(), kArgOut, path);
    return error->empty();
}

std::string CMD_Synopsis(const KITCOMMAND& command)
{
    return std::string("holtra-data ") + command.name + CMD_ArgText(command);
}

int main(int argc, char** argv)
{
    int status = CMD_Dispatch(argc, argv);
    // Output that never arrived is a failure, whatever the command thought (a full disk, a closed pipe).
    if (fflush(stdout) != 0 || ferror(stdout))
    {
        fprintf(stderr, "holtra-data: standard output: write error\n");
        if (status == kExitOK) status = kExitData;
    }
    return status;
}
