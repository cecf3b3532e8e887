/*
 * Converts the game's table chunks between their binary form and an editable JSON document. Field
 * lists describe each record type once, and both directions use the same lists, so a change to a
 * list affects export and import together. The GAMETABLE value ties everything together: it
 * indexes the maps here as well as g_rgGameTables, which gives a table's archive, chunk number,
 * name and record size. Chunks that hold no table travel as base64, and bytes left over after the
 * last whole record are kept as a tail. A separate path writes chunks straight from tables held in
 * memory.
 */
#include "tools/kit/tables.h"

#include "tools/kit/base64.h"
#include "tools/kit/json.h"

#include <cstddef>
#include <iterator>

// --- Record mappings -------------------------------------------------------------------------
// Each table record's JSON form is the list of its fields, taken from the engine's own record
// definitions (names, offsets, element types and array sizes).

static const KITFIELD g_rgEventObjectFields[] = {
    KIT_F(EVENTOBJECT, sVanishTime),
    KIT_F(EVENTOBJECT, x),
    KIT_F(EVENTOBJECT, y),
    KIT_F(EVENTOBJECT, sLayer),
    KIT_F(EVENTOBJECT, wTriggerScript),
    KIT_F(EVENTOBJECT, wAutoScript),
    KIT_F(EVENTOBJECT, sState),
    KIT_F(EVENTOBJECT, wTriggerMode),
    KIT_F(EVENTOBJECT, wSpriteNum),
    KIT_F(EVENTOBJECT, nSpriteFrames),
    KIT_F(EVENTOBJECT, wDirection),
    KIT_F(EVENTOBJECT, wCurrentFrameNum),
    KIT_F(EVENTOBJECT, nScriptIdleFrame),
    KIT_F(EVENTOBJECT, wSpritePtrOffset),
    KIT_F(EVENTOBJECT, nSpriteFramesAuto),
    KIT_F(EVENTOBJECT, wScriptIdleFrameCountAuto),
};

static const KITFIELD g_rgSceneFields[] = {
    KIT_F(SCENE, wMapNum),
    KIT_F(SCENE, wScriptOnEnter),
    KIT_F(SCENE, wScriptOnTeleport),
    KIT_F(SCENE, wEventObjectIndex),
};

// The table has no type field: an object is shown as its seven raw words.
static const KITFIELD g_rgObjectFields[] = {KIT_F(OBJECT, rgwData)};

static const KITFIELD g_rgScriptEntryFields[] = {KIT_F(SCRIPTENTRY, wOperation),
                                                 KIT_F(SCRIPTENTRY, rgwOperand)};

static const KITFIELD g_rgStoreFields[] = {KIT_F(STORE, rgwItems)};

static const KITFIELD g_rgEnemyFields[] = {
    KIT_F(ENEMY, wIdleFrames),
    KIT_F(ENEMY, wMagicFrames),
    KIT_F(ENEMY, wAttackFrames),
    KIT_F(ENEMY, wIdleAnimSpeed),
    KIT_F(ENEMY, wActWaitFrames),
    KIT_F(ENEMY, wYPosOffset),
    KIT_F(ENEMY, wAttackSound),
    KIT_F(ENEMY, wActionSound),
    KIT_F(ENEMY, wMagicSound),
    KIT_F(ENEMY, wDeathSound),
    KIT_F(ENEMY, wCallSound),
    KIT_F(ENEMY, wHealth),
    KIT_F(ENEMY, wExp),
    KIT_F(ENEMY, wCash),
    KIT_F(ENEMY, wLevel),
    KIT_F(ENEMY, wMagic),
    KIT_F(ENEMY, wMagicRate),
    KIT_F(ENEMY, wAttackEquivItem),
    KIT_F(ENEMY, wAttackEquivItemRate),
    KIT_F(ENEMY, wStealItem),
    KIT_F(ENEMY, nStealItem),
    KIT_F(ENEMY, wAttackStrength),
    KIT_F(ENEMY, wMagicStrength),
    KIT_F(ENEMY, wDefense),
    KIT_F(ENEMY, wDexterity),
    KIT_F(ENEMY, wFleeRate),
    KIT_F(ENEMY, wPoisonResistance),
    KIT_F(ENEMY, wElemResistance),
    KIT_F(ENEMY, wPhysicalResistance),
    KIT_F(ENEMY, wDualMove),
    KIT_F(ENEMY, wCollectValue),
};

static const KITFIELD g_rgEnemyTeamFields[] = {KIT_F(ENEMYTEAM, rgwEnemy)};

