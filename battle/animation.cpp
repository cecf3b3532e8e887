// The named animations of the actions: weapon strikes, casting, magic effects on either side,
// summoned creatures, shudders and the glow of items. Each draws the battle scene every frame
// and puts its effect on top; game logic stands still meanwhile.
#include "battle/fight.h"

#include "audio/sound.h"
#include "core/input.h"
#include "core/util.h"
#include "data/party.h"
#include "data/res.h"
#include "text/font.h"
#include "text/text.h"
#include "video/video.h"

#include <algorithm>
#include <vector>

namespace
{
// Draws a frame onto gpScreen with its bottom centre at pos.
void QEL_DrawOnScreen(LPCBITMAPRLE f, QEL_POS pos, SDL_Surface* lpSurface = gpScreen)
{
    // Callers may pass a missing frame; it draws nothing.
    if (f == nullptr) return;
    QEL_RLEBlitToSurface(f, lpSurface,
                         QEL_XY(QEL_X(pos) - static_cast<int>(QEL_RLEGetWidth(f) / 2),
                                QEL_Y(pos) - static_cast<int>(QEL_RLEGetHeight(f))));
}

// Milliseconds of one frame of a magic effect.
Uint32 QEL_EffectFrameTime(const MAGIC& m)
{
    // The speed is signed: 0 gives 50 ms, -2 gives 30, and -5 or lower gives 0.
    const int t = static_cast<SHORT>(m.wSpeed) * 10 + 50;
    return t > 0 ? static_cast<Uint32>(t) : 0;
}

// Waits for the frame's deadline, then composes the scene, lets fnDraw paint over it, draws the
// interface and presents; the deadline moves on by dwFrameTime.
template <typename F> void QEL_AnimFrame(Uint32& dwTime, Uint32 dwFrameTime, BOOL fIdle, F fnDraw)
{
    QEL_ProcessEvent();
    // The signed difference keeps the wait right when the tick counter wraps. Events are pumped
    // meanwhile so the game stays responsive.
    while (static_cast<Sint32>(SDL_GetTicks() - dwTime) <= 0)
    {
        QEL_ProcessEvent();
        SDL_Delay(1);
    }
    // Set before the drawing, so the time spent composing counts towards the frame instead of
    // lengthening it.
    dwTime = SDL_GetTicks() + QEL_FrameTime(dwFrameTime);
    if (fIdle)
        for (int i = 0; i <= QEL_BattleLastEnemy(); i++)
            if (g_Battle.rgEnemy[i].wObjectID != 0 && QEL_BattleEnemyIdleAnimates(i))
                QEL_BattleAdvanceIdle(i);
    QEL_BattleMakeScene();
    SDL_BlitSurface(g_Battle.lpSceneBuf, nullptr, gpScreen, nullptr);
    fnDraw();
    QEL_BattleUIUpdate();
    VIDEO_UpdateScreen(nullptr);
}

// The battle effect set's row of a party member: [0] casting, [1] weapon effect.
WORD QEL_EffectIndex(WORD wPlayerIndex, int iKind)
{
    // A sprite number beyond the table falls back to index 0 instead of reading past the end.
    const WORD s = QEL_GetPlayerBattleSprite(QEL_BattleRole(wPlayerIndex));
    return s < NUM_BATTLE_EFFECT_INDEX ? gpGlobals->g.rgwBattleEffectIndex[s][iKind] : 0;
}

LPCBITMAPRLE QEL_EffectFrame(int iFrame)
{
    return g_Battle.lpEffectSprite != nullptr ? QEL_SpriteGetFrame(g_Battle.lpEffectSprite, iFrame) : nullptr;
}

// Owns one loaded effect sprite and frees it on each way out of the function holding it. It must
// not be copied, as both copies would free the same block.
struct EFFECT
{
    LPSPRITE lpSprite = nullptr;
    ~EFFECT() { free(lpSprite); }
};

// Plays the l frames of a magic effect at the given points. Victims are pushed by the blow; the
// sound plays at the start (iSoundFrame -1) or at that frame.
void QEL_PlayMagicEffect(const MAGIC& m, LPCSPRITE lpSprite, const std::vector<QEL_POS>& points,
                         const std::vector<QEL_POS*>& victims, const std::vector<QEL_POS>& homes,
                         int iSoundFrame)
{
    const int n = QEL_SpriteGetNumFrames(lpSprite);
    if (n <= 0) return;
    // Frames from wSoundDelay to the last one form the part that repeats.
    const int loop = n - static_cast<int>(m.wSoundDelay);
    // The intro and repeats are followed by wShake closing frames. With n = 10, wSoundDelay 4,
    // wEffectTimes 2 and wShake 3, loop is 6 and l is 12 + 10 + 3 = 25: steps 0 to 9 show frames 0
    // to 9, steps 10 to 21 run twice through frames 4 to 9, and the last 3 shake the screen.
    long long l = static_cast<long long>(loop) * static_cast<SHORT>(m.wEffectTimes) + n + m.wShake;
    l = std::clamp<long long>(l, 0, 10000); // frame counts from damaged records stay finite
    const Uint32 dwFrameTime = QEL_EffectFrameTime(m);
    // The effect's wave is added to the one already set, which is put back after the last frame.
    const WORD wPrevWave = gpGlobals->wScreenWave;
    gpGlobals->wScreenWave = static_cast<WORD>(gpGlobals->wScreenWave + m.wWave);
    const int xo = static_cast<SHORT>(m.wXOffset), yo = static_cast<SHORT>(m.wYOffset);

    Uint32 dwTime = SDL_GetTicks();
    for (int i = 0; i < l; i++)
    {
        int f;
        if (m.wShake >= l - i)
        {
            VIDEO_ShakeScreen(static_cast<WORD>(i), 3);
            // The shaking steps hold a single frame; in the example above (25 - 3 - 1) % 10 = 1.
            f = static_cast<int>((l - m.wShake - 1) % n);
            if (f < 0) f = 0;
        }
        else if (i < n)
            f = i;
        else if (loop > 0)
            f = m.wSoundDelay + (i - m.wSoundDelay) % loop;
        else
            f = n - 1;
        // i starts at 0, so a negative iSoundFrame matches no step and the effect stays silent.
        if (i == iSoundFrame && m.wSound != 0) SOUND_PlayChannel(m.wSound, 0);
        if (g_Battle.iBlow != 0)
        {
            for (QEL_POS* p : victims)
            {
                // iBlow may have either sign, so its range is ordered first: 10 pushes by 0 to 10
                // across and half that down, -10 the other way. The pushes add up from frame to
                // frame until homes undoes them at the end.
                const int b = RandomLong(std::min(0, g_Battle.iBlow), std::max(0, g_Battle.iBlow));
                QEL_MovePos(*p, b, b / 2);
            }
        }
        LPCBITMAPRLE frame = QEL_SpriteGetFrame(lpSprite, f);
        QEL_AnimFrame(dwTime, dwFrameTime, FALSE,
                      [&]
                      {
                          for (QEL_POS p : points)
                              QEL_DrawOnScreen(frame, QEL_XY(QEL_X(p) + xo, QEL_Y(p) + yo));
                      });
        // An effect marked to stay is also painted into the background on its last step, so later
        // scenes keep it. With a screen wave above 8 it is left out.
        if (i == l - 1 && m.wKeepEffect == 0xFFFF && gpGlobals->wScreenWave <= 8)
            for (QEL_POS p : points)
                QEL_DrawOnScreen(frame, QEL_XY(QEL_X(p) + xo, QEL_Y(p) + yo), g_Battle.lpBackground);
    }
    gpGlobals->wScreenWave = wPrevWave;
    VIDEO_ShakeScreen(0, 0);
    // homes runs parallel to victims, one entry for each pointer.
    for (size_t v = 0; v < victims.size(); v++) *victims[v] = homes[v];
}

void QEL_LoadEffect(const MAGIC& m, EFFECT& effect)
{
    QEL_LoadSpriteChunk(gpGlobals->f.fpFIRE, m.wEffect, &effect.lpSprite);
}

// The shudder of hit enemies: three moves, one battle frame each.
void QEL_Shudder(const std::vector<int>& enemies, BOOL fFlash)
{
    // The moves add up to (-6, -3) and do not cancel, so the enemies end up displaced; a caller
    // that needs the old places must save and restore them.
    static constexpr int kMoves[3][2] = {{-8, -4}, {4, 2}, {-2, -1}};
    for (int s = 0; s < 3; s++)
    {
        for (int j : enemies)
        {
            QEL_MovePos(g_Battle.rgEnemy[j].pos, kMoves[s][0], kMoves[s][1]);
            // The flash lights the enemies on the middle move and is cleared by the third.
            if (fFlash) g_Battle.rgEnemy[j].iColorShift = s == 1 ? 6 : 0;
        }
        QEL_BattleDelay(1, 0, TRUE);
    }
}

std::vector<int> QEL_PresentEnemies()
{
    // Slots can be empty between living enemies, so indices are collected instead of assuming a
    // full row.
    std::vector<int> v;
    for (int j = 0; j <= QEL_BattleLastEnemy(); j++)
        if (g_Battle.rgEnemy[j].wObjectID != 0) v.push_back(j);
    return v;
}
} // namespace

