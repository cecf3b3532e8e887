// Starting a battle, its loop and its aftermath; the battle scene, its fades and the escapes.
#include "battle/battle.h"

#include "audio/rixplay.h"
#include "audio/sound.h"
#include "battle/battle_seam.h"
#include "battle/fight.h"
#include "core/input.h"
#include "core/util.h"
#include "data/party.h"
#include "data/res.h"
#include "scene/scene.h"
#include "scene/script.h"
#include "video/palette.h"
#include "video/video.h"

#include <algorithm>

// Carries one battle from set-up to aftermath, with nearly all state in g_Battle. QEL_StartBattle
// runs the set-up, then QEL_BattleMain, which draws fixed-rate frames for as long as BattleResult
// stays kBattleResultOnGoing, then the payout on a win, and last the aftermath that frees what the
// set-up loaded. Each picture is composed into lpSceneBuf by QEL_BattleMakeScene and copied to
// gpScreen afterwards. The fades and escapes draw their own frames inside a battle, and the
// escapes end it by setting BattleResult. The aftermath relies on a set-up that returned TRUE,
// since it restores the wave values saved there.
BATTLE g_Battle;

// Each point is the bottom centre of a sprite. A party of two uses row 1, so its members stand at
// (200, 176) and (256, 152); the zero pair after them is not reached.
const PLAYERPOS g_rgPlayerPos[MAX_PLAYERS_IN_PARTY][MAX_PLAYERS_IN_PARTY] = {
    {{240, 170}, {0, 0}, {0, 0}},
    {{200, 176}, {256, 152}, {0, 0}},
    {{180, 180}, {234, 170}, {270, 146}},
};

