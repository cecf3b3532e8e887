/*
 * Converts packed little-endian records to JSON and back, driven by tables that give each field's
 * offset, kind and dimensions. The two directions mirror each other: a record map walks its
 * fields, a field walks its array elements, and an element is either a number or a nested record
 * map, which starts the walk again. Reading JSON is strict, and the first problem ends it with
 * false and a message that names the place. Fields before that place may already have been written
 * to the caller's buffer.
 */
#include "tools/kit/records.h"

#include "data/bytes.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>

// The elements of an array field that are listed: all, or for a trimmed list up to the last one
// that is not all zero.
static size_t KIT_ListedCount(const KITFIELD& f, LPCBYTE p)
{
    size_t n = f.dims[0];
    if (!f.fTrimmed) return n;
    // With two dimensions a whole row counts as one element. The values 5, 0, 7, 0 give 3, since
    // only zeros at the end are dropped; a list of nothing but zeros gives 0 and becomes an empty
    // array.
    const size_t cb = f.cbElement * (f.dims[1] == 0 ? 1 : f.dims[1]);
    while (n > 0 && std::all_of(p + (n - 1) * cb, p + n * cb, [](BYTE b) { return b == 0; })) n--;
    return n;
}

static KITJSON KIT_ElementToJson(const KITFIELD& f, LPCBYTE p)
{
    if (f.kind == kKitRecord) return KIT_RecordMapToJson(*f.sub, p);
    if (f.kind == kKitDword) return QEL_GetLE32(p);
    const WORD w = QEL_GetLE16(p);
    if (f.kind == kKitShort) return static_cast<int>(static_cast<SHORT>(w));
    return static_cast<unsigned>(w);
}

static KITJSON KIT_FieldToJson(const KITFIELD& f, LPCBYTE base)
{
    LPCBYTE p = base + f.offset;
    if (f.dims[0] == 0) return KIT_ElementToJson(f, p);
    KITJSON outer = KITJSON::array();
    const size_t n = KIT_ListedCount(f, p);
    for (size_t i = 0; i < n; i++)
    {
        if (f.dims[1] == 0)
        {
            outer.push_back(KIT_ElementToJson(f, p + i * f.cbElement));
            continue;
        }
        KITJSON inner = KITJSON::array();
        // Rows are stored one after another: with dims 3 by 4 and 2-byte elements, [1][2] lies at
        // (1 * 4 + 2) * 2 = 12 bytes from the field's start.
        for (size_t k = 0; k < f.dims[1]; k++)
            inner.push_back(KIT_ElementToJson(f, p + (i * f.dims[1] + k) * f.cbElement));
        outer.push_back(std::move(inner));
    }
    return outer;
}

KITJSON KIT_RecordMapToJson(const KITRECORDMAP& map, LPCBYTE p)
{
    // A map whose single field has no name stands for the bare value or array, without an object
    // around it. In any other map each field needs a name, as it serves as the key.
    if (map.nFields == 1 && map.fields[0].name == nullptr) return KIT_FieldToJson(map.fields[0], p);
    KITJSON j = KITJSON::object();
    for (size_t i = 0; i < map.nFields; i++) j[map.fields[i].name] = KIT_FieldToJson(map.fields[i], p);
    return j;
}

