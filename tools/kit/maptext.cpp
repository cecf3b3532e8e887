// The text form of a map's tile table: five grids, one per field of the tile word.
#include "tools/kit/map.h"

#include <array>
#include <cstring>
#include <sstream>

namespace
{
// Bits of a tile word that the engine reads (frames, heights, blocked); the others are kept aside.
constexpr DWORD kReadBits = 0x1FFF3FFF;

// The order matters: it is the order of the grids in the text, the index into kFieldNames and the
// outermost index of the parser's row table. kFieldCount also serves the parser as the section
// number of other-bits.
enum MAPFIELD
{
    kFieldBottom,
    kFieldBottomHeight,
    kFieldTop,
    kFieldTopHeight,
    kFieldBlocked,
    kFieldCount
};
constexpr const char* kFieldNames[kFieldCount] = {"bottom", "bottom-height", "top", "top-height", "blocked"};
constexpr const char* kOtherBits = "other-bits";

// Must give the same layout as the index function in map.cpp, because both address the same
// rgdwTiles array.
size_t Index(int x, int y, int h)
{
    return (static_cast<size_t>(y) * KIT_MAP_WIDTH + x) * 2 + h;
}

// Pads y to three places so that the columns line up: y 5, h 1 gives "  5 1:". The parser skips
// the leading blanks.
std::string RowLabel(int y, int h)
{
    char label[16];
    snprintf(label, sizeof(label), "%3d %d:", y, h);
    return label;
}

// Picture cells are four characters wide and begin with a blank, which is what lets ParseCells
// split them again. The other grids use one character per cell with no separator. Heights index
// the digit string directly, so they must be 0 to 15.
std::string Cell(const KITTILE& t, MAPFIELD field)
{
    char buf[16];
    switch (field)
    {
        case kFieldBottom:
            snprintf(buf, sizeof(buf), " %3d", t.iBottom);
            return buf;
        case kFieldTop:
            if (t.iTop < 0) return "   .";
            snprintf(buf, sizeof(buf), " %3d", t.iTop);
            return buf;
        case kFieldBottomHeight:
            return std::string(1, "0123456789ABCDEF"[t.iBottomHeight]);
        case kFieldTopHeight:
            return std::string(1, "0123456789ABCDEF"[t.iTopHeight]);
        default:
            return t.fBlocked ? "#" : ".";
    }
}

// The cells of one row after its label: numbers for the picture grids, characters otherwise.
bool ParseCells(MAPFIELD field, const std::string& rest, std::array<int, KIT_MAP_WIDTH>* cells,
                std::string* problem)
{
    size_t n = 0;
    const auto put = [&](int v)
    {
        // Cells beyond the width are counted but not stored. That keeps the write inside the array
        // and still lets the message at the end give the true number, for example 66 cells.
        if (n < KIT_MAP_WIDTH) (*cells)[n] = v;
        n++;
    };
    if (field == kFieldBottom || field == kFieldTop)
    {
        std::istringstream in(rest);
        for (std::string t; in >> t;)
        {
            if (field == kFieldTop && t == ".")
            {
                put(-1);
                continue;
            }
            char* end = nullptr;
            const long v = strtol(t.c_str(), &end, 10);
            // strtol stops at the first character it cannot use, so "12a" leaves end on the 'a'
            // and is refused. The minus test keeps "-1" from slipping in as "none"; only '.' in
            // the top grid means that. A number too long for a long comes back as the largest long
            // and fails the upper limit.
            if (*end != '\0' || t[0] == '-' || v > KIT_MAP_MAX_FRAME)
            {
                *problem = "'" + t + "' is not a tile picture (0 to " + std::to_string(KIT_MAP_MAX_FRAME) +
                           (field == kFieldTop ? ", or '.' for none)" : ")");
                return false;
            }
            put(static_cast<int>(v));
        }
    }
    else
        for (char c : rest)
        {
            // Blanks carry no meaning in the one-character grids, so a row may be split into
            // groups by hand.
            if (c == ' ' || c == '\t') continue;
            if (field == kFieldBlocked)
            {
                if (c != '#' && c != '.')
                {
                    *problem = std::string("'") + c + "' is not '#' (blocked) or '.' (free)";
                    return false;
                }
                put(c == '#');
                continue;
            }
            const char* digits = "0123456789ABCDEF";
            // strchr also finds the terminating zero of its string, so a zero character in the
            // text would count as height 16 without the test. toupper lets lower-case digits
            // through: 'b' gives 11.
            const char* at = c != '\0' ? strchr(digits, toupper(static_cast<unsigned char>(c))) : nullptr;
            if (at == nullptr)
            {
                *problem = std::string("'") + c + "' is not a height (0 to F)";
                return false;
            }
            put(static_cast<int>(at - digits));
        }
    // Catches short and long rows alike, since n kept counting past the width.
    if (n != KIT_MAP_WIDTH)
    {
        *problem = std::to_string(n) + " cells, a row has " + std::to_string(KIT_MAP_WIDTH);
        return false;
    }
    return true;
}
} // namespace