namespace
{
// Holds each offset from 0 to 5 once, so six strides of 6 starting from these offsets touch every
// byte exactly once per fade pass.
constexpr int kInterleave[6] = {0, 3, 1, 5, 2, 4};

// Clearing SDL_HWSURFACE asks for system memory, which lets the scene code read and write the
// pixels without locking. Returns null on failure, and both callers then terminate.
SDL_Surface* QEL_CreateBattleSurface()
{
    SDL_Surface* s = SDL_CreateRGBSurface(gpScreen->flags & ~SDL_HWSURFACE, QEL_FBP_WIDTH, QEL_FBP_HEIGHT, 8,
                                          gpScreen->format->Rmask, gpScreen->format->Gmask,
                                          gpScreen->format->Bmask, gpScreen->format->Amask);
    // SDL matches colours between palettes when it blits 8-bit surfaces, so the surface needs the
    // video palette for its colour indexes to survive the copy to the screen.
    if (s != nullptr) SDL_SetPalette(s, SDL_LOGPAL | SDL_PHYSPAL, VIDEO_GetPalette(), 0, 256);
    return s;
}

// Draws a fighter's frame with its bottom centre at pos; nothing without a sprite or frame.
void QEL_DrawFighter(LPCSPRITE lpSprite, WORD wFrame, QEL_POS pos, INT iColorShift)
{
    if (lpSprite == nullptr) return;
    LPCBITMAPRLE f = QEL_SpriteGetFrame(lpSprite, wFrame);
    if (f == nullptr) return;
    // A 40 by 60 frame at (240, 170) gets its top left corner at (220, 110).
    const QEL_POS at = QEL_XY(QEL_X(pos) - static_cast<int>(QEL_RLEGetWidth(f) / 2),
                              QEL_Y(pos) - static_cast<int>(QEL_RLEGetHeight(f)));
    if (iColorShift != 0)
        QEL_RLEBlitWithColorShift(f, g_Battle.lpSceneBuf, at, iColorShift);
    else
        QEL_RLEBlitToSurface(f, g_Battle.lpSceneBuf, at);
}

// A fighter that is awake enough to jitter while confused.
BOOL QEL_Awake(const WORD rgwStatus[kStatusAll])
{
#if HOLTRA_CLASSIC_BATTLE
    // Paralysis stops the jitter only under the turn-based rules; sleep stops it in both builds.
    if (rgwStatus[kStatusParalyzed]) return FALSE;
#endif
    return rgwStatus[kStatusSleep] == 0;
}

// Splits the party into the two drawing passes of QEL_BattleMakeScene. A confused member at 0 HP
// does not jitter and is drawn in the first pass.
BOOL QEL_PlayerJitters(int i)
{
    const WORD r = QEL_BattleRole(i);
    return QEL_RoleStatus(r, kStatusConfused) && QEL_Awake(gpGlobals->rgPlayerStatus[r]) &&
           gpGlobals->g.PlayerRoles.rgwHP[r] > 0;
}

void QEL_DrawPlayer(int i, int dy)
{
    const BATTLEPLAYER& pl = g_Battle.rgPlayer[i];
    // While the party hides, a member is drawn only if it has a colour shift.
    if (pl.iColorShift == 0 && g_Battle.iHidingTime != 0) return;
    QEL_DrawFighter(pl.lpSprite, pl.wCurrentFrame, QEL_XY(QEL_X(pl.pos), QEL_Y(pl.pos) + dy), pl.iColorShift);
}

#if !HOLTRA_CLASSIC_BATTLE
// Retunes the data set's dexterity values for the time-charging rules.
void QEL_AdjustEnemy(ENEMY& e)
{
    // Dexterity is read as signed because the data holds negative values in a WORD: 65504 is the
    // -32 tested below.
    SHORT x = static_cast<SHORT>(e.wDexterity);
    PLAYERROLES& pr = gpGlobals->g.PlayerRoles;
    // The replaced value still goes through the tests below, so in scene 144 a party of two or
    // more turns 164 into 54 and then 79.
    if (x == 164) x = gpGlobals->wMaxPartyMemberIndex > 0 ? 54 : 27;
    // This changes the players, not the enemy: loading such an enemy refills HP and MP for every
    // role, including those outside the party.
    if (e.wHealth == 32760)
    {
        for (int r = 0; r < MAX_PLAYER_ROLES; r++)
        {
            pr.rgwHP[r] = pr.rgwMaxHP[r];
            pr.rgwMP[r] = pr.rgwMaxMP[r];
        }
    }
    const WORD wScene = gpGlobals->wNumScene;
    // The first matching branch wins, so the order of the tests matters. A value of 20 that meets
    // neither inner condition stays 20 and gets none of the later scene or level changes.
    if (x == -32)
        x = 0;
    else if (x == 20)
    {
        if (pr.rgwLevel[0] <= 14)
            x = 8;
        else if (pr.rgwLevel[4] > 28 || gpGlobals->Exp.rgPrimaryExp[4].wExp != 0)
            x = 60;
    }
    else if (e.wExp == 250 && e.wCash == 1100)
        x = static_cast<SHORT>(x + 12);
    else if (x == -60)
        x = 15;
    else if (x == -30)
        x = -10;
    else if (x == -16)
        x = 0;
    else if (x == -20)
        x = -8;
    else if (e.wLevel <= 19 && wScene >= 216 && wScene <= 226)
    {
        // Raises the level as well as the dexterity, so level 19 becomes 34. QEL_LoadTeam passes
        // the battle's own copy, so the data set keeps its values and the raise does not build up
        // over battles.
        e.wLevel = static_cast<WORD>(e.wLevel + 15);
        x = static_cast<SHORT>(x + 25);
    }
    else if (wScene == 144)
        x = static_cast<SHORT>(x + 25);
    else
    {
        // The three tests ask for different levels, so at most one of them applies.
        if (e.wLevel == 2 && e.wCash == 48) x = static_cast<SHORT>(x + 8);
        if (e.wLevel == 4 && e.wCash == 240) x = static_cast<SHORT>(x + 18);
        if (e.wLevel == 16 && e.wMagicRate == 4 && e.wAttackEquivItemRate == 4)
            x = static_cast<SHORT>(x + 50);
    }
    // A negative result goes back as its 16-bit pattern, -8 as 65528.
    e.wDexterity = static_cast<WORD>(x);
}
#endif

// A team that exists and holds at least one slot before its end mark.
BOOL QEL_TeamUsable(WORD wEnemyTeam)
{
    const GAMEDATA& g = gpGlobals->g;
    // The index is checked before the team is read. A team whose first slot is the end mark must
    // be refused here, since QEL_LoadTeam would store 0 - 1 as 65535, which QEL_BattleLastEnemy
    // would turn into the last slot of the array.
    return g.lprgEnemyTeam != nullptr && wEnemyTeam < g.nEnemyTeam &&
           g.lprgEnemyTeam[wEnemyTeam].rgwEnemy[0] != 0xFFFF;
}

// Fills the enemy slots from a usable team.
void QEL_LoadTeam(WORD wEnemyTeam)
{
    const GAMEDATA& g = gpGlobals->g;
    // Indexes without a check; the caller must have passed QEL_TeamUsable first.
    const ENEMYTEAM& team = g.lprgEnemyTeam[wEnemyTeam];
    g_Battle.wMaxEnemyIndex = MAX_ENEMIES_IN_BATTLE - 1;
    for (int j = 0; j < MAX_ENEMIES_IN_BATTLE; j++)
    {
        BATTLEENEMY& en = g_Battle.rgEnemy[j];
        // Clears lpSprite without freeing it, so the sprites of an earlier battle must be gone by
        // now, which QEL_BattleAftermath sees to. Slots beyond the end mark are not reset, so
        // loops have to stop at QEL_BattleLastEnemy.
        en = BATTLEENEMY{};
        const WORD w = team.rgwEnemy[j];
        if (w == 0xFFFF)
        {
            // Holes count towards the index: slots 5, 0, 7, end mark give 2, with slot 1 empty.
            // Loops over the enemies therefore still have to test wObjectID.
            g_Battle.wMaxEnemyIndex = static_cast<WORD>(j - 1);
            break;
        }
        // A hole, or an object whose enemy record is missing, leaves the slot empty.
        if (w == 0 || w >= MAX_OBJECTS) continue;
        const OBJECT_ENEMY& oe = g.rgObject[w].enemy;
        if (g.lprgEnemy == nullptr || oe.wEnemyID >= g.nEnemy) continue;
        en.wObjectID = w;
        en.e = g.lprgEnemy[oe.wEnemyID];
        en.state = kFighterWait;
        en.wScriptOnTurnStart = oe.wScriptOnTurnStart;
        en.wScriptOnBattleEnd = oe.wScriptOnBattleEnd;
        en.wScriptOnReady = oe.wScriptOnReady;
        en.iColorShift = 0;
#if !HOLTRA_CLASSIC_BATTLE
        en.flTimeMeter = 50.0f;
        // Works on the copy made above, so it has to follow the assignment of en.e.
        QEL_AdjustEnemy(en.e);
#endif
    }
}

BATTLERESULT QEL_BattleMain()
{
    // Has to come before the blit below, which replaces the field picture on gpScreen.
    VIDEO_BackupScreen();
    QEL_BattleMakeScene();
    SDL_BlitSurface(g_Battle.lpSceneBuf, nullptr, gpScreen, nullptr);
    RIX_Play(0, FALSE, 1.0f);
    UTIL_Delay(200);
    VIDEO_SwitchScreen(5);
    RIX_Play(gpGlobals->wNumBattleMusic, TRUE, 0);

    if (gpGlobals->fNeedToFadeIn)
    {
        QEL_FadeIn(gpGlobals->wNumPalette, gpGlobals->fNightPalette, 1);
        gpGlobals->fNeedToFadeIn = FALSE;
    }

    // The result is still kBattleResultPreBattle here, so a script that ends the battle can be
    // told apart: the remaining scripts are skipped, the result is kept, and the main loop does
    // not run.
    for (int i = 0; i <= QEL_BattleLastEnemy(); i++)
    {
        BATTLEENEMY& en = g_Battle.rgEnemy[i];
        // The returned entry is stored as the slot's next turn-start script. Empty slots pass
        // through here too, with entry 0.
        en.wScriptOnTurnStart = QEL_RunTriggerScript(en.wScriptOnTurnStart, static_cast<WORD>(i));
        if (g_Battle.BattleResult != kBattleResultPreBattle) break;
    }
    if (g_Battle.BattleResult == kBattleResultPreBattle) g_Battle.BattleResult = kBattleResultOnGoing;

#if !HOLTRA_CLASSIC_BATTLE
    QEL_UpdateTimeChargingUnit();
#endif

    Uint32 dwTime = SDL_GetTicks();
    QEL_ClearKeyState();
    while (g_Battle.BattleResult == kBattleResultOnGoing)
    {
        QEL_ProcessEvent();
        // The signed difference keeps the wait right when the tick counter wraps: with a deadline
        // of 10 and a clock of 0xFFFFFFF0 it is -26, so the loop goes on waiting.
        while (static_cast<Sint32>(SDL_GetTicks() - dwTime) <= 0)
        {
            QEL_ProcessEvent();
            SDL_Delay(1);
        }
        // The deadline is taken before the frame's work, so that work counts towards the frame
        // time. A late frame is not made up by shorter ones.
        dwTime = SDL_GetTicks() + QEL_FrameTime(BATTLE_FRAME_TIME);
        QEL_BattleStartFrame();
        VIDEO_UpdateScreen(nullptr);
    }
    return g_Battle.BattleResult;
}
} // namespace

