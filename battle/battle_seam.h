// Test and toolkit access to the battle: commands for the party in place of the command menu,
// and a view of every action carried out. The game itself sets neither.
#pragma once

#include "battle/battle.h"

#include <functional>

typedef struct tagBATTLECOMMAND
{
    BATTLEACTIONTYPE ActionType;
    WORD wObjectID; // the magic or item
    WORD wTarget;   // enemy or party index, 0xFFFF for all
} BATTLECOMMAND;

// Asked when party member wPlayerIndex is at the command menu; TRUE commits *lpCommand, FALSE
// leaves the member choosing. An empty function gives the menu back to the keys.
typedef std::function<BOOL(WORD wPlayerIndex, BATTLECOMMAND* lpCommand)> BATTLECOMMANDSOURCE;
void BATTLE_SetCommandSourceForTest(BATTLECOMMANDSOURCE fnSource);

// Told before (fDone FALSE) and after (fDone TRUE) each action of a party member or an enemy.
typedef std::function<void(BOOL fEnemy, WORD wIndex, BOOL fDone)> BATTLEACTIONOBSERVER;
void BATTLE_SetActionObserverForTest(BATTLEACTIONOBSERVER fnObserver);

// What the enemy whose action was carried out last did.
typedef enum tagENEMYCHOICE
{
    kEnemyChoiceNothing = 0, // lost its turn
    kEnemyChoiceBlow,
    kEnemyChoiceMagic,
} ENEMYCHOICE;
ENEMYCHOICE BATTLE_GetEnemyChoiceForTest();

// A battle set up as QEL_StartBattle sets it up, ongoing but without the loop and the opening
// transition; FALSE for a refused team. BATTLE_EndForTest runs the aftermath.
BOOL BATTLE_SetUpForTest(WORD wEnemyTeam, BOOL fIsBoss);
void BATTLE_EndForTest();

// The retuning the battle applies to each enemy record it loads (none by the turn-based rules).
void BATTLE_AdjustEnemyForTest(ENEMY& e);

// Used by the battle itself.
BOOL BATTLE_TakeCommand(WORD wPlayerIndex, BATTLECOMMAND* lpCommand);
BOOL BATTLE_HasCommandSource();
void BATTLE_NotifyAction(BOOL fEnemy, WORD wIndex, BOOL fDone);
void BATTLE_NoteEnemyChoice(ENEMYCHOICE choice);