// The title goes into a comment line, so it has to be a single line; text after a line break would
// be parsed as content unless it began with '#'.
std::string KIT_MapToText(const KITMAP& map, const std::string& title)
{
    std::string out =
        "# " + title + "\n" +
        "# One grid per field of the tile words; a row per line, \"Y H:\" (y 0-127, half-cell h\n"
        "# 0-1), then the 64 columns x 0-63. bottom, top: tile pictures of the map's tile set\n"
        "# ('.' in top: none); heights: 0-F; blocked: '#' blocked, '.' free.\n";
    std::string other;
    for (int f = 0; f < kFieldCount; f++)
    {
        out += std::string("\n") + kFieldNames[f] + "\n";
        for (int y = 0; y < KIT_MAP_HEIGHT; y++)
            for (int h = 0; h < 2; h++)
            {
                out += RowLabel(y, h);
                // Picture cells bring their own leading blank; the one-character grids get theirs
                // here, once per row.
                if (f != kFieldBottom && f != kFieldTop) out += " ";
                for (int x = 0; x < KIT_MAP_WIDTH; x++)
                    out += Cell(KIT_UnpackTile(map.rgdwTiles[Index(x, y, h)]), static_cast<MAPFIELD>(f));
                out += "\n";
            }
    }
    for (int y = 0; y < KIT_MAP_HEIGHT; y++)
        for (int x = 0; x < KIT_MAP_WIDTH; x++)
            for (int h = 0; h < 2; h++)
                if (const DWORD bits = map.rgdwTiles[Index(x, y, h)] & ~kReadBits)
                {
                    char line[48];
                    snprintf(line, sizeof(line), "%d %d %d 0x%08X\n", x, y, h, bits);
                    other += line;
                }
    // The section is left out when it would be empty, which the parser accepts. The remark after
    // the name does no harm either, because the parser cuts the name at the first blank or '#'.
    if (!other.empty())
        out += std::string("\n") + kOtherBits + "   # X Y H bits the engine does not read\n" + other;
    return out;
}

