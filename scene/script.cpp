// The two script loops and the interpreter's dispatch. Scripts are data: an entry past the
// table, a nesting without end or a loop that never waits ends the program with a message
// naming the entry instead of reading past the table, overflowing the stack or hanging.
#include "scene/script.h"

#include "core/input.h"
#include "core/util.h"
#include "data/res.h"
#include "scene/opcodes.h"
#include "scene/script_internal.h"
#include "scene/script_links.h"
#include "scene/script_seam.h"
#include "text/font.h"
#include "text/text.h"
#include "video/video.h"

#include <algorithm>
#include <array>

// Runs numbered script entries in two loops that share one interpreter. The trigger loop handles
// flow control, dialogs and waits itself until a stop or entry 0, while the auto loop takes one
// step and hands back the entry for the next frame. Opcodes that a loop does not handle go to
// QEL_InterpretInstruction, which packs the operands and event objects into a SCRIPTCALL and calls
// a function from a table built on first use. Either loop can start a nested trigger script, so
// the success flag, last event object, nesting depth and slow-step count are shared by the whole
// chain.
BOOL g_fScriptSuccess = TRUE;
BOOL g_fUpdatedInBattle = FALSE;
int g_iCurEquipPart = -1;

// Nested scripts overwrite this too, so 0xFFFF means the object of the trigger script started
// last, at whatever depth.
static WORD wLastEventObject = 0;
static int s_iTriggerDepth = 0;

constexpr int kMaxTriggerDepth = 64;             // trigger scripts running inside one another
// With these values 256 slow steps use up the budget: 256 * (4096 + 1) = 1048832, just over
// 1048576, while 255 stay under it.
constexpr DWORD kMaxStepsWithoutWait = 1u << 20; // instructions of one trigger script between waits
constexpr int kMaxImmediateJumps = 64;           // jumps an auto script runs in one call
constexpr DWORD kStepsPerLoad = 1u << 12;        // what a slow step counts as
static DWORD s_nMaxStepsWithoutWait = kMaxStepsWithoutWait;
static DWORD s_nLoads = 0; // slow steps taken by instructions so far

void SCRIPT_CountSlowStep()
{
    // Not reset between scripts. The trigger loop looks only at differences, so wrapping round is
    // harmless.
    s_nLoads++;
}

void SCRIPT_SetStepLimitForTest(DWORD nSteps)
{
    // Zero puts the normal limit back.
    s_nMaxStepsWithoutWait = nSteps != 0 ? nSteps : kMaxStepsWithoutWait;
}

// The script's instruction, or the end of the program when the entry is past the table.
static const SCRIPTENTRY& SCRIPT_At(WORD wEntry)
{
    const GAMEDATA& g = gpGlobals->g;
    // Entry nScriptEntry is already outside, since entries count from 0. Callers use the reference
    // without a check, so they rely on the program ending here.
    if (g.lprgScriptEntry == nullptr || wEntry >= g.nScriptEntry)
        TerminateOnError("SCRIPT: entry %4x is past the %d entries of the script table", wEntry,
                         g.nScriptEntry);
    return g.lprgScriptEntry[wEntry];
}

// Merges the four instruction groups into one array indexed by opcode. The asserts demand that a
// group holds no opcode the loops keep for themselves, that no opcode has two functions, and that
// no interpreted opcode is left without one. Opcodes outside the set stay null and are rejected at
// run time.
static std::array<SCRIPTHANDLER, SCRIPT_LAST_OPCODE + 1> SCRIPT_BuildDispatch()
{
    std::array<SCRIPTHANDLER, SCRIPT_LAST_OPCODE + 1> table{};
    for (const auto group : {g_rgScriptWorld, g_rgScriptRoles, g_rgScriptBattle, g_rgScriptPresent})
        for (const SCRIPTINSTRUCTION& ins : group)
        {
            assert(SCRIPT_Interpreted(ins.wOp) && "an instruction function for an interpreted opcode");
            assert(table[ins.wOp] == nullptr && "one function per opcode");
            table[ins.wOp] = ins.lpfn;
        }
    for (WORD op = 0; op <= SCRIPT_LAST_OPCODE; op++)
        assert((table[op] != nullptr) == SCRIPT_Interpreted(op) && "every interpreted opcode has a function");
    return table;
}

void SCRIPT_Refuse(const SCRIPTCALL& c, const char* lpszReason)
{
    // The helpers below use a pointer or index right after calling this, so it must not return to
    // them.
    TerminateOnError("SCRIPT: %s at %4x: (%4x - %4x, %4x, %4x)", lpszReason, c.wEntry, c.wOp, c.op0, c.op1,
                     c.op2);
}