void QEL_BattleShowPlayerAttackAnim(WORD wPlayerIndex, BOOL fCritical)
{
    BATTLEPLAYER& pl = g_Battle.rgPlayer[wPlayerIndex];
    const SHORT s = pl.action.sTarget;
    const WORD r = QEL_BattleRole(wPlayerIndex);
    // Fixed places for the two stances and the weapon effect, used when the target is not a single
    // enemy slot, such as -1 for all.
    QEL_POS p1 = QEL_XY(214, 120), p2 = QEL_XY(204, 118), e = QEL_XY(150, 110);
    if (s >= 0 && s <= QEL_BattleLastEnemy())
    {
        const BATTLEENEMY& en = g_Battle.rgEnemy[s];
        const int ex = QEL_X(en.pos), ey = QEL_Y(en.pos);
        LPCBITMAPRLE f = en.lpSprite != nullptr ? QEL_SpriteGetFrame(en.lpSprite, en.wCurrentFrame) : nullptr;
        const int h = f != nullptr ? static_cast<int>(QEL_RLEGetHeight(f)) : 0;
        // For slots 3 and up the stance slides along a diagonal with the distance between slot and
        // member: slot 4 hit by member 1 gives d = 24, so the first stance is 40 right of and 44
        // below the enemy.
        const int d = s >= 3 ? 8 * (s - wPlayerIndex) : 0;
        p1 = QEL_XY(ex - d + 64, ey + d + 20);
        p2 = QEL_XY(ex - d + 54, ey + d + 18);
        // Lifts the effect by a third of the enemy's height: for a height of 60 it lands 10 above
        // the enemy's base point. A missing frame counts as height 0.
        e = QEL_XY(ex, ey - h / 3 + 10);
    }

    const PLAYERROLES& pr = gpGlobals->g.PlayerRoles;
    // A member with no HP left makes no attack cry; the weapon sound below plays regardless.
    if (pr.rgwHP[r] > 0) SOUND_PlayChannel(fCritical ? pr.rgwCriticalSound[r] : pr.rgwAttackSound[r], 0);
    pl.wCurrentFrame = 8;
    pl.pos = p1;
    QEL_BattleDelay(2, 0, TRUE);
    pl.pos = p2;
    QEL_BattleDelay(1, 0, TRUE);
    pl.wCurrentFrame = 9;
    SOUND_PlayChannel(pr.rgwWeaponSound[r], 0);

    const int k = QEL_EffectIndex(wPlayerIndex, 1);
    // Taken after the delays above, so the first effect frame is due at once.
    Uint32 dwTime = SDL_GetTicks();
    for (int n = 0; n < 3; n++)
    {
        // The first effect frame is the moment of impact: the target, or each enemy when s is
        // negative, lights up and the stat changes appear.
        if (n == 0)
        {
            for (int j = 0; j <= QEL_BattleLastEnemy(); j++)
                if (s < 0 || j == s) g_Battle.rgEnemy[j].iColorShift = 6;
            QEL_BattleDisplayStatChange();
            QEL_BattleBackupStat();
        }
        else if (n == 1)
        {
            QEL_MovePos(pl.pos, 2, 1);
        }
        // The effect sweeps 16 left and 16 down each frame, from e to (-32, +32). Each weapon row
        // has three frames: k = 2 uses 6, 7 and 8.
        const QEL_POS at = QEL_XY(QEL_X(e) - 16 * n, QEL_Y(e) + 16 * n);
        QEL_AnimFrame(dwTime, BATTLE_FRAME_TIME, TRUE,
                      [&] { QEL_DrawOnScreen(QEL_EffectFrame(3 * k + n), at); });
    }

    for (int j = 0; j <= QEL_BattleLastEnemy(); j++) g_Battle.rgEnemy[j].iColorShift = 0;
    // A single target shudders alone; otherwise each enemy still present does. The colour is
    // cleared first, so these moves run without a flash.
    if (s >= 0 && s <= QEL_BattleLastEnemy())
        QEL_Shudder({s}, FALSE);
    else
        QEL_Shudder(QEL_PresentEnemies(), FALSE);
}

