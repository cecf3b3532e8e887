// Writers for the game-data tables of "sss.mkf" and "data.mkf", and their readable JSON form
// (one mapping per record, shared by the dump and the rebuild).
#pragma once

#include "data/global.h"
#include "tools/kit/kitfile.h"
#include "tools/kit/records.h"

#include <array>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

// Every table of the two archives, typed. The fixed-size tables have their read size, so the
// writers produce exactly the chunk sizes the engine reads.
struct KITTABLES
{
    std::vector<EVENTOBJECT> rgEventObject;                  // "sss.mkf" 0
    std::array<SCENE, MAX_SCENES> rgScene{};                 // "sss.mkf" 1
    std::array<OBJECT, MAX_OBJECTS> rgObject{};              // "sss.mkf" 2
    std::vector<SCRIPTENTRY> rgScriptEntry;                  // "sss.mkf" 4
    std::vector<STORE> rgStore;                              // "data.mkf" 0
    std::vector<ENEMY> rgEnemy;                              // "data.mkf" 1
    std::vector<ENEMYTEAM> rgEnemyTeam;                      // "data.mkf" 2
    PLAYERROLES PlayerRoles{};                               // "data.mkf" 3
    std::vector<MAGIC> rgMagic;                              // "data.mkf" 4
    std::vector<BATTLEFIELD> rgBattleField;                  // "data.mkf" 5
    std::vector<LEVELUPMAGIC_ALL> rgLevelUpMagic;            // "data.mkf" 6
    WORD rgwBattleEffectIndex[NUM_BATTLE_EFFECT_INDEX][2]{}; // "data.mkf" 11
    ENEMYPOS EnemyPos{};                                     // "data.mkf" 13
    LEVELUPEXP rgLevelUpExp[MAX_LEVELS]{};                   // "data.mkf" 14
};

// The bytes of n records, exactly as the engine reads them.
template <typename T> KITBYTES KIT_WriteRecords(const T* lpRecords, size_t n)
{
    static_assert(std::is_trivially_copyable_v<T>);
    KITBYTES out(n * sizeof(T));
    if (n > 0) memcpy(out.data(), lpRecords, out.size());
    return out;
}
template <typename T> KITBYTES KIT_WriteTable(const std::vector<T>& v)
{
    return KIT_WriteRecords(v.data(), v.size());
}
template <typename T, size_t N> KITBYTES KIT_WriteTable(const std::array<T, N>& a)
{
    return KIT_WriteRecords(a.data(), N);
}
template <typename T> KITBYTES KIT_WriteRecord(const T& r)
{
    return KIT_WriteRecords(&r, 1);
}

// The chunk body of one table.
KITBYTES KIT_WriteTableChunk(const KITTABLES& t, GAMETABLE iTable);

// The chunk bodies of "sss.mkf" (5 chunks) or "data.mkf" (15 chunks) with every table written
// and the other chunks (message offsets, sprites, dialog icons) empty, for the caller to fill
// before KIT_BuildMKF. lpszArchive is "sss.mkf" or "data.mkf".
std::vector<KITBYTES> KIT_WriteTableChunks(const KITTABLES& t, LPCSTR lpszArchive);

// The description of a table's record (tools/kit/records.h).
const KITRECORDMAP& KIT_TableMap(GAMETABLE iTable);

// One record as a JSON object with its fields in layout order (arrays nested as indexed in the
// record); LEVELUPEXP is a plain number and BATTLEEFFECTINDEX a pair. Users of the JSON values
// include tools/kit/json.h.
KITJSON KIT_RecordToJson(GAMETABLE iTable, LPCBYTE lpRecord);
// The reverse; every field must be present, no other keys, values from -32768 to 65535 (stored
// as 16 bits). false with a message naming the field on error.
bool KIT_RecordFromJson(GAMETABLE iTable, const KITJSON& j, LPBYTE lpRecord, std::string* error);

// The JSON form of both archives: every chunk in order; a table chunk as its records (plus any
// spare bytes as "tail"), every other chunk as base64, so a rebuild is byte-identical.
KITJSON KIT_TablesToJson(const std::vector<KITBYTES>& sss, const std::vector<KITBYTES>& data);
bool KIT_TablesFromJson(const KITJSON& j, std::vector<KITBYTES>* sss, std::vector<KITBYTES>* data,
                        std::string* error);

// A table as a project source: one JSON document per table chunk,
//   {"table": "OBJECT", "records": [{"#": 105, "name": "...", FIELDS...}, ...], "tail": "BASE64"}
// where "#" is the number scripts use for the record (event objects and scenes count from 1)
// and "name" what it describes; both are ignored on the way back. Objects appear in the view of
// their kind ({"item": {...}}, with "rest" for words past a short view) or as "rgwData"; records
// that are one value or one pair carry it as "value"; script entries are written as the labels
// of the script source ("@village_enter") where one names them.
struct KITTABLENOTES
{
    const GAMEDATA* lpData = nullptr;   // the loaded tables, for names and object kinds; may be null
    std::vector<std::string> words;     // UTF-8, index = word number
    std::map<WORD, std::string> labels; // entry -> "@label"
};
std::string KIT_TableSourceText(GAMETABLE iTable, const KITBYTES& chunk, const KITTABLENOTES& notes);
// Labels (from the assembled script source) resolve the entries written by name; errors name the
// line of the record: "name:LINE: ...".
bool KIT_TableSourceToChunk(GAMETABLE iTable, const std::string& text, const std::string& name,
                            const std::map<std::string, WORD>& labels, KITBYTES* chunk, std::string* error);