LPEVENTOBJECT SCRIPT_EventObject(WORD wEventObjectID)
{
    const GAMEDATA& g = gpGlobals->g;
    // IDs count from 1 because 0 means no object: ID 1 is element 0, and ID nEventObject is the
    // last valid one.
    if (wEventObjectID == 0 || g.lprgEventObject == nullptr || wEventObjectID > g.nEventObject)
        return nullptr;
    return &g.lprgEventObject[wEventObjectID - 1];
}

EVENTOBJECT& SCRIPT_Own(const SCRIPTCALL& c)
{
    // A missing object is no error until an instruction asks for it here, as many instructions
    // need none.
    if (c.lpOwn == nullptr) SCRIPT_Refuse(c, va("no event object %d for the script", c.wEventObjectID));
    return *c.lpOwn;
}

EVENTOBJECT& SCRIPT_Cur(const SCRIPTCALL& c)
{
    if (c.lpCur == nullptr) SCRIPT_Refuse(c, va("no event object %d", c.wCurEventObjectID));
    return *c.lpCur;
}

BOOL SCRIPT_InSceneRange(WORD wEventObjectID)
{
    int first, last;
    QEL_SceneEventObjectRange(gpGlobals->wNumScene, &first, &last);
    // The bounds are array indexes and IDs are one higher, hence the open lower end: first 10 and
    // last 15 cover IDs 11 to 15.
    return first < wEventObjectID && wEventObjectID <= last;
}

WORD SCRIPT_TargetRole(const SCRIPTCALL& c)
{
    // For role scripts the event object ID carries a role number counted from 0, unlike the object
    // IDs above.
    if (c.wEventObjectID >= MAX_PLAYER_ROLES)
        SCRIPT_Refuse(c, va("target %d is no player role", c.wEventObjectID));
    return c.wEventObjectID;
}

WORD SCRIPT_RolePlusOne(const SCRIPTCALL& c, WORD wOperand)
{
    // Operand 0 means the script's own target, so explicit roles are stored one higher: operand 3
    // is role 2.
    if (wOperand == 0) return SCRIPT_TargetRole(c);
    if (wOperand > MAX_PLAYER_ROLES) SCRIPT_Refuse(c, va("role %d does not exist", wOperand - 1));
    return static_cast<WORD>(wOperand - 1);
}

WORD& SCRIPT_Attribute(const SCRIPTCALL& c, PLAYERROLES& pr, WORD wAttribute, WORD wRole)
{
    // PLAYERROLES is treated as a run of equally sized arrays with one word per role. Attribute 2
    // of role 1 is word 2 * MAX_PLAYER_ROLES + 1. A field of another size added to the structure
    // would shift the attributes behind it.
    constexpr WORD kArrays = sizeof(PLAYERROLES) / sizeof(PLAYERS);
    if (wAttribute >= kArrays) SCRIPT_Refuse(c, va("attribute %d does not exist", wAttribute));
    if (wRole >= MAX_PLAYER_ROLES) SCRIPT_Refuse(c, va("role %d does not exist", wRole));
    return reinterpret_cast<LPWORD>(&pr)[wAttribute * MAX_PLAYER_ROLES + wRole];
}

int SCRIPT_PartyCount()
{
    // The stored value is the index of the last member, so 0 means a party of one. The clamp keeps
    // loops over the party inside its array.
    return std::min<int>(gpGlobals->wMaxPartyMemberIndex, MAX_PARTY_ENTRIES - 1) + 1;
}

// The counter of a counting jump lives in the script's event object.
static EVENTOBJECT& SCRIPT_Counter(LPEVENTOBJECT lpObj, WORD wEntry, WORD wEventObjectID)
{
    if (lpObj == nullptr)
    {
        // Fetched again only to show the operands in the message.
        const SCRIPTENTRY& e = SCRIPT_At(wEntry);
        TerminateOnError(
            "SCRIPT: a counting instruction without event object %d at %4x: (%4x - %4x, %4x, %4x)",
            wEventObjectID, wEntry, e.wOperation, e.rgwOperand[0], e.rgwOperand[1], e.rgwOperand[2]);
    }
    return *lpObj;
}

// A counting instruction with a count of n: TRUE on every n-th run, when the counter restarts.
static bool SCRIPT_CountReached(WORD& wCounter, WORD n)
{
    // Zero is tested first so that an uncounted instruction leaves the counter alone. With n = 3
    // the counter goes 1, 2, then reaches 3, which returns true and restarts it at 0.
    if (n == 0 || ++wCounter < n) return false;
    wCounter = 0;
    return true;
}