BOOL QEL_BattleIsTurnBased()
{
    return HOLTRA_CLASSIC_BATTLE;
}

// Makes the file-local QEL_AdjustEnemy reachable from outside; in the turn-based build the record
// comes back unchanged.
void BATTLE_AdjustEnemyForTest([[maybe_unused]] ENEMY& e)
{
#if !HOLTRA_CLASSIC_BATTLE
    QEL_AdjustEnemy(e);
#endif
}

namespace
{
// The field's wave, put back after the battle.
WORD g_wPrevWave = 0;
// There is room for one battle only: a second set-up before the aftermath would replace the
// field's values with the battle's.
SHORT g_sPrevWaveProgression = 0;

// Everything before the loop; FALSE for a team that does not exist or ends before its first
// slot, which is refused without a battle.
BOOL QEL_BattleSetUp(WORD wEnemyTeam, BOOL fIsBoss)
{
    // Refuses before anything is changed, so the caller can return without running the aftermath.
    if (!QEL_TeamUsable(wEnemyTeam)) return FALSE;

    g_wPrevWave = gpGlobals->wScreenWave;
    g_sPrevWaveProgression = gpGlobals->sWaveProgression;
    const GAMEDATA& g = gpGlobals->g;
    gpGlobals->sWaveProgression = 0;
    // A battle field number outside the table gives a battle without a wave.
    gpGlobals->wScreenWave = g.lprgBattleField != nullptr && gpGlobals->wNumBattleField < g.nBattleField
                                 ? g.lprgBattleField[gpGlobals->wNumBattleField].wScreenWave
                                 : 0;

    PLAYERROLES& pr = gpGlobals->g.PlayerRoles;
    ALLEXPERIENCE& x = gpGlobals->Exp;
    for (int i = 0; i <= QEL_BattleLastPlayer(); i++)
    {
        const WORD r = QEL_BattleRole(i);
        // Fallen party members enter with 1 HP, and this is not undone afterwards.
        if (pr.rgwHP[r] == 0)
        {
            pr.rgwHP[r] = 1;
            gpGlobals->rgPlayerStatus[r][kStatusPuppet] = 0;
        }
        // Only the counters of this battle restart; the experience already gathered in wExp stays.
        for (EXPERIENCE* e : {x.rgHealthExp, x.rgMagicExp, x.rgAttackExp, x.rgMagicPowerExp, x.rgDefenseExp,
                              x.rgDexterityExp, x.rgFleeExp})
            e[r].wCount = 0;
    }
    for (INVENTORY& inv : gpGlobals->rgInventory) inv.nAmountInUse = 0;
    // Loaded after the fallen have stood up and lost their puppet status, so an enemy that heals
    // every role heals them from there.
    QEL_LoadTeam(wEnemyTeam);

    for (int i = 0; i <= QEL_BattleLastPlayer(); i++)
    {
        BATTLEPLAYER& pl = g_Battle.rgPlayer[i];
        pl.flTimeMeter = 15.0f;
        pl.flTimeSpeedModifier = 2.0f;
        pl.sTurnOrder = -1;
        pl.wHidingTime = 0;
        pl.state = kFighterWait;
        pl.action.sTarget = -1;
        pl.fDefending = FALSE;
        pl.wCurrentFrame = 0;
        pl.iColorShift = 0;
    }

    // Needs the enemy slots filled, since it takes each sprite from wObjectID and each position
    // from the slot and the enemy's offset.
    QEL_LoadBattleSprites();
    QEL_LoadBattleBackground();
    g_Battle.lpSceneBuf = QEL_CreateBattleSurface();
    if (g_Battle.lpSceneBuf == nullptr)
        TerminateOnError("QEL_StartBattle(): creating surface for scene buffer failed!");

    QEL_UpdateEquipments();

    g_Battle.iExpGained = 0;
    g_Battle.iCashGained = 0;
    g_Battle.fIsBoss = fIsBoss;
    g_Battle.fEnemyCleared = FALSE;
    g_Battle.fEnemyMoving = FALSE;
    g_Battle.iHidingTime = 0;
    g_Battle.wMovingPlayerIndex = 0;
    BATTLEUI& ui = g_Battle.UI;
    ui.szMsg[0] = '\0';
    ui.szNextMsg[0] = '\0';
    ui.dwMsgShowTime = 0;
    ui.state = kBattleUIWait;
    ui.fAutoAttack = FALSE;
    ui.wSelectedIndex = 0;
    ui.wPrevEnemyTarget = 0;
    for (SHOWNUM& n : ui.rgShowNum) n = SHOWNUM{};
    // Nothing is lost here, as QEL_LoadBattleSprites has already freed any summon sprite.
    g_Battle.lpSummonSprite = nullptr;
    g_Battle.sBackgroundColorShift = 0;
    gpGlobals->fInBattle = TRUE;
    g_Battle.BattleResult = kBattleResultPreBattle;

    QEL_BattleUpdateFighters();

    // A missing or empty chunk does not stop the battle; lpEffectSprite just stays null.
    const INT iEffect = QEL_MKFGetChunkSize(BATTLE_EFFECT_SPRITE_CHUNK, gpGlobals->f.fpDATA);
    g_Battle.lpEffectSprite = nullptr;
    if (iEffect > 0)
    {
        // Zeroed padding follows the chunk data, and the validity test is given the padded size.
        const DWORD dwSize = static_cast<DWORD>(iEffect) + QEL_SPRITE_PADDING;
        LPBYTE buf = static_cast<LPBYTE>(UTIL_calloc(1, dwSize));
        // The effect frames are blitted unchecked, so a set that reads outside the chunk is dropped.
        if (QEL_MKFReadChunk(buf, dwSize, BATTLE_EFFECT_SPRITE_CHUNK, gpGlobals->f.fpDATA) == iEffect &&
            QEL_SpriteIsValid(buf, dwSize))
            g_Battle.lpEffectSprite = buf;
        else
            free(buf);
    }

#if HOLTRA_CLASSIC_BATTLE
    g_Battle.Phase = kBattlePhaseSelectAction;
    g_Battle.fRepeat = FALSE;
    g_Battle.fForce = FALSE;
    g_Battle.fFlee = FALSE;
#endif

    // Keys repeat after 120 ms, then every 75 ms, during the battle only. Both ways of ending a
    // battle switch this off again.
    SDL_EnableKeyRepeat(120, 75);
    return TRUE;
}

void QEL_BattleAftermath()
{
    for (INVENTORY& inv : gpGlobals->rgInventory) inv.nAmountInUse = 0;
    QEL_ClearAllPlayerStatus();
    // Covers every role, not just the members of the party.
    for (WORD r = 0; r < MAX_PLAYER_ROLES; r++)
    {
        QEL_CurePoisonByLevel(r, 3);
        QEL_RemoveEquipmentEffect(r, kBodyPartExtra);
    }
    QEL_FreeBattleSprites();
    free(g_Battle.lpEffectSprite);
    // The pointers are cleared after freeing so that a later free of the same field does nothing.
    g_Battle.lpEffectSprite = nullptr;
    SDL_FreeSurface(g_Battle.lpBackground);
    g_Battle.lpBackground = nullptr;
    SDL_FreeSurface(g_Battle.lpSceneBuf);
    g_Battle.lpSceneBuf = nullptr;
    gpGlobals->fInBattle = FALSE;
    RIX_Play(gpGlobals->wNumMusic, TRUE, 1.0f);
    gpGlobals->wScreenWave = g_wPrevWave;
    gpGlobals->sWaveProgression = g_sPrevWaveProgression;
}
} // namespace