void QEL_BattleShowPlayerPreMagicAnim(WORD wPlayerIndex, WORD wObjectID)
{
    BATTLEPLAYER& pl = g_Battle.rgPlayer[wPlayerIndex];
    // Shrinking steps make the caster slow down as he moves forward, by (-10, -4) in total. The
    // position is not restored here.
    static constexpr int kSteps[4][2] = {{-4, -2}, {-3, -1}, {-2, -1}, {-1, 0}};
    for (const auto& s : kSteps)
    {
        QEL_MovePos(pl.pos, s[0], s[1]);
        QEL_BattleDelay(1, 0, TRUE);
    }
    QEL_BattleDelay(2, 0, TRUE);
    pl.wCurrentFrame = 5;
    // A summoning stops before the casting sound and glow; QEL_BattleShowPlayerSummonMagicAnim has
    // its own sound and tint.
    if (QEL_BattleMagic(wObjectID).wType == kMagicTypeSummon)
    {
        QEL_BattleDelay(1, 0, TRUE);
        return;
    }
    SOUND_PlayChannel(gpGlobals->g.PlayerRoles.rgwMagicSound[QEL_BattleRole(wPlayerIndex)], 0);
    // Casting rows hold ten frames each and begin after the first 15 of the set: k = 1 uses frames
    // 25 to 34.
    const int k = QEL_EffectIndex(wPlayerIndex, 0);
    Uint32 dwTime = SDL_GetTicks();
    for (int n = 0; n < 10; n++)
        QEL_AnimFrame(dwTime, BATTLE_FRAME_TIME, TRUE,
                      [&] { QEL_DrawOnScreen(QEL_EffectFrame(10 * k + 15 + n), pl.pos); });
    QEL_BattleDelay(1, 0, TRUE);
}

