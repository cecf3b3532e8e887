// check: validates a data set folder the way the engine reads it.
#include "tools/commands.h"
#include "tools/kit/check.h"

#include <cstdio>
#include <filesystem>

const char* const CMD_CheckHelp =
    "  Prints one line per finding, \"FILE:CHUNK: PROBLEM\" (\"FILE: PROBLEM\" for a whole file; CHUNK is\n"
    "  the chunk, word or message number), and a count on standard error.\n"
    "  Errors: things the engine stops on, crashes or hangs on, draws as garbage or silently loses:\n"
    "  missing required files, broken archive tables, undecodable or oversized chunks, pictures and\n"
    "  sprite sets that do not decode, maps naming missing tiles, numbers that point outside their\n"
    "  table, archive or object range, unknown opcodes or opcodes fatal in their script mode.\n"
    "  Warnings (marked \"warning:\"): gaps the engine tolerates: missing optional files (sounds.mkf,\n"
    "  mus.mkf, musics/NNN.mid), missing ending pictures, movies, sounds, songs, portraits, item\n"
    "  pictures, names or messages, short tables, sprite sets with fewer frames than shown.\n"
    "  Exit status: 1 when there is at least one error, 0 otherwise (warnings do not fail).\n";

int CMD_Check(int argc, char** argv)
{
    if (argc != 1) return CMD_Fail("usage: holtra-data check DIR");
    std::error_code ec;
    if (!std::filesystem::is_directory(argv[0], ec))
        return CMD_Fail(std::string(argv[0]) + ": not a directory");
    int errors = 0, warnings = 0;
    for (const KITFINDING& f : KIT_CheckDataSet(argv[0]))
    {
        printf("%s\n", KIT_FormatFinding(f).c_str());
        (f.fError ? errors : warnings)++;
    }
    if (errors > 0 || warnings > 0)
        fprintf(stderr, "holtra-data: %s: %d errors, %d warnings\n", argv[0], errors, warnings);
    return errors > 0 ? 1 : 0;
}