BATTLERESULT QEL_StartBattle(WORD wEnemyTeam, BOOL fIsBoss)
{
    // A refused team returns the same value as a battle the enemies ran away from, so the caller
    // cannot tell the two apart.
    if (!QEL_BattleSetUp(wEnemyTeam, fIsBoss)) return kBattleResultTerminated;
    const BATTLERESULT result = QEL_BattleMain();
    SDL_EnableKeyRepeat(0, 0);
    QEL_ClearKeyState();
    g_InputState.prevdir = kDirUnknown;
    // The payout runs while the sprites and the scene buffer still exist and fInBattle is still
    // TRUE; the aftermath ends all that.
    if (result == kBattleResultWon) QEL_BattleWon();
    QEL_BattleAftermath();
    return result;
}

// Leaves the battle ready for single frames without entering the loop; the turn-start scripts are
// not run. After TRUE the caller has to finish with BATTLE_EndForTest.
BOOL BATTLE_SetUpForTest(WORD wEnemyTeam, BOOL fIsBoss)
{
    if (!QEL_BattleSetUp(wEnemyTeam, fIsBoss)) return FALSE;
    g_Battle.BattleResult = kBattleResultOnGoing;
#if !HOLTRA_CLASSIC_BATTLE
    QEL_UpdateTimeChargingUnit();
#endif
    return TRUE;
}

