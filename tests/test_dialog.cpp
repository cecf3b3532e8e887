// Dialog boxes on the demo data set: places and face pictures, typed lines and pages, titles,
// control characters, the end-of-page icon and its blinking, skipping and the centre window.
// Waits run on the virtual clock with scripted keys.
#include "core/input.h"
#include "data/global.h"
#include "tests/gameflow.h"
#include "tests/testsession.h"
#include "text/font.h"
#include "text/text.h"
#include "tools/kit/png.h"
#include "ui/ui.h"
#include "video/palette.h"
#include "video/video.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Background colour for these tests. It must differ from the text and icon colours and from shadow
// colour 0, or drawn pixels could not be told from empty ones.
constexpr BYTE kBack = 3;

// Each test gets a fresh session on a cleared screen with no dialog open. Text is typed through
// Play on the virtual clock, then the screen pixels and the state in g_TextLib are compared with
// fixed values.
class Dialog : public testing::Test
{
protected:
    std::unique_ptr<TESTSESSION> m_pSession;

    void SetUp() override
    {
        TEST_SKIP_WITHOUT_DEMO();
        // The virtual clock is set before the session starts, so that everything the session does
        // with time already runs on it.
        GAMEFLOW_Reset(1000);
        m_pSession = std::make_unique<TESTSESSION>(TESTSESSION_DEMO_DIR);
        ASSERT_TRUE(m_pSession->Started());
        QEL_SetPalette(0, FALSE);
        SDL_FillRect(gpScreen, nullptr, kBack);
        QEL_EndDialog();
    }
    // After a skipped SetUp the pointer is still null, and reset() does nothing then.
    void TearDown() override { m_pSession.reset(); }

    static BYTE Px(int x, int y)
    {
        // Rows are pitch bytes apart, which may be more than the width. Coordinates are not
        // checked, so callers must stay on the screen.
        return static_cast<const BYTE*>(gpScreen->pixels)[y * gpScreen->pitch + x];
    }
    // The glyph colour in the 8 x 16 cell at (x, y): its first pixel that is neither background
    // nor shadow, or kBack for an empty cell.
    static BYTE Cell(int x, int y)
    {
        // Colour 0 is skipped as shadow, so text drawn in colour 0 looks like an empty cell here.
        for (int j = y; j < y + 16; j++)
            for (int i = x; i < x + 8; i++)
                if (Px(i, j) != kBack && Px(i, j) != 0) return Px(i, j);
        return kBack;
    }
    // Copies the picture without row padding, giving 320 x 200 = 64000 bytes that can be compared
    // directly with another copy.
    static std::vector<BYTE> Screen()
    {
        std::vector<BYTE> v;
        for (int y = 0; y < 200; y++)
            for (int x = 0; x < 320; x++) v.push_back(Px(x, y));
        return v;
    }
    // One upper dialog line and the wait for a key, which draws the end-of-page icon 0.
    static GAMEFLOWRESULT ShowIconPage()
    {
        QEL_StartDialog(kDialogUpper, 0, 0, FALSE);
        return Play(
            []
            {
                // Two letters of 8 pixels put the icon at x 44 + 16. They take 48 ms at 24 ms
                // each, so the key at 300 ms meets the wait and not the typing.
                QEL_ShowDialogText("AB");
                QEL_DialogWaitForKey();
            },
            {300});
    }
    // Runs fn with a Return press at each of the given delays from now.
    static GAMEFLOWRESULT Play(const std::function<void()>& fn, const std::vector<Uint32>& presses = {})
    {
        // Keys are queued before fn starts, because fn does not return until it has used them. The
        // limit of 60000 virtual ms keeps a wait without a key from running on forever; callers
        // check the result for kGameFlowReturned.
        for (Uint32 t : presses) GAMEFLOW_Press(GAMEFLOW_Now() + t, SDLK_RETURN);
        return GAMEFLOW_Run(fn, GAMEFLOW_Now() + 60000);
    }
    static KITIMAGE Face(int n)
    {
        KITBYTES chunk;
        KITIMAGE img;
        // EXPECT is used because ASSERT can only stand in functions that return nothing.
        EXPECT_TRUE(KIT_ReadMKFChunk(gpGlobals->f.fpRGM, n, &chunk));
        EXPECT_TRUE(KIT_DecodeRLE(chunk.data(), chunk.size(), &img));
        return img;
    }
    // Transparent pixels must show the background, so a picture drawn with a filled box around it
    // fails. This works only if the screen was cleared to kBack first.
    static bool Shows(const KITIMAGE& img, int x0, int y0)
    {
        for (int y = 0; y < img.iHeight; y++)
            for (int x = 0; x < img.iWidth; x++)
            {
                const size_t i = static_cast<size_t>(y * img.iWidth + x);
                const int sx = x0 + x, sy = y0 + y;
                // Parts beyond the screen edge are left out of the comparison, as a picture may
                // hang over it.
                if (sx < 0 || sy < 0 || sx >= 320 || sy >= 200) continue;
                if (Px(sx, sy) != (img.IsOpaque(i) ? img.pixels[i] : kBack)) return false;
            }
        return true;
    }
};

