// The tables of a project as JSON sources: records with their numbers, names and script labels.
#include "tools/kit/base64.h"
#include "tools/kit/json.h"
#include "tools/kit/objectkinds.h"
#include "tools/kit/tables.h"

#include "data/bytes.h"

namespace
{
// The position of an entry in these five field lists doubles as its word number: the code below
// passes the same index to IsViewScriptWord and to view.fields. The entries must therefore stay in
// word order without gaps, or labels would be applied to the wrong field.
const KITFIELD g_rgPlayerFields[] = {KIT_F(OBJECT_PLAYER, wReserved),
                                     KIT_F(OBJECT_PLAYER, wScriptOnFriendDeath),
                                     KIT_F(OBJECT_PLAYER, wScriptOnDying)};
const KITFIELD g_rgItemFields[] = {KIT_F(OBJECT_ITEM, wBitmap),        KIT_F(OBJECT_ITEM, wPrice),
                                   KIT_F(OBJECT_ITEM, wScriptOnUse),   KIT_F(OBJECT_ITEM, wScriptOnEquip),
                                   KIT_F(OBJECT_ITEM, wScriptOnThrow), KIT_F(OBJECT_ITEM, wScriptDesc),
                                   KIT_F(OBJECT_ITEM, wFlags)};
const KITFIELD g_rgMagicFields[] = {KIT_F(OBJECT_MAGIC, wMagicNumber),
                                    KIT_F(OBJECT_MAGIC, wReserved1),
                                    KIT_F(OBJECT_MAGIC, wScriptOnSuccess),
                                    KIT_F(OBJECT_MAGIC, wScriptOnUse),
                                    KIT_F(OBJECT_MAGIC, wScriptDesc),
                                    KIT_F(OBJECT_MAGIC, wReserved3),
                                    KIT_F(OBJECT_MAGIC, wFlags)};
const KITFIELD g_rgEnemyFields[] = {KIT_F(OBJECT_ENEMY, wEnemyID), KIT_F(OBJECT_ENEMY, wResistanceToSorcery),
                                    KIT_F(OBJECT_ENEMY, wScriptOnTurnStart),
                                    KIT_F(OBJECT_ENEMY, wScriptOnBattleEnd),
                                    KIT_F(OBJECT_ENEMY, wScriptOnReady)};
const KITFIELD g_rgPoisonFields[] = {KIT_F(OBJECT_POISON, wPoisonLevel), KIT_F(OBJECT_POISON, wColor),
                                     KIT_F(OBJECT_POISON, wPlayerScript), KIT_F(OBJECT_POISON, wReserved),
                                     KIT_F(OBJECT_POISON, wEnemyScript)};

// The record map of each object view, in KITOBJECTKIND order from kObjectItem.
const KITRECORDMAP g_rgViewMaps[5] = {
    KIT_MAP(g_rgItemFields, OBJECT_ITEM),     KIT_MAP(g_rgMagicFields, OBJECT_MAGIC),
    KIT_MAP(g_rgEnemyFields, OBJECT_ENEMY),   KIT_MAP(g_rgPoisonFields, OBJECT_POISON),
    KIT_MAP(g_rgPlayerFields, OBJECT_PLAYER),
};

// The end of the "rest" words: a view covers the first view.size / 2 words of an object, and
// "rest" runs from there up to this count.
constexpr size_t kObjectWords = sizeof(OBJECT) / sizeof(WORD);

// The fields that hold script entries, by name, for the tables that have any.
bool IsScriptField(GAMETABLE iTable, const std::string& field)
{
    // Fields not named here keep their script entries as plain numbers. Both directions ask this
    // function, so a field added here is written as a label and also resolved on the way back.
    if (iTable == kTableEventObject) return field == "wTriggerScript" || field == "wAutoScript";
    if (iTable == kTableScene) return field == "wScriptOnEnter" || field == "wScriptOnTeleport";
    return false;
}

// The number of each script word of an object view, as named by the view's fields.
bool IsViewScriptWord(KITOBJECTKIND kind, size_t word)
{
    // A kind without a view has no script words. The bound keeps the index inside the seven names
    // of a view, and a null name marks a word that is not a script entry.
    const KITOBJECTVIEW* v = KIT_ObjectView(kind);
    return v != nullptr && word < 7 && v->rgszWord[word] != nullptr;
}

std::string Word(const KITTABLENOTES& n, size_t w)
{
    // A number past the end of the list gives an empty string, so callers can look up record
    // values unchecked; Join then drops the empty names.
    return w < n.words.size() ? n.words[w] : std::string();
}

// Joins the names that are not empty. The separator depends on what has been written so far, not
// on the index, so "", "A", "", "B" gives "A, B" with no stray comma.
std::string Join(const std::vector<std::string>& names)
{
    std::string out;
    for (const std::string& s : names)
        if (!s.empty()) out += (out.empty() ? "" : ", ") + s;
    return out;
}

// What record r describes, for a reader; "" when nothing is known.
std::string RecordName(GAMETABLE iTable, size_t r, LPCBYTE p, const KITTABLENOTES& n,
                       const KITOBJECTKIND* rgKind)
{
    const GAMEDATA* g = n.lpData;
    std::vector<std::string> names;
    switch (iTable)
    {
        case kTableEventObject:
            // Scenes count from 1 but are stored from 0, so scene s sits at s - 1 and owns the
            // event objects from its own start index up to the start of the next scene. With
            // starts 0, 12 and 20, record 11 is in scene 1 and record 12 in scene 2. The last
            // scene slot serves only as an end bound, which is why the loop stops before
            // MAX_SCENES.
            if (g != nullptr)
                for (int s = 1; s < MAX_SCENES; s++)
                    if (r >= g->rgScene[s - 1].wEventObjectIndex && r < g->rgScene[s].wEventObjectIndex)
                        return "scene " + std::to_string(s);
            return "";
        case kTableScene:
        {
            const WORD map = QEL_GetLE16(p);
            return map != 0 ? "map " + std::to_string(map) : "";
        }
        // An object's number is also the number of its word.
        case kTableObject:
            return Word(n, r);
        case kTableStore:
        case kTableEnemyTeam:
            // The whole record is read as 16-bit object numbers, and 0xFFFF marks an empty slot.
            for (size_t i = 0; i < g_rgGameTables[iTable].cbRecord / 2; i++)
            {
                const WORD o = QEL_GetLE16(p + 2 * i);
                if (o != 0xFFFF) names.push_back(Word(n, o));
            }
            return Join(names);
        // A reverse search, since these records hold no object number themselves. The kind must
        // match as well, because the first word means something else in other views: an item with
        // bitmap 5 must not lend its name to enemy 5. Several objects may share one record, and
        // their names are then joined.
        case kTableEnemy:
        case kTableMagic:
            // The objects whose first word names this record.
            if (g != nullptr && rgKind != nullptr)
                for (int o = 1; o < MAX_OBJECTS; o++)
                    if (rgKind[o] == (iTable == kTableEnemy ? kObjectEnemy : kObjectMagic) &&
                        g->rgObject[o].rgwData[0] == r)
                        names.push_back(Word(n, static_cast<size_t>(o)));
            return Join(names);
        case kTablePlayerRoles:
            for (int i = 0; i < MAX_PLAYER_ROLES; i++)
                names.push_back(Word(n, reinterpret_cast<const PLAYERROLES*>(p)->rgwName[i]));
            return Join(names);
        case kTableLevelUpMagic:
            for (int i = 0; i < MAX_LEVELUP_MAGIC_ROLES; i++)
                names.push_back(Word(n, reinterpret_cast<const LEVELUPMAGIC_ALL*>(p)->m[i].wMagic));
            return Join(names);
        case kTableBattleField:
            return "battle field " + std::to_string(r) + " (fbp.mkf " + std::to_string(r) + ")";
        case kTableBattleEffectIndex:
            return "battle sprite " + std::to_string(r);
        case kTableLevelUpExp:
            return "level " + std::to_string(r) + " to " + std::to_string(r + 1);
        default:
            return "";
    }
}

// Swaps an entry number for its label. A value that is not an unsigned number, or has no label, is
// returned as it is, so unnamed entries stay numeric and still read back.
KITJSON Labelled(const KITJSON& v, const KITTABLENOTES& n)
{
    if (!v.is_number_unsigned()) return v;
    const auto it = n.labels.find(static_cast<WORD>(v.get<unsigned>()));
    return it != n.labels.end() ? KITJSON(it->second) : v;
}

// The reverse of Labelled, changing v in place. Numbers pass through untouched, so a source may
// mix labels and plain entry numbers; a string that is not a known label fails with the record's
// location in the message.
bool Unlabel(KITJSON& v, const std::map<std::string, WORD>& labels, const std::string& where,
             std::string* error)
{
    if (!v.is_string()) return true;
    const auto it = labels.find(v.get<std::string>());
    if (it == labels.end())
    {
        *error = where + ": " + v.dump() + " is no label of the scripts";
        return false;
    }
    v = it->second;
    return true;
}
} // namespace

