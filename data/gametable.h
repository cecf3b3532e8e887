// The game-data tables of "sss.mkf" and "data.mkf" read into the records of data/global.h,
// following the table descriptions g_rgGameTables.
#pragma once

#include "data/global.h"

// Loads the tables read once per run from the two archives into lpData (whose pointers must
// be null). 0 on success; -1 when a table holds more records than its 16-bit numbers reach,
// -3 when memory runs out; on failure nothing stays allocated and *lpiTable names the table.
INT QEL_LoadStaticTables(LPGAMEDATA lpData, FILE* fpSSS, FILE* fpDATA, GAMETABLE* lpiTable);

// Reloads the tables a new game starts from: event objects, scenes, objects, player roles.
// A table whose chunk is short keeps zero in the rest.
void QEL_LoadNewGameTables(LPGAMEDATA lpData, FILE* fpSSS, FILE* fpDATA);

// Frees the tables allocated by QEL_LoadStaticTables and nulls their pointers and counts.
void QEL_FreeStaticTables(LPGAMEDATA lpData);