TEST_F(Dialog, PlacesSetPositionsAndDrawFaces)
{
    struct CASE
    {
        BYTE bPlace;
        INT iFace;
        QEL_POS title, text;
    } cases[] = {
        {kDialogUpper, 0, QEL_XY(12, 8), QEL_XY(44, 26)},
        {kDialogUpper, 1, QEL_XY(80, 8), QEL_XY(96, 26)},
        {kDialogCenter, 0, QEL_XY(12, 8), QEL_XY(80, 40)},
        {kDialogLower, 0, QEL_XY(12, 108), QEL_XY(44, 126)},
        {kDialogLower, 1, QEL_XY(4, 108), QEL_XY(20, 126)},
        {kDialogCenterWindow, 0, QEL_XY(12, 8), QEL_XY(160, 40)},
        {kDialogUpper, 9999, QEL_XY(80, 8), QEL_XY(96, 26)}, // no such face: positions only
    };
    const KITIMAGE face = Face(1);
    for (const CASE& c : cases)
    {
        // Clearing each time keeps the face of the case before from being seen in this one.
        SDL_FillRect(gpScreen, nullptr, kBack);
        QEL_StartDialog(c.bPlace, 0, c.iFace, FALSE);
        EXPECT_EQ(g_TextLib.posDialogTitle, c.title) << int(c.bPlace) << " face " << c.iFace;
        EXPECT_EQ(g_TextLib.posDialogText, c.text) << int(c.bPlace) << " face " << c.iFace;
        EXPECT_EQ(g_TextLib.bDialogPosition, c.bPlace);
        if (c.iFace == 1)
        {
            const bool fUpper = c.bPlace == kDialogUpper;
            // Faces are centred at (48, 55) above and at (270, 144) below. Only the upper one is
            // held at the edge: a face 100 pixels wide would start at -2 and is moved to 0.
            int x = (fUpper ? 48 : 270) - face.iWidth / 2, y = (fUpper ? 55 : 144) - face.iHeight / 2;
            if (fUpper) x = std::max(x, 0), y = std::max(y, 0);
            EXPECT_TRUE(Shows(face, x, y)) << int(c.bPlace);
        }
        else
        {
            // Opening a dialog without a face must leave every pixel alone; boxes and text come
            // later.
            EXPECT_EQ(Screen(), std::vector<BYTE>(64000, kBack)) << int(c.bPlace) << " face " << c.iFace;
        }
        QEL_EndDialog();
    }
}

TEST_F(Dialog, FourLinesFillABoxAndTheFifthPages)
{
    std::vector<Uint32> waits;
    ASSERT_EQ(Play(
                  [&]
                  {
                      for (int i = 0; i < 4; i++) QEL_ShowDialogText("AB");
                      EXPECT_EQ(g_TextLib.nCurrentDialogLine, 4);
                      // Lines are 18 pixels apart, so the four stand at y 26, 44, 62 and 80.
                      for (int i = 0; i < 4; i++) EXPECT_EQ(Cell(44, 26 + 18 * i), 0x4F) << i;
                      const Uint32 before = GAMEFLOW_Now();
                      QEL_ShowDialogText("CD");
                      waits.push_back(GAMEFLOW_Now() - before);
                  },
                  {2000}),
              kGameFlowReturned);
    EXPECT_GE(waits[0], 1000u); // it waited for the key
    EXPECT_EQ(g_TextLib.nCurrentDialogLine, 1);
    EXPECT_EQ(Cell(44, 26), 0x4F);
    for (int i = 1; i < 4; i++) EXPECT_EQ(Cell(44, 26 + 18 * i), kBack) << "line " << i << " wiped";
    EXPECT_TRUE(QEL_IsInDialog());
    // FALSE ends the dialog without waiting for a key, which is why it can be called outside Play.
    QEL_ClearDialog(FALSE);
    EXPECT_FALSE(QEL_IsInDialog());
}

