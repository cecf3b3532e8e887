// The arithmetic every attack shares: base, physical and magic damage, the default enemy
// target, the snapshot of hit points and the floating numbers that show what changed, and magic
// cast on the enemies without a caster. The same in every build.
#include "battle/fight.h"

#include "core/util.h"
#include "data/party.h"

#include <algorithm>

namespace
{
// Stands in for the record of a magic object whose numbers lead nowhere: no cost, no damage.
const MAGIC kNoMagic{};

// Cuts toward zero and then keeps the low 16 bits, so 120.5 gives 120, while 40000.5 gives -25536.
SHORT QEL_Trunc16(double v)
{
    return static_cast<SHORT>(static_cast<INT>(v));
}

// The battle field's modifier of an element (0 to 4); a field without a record has none.
SHORT QEL_FieldMagicEffect(int iElement)
{
    const GAMEDATA& g = gpGlobals->g;
    if (g.lprgBattleField == nullptr || gpGlobals->wNumBattleField >= g.nBattleField) return 0;
    return g.lprgBattleField[gpGlobals->wNumBattleField].rgsMagicEffect[iElement];
}

QEL_POS QEL_NumberPos(QEL_POS pos, int dy)
{
    int y = QEL_Y(pos) - dy;
    // Keeps the number on the screen: a fighter at y 120 with dy 115 would give 5 and gets 10.
    if (y <= 9) y = 10;
    return QEL_XY(QEL_X(pos) - 9, y);
}
} // namespace

// The reference points into the magic table or at kNoMagic, so callers need no check for a bad
// object or magic number.
const MAGIC& QEL_BattleMagic(WORD wMagicObjectID)
{
    const GAMEDATA& g = gpGlobals->g;
    if (wMagicObjectID >= MAX_OBJECTS || g.lprgMagic == nullptr) return kNoMagic;
    const WORD n = g.rgObject[wMagicObjectID].magic.wMagicNumber;
    return n < g.nMagic ? g.lprgMagic[n] : kNoMagic;
}

INT QEL_BattlePartyIndex(WORD wPlayerRole)
{
    for (int i = 0; i <= QEL_BattleLastPlayer(); i++)
        if (gpGlobals->rgParty[i].wPlayerRole == wPlayerRole) return i;
    return -1;
}

SHORT QEL_CalcBaseDamage(WORD wAttackStrength, WORD wDefense)
{
    const double a = wAttackStrength, d = wDefense;
    // The two formulas meet where attack equals defense. 100 against 50 gives 200 - 80 = 120, 50
    // against 50 gives 20 by either one, and 40 against 50 gives 40 - 30 = 10. At 60 % of the
    // defense or less nothing gets through.
    if (wAttackStrength > wDefense) return QEL_Trunc16(a * 2 - d * 1.6 + 0.5);
    if (a > d * 0.6) return QEL_Trunc16(a - d * 0.6 + 0.5);
    return 0;
}

SHORT QEL_CalcPhysicalAttackDamage(WORD wAttackStrength, WORD wDefense, WORD wAttackResistance)
{
    SHORT sDamage = QEL_CalcBaseDamage(wAttackStrength, wDefense);
    if (wAttackResistance != 0) sDamage = static_cast<SHORT>(sDamage / static_cast<INT>(wAttackResistance));
    return sDamage;
}

SHORT QEL_CalcMagicDamage(WORD wMagicStrength, WORD wDefense, const WORD rgwElementalResistance[5],
                          WORD wPoisonResistance, WORD wMagicID)
{
    const MAGIC* m = &QEL_BattleMagic(wMagicID);

    // The strength varies from 100 % to just under 110 %.
    WORD s = static_cast<WORD>(static_cast<INT>(wMagicStrength * static_cast<double>(RandomFloat(10, 11))));
    s /= 10;

    // Strength 210 against defense 100 has a base damage of 260, and a quarter of it, 65, is added
    // to the magic's own damage.
    SHORT d = static_cast<SHORT>(QEL_CalcBaseDamage(s, wDefense) / 4);
    d = static_cast<SHORT>(d + m->wBaseDamage);

    const WORD e = m->wElemental;
    if (e == 0) return d;
    if (e > NUM_MAGIC_ELEMENTAL)
        return static_cast<SHORT>(static_cast<SHORT>(d * (10 - wPoisonResistance)) / 5);

    // Resistance 5 is neutral, 0 doubles, 10 cancels and more than 10 turns the damage negative.
    // The field then adds a tenth per point: 60 at resistance 5 stays 60, and a field effect of 2
    // makes it 72.
    d = static_cast<SHORT>(static_cast<SHORT>(d * (10 - rgwElementalResistance[e - 1])) / 5);
    return static_cast<SHORT>(static_cast<SHORT>(d * (10 + QEL_FieldMagicEffect(e - 1))) / 10);
}

WORD QEL_EnemyEffectiveDefense(const ENEMY& e)
{
    // The sum wraps at 16 bits, so a defense stored as 0xFFF6 (-10) at level 5 comes to -10 + 20 +
    // 24 = 34.
    return static_cast<WORD>(e.wDefense + 4 * e.wLevel + 24);
}