// Cleans up without a payout, whatever the result was.
void BATTLE_EndForTest()
{
    SDL_EnableKeyRepeat(0, 0);
    QEL_BattleAftermath();
}

void QEL_LoadBattleSprites()
{
    // Frees first so that loading again during a battle does not leak; this drops a summon sprite
    // as well.
    QEL_FreeBattleSprites();
    FILE* fpABC = UTIL_OpenRequiredFile("abc.mkf");
    const GAMEDATA& g = gpGlobals->g;
    const int iLastPlayer = QEL_BattleLastPlayer();

    for (int i = 0; i <= iLastPlayer; i++)
    {
        BATTLEPLAYER& pl = g_Battle.rgPlayer[i];
        const WORD s = QEL_GetPlayerBattleSprite(QEL_BattleRole(i));
        // A member whose sprite fails to load also keeps its old position.
        if (QEL_LoadSpriteChunk(gpGlobals->f.fpF, s, &pl.lpSprite) <= 0) continue;
        const PLAYERPOS& p = g_rgPlayerPos[iLastPlayer][i];
        pl.pos = pl.posOriginal = QEL_XY(p.x, p.y);
    }

    for (int j = 0; j <= QEL_BattleLastEnemy(); j++)
    {
        BATTLEENEMY& en = g_Battle.rgEnemy[j];
        if (en.wObjectID == 0) continue;
        if (QEL_LoadSpriteChunk(fpABC, g.rgObject[en.wObjectID].enemy.wEnemyID, &en.lpSprite) <= 0) continue;
        // The place depends on the slot and on the highest slot in use, so the same slot can stand
        // elsewhere in a larger team.
        const ENEMYPOSXY& p = g.EnemyPos.pos[j][QEL_BattleLastEnemy()];
        // The sum is cut to 16 bits, which lets an offset act as negative: 100 + 65526 gives 90.
        en.pos = en.posOriginal = QEL_XY(p.x, static_cast<WORD>(p.y + en.e.wYPosOffset));
    }
    UTIL_CloseFile(fpABC);
}

