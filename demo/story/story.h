// The demo's game content built from demo/story; exposed for the tests.
#pragma once

#include "demo/dataset.h"
#include "tools/kit/script.h"
#include "tools/kit/tables.h"

#include <string>
#include <vector>

// Reads every story source under strSourceDir/story and builds the tables, the scripts and the
// words (UTF-8, index = word number); with a data set, also writes the story's chunks and files
// into it. A broken source ends the program with "holtra-demo-build: FILE: problem".
void STORY_Build(const std::string& strSourceDir, KITTABLES* lpTables, KITSCRIPT* lpScript,
                 std::vector<std::string>* lpWords, DEMODATASET* lpDataSet);