INT QEL_BattleSelectAutoTarget()
{
    const int last = QEL_BattleLastEnemy();
    const int prev = g_Battle.UI.wPrevEnemyTarget;
    const auto alive = [](int i)
    { return g_Battle.rgEnemy[i].wObjectID != 0 && g_Battle.rgEnemy[i].e.wHealth != 0; };
    if (prev <= last && alive(prev)) return prev;
    for (int i = 0; i <= last; i++)
        if (alive(i)) return i;
    return -1;
}

// Must run before an action touches HP or MP, since QEL_BattleDisplayStatChange and the party
// scripts measure change against this snapshot.
void QEL_BattleBackupStat()
{
    for (int i = 0; i <= QEL_BattleLastEnemy(); i++)
    {
        BATTLEENEMY& en = g_Battle.rgEnemy[i];
        if (en.wObjectID != 0) en.wPrevHP = en.e.wHealth;
    }
    const PLAYERROLES& pr = gpGlobals->g.PlayerRoles;
    for (int i = 0; i <= QEL_BattleLastPlayer(); i++)
    {
        const WORD r = QEL_BattleRole(i);
        g_Battle.rgPlayer[i].wPrevHP = pr.rgwHP[r];
        g_Battle.rgPlayer[i].wPrevMP = pr.rgwMP[r];
    }
}

// Has to run before QEL_BattlePostActionCheck, which clears the object of a dead enemy and would
// hide its last number.
BOOL QEL_BattleDisplayStatChange()
{
    BOOL fChanged = FALSE;
    for (int i = 0; i <= QEL_BattleLastEnemy(); i++)
    {
        const BATTLEENEMY& en = g_Battle.rgEnemy[i];
        if (en.wObjectID == 0) continue;
        // The signed 16-bit difference also holds when health wrapped below zero: 10 less 15 is
        // stored as 65531, and the difference is still -15.
        const SHORT sDiff = static_cast<SHORT>(en.e.wHealth - en.wPrevHP);
        if (sDiff == 0) continue;
        fChanged = TRUE;
        QEL_BattleUIShowNum(static_cast<WORD>(sDiff < 0 ? -sDiff : sDiff), QEL_NumberPos(en.pos, 115),
                            sDiff < 0 ? kNumColorBlue : kNumColorYellow);
    }

    const PLAYERROLES& pr = gpGlobals->g.PlayerRoles;
    for (int i = 0; i <= QEL_BattleLastPlayer(); i++)
    {
        const BATTLEPLAYER& pl = g_Battle.rgPlayer[i];
        const WORD r = QEL_BattleRole(i);
        const SHORT sHP = static_cast<SHORT>(pr.rgwHP[r] - pl.wPrevHP);
        const SHORT sMP = static_cast<SHORT>(pr.rgwMP[r] - pl.wPrevMP);
        if (sHP != 0)
            QEL_BattleUIShowNum(static_cast<WORD>(sHP < 0 ? -sHP : sHP), QEL_NumberPos(pl.pos, 75),
                                sHP < 0 ? kNumColorBlue : kNumColorYellow);
        // A loss of MP counts as a change but shows no number.
        if (sMP > 0) QEL_BattleUIShowNum(static_cast<WORD>(sMP), QEL_NumberPos(pl.pos, 67), kNumColorCyan);
        if (sHP != 0 || sMP != 0) fChanged = TRUE;
    }
    return fChanged;
}

void QEL_BattleSimulateMagic(SHORT sTarget, WORD wMagicObjectID, WORD wBaseDamage)
{
    if (wMagicObjectID >= MAX_OBJECTS) return;
    // If no enemy lives, the automatic choice is -1 too, and the magic is treated as cast on all.
    if (gpGlobals->g.rgObject[wMagicObjectID].magic.wFlags & kMagicFlagApplyToAll)
        sTarget = -1;
    else if (sTarget == -1)
        sTarget = static_cast<SHORT>(QEL_BattleSelectAutoTarget());

    QEL_BattleShowPlayerOffMagicAnim(0xFFFF, wMagicObjectID, sTarget, FALSE);

    if (QEL_BattleMagic(wMagicObjectID).wBaseDamage == 0 && wBaseDamage == 0) return;

    const auto hit = [&](BATTLEENEMY& en)
    {
        SHORT sDefense = static_cast<SHORT>(QEL_EnemyEffectiveDefense(en.e));
        if (sDefense < 0) sDefense = 0;
        // wBaseDamage goes in as the caster's strength; the magic's own damage is added inside.
        SHORT sDamage = QEL_CalcMagicDamage(wBaseDamage, static_cast<WORD>(sDefense), en.e.wElemResistance,
                                            en.e.wPoisonResistance, wMagicObjectID);
        if (sDamage < 0) sDamage = 0;
        // May wrap below zero; QEL_BattlePostActionCheck reads health as signed and so still
        // counts the enemy as dead.
        en.e.wHealth = static_cast<WORD>(en.e.wHealth - sDamage);
    };
    if (sTarget == -1)
    {
        for (int i = 0; i <= QEL_BattleLastEnemy(); i++)
            if (g_Battle.rgEnemy[i].wObjectID != 0) hit(g_Battle.rgEnemy[i]);
    }
    else if (sTarget >= 0 && sTarget <= QEL_BattleLastEnemy() && g_Battle.rgEnemy[sTarget].wObjectID != 0)
    {
        hit(g_Battle.rgEnemy[sTarget]);
    }
}
