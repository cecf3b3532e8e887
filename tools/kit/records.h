// Record descriptions: a record of a data file described once as the list of its fields, taken
// from the engine's own definitions (names, offsets, element types, array sizes), and its JSON
// form. The tables and the saved-game commands describe their records this way.
#pragma once

#include "common.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <iterator>
#include <string>
#include <type_traits>

typedef nlohmann::ordered_json KITJSON;

enum KITFIELDKIND
{
    kKitWord,
    kKitShort,
    kKitDword,
    kKitRecord
};

struct KITRECORDMAP;

struct KITFIELD
{
    const char* name; // null: the record is this one value
    size_t offset;
    KITFIELDKIND kind;
    size_t dims[2]; // 0 = not an array
    size_t cbElement;
    const KITRECORDMAP* sub;
    bool fTrimmed; // a list: written up to its last non-zero element, the rest read as zero
};

struct KITRECORDMAP
{
    size_t size;
    const KITFIELD* fields;
    size_t nFields;
};

template <typename F>
constexpr KITFIELD KIT_Field(const char* name, size_t offset, const KITRECORDMAP* sub = nullptr,
                             bool fTrimmed = false)
{
    using E = std::remove_all_extents_t<F>;
    constexpr size_t rank = std::rank_v<F>;
    static_assert(rank <= 2);
    static_assert(std::is_same_v<E, SHORT> || std::is_same_v<E, WORD> || std::is_same_v<E, DWORD> ||
                  std::is_class_v<E> || std::is_union_v<E>);
    constexpr KITFIELDKIND kind = std::is_same_v<E, SHORT>   ? kKitShort
                                  : std::is_same_v<E, WORD>  ? kKitWord
                                  : std::is_same_v<E, DWORD> ? kKitDword
                                                             : kKitRecord;
    return KITFIELD{name,      offset,
                    kind,      {rank >= 1 ? std::extent_v<F, 0> : 0, rank >= 2 ? std::extent_v<F, 1> : 0},
                    sizeof(E), sub,
                    fTrimmed};
}

#define KIT_F(REC, FIELD) KIT_Field<decltype(REC::FIELD)>(#FIELD, offsetof(REC, FIELD))
#define KIT_FS(REC, FIELD, SUB) KIT_Field<decltype(REC::FIELD)>(#FIELD, offsetof(REC, FIELD), &SUB)
#define KIT_FT(REC, FIELD, SUB) KIT_Field<decltype(REC::FIELD)>(#FIELD, offsetof(REC, FIELD), &SUB, true)
#define KIT_MAP(FIELDS, REC)                                                                                 \
    KITRECORDMAP                                                                                             \
    {                                                                                                        \
        sizeof(REC), FIELDS, std::size(FIELDS)                                                               \
    }

// One record as a JSON object with its fields in layout order (arrays nested as indexed).
KITJSON KIT_RecordMapToJson(const KITRECORDMAP& map, LPCBYTE p);
// The reverse; every field must be present, no other keys, 16-bit values from -32768 to 65535.
// false with a message naming the field (after `where`) on error.
bool KIT_RecordMapFromJson(const KITRECORDMAP& map, const KITJSON& j, LPBYTE p, const std::string& where,
                           std::string* error);
