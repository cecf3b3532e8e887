// save commands: a saved game as JSON and back, through the record descriptions of the tables.
#include "tools/command.h"
#include "tools/kit/json.h"
#include "tools/kit/kitfile.h"
#include "tools/kit/tables.h"

#include "data/savegame.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
// The slot described field by field, the same way the tables describe their records (and with
// their descriptions for the table records the slot carries).
const KITFIELD g_rgPartyFields[] = {KIT_F(PARTY, wPlayerRole), KIT_F(PARTY, x), KIT_F(PARTY, y),
                                    KIT_F(PARTY, wFrame), KIT_F(PARTY, wImageOffset)};
// Each map has to follow its field list and come before any list that nests it, so the definitions
// run from the innermost records out to the whole slot.
const KITRECORDMAP g_PartyMap = KIT_MAP(g_rgPartyFields, PARTY);
const KITFIELD g_rgTrailFields[] = {KIT_F(TRAIL, x), KIT_F(TRAIL, y), KIT_F(TRAIL, wDirection)};
const KITRECORDMAP g_TrailMap = KIT_MAP(g_rgTrailFields, TRAIL);
// The reserved word is listed like the others so that its value survives an export and import.
const KITFIELD g_rgExperienceFields[] = {KIT_F(EXPERIENCE, wExp), KIT_F(EXPERIENCE, wReserved),
                                         KIT_F(EXPERIENCE, wLevel), KIT_F(EXPERIENCE, wCount)};
const KITRECORDMAP g_ExperienceMap = KIT_MAP(g_rgExperienceFields, EXPERIENCE);
// Eight lists share one description. In the JSON they sit two levels deep: Exp in the slot, then
// the list, then the fields of g_ExperienceMap.
const KITFIELD g_rgAllExperienceFields[] = {KIT_FS(ALLEXPERIENCE, rgPrimaryExp, g_ExperienceMap),
                                            KIT_FS(ALLEXPERIENCE, rgHealthExp, g_ExperienceMap),
                                            KIT_FS(ALLEXPERIENCE, rgMagicExp, g_ExperienceMap),
                                            KIT_FS(ALLEXPERIENCE, rgAttackExp, g_ExperienceMap),
                                            KIT_FS(ALLEXPERIENCE, rgMagicPowerExp, g_ExperienceMap),
                                            KIT_FS(ALLEXPERIENCE, rgDefenseExp, g_ExperienceMap),
                                            KIT_FS(ALLEXPERIENCE, rgDexterityExp, g_ExperienceMap),
                                            KIT_FS(ALLEXPERIENCE, rgFleeExp, g_ExperienceMap)};
const KITRECORDMAP g_AllExperienceMap = KIT_MAP(g_rgAllExperienceFields, ALLEXPERIENCE);
const KITFIELD g_rgPoisonFields[] = {KIT_F(POISONSTATUS, wPoisonID), KIT_F(POISONSTATUS, wPoisonScript)};
const KITRECORDMAP g_PoisonMap = KIT_MAP(g_rgPoisonFields, POISONSTATUS);
const KITFIELD g_rgInventoryFields[] = {KIT_F(INVENTORY, wItem), KIT_F(INVENTORY, nAmount),
                                        KIT_F(INVENTORY, nAmountInUse)};
const KITRECORDMAP g_InventoryMap = KIT_MAP(g_rgInventoryFields, INVENTORY);

