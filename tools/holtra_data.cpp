// holtra-data: inspect, convert and build the data files of a game data set. This file is the
// entry: it finds the command a command line names, hands it to the parser or prints help, and
// turns a failed write to standard output into an error.
#include "tools/command.h"
#include "tools/dispatch.h"

#include <cstdio>
#include <cstring>

#ifndef HOLTRA_VERSION
#define HOLTRA_VERSION "unknown"
#endif

namespace
{
bool CMD_IsHelp(const char* arg)
{
    return strcmp(arg, "--help") == 0 || strcmp(arg, "-h") == 0;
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
        const KITCOMMAND* verb =
            argc >= 4 && c != nullptr ? CMD_Find(std::string(argv[2]) + " " + argv[3]) : nullptr;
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
    if (first == "--man")
    {
        CMD_PrintManPage(stdout, HOLTRA_VERSION);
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