void QEL_BattleShowPlayerOffMagicAnim(WORD wPlayerIndex, WORD wObjectID, SHORT sTarget, BOOL fSummon)
{
    const MAGIC& m = QEL_BattleMagic(wObjectID);
    EFFECT effect;
    QEL_LoadEffect(m, effect);
    // Without a sprite nothing is shown, and the caster's frame is left as it was.
    if (effect.lpSprite == nullptr) return;

    // The summon animation passes 0xFFFF, which is beyond the last member, so nobody takes the
    // casting frame.
    if (wPlayerIndex <= QEL_BattleLastPlayer()) g_Battle.rgPlayer[wPlayerIndex].wCurrentFrame = 6;
    QEL_BattleDelay(1, 0, TRUE);

    // points holds copies of positions, so the effect stays put while the blow moves the enemies
    // through the pointers in victims.
    std::vector<QEL_POS> points;
    std::vector<QEL_POS*> victims;
    std::vector<QEL_POS> homes;
    for (int j = 0; j <= QEL_BattleLastEnemy(); j++)
    {
        BATTLEENEMY& en = g_Battle.rgEnemy[j];
        // A negative target selects each enemy present.
        if (en.wObjectID == 0 || (sTarget >= 0 && j != sTarget)) continue;
        victims.push_back(&en.pos);
        // The original place, not the current one, so an enemy already displaced also returns to
        // its post.
        homes.push_back(en.posOriginal);
    }
    // Single-target magic lands on the target's position, the group kinds on fixed screen points.
    // When type and target do not match, points stays empty: the sound, shake and timing still
    // run, but nothing is drawn.
    switch (m.wType)
    {
        case kMagicTypeNormal:
            if (sTarget >= 0 && sTarget <= QEL_BattleLastEnemy())
                points.push_back(g_Battle.rgEnemy[sTarget].pos);
            break;
        case kMagicTypeAttackAll:
            if (sTarget == -1) points = {QEL_XY(70, 140), QEL_XY(100, 110), QEL_XY(160, 100)};
            break;
        case kMagicTypeAttackWhole:
            if (sTarget == -1) points = {QEL_XY(120, 100)};
            break;
        case kMagicTypeAttackField:
            if (sTarget == -1) points = {QEL_XY(160, 200)};
            break;
        default:
            break;
    }
    // For a summon -2 is a step that does not occur, so this effect adds no sound to the one
    // played when the creature was called.
    QEL_PlayMagicEffect(m, effect.lpSprite, points, victims, homes, fSummon ? -2 : 0);
}

