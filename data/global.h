// The global game state, the game-data records stored in "sss.mkf" and "data.mkf", and the
// lifecycle of a game (tables loaded once per run, dynamic state reset at every new game).
#pragma once

#include "common.h"
#include "data/qelcommon.h"

#include <bit>
#include <cstddef>

// Records are read from the archives byte for byte as they sit in memory.
static_assert(std::endian::native == std::endian::little, "the game-data records are little-endian");

constexpr int MAX_PLAYER_ROLES = 6;
constexpr int MAX_PLAYERS_IN_PARTY = 3;
constexpr int MAX_PARTY_ENTRIES = 5; // party members, then followers (rgParty, rgTrail)
constexpr int MAX_OBJECTS = 600;
constexpr int MAX_SCENES = 300;
constexpr int MAX_INVENTORY = 256;
constexpr int MAX_POISONS = 16;
constexpr int MAX_PLAYER_MAGICS = 32;
constexpr int MAX_PLAYER_EQUIPMENTS = 6;
constexpr int MAX_ENEMIES_IN_TEAM = 5;
constexpr int MAX_STORE_ITEM = 9;
constexpr int MAX_LEVELS = 100;         // entries of rgLevelUpExp
constexpr int MAX_EVENT_OBJECTS = 5500; // room for event objects in a saved game
constexpr int NUM_MAGIC_ELEMENTAL = 5;
constexpr int NUM_BATTLE_EFFECT_INDEX = 10;
constexpr int MAX_LEVELUP_MAGIC_ROLES = 5; // roles 0 to 4 learn from the level-up table
constexpr int NUM_EQUIPMENT_EFFECT_LAYERS = 7;

typedef enum tagSTATUS
{
    kStatusConfused = 0,
    kStatusSlow = 1,
    kStatusParalyzed = 1, // the classic battle reads value 1 as paralysis
    kStatusSleep = 2,
    kStatusSilence = 3,
    kStatusPuppet = 4,
    kStatusBravery = 5,
    kStatusProtect = 6,
    kStatusHaste = 7,
    kStatusDualAttack = 8,
    kStatusAll = 9
} STATUS;

typedef enum tagBODYPART
{
    kBodyPartHead = 0,
    kBodyPartBody,
    kBodyPartShoulder,
    kBodyPartHand,
    kBodyPartFeet,
    kBodyPartWear,
    kBodyPartExtra
} BODYPART;

typedef enum tagITEMFLAG
{
    kItemFlagUsable = (1 << 0),
    kItemFlagEquipable = (1 << 1),
    kItemFlagThrowable = (1 << 2),
    kItemFlagConsuming = (1 << 3),
    kItemFlagApplyToAll = (1 << 4),
    kItemFlagSellable = (1 << 5),
    kItemFlagEquipableByPlayerRole_First = (1 << 6) // role r: bit 6 + r
} ITEMFLAG;

typedef enum tagMAGICFLAG
{
    kMagicFlagUsableOutsideBattle = (1 << 0),
    kMagicFlagUsableInBattle = (1 << 1),
    kMagicFlagUsableToEnemy = (1 << 3),
    kMagicFlagApplyToAll = (1 << 4)
} MAGICFLAG;

typedef enum tagTRIGGERMODE
{
    kTriggerNone = 0,
    kTriggerSearchNear,
    kTriggerSearchNormal,
    kTriggerSearchFar,
    kTriggerTouchNear,
    kTriggerTouchNormal,
    kTriggerTouchFar,
    kTriggerTouchFarther,
    kTriggerTouchFarthest
} TRIGGERMODE;

typedef enum tagOBJECTSTATE
{
    kObjStateHidden = 0,
    kObjStateNormal,
    kObjStateBlocker
} OBJECTSTATE;

typedef struct tagEVENTOBJECT
{
    SHORT sVanishTime;
    WORD x;
    WORD y;
    SHORT sLayer;
    WORD wTriggerScript;
    WORD wAutoScript;
    SHORT sState;
    WORD wTriggerMode;
    WORD wSpriteNum;
    USHORT nSpriteFrames;
    WORD wDirection;
    WORD wCurrentFrameNum;
    USHORT nScriptIdleFrame;
    WORD wSpritePtrOffset;
    USHORT nSpriteFramesAuto;
    WORD wScriptIdleFrameCountAuto;
} EVENTOBJECT, *LPEVENTOBJECT;

