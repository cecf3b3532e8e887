/*
 * Keeps one command source, one action observer and the last noted enemy choice in file-level
 * state, through which outside code steers and watches a battle while the battle itself asks and
 * reports.
 */
#include "battle/battle_seam.h"

#include <utility>

namespace
{
BATTLECOMMANDSOURCE g_fnCommandSource;
BATTLEACTIONOBSERVER g_fnActionObserver;
ENEMYCHOICE g_EnemyChoice = kEnemyChoiceNothing;
} // namespace

void BATTLE_SetCommandSourceForTest(BATTLECOMMANDSOURCE fnSource)
{
    g_fnCommandSource = std::move(fnSource);
}

void BATTLE_SetActionObserverForTest(BATTLEACTIONOBSERVER fnObserver)
{
    g_fnActionObserver = std::move(fnObserver);
}

BOOL BATTLE_HasCommandSource()
{
    return g_fnCommandSource ? TRUE : FALSE;
}

BOOL BATTLE_TakeCommand(WORD wPlayerIndex, BATTLECOMMAND* lpCommand)
{
    // Without a source the answer is FALSE and *lpCommand stays as it was.
    return g_fnCommandSource && g_fnCommandSource(wPlayerIndex, lpCommand);
}

void BATTLE_NotifyAction(BOOL fEnemy, WORD wIndex, BOOL fDone)
{
    if (g_fnActionObserver) g_fnActionObserver(fEnemy, wIndex, fDone);
}

void BATTLE_NoteEnemyChoice(ENEMYCHOICE choice)
{
    g_EnemyChoice = choice;
}

ENEMYCHOICE BATTLE_GetEnemyChoiceForTest()
{
    return g_EnemyChoice;
}
