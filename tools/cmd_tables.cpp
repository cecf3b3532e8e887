// Table commands: dump the tables of "sss.mkf" and "data.mkf" as JSON and rebuild them from it.
#include "tools/commands.h"
#include "tools/kit/kitfile.h"
#include "tools/kit/tables.h"

#include <filesystem>

namespace fs = std::filesystem;

int CMD_Tables(int argc, char** argv)
{
    if (argc != 1) return CMD_Fail("usage: holtra-data tables DIR");
    std::vector<KITBYTES> sss, data;
    std::string error;
    if (!KIT_ReadMKF((fs::path(argv[0]) / "sss.mkf").string(), &sss, &error)) return CMD_Fail(error);
    if (!KIT_ReadMKF((fs::path(argv[0]) / "data.mkf").string(), &data, &error)) return CMD_Fail(error);
    if (!KIT_PrintJson(KIT_TablesToJson(sss, data))) return CMD_Fail("standard output: write error");
    return 0;
}

int CMD_TablesBuild(int argc, char** argv)
{
    if (argc != 2) return CMD_Fail("usage: holtra-data tables-build JSON OUTDIR");
    std::string error;
    KITJSON j;
    if (!KIT_ReadJsonFile(argv[0], &j, &error)) return CMD_Fail(error);
    std::vector<KITBYTES> sss, data;
    if (!KIT_TablesFromJson(j, &sss, &data, &error)) return CMD_Fail(std::string(argv[0]) + ": " + error);

    std::error_code ec;
    fs::create_directories(argv[1], ec);
    if (ec) return CMD_Fail(std::string(argv[1]) + ": " + ec.message());
    if (!KIT_WriteFile((fs::path(argv[1]) / "sss.mkf").string(), KIT_BuildMKF(sss), &error))
        return CMD_Fail(error);
    if (!KIT_WriteFile((fs::path(argv[1]) / "data.mkf").string(), KIT_BuildMKF(data), &error))
        return CMD_Fail(error);
    return 0;
}
