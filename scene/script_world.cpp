// Instructions that move and change event objects, move the party and the view, change scenes
// and maps, and test positions and scene membership.
#include "battle/battle.h"
#include "core/input.h"
#include "core/util.h"
#include "data/res.h"
#include "scene/script_internal.h"
#include "scene/script_links.h"
#include "video/video.h"

#include <algorithm>
#include <cstdlib>

// The step of a direction: 16 pixels across, 8 up or down.
static void SCRIPT_DirectionStep(WORD wDirection, int* dx, int* dy)
{
    *dx = QEL_DirStepX(wDirection) * 8;
    *dy = QEL_DirStepY(wDirection) * 8;
}

static SCENE& SCRIPT_Scene(const SCRIPTCALL& c, WORD wScene)
{
    // Scene numbers start at 1: scene 1 is rgScene[0], and 0 would index before the array. The
    // caller gets a reference, so what it writes changes the game data itself.
    if (wScene < 1 || wScene > MAX_SCENES) SCRIPT_Refuse(c, va("scene %d does not exist", wScene));
    return gpGlobals->g.rgScene[wScene - 1];
}

static PARTY& SCRIPT_Member(const SCRIPTCALL& c, WORD wMember)
{
    // The bound is the size of the array, not the current party, so entries behind the last
    // member, such as a follower's, can be addressed.
    if (wMember >= MAX_PARTY_ENTRIES) SCRIPT_Refuse(c, va("party member %d does not exist", wMember));
    return gpGlobals->rgParty[wMember];
}

static void SCRIPT_ReloadPlayerSprites()
{
    // The flag must be set before the load call, which works from the flags. The reload counts as
    // a slow step so that a loop around it reaches the endless-loop bound sooner.
    QEL_SetLoadFlags(kLoadPlayerSprite);
    QEL_LoadResources();
    SCRIPT_CountSlowStep();
}

static WORD SCRIPT_Step(const SCRIPTCALL& c)
{
    // The opcode carries the direction: 0x000B gives 0 and 0x000E gives 3. Registering this
    // handler for another opcode would produce a direction outside the four.
    SCRIPT_Own(c).wDirection = static_cast<WORD>(c.wOp - 0x000B);
    QEL_NPCWalkOneStep(c.wEventObjectID, 2);
    return SCRIPT_Next(c);
}

static WORD SCRIPT_SetDirFrame(const SCRIPTCALL& c)
{
    EVENTOBJECT& o = SCRIPT_Own(c);
    // 0xFFFF keeps the present value, as 0 is a valid direction and frame.
    if (c.op0 != 0xFFFF) o.wDirection = c.op0;
    if (c.op1 != 0xFFFF) o.wCurrentFrameNum = c.op1;
    return SCRIPT_Next(c);
}

// A walk of the own object: repeats until it stands on the tile. An alternating walk steps only
// on frames where its ID and the frame number differ in the lowest bit.
template <int iSpeed, bool fAlternate> static WORD SCRIPT_WalkTo(const SCRIPTCALL& c)
{
    // Called just for its refusal when there is no own object; the result is not needed.
    SCRIPT_Own(c);
    // Returning c.wEntry makes this instruction run again later. Object 4 steps on odd frames and
    // object 5 on even ones, so neighbouring IDs take turns.
    if (fAlternate && ((c.wEventObjectID ^ gpGlobals->dwFrameNum) & 1) == 0) return c.wEntry;
    // The walk spreads over many runs of the instruction; the script moves on when QEL_NPCWalkTo
    // reports arrival.
    return QEL_NPCWalkTo(c.wEventObjectID, c.op0, c.op1, c.op2, iSpeed) ? SCRIPT_Next(c) : c.wEntry;
}

static WORD SCRIPT_PlaceByParty(const SCRIPTCALL& c)
{
    EVENTOBJECT& o = SCRIPT_Cur(c);
    const QEL_POS leader = QEL_GetPartyPos();
    // The operands are offsets from the leader, cut to 16 bits, so large values are negative:
    // leader x 200 plus 0xFFF0 gives 184, which is 16 to the left.
    o.x = static_cast<WORD>(QEL_X(leader) + c.op1);
    o.y = static_cast<WORD>(QEL_Y(leader) + c.op2);
    return SCRIPT_Next(c);
}

static WORD SCRIPT_PlaceObject(const SCRIPTCALL& c)
{
    EVENTOBJECT& o = SCRIPT_Cur(c);
    // Map coordinates as they are, not the tile and half operands used by the walking
    // instructions.
    o.x = c.op1;
    o.y = c.op2;
    return SCRIPT_Next(c);
}

