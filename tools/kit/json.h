// The toolkit's JSON: one document type, one reader of JSON files and one printer.
#pragma once

#include "tools/kit/kitfile.h"

#include <nlohmann/json.hpp>

#include <string>

typedef nlohmann::ordered_json KITJSON;

// Pretty text of a document: one key per line, short number arrays and small records on one line.
std::string KIT_FormatJson(const KITJSON& j);

// A document on one line, with a blank after every comma and colon.
std::string KIT_FormatJsonLine(const KITJSON& j);

// The line (from 1) on which each element of the array under `key` of a top-level object starts,
// for messages about a record of a file that parsed; empty when the text has no such array.
std::vector<size_t> KIT_JsonArrayLines(const std::string& text, const std::string& key);

// Reads and parses a JSON file ("-" is standard input); false with a message naming the file.
bool KIT_ReadJsonFile(const std::string& path, KITJSON* j, std::string* error);