void QEL_BattleShowPlayerSummonMagicAnim(WORD wPlayerIndex, WORD wObjectID)
{
    (void)wPlayerIndex;
    const MAGIC& m = QEL_BattleMagic(wObjectID);
    // The whole party's tint rises from 1 to 10, one battle frame for each level.
    for (int shift = 1; shift <= 10; shift++)
    {
        for (int i = 0; i <= QEL_BattleLastPlayer(); i++) g_Battle.rgPlayer[i].iColorShift = shift;
        QEL_BattleDelay(1, wObjectID, TRUE);
    }
    // The old scene must be saved before the creature and the background shift go in; the new one
    // is composed before the fade starts.
    QEL_BattleBackupScene();
    SOUND_PlayChannel(m.wSound, 0);

    // g_Battle owns the sprite, so the previous creature is freed before the pointer is
    // overwritten. The new one stays loaded after this function returns.
    free(g_Battle.lpSummonSprite);
    QEL_LoadSpriteChunk(gpGlobals->f.fpF, static_cast<WORD>(m.wSummonEffect + 10), &g_Battle.lpSummonSprite);
    g_Battle.iSummonFrame = 0;
    g_Battle.posSummon = QEL_XY(230 + static_cast<SHORT>(m.wXOffset), 155 + static_cast<SHORT>(m.wYOffset));
    // For a summon wEffectTimes serves as the background's colour shift, not as a repeat count.
    g_Battle.sBackgroundColorShift = static_cast<SHORT>(m.wEffectTimes);
    QEL_BattleMakeScene();
    QEL_BattleFadeScene();

    const int n = g_Battle.lpSummonSprite != nullptr ? QEL_SpriteGetNumFrames(g_Battle.lpSummonSprite) : 0;
    Uint32 dwTime = SDL_GetTicks();
    // Stops one short of the last frame: with 6 frames, 0 to 4 are shown and the creature rests on
    // 4. With no sprite n is 0 and the loop does not run.
    for (int f = 0; f <= n - 2; f++)
    {
        g_Battle.iSummonFrame = f;
        QEL_AnimFrame(dwTime, QEL_EffectFrameTime(m), FALSE, [] {});
    }

    // The creature's own effect is the magic numbered by its effect; no such object shows none.
    for (WORD obj = 0; obj < MAX_OBJECTS; obj++)
    {
        // The first object with that magic number is taken; its effect then plays against all
        // enemies, without a caster.
        if (gpGlobals->g.rgObject[obj].magic.wMagicNumber != m.wEffect) continue;
        QEL_BattleShowPlayerOffMagicAnim(0xFFFF, obj, -1, TRUE);
        break;
    }
}