static bool KIT_ElementFromJson(const KITFIELD& f, const KITJSON& j, LPBYTE p, const std::string& where,
                                std::string* error)
{
    if (f.kind == kKitRecord) return KIT_RecordMapFromJson(*f.sub, j, p, where, error);
    if (!j.is_number_integer())
    {
        *error = where + ": expected an integer";
        return false;
    }
    // Large unsigned values are capped at 2^40, which fails both range checks below. Cast
    // directly, 2^64 - 1 would turn into -1 and pass as a 16-bit value.
    const int64_t v = j.is_number_unsigned()
                          ? static_cast<int64_t>(std::min<uint64_t>(j.get<uint64_t>(), uint64_t{1} << 40))
                          : j.get<int64_t>();
    if (f.kind == kKitDword)
    {
        if (v < 0 || v > 0xFFFFFFFFll)
        {
            *error = where + ": " + std::to_string(v) + " is outside 0 to 4294967295";
            return false;
        }
        QEL_SetLE32(p, static_cast<DWORD>(v));
        return true;
    }
    // Signed and unsigned spellings are both accepted for 16-bit fields: -1 and 65535 store the
    // same bytes FF FF. The field's kind decides which one is written out again.
    if (v < -32768 || v > 65535)
    {
        *error = where + ": " + std::to_string(v) + " is outside -32768 to 65535";
        return false;
    }
    QEL_SetLE16(p, static_cast<WORD>(v));
    return true;
}

static bool KIT_ExpectArray(const KITJSON& j, size_t n, const std::string& where, std::string* error)
{
    if (j.is_array() && j.size() == n) return true;
    *error = where + ": expected an array of " + std::to_string(n);
    return false;
}

static bool KIT_FieldFromJson(const KITFIELD& f, const KITJSON& j, LPBYTE base, const std::string& where,
                              std::string* error)
{
    LPBYTE p = base + f.offset;
    if (f.dims[0] == 0) return KIT_ElementFromJson(f, j, p, where, error);
    if (f.fTrimmed)
    {
        if (!j.is_array() || j.size() > f.dims[0])
        {
            *error = where + ": expected an array of at most " + std::to_string(f.dims[0]);
            return false;
        }
        // A trimmed list may be shorter than the field, so the whole field is cleared first;
        // otherwise old values would remain behind the last listed element.
        memset(p, 0, f.dims[0] * f.cbElement * (f.dims[1] == 0 ? 1 : f.dims[1]));
    }
    else if (!KIT_ExpectArray(j, f.dims[0], where, error))
        return false;
    for (size_t i = 0; i < j.size(); i++)
    {
        const std::string at = where + "[" + std::to_string(i) + "]";
        if (f.dims[1] == 0)
        {
            if (!KIT_ElementFromJson(f, j[i], p + i * f.cbElement, at, error)) return false;
            continue;
        }
        if (!KIT_ExpectArray(j[i], f.dims[1], at, error)) return false;
        for (size_t k = 0; k < f.dims[1]; k++)
            if (!KIT_ElementFromJson(f, j[i][k], p + (i * f.dims[1] + k) * f.cbElement,
                                     at + "[" + std::to_string(k) + "]", error))
                return false;
    }
    return true;
}

bool KIT_RecordMapFromJson(const KITRECORDMAP& map, const KITJSON& j, LPBYTE p, const std::string& where,
                           std::string* error)
{
    if (map.nFields == 1 && map.fields[0].name == nullptr)
        return KIT_FieldFromJson(map.fields[0], j, p, where, error);
    const std::string prefix = where.empty() ? "" : where + ": ";
    if (!j.is_object())
    {
        *error = prefix + "expected an object";
        return false;
    }
    // Unknown keys are looked for before any field is read, so a misspelt name is reported as such
    // and not as a missing field, and this record is still unwritten at that point.
    for (const auto& item : j.items())
    {
        bool known = false;
        for (size_t i = 0; i < map.nFields && !known; i++) known = item.key() == map.fields[i].name;
        if (!known)
        {
            *error = prefix + "unknown field \"" + item.key() + "\"";
            return false;
        }
    }
    for (size_t i = 0; i < map.nFields; i++)
    {
        const KITFIELD& f = map.fields[i];
        // The path grows with the nesting, so an error may read "items[2].price: missing"; at the
        // top level, with where empty, the dot is left out.
        const std::string at = where + (where.empty() ? "" : ".") + f.name;
        if (!j.contains(f.name))
        {
            *error = at + ": missing";
            return false;
        }
        if (!KIT_FieldFromJson(f, j[f.name], p, at, error)) return false;
    }
    return true;
}
