// The script engine: trigger scripts run to completion, auto scripts advance one instruction
// per call, and the interpreter runs every other instruction of the script table.
#pragma once

#include "data/global.h"

extern BOOL g_fScriptSuccess;   // cleared by an instruction that fails; read by the caller
extern BOOL g_fUpdatedInBattle; // the battle picture was refreshed during this script
extern int g_iCurEquipPart;     // the equipment layer an equip script writes, -1 for none

// Runs a trigger script from wScriptEntry until it stops, and returns the entry at which it
// continues next time. wEventObjectID is the script's event object (0 none, 0xFFFF the one of
// the previous trigger script), or a role or enemy slot for effect scripts.
WORD QEL_RunTriggerScript(WORD wScriptEntry, WORD wEventObjectID);
// Runs the trigger script that *lpwScript names and stores there where it continues. A script
// that loaded a game (a game over) leaves the loaded game's own value in place.
void QEL_RunTriggerScriptFrom(WORD* lpwScript, WORD wEventObjectID);

// Runs one step of an auto script (plus the jumps it executes at once) and returns the entry
// to run next frame.
WORD QEL_RunAutoScript(WORD wScriptEntry, WORD wEventObjectID);

// Runs one instruction of the interpreter's set and returns the next entry: the following
// one, this one again (an instruction that goes on next call) or a jump target.
WORD QEL_InterpretInstruction(WORD wScriptEntry, WORD wEventObjectID);