// One exploration-speed frame of a trigger script's wait: 100 ms of input, then the world.
static void SCRIPT_WaitFrames(const SCRIPTENTRY& e)
{
    QEL_ClearDialog(TRUE);
    Uint32 deadline = SDL_GetTicks() + 100;
    // A count of 0 still gives one frame.
    const int frames = std::max<int>(e.rgwOperand[0], 1);
    for (int i = 0; i < frames; i++)
    {
        QEL_ProcessEvent();
        // The signed difference keeps the comparison right when the tick counter wraps. Events are
        // handled once before this loop, so a late frame still reads input.
        while (static_cast<Sint32>(SDL_GetTicks() - deadline) < 0)
        {
            QEL_ProcessEvent();
            SDL_Delay(1);
        }
        // The next 100 ms start after the wait, not after the drawing, so drawing time counts
        // towards the frame.
        deadline = SDL_GetTicks() + 100;
        if (e.rgwOperand[2] != 0) QEL_UpdatePartyGestures(FALSE);
        QEL_GameUpdate(e.rgwOperand[1] != 0);
        QEL_MakeScene();
        VIDEO_UpdateScreen(nullptr);
    }
}

static void SCRIPT_Redraw(const SCRIPTENTRY& e)
{
    QEL_ClearDialog(TRUE);
    // A playing RNG picture and a battle each have their own way to redraw. Only the scene branch
    // uses the gesture and delay operands.
    if (QEL_DialogIsPlayingRNG())
        VIDEO_RestoreScreen();
    else if (gpGlobals->fInBattle)
        SCRIPT_RedrawBattle();
    else
    {
        if (e.rgwOperand[2] != 0) QEL_UpdatePartyGestures(FALSE);
        QEL_MakeScene();
        VIDEO_UpdateScreen(nullptr);
        // Operand 1 counts units of 60 and 0 acts as one unit, so 3 asks for a delay of 180.
        UTIL_Delay(e.rgwOperand[1] == 0 ? 60 : e.rgwOperand[1] * 60u);
    }
}

