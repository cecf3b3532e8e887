/*
 * Prints JSON documents in two layouts, reads them from files, and finds the source lines of array
 * elements. The pretty printer walks the document recursively and asks two size tests whether a
 * value fits on one line or must be spread over several. The line finder works on the raw text
 * instead, because a parsed document no longer knows its lines; it relies on that text having
 * parsed already.
 */
#include "tools/kit/json.h"

// An empty array passes too and is printed as [].
static bool KIT_IsShortScalarArray(const KITJSON& j)
{
    if (!j.is_array() || j.size() > 32) return false;
    for (const KITJSON& e : j)
        if (e.is_structured()) return false;
    return true;
}

// Small records (scenes, objects, script entries, stores, positions) read best on one line each.
static bool KIT_IsSmallScalarObject(const KITJSON& j)
{
    // An empty object passes as well, so the printer writes it as {} on one line.
    if (!j.is_object() || j.size() > 4) return false;
    for (const auto& item : j.items())
    {
        const KITJSON& v = item.value();
        // Arrays inside a one-line record are held to 9 elements, tighter than the 32 allowed to
        // an array standing alone.
        if (v.is_object() || (v.is_array() && (v.size() > 9 || !KIT_IsShortScalarArray(v)))) return false;
    }
    return true;
}

// indent is the column of the line the value starts on: children go two further in, and the
// closing bracket returns to it. The caller has already written the padding or key before the
// value.
static void KIT_FormatInto(const KITJSON& j, int indent, std::string& out)
{
    const std::string pad(static_cast<size_t>(indent + 2), ' ');
    if (KIT_IsSmallScalarObject(j))
    {
        out += "{";
        size_t i = 0;
        for (const auto& item : j.items())
        {
            out += (i++ > 0 ? ", " : "") + KITJSON(item.key()).dump() + ": ";
            // This call adds no line break, since a small record holds only scalars and short
            // arrays.
            KIT_FormatInto(item.value(), indent, out);
        }
        out += "}";
    }
    else if (j.is_object() && !j.empty())
    {
        out += "{\n";
        size_t i = 0;
        for (const auto& item : j.items())
        {
            out += pad + KITJSON(item.key()).dump() + ": ";
            KIT_FormatInto(item.value(), indent + 2, out);
            out += ++i < j.size() ? ",\n" : "\n";
        }
        out += std::string(static_cast<size_t>(indent), ' ') + "}";
    }
    else if (j.is_array() && !j.empty() && !KIT_IsShortScalarArray(j))
    {
        out += "[\n";
        for (size_t i = 0; i < j.size(); i++)
        {
            out += pad;
            KIT_FormatInto(j[i], indent + 2, out);
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
        out += std::string(static_cast<size_t>(indent), ' ') + "]";
    }
    else if (j.is_array())
    {
        out += "[";
        for (size_t i = 0; i < j.size(); i++) out += (i > 0 ? ", " : "") + j[i].dump();
        out += "]";
    }
    else
        out += j.dump();
}

std::string KIT_FormatJson(const KITJSON& j)
{
    std::string out;
    KIT_FormatInto(j, 0, out);
    out += "\n";
    return out;
}

// *j is assigned only after a successful parse, so on failure it keeps its earlier value.
bool KIT_ReadJsonFile(const std::string& path, KITJSON* j, std::string* error)
{
    KITBYTES text;
    if (!KIT_ReadFile(path, &text, error)) return false;
    try
    {
        *j = KITJSON::parse(text.begin(), text.end());
    }
    catch (const KITJSON::exception& e)
    {
        *error = path + ": " + e.what();
        return false;
    }
    return true;
}

std::string KIT_FormatJsonLine(const KITJSON& j)
{
    std::string out;
    if (j.is_object())
    {
        out += "{";
        size_t i = 0;
        for (const auto& item : j.items())
            out +=
                (i++ > 0 ? ", " : "") + KITJSON(item.key()).dump() + ": " + KIT_FormatJsonLine(item.value());
        return out + "}";
    }
    if (j.is_array())
    {
        out += "[";
        for (size_t i = 0; i < j.size(); i++) out += (i > 0 ? ", " : "") + KIT_FormatJsonLine(j[i]);
        return out + "]";
    }
    return j.dump();
}

std::vector<size_t> KIT_JsonArrayLines(const std::string& text, const std::string& key)
{
    // Only strings and nesting matter for finding where things start in text that parsed.
    std::vector<size_t> lines;
    const std::string quoted = KITJSON(key).dump();
    size_t line = 1;
    int depth = 0;
    bool inArray = false, expectElement = false;
    std::string lastString;
    for (size_t i = 0; i < text.size(); i++)
    {
        const char c = text[i];
        if (c == '\n')
        {
            line++;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r') continue;
        // Runs before the character is handled as a string or bracket, so that an element of any
        // type is noted at its first character while depth is still 2.
        if (inArray && depth == 2 && expectElement && c != ']')
        {
            lines.push_back(line);
            expectElement = false;
        }
        if (c == '"')
        {
            const size_t start = i;
            // Skips the character after a backslash, so an escaped quote does not end the string;
            // brackets and commas inside strings are passed over as well.
            for (i++; i < text.size() && text[i] != '"'; i++)
                if (text[i] == '\\') i++;
            lastString = text.substr(start, i + 1 - start);
            continue;
        }
        if (c == '{' || c == '[')
        {
            if (c == '[' && depth == 1 && lastString == quoted && !inArray && lines.empty())
            {
                inArray = true;
                expectElement = true;
            }
            depth++;
        }
        else if (c == '}' || c == ']')
        {
            depth--;
            if (inArray && depth == 1) return lines;
        }
        else if (c == ',' && inArray && depth == 2)
            expectElement = true;
        // Only a colon keeps the last string, so at a [ it can only be the key just before it.
        if (c != ':') lastString.clear();
    }
    return lines;
}
