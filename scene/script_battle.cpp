// Instructions over the running battle: enemies' health, poisons and statuses, collecting and
// refining, stealing, escapes, division, summons and transformations, and the battle state.
// They act on the battle state and need the battle; until it is built they end the program
// naming the instruction.
#include "core/util.h"
#include "scene/script_internal.h"

static WORD SCRIPT_NeedsBattle(const SCRIPTCALL& c)
{
    SCRIPT_Refuse(c, "the battle is not built yet");
}

WORD SCRIPT_Battle(WORD wEntry, WORD wEnemyTeam, WORD wLostEntry, WORD wFledEntry)
{
    TerminateOnError("SCRIPT: battle with team %d at %4x (%4x - %4x, %4x, %4x): the battle is not built yet",
                     wEnemyTeam, wEntry, 0x0007, wEnemyTeam, wLostEntry, wFledEntry);
}

void SCRIPT_RedrawBattle()
{
    TerminateOnError("SCRIPT: redrawing the battle scene: the battle is not built yet");
}

static WORD SCRIPT_AutoBattle(const SCRIPTCALL& c)
{
    gpGlobals->fAutoBattle = TRUE;
    return SCRIPT_Next(c);
}

static constexpr SCRIPTINSTRUCTION g_rgBattle[] = {
    {0x0021, SCRIPT_NeedsBattle},                               // hurt enemies
    {0x0028, SCRIPT_NeedsBattle},                               // poison enemies
    {0x002A, SCRIPT_NeedsBattle},                               // cure an enemy's poison
    {0x002E, SCRIPT_NeedsBattle},                               // enemy status
    {0x0033, SCRIPT_NeedsBattle},                               // collect
    {0x0034, SCRIPT_NeedsBattle},                               // refine
    {0x0039, SCRIPT_NeedsBattle},                               // drain
    {0x003A, SCRIPT_NeedsBattle},                               // party escapes
    {0x0042, SCRIPT_NeedsBattle},                               // magic without a caster
    {0x005B, SCRIPT_NeedsBattle},                               // enemy loses up to half
    {0x005C, SCRIPT_NeedsBattle},                               // hide the party
    {0x005E, SCRIPT_NeedsBattle},                               // enemy poisoned by kind?
    {0x0060, SCRIPT_NeedsBattle},                               // kill the enemy
    {0x0064, SCRIPT_NeedsBattle},                               // enemy health test
    {0x0066, SCRIPT_NeedsBattle},                               // magic with attack power
    {0x0067, SCRIPT_NeedsBattle},                               // enemy magic
    {0x0068, SCRIPT_NeedsBattle},                               // enemy acting?
    {0x0069, SCRIPT_NeedsBattle},                               // enemies escape
    {0x006A, SCRIPT_NeedsBattle},                               // steal
    {0x006B, SCRIPT_NeedsBattle},                               // blow
    {0x0089, SCRIPT_NeedsBattle},                               // battle result
    {0x008A, SCRIPT_AutoBattle},  {0x0091, SCRIPT_NeedsBattle}, // twin enemy?
    {0x0092, SCRIPT_NeedsBattle},                               // flash the party
    {0x009C, SCRIPT_NeedsBattle},                               // enemy divides
    {0x009E, SCRIPT_NeedsBattle},                               // enemy summons
    {0x009F, SCRIPT_NeedsBattle},                               // enemy transforms
};
const std::span<const SCRIPTINSTRUCTION> g_rgScriptBattle = g_rgBattle;