static WORD SCRIPT_SetFrame(const SCRIPTCALL& c)
{
    EVENTOBJECT& o = SCRIPT_Own(c);
    o.wCurrentFrameNum = c.op0;
    // The direction is reset along with the frame; use SCRIPT_SetDirFrame to change the frame
    // alone.
    o.wDirection = kDirSouth;
    return SCRIPT_Next(c);
}

static WORD SCRIPT_PartyPose(const SCRIPTCALL& c)
{
    PARTY& m = SCRIPT_Member(c, c.op2);
    gpGlobals->wPartyDirection = c.op0;
    // Frames come in threes per direction: direction 2 with op1 of 1 is frame 7. The direction
    // holds for the whole party, but just member op2 gets the frame.
    m.wFrame = static_cast<WORD>(c.op0 * 3 + c.op1);
    return SCRIPT_Next(c);
}

static WORD SCRIPT_ObjectDirFrame(const SCRIPTCALL& c)
{
    // 0 means do nothing here. Without the test SCRIPT_Cur would take the own object, which is
    // what wCurEventObjectID falls back to for 0. The script and trigger mode setters below follow
    // the same rule.
    if (c.op0 != 0)
    {
        EVENTOBJECT& o = SCRIPT_Cur(c);
        o.wDirection = c.op1;
        o.wCurrentFrameNum = c.op2;
    }
    return SCRIPT_Next(c);
}

static WORD SCRIPT_SetAutoScript(const SCRIPTCALL& c)
{
    if (c.op0 != 0) SCRIPT_Cur(c).wAutoScript = c.op1;
    return SCRIPT_Next(c);
}

static WORD SCRIPT_SetTriggerScript(const SCRIPTCALL& c)
{
    if (c.op0 != 0) SCRIPT_Cur(c).wTriggerScript = c.op1;
    return SCRIPT_Next(c);
}

static WORD SCRIPT_Teleport(const SCRIPTCALL& c)
{
    SCENE& s = SCRIPT_Scene(c, gpGlobals->wNumScene);
    // No teleport during a battle or from a scene without a teleport script: the flag is cleared
    // and the script goes to op0.
    if (gpGlobals->fInBattle || s.wScriptOnTeleport == 0)
    {
        g_fScriptSuccess = FALSE;
        return c.op0;
    }
    // A nested run: the scene's teleport script runs inside this call, and this script goes on
    // when it returns.
    QEL_RunTriggerScriptFrom(&s.wScriptOnTeleport, 0xFFFF);
    return SCRIPT_Next(c);
}

// The party rides the own object to the tile.
template <int iSpeed> static WORD SCRIPT_Ride(const SCRIPTCALL& c)
{
    SCRIPT_Own(c);
    QEL_PartyRideEventObject(c.wEventObjectID, c.op0, c.op1, c.op2, iSpeed);
    return SCRIPT_Next(c);
}

static WORD SCRIPT_SetTriggerMode(const SCRIPTCALL& c)
{
    if (c.op0 != 0) SCRIPT_Cur(c).wTriggerMode = c.op1;
    return SCRIPT_Next(c);
}

// The whole party and its trail lined up behind the leader on the tile.
static WORD SCRIPT_PlaceParty(const SCRIPTCALL& c)
{
    const WORD d = gpGlobals->wPartyDirection;
    int xs, ys;
    SCRIPT_DirectionStep(d, &xs, &ys);
    // Turned round, the party's own step points backwards, so each further member lands one step
    // behind the one before.
    xs = -xs;
    ys = -ys;
    const QEL_POS tile = QEL_TilePos(c.op0, c.op1, c.op2), off = gpGlobals->partyoffset;
    // The leader stays at partyoffset on the screen and the map is shifted beneath. For a tile at
    // (320, 240) and an offset of (160, 112) the viewport becomes (160, 128).
    gpGlobals->viewport = QEL_XY(QEL_X(tile) - QEL_X(off), QEL_Y(tile) - QEL_Y(off));
    // Runs over all entries, not just the present members, so the whole trail agrees with the new
    // place.
    for (int i = 0; i < MAX_PARTY_ENTRIES; i++)
    {
        PARTY& m = gpGlobals->rgParty[i];
        m.x = static_cast<SHORT>(QEL_X(off) + i * xs);
        m.y = static_cast<SHORT>(QEL_Y(off) + i * ys);
        TRAIL& t = gpGlobals->rgTrail[i];
        // Members hold screen positions and trail points map positions, which is why the viewport
        // must be set before the loop. Continuing the example with a step of (16, 8), member 1
        // stands at (144, 104) and its trail point is (304, 232).
        t.x = static_cast<WORD>(QEL_X(gpGlobals->viewport) + m.x);
        t.y = static_cast<WORD>(QEL_Y(gpGlobals->viewport) + m.y);
        t.wDirection = d;
    }
    return SCRIPT_Next(c);
}

