// The battle state g_Battle and its records, starting a battle and the world around it: the
// team and the sprites, the battle field, the scene, the fixed-rate loop, escapes and the
// aftermath. What happens inside one frame is battle/fight.h.
#pragma once

#include "battle/uibattle.h"
#include "common.h"
#include "data/global.h"

constexpr int MAX_ENEMIES_IN_BATTLE = MAX_ENEMIES_IN_TEAM;
constexpr int MAX_ACTIONQUEUE_ITEMS = 2 * MAX_ENEMIES_IN_BATTLE + MAX_PLAYERS_IN_PARTY;
constexpr DWORD BATTLE_FRAME_TIME = 40;        // ms per battle frame
constexpr int BATTLE_EFFECT_SPRITE_CHUNK = 10; // "data.mkf": weapon and casting effects

// Scripts and callers test these values.
typedef enum tagBATTLERESULT
{
    kBattleResultTerminated = 0,
    kBattleResultLost = 1,
    kBattleResultWon = 3,
    kBattleResultFleed = 0xFFFF,
    kBattleResultOnGoing = 1000,
    kBattleResultPreBattle = 1001,
    kBattleResultPause = 1002,
} BATTLERESULT;

typedef enum tagFIGHTERSTATE
{
    kFighterWait = 0, // charging
    kFighterCom,      // ready: choosing a command, or running the ready script
    kFighterAct,      // committed; acts when its turn comes
} FIGHTERSTATE;

typedef enum tagBATTLEACTIONTYPE
{
    kBattleActionPass = 0,
    kBattleActionDefend,
    kBattleActionAttack,
    kBattleActionMagic,
    kBattleActionCoopMagic,
    kBattleActionFlee,
    kBattleActionThrowItem,
    kBattleActionUseItem,
    kBattleActionAttackMate,
} BATTLEACTIONTYPE;

typedef enum tagMAGIC_TYPE
{
    kMagicTypeNormal = 0,
    kMagicTypeAttackAll = 1,
    kMagicTypeAttackWhole = 2,
    kMagicTypeAttackField = 3,
    kMagicTypeApplyToPlayer = 4,
    kMagicTypeApplyToParty = 5,
    kMagicTypeTrance = 8,
    kMagicTypeSummon = 9,
} MAGIC_TYPE;

typedef enum tagBATTLEPHASE
{
    kBattlePhaseSelectAction = 0,
    kBattlePhasePerformAction,
} BATTLEPHASE;

typedef struct tagBATTLEACTION
{
    BATTLEACTIONTYPE ActionType;
    WORD wActionID;        // the magic or item object
    SHORT sTarget;         // enemy or party index; -1 for all, or not chosen yet
    float flRemainingTime; // preparation still to run
} BATTLEACTION;

typedef struct tagBATTLEPLAYER
{
    INT iColorShift;
    float flTimeMeter;
    float flTimeSpeedModifier;
    WORD wHidingTime;
    LPSPRITE lpSprite;
    QEL_POS pos;
    QEL_POS posOriginal;
    WORD wCurrentFrame;
    FIGHTERSTATE state;
    BATTLEACTION action;
    BOOL fDefending;
    WORD wPrevHP;
    WORD wPrevMP;
    SHORT sTurnOrder; // queue place of a due action, -1 none; the turn-based rules leave it alone
} BATTLEPLAYER;

typedef struct tagBATTLEENEMY
{
    WORD wObjectID; // 0: an empty slot or a killed enemy
    ENEMY e;        // the battle's own copy of the enemy record
    WORD rgwStatus[kStatusAll];
    float flTimeMeter;
    POISONSTATUS rgPoisons[MAX_POISONS];
    LPSPRITE lpSprite;
    QEL_POS pos;
    QEL_POS posOriginal;
    WORD wCurrentFrame;
    FIGHTERSTATE state;
    BOOL fTurnStart;
    BOOL fFirstMoveDone;
    BOOL fDualMove;
    WORD wScriptOnTurnStart;
    WORD wScriptOnBattleEnd;
    WORD wScriptOnReady;
    WORD wPrevHP;
    INT iColorShift;
} BATTLEENEMY;

