// One party member's information panel: portrait, time meter, HP and MP, and the statuses that
// have a label. Drawn by the battle interface and by the magic screens.
#include "battle/uibattle.h"

#include "battle/fight.h"

#include "text/font.h"
#include "video/video.h"

namespace
{
typedef struct tagSTATUSLABEL
{
    int iStatus;
    WORD wWord;
    int x, y;
    BYTE bColor;
} STATUSLABEL;

// The offsets x and y count from the panel's position, and wWord is the number handed to
// QEL_GetWord. A status without a row here gets no label.
constexpr STATUSLABEL rgStatusLabels[] = {
    {kStatusConfused, 29, 35, 19, 95},
    {kStatusSleep, 28, 54, 1, 14},
    {kStatusSilence, 26, 55, 20, 60},
};

#if !HOLTRA_CLASSIC_BATTLE
constexpr BYTE kMeterFrameColor = 189, kMeterFullColor = 44;

void QEL_Fill(QEL_POS pos, int x, int y, int w, int h, BYTE bColor)
{
    SDL_Rect rect = {static_cast<Sint16>(QEL_X(pos) + x), static_cast<Sint16>(QEL_Y(pos) + y),
                     static_cast<Uint16>(w), static_cast<Uint16>(h)};
    SDL_FillRect(gpScreen, &rect, bColor);
}
#endif

// The tint of the member's strongest poison that shows (level 3 at most; the later slot wins a
// tie), or -1 for none or a role outside the party.
int QEL_PoisonTint(WORD wPlayerRole)
{
    // Poison slots are indexed by party position, not by role, so the role has to be found in the
    // party first.
    const GLOBALVARS& gv = *gpGlobals;
    for (int i = 0; i <= gv.wMaxPartyMemberIndex && i < MAX_PLAYERS_IN_PARTY; i++)
    {
        if (gv.rgParty[i].wPlayerRole != wPlayerRole) continue;
        int iTint = -1, iLevel = -1;
        for (const auto& slot : gv.rgPoisonStatus)
        {
            const WORD w = slot[i].wPoisonID;
            // ID 0 marks an empty slot, and the upper bound keeps the lookup inside rgObject.
            if (w == 0 || w >= MAX_OBJECTS) continue;
            const OBJECT_POISON& p = gv.g.rgObject[w].poison;
            // iLevel starts at -1 so that a level 0 poison still counts. Levels 1, 3, 2 in
            // successive slots leave the tint of the 3; a lone level 4 is skipped and the result
            // stays -1.
            if (p.wPoisonLevel <= 3 && static_cast<int>(p.wPoisonLevel) >= iLevel)
            {
                iLevel = p.wPoisonLevel;
                // The low byte keeps the tint within 0 to 255, so it cannot be confused with the
                // -1 that means no tint.
                iTint = p.wColor & 0xFF;
            }
        }
        return iTint;
    }
    return -1;
}
} // namespace

// Draws in layers: background, portrait, meter, numbers, then labels. The portrait overhangs the
// background by 2 pixels to the left and 4 above, so it must come after it.
void QEL_PlayerInfoBox(QEL_POS pos, WORD wPlayerRole, INT iTimeMeter, BYTE bTimeMeterColor, BOOL fUpdate)
{
    if (wPlayerRole >= MAX_PLAYER_ROLES) return;
    const PLAYERROLES& pr = gpGlobals->g.PlayerRoles;
    QEL_RLEBlitToSurface(QEL_UIFrame(18), gpScreen, pos);

    LPCBITMAPRLE lpPortrait = QEL_UIFrame(48 + wPlayerRole);
    const QEL_POS posPortrait = QEL_OffsetPos(pos, -2, -4);
    if (pr.rgwHP[wPlayerRole] == 0)
    {
        QEL_RLEBlitMonoColor(lpPortrait, gpScreen, posPortrait, 0, 0);
        // With the meter at 0 neither bar branch below runs, so a fallen member shows an empty
        // frame.
        iTimeMeter = 0;
    }
    else if (const int iTint = QEL_PoisonTint(wPlayerRole); iTint >= 0)
        QEL_RLEBlitMonoColor(lpPortrait, gpScreen, posPortrait, static_cast<BYTE>(iTint), 0);
    else
        QEL_RLEBlitToSurface(lpPortrait, gpScreen, posPortrait);

#if HOLTRA_CLASSIC_BATTLE
    (void)iTimeMeter;
    (void)bTimeMeterColor;
    constexpr int yHP = 5, yMP = 21;
#else
    QEL_Fill(pos, 31, 4, 1, 6, kMeterFrameColor);
    QEL_Fill(pos, 70, 4, 1, 6, kMeterFrameColor);
    QEL_Fill(pos, 32, 3, 38, 1, kMeterFrameColor);
    QEL_Fill(pos, 32, 10, 38, 1, kMeterFrameColor);
    // The bar is 36 pixels wide when full: a meter of 50 gives 50 * 36 / 100 = 18 pixels, 99 gives
    // 35, and 1 or 2 round down to no bar. From 100 on, a thinner bar in a fixed colour replaces
    // the caller's colour.
    if (iTimeMeter > 99)
        QEL_Fill(pos, 33, 6, 36, 2, kMeterFullColor);
    else if (iTimeMeter > 0)
        QEL_Fill(pos, 33, 5, iTimeMeter * 36 / 100, 4, bTimeMeterColor);
    // The numbers sit lower here because the meter takes up rows 3 to 10.
    constexpr int yHP = 13, yMP = 23;
#endif

    QEL_RLEBlitToSurface(QEL_UIFrame(QEL_SPRITENUM_SLASH), gpScreen, QEL_OffsetPos(pos, 49, yHP + 1));
    QEL_DrawNumber(pr.rgwMaxHP[wPlayerRole], 4, QEL_OffsetPos(pos, 47, yHP + 3), kNumColorYellow,
                   kNumAlignRight);
    QEL_DrawNumber(pr.rgwHP[wPlayerRole], 4, QEL_OffsetPos(pos, 26, yHP), kNumColorYellow, kNumAlignRight);
    QEL_RLEBlitToSurface(QEL_UIFrame(QEL_SPRITENUM_SLASH), gpScreen, QEL_OffsetPos(pos, 49, yMP + 1));
    QEL_DrawNumber(pr.rgwMaxMP[wPlayerRole], 4, QEL_OffsetPos(pos, 47, yMP + 3), kNumColorCyan,
                   kNumAlignRight);
    QEL_DrawNumber(pr.rgwMP[wPlayerRole], 4, QEL_OffsetPos(pos, 26, yMP), kNumColorCyan, kNumAlignRight);

    if (pr.rgwHP[wPlayerRole] != 0)
        for (const STATUSLABEL& s : rgStatusLabels)
        {
            LPCSTR lpsz =
                gpGlobals->rgPlayerStatus[wPlayerRole][s.iStatus] != 0 ? QEL_GetWord(s.wWord) : nullptr;
            if (lpsz != nullptr) QEL_DrawText(lpsz, QEL_OffsetPos(pos, s.x, s.y), s.bColor, TRUE, FALSE);
        }

    if (fUpdate)
    {
        // The rectangle starts at the portrait's corner, not the panel's, so the overhang is
        // refreshed too. Without fUpdate the caller must bring the screen up to date.
        const SDL_Rect rect = {static_cast<Sint16>(QEL_X(pos) - 2), static_cast<Sint16>(QEL_Y(pos) - 4), 77,
                               39};
        VIDEO_UpdateScreen(&rect);
    }
}