static WORD SCRIPT_SetState(const SCRIPTCALL& c)
{
    SCRIPT_Cur(c).sState = static_cast<SHORT>(c.op1);
    return SCRIPT_Next(c);
}

static WORD SCRIPT_VanishBriefly(const SCRIPTCALL& c)
{
    // Sets the time alone; sState keeps its sign, unlike in SCRIPT_Vanish.
    SCRIPT_Own(c).sVanishTime = -15;
    return SCRIPT_Next(c);
}

static WORD SCRIPT_ChaseParty(const SCRIPTCALL& c)
{
    EVENTOBJECT& o = SCRIPT_Own(c);
    const WORD id = c.wEventObjectID;
    const int range = c.op0 != 0 ? c.op0 : 8;
    int speed = c.op1 != 0 ? c.op1 : 4;
    // 0 is what SCRIPT_StopChasers stores: the object takes a step of speed 0 and does not look
    // for the party.
    if (gpGlobals->wChaseRange == 0)
    {
        QEL_NPCWalkOneStep(id, 0);
        return SCRIPT_Next(c);
    }
    const QEL_POS leader = QEL_GetPartyPos();
    int dx = QEL_X(leader) - static_cast<SHORT>(o.x), dy = QEL_Y(leader) - static_cast<SHORT>(o.y);
    // Each axis needs a sign, because the four directions are diagonals. An exact match gets a
    // random one, so an object level with the party does not favour one side.
    if (dx == 0) dx = RandomLong(0, 1) == 0 ? 1 : -1;
    if (dy == 0) dy = RandomLong(0, 1) == 0 ? 1 : -1;
    // Height counts double because a step is 16 across but 8 down. At range 8 and wChaseRange 1
    // the limit is 256: a distance of (100, 60) makes 220 and is chased, (100, 80) makes 260 and
    // is not. SCRIPT_WidenChase triples the limit.
    if (std::abs(dx) + 2 * std::abs(dy) >= range * 32 * gpGlobals->wChaseRange)
    {
        QEL_NPCWalkOneStep(id, 0);
        return SCRIPT_Next(c);
    }
    // On screen east is right and down, north right and up, west left and up, south left and down.
    if (dx >= 0)
        o.wDirection = dy >= 0 ? kDirEast : kDirNorth;
    else
        o.wDirection = dy < 0 ? kDirWest : kDirSouth;
    // A nonzero op2 skips the obstacle tests, so such an object walks through whatever is in its
    // way.
    if (c.op2 == 0)
    {
        int tx, ty, th;
        QEL_GetTileUnder(static_cast<SHORT>(o.x), static_cast<SHORT>(o.y), &tx, &ty, &th);
        // Taken before the object is moved below, so it is the centre of the tile it started on.
        const QEL_POS centre = QEL_TilePos(tx, ty, th);
        const auto toCentre = [&]
        {
            o.x = static_cast<WORD>(QEL_X(centre));
            o.y = static_cast<WORD>(QEL_Y(centre));
        };
        // The point one full step ahead, toward the party on both axes.
        const QEL_POS probe = QEL_XY(static_cast<SHORT>(o.x) + (dx > 0 ? 16 : -16),
                                     static_cast<SHORT>(o.y) + (dy > 0 ? 8 : -8));
        if (QEL_CheckObstacle(probe, TRUE, id))
        {
            toCentre();
            // With the way blocked, the closing walk call gets speed 0 and the object stays on its
            // tile.
            speed = 0;
        }
        // The four offsets add up to zero, so an object that meets no obstacle ends where it
        // began. A hit puts it back on the tile's centre, and the remaining nudges go on from
        // there.
        static constexpr int rgNudge[4][2] = {{-4, 2}, {-4, -2}, {4, -2}, {4, 2}};
        for (const auto& n : rgNudge)
        {
            o.x = static_cast<WORD>(o.x + n[0]);
            o.y = static_cast<WORD>(o.y + n[1]);
            if (QEL_CheckObstacle(QEL_XY(static_cast<SHORT>(o.x), static_cast<SHORT>(o.y)), FALSE, 0))
                toCentre();
        }
    }
    QEL_NPCWalkOneStep(id, speed);
    return SCRIPT_Next(c);
}

