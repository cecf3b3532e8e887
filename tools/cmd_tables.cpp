// tables commands: the tables of "sss.mkf" and "data.mkf" as JSON, and back.
#include "tools/command.h"
#include "tools/kit/check.h"
#include "tools/kit/kitfile.h"
#include "tools/kit/json.h"
#include "tools/kit/tables.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace
{
// Converts the two table archives to one JSON document and back. Export reads every chunk of both
// archives into memory and formats them together; import parses the document into the same two
// chunk lists, checks them and rebuilds both files. The archives are handled as a pair throughout,
// so a failure to read, parse or check either one ends the command before anything is written.
int CMD_TablesExport(const KITCALL& call)
{
    const std::string& dir = call.args[0];
    std::vector<KITBYTES> sss, data;
    std::string error;
    if (!KIT_ReadMKF((fs::path(dir) / "sss.mkf").string(), &sss, &error)) return CMD_Fail(error);
    if (!KIT_ReadMKF((fs::path(dir) / "data.mkf").string(), &data, &error)) return CMD_Fail(error);
    const std::string text = KIT_FormatJson(KIT_TablesToJson(sss, data));
    if (!KIT_WriteFile(call.Given(1) ? call.args[1] : "-", KITBYTES(text.begin(), text.end()), &error))
        return CMD_Fail(error);
    return 0;
}

// The order is parse, check, ask for permission, make the folder, write. A document that fails the
// check ends with kExitData and leaves the folder as it was.
int CMD_TablesImport(const KITCALL& call)
{
    const std::string &in = call.args[0], &dir = call.args[1];
    std::string error;
    KITJSON j;
    if (!KIT_ReadJsonFile(in, &j, &error)) return CMD_Fail(error);
    std::vector<KITBYTES> sss, data;
    if (!KIT_TablesFromJson(j, &sss, &data, &error)) return CMD_Fail(in + ": " + error);
    if (!CMD_PassesCheck(KIT_CheckTableArchives(sss, data), dir)) return kExitData;
    const std::string sssPath = (fs::path(dir) / "sss.mkf").string(),
                      dataPath = (fs::path(dir) / "data.mkf").string();
    // Both targets are tested before the first write. Otherwise an existing "data.mkf" without
    // --force would stop the command only after "sss.mkf" had been replaced.
    for (const std::string& path : {sssPath, dataPath})
        if (!CMD_CanWrite(call, path, &error)) return CMD_Fail(error);

    std::error_code ec;
    // An existing folder is no error here, so ec reports only a folder that cannot be made.
    fs::create_directories(dir, ec);
    if (ec) return CMD_Fail(dir + ": " + ec.message());
    if (!KIT_WriteFile(sssPath, KIT_BuildMKF(sss), &error)) return CMD_Fail(error);
    if (!KIT_WriteFile(dataPath, KIT_BuildMKF(data), &error)) return CMD_Fail(error);
    return 0;
}

// Having no run function is what makes this a group to CMD_IsGroup.
const KITCOMMAND kGroup = {
    .name = "tables",
    .summary = "the game-data tables of \"sss.mkf\" and \"data.mkf\" as JSON, and back",
    .help = "  The JSON holds every chunk of both archives (tables as records, the others as base64), so\n"
            "  an import of an unchanged export rebuilds both archives byte for byte.\n",
};
const KITCOMMAND kExport = {
    .name = "tables export",
    .args = {{"DIR", kArgInDir}, {"OUT.json", kArgOut, true}},
    .summary = "write the tables of DIR/sss.mkf and DIR/data.mkf as JSON (to standard output by default)",
    .run = CMD_TablesExport,
    .aliases = {"tables"},
};
const KITCOMMAND kImport = {
    .name = "tables import",
    .args = {{"JSON", kArgIn}, {"OUTDIR", kArgOutDir}},
    .summary = "build OUTDIR/sss.mkf and OUTDIR/data.mkf from that JSON (- reads standard input)",
    .run = CMD_TablesImport,
    .aliases = {"tables-build"},
};
} // namespace

CMD_REGISTER(kGroup);
CMD_REGISTER(kExport);
CMD_REGISTER(kImport);
