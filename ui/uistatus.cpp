// The status screen: one member's experience, level, HP, MP, strengths, equipment with pictures,
// portrait and poisons; the keys page through the party.
#include "core/input.h"
#include "core/util.h"
#include "movie/aviplay.h"
#include "ui/menuparts.h"
#include "ui/uigame.h"
#include "video/video.h"

#include <vector>

namespace
{
constexpr WORD kFbpStatus = 0;
// Size in bytes of the buffer for one picture, passed as the limit for the portrait and the
// equipment pictures alike.
constexpr DWORD kPictureSize = 16384;
constexpr WORD kWordExperience = 2, kWordLevel = 48, kWordMagicStrength = 52;
constexpr BYTE kColorEquipName = 190;
constexpr WORD kMaxListedPoisonLevel = 3;

// The x and y of each equipment slot's picture. The name goes 5 to the right and 38 below, so slot
// 0 at (190, 0) has its name at (195, 38).
constexpr int rgEquipPos[MAX_PLAYER_EQUIPMENTS][2] = {{190, 0},   {248, 40},  {252, 102},
                                                      {202, 134}, {142, 142}, {82, 126}};

// Composes a whole page on gpScreen without presenting it. Starting from the background wipes the
// previous member's values, so none of the drawing below has to erase anything.
void QEL_DrawStatusPage(const std::vector<BYTE>& background, int iMember)
{
    GLOBALVARS& gv = *gpGlobals;
    const PLAYERROLES& pr = gv.g.PlayerRoles;
    // Two indexes are in use: the role r selects the columns of PlayerRoles and the experience,
    // while the poison table further down goes by the party position iMember. They must not be
    // exchanged.
    const WORD r = QEL_MenuMemberRole(iMember);

    QEL_FBPBlitToSurface(background.data(), gpScreen);
    QEL_DrawMenuWord(kWordExperience, QEL_XY(6, 6), QEL_MENUITEM_COLOR, TRUE);
    // Two runs of four consecutive words: 48 to 51 at y = 32, 54, 76 and 98, and 52 to 55 at y =
    // 118, 138, 158 and 178.
    for (int i = 0; i < 4; i++)
    {
        QEL_DrawMenuWord(static_cast<WORD>(kWordLevel + i), QEL_XY(6, 32 + 22 * i), QEL_MENUITEM_COLOR, TRUE);
        QEL_DrawMenuWord(static_cast<WORD>(kWordMagicStrength + i), QEL_XY(6, 118 + 20 * i),
                         QEL_MENUITEM_COLOR, TRUE);
    }
    QEL_DrawMenuWord(pr.rgwName[r], QEL_XY(110, 8), QEL_MENUITEM_COLOR_CONFIRMED, TRUE);

    const WORD wLevel = pr.rgwLevel[r];
    QEL_DrawNumber(gv.Exp.rgPrimaryExp[r].wExp, 5, QEL_XY(58, 6), kNumColorYellow, kNumAlignRight);
    // From MAX_LEVELS on the threshold shows as 0 and the table is not read.
    QEL_DrawNumber(wLevel < MAX_LEVELS ? gv.g.rgLevelUpExp[wLevel] : 0, 5, QEL_XY(58, 15), kNumColorCyan,
                   kNumAlignRight);
    QEL_DrawNumber(wLevel, 2, QEL_XY(54, 35), kNumColorYellow, kNumAlignRight);
    QEL_RLEBlitToSurface(QEL_UIFrame(QEL_SPRITENUM_SLASH), gpScreen, QEL_XY(65, 58));
    QEL_RLEBlitToSurface(QEL_UIFrame(QEL_SPRITENUM_SLASH), gpScreen, QEL_XY(65, 80));
    // The current value fills x 42 to 65, up to the slash; the maximum starts at 63 but 5 pixels
    // lower, so the pair reads as a fraction.
    QEL_DrawNumber(pr.rgwHP[r], 4, QEL_XY(42, 56), kNumColorYellow, kNumAlignRight);
    QEL_DrawNumber(pr.rgwMaxHP[r], 4, QEL_XY(63, 61), kNumColorBlue, kNumAlignRight);
    QEL_DrawNumber(pr.rgwMP[r], 4, QEL_XY(42, 78), kNumColorYellow, kNumAlignRight);
    QEL_DrawNumber(pr.rgwMaxMP[r], 4, QEL_XY(63, 83), kNumColorBlue, kNumAlignRight);
    QEL_DrawPlayerStrengths(r, 42, 102, 20, kNumColorYellow);

    for (int slot = 0; slot < MAX_PLAYER_EQUIPMENTS; slot++)
    {
        const WORD w = pr.rgwEquipment[slot][r];
        // A slot whose entry gives no object shows neither picture nor name.
        if (QEL_MenuObject(w) == nullptr) continue;
        const int x = rgEquipPos[slot][0], y = rgEquipPos[slot][1];
        QEL_DrawItemPicture(w, QEL_XY(x, y), kPictureSize);
        QEL_DrawMenuWord(w, QEL_XY(x + 5, y + 38), kColorEquipName, TRUE);
    }

    std::vector<BYTE> portrait(kPictureSize);
    // If the portrait cannot be read its place keeps the background.
    if (QEL_ReadMenuPicture(gv.f.fpRGM, pr.rgwAvatar[r], portrait.data(), kPictureSize))
        QEL_RLEBlitToSurface(portrait.data(), gpScreen, QEL_XY(110, 30));

    // y moves on only for a poison that is listed, so skipped entries leave no gaps: the names
    // stand at 58, 76, 94 and so on.
    int y = 58;
    for (const auto& slot : gv.rgPoisonStatus)
    {
        const WORD w = slot[iMember].wPoisonID;
        const OBJECT* o = QEL_MenuObject(w);
        // Empty entries and poisons above level 3 are left out.
        if (o == nullptr || o->poison.wPoisonLevel > kMaxListedPoisonLevel) continue;
        QEL_DrawMenuWord(w, QEL_XY(185, y), static_cast<BYTE>(o->poison.wColor + 10), TRUE);
        y += 18;
    }
}
} // namespace

// Each pass draws a page, waits for one key and decides. Stepping before member 0 or past the last
// one closes the screen: with a last index of 2, the third step forward from member 0 returns.
void QEL_PlayerStatus()
{
    std::vector<BYTE> background(QEL_FBP_SIZE);
    QEL_LoadFBP(kFbpStatus, background.data());
    int iMember = 0;
    for (;;)
    {
        QEL_DrawStatusPage(background, iMember);
        VIDEO_UpdateScreen(nullptr);
        // Clearing after the page is presented drops earlier presses, including the one that
        // opened the screen, so that a single press cannot turn two pages.
        QEL_ClearKeyState();
        while (g_InputState.dwKeyPress == 0) UTIL_Delay(1);

        const DWORD dwKey = g_InputState.dwKeyPress;
        // The menu key wins when several bits are set, then backward, then forward. Any other key
        // just draws the same page again.
        if (dwKey & kKeyMenu) return;
        if (dwKey & (kKeyUp | kKeyLeft))
        {
            if (--iMember < 0) return;
        }
        else if (dwKey & (kKeyDown | kKeyRight | kKeySearch))
        {
            if (++iMember > QEL_MenuLastMember()) return;
        }
    }
}