static const KITFIELD g_rgPlayerRolesFields[] = {
    KIT_F(PLAYERROLES, rgwAvatar),
    KIT_F(PLAYERROLES, rgwSpriteNumInBattle),
    KIT_F(PLAYERROLES, rgwSpriteNum),
    KIT_F(PLAYERROLES, rgwName),
    KIT_F(PLAYERROLES, rgwAttackAll),
    KIT_F(PLAYERROLES, rgwUnknown1),
    KIT_F(PLAYERROLES, rgwLevel),
    KIT_F(PLAYERROLES, rgwMaxHP),
    KIT_F(PLAYERROLES, rgwMaxMP),
    KIT_F(PLAYERROLES, rgwHP),
    KIT_F(PLAYERROLES, rgwMP),
    KIT_F(PLAYERROLES, rgwEquipment),
    KIT_F(PLAYERROLES, rgwAttackStrength),
    KIT_F(PLAYERROLES, rgwMagicStrength),
    KIT_F(PLAYERROLES, rgwDefense),
    KIT_F(PLAYERROLES, rgwDexterity),
    KIT_F(PLAYERROLES, rgwFleeRate),
    KIT_F(PLAYERROLES, rgwPoisonResistance),
    KIT_F(PLAYERROLES, rgwElementalResistance),
    KIT_F(PLAYERROLES, rgwUnknown2),
    KIT_F(PLAYERROLES, rgwUnknown3),
    KIT_F(PLAYERROLES, rgwUnknown4),
    KIT_F(PLAYERROLES, rgwCoveredBy),
    KIT_F(PLAYERROLES, rgwMagic),
    KIT_F(PLAYERROLES, rgwWalkFrames),
    KIT_F(PLAYERROLES, rgwCooperativeMagic),
    KIT_F(PLAYERROLES, rgwUnknown5),
    KIT_F(PLAYERROLES, rgwUnknown6),
    KIT_F(PLAYERROLES, rgwDeathSound),
    KIT_F(PLAYERROLES, rgwAttackSound),
    KIT_F(PLAYERROLES, rgwWeaponSound),
    KIT_F(PLAYERROLES, rgwCriticalSound),
    KIT_F(PLAYERROLES, rgwMagicSound),
    KIT_F(PLAYERROLES, rgwCoverSound),
    KIT_F(PLAYERROLES, rgwDyingSound),
};

static const KITFIELD g_rgMagicFields[] = {
    KIT_F(MAGIC, wEffect),     KIT_F(MAGIC, wType),         KIT_F(MAGIC, wXOffset),
    KIT_F(MAGIC, wYOffset),    KIT_F(MAGIC, wSummonEffect), KIT_F(MAGIC, wSpeed),
    KIT_F(MAGIC, wKeepEffect), KIT_F(MAGIC, wSoundDelay),   KIT_F(MAGIC, wEffectTimes),
    KIT_F(MAGIC, wShake),      KIT_F(MAGIC, wWave),         KIT_F(MAGIC, wUnknown),
    KIT_F(MAGIC, wCostMP),     KIT_F(MAGIC, wBaseDamage),   KIT_F(MAGIC, wElemental),
    KIT_F(MAGIC, wSound),
};

static const KITFIELD g_rgBattleFieldFields[] = {KIT_F(BATTLEFIELD, wScreenWave),
                                                 KIT_F(BATTLEFIELD, rgsMagicEffect)};

static const KITFIELD g_rgLevelUpMagicFields[] = {KIT_F(LEVELUPMAGIC, wLevel), KIT_F(LEVELUPMAGIC, wMagic)};
// The inner record's map has to be defined ahead of the field list that refers to it; the enemy
// positions below follow the same pattern.
static const KITRECORDMAP g_LevelUpMagicMap = KIT_MAP(g_rgLevelUpMagicFields, LEVELUPMAGIC);
static const KITFIELD g_rgLevelUpMagicAllFields[] = {KIT_FS(LEVELUPMAGIC_ALL, m, g_LevelUpMagicMap)};

// This record is a bare pair of WORDs with no struct around it, so its only field has no name and
// starts at offset 0. Its map in g_rgTableMaps states the size by hand, and that size must agree
// with the type given here.
static const KITFIELD g_rgBattleEffectIndexFields[] = {KIT_Field<WORD[2]>(nullptr, 0)};