static WORD SCRIPT_Vanish(const SCRIPTCALL& c)
{
    EVENTOBJECT& o = SCRIPT_Own(c);
    // The sign is turned and the number kept, so 2 becomes -2 and a second turn restores it.
    o.sState = static_cast<SHORT>(-o.sState);
    o.sVanishTime = static_cast<SHORT>(c.op0 != 0 ? c.op0 : 800);
    return SCRIPT_Next(c);
}

static WORD SCRIPT_ChangeScene(const SCRIPTCALL& c)
{
    // A number outside the range, or the scene the party is already in, is passed over without a
    // refusal.
    if (c.op0 >= 1 && c.op0 <= MAX_SCENES && c.op0 != gpGlobals->wNumScene)
    {
        gpGlobals->wNumScene = c.op0;
        // Just marks the scene for loading; this handler does not call QEL_LoadResources, so the
        // instructions after it may still run with the old resources.
        QEL_SetLoadFlags(kLoadScene);
        gpGlobals->fEnteringScene = TRUE;
        gpGlobals->wLayer = 0;
    }
    return SCRIPT_Next(c);
}

static WORD SCRIPT_StopChasers(const SCRIPTCALL& c)
{
    gpGlobals->wChasespeedChangeCycles = c.op0;
    // SCRIPT_ChaseParty multiplies its range by this value, so 0 stops the chasers and the 3 of
    // SCRIPT_WidenChase lets them notice the party from three times as far as 1 would.
    gpGlobals->wChaseRange = 0;
    return SCRIPT_Next(c);
}

static WORD SCRIPT_WidenChase(const SCRIPTCALL& c)
{
    gpGlobals->wChasespeedChangeCycles = c.op0;
    gpGlobals->wChaseRange = 3;
    return SCRIPT_Next(c);
}

static WORD SCRIPT_SetWalkSprite(const SCRIPTCALL& c)
{
    if (c.op0 >= MAX_PLAYER_ROLES) SCRIPT_Refuse(c, va("role %d does not exist", c.op0));
    gpGlobals->g.PlayerRoles.rgwSpriteNum[c.op0] = c.op1;
    // The number is stored in any case. In battle, or with op2 at 0, the picture changes at a
    // later load.
    if (!gpGlobals->fInBattle && c.op2 != 0) SCRIPT_ReloadPlayerSprites();
    return SCRIPT_Next(c);
}

static WORD SCRIPT_NudgeObject(const SCRIPTCALL& c)
{
    EVENTOBJECT& o = SCRIPT_Cur(c);
    o.x = static_cast<WORD>(o.x + c.op1);
    o.y = static_cast<WORD>(o.y + c.op2);
    // The step of speed 0 after the shift is what sets this apart from SCRIPT_MoveObject, which
    // changes the position alone.
    QEL_NPCWalkOneStep(c.wCurEventObjectID, 0);
    return SCRIPT_Next(c);
}

static WORD SCRIPT_SetSceneScripts(const SCRIPTCALL& c)
{
    if (c.op0 == 0) return SCRIPT_Next(c);
    SCENE& s = SCRIPT_Scene(c, c.op0);
    if (c.op1 != 0) s.wScriptOnEnter = c.op1;
    if (c.op2 != 0) s.wScriptOnTeleport = c.op2;
    // A single 0 keeps the script it stands for, and two of them clear both. One script can
    // therefore not be cleared by itself.
    if (c.op1 == 0 && c.op2 == 0) s.wScriptOnEnter = s.wScriptOnTeleport = 0;
    return SCRIPT_Next(c);
}

static WORD SCRIPT_PartyStep(const SCRIPTCALL& c)
{
    // The trail has to record where the leader stood, so it is shifted before the viewport moves.
    QEL_ShiftTrail(QEL_GetPartyPos(), gpGlobals->wPartyDirection);
    const QEL_POS v = gpGlobals->viewport;
    gpGlobals->viewport = QEL_XY(QEL_X(v) + static_cast<SHORT>(c.op0), QEL_Y(v) + static_cast<SHORT>(c.op1));
    gpGlobals->wLayer = static_cast<WORD>(c.op2 * 8);
    // With both offsets at 0 just the layer changes and the walking frames stay as they are.
    if (c.op0 != 0 || c.op1 != 0) QEL_UpdatePartyGestures(TRUE);
    return SCRIPT_Next(c);
}

static WORD SCRIPT_CopyState(const SCRIPTCALL& c)
{
    // The own object takes state op1 when the current object is already in it; otherwise nothing
    // changes.
    if (SCRIPT_Cur(c).sState == static_cast<SHORT>(c.op1)) SCRIPT_Own(c).sState = static_cast<SHORT>(c.op1);
    return SCRIPT_Next(c);
}