// Inventory and event objects are listed up to their last non-zero entry.
const KITFIELD g_rgSaveFields[] = {
    KIT_F(SAVEDGAME, wSavedTimes),
    KIT_F(SAVEDGAME, wViewportX),
    KIT_F(SAVEDGAME, wViewportY),
    KIT_F(SAVEDGAME, nPartyMember),
    KIT_F(SAVEDGAME, wNumScene),
    KIT_F(SAVEDGAME, wPaletteOffset),
    KIT_F(SAVEDGAME, wPartyDirection),
    KIT_F(SAVEDGAME, wNumMusic),
    KIT_F(SAVEDGAME, wNumBattleMusic),
    KIT_F(SAVEDGAME, wNumBattleField),
    KIT_F(SAVEDGAME, wScreenWave),
    KIT_F(SAVEDGAME, wBattleSpeed),
    KIT_F(SAVEDGAME, wCollectValue),
    KIT_F(SAVEDGAME, wLayer),
    KIT_F(SAVEDGAME, wChaseRange),
    KIT_F(SAVEDGAME, wChasespeedChangeCycles),
    KIT_F(SAVEDGAME, nFollower),
    KIT_F(SAVEDGAME, rgwReserved2),
    KIT_F(SAVEDGAME, dwCash),
    KIT_FS(SAVEDGAME, rgParty, g_PartyMap),
    KIT_FS(SAVEDGAME, rgTrail, g_TrailMap),
    KIT_FS(SAVEDGAME, Exp, g_AllExperienceMap),
    KIT_FS(SAVEDGAME, PlayerRoles, KIT_TableMap(kTablePlayerRoles)),
    KIT_FS(SAVEDGAME, rgPoisonStatus, g_PoisonMap),
    KIT_FT(SAVEDGAME, rgInventory, g_InventoryMap),
    KIT_FS(SAVEDGAME, rgScene, KIT_TableMap(kTableScene)),
    KIT_FS(SAVEDGAME, rgObject, KIT_TableMap(kTableObject)),
    KIT_FT(SAVEDGAME, rgEventObject, KIT_TableMap(kTableEventObject)),
};
// Export and import both go through this one map, which keeps them in step. A slot field left out
// of it would be missing from the JSON and come back as zero, because import starts from a zeroed
// slot; that is why rgwReserved2 is listed too.
const KITRECORDMAP g_SaveMap = KIT_MAP(g_rgSaveFields, SAVEDGAME);

// Why the engine would refuse the slot, or empty: its own ranges, then, when the slot's folder
// holds a data set, what it names there (the engine looks in its own folder the same way).
std::string SlotRefusal(const SAVEDGAME& s, const std::string& strSlotPath)
{
    // This check needs only the slot itself, so it runs first and a refusal here saves opening the
    // archives. A null result means no objection.
    if (LPCSTR why = QEL_CheckSavedGame(&s)) return why;
    const std::filesystem::path dir = std::filesystem::path(strSlotPath).parent_path();
    // A file that is not there gives a null pointer and no error. For a slot path without a folder
    // the names are looked up in the current folder.
    const auto open = [&](const char* name) { return fopen((dir / name).string().c_str(), "rb"); };
    // The order matters: the code below picks the files by index, 0 and 1 for the tables and 2 to
    // 4 for the check against the data.
    FILE* rgfp[] = {open("sss.mkf"), open("data.mkf"), open("map.mkf"), open("gop.mkf"), open("mgo.mkf")};
    std::string why;
    // Both table archives are needed to know what the slot may name. Without either, the second
    // check is skipped and the slot passes on its own ranges alone.
    if (rgfp[0] != nullptr && rgfp[1] != nullptr)
    {
        std::unique_ptr<GAMEDATA> g(new GAMEDATA{});
        GAMETABLE iTable;
        // Zero means the tables were loaded. Otherwise why stays empty, so a data set that cannot
        // be loaded is not held against the slot.
        if (QEL_LoadStaticTables(g.get(), rgfp[0], rgfp[1], &iTable) == 0)
        {
            // The reason is copied into a std::string before the tables are freed, so it stays
            // valid whatever the pointer refers to.
            if (LPCSTR missing = QEL_CheckSavedGameData(&s, g.get(), rgfp[2], rgfp[3], rgfp[4])) why = missing;
            QEL_FreeStaticTables(g.get());
        }
    }
    // Reached whether or not the check ran, so each file that did open is closed. The null test is
    // needed because fclose must not be given a null pointer.
    for (FILE* fp : rgfp)
        if (fp != nullptr) fclose(fp);
    return why;
}