// One fighter's place in a turn of the turn-based rules.
typedef struct tagACTIONQUEUE
{
    BOOL fIsEnemy;
    WORD wDexterity; // 0xFFFF: an empty entry (compared as signed, so it sorts last)
    WORD wIndex;
} ACTIONQUEUE;

// The same record in every build: the time-charging fields rest in the turn-based build and the
// turn bookkeeping at the end rests in the time-charging builds, so shared code sees one layout.
typedef struct tagBATTLE
{
    BATTLEPLAYER rgPlayer[MAX_PLAYERS_IN_PARTY];
    BATTLEENEMY rgEnemy[MAX_ENEMIES_IN_BATTLE];
    WORD wMaxEnemyIndex;
    SDL_Surface* lpSceneBuf;
    SDL_Surface* lpBackground;
    SHORT sBackgroundColorShift;
    LPSPRITE lpSummonSprite;
    QEL_POS posSummon;
    INT iSummonFrame;
    INT iExpGained;
    INT iCashGained;
    BOOL fIsBoss;
    BOOL fEnemyCleared;
    BATTLERESULT BattleResult;
    float flTimeChargingUnit;
    BATTLEUI UI;
    LPBYTE lpEffectSprite;
    BOOL fEnemyMoving;
    INT iHidingTime;
    WORD wMovingPlayerIndex;
    int iBlow;

    BATTLEPHASE Phase;
    ACTIONQUEUE ActionQueue[MAX_ACTIONQUEUE_ITEMS];
    INT iCurAction;
    BOOL fRepeat;
    BOOL fForce;
    BOOL fFlee;
} BATTLE;

extern BATTLE g_Battle;

// Highest enemy slot and party index in use, kept inside their arrays.
inline int QEL_BattleLastEnemy()
{
    return g_Battle.wMaxEnemyIndex < MAX_ENEMIES_IN_BATTLE ? g_Battle.wMaxEnemyIndex
                                                           : MAX_ENEMIES_IN_BATTLE - 1;
}
inline int QEL_BattleLastPlayer()
{
    return gpGlobals->wMaxPartyMemberIndex < MAX_PLAYERS_IN_PARTY ? gpGlobals->wMaxPartyMemberIndex
                                                                  : MAX_PLAYERS_IN_PARTY - 1;
}
// The role of party member i; the battle refuses to start with a role out of range.
inline WORD QEL_BattleRole(int i)
{
    const WORD r = gpGlobals->rgParty[i].wPlayerRole;
    return r < MAX_PLAYER_ROLES ? r : 0;
}

typedef struct tagPLAYERPOS
{
    WORD x;
    WORD y;
} PLAYERPOS;

// Home positions of the party, [wMaxPartyMemberIndex][party index].
extern const PLAYERPOS g_rgPlayerPos[MAX_PLAYERS_IN_PARTY][MAX_PLAYERS_IN_PARTY];

// TRUE in the build with the turn-based rules, for shared code whose rules differ only slightly.
BOOL QEL_BattleIsTurnBased();

// Runs a whole battle against team wEnemyTeam and returns how it ended, with every battle
// resource freed, the field music and the wave effect restored.
BATTLERESULT QEL_StartBattle(WORD wEnemyTeam, BOOL fIsBoss);

// (Re)loads the battle sprites of the party and the enemies; a fighter whose chunk does not
// hold a valid sprite set has none and is not drawn.
void QEL_LoadBattleSprites();
void QEL_FreeBattleSprites();
void QEL_LoadBattleBackground();

// Composes background, enemies, summon and party into lpSceneBuf; gpScreen is left alone.
void QEL_BattleMakeScene();
void QEL_BattleBackupScene();
// Cross-fades the screen from gpScreenBak to lpSceneBuf in 72 steps.
void QEL_BattleFadeScene();

// Victory payout and level-up screens.
void QEL_BattleWon();

// The enemies run off to the left (result terminated); the party runs off to the lower right
// (result fled). Both only set the result; the loop ends with the frame.
void QEL_BattleEnemyEscape();
void QEL_BattlePlayerEscape();