TEST_F(Dialog, TitlesAreNotCountedExceptInTheCentre)
{
    // One title for each of the four endings that count as a colon: the ASCII one and three
    // two-byte codes.
    for (const char* title : {"Ann:", "Ann\xA3\xBA", "Ann\xA1\x47", "Ann\xA1\xC3"})
    {
        for (BYTE bPlace : {kDialogUpper, kDialogLower, kDialogCenter})
        {
            SDL_FillRect(gpScreen, nullptr, kBack);
            QEL_StartDialog(bPlace, 0, 0, FALSE);
            ASSERT_EQ(Play([&] { QEL_ShowDialogText(title); }), kGameFlowReturned);
            if (bPlace == kDialogCenter)
            {
                // The centre box has no title line of its own, so the text goes to the first text
                // line in the text colour and is counted.
                EXPECT_EQ(g_TextLib.nCurrentDialogLine, 1);
                EXPECT_EQ(Cell(80, 40), 0x4F);
            }
            else
            {
                EXPECT_EQ(g_TextLib.nCurrentDialogLine, 0) << title;
                EXPECT_EQ(Cell(QEL_X(g_TextLib.posDialogTitle), QEL_Y(g_TextLib.posDialogTitle)), 0x8C);
            }
            QEL_ClearDialog(FALSE);
        }
    }
}

TEST_F(Dialog, ColourSwitches)
{
    struct CASE
    {
        // The colour given to QEL_StartDialog; 0 means the default 0x4F.
        BYTE bStart;
        const char* text;
        // Expected colour of each drawn character. The second closing minus returns to 0x4F even
        // when the dialog began with 0x30, so the start colour is not remembered.
        std::vector<BYTE> cells;
        BYTE bAfter;
    } cases[] = {
        {0, "A-B-C", {0x4F, 0x8D, 0x4F}, 0x4F},
        {0x30, "A-B-C", {0x30, 0x8D, 0x4F}, 0x4F},
        {0, "A\"B\"C", {0x4F, 0x2D, 0x4F}, 0x4F},
        {0, "A-B", {0x4F, 0x8D}, 0x8D},         // the colour carries on to the next line
        {0, "A\\-B", {0x4F, 0x4F, 0x4F}, 0x4F}, // an escaped minus is drawn
    };
    for (const CASE& c : cases)
    {
        SDL_FillRect(gpScreen, nullptr, kBack);
        QEL_StartDialog(kDialogUpper, c.bStart, 0, FALSE);
        ASSERT_EQ(Play([&] { QEL_ShowDialogText(c.text); }), kGameFlowReturned);
        for (size_t i = 0; i < c.cells.size(); i++)
            EXPECT_EQ(Cell(44 + 8 * i, 26), c.cells[i]) << c.text << " " << i;
        // An empty next cell proves that the control characters were not drawn and took no room.
        EXPECT_EQ(Cell(44 + 8 * c.cells.size(), 26), kBack) << c.text;
        EXPECT_EQ(g_TextLib.bCurrentFontColor, c.bAfter) << c.text;
        // The icon goes right behind the last drawn character: after three cells at x 44 + 24 =
        // 68.
        EXPECT_EQ(g_TextLib.posIcon, QEL_XY(44 + 8 * c.cells.size(), 26)) << c.text;
        QEL_ClearDialog(FALSE);
        // The line "A-B" leaves 0x8D behind, so the default is put back by hand before the next
        // case.
        g_TextLib.bCurrentFontColor = 0x4F;
    }
}

TEST_F(Dialog, SpeedPauseAndTyping)
{
    struct CASE
    {
        const char* text;
        INT iDelayAfter;
        // Virtual milliseconds the call must take, exactly. At delay 3 a letter costs 24 ms; "$05"
        // raises the delay to 7 and the cost to 56, and "$00" makes typing immediate.
        Uint32 dwElapsed;
        // A '~' line counts 0: it ends after its pause of 114 ms, the letters behind it are never
        // typed, and the line is not added. A null text takes no time but still counts as a line.
        int nLines;
    } cases[] = {
        {"ABC", 3, 3 * 24, 1},      {"$05AB", 7, 2 * 56, 1}, {"$00ABCD", 0, 0, 1},
        {"A~10BC", 3, 24 + 114, 0}, {nullptr, 3, 0, 1},
    };
    for (const CASE& c : cases)
    {
        // Set anew for each case because a '$' code outlives its line and would otherwise change
        // the timing of the next one.
        QEL_DialogSetDelayTime(3);
        QEL_StartDialog(kDialogUpper, 0, 0, FALSE);
        Uint32 dwElapsed = 0;
        ASSERT_EQ(Play(
                      [&]
                      {
                          const Uint32 t = GAMEFLOW_Now();
                          QEL_ShowDialogText(c.text);
                          dwElapsed = GAMEFLOW_Now() - t;
                      }),
                  kGameFlowReturned);
        const char* name = c.text ? c.text : "(null)";
        EXPECT_EQ(g_TextLib.iDelayTime, c.iDelayAfter) << name;
        EXPECT_EQ(dwElapsed, c.dwElapsed) << name;
        EXPECT_EQ(g_TextLib.nCurrentDialogLine, c.nLines) << name;
        QEL_ClearDialog(FALSE);
    }
    QEL_DialogSetDelayTime(3);
}