// Reads a slot file into the record and prints it as JSON through g_SaveMap. Only a file that
// cannot be opened or read as a slot stops it; what the engine would object to is a warning.
int CMD_SaveDump(const KITCALL& call)
{
    const char* path = call.args[0].c_str();
    if (call.args[0] == "-")
        return CMD_Usage(call, "FILE.rpg: give a slot file (standard input is not read)");
    // A slot takes 190064 bytes on disk, so the record is kept on the heap and not on the stack.
    std::unique_ptr<SAVEDGAME> s(new SAVEDGAME{});
    const INT r = QEL_ReadSavedGame(path, s.get());
    // The reader tells two failures apart: -1 for a file that does not open, other non-zero values
    // for contents that are not a slot.
    if (r == -1) return CMD_Fail(std::string(path) + ": cannot open");
    if (r != 0) return CMD_Fail(std::string(path) + ": not a saved game (a slot file has 190064 bytes)");
    const std::string why = SlotRefusal(*s, path);
    // The export goes on after the warning, so a slot the engine turns down can still be looked at
    // and corrected as JSON. The warning goes to standard error and does not mix with JSON on
    // standard output.
    if (!why.empty())
        fprintf(stderr, "holtra-data: %s: warning: the engine refuses this slot: %s\n", path, why.c_str());
    const std::string text =
        KIT_FormatJson(KIT_RecordMapToJson(g_SaveMap, reinterpret_cast<LPCBYTE>(s.get())));
    std::string error;
    // The second argument is optional; without it the text goes to "-", standard output.
    if (!KIT_WriteFile(call.Given(1) ? call.args[1] : "-", KITBYTES(text.begin(), text.end()), &error))
        return CMD_Fail(error);
    return 0;
}

// Turns the JSON into a complete slot in memory and writes the file last, so a mistake in the JSON
// leaves an existing slot as it was.
int CMD_SaveBuild(const KITCALL& call)
{
    const std::string &in = call.args[0], &out = call.args[1];
    std::string error;
    KITJSON j;
    if (!KIT_ReadJsonFile(in, &j, &error)) return CMD_Fail(error);
    // The zeroed start matters: inventory and event objects are listed only up to their last
    // non-zero entry, and the entries left out have to end up as zero.
    std::unique_ptr<SAVEDGAME> s(new SAVEDGAME{});
    if (!KIT_RecordMapFromJson(g_SaveMap, j, reinterpret_cast<LPBYTE>(s.get()), "", &error))
        return CMD_Fail(in + ": " + error);
    // The check looks beside the output file, so the slot is compared with the data set of the
    // folder it is going to.
    const std::string why = SlotRefusal(*s, out);
    if (!why.empty())
        fprintf(stderr, "holtra-data: %s: warning: the engine refuses this slot: %s\n", out.c_str(), why.c_str());
    // A refused slot is still written and the exit status is still 0; the warning above is the
    // only sign.
    if (!KIT_WriteFile(out, KIT_WriteRecord(*s), &error)) return CMD_Fail(error);
    return 0;
}
const KITCOMMAND kGroup = {
    .name = "save",
    .summary = "a saved game (slot file 1.rpg to 5.rpg) as JSON, and back byte for byte",
};
// The optional mark on OUT.json goes with the Given(1) test in CMD_SaveDump; making the argument
// required would leave that default unused. The alias lets "save dump" name the same command.
const KITCOMMAND kExport = {
    .name = "save export",
    .args = {{"FILE.rpg", kArgIn}, {"OUT.json", kArgOut, true}},
    .summary = "write a saved game as JSON (to standard output by default)",
    .help = "  Inventory and event objects are listed up to their last non-zero entry; the rest of the\n"
            "  slot is zero. A slot the engine would refuse is exported with a warning naming the reason.\n",
    .run = CMD_SaveDump,
    .aliases = {"save dump"},
};
// JSON may be "-" here, while export needs a real slot file, because the slot reader is given a
// path.
const KITCOMMAND kImport = {
    .name = "save import",
    .args = {{"JSON", kArgIn}, {"FILE.rpg", kArgOut}},
    .summary = "write a saved game from that JSON (- reads standard input)",
    .help = "  A slot the engine would refuse is written with a warning naming the reason.\n",
    .run = CMD_SaveBuild,
    .aliases = {"save build"},
};
} // namespace

CMD_REGISTER(kGroup);
CMD_REGISTER(kExport);
CMD_REGISTER(kImport);