typedef struct tagSCENE
{
    WORD wMapNum;
    WORD wScriptOnEnter;
    WORD wScriptOnTeleport;
    WORD wEventObjectIndex;
} SCENE, *LPSCENE;

typedef struct tagOBJECT_PLAYER
{
    WORD wReserved[2];
    WORD wScriptOnFriendDeath;
    WORD wScriptOnDying;
} OBJECT_PLAYER;

typedef struct tagOBJECT_ITEM
{
    WORD wBitmap;
    WORD wPrice;
    WORD wScriptOnUse;
    WORD wScriptOnEquip;
    WORD wScriptOnThrow;
    WORD wScriptDesc;
    WORD wFlags;
} OBJECT_ITEM;

typedef struct tagOBJECT_MAGIC
{
    WORD wMagicNumber;
    WORD wReserved1;
    WORD wScriptOnSuccess;
    WORD wScriptOnUse;
    WORD wScriptDesc;
    WORD wReserved3; // the description script the item and magic lists show
    WORD wFlags;
} OBJECT_MAGIC;

typedef struct tagOBJECT_ENEMY
{
    WORD wEnemyID;
    WORD wResistanceToSorcery;
    WORD wScriptOnTurnStart;
    WORD wScriptOnBattleEnd;
    WORD wScriptOnReady;
} OBJECT_ENEMY;

typedef struct tagOBJECT_POISON
{
    WORD wPoisonLevel;
    WORD wColor;
    WORD wPlayerScript;
    WORD wReserved;
    WORD wEnemyScript;
} OBJECT_POISON;

typedef union tagOBJECT
{
    WORD rgwData[7];
    OBJECT_PLAYER player;
    OBJECT_ITEM item;
    OBJECT_MAGIC magic;
    OBJECT_ENEMY enemy;
    OBJECT_POISON poison;
} OBJECT, *LPOBJECT;

typedef struct tagSCRIPTENTRY
{
    WORD wOperation;
    WORD rgwOperand[3];
} SCRIPTENTRY, *LPSCRIPTENTRY;

typedef struct tagSTORE
{
    WORD rgwItems[MAX_STORE_ITEM];
} STORE, *LPSTORE;

typedef struct tagENEMY
{
    WORD wIdleFrames;
    WORD wMagicFrames;
    WORD wAttackFrames;
    WORD wIdleAnimSpeed;
    WORD wActWaitFrames;
    WORD wYPosOffset;
    WORD wAttackSound;
    WORD wActionSound;
    WORD wMagicSound;
    WORD wDeathSound;
    WORD wCallSound;
    WORD wHealth;
    WORD wExp;
    WORD wCash;
    WORD wLevel;
    WORD wMagic;
    WORD wMagicRate;
    WORD wAttackEquivItem;
    WORD wAttackEquivItemRate;
    WORD wStealItem;
    USHORT nStealItem;
    WORD wAttackStrength;
    WORD wMagicStrength;
    WORD wDefense;
    WORD wDexterity;
    WORD wFleeRate;
    WORD wPoisonResistance;
    WORD wElemResistance[NUM_MAGIC_ELEMENTAL];
    WORD wPhysicalResistance;
    WORD wDualMove;
    WORD wCollectValue;
} ENEMY, *LPENEMY;

typedef struct tagENEMYTEAM
{
    WORD rgwEnemy[MAX_ENEMIES_IN_TEAM];
} ENEMYTEAM, *LPENEMYTEAM;

typedef WORD PLAYERS[MAX_PLAYER_ROLES];