static const KITFIELD g_rgEnemyPosXYFields[] = {KIT_F(ENEMYPOSXY, x), KIT_F(ENEMYPOSXY, y)};
static const KITRECORDMAP g_EnemyPosXYMap = KIT_MAP(g_rgEnemyPosXYFields, ENEMYPOSXY);
static const KITFIELD g_rgEnemyPosFields[] = {KIT_FS(ENEMYPOS, pos, g_EnemyPosXYMap)};

// The type is used as a whole as one unnamed field, because it has no members to list.
static const KITFIELD g_rgLevelUpExpFields[] = {KIT_Field<LEVELUPEXP>(nullptr, 0)};

// In GAMETABLE order.
static const KITRECORDMAP g_rgTableMaps[kTableCount] = {
    KIT_MAP(g_rgEventObjectFields, EVENTOBJECT),
    KIT_MAP(g_rgSceneFields, SCENE),
    KIT_MAP(g_rgObjectFields, OBJECT),
    KIT_MAP(g_rgScriptEntryFields, SCRIPTENTRY),
    KIT_MAP(g_rgStoreFields, STORE),
    KIT_MAP(g_rgEnemyFields, ENEMY),
    KIT_MAP(g_rgEnemyTeamFields, ENEMYTEAM),
    KIT_MAP(g_rgPlayerRolesFields, PLAYERROLES),
    KIT_MAP(g_rgMagicFields, MAGIC),
    KIT_MAP(g_rgBattleFieldFields, BATTLEFIELD),
    KIT_MAP(g_rgLevelUpMagicAllFields, LEVELUPMAGIC_ALL),
    KITRECORDMAP{2 * sizeof(WORD), g_rgBattleEffectIndexFields, 1},
    KIT_MAP(g_rgEnemyPosFields, ENEMYPOS),
    KIT_MAP(g_rgLevelUpExpFields, LEVELUPEXP),
};

// The index is used without a range check, so kTableCount must not be passed. The map is static,
// and the reference stays valid for the whole run.
const KITRECORDMAP& KIT_TableMap(GAMETABLE iTable)
{
    return g_rgTableMaps[iTable];
}

// lpRecord must point at one complete record of this table; the map reads at fixed offsets from
// it, and no size is passed that could be checked.
KITJSON KIT_RecordToJson(GAMETABLE iTable, LPCBYTE lpRecord)
{
    return KIT_RecordMapToJson(g_rgTableMaps[iTable], lpRecord);
}

bool KIT_RecordFromJson(GAMETABLE iTable, const KITJSON& j, LPBYTE lpRecord, std::string* error)
{
    // The table's name serves as the location in error messages. KIT_ArchiveFromJson calls the map
    // function directly instead, so that its messages can name the chunk and record.
    return KIT_RecordMapFromJson(g_rgTableMaps[iTable], j, lpRecord, g_rgGameTables[iTable].lpszName, error);
}

// --- Writers ---------------------------------------------------------------------------------

KITBYTES KIT_WriteTableChunk(const KITTABLES& t, GAMETABLE iTable)
{
    // Tables with a variable number of records go through KIT_WriteTable, while those stored as
    // one fixed block go through KIT_WriteRecord. There is no default label, which lets a compiler
    // warn when a new GAMETABLE value is not handled.
    switch (iTable)
    {
        case kTableEventObject:
            return KIT_WriteTable(t.rgEventObject);
        case kTableScene:
            return KIT_WriteTable(t.rgScene);
        case kTableObject:
            return KIT_WriteTable(t.rgObject);
        case kTableScriptEntry:
            return KIT_WriteTable(t.rgScriptEntry);
        case kTableStore:
            return KIT_WriteTable(t.rgStore);
        case kTableEnemy:
            return KIT_WriteTable(t.rgEnemy);
        case kTableEnemyTeam:
            return KIT_WriteTable(t.rgEnemyTeam);
        case kTablePlayerRoles:
            return KIT_WriteRecord(t.PlayerRoles);
        case kTableMagic:
            return KIT_WriteTable(t.rgMagic);
        case kTableBattleField:
            return KIT_WriteTable(t.rgBattleField);
        case kTableLevelUpMagic:
            return KIT_WriteTable(t.rgLevelUpMagic);
        case kTableBattleEffectIndex:
            return KIT_WriteRecord(t.rgwBattleEffectIndex);
        case kTableEnemyPos:
            return KIT_WriteRecord(t.EnemyPos);
        case kTableLevelUpExp:
            return KIT_WriteRecord(t.rgLevelUpExp);
        case kTableCount:
            break;
    }
    return {};
}

