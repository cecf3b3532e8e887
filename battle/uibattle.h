// The battle interface: the command a party member builds, the message line and the floating
// numbers, advanced once per battle frame and from every wait inside battle animations.
#pragma once

#include "common.h"
#include "data/qelcommon.h"
#include "ui/ui.h"

constexpr int BATTLEUI_MAX_SHOWNUM = 16;
constexpr int BATTLEUI_MSG_SIZE = 256; // bytes of a message, the terminating zero included

typedef enum tagBATTLEUISTATE
{
    kBattleUIWait = 0,
    kBattleUISelectMove,
    kBattleUISelectTargetEnemy,
    kBattleUISelectTargetPlayer,
    kBattleUISelectTargetEnemyAll,
    kBattleUISelectTargetPlayerAll,
} BATTLEUISTATE;

typedef enum tagBATTLEMENUSTATE
{
    kBattleMenuMain = 0,
    kBattleMenuMagicSelect,
    kBattleMenuUseItemSelect,
    kBattleMenuThrowItemSelect,
    kBattleMenuMisc,
    kBattleMenuMiscItemSubMenu,
} BATTLEMENUSTATE;

typedef enum tagBATTLEUIACTION
{
    kBattleUIActionAttack = 0,
    kBattleUIActionMagic,
    kBattleUIActionCoopMagic,
    kBattleUIActionMisc,
} BATTLEUIACTION;

typedef struct tagSHOWNUM
{
    WORD wNum; // 0 marks a free slot
    QEL_POS pos;
    DWORD dwTime;
    NUMCOLOR color;
} SHOWNUM;

typedef struct tagBATTLEUI
{
    BATTLEUISTATE state;
    BATTLEMENUSTATE MenuState;
    char szMsg[BATTLEUI_MSG_SIZE];
    char szNextMsg[BATTLEUI_MSG_SIZE];
    DWORD dwMsgShowTime;
    WORD wNextMsgDuration;
    WORD wCurPlayerIndex;
    WORD wSelectedAction;
    WORD wSelectedIndex; // enemy or party index; 0xFFFF for all
    WORD wPrevEnemyTarget;
    WORD wActionType;
    WORD wObjectID;
    BOOL fAutoAttack;
    SHOWNUM rgShowNum[BATTLEUI_MAX_SHOWNUM];
} BATTLEUI;

// One step of the interface over the scene in gpScreen: the party's panels, the command menu of
// the member choosing and its keys, the message line and the floating numbers. Never blocks,
// except for the status screen.
void QEL_BattleUIUpdate();
// Makes party member wPlayerIndex the one choosing a command.
void QEL_BattleUIPlayerReady(WORD wPlayerIndex);
BOOL QEL_BattleUIIsActionValid(BATTLEUIACTION ActionType);
// The strongest attack magic the role can pay for, with a random bonus up to wRandomRange; 0 for
// none.
WORD QEL_BattleUIPickAutoMagic(WORD wPlayerRole, WORD wRandomRange);
// One member's panel at pos: portrait (a silhouette when knocked out, tinted by a poison that
// shows), time meter (none by the turn-based rules), HP, MP and the statuses with a label. With
// fUpdate its rectangle is presented.
void QEL_PlayerInfoBox(QEL_POS pos, WORD wPlayerRole, INT iTimeMeter, BYTE bTimeMeterColor, BOOL fUpdate);
// Shows a message for wDuration ms, or queues it (replacing a queued one) while one is shown.
void QEL_BattleUIShowText(LPCSTR lpszText, WORD wDuration);
// A floating number in the first free slot; dropped when all are busy.
void QEL_BattleUIShowNum(WORD wNum, QEL_POS pos, NUMCOLOR color);
// The miscellaneous menu box and its five labels, the current one confirmed or highlighted.
void QEL_BattleUIDrawMiscMenu(WORD wCurrentItem, BOOL fConfirmed);

// Steps of the command menu, one per open menu; each reads this frame's keys.
void QEL_BattleUIMainMenuUpdate();
void QEL_BattleUIMiscMenuUpdate();
void QEL_BattleUIMiscItemSubMenuUpdate();
void QEL_BattleUIMagicMenuUpdate();
void QEL_BattleUIUseItem();
void QEL_BattleUIThrowItem();
void QEL_BattleUISelectEnemy();
void QEL_BattleUISelectPlayer();

// Fills the command being built and commits it for the member choosing.
void QEL_BattleUICommit(WORD wActionType, WORD wTarget, WORD wObjectID);
// An attack: on all enemies when the role can, else on the automatic target.
void QEL_BattleUIAttack(WORD wPlayerRole);
// A magic command: target all or the automatic target (the automatic and the forced commands).
void QEL_BattleUIAutoMagic(WORD wMagic);
// Counts the steps; its lowest bit makes cursors blink.
INT QEL_BattleUIFrameCount();