typedef struct tagPLAYERROLES
{
    PLAYERS rgwAvatar;
    PLAYERS rgwSpriteNumInBattle;
    PLAYERS rgwSpriteNum;
    PLAYERS rgwName;
    PLAYERS rgwAttackAll;
    PLAYERS rgwUnknown1;
    PLAYERS rgwLevel;
    PLAYERS rgwMaxHP;
    PLAYERS rgwMaxMP;
    PLAYERS rgwHP;
    PLAYERS rgwMP;
    WORD rgwEquipment[MAX_PLAYER_EQUIPMENTS][MAX_PLAYER_ROLES];
    PLAYERS rgwAttackStrength;
    PLAYERS rgwMagicStrength;
    PLAYERS rgwDefense;
    PLAYERS rgwDexterity;
    PLAYERS rgwFleeRate;
    PLAYERS rgwPoisonResistance;
    WORD rgwElementalResistance[NUM_MAGIC_ELEMENTAL][MAX_PLAYER_ROLES];
    PLAYERS rgwUnknown2;
    PLAYERS rgwUnknown3;
    PLAYERS rgwUnknown4;
    PLAYERS rgwCoveredBy;
    WORD rgwMagic[MAX_PLAYER_MAGICS][MAX_PLAYER_ROLES];
    PLAYERS rgwWalkFrames;
    PLAYERS rgwCooperativeMagic;
    PLAYERS rgwUnknown5;
    PLAYERS rgwUnknown6;
    PLAYERS rgwDeathSound;
    PLAYERS rgwAttackSound;
    PLAYERS rgwWeaponSound;
    PLAYERS rgwCriticalSound;
    PLAYERS rgwMagicSound;
    PLAYERS rgwCoverSound;
    PLAYERS rgwDyingSound;
} PLAYERROLES, *LPPLAYERROLES;

typedef struct tagMAGIC
{
    WORD wEffect;
    WORD wType;
    WORD wXOffset;
    WORD wYOffset;
    WORD wSummonEffect;
    WORD wSpeed;
    WORD wKeepEffect;
    WORD wSoundDelay;
    WORD wEffectTimes;
    WORD wShake;
    WORD wWave;
    WORD wUnknown;
    WORD wCostMP;
    WORD wBaseDamage;
    WORD wElemental;
    WORD wSound;
} MAGIC, *LPMAGIC;

typedef struct tagBATTLEFIELD
{
    WORD wScreenWave;
    SHORT rgsMagicEffect[NUM_MAGIC_ELEMENTAL];
} BATTLEFIELD, *LPBATTLEFIELD;

typedef struct tagLEVELUPMAGIC
{
    WORD wLevel;
    WORD wMagic;
} LEVELUPMAGIC, *LPLEVELUPMAGIC;

typedef struct tagLEVELUPMAGIC_ALL
{
    LEVELUPMAGIC m[MAX_LEVELUP_MAGIC_ROLES];
} LEVELUPMAGIC_ALL, *LPLEVELUPMAGIC_ALL;

typedef struct tagENEMYPOSXY
{
    WORD x;
    WORD y;
} ENEMYPOSXY;

typedef struct tagENEMYPOS
{
    ENEMYPOSXY pos[MAX_ENEMIES_IN_TEAM][MAX_ENEMIES_IN_TEAM];
} ENEMYPOS, *LPENEMYPOS;

typedef WORD LEVELUPEXP, *LPLEVELUPEXP;

typedef struct tagINVENTORY
{
    WORD wItem;
    USHORT nAmount;
    USHORT nAmountInUse;
} INVENTORY, *LPINVENTORY;

typedef struct tagPARTY
{
    WORD wPlayerRole;
    SHORT x;
    SHORT y;
    WORD wFrame;
    WORD wImageOffset;
} PARTY, *LPPARTY;

typedef struct tagTRAIL
{
    WORD x;
    WORD y;
    WORD wDirection;
} TRAIL, *LPTRAIL;

typedef struct tagEXPERIENCE
{
    WORD wExp;
    WORD wReserved;
    WORD wLevel;
    WORD wCount;
} EXPERIENCE, *LPEXPERIENCE;

typedef struct tagALLEXPERIENCE
{
    EXPERIENCE rgPrimaryExp[MAX_PLAYER_ROLES];
    EXPERIENCE rgHealthExp[MAX_PLAYER_ROLES];
    EXPERIENCE rgMagicExp[MAX_PLAYER_ROLES];
    EXPERIENCE rgAttackExp[MAX_PLAYER_ROLES];
    EXPERIENCE rgMagicPowerExp[MAX_PLAYER_ROLES];
    EXPERIENCE rgDefenseExp[MAX_PLAYER_ROLES];
    EXPERIENCE rgDexterityExp[MAX_PLAYER_ROLES];
    EXPERIENCE rgFleeExp[MAX_PLAYER_ROLES];
} ALLEXPERIENCE, *LPALLEXPERIENCE;

typedef struct tagPOISONSTATUS
{
    WORD wPoisonID;
    WORD wPoisonScript;
} POISONSTATUS, *LPPOISONSTATUS;