template <int iSpeed> static WORD SCRIPT_PartyWalk(const SCRIPTCALL& c)
{
    QEL_PartyWalkTo(c.op0, c.op1, c.op2, iSpeed);
    // Goes on regardless of any result, whereas SCRIPT_WalkTo repeats its entry until the object
    // arrives.
    return SCRIPT_Next(c);
}

static WORD SCRIPT_SetParty(const SCRIPTCALL& c)
{
    int n = 0;
    for (WORD w : {c.op0, c.op1, c.op2})
    {
        // Operands are role plus one, and 0 is skipped without leaving a gap: 3, 0, 1 makes roles
        // 2 and 0 the members 0 and 1.
        if (w == 0) continue;
        if (w > MAX_PLAYER_ROLES) SCRIPT_Refuse(c, va("role %d does not exist", w - 1));
        gpGlobals->rgParty[n].wPlayerRole = static_cast<WORD>(w - 1);
        g_Battle.rgPlayer[n].action.ActionType = kBattleActionAttack;
        n++;
    }
    // The party is never left empty: with three zeros role 0 becomes the sole member.
    if (n == 0)
    {
        gpGlobals->rgParty[0].wPlayerRole = 0;
        gpGlobals->wMaxPartyMemberIndex = 0;
    }
    else
        gpGlobals->wMaxPartyMemberIndex = static_cast<WORD>(n - 1);
    // Follows the new member list, since the sprites to load depend on it. The poison table is
    // then wiped, as its entries belonged to the former line-up, and the equipment effects are
    // worked out again.
    SCRIPT_ReloadPlayerSprites();
    memset(gpGlobals->rgPoisonStatus, 0, sizeof(gpGlobals->rgPoisonStatus));
    QEL_UpdateEquipments();
    return SCRIPT_Next(c);
}

static WORD SCRIPT_IfInParty(const SCRIPTCALL& c)
{
    for (int i = 0; i < SCRIPT_PartyCount(); i++)
    {
        const WORD r = gpGlobals->rgParty[i].wPlayerRole;
        // Compares the role's name word and not its number, so op0 must be a name as stored in
        // rgwName.
        if (r < MAX_PLAYER_ROLES && gpGlobals->g.PlayerRoles.rgwName[r] == c.op0) return c.op1;
    }
    return SCRIPT_Next(c);
}

static WORD SCRIPT_MoveObject(const SCRIPTCALL& c)
{
    EVENTOBJECT& o = SCRIPT_Cur(c);
    o.x = static_cast<WORD>(o.x + c.op1);
    o.y = static_cast<WORD>(o.y + c.op2);
    return SCRIPT_Next(c);
}

static WORD SCRIPT_SetObjectLayer(const SCRIPTCALL& c)
{
    SCRIPT_Cur(c).sLayer = static_cast<SHORT>(c.op1);
    return SCRIPT_Next(c);
}

// Members hold screen positions, so when the viewport moves one way they must move the other to
// keep their place on the map.
static void SCRIPT_MoveMembers(int dx, int dy)
{
    for (int i = 0; i < SCRIPT_PartyCount(); i++)
    {
        gpGlobals->rgParty[i].x = static_cast<SHORT>(gpGlobals->rgParty[i].x + dx);
        gpGlobals->rgParty[i].y = static_cast<SHORT>(gpGlobals->rgParty[i].y + dy);
    }
}

