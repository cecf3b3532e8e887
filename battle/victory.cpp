// The victory payout: money, experience and levels, the stat growth earned by the kinds of action
// used, magic learned from the level-up table, the enemies' battle-end scripts and the recovery
// of half the missing HP and MP; the victory box, the level-up screen and a message per gain.
#include "battle/battle.h"

#include "audio/rixplay.h"
#include "battle/fight.h"
#include "core/play.h"
#include "core/util.h"
#include "data/party.h"
#include "scene/script.h"
#include "text/font.h"
#include "text/words.h"
#include "ui/ui.h"
#include "video/video.h"

#include <iterator>

namespace
{
// Pays out a won battle in a fixed order: the victory box and the money, then for each standing
// member the experience, the stat growth and the new magic, then the enemies' scripts and last the
// recovery. The changes go straight into the global role data, while a copy named before keeps the
// old values that the screens compare against. The copy is renewed after a level-up screen, so
// growth already shown there is not announced again. The screens draw first, then present one of
// two fixed rectangles and wait for a key or a timeout.
constexpr SDL_Rect c_rectMessage = {65, 60, 200, 100};
// Only this part of the screen is presented for a level-up, so whatever that screen draws has to
// lie inside it.
constexpr SDL_Rect c_rectLevelUp = {80, 0, 180, 200};

void QEL_Text(WORD wWord, int x, int y, BYTE bColor = 0)
{
    QEL_DrawText(QEL_GetWord(wWord), QEL_XY(x, y), bColor, FALSE, FALSE);
}

void QEL_Number(UINT n, UINT nLength, int x, int y, NUMCOLOR color = kNumColorYellow,
                NUMALIGN align = kNumAlignRight)
{
    QEL_DrawNumber(n, nLength, QEL_XY(x, y), color, align);
}

// Shows what was drawn in the message area until a key, at most 3 s.
// The base stats the seven kinds of secondary experience raise, in their order.
constexpr PLAYERS PLAYERROLES::*c_rgStatTable[] = {
    &PLAYERROLES::rgwMaxHP,         &PLAYERROLES::rgwMaxMP,   &PLAYERROLES::rgwAttackStrength,
    &PLAYERROLES::rgwMagicStrength, &PLAYERROLES::rgwDefense, &PLAYERROLES::rgwDexterity,
    &PLAYERROLES::rgwFleeRate};

// The caller must have drawn its box and text already; only the message rectangle is presented.
void QEL_ShowMessage()
{
    VIDEO_UpdateScreen(&c_rectMessage);
    QEL_WaitForKey(3000);
}

void QEL_ShowVictoryBox()
{
    // A boss has its own music, and its box may stay longer: 5.5 s instead of 3.
    RIX_Play(g_Battle.fIsBoss ? 2 : 3, FALSE, 0);
    QEL_CreateSingleLineBox(QEL_XY(83, 60), 8, FALSE);
    QEL_CreateSingleLineBox(QEL_XY(65, 105), 10, FALSE);
    QEL_Text(30, 95, 70);
    QEL_Text(9, 77, 115);
    QEL_Text(10, 197, 115);
    QEL_Number(static_cast<UINT>(g_Battle.iExpGained), 5, 182, 74);
    QEL_Number(static_cast<UINT>(g_Battle.iCashGained), 5, 162, 119, kNumColorYellow, kNumAlignMid);
    VIDEO_UpdateScreen(&c_rectMessage);
    QEL_WaitForKey(g_Battle.fIsBoss ? 5500 : 3000);
}

// Old and new values of role r beside each other; the strengths as effective values, the old one
// being the present one less the growth of the base value.
void QEL_ShowLevelUpScreen(WORD r, const PLAYERROLES& before)
{
    const PLAYERROLES& pr = gpGlobals->g.PlayerRoles;
    QEL_CreateSingleLineBox(QEL_XY(80, 0), 10, FALSE);
    QEL_CreateBox(QEL_XY(82, 32), 7, 8, 1, FALSE);
    QEL_Text(pr.rgwName[r], 110, 10);
    QEL_Text(48, 158, 10);
    QEL_Text(32, 190, 10);
    // Eight rows, 18 pixels apart: the level, then the seven stats in the order of c_rgStatTable,
    // labelled by words 48 to 55.
    for (int k = 0; k < 8; k++)
    {
        QEL_RLEBlitToSurface(QEL_UIFrame(47), gpScreen, QEL_XY(183, 48 + 18 * k));
        QEL_DrawText(QEL_GetWord(static_cast<WORD>(48 + k)), QEL_XY(100, 44 + 18 * k), 57, TRUE, FALSE);
    }

    QEL_Number(before.rgwLevel[r], 4, 133, 47);
    QEL_Number(pr.rgwLevel[r], 4, 195, 47);
    // Member pointers let the same row be read from the old copy and from the present data.
    const struct
    {
        const PLAYERS PLAYERROLES::*value;
        const PLAYERS PLAYERROLES::*max;
        int y;
    } pools[] = {{&PLAYERROLES::rgwHP, &PLAYERROLES::rgwMaxHP, 64},
                 {&PLAYERROLES::rgwMP, &PLAYERROLES::rgwMaxMP, 82}};
    for (const auto& p : pools)
    {
        QEL_Number((before.*p.value)[r], 4, 133, p.y);
        QEL_Number((before.*p.max)[r], 4, 154, p.y + 4, kNumColorBlue);
        QEL_RLEBlitToSurface(QEL_UIFrame(QEL_SPRITENUM_SLASH), gpScreen, QEL_XY(156, p.y + 2));
        QEL_Number((pr.*p.value)[r], 4, 195, p.y);
        QEL_Number((pr.*p.max)[r], 4, 216, p.y + 4, kNumColorBlue);
        QEL_RLEBlitToSurface(QEL_UIFrame(QEL_SPRITENUM_SLASH), gpScreen, QEL_XY(218, p.y + 2));
    }

    const struct
    {
        WORD (*effective)(WORD);
        const PLAYERS PLAYERROLES::*base;
        int y;
    } strengths[] = {
        {QEL_GetPlayerAttackStrength, &PLAYERROLES::rgwAttackStrength, 101},
        {QEL_GetPlayerMagicStrength, &PLAYERROLES::rgwMagicStrength, 119},
        {QEL_GetPlayerDefense, &PLAYERROLES::rgwDefense, 137},
        {QEL_GetPlayerDexterity, &PLAYERROLES::rgwDexterity, 155},
        {QEL_GetPlayerFleeRate, &PLAYERROLES::rgwFleeRate, 173},
    };
    for (const auto& st : strengths)
    {
        const WORD wNow = st.effective(r);
        // The effective value can only be asked for the present state. With a base grown from 40
        // to 45 and an effective 60 now, the old one is shown as 40 + 60 - 45 = 55.
        QEL_Number(static_cast<WORD>((before.*st.base)[r] + wNow - (pr.*st.base)[r]), 4, 133, st.y);
        QEL_Number(wNow, 4, 195, st.y);
    }
    VIDEO_UpdateScreen(&c_rectLevelUp);
    QEL_WaitForKey(3000);
}

// Reduces exp by the thresholds from level on while they fit; a zero threshold ends the loop.
template <typename F> void QEL_SpendExperience(DWORD& exp, WORD& wLevel, F fnStep)
{
    const LEVELUPEXP* thresholds = gpGlobals->g.rgLevelUpExp;
    // Keeps the level from indexing the table beyond the entry of the highest level.
    if (wLevel > MAX_PLAYER_LEVEL) wLevel = MAX_PLAYER_LEVEL;
    // The level is a reference that the step may raise, so each round compares with the next
    // threshold. With thresholds of 15 and 40 from the current level on, 60 points pay for two
    // levels and leave 5. Where the step leaves the level alone, the same threshold is taken off
    // again.
    while (thresholds[wLevel] != 0 && exp >= thresholds[wLevel])
    {
        exp -= thresholds[wLevel];
        fnStep();
    }
}

// TRUE when r gained a level.
BOOL QEL_PrimaryExperience(WORD r)
{
    PLAYERROLES& pr = gpGlobals->g.PlayerRoles;
    EXPERIENCE& x = gpGlobals->Exp.rgPrimaryExp[r];
    // Added in 32 bits, because the sum may exceed the 16 bits of the stored experience.
    DWORD exp = x.wExp + static_cast<DWORD>(g_Battle.iExpGained);
    WORD wLevel = pr.rgwLevel[r];
    BOOL fLevelUp = FALSE;
    QEL_SpendExperience(exp, wLevel,
                        [&]
                        {
                            // At the highest level the loop still takes the experience off, but
                            // nothing is gained and no level-up is reported.
                            if (wLevel >= MAX_PLAYER_LEVEL) return;
                            fLevelUp = TRUE;
                            QEL_PlayerLevelUp(r, 1);
                            // QEL_PlayerLevelUp works on the global data, so the local level is
                            // read back for the next threshold.
                            wLevel = pr.rgwLevel[r];
                            // Refilled after the level-up, so that the raised maximums count.
                            pr.rgwHP[r] = pr.rgwMaxHP[r];
                            pr.rgwMP[r] = pr.rgwMaxMP[r];
                        });
    pr.rgwLevel[r] = wLevel;
    x.wExp = static_cast<WORD>(exp);
    return fLevelUp;
}

// Every stat that grew beyond its value in before gets a message.
void QEL_SecondaryExperience(WORD r, const PLAYERROLES& before)
{
    PLAYERROLES& pr = gpGlobals->g.PlayerRoles;
    ALLEXPERIENCE& ax = gpGlobals->Exp;
    // The order must match c_rgStatTable and the stat names from word 49 on, as one index k serves
    // all three.
    EXPERIENCE* kinds[] = {&ax.rgHealthExp[r],     &ax.rgMagicExp[r],   &ax.rgAttackExp[r],
                           &ax.rgMagicPowerExp[r], &ax.rgDefenseExp[r], &ax.rgDexterityExp[r],
                           &ax.rgFleeExp[r]};
    DWORD total = 0;
    for (const EXPERIENCE* x : kinds) total += x->wCount;
    // No counted action means no growth, and the division by total below needs a value other than
    // zero.
    if (total == 0) return;
    for (size_t k = 0; k < std::size(kinds); k++)
    {
        EXPERIENCE& x = *kinds[k];
        WORD& wStat = (pr.*c_rgStatTable[k])[r];
        // Each kind gets its share of the battle's experience, doubled after the integer division:
        // 3 of 8 actions and 100 points give 2 * (300 / 8) = 74.
        const DWORD gain = 2 * (x.wCount * static_cast<DWORD>(g_Battle.iExpGained) / total);
        DWORD exp = x.wExp + gain;
        QEL_SpendExperience(exp, x.wLevel,
                            [&]
                            {
                                // The reference points into the global role data, so the stat
                                // grows by 1 or 2 for each threshold passed, even when the kind's
                                // level is already at its maximum.
                                wStat = static_cast<WORD>(wStat + RandomLong(1, 2));
                                if (x.wLevel < MAX_PLAYER_LEVEL) x.wLevel++;
                            });
        x.wExp = static_cast<WORD>(exp);

        const WORD wBefore = (before.*c_rgStatTable[k])[r];
        if (wStat == wBefore) continue;
        QEL_CreateSingleLineBox(QEL_XY(83, 60), 8, FALSE);
        QEL_Text(pr.rgwName[r], 95, 70);
        QEL_Text(static_cast<WORD>(49 + k), 143, 70);
        QEL_Text(32, 175, 70);
        QEL_Number(static_cast<WORD>(wStat - wBefore), 5, 188, 74);
        QEL_ShowMessage();
    }
}

void QEL_LearnMagic(WORD r)
{
    // The rows of the table hold entries only for the first roles; a later role would index past
    // them.
    if (r >= MAX_LEVELUP_MAGIC_ROLES) return;
    const GAMEDATA& g = gpGlobals->g;
    for (int n = 0; g.lprgLevelUpMagic != nullptr && n < g.nLevelUpMagic; n++)
    {
        const LEVELUPMAGIC& m = g.lprgLevelUpMagic[n].m[r];
        // QEL_AddMagic stands last because it changes the role: it runs only for a real entry
        // whose level has been reached. A jump from level 4 to 6 thus teaches the magic of both 5
        // and 6.
        if (m.wMagic == 0 || m.wLevel > g.PlayerRoles.rgwLevel[r] || !QEL_AddMagic(r, m.wMagic)) continue;
        QEL_CreateSingleLineBox(QEL_XY(65, 105), 10, FALSE);
        QEL_Text(g.PlayerRoles.rgwName[r], 75, 115);
        QEL_Text(33, 123, 115);
        QEL_Text(m.wMagic, 155, 115, 27);
        QEL_ShowMessage();
    }
}
} // namespace

