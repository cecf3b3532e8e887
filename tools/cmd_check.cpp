// check: validates a data set folder the way the engine reads it.
#include "tools/command.h"
#include "tools/kit/check.h"

#include <cstdio>

namespace
{
// Findings go to standard output and the totals to standard error, so a pipe or redirect of the
// output carries the findings alone.
int CMD_Check(const KITCALL& call)
{
    int errors = 0, warnings = 0;
    for (const KITFINDING& f : KIT_CheckDataSet(call.args[0]))
    {
        printf("%s\n", KIT_FormatFinding(f).c_str());
        (f.fError ? errors : warnings)++;
    }
    fprintf(stderr, "holtra-data: %s: %d error%s, %d warning%s\n", call.args[0].c_str(), errors,
            errors == 1 ? "" : "s", warnings, warnings == 1 ? "" : "s");
    // Warnings do not affect the status: 0 errors and 5 warnings give kExitOK, 1 error and no
    // warnings give kExitData.
    return errors > 0 ? kExitData : kExitOK;
}

// The help text restates the summary line and exit status that CMD_Check produces, so a change to
// either belongs in both places.
const KITCOMMAND kCheck = {
    .name = "check",
    .args = {{"DIR", kArgInDir}},
    .summary = "validate the data set in DIR the way the engine reads it",
    .help =
        "  Prints one line per finding, \"FILE:CHUNK: PROBLEM\" (\"FILE: PROBLEM\" for a whole file; CHUNK "
        "is\n"
        "  the chunk, word or message number; records are named by the numbers scripts use, so event\n"
        "  objects and scenes count from 1), then \"DIR: N errors, M warnings\" on standard error.\n"
        "  Errors: things the engine stops on, crashes or hangs on, draws as garbage or silently loses:\n"
        "  missing required files, broken archive tables, undecodable or oversized chunks, pictures and\n"
        "  sprite sets that do not decode, maps naming missing tiles, numbers that point outside their\n"
        "  table, archive or object range, unknown opcodes or opcodes fatal in their script mode.\n"
        "  Warnings (marked \"warning:\"): gaps the engine tolerates: missing optional files (sounds.mkf,\n"
        "  mus.mkf, musics/NNN.mid), missing ending pictures, movies, sounds, songs, portraits, item\n"
        "  pictures, names or messages, short tables, sprite sets with fewer frames than shown, and\n"
        "  sounds or songs the game plays (a fixed number, a script, a role, an enemy, a magic) that\n"
        "  hold only silence or no notes (fillers nothing plays are fine).\n"
        "  Exit status: 1 when there is at least one error, 0 otherwise (warnings do not fail).\n",
    .run = CMD_Check,
};
} // namespace

CMD_REGISTER(kCheck);

// Gate for a command that is about to write: the caller collects the findings first and writes
// only when this returns true, as CMD_PaletteImport does. Nothing is written here; target serves
// just the message. An empty list passes silently.
bool CMD_PassesCheck(const std::vector<KITFINDING>& findings, const std::string& target)
{
    int errors = 0;
    for (const KITFINDING& f : findings)
    {
        // Warnings are printed too, though they do not block the write. Everything goes to
        // standard error here, unlike in CMD_Check.
        fprintf(stderr, "holtra-data: %s\n", KIT_FormatFinding(f).c_str());
        errors += f.fError ? 1 : 0;
    }
    if (errors > 0)
        fprintf(stderr, "holtra-data: %s: not written (%d error%s)\n", target.c_str(), errors,
                errors == 1 ? "" : "s");
    return errors == 0;
}