// Assembles the outer document by hand so that each short record gets a line of its own. The names
// and numbers are notes for the reader; the record's position in the list is what decides where it
// is stored on the way back.
std::string KIT_TableSourceText(GAMETABLE iTable, const KITBYTES& chunk, const KITTABLENOTES& notes)
{
    const GAMETABLEINFO& info = g_rgGameTables[iTable];
    KITOBJECTKIND rgKind[MAX_OBJECTS] = {};
    if (notes.lpData != nullptr) KIT_ObjectKinds(*notes.lpData, rgKind);
    const bool fFromOne = iTable == kTableEventObject || iTable == kTableScene;
    // Whole records only. The division drops a partial record at the end, whose bytes go to
    // "tail": a 70-byte chunk of 32-byte records gives 2 records and 6 tail bytes.
    const size_t n = chunk.size() / info.cbRecord;
    std::string out = "{\n  \"table\": " + KITJSON(info.lpszName).dump() + ",\n  \"records\": [";
    for (size_t r = 0; r < n; r++)
    {
        LPCBYTE p = chunk.data() + r * info.cbRecord;
        KITJSON rec = KITJSON::object();
        rec["#"] = r + (fFromOne ? 1 : 0);
        rec["name"] = RecordName(iTable, r, p, notes, notes.lpData != nullptr ? rgKind : nullptr);
        const KITJSON fields = KIT_RecordToJson(iTable, p);
        // Only objects have a kind. An object without one falls through to the generic fields
        // below.
        const KITOBJECTKIND kind = iTable == kTableObject ? rgKind[r] : kObjectNone;
        if (kind != kObjectNone)
        {
            // The view maps start at kObjectItem, so the kind is shifted down by it to get the
            // index.
            const KITRECORDMAP& view = g_rgViewMaps[kind - kObjectItem];
            KITJSON v = KIT_RecordMapToJson(view, p);
            for (size_t w = 0; w < view.nFields; w++)
                if (IsViewScriptWord(kind, w))
                    v[view.fields[w].name] = Labelled(v[view.fields[w].name], notes);
            rec[KIT_ObjectView(kind)->prefix] = std::move(v);
            // The words a short view leaves out. For a 5-word view of a 7-word record these would
            // be words 5 and 6. They are written together as soon as one is nonzero, zeros
            // included, so their positions stay clear; if they are all zero the key is omitted,
            // and reading restores the zeros.
            KITJSON rest = KITJSON::array();
            bool any = false;
            for (size_t w = view.size / 2; w < kObjectWords; w++)
            {
                rest.push_back(QEL_GetLE16(p + 2 * w));
                any = any || rest.back() != 0;
            }
            if (any) rec["rest"] = std::move(rest);
        }
        else if (fields.is_object())
            for (const auto& item : fields.items())
                rec[item.key()] =
                    IsScriptField(iTable, item.key()) ? Labelled(item.value(), notes) : item.value();
        else
            rec["value"] = fields;
        // Records read best one to a line; the large ones (roles, enemies) spread out.
        std::string line = KIT_FormatJsonLine(rec);
        if (line.size() > 400)
        {
            line = KIT_FormatJson(rec);
            // Drops the final character before indenting, because a comma or the closing bracket
            // has to follow the record directly. This relies on the formatted text ending in a
            // character that is not part of the JSON.
            line.pop_back();
            std::string indented;
            // Shifts the continuation lines to the depth of the record list. This cannot alter a
            // string value, since JSON writes a newline inside a string as an escape.
            for (char c : line) indented += c == '\n' ? std::string("\n    ") : std::string(1, c);
            line = indented;
        }
        // The separator goes before each record instead of after it, so the last one has no
        // trailing comma.
        out += (r == 0 ? "\n    " : ",\n    ") + line;
    }
    out += n > 0 ? "\n  ]" : "]";
    if (chunk.size() % info.cbRecord != 0)
        out += ",\n  \"tail\": " +
               KITJSON(KIT_Base64Encode(KITBYTES(
                           chunk.begin() + static_cast<std::ptrdiff_t>(n * info.cbRecord), chunk.end())))
                   .dump();
    return out + "\n}\n";
}

