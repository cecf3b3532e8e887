// The victory payout: money, experience and levels, the stat growth earned by the kinds of action
// used, magic learned from the level-up table, the enemies' battle-end scripts and the recovery
// of half the missing HP and MP.
#include "battle/battle.h"

#include "battle/fight.h"
#include "core/util.h"
#include "data/party.h"
#include "scene/script.h"

#include <iterator>

namespace
{
// Reduces exp by the thresholds from level on while they fit; a zero threshold ends the loop.
template <typename F> void QEL_SpendExperience(DWORD& exp, WORD& wLevel, F fnStep)
{
    const LEVELUPEXP* thresholds = gpGlobals->g.rgLevelUpExp;
    if (wLevel > MAX_PLAYER_LEVEL) wLevel = MAX_PLAYER_LEVEL;
    while (thresholds[wLevel] != 0 && exp >= thresholds[wLevel])
    {
        exp -= thresholds[wLevel];
        fnStep();
    }
}

void QEL_PrimaryExperience(WORD r)
{
    PLAYERROLES& pr = gpGlobals->g.PlayerRoles;
    EXPERIENCE& x = gpGlobals->Exp.rgPrimaryExp[r];
    DWORD exp = x.wExp + static_cast<DWORD>(g_Battle.iExpGained);
    WORD wLevel = pr.rgwLevel[r];
    QEL_SpendExperience(exp, wLevel,
                        [&]
                        {
                            if (wLevel >= MAX_PLAYER_LEVEL) return;
                            QEL_PlayerLevelUp(r, 1);
                            wLevel = pr.rgwLevel[r];
                            pr.rgwHP[r] = pr.rgwMaxHP[r];
                            pr.rgwMP[r] = pr.rgwMaxMP[r];
                        });
    pr.rgwLevel[r] = wLevel;
    x.wExp = static_cast<WORD>(exp);
}

void QEL_SecondaryExperience(WORD r)
{
    PLAYERROLES& pr = gpGlobals->g.PlayerRoles;
    ALLEXPERIENCE& ax = gpGlobals->Exp;
    EXPERIENCE* kinds[] = {&ax.rgHealthExp[r],     &ax.rgMagicExp[r],   &ax.rgAttackExp[r],
                           &ax.rgMagicPowerExp[r], &ax.rgDefenseExp[r], &ax.rgDexterityExp[r],
                           &ax.rgFleeExp[r]};
    WORD* stats[] = {&pr.rgwMaxHP[r],         &pr.rgwMaxMP[r],   &pr.rgwAttackStrength[r],
                     &pr.rgwMagicStrength[r], &pr.rgwDefense[r], &pr.rgwDexterity[r],
                     &pr.rgwFleeRate[r]};
    DWORD total = 0;
    for (const EXPERIENCE* x : kinds) total += x->wCount;
    if (total == 0) return;
    for (size_t k = 0; k < std::size(kinds); k++)
    {
        EXPERIENCE& x = *kinds[k];
        const DWORD gain = 2 * (x.wCount * static_cast<DWORD>(g_Battle.iExpGained) / total);
        DWORD exp = x.wExp + gain;
        QEL_SpendExperience(exp, x.wLevel,
                            [&]
                            {
                                *stats[k] = static_cast<WORD>(*stats[k] + RandomLong(1, 2));
                                if (x.wLevel < MAX_PLAYER_LEVEL) x.wLevel++;
                            });
        x.wExp = static_cast<WORD>(exp);
    }
}

void QEL_LearnMagic(WORD r)
{
    if (r >= MAX_LEVELUP_MAGIC_ROLES) return;
    const GAMEDATA& g = gpGlobals->g;
    for (int n = 0; g.lprgLevelUpMagic != nullptr && n < g.nLevelUpMagic; n++)
    {
        const LEVELUPMAGIC& m = g.lprgLevelUpMagic[n].m[r];
        if (m.wMagic != 0 && m.wLevel <= g.PlayerRoles.rgwLevel[r]) QEL_AddMagic(r, m.wMagic);
    }
}
} // namespace

void QEL_BattleWon()
{
    gpGlobals->dwCash += static_cast<DWORD>(g_Battle.iCashGained);

    PLAYERROLES& pr = gpGlobals->g.PlayerRoles;
    for (int i = 0; i <= QEL_BattleLastPlayer(); i++)
    {
        const WORD r = QEL_BattleRole(i);
        if (pr.rgwHP[r] == 0) continue;
        QEL_PrimaryExperience(r);
        QEL_SecondaryExperience(r);
        QEL_LearnMagic(r);
    }

    for (int j = 0; j <= QEL_BattleLastEnemy(); j++)
        QEL_RunTriggerScript(g_Battle.rgEnemy[j].wScriptOnBattleEnd, static_cast<WORD>(j));

    for (int i = 0; i <= QEL_BattleLastPlayer(); i++)
    {
        const WORD r = QEL_BattleRole(i);
        pr.rgwHP[r] = static_cast<WORD>(pr.rgwHP[r] + (pr.rgwMaxHP[r] - pr.rgwHP[r]) / 2);
        pr.rgwMP[r] = static_cast<WORD>(pr.rgwMP[r] + (pr.rgwMaxMP[r] - pr.rgwMP[r]) / 2);
    }
}