// Walks the whole arrays rather than the slots in use, so nothing stays behind when the party or
// team has shrunk. Calling it twice in a row is harmless.
void QEL_FreeBattleSprites()
{
    for (BATTLEPLAYER& pl : g_Battle.rgPlayer)
    {
        free(pl.lpSprite);
        pl.lpSprite = nullptr;
    }
    for (BATTLEENEMY& en : g_Battle.rgEnemy)
    {
        free(en.lpSprite);
        en.lpSprite = nullptr;
    }
    free(g_Battle.lpSummonSprite);
    g_Battle.lpSummonSprite = nullptr;
}

void QEL_LoadBattleBackground()
{
    // Replaces the pointer without freeing it, so the previous surface has to be released first,
    // as the aftermath does.
    g_Battle.lpBackground = QEL_CreateBattleSurface();
    if (g_Battle.lpBackground == nullptr)
        TerminateOnError("QEL_LoadBattleBackground(): failed to create surface!");
    // A field picture that does not unpack leaves the background black.
    LPBYTE buf = static_cast<LPBYTE>(UTIL_calloc(1, QEL_FBP_SIZE));
    QEL_MKFDecompressChunk(buf, QEL_FBP_SIZE, gpGlobals->wNumBattleField, gpGlobals->f.fpFBP);
    QEL_FBPBlitToSurface(buf, g_Battle.lpBackground);
    free(buf);
}