static_assert(sizeof(EVENTOBJECT) == 32);
static_assert(sizeof(SCENE) == 8);
static_assert(sizeof(OBJECT_PLAYER) == 8 && sizeof(OBJECT_ITEM) == 14 && sizeof(OBJECT_MAGIC) == 14);
static_assert(sizeof(OBJECT_ENEMY) == 10 && sizeof(OBJECT_POISON) == 10);
static_assert(sizeof(OBJECT) == 14);
static_assert(sizeof(SCRIPTENTRY) == 8);
static_assert(sizeof(STORE) == 18);
static_assert(sizeof(ENEMY) == 70);
static_assert(sizeof(ENEMYTEAM) == 10);
static_assert(sizeof(PLAYERROLES) == 900);
static_assert(sizeof(MAGIC) == 32);
static_assert(sizeof(BATTLEFIELD) == 12);
static_assert(sizeof(LEVELUPMAGIC) == 4 && sizeof(LEVELUPMAGIC_ALL) == 20);
static_assert(sizeof(ENEMYPOS) == 100);
static_assert(sizeof(LEVELUPEXP) == 2);
static_assert(sizeof(INVENTORY) == 6);
static_assert(sizeof(PARTY) == 10);
static_assert(sizeof(TRAIL) == 6);
static_assert(sizeof(EXPERIENCE) == 8 && sizeof(ALLEXPERIENCE) == 384);
static_assert(sizeof(POISONSTATUS) == 4);
static_assert(offsetof(ENEMY, wElemResistance) == 54 && offsetof(ENEMY, wCollectValue) == 68);
static_assert(offsetof(PLAYERROLES, rgwEquipment) == 132 &&
              offsetof(PLAYERROLES, rgwElementalResistance) == 276);
static_assert(offsetof(PLAYERROLES, rgwMagic) == 384 && offsetof(PLAYERROLES, rgwWalkFrames) == 768);

typedef struct tagFILES
{
    FILE* fpFBP;
    FILE* fpMGO;
    FILE* fpBALL;
    FILE* fpDATA;
    FILE* fpF;
    FILE* fpFIRE;
    FILE* fpRGM;
    FILE* fpSSS;
} FILES, *LPFILES;

typedef struct tagGAMEDATA
{
    LPEVENTOBJECT lprgEventObject;
    int nEventObject;

    SCENE rgScene[MAX_SCENES];
    OBJECT rgObject[MAX_OBJECTS];

    LPSCRIPTENTRY lprgScriptEntry;
    int nScriptEntry;

    LPSTORE lprgStore;
    int nStore;

    LPENEMY lprgEnemy;
    int nEnemy;

    LPENEMYTEAM lprgEnemyTeam;
    int nEnemyTeam;

    PLAYERROLES PlayerRoles;

    LPMAGIC lprgMagic;
    int nMagic;

    LPBATTLEFIELD lprgBattleField;
    int nBattleField;

    LPLEVELUPMAGIC_ALL lprgLevelUpMagic;
    int nLevelUpMagic;

    ENEMYPOS EnemyPos;
    LEVELUPEXP rgLevelUpExp[MAX_LEVELS];

    WORD rgwBattleEffectIndex[NUM_BATTLE_EFFECT_INDEX][2];
} GAMEDATA, *LPGAMEDATA;

typedef struct tagGLOBALVARS
{
    FILES f;
    GAMEDATA g;

    BYTE bCurrentSaveSlot;
    int iCurMainMenuItem;
    int iCurSystemMenuItem;
    int iCurInvMenuItem;
    int iCurPlayingRNG;

    BOOL fGameStart;
    BOOL fEnteringScene;
    BOOL fNeedToFadeIn;
    BOOL fInBattle;
    BOOL fAutoBattle;

    // Present in every build so the record is the same for all shared code; the classic
    // battle never reads it (its saved games always carry 2).
    BYTE bBattleSpeed;

    WORD wLastUnequippedItem;

    PLAYERROLES rgEquipmentEffect[NUM_EQUIPMENT_EFFECT_LAYERS];
    WORD rgPlayerStatus[MAX_PLAYER_ROLES][kStatusAll];

    QEL_POS viewport;
    QEL_POS partyoffset;
    WORD wLayer;
    WORD wMaxPartyMemberIndex;
    PARTY rgParty[MAX_PARTY_ENTRIES];
    TRAIL rgTrail[MAX_PARTY_ENTRIES];
    WORD wPartyDirection;
    WORD wNumScene;
    WORD wNumPalette;
    BOOL fNightPalette;
    WORD wNumMusic;
    WORD wNumBattleMusic;
    WORD wNumBattleField;
    WORD wCollectValue;
    WORD wScreenWave;
    SHORT sWaveProgression;
    WORD wChaseRange;
    WORD wChasespeedChangeCycles;
    USHORT nFollower;

    DWORD dwCash;

    ALLEXPERIENCE Exp;
    POISONSTATUS rgPoisonStatus[MAX_POISONS][MAX_PARTY_ENTRIES];
    INVENTORY rgInventory[MAX_INVENTORY];

    DWORD dwFrameNum;
} GLOBALVARS, *LPGLOBALVARS;