static WORD SCRIPT_MoveView(const SCRIPTCALL& c)
{
    const SHORT sx = static_cast<SHORT>(c.op0), sy = static_cast<SHORT>(c.op1),
                frames = static_cast<SHORT>(c.op2);
    // Both offsets at 0 bring the view back to the leader. A leader at screen x 200 gives dx 40:
    // the viewport gains 40, the members lose 40, and the leader is at 160 with its map position
    // unchanged.
    if (c.op0 == 0 && c.op1 == 0)
    {
        const int dx = gpGlobals->rgParty[0].x - 160, dy = gpGlobals->rgParty[0].y - 112;
        const QEL_POS v = gpGlobals->viewport;
        gpGlobals->viewport = QEL_XY(QEL_X(v) + dx, QEL_Y(v) + dy);
        gpGlobals->partyoffset = QEL_XY(160, 112);
        SCRIPT_MoveMembers(-dx, -dy);
        // 0xFFFF leaves out the redraw, so the change shows with the next frame drawn.
        if (c.op2 != 0xFFFF)
        {
            QEL_MakeScene();
            VIDEO_UpdateScreen(nullptr);
        }
        return SCRIPT_Next(c);
    }
    int i = 0;
    // The body runs at least once: frames is signed, so 0xFFFF is -1 and, like 0, gives a single
    // pass.
    do
    {
        const Uint32 deadline = SDL_GetTicks() + 100;
        const QEL_POS v = gpGlobals->viewport;
        if (c.op2 == 0xFFFF)
        {
            // Here the operands name a tile to show at the centre: op0 20 gives 20 * 32 - 160 =
            // 480, and op1 30 gives 30 * 16 - 112 = 368.
            gpGlobals->viewport =
                QEL_XY(static_cast<WORD>(c.op0 * 32 - 160), static_cast<WORD>(c.op1 * 16 - 112));
            SCRIPT_MoveMembers(QEL_X(v) - QEL_X(gpGlobals->viewport), QEL_Y(v) - QEL_Y(gpGlobals->viewport));
            QEL_MakeScene();
            VIDEO_UpdateScreen(nullptr);
        }
        else
        {
            // Relative pan, repeated in each pass: op0 4 over 10 frames moves the view by 40. The
            // party offset and the members are shifted back by the same amount, so the party stays
            // put on the map.
            gpGlobals->viewport = QEL_XY(QEL_X(v) + sx, QEL_Y(v) + sy);
            const QEL_POS o = gpGlobals->partyoffset;
            gpGlobals->partyoffset = QEL_XY(QEL_X(o) - sx, QEL_Y(o) - sy);
            SCRIPT_MoveMembers(-sx, -sy);
            QEL_GameUpdate(FALSE);
            QEL_MakeScene();
            VIDEO_UpdateScreen(nullptr);
        }
        QEL_ProcessEvent();
        // Fills the pass up to 100 milliseconds while still handling events. Comparing the signed
        // difference keeps this right when the tick counter wraps.
        while (static_cast<Sint32>(SDL_GetTicks() - deadline) < 0)
        {
            QEL_ProcessEvent();
            SDL_Delay(1);
        }
    } while (++i < frames);
    return SCRIPT_Next(c);
}

// Whether the current object stands within op1 tiles in front of the party; sets its trigger
// mode from the range when it does.
static WORD SCRIPT_IfNotFacing(const SCRIPTCALL& c)
{
    if (!SCRIPT_InSceneRange(c.op0))
    {
        g_fScriptSuccess = FALSE;
        return c.op2;
    }
    const EVENTOBJECT& o = SCRIPT_Cur(c);
    int sx, sy;
    SCRIPT_DirectionStep(gpGlobals->wPartyDirection, &sx, &sy);
    const QEL_POS leader = QEL_GetPartyPos();
    // Measured from the point one step ahead of the leader. With the leader at (320, 240) and a
    // step of (16, 8), an object at (336, 248) gives 0 on both axes.
    const int px = static_cast<SHORT>(o.x) - sx - QEL_X(leader);
    const int py = 2 * (static_cast<SHORT>(o.y) - sy - QEL_Y(leader));
    // The limit is op1 tiles plus 15: op1 1 allows 47.
    if (c.op1 * 32 + 15 < std::abs(px) + std::abs(py))
    {
        g_fScriptSuccess = FALSE;
        return c.op2;
    }
    // The range is turned into a trigger mode, so op1 2 stores 7; with op1 at 0 the old mode
    // stays.
    if (c.op1 != 0) SCRIPT_Cur(c).wTriggerMode = static_cast<WORD>(c.op1 + 5);
    return SCRIPT_Next(c);
}

static WORD SCRIPT_IfNotNear(const SCRIPTCALL& c)
{
    if (SCRIPT_InSceneRange(c.op0))
    {
        const EVENTOBJECT &own = SCRIPT_Own(c), &cur = SCRIPT_Cur(c);
        const int dx = static_cast<SHORT>(own.x) - static_cast<SHORT>(cur.x);
        const int dy = static_cast<SHORT>(own.y) - static_cast<SHORT>(cur.y);
        // The same measure as in SCRIPT_IfNotFacing, but between two objects and in any direction.
        // With op1 2 the limit is 79: (40, 19) makes 78 and goes on, (40, 20) makes 80 and fails.
        if (std::abs(dx) + 2 * std::abs(dy) <= c.op1 * 32 + 15) return SCRIPT_Next(c);
    }
    g_fScriptSuccess = FALSE;
    return c.op2;
}