void QEL_BattleShowPostMagicAnim()
{
    std::vector<int> hit;
    // A hit is any difference from the saved health, in either direction.
    for (int j = 0; j <= QEL_BattleLastEnemy(); j++)
        if (g_Battle.rgEnemy[j].e.wHealth != g_Battle.rgEnemy[j].wPrevHP) hit.push_back(j);
    std::vector<QEL_POS> homes;
    // Each slot is saved, empty ones too, so that homes can be indexed by slot number.
    for (const BATTLEENEMY& en : g_Battle.rgEnemy) homes.push_back(en.pos);
    // With nobody hit the three delays still run, so the pause has the same length.
    QEL_Shudder(hit, TRUE);
    for (int j = 0; j < MAX_ENEMIES_IN_BATTLE; j++)
    {
        // Undoes the displacement the shudder leaves behind.
        g_Battle.rgEnemy[j].pos = homes[j];
        g_Battle.rgEnemy[j].iColorShift = 0;
    }
    QEL_BattleDelay(1, 0, TRUE);
}

void QEL_BattleShowPlayerDefMagicAnim(WORD wPlayerIndex, WORD wObjectID, SHORT sTarget)
{
    const MAGIC& m = QEL_BattleMagic(wObjectID);
    EFFECT effect;
    QEL_LoadEffect(m, effect);
    if (effect.lpSprite == nullptr) return;

    g_Battle.rgPlayer[wPlayerIndex].wCurrentFrame = 6;
    QEL_BattleDelay(1, 0, TRUE);

    // Stays empty when the magic's type and the target do not fit together; the frames and the
    // sound then run without anything drawn or tinted.
    std::vector<int> members;
    if (m.wType == kMagicTypeApplyToParty && sTarget == -1)
        for (int i = 0; i <= QEL_BattleLastPlayer(); i++) members.push_back(i);
    else if (m.wType == kMagicTypeApplyToPlayer && sTarget >= 0 && sTarget <= QEL_BattleLastPlayer())
        members.push_back(sTarget);

    const int xo = static_cast<SHORT>(m.wXOffset), yo = static_cast<SHORT>(m.wYOffset);
    const int n = QEL_SpriteGetNumFrames(effect.lpSprite);
    Uint32 dwTime = SDL_GetTicks();
    for (int f = 0; f < n; f++)
    {
        // Here wSoundDelay is the frame at which the sound starts, and the frames run through once
        // without a repeating part.
        if (f == m.wSoundDelay) SOUND_PlayChannel(m.wSound, 0);
        LPCBITMAPRLE frame = QEL_SpriteGetFrame(effect.lpSprite, f);
        QEL_AnimFrame(dwTime, QEL_EffectFrameTime(m), FALSE,
                      [&]
                      {
                          for (int i : members)
                          {
                              const QEL_POS p = g_Battle.rgPlayer[i].pos;
                              QEL_DrawOnScreen(frame, QEL_XY(QEL_X(p) + xo, QEL_Y(p) + yo));
                          }
                          // The member in front of the target stands over the effect.
                          if (members.size() != 1 || sTarget <= 0 || g_Battle.iHidingTime != 0) return;
                          // Reached with one member treated and sTarget above 0, so sTarget - 1 is
                          // a valid slot. A party of one treated as a whole has sTarget -1 and has
                          // already returned.
                          const WORD wFront = QEL_BattleRole(sTarget - 1);
                          if (gpGlobals->rgPlayerStatus[wFront][kStatusConfused]) return;
                          const BATTLEPLAYER& front = g_Battle.rgPlayer[sTarget - 1];
                          if (front.lpSprite != nullptr)
                              QEL_DrawOnScreen(QEL_SpriteGetFrame(front.lpSprite, front.wCurrentFrame),
                                               front.pos);
                      });
    }

    for (int step = 0; step <= 12; step++)
    {
        // The tint climbs to 6 and falls again: step 4 gives 4, step 9 gives 3. Step 12 gives 0,
        // so no tint is left behind.
        const int shift = step <= 6 ? step : 12 - step;
        for (int i : members) g_Battle.rgPlayer[i].iColorShift = shift;
        QEL_BattleDelay(1, 0, TRUE);
    }
}