TEST_F(Dialog, SearchKeySkipsTheRestOfTheBox)
{
    Uint32 dwElapsed = 0;
    ASSERT_EQ(Play(
                  [&]
                  {
                      const Uint32 t = GAMEFLOW_Now();
                      QEL_ShowDialogText("ABCDEFGHIJKLMNOPQRST");
                      QEL_ShowDialogText("ABCDEFGHIJKLMNOPQRST");
                      dwElapsed = GAMEFLOW_Now() - t;
                  },
                  {30}),
              kGameFlowReturned);
    // The key at 30 ms falls into the first line, yet the second one is typed without delay too:
    // the skip holds for the box, not for a single line.
    EXPECT_TRUE(g_TextLib.fUserSkip);
    EXPECT_LE(dwElapsed, 100u); // instead of 40 x 24 ms
    // The 20th letter of the second line, to show that skipping hurries the text but drops none of
    // it.
    EXPECT_EQ(Cell(44 + 8 * 19, 26 + 18), 0x4F);
}

TEST_F(Dialog, WaitShowsTheIconAndCyclesThePalette)
{
    // Takes the whole field with whatever follows the icons in it, so the decoder finds the frames
    // by the set's own table.
    KITBYTES icons(g_TextLib.bufDialogIcons, g_TextLib.bufDialogIcons + sizeof(g_TextLib.bufDialogIcons));
    std::vector<KITIMAGE> frames;
    ASSERT_TRUE(KIT_DecodeSpriteSet(icons.data(), icons.size(), &frames));
    ASSERT_GE(frames.size(), 3u);

    struct CASE
    {
        const char* text;
        // Icon chosen by the text: ')' gives 1, '(' gives 2, and without either it stays 0.
        BYTE bIcon;
    } cases[] = {{"AB", 0}, {"A)B", 1}, {"(AB", 2}};
    for (const CASE& c : cases)
    {
        SDL_FillRect(gpScreen, nullptr, kBack);
        SDL_Color before[256], during[256];
        // A copy is needed, since the palette behind this pointer changes while the dialog waits.
        memcpy(before, VIDEO_GetPalette(), sizeof(before));
        QEL_StartDialog(kDialogLower, 0, 0, FALSE);
        // At 450 ms the two letters are typed and the key at 900 is still to come, so the copy is
        // taken in the middle of the wait.
        GAMEFLOW_Checkpoint(GAMEFLOW_Now() + 450,
                            [&] { memcpy(during, VIDEO_GetPalette(), sizeof(during)); });
        ASSERT_EQ(Play(
                      [&]
                      {
                          QEL_ShowDialogText(c.text);
                          EXPECT_EQ(g_TextLib.bIcon, c.bIcon);
                          // TRUE makes the call wait for the key before it ends the dialog; the
                          // icon and the colour cycling belong to that wait.
                          QEL_ClearDialog(TRUE);
                      },
                      {900}),
                  kGameFlowReturned);
        // Brackets take no room, so the icon stands at x 60 in all three cases. A frame of zero
        // width has nothing to compare.
        EXPECT_TRUE(Shows(frames[c.bIcon], 44 + 16, 126) || frames[c.bIcon].iWidth == 0) << c.text;
        // Four 100 ms steps by the checkpoint: entry 0xF9 shows what 0xF9 + 4 had (mod six).
        for (int i = 0; i < 6; i++)
        {
            // The six entries turn as a ring: for i = 0 the source is 0xFD, and for i = 2 it wraps
            // round to 0xF9.
            const SDL_Color& want = before[0xF9 + (i + 4) % 6];
            EXPECT_EQ(during[0xF9 + i].r, want.r) << c.text << " " << i;
            EXPECT_EQ(during[0xF9 + i].b, want.b) << c.text << " " << i;
        }
        EXPECT_EQ(memcmp(VIDEO_GetPalette(), before, sizeof(before)), 0) << "scene palette restored";
        EXPECT_FALSE(QEL_IsInDialog());
    }
}

