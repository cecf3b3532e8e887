// check: validates a data set folder the way the engine reads it.
#include "tools/commands.h"
#include "tools/kit/check.h"

#include <cstdio>
#include <filesystem>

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
