// The toolkit's JSON: one document type, one reader of JSON files and one printer.
#pragma once

#include "tools/kit/kitfile.h"

#include <nlohmann/json.hpp>

#include <string>

typedef nlohmann::ordered_json KITJSON;

// Pretty text of a document: one key per line, short number arrays and small records on one line.
std::string KIT_FormatJson(const KITJSON& j);

// Reads and parses a JSON file ("-" is standard input); false with a message naming the file.
bool KIT_ReadJsonFile(const std::string& path, KITJSON* j, std::string* error);