TEST_F(Dialog, BrokenIconSetDrawsNoIcon)
{
    // One table entry whose frame claims 0x707 x 0x707 pixels from a few bytes.
    memset(g_TextLib.bufDialogIcons, 0, sizeof(g_TextLib.bufDialogIcons));
    const BYTE broken[] = {2, 0, 7, 7, 7, 7, 0x85};
    memcpy(g_TextLib.bufDialogIcons, broken, sizeof(broken));
    // The wait must still end at the key as usual, with only the picture left out.
    ASSERT_EQ(ShowIconPage(), kGameFlowReturned);
    EXPECT_EQ(Cell(44 + 16, 26), kBack);
}

TEST_F(Dialog, IconSetThatFillsTheFieldDrawsItsIcon)
{
    // Sets of 280 and 282 bytes whose last table entry points at the set's end (an empty frame,
    // as the writers make it); frame 0 is 16 x 16 of colour 0x2A, rows as literal runs.
    for (const int nSplitRows : {0, 2})
    {
        KITBYTES set;
        // In bytes: 4 for two table entries, 4 for width and height, and 16 rows of one count byte
        // plus 16 pixels. That makes 280, or 282 when two rows are split into two runs. Table
        // entries count in words, hence the halving to 140 or 141.
        const WORD wEnd = static_cast<WORD>((4 + 4 + 16 * 17 + nSplitRows) / 2);
        // Frame 0 begins at word 2, which is byte 4, right after the two table entries.
        QEL_PutLE16(set, 2);
        QEL_PutLE16(set, wEnd);
        QEL_PutLE16(set, 16);
        QEL_PutLE16(set, 16);
        for (int row = 0; row < 16; row++)
        {
            const std::vector<int> runs = row < nSplitRows ? std::vector<int>{8, 8} : std::vector<int>{16};
            for (int n : runs)
            {
                // A run is its length followed by that many pixels, so splitting a row into 8 and
                // 8 costs one byte more and draws the same picture.
                set.push_back(static_cast<BYTE>(n));
                set.insert(set.end(), n, 0x2A);
            }
        }
        ASSERT_EQ(set.size(), 2u * wEnd);
        memset(g_TextLib.bufDialogIcons, 0, sizeof(g_TextLib.bufDialogIcons));
        memcpy(g_TextLib.bufDialogIcons, set.data(), set.size());
        SDL_FillRect(gpScreen, nullptr, kBack);
        ASSERT_EQ(ShowIconPage(), kGameFlowReturned);
        // A point 5 pixels inside the icon in both directions, clear of its edges.
        EXPECT_EQ(Px(44 + 16 + 5, 26 + 5), 0x2A) << set.size() << " bytes";
        QEL_ClearDialog(FALSE);
    }
}

TEST_F(Dialog, CentreWindowShowsABoxUntilAKey)
{
    const std::vector<BYTE> empty = Screen();
    std::vector<BYTE> during;
    QEL_StartDialog(kDialogCenterWindow, 0, 0, FALSE);
    // The screen has to be copied while the box is up, because it is gone by the time Play
    // returns.
    GAMEFLOW_Checkpoint(GAMEFLOW_Now() + 300, [&] { during = Screen(); });
    ASSERT_EQ(Play([] { QEL_ShowDialogText("ABCD"); }, {600}), kGameFlowReturned);
    // An empty copy would mean that the checkpoint never ran, and the indexing below would read
    // outside it.
    ASSERT_FALSE(during.empty());
    // The box starts at x = 160 - 4 x 4 and the text, in colour 0, 8 pixels into it.
    const LPCBITMAPRLE left = QEL_UIFrame(QEL_SPRITENUM_SINGLELINE_LEFT);
    ASSERT_NE(left, nullptr);
    bool fBox = false;
    // Follows the box's left column, x 144, down the height of its left piece. One pixel that is
    // not background is enough, as the piece may have transparent parts.
    for (int y = 40; y < 40 + static_cast<int>(QEL_RLEGetHeight(left)); y++)
        fBox = fBox || during[y * 320 + 144] != kBack;
    EXPECT_TRUE(fBox);
    EXPECT_EQ(Screen(), empty) << "the box is taken away again";
    // A window message closes itself and puts the upper box back as the place for the next text,
    // without a call to QEL_ClearDialog.
    EXPECT_EQ(g_TextLib.bDialogPosition, kDialogUpper);
    EXPECT_EQ(g_TextLib.posDialogText, QEL_XY(44, 26));
    EXPECT_FALSE(QEL_IsInDialog());
}
