// A role's magic list with MP costs and descriptions, used step by step by the battle interface
// and blocking for casting outside battle; the in-game magic screen (caster, magic, target).
#pragma once

#include "common.h"

typedef struct tagMAGICITEM
{
    WORD wMagic;
    WORD wMP;
    BOOL fEnabled;
} MAGICITEM;

// Builds the list of the role's magics, sorted by object number: a magic is enabled when the
// role can pay its MP and it may be used here (in battle or outside). The cursor starts on
// wDefaultMagic when that is in the list.
void QEL_MagicSelectionMenuInit(WORD wPlayerRole, BOOL fInBattle, WORD wDefaultMagic);
// Draws the list once and reads this frame's keys: 0xFFFF while nothing is chosen, 0 when
// cancelled, else the chosen magic.
WORD QEL_MagicSelectionMenuUpdate();
// The blocking list over the scene and the party's panels: 0 when cancelled, else the magic.
WORD QEL_MagicSelectionMenu(WORD wPlayerRole, BOOL fInBattle, WORD wDefaultMagic);

// The in-game magic screen: choose the caster, a magic, then a member or the whole party; a
// cast the scripts report as failed costs no MP.
void QEL_MagicMenu();