WORD QEL_RunTriggerScript(WORD wScriptEntry, WORD wEventObjectID)
{
    g_fUpdatedInBattle = FALSE;
    if (wEventObjectID == 0xFFFF) wEventObjectID = wLastEventObject;
    wLastEventObject = wEventObjectID;
    const LPEVENTOBJECT lpObj = SCRIPT_EventObject(wEventObjectID);

    // Reset for nested scripts too, so after a call the outer script's caller sees the result of
    // whatever ran later.
    g_fScriptSuccess = TRUE;
    QEL_DialogSetDelayTime(3);

    // Tested before the depth is raised: 64 scripts may be nested and the 65th ends the program.
    if (s_iTriggerDepth >= kMaxTriggerDepth)
        TerminateOnError("SCRIPT: scripts run inside one another more than %d deep at %4x", kMaxTriggerDepth,
                         wScriptEntry);
    // Counted down however the script is left (the game-flow driver leaves by an exception).
    struct DEPTH
    {
        DEPTH() { s_iTriggerDepth++; }
        ~DEPTH() { s_iTriggerDepth--; }
    } depth;

    // Stays at the start unless an instruction moves it, so a script that simply ends begins again
    // from the same entry next time.
    WORD wNextScriptEntry = wScriptEntry;
    BOOL fEnded = FALSE;
    // Slow steps are capped per instruction at limit / 4096 + 1, normally 257. That already
    // exceeds the limit when multiplied by 4096, and it keeps the product from overflowing.
    DWORD nSteps = 0, dwPumps = g_dwEventPumps, nLoads = s_nLoads;
    while (wScriptEntry != 0 && !fEnded)
    {
        // Slow steps of the last instruction, including scripts it ran, count many steps each.
        nSteps += 1 + std::min<DWORD>(s_nLoads - nLoads, s_nMaxStepsWithoutWait / kStepsPerLoad + 1) * kStepsPerLoad;
        nLoads = s_nLoads;
        if (nSteps > s_nMaxStepsWithoutWait)
        {
            // Reaching the limit is fatal only if no events were pumped since this count began.
            // Otherwise the script did wait, and a new count starts.
            if (g_dwEventPumps == dwPumps)
                TerminateOnError("SCRIPT: endless loop without a wait at %4x", wScriptEntry);
            nSteps = 0;
            dwPumps = g_dwEventPumps;
        }
        // A copy, so the operands stay unchanged while the instruction runs nested scripts or a
        // battle.
        const SCRIPTENTRY e = SCRIPT_At(wScriptEntry);
        const WORD op0 = e.rgwOperand[0], op1 = e.rgwOperand[1], op2 = e.rgwOperand[2];
        // After entry 0xFFFF this wraps to 0, which ends the loop.
        const WORD next = static_cast<WORD>(wScriptEntry + 1);
        switch (e.wOperation)
        {
            case 0x0000:
                fEnded = TRUE;
                break;
            case 0x0001:
                wNextScriptEntry = next;
                fEnded = TRUE;
                break;
            case 0x0002:
            case 0x0003:
                // With op1 = 3, two runs take the jump and the third goes on to the next entry.
                // With op1 = 0 the jump is unconditional and no event object is needed. Opcode
                // 0003 jumps at once, while 0002 stops and resumes at op0 next time.
                if (op1 != 0 &&
                    SCRIPT_CountReached(SCRIPT_Counter(lpObj, wScriptEntry, wEventObjectID).nScriptIdleFrame,
                                        op1))
                    wScriptEntry = next;
                else if (e.wOperation == 0x0003)
                    wScriptEntry = op0;
                else
                {
                    wNextScriptEntry = op0;
                    fEnded = TRUE;
                }
                break;
            case 0x0004:
                // The nested script's resume entry is dropped, so it starts at op0 again on the
                // next call. An op1 of 0 hands on this script's own object.
                QEL_RunTriggerScript(op0, op1 != 0 ? op1 : wEventObjectID);
                wScriptEntry = next;
                break;
            case 0x0005:
                SCRIPT_Redraw(e);
                wScriptEntry = next;
                break;
            case 0x0006:
                // A roll equal to op0 already jumps. A jump to 0 ends the script without changing
                // where it resumes.
                wScriptEntry = RandomLong(1, 100) < op0 ? next : op1;
                break;
            case 0x0007:
                wScriptEntry = SCRIPT_Battle(wScriptEntry, op0, op1, op2);
                // Auto battle, switched on by opcode 008A, lasts for one scripted battle at most.
                gpGlobals->fAutoBattle = FALSE;
                break;
            case 0x0008:
                // Moves the resume point forward but keeps running, so the entries before it are
                // not repeated next time.
                wNextScriptEntry = next;
                wScriptEntry = next;
                break;
            case 0x0009:
                SCRIPT_WaitFrames(e);
                wScriptEntry = next;
                break;
            case 0x000A:
                QEL_ClearDialog(FALSE);
                wScriptEntry = QEL_ConfirmMenu() ? next : op0;
                break;
            case 0x003B:
                QEL_ClearDialog(TRUE);
                QEL_StartDialog(kDialogCenter, static_cast<BYTE>(op0), 0, op2 != 0);
                wScriptEntry = next;
                break;
            case 0x003C:
            case 0x003D:
                QEL_ClearDialog(TRUE);
                QEL_StartDialog(e.wOperation == 0x003C ? kDialogUpper : kDialogLower, static_cast<BYTE>(op1),
                                op0, op2 != 0);
                wScriptEntry = next;
                break;
            case 0x003E:
                QEL_ClearDialog(TRUE);
                QEL_StartDialog(kDialogCenterWindow, static_cast<BYTE>(op0), 0, FALSE);
                wScriptEntry = next;
                break;
            case 0x008E:
                QEL_ClearDialog(TRUE);
                VIDEO_RestoreScreen();
                VIDEO_UpdateScreen(nullptr);
                wScriptEntry = next;
                break;
            case 0xFFFF:
                QEL_ShowDialogText(QEL_GetMsg(op0));
                wScriptEntry = next;
                break;
            default:
                QEL_ClearDialog(TRUE);
                // The function may return this same entry, which runs the instruction again, or 0,
                // which ends the script.
                wScriptEntry = QEL_InterpretInstruction(wScriptEntry, wEventObjectID);
                break;
        }
    }

    QEL_EndDialog();
    // Nested scripts clear the equipment layer as well, so it does not survive a call made by
    // opcode 0004.
    g_iCurEquipPart = -1;
    return wNextScriptEntry;
}

void QEL_RunTriggerScriptFrom(WORD* lpwScript, WORD wEventObjectID)
{
    // Read before the run: if the flag was clear and is now set, the script loaded a game and
    // *lpwScript already holds that game's value.
    const BOOL fStarted = gpGlobals->fGameStart;
    const WORD wNext = QEL_RunTriggerScript(*lpwScript, wEventObjectID);
    if (fStarted || !gpGlobals->fGameStart) *lpwScript = wNext;
}