// Rebuilds a chunk from its source. Labels are turned into numbers before the field maps see the
// values. The chunk is sized and filled as the records are read, so after a false return it may be
// partly written and must not be used.
bool KIT_TableSourceToChunk(GAMETABLE iTable, const std::string& text, const std::string& name,
                            const std::map<std::string, WORD>& labels, KITBYTES* chunk, std::string* error)
{
    const GAMETABLEINFO& info = g_rgGameTables[iTable];
    KITJSON j;
    try
    {
        j = KITJSON::parse(text);
    }
    catch (const KITJSON::exception& e)
    {
        *error = name + ": " + e.what();
        return false;
    }
    // Has to come before the accesses below, which rely on an object with a "records" array.
    // "table" may be missing, but if present it must match.
    if (!j.is_object() || !j.contains("records") || !j["records"].is_array())
    {
        *error = name + ": expected {\"table\": \"" + info.lpszName + "\", \"records\": [...]}";
        return false;
    }
    if (j.contains("table") && j["table"] != info.lpszName)
    {
        *error = name + ": holds the " + j["table"].dump() + " table, this chunk is the " + info.lpszName +
                 " table";
        return false;
    }
    // Unknown keys are refused so that a misspelled "tail" is reported instead of its bytes being
    // dropped silently.
    for (const auto& item : j.items())
        if (item.key() != "table" && item.key() != "records" && item.key() != "tail")
        {
            *error = name + ": unknown key \"" + item.key() + "\"";
            return false;
        }
    // The parsed values carry no positions, so the line of each record is found from the text
    // itself.
    const std::vector<size_t> lines = KIT_JsonArrayLines(text, "records");
    const KITJSON& records = j["records"];
    // The zero fill matters: words left out because "rest" is missing or short keep this value.
    chunk->assign(records.size() * info.cbRecord, 0);
    for (size_t r = 0; r < records.size(); r++)
    {
        const std::string where = name + ":" + std::to_string(r < lines.size() ? lines[r] : 1) + ": " +
                                  info.lpszName + " record " + std::to_string(r) + " (the " +
                                  std::to_string(r + 1) + ". in the list)";
        if (!records[r].is_object())
        {
            *error = where + ": expected an object";
            return false;
        }
        // Works on a copy, from which the object path removes each key it has handled; what is
        // left at its end is an unknown field. "#" is discarded unread, so inserting or moving a
        // record renumbers those after it.
        KITJSON rec = records[r];
        rec.erase("#");
        rec.erase("name");
        LPBYTE p = chunk->data() + r * info.cbRecord;
        // Needed because a continue inside the view loop would only move on to the next view, not
        // to the next record.
        bool done = false;
        if (iTable == kTableObject)
            for (const KITOBJECTVIEW& v : g_rgKitObjectViews)
            {
                // The first view found is used. A second view in the same record stays behind in
                // rec and is reported as an unknown field.
                if (!rec.contains(v.prefix)) continue;
                const KITRECORDMAP& view = g_rgViewMaps[v.kind - kObjectItem];
                KITJSON fields = rec[v.prefix];
                rec.erase(v.prefix);
                if (fields.is_object())
                    for (size_t w = 0; w < view.nFields; w++)
                        if (IsViewScriptWord(v.kind, w) && fields.contains(view.fields[w].name) &&
                            !Unlabel(fields[view.fields[w].name], labels, where + ": " + view.fields[w].name,
                                     error))
                            return false;
                if (!KIT_RecordMapFromJson(view, fields, p, "", error))
                {
                    *error = where + ": " + v.prefix + ": " + *error;
                    return false;
                }
                const KITJSON rest = rec.contains("rest") ? rec["rest"] : KITJSON::array();
                rec.erase("rest");
                const size_t first = view.size / 2;
                // Fewer words than the view leaves open are accepted, and the missing ones stay
                // zero; more would run past the end of the record.
                if (!rest.is_array() || rest.size() > kObjectWords - first)
                {
                    *error = where + ": \"rest\" holds the " + std::to_string(kObjectWords - first) +
                             " words after the view";
                    return false;
                }
                for (size_t w = 0; w < rest.size(); w++)
                {
                    // Compared as a 64-bit value before narrowing, so -1 and 65536 are rejected
                    // instead of wrapping to 65535 and 0.
                    if (!rest[w].is_number_integer() || rest[w].get<int64_t>() < 0 ||
                        rest[w].get<int64_t>() > 0xFFFF)
                    {
                        *error = where + ": rest: " + rest[w].dump() + " is no 16-bit word";
                        return false;
                    }
                    QEL_SetLE16(p + 2 * (first + w), static_cast<WORD>(rest[w].get<int64_t>()));
                }
                if (!rec.empty())
                {
                    *error = where + ": unknown field \"" + rec.begin().key() + "\" beside the " + v.prefix +
                             " view";
                    return false;
                }
                done = true;
                break;
            }
        if (done) continue;
        // The generic form, used for the other tables and for objects written without a view.
        // "value" is unwrapped only when it is the sole key left; otherwise it is treated as an
        // ordinary field.
        KITJSON fields = rec;
        if (rec.contains("value") && rec.size() == 1)
            fields = rec["value"];
        else
            for (auto& item : fields.items())
                if (IsScriptField(iTable, item.key()) &&
                    !Unlabel(item.value(), labels, where + ": " + item.key(), error))
                    return false;
        // The message names only the field, so the record's location is put in front of it.
        if (!KIT_RecordFromJson(iTable, fields, p, error))
        {
            *error = where + ": " + *error;
            return false;
        }
    }
    if (j.contains("tail"))
    {
        KITBYTES tail;
        if (!j["tail"].is_string() || !KIT_Base64Decode(j["tail"].get<std::string>(), &tail))
        {
            *error = name + ": \"tail\" is not base64 text";
            return false;
        }
        // Appended after the last record, which restores the original length: 2 records of 32
        // bytes and a 6-byte tail make 70 bytes again.
        chunk->insert(chunk->end(), tail.begin(), tail.end());
    }
    return true;
}