void QEL_BattleMakeScene()
{
    SDL_Surface* dst = g_Battle.lpSceneBuf;
    const SDL_Surface* src = g_Battle.lpBackground;
    const int shift = g_Battle.sBackgroundColorShift;
    for (int y = 0; y < QEL_FBP_HEIGHT; y++)
    {
        // Rows are found through each surface's own pitch, which may be larger than the picture
        // width.
        const LPCBYTE s = static_cast<LPCBYTE>(src->pixels) + y * src->pitch;
        const LPBYTE d = static_cast<LPBYTE>(dst->pixels) + y * dst->pitch;
        if (shift == 0)
        {
            memcpy(d, s, QEL_FBP_WIDTH);
            continue;
        }
        for (int x = 0; x < QEL_FBP_WIDTH; x++)
        {
            // The brightness is moved in 8 bits: a result with the top bit set counts as negative.
            BYTE v = static_cast<BYTE>((s[x] & 0x0F) + shift);
            // Only the low four bits move, held between 0 and 15, while the high four keep the
            // colour group. Pixel 0x4C with shift 6 reaches 18 and becomes 0x4F; with shift -13 it
            // reaches -1, held as 0xFF, and becomes 0x40.
            if (v & 0x80)
                v = 0;
            else if (v > 0x0F)
                v = 0x0F;
            d[x] = static_cast<BYTE>((s[x] & 0xF0) | v);
        }
    }

    // Applied before any fighter is drawn, so only the background waves.
    QEL_ApplyWave(dst);

    // Drawn from the highest slot down, so lower slots cover higher ones where they overlap.
    for (int i = QEL_BattleLastEnemy(); i >= 0; i--)
    {
        const BATTLEENEMY& en = g_Battle.rgEnemy[i];
        int dx = 0;
        if (en.rgwStatus[kStatusConfused] > 0 && QEL_Awake(en.rgwStatus)) dx = RandomLong(-1, 1);
        if (en.wObjectID == 0) continue;
        QEL_DrawFighter(en.lpSprite, en.wCurrentFrame, QEL_XY(QEL_X(en.pos) + dx, QEL_Y(en.pos)),
                        en.iColorShift);
    }

    // A summon stands in for the whole party: while its sprite is loaded no member is drawn, but
    // the enemies stay.
    if (g_Battle.lpSummonSprite != nullptr)
    {
        QEL_DrawFighter(g_Battle.lpSummonSprite, static_cast<WORD>(g_Battle.iSummonFrame), g_Battle.posSummon,
                        0);
        return;
    }

    // Confused members are drawn last, over their partners.
    for (int i = QEL_BattleLastPlayer(); i >= 0; i--)
        if (!QEL_PlayerJitters(i)) QEL_DrawPlayer(i, 0);
    for (int i = QEL_BattleLastPlayer(); i >= 0; i--)
        if (QEL_PlayerJitters(i)) QEL_DrawPlayer(i, RandomLong(-1, 1));
}

// Keeps the current scene as the starting picture of QEL_BattleFadeScene. Call it before composing
// the new scene, or the fade has nothing to change.
void QEL_BattleBackupScene()
{
    SDL_BlitSurface(g_Battle.lpSceneBuf, nullptr, gpScreenBak, nullptr);
}

void QEL_BattleFadeScene()
{
    const LPCBYTE scene = static_cast<LPCBYTE>(g_Battle.lpSceneBuf->pixels);
    const LPBYTE bak = static_cast<LPBYTE>(gpScreenBak->pixels);
    // Runs over the rows as one stretch of bytes, so scene[j] and bak[j] are the same pixel only
    // when both pitches are equal.
    const int n =
        std::min(gpScreen->pitch, std::min(g_Battle.lpSceneBuf->pitch, gpScreenBak->pitch)) * gpScreen->h;
    Uint32 dwTime = SDL_GetTicks();
    // Twelve passes of six steps, each about 17 ms or longer, make the fade last at least about
    // 1.2 seconds.
    for (int pass = 0; pass < 12; pass++)
    {
        for (int k : kInterleave)
        {
            QEL_ProcessEvent();
            while (static_cast<Sint32>(SDL_GetTicks() - dwTime) <= 0)
            {
                QEL_ProcessEvent();
                SDL_Delay(1);
            }
            dwTime = SDL_GetTicks() + 16;
            // With k = 3 this step changes bytes 3, 9, 15 and so on. The result stays in
            // gpScreenBak, so each pass builds on the one before.
            for (int j = k; j < n; j += 6) bak[j] = VIDEO_RampFadePixel(scene[j], bak[j], pass);
            SDL_BlitSurface(gpScreenBak, nullptr, gpScreen, nullptr);
            // The interface is drawn on gpScreen after the copy, so it never gets into the picture
            // being faded.
            QEL_BattleUIUpdate();
            VIDEO_UpdateScreen(nullptr);
        }
    }
    // Shows the exact scene at the end, whatever the ramp has left in gpScreenBak.
    SDL_BlitSurface(g_Battle.lpSceneBuf, nullptr, gpScreen, nullptr);
    QEL_BattleUIUpdate();
    VIDEO_UpdateScreen(nullptr);
}