static WORD SCRIPT_PlaceInFront(const SCRIPTCALL& c)
{
    if (SCRIPT_InSceneRange(c.op0))
    {
        int sx, sy;
        SCRIPT_DirectionStep(gpGlobals->wPartyDirection, &sx, &sy);
        const QEL_POS leader = QEL_GetPartyPos(), p = QEL_XY(QEL_X(leader) + sx, QEL_Y(leader) + sy);
        // The object is moved just when the point ahead is free; otherwise its position and state
        // stay and the script jumps to op2.
        if (!QEL_CheckObstacle(p, FALSE, 0))
        {
            EVENTOBJECT& o = SCRIPT_Cur(c);
            o.x = static_cast<WORD>(QEL_X(p));
            o.y = static_cast<WORD>(QEL_Y(p));
            o.sState = static_cast<SHORT>(c.op1);
            return SCRIPT_Next(c);
        }
    }
    g_fScriptSuccess = FALSE;
    return c.op2;
}

static WORD SCRIPT_AnimateObject(const SCRIPTCALL& c)
{
    QEL_NPCWalkOneStep(c.wCurEventObjectID, 0);
    return SCRIPT_Next(c);
}

static WORD SCRIPT_PatchObject(const SCRIPTCALL& c)
{
    // op2 counts from word 2, so 0 patches word 2 and 4 patches word 6, the last one accepted.
    if (c.op0 >= MAX_OBJECTS || c.op2 + 2 >= 7)
        SCRIPT_Refuse(c, va("object %d has no word %d", c.op0, c.op2 + 2));
    gpGlobals->g.rgObject[c.op0].rgwData[c.op2 + 2] = c.op1;
    return SCRIPT_Next(c);
}

static WORD SCRIPT_IfState(const SCRIPTCALL& c)
{
    return SCRIPT_Cur(c).sState == static_cast<SHORT>(c.op1) ? c.op2 : SCRIPT_Next(c);
}

static WORD SCRIPT_IfScene(const SCRIPTCALL& c)
{
    return gpGlobals->wNumScene == c.op0 ? c.op1 : SCRIPT_Next(c);
}

static WORD SCRIPT_SetFollower(const SCRIPTCALL& c)
{
    if (c.op0 == 0)
    {
        gpGlobals->nFollower = 0;
        return SCRIPT_Next(c);
    }
    // The entry right behind the last member: a highest index of 1 gives slot 2. The min keeps the
    // slot inside the array when the party fills it.
    const int slot = std::min<int>(gpGlobals->wMaxPartyMemberIndex, MAX_PARTY_ENTRIES - 2) + 1;
    gpGlobals->nFollower = 1;
    PARTY& f = gpGlobals->rgParty[slot];
    // Stored as given, without the minus one of SCRIPT_SetParty, and before the reload so that the
    // follower's sprite is loaded too.
    f.wPlayerRole = c.op0;
    SCRIPT_ReloadPlayerSprites();
    // The follower starts on trail point 3, converted from map to screen position, in the first
    // frame of that point's direction.
    const TRAIL& t = gpGlobals->rgTrail[3];
    f.x = static_cast<SHORT>(t.x - QEL_X(gpGlobals->viewport));
    f.y = static_cast<SHORT>(t.y - QEL_Y(gpGlobals->viewport));
    f.wFrame = static_cast<WORD>(t.wDirection * 3);
    return SCRIPT_Next(c);
}

static WORD SCRIPT_SetMap(const SCRIPTCALL& c)
{
    // 0xFFFF stands for the current scene and reloads it at once. A scene given by number has its
    // map recorded without a load here, even when it is the current one.
    if (c.op0 == 0xFFFF)
    {
        SCRIPT_Scene(c, gpGlobals->wNumScene).wMapNum = c.op1;
        QEL_SetLoadFlags(kLoadScene);
        QEL_LoadResources();
        SCRIPT_CountSlowStep();
    }
    else
        SCRIPT_Scene(c, c.op0).wMapNum = c.op1;
    return SCRIPT_Next(c);
}

static WORD SCRIPT_SetStates(const SCRIPTCALL& c)
{
    // A range with its ends reversed is empty and passes before the existence check.
    if (c.op1 < c.op0) return SCRIPT_Next(c);
    // IDs run without gaps from 1 to the table's end, so checking both ends covers everything
    // between them.
    if (SCRIPT_EventObject(c.op0) == nullptr || SCRIPT_EventObject(c.op1) == nullptr)
        SCRIPT_Refuse(c, "event objects of the range do not exist");
    // An int counter, because a WORD would wrap to 0 after 65535 and not end the loop.
    for (int id = c.op0; id <= c.op1; id++)
        SCRIPT_EventObject(static_cast<WORD>(id))->sState = static_cast<SHORT>(c.op2);
    return SCRIPT_Next(c);
}

