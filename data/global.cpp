/*
 * Owns the single global record of a run: it is allocated zeroed, given its open archives, filled
 * with tables and game state, and torn down at the end. QEL_InitGlobals has to run before
 * QEL_InitGameData, which reads the tables through the archives opened there. Each game start
 * either restores a saved slot or resets the dynamic state, and both paths end in the same
 * transient reset and a rebuild of the equipment effects.
 */
#include "data/global.h"

#include "core/util.h"

LPGLOBALVARS gpGlobals = nullptr;

INT QEL_InitGlobals()
{
    if (gpGlobals == nullptr)
    {
        gpGlobals = static_cast<LPGLOBALVARS>(calloc(1, sizeof(GLOBALVARS)));
        if (gpGlobals == nullptr) return -1;
    }

    // A second call reopens the archives; the streams of the first must not leak.
    FILES& f = gpGlobals->f;
    FILE** rgfp[] = {&f.fpFBP, &f.fpMGO, &f.fpBALL, &f.fpDATA, &f.fpF, &f.fpFIRE, &f.fpRGM, &f.fpSSS};
    for (FILE** fp : rgfp)
    {
        UTIL_CloseFile(*fp);
        *fp = nullptr;
    }
    f.fpFBP = UTIL_OpenRequiredFile("fbp.mkf");
    f.fpMGO = UTIL_OpenRequiredFile("mgo.mkf");
    f.fpBALL = UTIL_OpenRequiredFile("ball.mkf");
    f.fpDATA = UTIL_OpenRequiredFile("data.mkf");
    f.fpF = UTIL_OpenRequiredFile("f.mkf");
    f.fpFIRE = UTIL_OpenRequiredFile("fire.mkf");
    f.fpRGM = UTIL_OpenRequiredFile("rgm.mkf");
    f.fpSSS = UTIL_OpenRequiredFile("sss.mkf");

    gpGlobals->bCurrentSaveSlot = 1;
    return 0;
}

void QEL_InitGameData(INT iSaveSlot)
{
    assert(gpGlobals != nullptr);
    GLOBALVARS& gv = *gpGlobals;
    GAMEDATA& g = gv.g;

    // The event-object pointer doubles as the "tables loaded" flag. A second load would break the
    // loader's demand for null pointers.
    if (g.lprgEventObject == nullptr)
    {
        GAMETABLE iTable = kTableEventObject;
        const INT r = QEL_LoadStaticTables(&g, gv.f.fpSSS, gv.f.fpDATA, &iTable);
        if (r == -1)
        {
            const GAMETABLEINFO& info = g_rgGameTables[iTable];
            TerminateOnError("QEL_InitGlobalGameData(): \"%s\" chunk %u holds more %s records than %u!",
                             info.lpszArchive, info.uiChunk, info.lpszName, info.nMaxCount);
        }
        if (r != 0) TerminateOnError("QEL_InitGlobalGameData(): Memory allocation error!");
    }

    gv.bCurrentSaveSlot = static_cast<BYTE>(iSaveSlot);

    // Slot 0 skips the disk entirely; slot 3 reads "./3.rpg".
    const bool fLoaded = iSaveSlot != 0 && QEL_LoadGame(va("%s%d%s", "./", iSaveSlot, ".rpg")) == 0;
    if (!fLoaded)
    {
        QEL_LoadNewGameTables(&g, gv.f.fpSSS, gv.f.fpDATA);

        gv.dwCash = 0;
        gv.wNumMusic = 0;
        gv.wNumPalette = 0;
        gv.wNumScene = 1;
        gv.wCollectValue = 0;
        gv.fNightPalette = FALSE;
        gv.wMaxPartyMemberIndex = 0;
        gv.viewport = QEL_XY(0, 0);
        gv.wLayer = 0;
        gv.wChaseRange = 1;
        gv.bBattleSpeed = 2;

        memset(gv.rgInventory, 0, sizeof(gv.rgInventory));
        memset(gv.rgPoisonStatus, 0, sizeof(gv.rgPoisonStatus));
        memset(gv.rgParty, 0, sizeof(gv.rgParty));
        memset(gv.rgTrail, 0, sizeof(gv.rgTrail));
        memset(&gv.Exp, 0, sizeof(gv.Exp));

        // Each experience track starts at the role's own level, so this follows both the reload of
        // PlayerRoles and the clearing of Exp.
        EXPERIENCE* rgExp[] = {gv.Exp.rgPrimaryExp,   gv.Exp.rgHealthExp,     gv.Exp.rgMagicExp,
                               gv.Exp.rgAttackExp,    gv.Exp.rgMagicPowerExp, gv.Exp.rgDefenseExp,
                               gv.Exp.rgDexterityExp, gv.Exp.rgFleeExp};
        for (int r = 0; r < MAX_PLAYER_ROLES; r++)
            for (EXPERIENCE* e : rgExp) e[r].wLevel = g.PlayerRoles.rgwLevel[r];

        gv.fEnteringScene = TRUE;
    }

    gv.fGameStart = TRUE;
    gv.fNeedToFadeIn = FALSE;
    gv.iCurInvMenuItem = 0;
    gv.fInBattle = FALSE;
    // Cleared before the equip scripts run, so that a status set by one of them is kept.
    memset(gv.rgPlayerStatus, 0, sizeof(gv.rgPlayerStatus));
    QEL_UpdateEquipments();
}

void QEL_FreeGlobals()
{
    if (gpGlobals != nullptr)
    {
        FILES& f = gpGlobals->f;
        FILE* rgfp[] = {f.fpFBP, f.fpMGO, f.fpBALL, f.fpDATA, f.fpF, f.fpFIRE, f.fpRGM, f.fpSSS};
        for (FILE* fp : rgfp) UTIL_CloseFile(fp);
        // The table pointers live inside the record, so the tables go first.
        QEL_FreeStaticTables(&gpGlobals->g);
        free(gpGlobals);
    }
    gpGlobals = nullptr;
}
