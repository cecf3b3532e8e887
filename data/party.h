// Rules over the party, the inventory and the characters: items, HP and MP, equipment effect
// layers and the stat getters over them, poisons per party member, statuses per role, magic
// lists and level-ups. They change gpGlobals only and draw nothing.
#pragma once

#include "data/global.h"

constexpr int MAX_ITEM_AMOUNT = 99; // items per inventory slot
constexpr int MAX_PLAYER_LEVEL = 99;
constexpr int MAX_PLAYER_STAT = 999;        // HP, MP and the five battle stats after a level-up
constexpr int MAX_RESISTANCE = 100;         // poison and elemental resistance
constexpr WORD PERMANENT_STATUS = 1000;     // a status value this high survives every removal
constexpr WORD EQUIPMENT_POISON_LEVEL = 99; // poisons this strong are bound to worn equipment

// iNum 0 counts as 1, a negative count removes. FALSE for item 0, for removing more than held
// (the amount then drops to 0) or an item not held, and for a new item with all slots in use.
BOOL QEL_AddItemToInventory(WORD wObjectID, INT iNum);
// Count of the first slot holding the item, 0 if none.
INT QEL_GetItemAmount(WORD wItem);
// Moves the slots with a non-zero amount to the front, in order, and clears the rest.
void QEL_CompressInventory();

// FALSE without any change when the role is knocked out (HP 0); otherwise HP and MP move by the
// signed amounts, kept within 0 and their maximums.
BOOL QEL_IncreaseHPMP(WORD wPlayerRole, SHORT sHP, SHORT sMP);

// Rebuilds the seven equipment effect layers: clears them, then runs the equip script of every
// item a role wears, which writes the item's bonuses into its slot's layer.
void QEL_UpdateEquipments();
// Clears a role's values in one layer; the hand layer also ends dual attack, the worn layer
// drops the member's poisons bound to equipment.
void QEL_RemoveEquipmentEffect(WORD wPlayerRole, WORD wEquipPart);

// Poisons are kept per party position; a role not in the party is left alone (queries FALSE).
void QEL_AddPoisonForPlayer(WORD wPlayerRole, WORD wPoisonID);
void QEL_CurePoisonByKind(WORD wPlayerRole, WORD wPoisonID);
void QEL_CurePoisonByLevel(WORD wPlayerRole, WORD wMaxLevel);
BOOL QEL_IsPlayerPoisonedByLevel(WORD wPlayerRole, WORD wMinLevel);
BOOL QEL_IsPlayerPoisonedByKind(WORD wPlayerRole, WORD wPoisonID);

WORD QEL_GetPlayerAttackStrength(WORD wPlayerRole);
WORD QEL_GetPlayerMagicStrength(WORD wPlayerRole);
WORD QEL_GetPlayerDefense(WORD wPlayerRole);
WORD QEL_GetPlayerDexterity(WORD wPlayerRole);
WORD QEL_GetPlayerFleeRate(WORD wPlayerRole);
WORD QEL_GetPlayerPoisonResistance(WORD wPlayerRole);
WORD QEL_GetPlayerElementalResistance(WORD wPlayerRole, INT iAttrib);
WORD QEL_GetPlayerBattleSprite(WORD wPlayerRole);
WORD QEL_GetPlayerCooperativeMagic(WORD wPlayerRole);
BOOL QEL_PlayerCanAttackAll(WORD wPlayerRole);

// TRUE when newly learned; FALSE when known already or all entries are taken.
BOOL QEL_AddMagic(WORD wPlayerRole, WORD wMagic);
void QEL_RemoveMagic(WORD wPlayerRole, WORD wMagic);

void QEL_SetPlayerStatus(WORD wPlayerRole, WORD wStatusID, WORD wNumRound);
void QEL_RemovePlayerStatus(WORD wPlayerRole, WORD wStatusID);
void QEL_ClearAllPlayerStatus();

// Raises the level (at most 99) and applies wNumLevel rounds of random stat increases.
void QEL_PlayerLevelUp(WORD wPlayerRole, WORD wNumLevel);
