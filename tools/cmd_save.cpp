// save command: a saved game as JSON and back. The table records (player roles, scenes,
// objects, event objects) use the tables' JSON mappings; the game variables are listed here.
#include "tools/command.h"
#include "tools/kit/kitfile.h"
#include "tools/kit/tables.h"

#include "data/savegame.h"

#include <cstddef>
#include <memory>
#include <string>

namespace
{
enum SAVEKIND
{
    kWord,
    kShort,
    kDword
};

struct SAVEFIELD
{
    const char* name;
    size_t offset;
    SAVEKIND kind;
};

#define SF(REC, FIELD, KIND)                                                                                 \
    SAVEFIELD                                                                                                \
    {                                                                                                        \
#FIELD, offsetof(REC, FIELD), KIND                                                                   \
    }

const SAVEFIELD g_rgScalars[] = {
    SF(SAVEDGAME, wSavedTimes, kWord),
    SF(SAVEDGAME, wViewportX, kWord),
    SF(SAVEDGAME, wViewportY, kWord),
    SF(SAVEDGAME, nPartyMember, kWord),
    SF(SAVEDGAME, wNumScene, kWord),
    SF(SAVEDGAME, wPaletteOffset, kWord),
    SF(SAVEDGAME, wPartyDirection, kWord),
    SF(SAVEDGAME, wNumMusic, kWord),
    SF(SAVEDGAME, wNumBattleMusic, kWord),
    SF(SAVEDGAME, wNumBattleField, kWord),
    SF(SAVEDGAME, wScreenWave, kWord),
    SF(SAVEDGAME, wBattleSpeed, kWord),
    SF(SAVEDGAME, wCollectValue, kWord),
    SF(SAVEDGAME, wLayer, kWord),
    SF(SAVEDGAME, wChaseRange, kWord),
    SF(SAVEDGAME, wChasespeedChangeCycles, kWord),
    SF(SAVEDGAME, nFollower, kWord),
    {"rgwReserved2[0]", offsetof(SAVEDGAME, rgwReserved2), kWord},
    {"rgwReserved2[1]", offsetof(SAVEDGAME, rgwReserved2) + 2, kWord},
    {"rgwReserved2[2]", offsetof(SAVEDGAME, rgwReserved2) + 4, kWord},
    SF(SAVEDGAME, dwCash, kDword),
};
const SAVEFIELD g_rgParty[] = {SF(PARTY, wPlayerRole, kWord), SF(PARTY, x, kShort), SF(PARTY, y, kShort),
                               SF(PARTY, wFrame, kWord), SF(PARTY, wImageOffset, kWord)};
const SAVEFIELD g_rgTrail[] = {SF(TRAIL, x, kWord), SF(TRAIL, y, kWord), SF(TRAIL, wDirection, kWord)};
const SAVEFIELD g_rgExperience[] = {SF(EXPERIENCE, wExp, kWord), SF(EXPERIENCE, wReserved, kWord),
                                    SF(EXPERIENCE, wLevel, kWord), SF(EXPERIENCE, wCount, kWord)};
const SAVEFIELD g_rgPoison[] = {SF(POISONSTATUS, wPoisonID, kWord), SF(POISONSTATUS, wPoisonScript, kWord)};
const SAVEFIELD g_rgInventory[] = {SF(INVENTORY, wItem, kWord), SF(INVENTORY, nAmount, kWord),
                                   SF(INVENTORY, nAmountInUse, kWord)};
const char* const g_rgExpArrays[] = {"rgPrimaryExp",    "rgHealthExp",  "rgMagicExp",     "rgAttackExp",
                                     "rgMagicPowerExp", "rgDefenseExp", "rgDexterityExp", "rgFleeExp"};

template <size_t N> KITJSON FieldsToJson(const SAVEFIELD (&fields)[N], LPCBYTE p)
{
    KITJSON j = KITJSON::object();
    for (const SAVEFIELD& f : fields)
    {
        if (f.kind == kDword)
        {
            DWORD v;
            memcpy(&v, p + f.offset, 4);
            j[f.name] = v;
            continue;
        }
        WORD v;
        memcpy(&v, p + f.offset, 2);
        if (f.kind == kShort)
            j[f.name] = static_cast<SHORT>(v);
        else
            j[f.name] = v;
    }
    return j;
}

template <size_t N>
bool FieldsFromJson(const SAVEFIELD (&fields)[N], const KITJSON& j, LPBYTE p, const std::string& where,
                    std::string* error)
{
    if (!j.is_object())
    {
        *error = where + ": expected an object";
        return false;
    }
    for (const auto& item : j.items())
    {
        bool known = false;
        for (const SAVEFIELD& f : fields) known = known || item.key() == f.name;
        if (!known)
        {
            *error = where + (where.empty() ? "" : ": ") + "unknown field \"" + item.key() + "\"";
            return false;
        }
    }
    for (const SAVEFIELD& f : fields)
    {
        const std::string at = where + (where.empty() ? "" : ".") + f.name;
        if (!j.contains(f.name) || !j[f.name].is_number_integer())
        {
            *error = at + ": missing or not an integer";
            return false;
        }
        const long long v = j[f.name].get<long long>();
        const long long lo = f.kind == kShort ? -32768 : 0;
        const long long hi = f.kind == kDword ? 0xFFFFFFFFLL : f.kind == kShort ? 32767 : 65535;
        if (v < lo || v > hi)
        {
            *error = at + ": out of range";
            return false;
        }
        if (f.kind == kDword)
        {
            const DWORD d = static_cast<DWORD>(v);
            memcpy(p + f.offset, &d, 4);
        }
        else
        {
            const WORD w = static_cast<WORD>(v);
            memcpy(p + f.offset, &w, 2);
        }
    }
    return true;
}

bool IsZero(const void* p, size_t n)
{
    const auto* b = static_cast<LPCBYTE>(p);
    for (size_t i = 0; i < n; i++)
        if (b[i] != 0) return false;
    return true;
}

// Records up to the last one that is not all zero.
template <typename T> size_t UsedCount(const T* p, size_t n)
{
    while (n > 0 && IsZero(&p[n - 1], sizeof(T))) n--;
    return n;
}

KITJSON SaveToJson(const SAVEDGAME& s)
{
    KITJSON j = FieldsToJson(g_rgScalars, reinterpret_cast<LPCBYTE>(&s));
    KITJSON party = KITJSON::array(), trail = KITJSON::array();
    for (const PARTY& p : s.rgParty) party.push_back(FieldsToJson(g_rgParty, reinterpret_cast<LPCBYTE>(&p)));
    for (const TRAIL& t : s.rgTrail) trail.push_back(FieldsToJson(g_rgTrail, reinterpret_cast<LPCBYTE>(&t)));
    j["rgParty"] = party;
    j["rgTrail"] = trail;
    KITJSON exp = KITJSON::object();
    for (size_t a = 0; a < std::size(g_rgExpArrays); a++)
    {
        KITJSON list = KITJSON::array();
        for (int r = 0; r < MAX_PLAYER_ROLES; r++)
            list.push_back(FieldsToJson(g_rgExperience, reinterpret_cast<LPCBYTE>(&s.Exp) +
                                                            (a * MAX_PLAYER_ROLES + r) * sizeof(EXPERIENCE)));
        exp[g_rgExpArrays[a]] = list;
    }
    j["Exp"] = exp;
    j["PlayerRoles"] = KIT_RecordToJson(kTablePlayerRoles, reinterpret_cast<LPCBYTE>(&s.PlayerRoles));
    KITJSON poisons = KITJSON::array();
    for (const auto& slot : s.rgPoisonStatus)
    {
        KITJSON row = KITJSON::array();
        for (const POISONSTATUS& p : slot)
            row.push_back(FieldsToJson(g_rgPoison, reinterpret_cast<LPCBYTE>(&p)));
        poisons.push_back(row);
    }
    j["rgPoisonStatus"] = poisons;
    KITJSON inv = KITJSON::array();
    for (size_t i = 0; i < UsedCount(s.rgInventory, MAX_INVENTORY); i++)
        inv.push_back(FieldsToJson(g_rgInventory, reinterpret_cast<LPCBYTE>(&s.rgInventory[i])));
    j["rgInventory"] = inv;
    KITJSON scenes = KITJSON::array(), objects = KITJSON::array(), events = KITJSON::array();
    for (const SCENE& sc : s.rgScene)
        scenes.push_back(KIT_RecordToJson(kTableScene, reinterpret_cast<LPCBYTE>(&sc)));
    for (const OBJECT& o : s.rgObject)
        objects.push_back(KIT_RecordToJson(kTableObject, reinterpret_cast<LPCBYTE>(&o)));
    for (size_t i = 0; i < UsedCount(s.rgEventObject, MAX_EVENT_OBJECTS); i++)
        events.push_back(KIT_RecordToJson(kTableEventObject, reinterpret_cast<LPCBYTE>(&s.rgEventObject[i])));
    j["rgScene"] = scenes;
    j["rgObject"] = objects;
    j["rgEventObject"] = events;
    return j;
}

bool ExpectArray(const KITJSON& j, const char* key, size_t nMin, size_t nMax, std::string* error)
{
    if (!j.contains(key) || !j[key].is_array() || j[key].size() < nMin || j[key].size() > nMax)
    {
        *error = std::string(key) + ": expected a list of " +
                 (nMin == nMax ? std::to_string(nMin) : "at most " + std::to_string(nMax)) + " entries";
        return false;
    }
    return true;
}

bool SaveFromJson(const KITJSON& j, SAVEDGAME* s, std::string* error)
{
    static const char* const keys[] = {"rgParty",     "rgTrail", "Exp",      "PlayerRoles",  "rgPoisonStatus",
                                       "rgInventory", "rgScene", "rgObject", "rgEventObject"};
    if (!j.is_object())
    {
        *error = "expected an object";
        return false;
    }
    // The scalars are the object's other keys.
    KITJSON scalars = KITJSON::object();
    for (const auto& item : j.items())
    {
        bool listed = false;
        for (const char* k : keys) listed = listed || item.key() == k;
        if (!listed) scalars[item.key()] = item.value();
    }
    auto* base = reinterpret_cast<LPBYTE>(s);
    if (!FieldsFromJson(g_rgScalars, scalars, base, "", error)) return false;
    if (!ExpectArray(j, "rgParty", MAX_PARTY_ENTRIES, MAX_PARTY_ENTRIES, error) ||
        !ExpectArray(j, "rgTrail", MAX_PARTY_ENTRIES, MAX_PARTY_ENTRIES, error) ||
        !ExpectArray(j, "rgPoisonStatus", MAX_POISONS, MAX_POISONS, error) ||
        !ExpectArray(j, "rgInventory", 0, MAX_INVENTORY, error) ||
        !ExpectArray(j, "rgScene", MAX_SCENES, MAX_SCENES, error) ||
        !ExpectArray(j, "rgObject", MAX_OBJECTS, MAX_OBJECTS, error) ||
        !ExpectArray(j, "rgEventObject", 0, MAX_EVENT_OBJECTS, error))
        return false;
    for (int i = 0; i < MAX_PARTY_ENTRIES; i++)
    {
        const std::string n = std::to_string(i);
        if (!FieldsFromJson(g_rgParty, j["rgParty"][i], reinterpret_cast<LPBYTE>(&s->rgParty[i]),
                            "rgParty[" + n + "]", error) ||
            !FieldsFromJson(g_rgTrail, j["rgTrail"][i], reinterpret_cast<LPBYTE>(&s->rgTrail[i]),
                            "rgTrail[" + n + "]", error))
            return false;
    }
    const KITJSON& exp = j.contains("Exp") ? j["Exp"] : KITJSON();
    if (!exp.is_object() || exp.size() != std::size(g_rgExpArrays))
    {
        *error = "Exp: expected an object of the eight experience lists";
        return false;
    }
    for (size_t a = 0; a < std::size(g_rgExpArrays); a++)
    {
        const char* name = g_rgExpArrays[a];
        if (!ExpectArray(exp, name, MAX_PLAYER_ROLES, MAX_PLAYER_ROLES, error)) return false;
        for (int r = 0; r < MAX_PLAYER_ROLES; r++)
            if (!FieldsFromJson(g_rgExperience, exp[name][r],
                                reinterpret_cast<LPBYTE>(&s->Exp) +
                                    (a * MAX_PLAYER_ROLES + r) * sizeof(EXPERIENCE),
                                std::string("Exp.") + name + "[" + std::to_string(r) + "]", error))
                return false;
    }
    if (!j.contains("PlayerRoles") || !KIT_RecordFromJson(kTablePlayerRoles, j["PlayerRoles"],
                                                          reinterpret_cast<LPBYTE>(&s->PlayerRoles), error))
    {
        if (error->empty()) *error = "PlayerRoles: missing";
        *error = "PlayerRoles: " + *error;
        return false;
    }
    for (int i = 0; i < MAX_POISONS; i++)
    {
        const KITJSON& row = j["rgPoisonStatus"][i];
        if (!row.is_array() || row.size() != MAX_PARTY_ENTRIES)
        {
            *error = "rgPoisonStatus[" + std::to_string(i) + "]: expected a list of 5 entries";
            return false;
        }
        for (int m = 0; m < MAX_PARTY_ENTRIES; m++)
            if (!FieldsFromJson(g_rgPoison, row[m], reinterpret_cast<LPBYTE>(&s->rgPoisonStatus[i][m]),
                                "rgPoisonStatus[" + std::to_string(i) + "][" + std::to_string(m) + "]",
                                error))
                return false;
    }
    for (size_t i = 0; i < j["rgInventory"].size(); i++)
        if (!FieldsFromJson(g_rgInventory, j["rgInventory"][i], reinterpret_cast<LPBYTE>(&s->rgInventory[i]),
                            "rgInventory[" + std::to_string(i) + "]", error))
            return false;
    struct TABLE
    {
        const char* key;
        GAMETABLE iTable;
        LPBYTE p;
    };
    for (const TABLE& t :
         {TABLE{"rgScene", kTableScene, reinterpret_cast<LPBYTE>(s->rgScene)},
          TABLE{"rgObject", kTableObject, reinterpret_cast<LPBYTE>(s->rgObject)},
          TABLE{"rgEventObject", kTableEventObject, reinterpret_cast<LPBYTE>(s->rgEventObject)}})
    {
        const DWORD cb = g_rgGameTables[t.iTable].cbRecord;
        for (size_t i = 0; i < j[t.key].size(); i++)
        {
            std::string sub;
            if (!KIT_RecordFromJson(t.iTable, j[t.key][i], t.p + i * cb, &sub))
            {
                *error = std::string(t.key) + "[" + std::to_string(i) + "]" + (sub.empty() ? "" : ": ") + sub;
                return false;
            }
        }
    }
    return true;
}

int CMD_SaveDump(const KITCALL& call)
{
    const char* path = call.args[0].c_str();
    if (call.args[0] == "-") return CMD_Usage(call, "FILE.rpg: give a slot file (standard input is not read)");
    std::unique_ptr<SAVEDGAME> s(new SAVEDGAME{});
    const INT r = QEL_ReadSavedGame(path, s.get());
    if (r == -1) return CMD_Fail(std::string(path) + ": cannot open");
    if (r != 0) return CMD_Fail(std::string(path) + ": not a saved game (a slot file has 190064 bytes)");
    if (LPCSTR why = QEL_CheckSavedGame(s.get()))
        fprintf(stderr, "holtra-data: %s: warning: the engine refuses this slot: %s\n", path, why);
    const std::string text = KIT_FormatJson(SaveToJson(*s));
    std::string error;
    if (!KIT_WriteFile(call.Given(1) ? call.args[1] : "-", KITBYTES(text.begin(), text.end()), &error))
        return CMD_Fail(error);
    return 0;
}

int CMD_SaveBuild(const KITCALL& call)
{
    const std::string &in = call.args[0], &out = call.args[1];
    std::string error;
    KITJSON j;
    if (!KIT_ReadJsonFile(in, &j, &error)) return CMD_Fail(error);
    std::unique_ptr<SAVEDGAME> s(new SAVEDGAME{});
    if (!SaveFromJson(j, s.get(), &error)) return CMD_Fail(in + ": " + error);
    if (LPCSTR why = QEL_CheckSavedGame(s.get()))
        fprintf(stderr, "holtra-data: %s: warning: the engine refuses this slot: %s\n", out.c_str(), why);
    if (!KIT_WriteFile(out, KIT_WriteRecord(*s), &error)) return CMD_Fail(error);
    return 0;
}
const KITCOMMAND kGroup = {
    .name = "save",
    .summary = "a saved game (slot file 1.rpg to 5.rpg) as JSON, and back byte for byte",
};
const KITCOMMAND kExport = {
    .name = "save export",
    .args = {{"FILE.rpg", kArgIn}, {"OUT.json", kArgOut, true}},
    .summary = "write a saved game as JSON (to standard output by default)",
    .help = "  Inventory and event objects are listed up to their last non-zero entry; the rest of the\n"
            "  slot is zero. A slot the engine would refuse is exported with a warning naming the reason.\n",
    .run = CMD_SaveDump,
    .aliases = {"save dump"},
};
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