// Finds the table stored in a given chunk of an archive, or -1 when that chunk holds none. Callers
// use -1 to decide that a chunk is plain bytes. The archive name must match exactly, including
// case.
static int KIT_TableAt(LPCSTR lpszArchive, size_t uiChunk)
{
    for (int i = 0; i < kTableCount; i++)
        if (strcmp(g_rgGameTables[i].lpszArchive, lpszArchive) == 0 && g_rgGameTables[i].uiChunk == uiChunk)
            return i;
    return -1;
}

std::vector<KITBYTES> KIT_WriteTableChunks(const KITTABLES& t, LPCSTR lpszArchive)
{
    // Any name other than "sss.mkf" is treated as "data.mkf", both for the chunk count and for the
    // lookup below.
    const bool fSSS = strcmp(lpszArchive, "sss.mkf") == 0;
    std::vector<KITBYTES> chunks(fSSS ? 5 : 15);
    for (size_t i = 0; i < chunks.size(); i++)
    {
        const int iTable = KIT_TableAt(fSSS ? "sss.mkf" : "data.mkf", i);
        // Chunks without a table keep their place as empty entries, so a position in the result is
        // still the chunk number in the archive.
        if (iTable >= 0) chunks[i] = KIT_WriteTableChunk(t, static_cast<GAMETABLE>(iTable));
    }
    return chunks;
}

// --- Archives <-> JSON -----------------------------------------------------------------------

static constexpr const char* kFormatName = "holtra tables 1";

// Writes one JSON object per chunk, in archive order. The shape depends on KIT_TableAt: "base64"
// for plain bytes, otherwise "table", "records" and, when needed, "tail". An empty table chunk
// gives an empty "records" array.
static KITJSON KIT_ArchiveToJson(LPCSTR lpszArchive, const std::vector<KITBYTES>& chunks)
{
    KITJSON list = KITJSON::array();
    for (size_t i = 0; i < chunks.size(); i++)
    {
        KITJSON c = KITJSON::object();
        // Redundant with the position in the list, but the reader compares the two and so notices
        // a chunk that was removed or moved by hand.
        c["chunk"] = i;
        const int iTable = KIT_TableAt(lpszArchive, i);
        if (iTable < 0)
        {
            c["base64"] = KIT_Base64Encode(chunks[i]);
            list.push_back(std::move(c));
            continue;
        }
        const GAMETABLEINFO& info = g_rgGameTables[iTable];
        c["table"] = info.lpszName;
        KITJSON records = KITJSON::array();
        // Integer division counts whole records only. A 20-byte chunk with 8-byte records gives 2
        // records, and the remaining 4 bytes go into "tail" below; without it they would be lost
        // on the way back.
        const size_t n = chunks[i].size() / info.cbRecord;
        for (size_t r = 0; r < n; r++)
            records.push_back(
                KIT_RecordToJson(static_cast<GAMETABLE>(iTable), chunks[i].data() + r * info.cbRecord));
        c["records"] = std::move(records);
        if (chunks[i].size() % info.cbRecord != 0)
            c["tail"] = KIT_Base64Encode(KITBYTES(
                chunks[i].begin() + static_cast<std::ptrdiff_t>(n * info.cbRecord), chunks[i].end()));
        list.push_back(std::move(c));
    }
    return list;
}

// Both archives go into one document. The format string is what KIT_TablesFromJson tests first, so
// a change to the layout that older readers would misread needs a new string.
KITJSON KIT_TablesToJson(const std::vector<KITBYTES>& sss, const std::vector<KITBYTES>& data)
{
    KITJSON j = KITJSON::object();
    j["format"] = kFormatName;
    j["sss.mkf"] = KIT_ArchiveToJson("sss.mkf", sss);
    j["data.mkf"] = KIT_ArchiveToJson("data.mkf", data);
    return j;
}

// Refuses keys outside the given list. Without this a misspelt optional key, such as "tial" for
// "tail", would be ignored and its data silently dropped. Missing keys are not reported here;
// callers test for those themselves.
static bool KIT_OnlyKeys(const KITJSON& j, std::initializer_list<const char*> keys, const std::string& where,
                         std::string* error)
{
    for (const auto& item : j.items())
    {
        bool known = false;
        for (const char* k : keys) known = known || item.key() == k;
        if (!known)
        {
            *error = where + ": unknown key \"" + item.key() + "\"";
            return false;
        }
    }
    return true;
}