void QEL_BattleWon()
{
    PLAYERROLES& pr = gpGlobals->g.PlayerRoles;
    // A full copy, taken before anything is paid out.
    PLAYERROLES before = pr;
    if (g_Battle.iExpGained > 0) QEL_ShowVictoryBox();
    gpGlobals->dwCash += static_cast<DWORD>(g_Battle.iCashGained);

    for (int i = 0; i <= QEL_BattleLastPlayer(); i++)
    {
        const WORD r = QEL_BattleRole(i);
        // Members without HP get no experience, but they take part in the recovery below.
        if (pr.rgwHP[r] == 0) continue;
        if (QEL_PrimaryExperience(r))
        {
            QEL_ShowLevelUpScreen(r, before);
            before = pr;
        }
        QEL_SecondaryExperience(r, before);
        // Comes after the experience, since the level just reached decides which magic is learned.
        QEL_LearnMagic(r);
    }

    // The scripts run before the recovery, so HP and MP they change enter into it.
    for (int j = 0; j <= QEL_BattleLastEnemy(); j++)
        QEL_RunTriggerScript(g_Battle.rgEnemy[j].wScriptOnBattleEnd, static_cast<WORD>(j));

    for (int i = 0; i <= QEL_BattleLastPlayer(); i++)
    {
        const WORD r = QEL_BattleRole(i);
        // Half of what is missing, rounded down: 30 of 101 becomes 30 + 35 = 65. A member at 0 of
        // 80 rises to 40 and is standing again.
        pr.rgwHP[r] = static_cast<WORD>(pr.rgwHP[r] + (pr.rgwMaxHP[r] - pr.rgwHP[r]) / 2);
        pr.rgwMP[r] = static_cast<WORD>(pr.rgwMP[r] + (pr.rgwMaxMP[r] - pr.rgwMP[r]) / 2);
    }
}