static WORD SCRIPT_ResetTrail(const SCRIPTCALL& c)
{
    const QEL_POS leader = QEL_GetPartyPos();
    // Brings the whole trail to the leader, so followers have no old path left to walk. The
    // members are then gathered at the leader's place, one pixel higher.
    for (TRAIL& t : gpGlobals->rgTrail)
        t = {static_cast<WORD>(QEL_X(leader)), static_cast<WORD>(QEL_Y(leader)), gpGlobals->wPartyDirection};
    for (int i = 1; i < SCRIPT_PartyCount(); i++)
    {
        gpGlobals->rgParty[i].x = gpGlobals->rgParty[0].x;
        gpGlobals->rgParty[i].y = static_cast<SHORT>(gpGlobals->rgParty[0].y - 1);
    }
    QEL_UpdatePartyGestures(FALSE);
    return SCRIPT_Next(c);
}

// With op0 at 3 the script goes on at wEntry + 1, + 2 or + 3, so the op0 entries after this one
// are the choices.
static WORD SCRIPT_RandomJump(const SCRIPTCALL& c)
{
    // A count of 0 has nowhere to choose from and goes on with the next entry.
    return static_cast<WORD>(c.wEntry + 1 + (c.op0 > 1 ? RandomLong(0, c.op0 - 1) : 0));
}

// Template arguments tell related opcodes apart: 0x0010 walks at speed 3 on each run, while 0x0011
// walks at speed 2 on alternate frames. The four step opcodes share a handler that reads wOp.
static constexpr SCRIPTINSTRUCTION g_rgWorld[] = {
    {0x000B, SCRIPT_Step},
    {0x000C, SCRIPT_Step},
    {0x000D, SCRIPT_Step},
    {0x000E, SCRIPT_Step},
    {0x000F, SCRIPT_SetDirFrame},
    {0x0010, SCRIPT_WalkTo<3, false>},
    {0x0011, SCRIPT_WalkTo<2, true>},
    {0x0012, SCRIPT_PlaceByParty},
    {0x0013, SCRIPT_PlaceObject},
    {0x0014, SCRIPT_SetFrame},
    {0x0015, SCRIPT_PartyPose},
    {0x0016, SCRIPT_ObjectDirFrame},
    {0x0024, SCRIPT_SetAutoScript},
    {0x0025, SCRIPT_SetTriggerScript},
    {0x0038, SCRIPT_Teleport},
    {0x003F, SCRIPT_Ride<2>},
    {0x0040, SCRIPT_SetTriggerMode},
    {0x0044, SCRIPT_Ride<4>},
    {0x0046, SCRIPT_PlaceParty},
    {0x0049, SCRIPT_SetState},
    {0x004B, SCRIPT_VanishBriefly},
    {0x004C, SCRIPT_ChaseParty},
    {0x0052, SCRIPT_Vanish},
    {0x0059, SCRIPT_ChangeScene},
    {0x0062, SCRIPT_StopChasers},
    {0x0063, SCRIPT_WidenChase},
    {0x0065, SCRIPT_SetWalkSprite},
    {0x006C, SCRIPT_NudgeObject},
    {0x006D, SCRIPT_SetSceneScripts},
    {0x006E, SCRIPT_PartyStep},
    {0x006F, SCRIPT_CopyState},
    {0x0070, SCRIPT_PartyWalk<2>},
    {0x0075, SCRIPT_SetParty},
    {0x0079, SCRIPT_IfInParty},
    {0x007A, SCRIPT_PartyWalk<4>},
    {0x007B, SCRIPT_PartyWalk<8>},
    {0x007C, SCRIPT_WalkTo<4, true>},
    {0x007D, SCRIPT_MoveObject},
    {0x007E, SCRIPT_SetObjectLayer},
    {0x007F, SCRIPT_MoveView},
    {0x0081, SCRIPT_IfNotFacing},
    {0x0082, SCRIPT_WalkTo<8, false>},
    {0x0083, SCRIPT_IfNotNear},
    {0x0084, SCRIPT_PlaceInFront},
    {0x0087, SCRIPT_AnimateObject},
    {0x0090, SCRIPT_PatchObject},
    {0x0094, SCRIPT_IfState},
    {0x0095, SCRIPT_IfScene},
    {0x0097, SCRIPT_Ride<8>},
    {0x0098, SCRIPT_SetFollower},
    {0x0099, SCRIPT_SetMap},
    {0x009A, SCRIPT_SetStates},
    {0x00A1, SCRIPT_ResetTrail},
    {0x00A2, SCRIPT_RandomJump},
};
const std::span<const SCRIPTINSTRUCTION> g_rgScriptWorld = g_rgWorld;