void QEL_BattleEnemyEscape()
{
    SOUND_PlayChannel(45, 0);
    BOOL fVisible = TRUE;
    // Every enemy moves 5 pixels per round until the last one is out, so those already outside
    // keep moving too.
    while (fVisible)
    {
        fVisible = FALSE;
        for (int j = 0; j <= QEL_BattleLastEnemy(); j++)
        {
            BATTLEENEMY& en = g_Battle.rgEnemy[j];
            if (en.wObjectID == 0) continue;
            const int x = QEL_X(en.pos) - 5;
            en.pos = QEL_XY(x, QEL_Y(en.pos));
            LPCBITMAPRLE f = en.lpSprite != nullptr ? QEL_SpriteGetFrame(en.lpSprite, 0) : nullptr;
            // Frames are centred on x, so the test waits longer than strictly needed: a 60 pixel
            // frame stops counting at x = -60, when its right edge is at -30. Without a sprite the
            // width is 0 and x = 0 is enough.
            const int w = f != nullptr ? static_cast<int>(QEL_RLEGetWidth(f)) : 0;
            // A 16-bit x stops short of a frame wider than half its range.
            if (x + w > 0 && x > -32000) fVisible = TRUE;
        }
        QEL_BattleMakeScene();
        SDL_BlitSurface(g_Battle.lpSceneBuf, nullptr, gpScreen, nullptr);
        VIDEO_UpdateScreen(nullptr);
        UTIL_Delay(10);
    }
    UTIL_Delay(500);
    g_Battle.BattleResult = kBattleResultTerminated;
}

void QEL_BattlePlayerEscape()
{
    SOUND_PlayChannel(45, 0);
    QEL_BattleUpdateFighters();
    const PLAYERROLES& pr = gpGlobals->g.PlayerRoles;
    const int iLast = QEL_BattleLastPlayer();
    // Only living members take frame 0; the fallen keep their frame and stay where they lie during
    // the run.
    for (int i = 0; i <= iLast; i++)
        if (pr.rgwHP[QEL_BattleRole(i)] > 0) g_Battle.rgPlayer[i].wCurrentFrame = 0;

    for (int step = 0; step < 16; step++)
    {
        for (int i = 0; i <= iLast; i++)
        {
            if (pr.rgwHP[QEL_BattleRole(i)] == 0) continue;
            // One row per party index, 0 to 2; a larger MAX_PLAYERS_IN_PARTY would need more rows.
            static constexpr int kMoves[3][2] = {{4, 6}, {4, 4}, {6, 3}};
            int dx = kMoves[i][0], dy = kMoves[i][1];
            // A lone member runs less steeply: 16 steps of (4, 4) take it from (240, 170) to (304,
            // 234).
            if (i == 0 && iLast == 0) dy = 4;
            QEL_POS& pos = g_Battle.rgPlayer[i].pos;
            pos = QEL_XY(QEL_X(pos) + dx, QEL_Y(pos) + dy);
        }
        QEL_BattleDelay(1, 0, FALSE);
    }
    // Moves everyone far outside the picture, the fallen included, so the last frame shows an
    // empty side. posOriginal is left alone.
    for (int i = 0; i <= iLast; i++) g_Battle.rgPlayer[i].pos = QEL_XY(9999, 9999);
    QEL_BattleDelay(1, 0, FALSE);
    g_Battle.BattleResult = kBattleResultFleed;
}
