// The help pages, made from the descriptors: the list of all commands, a group's verbs, one
// command in full.
#include "tools/command.h"
#include "tools/dispatch.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// One line per command of a list: synopsis and summary, aliases after it.
void CMD_PrintList(FILE* out, const std::vector<const KITCOMMAND*>& commands, bool fAliases = true)
{
    // Two passes: the first builds the left column and measures its widest entry, the second
    // prints, because the padding of each line depends on that width.
    std::vector<std::string> left;
    size_t width = 0;
    for (const KITCOMMAND* c : commands)
    {
        left.push_back(std::string(c->name) + (CMD_IsGroup(*c) ? "" : CMD_ArgText(*c)));
        width = std::max(width, left.back().size());
    }
    // The cap keeps one long synopsis from pushing every summary far to the right; below it, the
    // longest entry sets the width and no line breaks.
    width = std::min<size_t>(width, 40);
    for (size_t i = 0; i < commands.size(); i++)
    {
        const KITCOMMAND* c = commands[i];
        std::string line = "  " + left[i];
        // Either way the summary starts after width + 4 characters, two of them the indent. At
        // width 40 a 12-character entry gets 30 spaces, while a 45-character one is followed by a
        // new line and 44 spaces.
        line += left[i].size() > width ? "\n" + std::string(width + 4, ' ')
                                       : std::string(width + 2 - left[i].size(), ' ');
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
        // The first test asks whether the line holds a word yet, so an overlong word goes on a
        // line of its own without an empty line before it. The 1 is the joining space: a line of
        // 95 still takes a 4-letter word (100) but not a 5-letter one (101).
        if (line.size() > indent.size() && line.size() + 1 + word.size() > kWidth)
        {
            out += line + "\n";
            line = indent;
        }
        line += (line.size() > indent.size() ? " " : "") + word;
        start = end + 1;
    }
    // The line being filled has not been written yet; empty text gives just the indent and a
    // newline.
    return out + line + "\n";
}
} // namespace

// The caller picks the stream: standard output when help was asked for, standard error after a
// missing or unknown command.
void CMD_PrintTopHelp(FILE* out)
{
    fprintf(out, "usage: holtra-data COMMAND [OPTIONS] ARGS...\n"
                 "       holtra-data --help | --version | --man\n\n"
                 "commands:\n");
    std::vector<const KITCOMMAND*> leaves;
    std::string aliases;
    for (const KITCOMMAND* c : CMD_Commands())
    {
        // Groups stay out of the list, but their aliases are still collected below.
        if (!CMD_IsGroup(*c)) leaves.push_back(c);
        for (const char* a : c->aliases)
            aliases += std::string(aliases.empty() ? "" : ", ") + "'" + a + "' for '" + c->name + "'";
    }
    CMD_PrintList(out, leaves, false);
    fprintf(out, "\n'holtra-data COMMAND --help' shows one command in full (or the commands of a group,\n"
                 "e.g. 'holtra-data picture --help').\n");
    if (!aliases.empty()) fputs(CMD_Wrap("Older names still work: " + aliases + ".", "").c_str(), out);
    fprintf(out,
            "Exit status: 0 done; 1 the work failed (missing or unusable input, data errors, a failed\n"
            "write); 2 the command line is wrong (unknown command or option, wrong or swapped arguments).\n");
}

void CMD_PrintGroupHelp(FILE* out, const KITCOMMAND& group)
{
    fprintf(out, "usage: holtra-data %s VERB ...\n%s\n\n", group.name, group.summary);
    CMD_PrintList(out, CMD_Members(group));
    // No newline is added after the help text, so a descriptor's help must end with its own.
    if (group.help != nullptr) fprintf(out, "\n%s", group.help);
    fprintf(out, "\n'holtra-data %s VERB --help' shows one in full.\n", group.name);
}

void CMD_PrintCommandHelp(FILE* out, const KITCOMMAND& c)
{
    fprintf(out, "usage: %s\n", CMD_Synopsis(c).c_str());
    for (const char* alias : c.aliases)
        fprintf(out, "   or: holtra-data %s%s\n", alias, CMD_ArgText(c).c_str());
    fprintf(out, "%s\n", c.summary);
    if (c.help != nullptr) fprintf(out, "\n%s", c.help);
    fprintf(out, "\noptions:\n");
    for (const KITOPTION& o : CMD_Options(c))
    {
        const std::string left = std::string(o.name) + (o.value ? std::string(" ") + o.value : "");
        // A left part longer than 22 characters is not cut; it only shifts its help text to the
        // right.
        fprintf(out, "  %-22s %s\n", left.c_str(), o.help);
    }
    // Notes in the group's help are repeated on the page of each of its commands.
    const KITCOMMAND* group = CMD_GroupOf(c);
    if (group != nullptr && group->help != nullptr) fprintf(out, "\n%s", group->help);
}
