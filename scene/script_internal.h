// What the instruction functions of the interpreter share: the decoded instruction with its
// operand conventions, the refusal of operands that name nothing, and the registration of each
// group's instructions in the one dispatch table.
#pragma once

#include "scene/script.h"

#include <span>

typedef struct tagSCRIPTCALL
{
    WORD wEntry; // this instruction's entry
    WORD wOp;
    WORD wEventObjectID; // the own object's ID, or the target role or enemy slot
    WORD op0, op1, op2;
    LPEVENTOBJECT lpOwn;    // null for ID 0 or an ID past the table
    WORD wCurEventObjectID; // op0, or the own ID when op0 is 0 or 0xFFFF
    LPEVENTOBJECT lpCur;    // the object of wCurEventObjectID, null when there is none
    WORD wCurPlayerRole;    // the role of party member op0 (member 0 when op0 > 4)
} SCRIPTCALL;

typedef WORD (*SCRIPTHANDLER)(const SCRIPTCALL& c);

typedef struct tagSCRIPTINSTRUCTION
{
    WORD wOp;
    SCRIPTHANDLER lpfn;
} SCRIPTINSTRUCTION;

// The instruction groups, each in the file named for it.
extern const std::span<const SCRIPTINSTRUCTION> g_rgScriptWorld;   // event objects, party, scenes
extern const std::span<const SCRIPTINSTRUCTION> g_rgScriptRoles;   // roles, items, money, shops
extern const std::span<const SCRIPTINSTRUCTION> g_rgScriptBattle;  // battle enemies and battle state
extern const std::span<const SCRIPTINSTRUCTION> g_rgScriptPresent; // palettes, screen, sound, movies

inline WORD SCRIPT_Next(const SCRIPTCALL& c)
{
    return static_cast<WORD>(c.wEntry + 1);
}

// Ends the program with the reason and the instruction, naming its entry.
[[noreturn]] void SCRIPT_Refuse(const SCRIPTCALL& c, const char* lpszReason);

// Counts a slow step (a reload of sprites or a map, the screen presented) as many instructions
// toward the endless-loop bound: a loop without a wait that takes one in every pass would
// otherwise take minutes to reach it.
void SCRIPT_CountSlowStep();

// Event object of a 1-based ID (the element ID - 1), null for 0 or past the table.
LPEVENTOBJECT SCRIPT_EventObject(WORD wEventObjectID);
// The own and the current object, refusing the instruction when there is none.
EVENTOBJECT& SCRIPT_Own(const SCRIPTCALL& c);
EVENTOBJECT& SCRIPT_Cur(const SCRIPTCALL& c);
// TRUE when the ID lies in the current scene's range of event objects.
BOOL SCRIPT_InSceneRange(WORD wEventObjectID);

// The role passed as the target of an effect script, refused when it is no role.
WORD SCRIPT_TargetRole(const SCRIPTCALL& c);
// Role of a "role + 1" operand: 0 is the target.
WORD SCRIPT_RolePlusOne(const SCRIPTCALL& c, WORD wOperand);
// One attribute word of a role in a role record (the base record or a layer), refused when the
// attribute or the role does not exist.
WORD& SCRIPT_Attribute(const SCRIPTCALL& c, PLAYERROLES& pr, WORD wAttribute, WORD wRole);
// Roles of the party loop: members 0 to wMaxPartyMemberIndex.
int SCRIPT_PartyCount();

// The trigger loop's battle (opcode 0x0007 at wEntry): runs it and returns the entry to go on
// with. Redrawing the battle scene for opcode 0x0005.
WORD SCRIPT_Battle(WORD wEntry, WORD wEnemyTeam, WORD wLostEntry, WORD wFledEntry);
void SCRIPT_RedrawBattle();