void QEL_BattleShowPlayerUseItemAnim(WORD wPlayerIndex, WORD wObjectID, SHORT sTarget)
{
    QEL_BattleDelay(4, 0, TRUE);
    BATTLEPLAYER& pl = g_Battle.rgPlayer[wPlayerIndex];
    // The step forward and frame 5 remain in place when the function returns.
    QEL_MovePos(pl.pos, -15, -7);
    pl.wCurrentFrame = 5;
    SOUND_PlayChannel(28, 0);
    for (int step = 0; step <= 12; step++)
    {
        const int shift = step <= 6 ? step : 12 - step;
        // -1 makes the whole party glow, any other value just that member.
        for (int i = 0; i <= QEL_BattleLastPlayer(); i++)
            if (sTarget == -1 || i == sTarget) g_Battle.rgPlayer[i].iColorShift = shift;
        QEL_BattleDelay(1, wObjectID, TRUE);
    }
}

void QEL_BattleShowEnemyMagicAnim(WORD wObjectID, SHORT sTarget)
{
    const MAGIC& m = QEL_BattleMagic(wObjectID);
    EFFECT effect;
    QEL_LoadEffect(m, effect);
    if (effect.lpSprite == nullptr) return;

    std::vector<QEL_POS> points;
    std::vector<QEL_POS*> victims;
    std::vector<QEL_POS> homes;
    for (int i = 0; i <= QEL_BattleLastPlayer(); i++)
    {
        // A negative target takes in the whole party, including members who are down.
        if (sTarget >= 0 && i != sTarget) continue;
        victims.push_back(&g_Battle.rgPlayer[i].pos);
        homes.push_back(g_Battle.rgPlayer[i].posOriginal);
    }
    // The fixed points lie on the party's side of the screen. Unlike in the players' version, the
    // group kinds are drawn whatever sTarget holds.
    switch (m.wType)
    {
        case kMagicTypeNormal:
            if (sTarget >= 0 && sTarget <= QEL_BattleLastPlayer())
                points.push_back(g_Battle.rgPlayer[sTarget].pos);
            break;
        case kMagicTypeAttackAll:
            points = {QEL_XY(180, 180), QEL_XY(234, 170), QEL_XY(270, 146)};
            break;
        case kMagicTypeAttackWhole:
            points = {QEL_XY(240, 150)};
            break;
        case kMagicTypeAttackField:
            points = {QEL_XY(160, 200)};
            break;
        default:
            break;
    }
    // The sound waits for frame wSoundDelay, whereas the players' magic sounds on its first frame.
    QEL_PlayMagicEffect(m, effect.lpSprite, points, victims, homes, m.wSoundDelay);
    // Returns each member to his post, also those who were not among the victims and had been
    // displaced earlier.
    for (int i = 0; i <= QEL_BattleLastPlayer(); i++)
        g_Battle.rgPlayer[i].pos = g_Battle.rgPlayer[i].posOriginal;
}