WORD QEL_RunAutoScript(WORD wScriptEntry, WORD wEventObjectID)
{
    const LPEVENTOBJECT lpObj = SCRIPT_EventObject(wEventObjectID);
    for (int jumps = 0; wScriptEntry != 0; jumps++)
    {
        // An immediate jump that keeps jumping goes on from its target next frame.
        if (jumps > kMaxImmediateJumps) return wScriptEntry;
        const SCRIPTENTRY e = SCRIPT_At(wScriptEntry);
        const WORD op0 = e.rgwOperand[0], op1 = e.rgwOperand[1];
        const WORD next = static_cast<WORD>(wScriptEntry + 1);
        switch (e.wOperation)
        {
            // Stays on the stop entry, so later calls do nothing until something else changes the
            // script.
            case 0x0000:
                return wScriptEntry;
            case 0x0001:
            case 0x00A7:
                return next;
            case 0x0002:
            case 0x0003:
                // Counts in a separate field from the trigger loop, so an object's two scripts do
                // not disturb each other's counters.
                if (op1 != 0 &&
                    SCRIPT_CountReached(
                        SCRIPT_Counter(lpObj, wScriptEntry, wEventObjectID).wScriptIdleFrameCountAuto, op1))
                    return next;
                if (e.wOperation == 0x0002) return op0;
                wScriptEntry = op0;
                break;
            case 0x0004:
                // Runs to its end inside this call, including its waits.
                QEL_RunTriggerScript(op0, op1 != 0 ? op1 : wEventObjectID);
                return next;
            case 0x0006:
                // Here a jump target of 0 means go on, whereas in a trigger script it ends the
                // run.
                if (RandomLong(1, 100) < op0 || op1 == 0) return next;
                wScriptEntry = op1;
                break;
            case 0x0009:
            {
                EVENTOBJECT& o = SCRIPT_Counter(lpObj, wScriptEntry, wEventObjectID);
                // A wait takes one count per call instead of blocking: with op0 = 5 four calls
                // return this entry and the fifth moves on.
                if (++o.wScriptIdleFrameCountAuto < op0) return wScriptEntry;
                o.wScriptIdleFrameCountAuto = 0;
                return next;
            }
            case 0xFFFF:
            {
                // Description lines: the ID is a line number, bit 15 choosing the item list's place.
                const int line = wEventObjectID & 0x7FFF;
                const QEL_POS pos =
                    (wEventObjectID & 0x8000) ? QEL_XY(75, line * 16 + 150) : QEL_XY(100, line * 16 + 3);
                QEL_DrawText(QEL_GetMsg(op0), pos, 0x2E, TRUE, FALSE);
                return next;
            }
            default:
                return QEL_InterpretInstruction(wScriptEntry, wEventObjectID);
        }
    }
    return 0;
}

WORD QEL_InterpretInstruction(WORD wScriptEntry, WORD wEventObjectID)
{
    static const auto dispatch = SCRIPT_BuildDispatch();
    const SCRIPTENTRY& e = SCRIPT_At(wScriptEntry);
    // The range test comes before the lookup because opcodes such as 0xFFFF lie outside the array.
    const SCRIPTHANDLER lpfn = e.wOperation <= SCRIPT_LAST_OPCODE ? dispatch[e.wOperation] : nullptr;
    if (lpfn == nullptr)
        TerminateOnError("SCRIPT: Invalid Instruction at %4x: (%4x - %4x, %4x, %4x)", wScriptEntry,
                         e.wOperation, e.rgwOperand[0], e.rgwOperand[1], e.rgwOperand[2]);

    SCRIPTCALL c{};
    c.wEntry = wScriptEntry;
    c.wOp = e.wOperation;
    c.wEventObjectID = wEventObjectID;
    c.op0 = e.rgwOperand[0];
    c.op1 = e.rgwOperand[1];
    c.op2 = e.rgwOperand[2];
    c.lpOwn = SCRIPT_EventObject(wEventObjectID);
    if (c.op0 == 0 || c.op0 == 0xFFFF)
    {
        c.wCurEventObjectID = wEventObjectID;
        c.lpCur = c.lpOwn;
    }
    else
    {
        c.wCurEventObjectID = c.op0;
        // Operands above 0x9000 carry an offset: 0x9005 finds object 5, while wCurEventObjectID
        // keeps the raw value. A null result is accepted here because op0 may not be an object at
        // all for this opcode.
        c.lpCur = SCRIPT_EventObject(c.op0 > 0x9000 ? static_cast<WORD>(c.op0 - 0x9000) : c.op0);
    }
    // The bound keeps the index inside the party array when op0 means something else. Member 0
    // then stands in.
    c.wCurPlayerRole = gpGlobals->rgParty[c.op0 <= 4 ? c.op0 : 0].wPlayerRole;
    return lpfn(c);
}