extern LPGLOBALVARS gpGlobals;

// The tables of the two table archives, in the order they are described once here and used by
// the engine's loader, the toolkit's writers and its JSON form.
typedef enum tagGAMETABLE
{
    kTableEventObject = 0,
    kTableScene,
    kTableObject,
    kTableScriptEntry,
    kTableStore,
    kTableEnemy,
    kTableEnemyTeam,
    kTablePlayerRoles,
    kTableMagic,
    kTableBattleField,
    kTableLevelUpMagic,
    kTableBattleEffectIndex,
    kTableEnemyPos,
    kTableLevelUpExp,
    kTableCount
} GAMETABLE;

typedef struct tagGAMETABLEINFO
{
    LPCSTR lpszName;    // the record name
    LPCSTR lpszArchive; // "sss.mkf" or "data.mkf"
    DWORD uiChunk;
    DWORD cbRecord;
    DWORD nFixed;    // records read from a fixed-size table; 0 when the count is chunk size / record size
    DWORD nMaxCount; // records that 16-bit numbering can reach (variable-size tables)
} GAMETABLEINFO;

inline constexpr GAMETABLEINFO g_rgGameTables[kTableCount] = {
    {"EVENTOBJECT", "sss.mkf", 0, sizeof(EVENTOBJECT), 0, 0xFFFE}, // 1-based, 0xFFFF = none
    {"SCENE", "sss.mkf", 1, sizeof(SCENE), MAX_SCENES, 0},
    {"OBJECT", "sss.mkf", 2, sizeof(OBJECT), MAX_OBJECTS, 0},
    {"SCRIPTENTRY", "sss.mkf", 4, sizeof(SCRIPTENTRY), 0, 0x10000},
    {"STORE", "data.mkf", 0, sizeof(STORE), 0, 0x10000},
    {"ENEMY", "data.mkf", 1, sizeof(ENEMY), 0, 0x10000},
    {"ENEMYTEAM", "data.mkf", 2, sizeof(ENEMYTEAM), 0, 0x10000},
    {"PLAYERROLES", "data.mkf", 3, sizeof(PLAYERROLES), 1, 0},
    {"MAGIC", "data.mkf", 4, sizeof(MAGIC), 0, 0x10000},
    {"BATTLEFIELD", "data.mkf", 5, sizeof(BATTLEFIELD), 0, 0x10000},
    {"LEVELUPMAGIC_ALL", "data.mkf", 6, sizeof(LEVELUPMAGIC_ALL), 0, 0x10000},
    {"BATTLEEFFECTINDEX", "data.mkf", 11, 2 * sizeof(WORD), NUM_BATTLE_EFFECT_INDEX, 0},
    {"ENEMYPOS", "data.mkf", 13, sizeof(ENEMYPOS), 1, 0},
    {"LEVELUPEXP", "data.mkf", 14, sizeof(LEVELUPEXP), MAX_LEVELS, 0},
};

// Allocates the zero-filled record (kept if it exists) and opens the eight archives that stay
// open for the whole run. 0 on success, -1 when the record cannot be allocated.
INT QEL_InitGlobals();

// iSaveSlot 0 starts a new game; 1 to 5 loads that slot, falling back to a new game when the
// slot cannot be read. The static tables are loaded by the first call of the run.
void QEL_InitGameData(INT iSaveSlot);

// Closes the archives, frees the tables and the record; gpGlobals is null afterwards.
void QEL_FreeGlobals();

// The readers of the tables belong to the data formats; they are declared beside this unit.
#include "data/gametable.h"

// The saved games and the party rules belong to this unit; their records and functions are
// declared beside it.
#include "data/party.h"
#include "data/savegame.h"