// Reverses KIT_ArchiveToJson chunk by chunk. The list decides how many chunks result, as no fixed
// number is required. On failure *chunks holds whatever was read before the error, so it is usable
// only after a true return.
static bool KIT_ArchiveFromJson(LPCSTR lpszArchive, const KITJSON& list, std::vector<KITBYTES>* chunks,
                                std::string* error)
{
    chunks->clear();
    if (!list.is_array())
    {
        *error = std::string(lpszArchive) + ": expected an array of chunks";
        return false;
    }
    for (size_t i = 0; i < list.size(); i++)
    {
        const KITJSON& c = list[i];
        const std::string where = std::string(lpszArchive) + " chunk " + std::to_string(i);
        if (!c.is_object())
        {
            *error = where + ": expected an object";
            return false;
        }
        // The order of the tests matters: indexing a const JSON object needs the key to exist, and
        // the value is read as an integer only once its type is known.
        if (!c.contains("chunk") || !c["chunk"].is_number_integer() ||
            c["chunk"].get<int64_t>() != static_cast<int64_t>(i))
        {
            *error = where + ": \"chunk\" must be " + std::to_string(i) + " (chunks are listed in order)";
            return false;
        }
        KITBYTES body;
        // Tested before the table lookup, so a chunk that normally holds a table may also be given
        // as raw bytes. Mixing "base64" with "records" is refused by the key check, which leaves
        // no doubt about which one counts.
        if (c.contains("base64"))
        {
            if (!KIT_OnlyKeys(c, {"chunk", "base64"}, where, error)) return false;
            if (!c["base64"].is_string() || !KIT_Base64Decode(c["base64"].get<std::string>(), &body))
            {
                *error = where + ": \"base64\" is not valid base64 text";
                return false;
            }
            chunks->push_back(std::move(body));
            continue;
        }
        const int iTable = KIT_TableAt(lpszArchive, i);
        if (iTable < 0)
        {
            *error = where + ": holds no table; give its bytes as \"base64\"";
            return false;
        }
        if (!KIT_OnlyKeys(c, {"chunk", "table", "records", "tail"}, where, error)) return false;
        const GAMETABLEINFO& info = g_rgGameTables[iTable];
        // The name is optional, because the chunk number already determines the table. When
        // present it must agree, which catches records pasted under the wrong chunk.
        if (c.contains("table") && c["table"] != info.lpszName)
        {
            *error = where + ": holds the " + info.lpszName + " table, not " + c["table"].dump();
            return false;
        }
        if (!c.contains("records") || !c["records"].is_array())
        {
            *error = where + ": expected \"records\" (an array) or \"base64\"";
            return false;
        }
        const KITJSON& records = c["records"];
        // Sized for all records before any is converted, so each one is written into its own slot
        // at r * cbRecord and the buffer does not move during the loop.
        body.resize(records.size() * info.cbRecord);
        for (size_t r = 0; r < records.size(); r++)
        {
            const std::string at = where + " record " + std::to_string(r);
            if (!KIT_RecordMapFromJson(g_rgTableMaps[iTable], records[r], body.data() + r * info.cbRecord, at,
                                       error))
                return false;
        }
        if (c.contains("tail"))
        {
            KITBYTES tail;
            if (!c["tail"].is_string() || !KIT_Base64Decode(c["tail"].get<std::string>(), &tail))
            {
                *error = where + ": \"tail\" is not valid base64 text";
                return false;
            }
            // Appended after the last record, the same place the exporter cut it from, so the
            // chunk gets its original length back if the number of records is unchanged.
            body.insert(body.end(), tail.begin(), tail.end());
        }
        chunks->push_back(std::move(body));
    }
    return true;
}

// Checks the outer document before either archive is touched: the format first, then stray keys,
// then that both archives are there.
bool KIT_TablesFromJson(const KITJSON& j, std::vector<KITBYTES>* sss, std::vector<KITBYTES>* data,
                        std::string* error)
{
    if (!j.is_object() || !j.contains("format") || j["format"] != kFormatName)
    {
        *error = std::string("not a table dump (expected \"format\": \"") + kFormatName + "\")";
        return false;
    }
    if (!KIT_OnlyKeys(j, {"format", "sss.mkf", "data.mkf"}, "top level", error)) return false;
    if (!j.contains("sss.mkf") || !j.contains("data.mkf"))
    {
        *error = "expected both \"sss.mkf\" and \"data.mkf\"";
        return false;
    }
    // The second archive is read only if the first succeeds. When the second fails, *sss has
    // already been replaced, so the caller should use both outputs or neither.
    return KIT_ArchiveFromJson("sss.mkf", j["sss.mkf"], sss, error) &&
           KIT_ArchiveFromJson("data.mkf", j["data.mkf"], data, error);
}