// Works in three passes: read all lines into the row tables, check that no grid or row is missing,
// then pack the words. The map is written only in the last pass, so a failed read leaves it
// unchanged.
bool KIT_MapFromText(const std::string& text, const std::string& name, KITMAP* map, std::string* error)
{
    // Every field of every cell, filled in as the rows come.
    std::vector<std::array<int, KIT_MAP_WIDTH>> grid(kFieldCount * KIT_MAP_HEIGHT * 2);
    // Line numbers double as "seen" marks: counting starts at 1, so 0 means the row or grid has
    // not come yet.
    std::vector<size_t> rowLine(grid.size(), 0), sectionLine(kFieldCount, 0);
    std::vector<DWORD> other(KIT_MAP_WIDTH * KIT_MAP_HEIGHT * 2, 0);
    int section = -1; // a field, kFieldCount for other-bits
    std::istringstream in(text);
    std::string line;
    size_t lineNo = 0;
    const auto fail = [&](size_t n, const std::string& problem)
    {
        *error = name + ":" + std::to_string(n) + ": " + problem;
        return false;
    };
    while (std::getline(in, line))
    {
        lineNo++;
        // getline leaves the '\r' of a CRLF line ending in place, and it would otherwise be read
        // as a cell.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t start = line.find_first_not_of(" \t");
        // A leading '#' is a comment even in the blocked grid. Its rows are not affected, since
        // they start with their label.
        if (start == std::string::npos || line[start] == '#') continue;
        // When no delimiter follows, the count becomes huge and substr simply takes the rest of
        // the line.
        std::string word = line.substr(start, line.find_first_of(" \t#", start) - start);
        bool header = false;
        for (int f = 0; f < kFieldCount; f++)
            if (word == kFieldNames[f])
            {
                if (sectionLine[f] != 0)
                    return fail(lineNo, word + " is given twice (first at line " +
                                            std::to_string(sectionLine[f]) + ")");
                section = f;
                sectionLine[f] = lineNo;
                header = true;
            }
        // Unlike a grid name, this one may be repeated; if a cell is listed twice, the later mask
        // replaces the earlier.
        if (word == kOtherBits)
        {
            section = kFieldCount;
            header = true;
        }
        if (header) continue;
        // A row must start with a digit, so a misspelt grid name is reported here, as is a row
        // that comes before the first grid name.
        if (section < 0 || !isdigit(static_cast<unsigned char>(word[0])))
            return fail(lineNo,
                        "'" + word +
                            "' is neither a grid name (bottom, bottom-height, top, top-height, blocked, "
                            "other-bits) nor a row 'Y H: ...'");
        if (section == kFieldCount)
        {
            std::istringstream words(line);
            long x = -1, y = -1, h = -1;
            std::string mask;
            // Extraction stops after the mask, so a remark may follow it on the line.
            if (!(words >> x >> y >> h >> mask) || x < 0 || x >= KIT_MAP_WIDTH || y < 0 ||
                y >= KIT_MAP_HEIGHT || h < 0 || h > 1)
                return fail(lineNo, "expected 'X Y H 0xMASK' (x 0-63, y 0-127, h 0-1)");
            char* end = nullptr;
            const unsigned long bits = strtoul(mask.c_str(), &end, 0);
            // Base 0 accepts hexadecimal with 0x, octal with a leading 0, and decimal. A mask that
            // touches kReadBits is refused because it would be merged into the packed word and
            // alter a grid value: 0x4000 passes, 0x2000 is the blocked flag and fails.
            if (*end != '\0' || bits > 0xFFFFFFFFul || (bits & kReadBits) != 0)
                return fail(lineNo,
                            mask + " is not a mask of the bits the engine does not read (0xE000C000)");
            other[Index(static_cast<int>(x), static_cast<int>(y), static_cast<int>(h))] =
                static_cast<DWORD>(bits);
            continue;
        }
        const size_t colon = line.find(':');
        long y = -1, h = -1;
        // Without a colon the label is empty, so reading y fails and the check below rejects the
        // line.
        std::istringstream label(colon == std::string::npos ? "" : line.substr(0, colon));
        std::string extra;
        // The read into extra must fail: it catches labels with a third value, such as "5 1 7:".
        if (!(label >> y >> h) || (label >> extra) || y < 0 || y >= KIT_MAP_HEIGHT || h < 0 || h > 1)
            return fail(lineNo, "a row starts with 'Y H:' (y 0-127, h 0-1)");
        // Rows are numbered by field, then y, then h: the top grid (2), y 5, h 1 is (2 * 128 + 5)
        // * 2 + 1 = 523. The two later passes repeat this formula and must stay in step with it.
        const size_t row = (static_cast<size_t>(section) * KIT_MAP_HEIGHT + y) * 2 + h;
        if (rowLine[row] != 0)
            return fail(lineNo, std::string(kFieldNames[section]) + " row " + std::to_string(y) + " " +
                                    std::to_string(h) + " is given twice (first at line " +
                                    std::to_string(rowLine[row]) + ")");
        std::string rest = line.substr(colon + 1);
        // In the blocked grid '#' is a cell; elsewhere it starts a comment.
        if (section != kFieldBlocked && rest.find('#') != std::string::npos) rest.resize(rest.find('#'));
        std::string problem;
        if (!ParseCells(static_cast<MAPFIELD>(section), rest, &grid[row], &problem))
            return fail(lineNo, std::string(kFieldNames[section]) + " row " + std::to_string(y) + " " +
                                    std::to_string(h) + ": " + problem);
        rowLine[row] = lineNo;
    }
    // A missing grid has no line of its own, so it is reported at the last line read; a missing
    // row is reported at the heading of its grid.
    for (int f = 0; f < kFieldCount; f++)
    {
        if (sectionLine[f] == 0)
            return fail(lineNo, std::string("the ") + kFieldNames[f] + " grid is missing");
        for (int y = 0; y < KIT_MAP_HEIGHT; y++)
            for (int h = 0; h < 2; h++)
                if (rowLine[(static_cast<size_t>(f) * KIT_MAP_HEIGHT + y) * 2 + h] == 0)
                    return fail(sectionLine[f], std::string(kFieldNames[f]) + ": row " + std::to_string(y) +
                                                    " " + std::to_string(h) + " is missing");
    }
    for (int y = 0; y < KIT_MAP_HEIGHT; y++)
        for (int h = 0; h < 2; h++)
        {
            const auto at = [&](int f)
            { return grid[(static_cast<size_t>(f) * KIT_MAP_HEIGHT + y) * 2 + h]; };
            for (int x = 0; x < KIT_MAP_WIDTH; x++)
            {
                KITTILE t;
                t.iBottom = at(kFieldBottom)[x];
                t.iBottomHeight = at(kFieldBottomHeight)[x];
                t.iTop = at(kFieldTop)[x];
                t.iTopHeight = at(kFieldTopHeight)[x];
                t.fBlocked = at(kFieldBlocked)[x] != 0;
                DWORD& w = map->rgdwTiles[Index(x, y, h)];
                KIT_PackTile(t, &w); // every field was range-checked as it was read
                // Has to follow KIT_PackTile, which overwrites the whole word and would wipe these
                // bits. The mask check above ensures that they cannot disturb a packed field.
                w |= other[Index(x, y, h)];
            }
        }
    return true;
}
