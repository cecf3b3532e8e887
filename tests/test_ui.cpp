// The UI toolkit on a small synthetic sprite set: boxes (pieces, clipping, saving and
// restoring), one-line boxes, numbers, the menu reader under scripted keys, and loading.
#include "core/input.h"
#include "tests/gameflow.h"
#include "tests/videotest.h"
#include "text/text.h"
#include "tools/kit/rle.h"
#include "ui/ui.h"

#include <algorithm>
#include <vector>

// Frame k is a solid w x h block of colour ColorOf(k).
static BYTE ColorOf(int k)
{
    return static_cast<BYTE>(100 + k);
}

static KITBYTES Solid(int w, int h, BYTE c)
{
    std::vector<BYTE> px(static_cast<size_t>(w * h), c);
    return KIT_EncodeRLE(w, h, px.data(), 0);
}

// Box columns 4, 5, 3 wide; rows 4, 6, 2 high. Digits 6 x 7; one-line pieces 8/16/8 x 10.
static KITBYTES UISet()
{
    std::vector<KITBYTES> frames;
    const int colW[3] = {4, 5, 3}, rowH[3] = {4, 6, 2};
    for (int k = 0; k < 71; k++)
    {
        int w = 1, h = 1;
        if (k < 18) w = colW[k % 3], h = rowH[(k % 9) / 3];
        if ((k >= 19 && k <= 38) || (k >= 56 && k <= 65)) w = 6, h = 7;
        if (k >= 44 && k <= 46) w = k == 45 ? 16 : 8, h = 10;
        frames.push_back(Solid(w, h, ColorOf(k)));
    }
    return KIT_BuildSpriteSet(frames);
}

static FILE* Stream(const KITBYTES& bytes)
{
    FILE* fp = tmpfile();
    fwrite(bytes.data(), 1, bytes.size(), fp);
    rewind(fp);
    return fp;
}

static INT LoadUI(const KITBYTES& set, bool fPresent = true)
{
    std::vector<KITBYTES> chunks(9);
    if (fPresent) chunks.push_back(set);
    FILE* fp = Stream(KIT_BuildMKF(chunks));
    const INT r = QEL_LoadUI(fp);
    fclose(fp);
    return r;
}

class UI : public VideoTest
{
protected:
    void SetUp() override
    {
        VideoTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(VIDEO_Init(320, 200, FALSE), 0);
        ASSERT_EQ(LoadUI(UISet()), 0);
        SDL_FillRect(gpScreen, nullptr, 7);
    }
    void TearDown() override
    {
        QEL_FreeUI();
        VideoTest::TearDown();
    }
    static BYTE Px(int x, int y)
    {
        return static_cast<const BYTE*>(gpScreen->pixels)[y * gpScreen->pitch + x];
    }
    static bool AllBackground()
    {
        for (int y = 0; y < 200; y++)
            for (int x = 0; x < 320; x++)
                if (Px(x, y) != 7) return false;
        return true;
    }
};

TEST_F(UI, LoadRefusesMissingOrBrokenSets)
{
    EXPECT_EQ(LoadUI({}, false), -1);
    EXPECT_EQ(gpSpriteUI, nullptr);
    KITBYTES broken = UISet();
    broken[2] = 0xFF, broken[3] = 0x7F; // frame 0 far past the chunk
    EXPECT_EQ(LoadUI(broken), -1);
    EXPECT_EQ(gpSpriteUI, nullptr);
    // A piece larger than the screen: runs of transparent pixels make it cheap to claim.
    for (const auto& [w, h] : {std::pair{16000, 1}, std::pair{1, 30000}, std::pair{321, 200}})
    {
        std::vector<KITBYTES> frames(71, Solid(1, 1, 1));
        std::vector<BYTE> px(static_cast<size_t>(w) * h, 0);
        frames[1] = KIT_EncodeRLE(w, h, px.data(), 0);
        EXPECT_EQ(LoadUI(KIT_BuildSpriteSet(frames)), -1) << w << " x " << h;
    }
    QEL_FreeUI(); // harmless twice
    EXPECT_EQ(LoadUI(UISet()), 0);
    EXPECT_NE(QEL_UIFrame(70), nullptr);
}

TEST_F(UI, BoxDrawsNinePiecesAndRestores)
{
    for (int iStyle : {0, 1})
    {
        LPBOX box = QEL_CreateBox(QEL_XY(10, 20), 2, 3, iStyle, TRUE);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->pos, QEL_XY(10, 20));
        EXPECT_EQ(box->wWidth, 4 + 3 * 5 + 3);
        EXPECT_EQ(box->wHeight, 4 + 2 * 6 + 2);
        // Columns from x 10: left 4, three middles of 5, right 3; rows from y 20: top 4, two
        // middles of 6, bottom 2. Colour 7 is the background just outside.
        struct PIECECASE
        {
            int x, y, iPiece;
        };
        const PIECECASE pieces[] = {
            {10, 20, 0},  {14, 20, 1},  {31, 20, 2}, // top: left corner, edge, right corner
            {10, 24, 3},  {20, 30, 4},  {31, 35, 5}, // middle: left edge, centre, right edge
            {10, 37, 6},  {28, 36, 7},  {31, 37, 8}, // bottom: left corner, edge, right corner
            {32, 20, -1}, {10, 38, -1},
        };
        for (const PIECECASE& p : pieces)
            EXPECT_EQ(Px(p.x, p.y), p.iPiece < 0 ? 7 : ColorOf(iStyle * 9 + p.iPiece))
                << "style " << iStyle << " at " << p.x << "," << p.y;
        QEL_DeleteBox(box);
        EXPECT_TRUE(AllBackground());
    }
}

TEST_F(UI, BoxesClipAtTheScreenEdgesAndRestoreInReverseOrder)
{
    LPBOX a = QEL_CreateBox(QEL_XY(-2, -3), 1, 1, 0, TRUE);
    LPBOX b = QEL_CreateBox(QEL_XY(310, 190), 2, 2, 1, TRUE);
    LPBOX c = QEL_CreateSingleLineBox(QEL_XY(-4, 195), 3, TRUE);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(Px(0, 0), ColorOf(0)); // top-left piece shown from its (2, 3)
    EXPECT_EQ(Px(0, 1), ColorOf(3)); // its left edge below
    EXPECT_EQ(Px(319, 199), ColorOf(9 + 4));
    EXPECT_EQ(Px(0, 199), ColorOf(44));
    EXPECT_EQ(Px(4, 199), ColorOf(45));
    QEL_DeleteBox(c);
    QEL_DeleteBox(b);
    QEL_DeleteBox(a);
    EXPECT_TRUE(AllBackground());
    QEL_DeleteBox(nullptr);
}

TEST_F(UI, ABoxSavesNoMoreThanTheScreen)
{
    // 2000 middle columns: the box is far wider than the screen, and only what lies on the
    // screen is saved.
    LPBOX box = QEL_CreateBox(QEL_XY(-100, 150), 1, 2000, 0, TRUE);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->lpSavedArea, nullptr);
    EXPECT_EQ(box->lpSavedArea->w, 320);
    EXPECT_EQ(box->lpSavedArea->h, 12);
    EXPECT_EQ(Px(0, 150), ColorOf(1));
    QEL_DeleteBox(box);
    EXPECT_TRUE(AllBackground());
    // Wholly off the screen: nothing to save, nothing to restore.
    box = QEL_CreateBox(QEL_XY(400, 300), 1, 1, 0, TRUE);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->lpSavedArea, nullptr);
    QEL_DeleteBox(box);
    EXPECT_TRUE(AllBackground());
}

TEST_F(UI, OverlappingBoxesRestoreWhenDeletedLastFirst)
{
    LPBOX a = QEL_CreateBox(QEL_XY(50, 50), 3, 3, 0, TRUE);
    LPBOX b = QEL_CreateBox(QEL_XY(60, 55), 2, 4, 1, TRUE);
    QEL_DeleteBox(b);
    EXPECT_EQ(Px(62, 57), ColorOf(4));
    QEL_DeleteBox(a);
    EXPECT_TRUE(AllBackground());
}

TEST_F(UI, UnsavedBoxesAreDrawnButNotReturned)
{
    EXPECT_EQ(QEL_CreateBox(QEL_XY(0, 0), 0, 0, 0, FALSE), nullptr);
    EXPECT_EQ(Px(0, 0), ColorOf(0));
    EXPECT_EQ(Px(4, 0), ColorOf(2)); // no middle column: right piece follows the left
    EXPECT_EQ(Px(0, 4), ColorOf(6)); // no middle row
    EXPECT_EQ(QEL_CreateSingleLineBox(QEL_XY(100, 100), 2, FALSE), nullptr);
    EXPECT_EQ(Px(100, 100), ColorOf(44));
    EXPECT_EQ(Px(108, 109), ColorOf(45));
    EXPECT_EQ(Px(124, 100), ColorOf(45));
    EXPECT_EQ(Px(140, 100), ColorOf(46));
    EXPECT_EQ(Px(148, 100), 7);
}

TEST_F(UI, SingleLineBoxSize)
{
    LPBOX box = QEL_CreateSingleLineBox(QEL_XY(20, 30), 4, TRUE);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->wWidth, 8 + 4 * 16 + 8);
    EXPECT_EQ(box->wHeight, 10);
    QEL_DeleteBox(box);
    EXPECT_TRUE(AllBackground());
}

// The digits drawn on row y from x 0 to 319: one character per 6-pixel cell start, '.' for none.
static std::string Digits(int y, int iFirstFrame)
{
    std::string s;
    const BYTE* row = static_cast<const BYTE*>(gpScreen->pixels) + y * gpScreen->pitch;
    for (int x = 0; x < 320; x++)
    {
        const int d = row[x] - ColorOf(iFirstFrame);
        if (d >= 0 && d <= 9 && (x == 0 || row[x - 1] != row[x]))
            s += static_cast<char>('0' + d);
        else if (row[x] == 7 && (x == 0 || row[x - 1] != 7))
            s += '.';
    }
    return s;
}

TEST_F(UI, Numbers)
{
    struct CASE
    {
        UINT iNum, nLength;
        NUMCOLOR color;
        NUMALIGN align;
        int iFirstX; // where the first drawn digit starts
        const char* digits;
    } cases[] = {
        {0, 5, kNumColorYellow, kNumAlignLeft, 100, "0"},
        {12345, 2, kNumColorYellow, kNumAlignLeft, 100, "45"},
        {12345, 2, kNumColorBlue, kNumAlignRight, 100, "45"},
        {7, 4, kNumColorCyan, kNumAlignRight, 118, "7"},
        {987, 4, kNumColorYellow, kNumAlignRight, 106, "987"},
        {42, 4, kNumColorYellow, kNumAlignMid, 106, "42"},
        {5, 4, kNumColorYellow, kNumAlignMid, 109, "5"},
    };
    for (const CASE& c : cases)
    {
        SDL_FillRect(gpScreen, nullptr, 7);
        QEL_DrawNumber(c.iNum, c.nLength, QEL_XY(100, 50), c.color, c.align);
        const int iFirst = c.color == kNumColorBlue ? 29 : c.color == kNumColorCyan ? 56 : 19;
        EXPECT_EQ(Digits(50, iFirst), std::string(".") + c.digits + ".") << c.iNum << " align " << c.align;
        EXPECT_NE(Px(c.iFirstX, 50), 7) << c.iNum << " align " << c.align;
        EXPECT_EQ(Px(c.iFirstX - 1, 50), 7) << c.iNum << " align " << c.align;
    }
    // Right-aligned values of any length end at the same x; a field off the left edge is clipped.
    SDL_FillRect(gpScreen, nullptr, 7);
    QEL_DrawNumber(3, 3, QEL_XY(-12, 0), kNumColorYellow, kNumAlignRight);
    EXPECT_EQ(Px(0, 0), ColorOf(19 + 3));
    QEL_DrawNumber(4294967295u, 0xFFFFFFFFu, QEL_XY(0, 10), kNumColorYellow,
                   kNumAlignRight); // nothing visible
    for (int x = 0; x < 320; x++) EXPECT_EQ(Px(x, 10), 7);
}

// Menus: three labels, run with scripted keys on the virtual clock.
class Menu : public UI
{
protected:
    void SetUp() override
    {
        UI::SetUp();
        if (HasFatalFailure()) return;
        const std::string words = "AA        BB        CC        ";
        std::vector<KITBYTES> sss(4), data(13);
        FILE* fpWord = Stream(KITBYTES(words.begin(), words.end()));
        FILE* fpMsg = Stream({});
        FILE* fpSSS = Stream(KIT_BuildMKF(sss));
        FILE* fpDATA = Stream(KIT_BuildMKF(data));
        ASSERT_EQ(QEL_LoadText(fpWord, fpMsg, fpSSS, fpDATA), 0);
        for (FILE* fp : {fpWord, fpMsg, fpSSS, fpDATA}) fclose(fp);
        GAMEFLOW_Reset(1000);
        QEL_InitInput();
        s_changes.clear();
    }
    void TearDown() override
    {
        QEL_ShutdownInput();
        QEL_FreeText();
        UI::TearDown();
    }
    static inline std::vector<WORD> s_changes;
    static void Changed(WORD w) { s_changes.push_back(w); }

    MENUITEM m_rgItems[3] = {
        {11, 0, TRUE, QEL_XY(10, 10)}, {22, 1, TRUE, QEL_XY(10, 30)}, {33, 2, TRUE, QEL_XY(10, 50)}};

    WORD Run(const std::vector<SDLKey>& keys, WORD wDefault)
    {
        Uint32 t = GAMEFLOW_Now() + 200;
        for (SDLKey k : keys) GAMEFLOW_Press(t, k), t += 200;
        WORD r = 0;
        EXPECT_EQ(GAMEFLOW_Run([&] { r = QEL_ReadMenu(Changed, m_rgItems, 3, wDefault, 79); }, t + 5000),
                  kGameFlowReturned);
        return r;
    }
    // Lowest colour of the label's glyph pixels (shadow is 0 and lies below-right).
    static BYTE LabelColor(const MENUITEM& item)
    {
        for (int y = QEL_Y(item.pos); y < QEL_Y(item.pos) + 15; y++)
            for (int x = QEL_X(item.pos); x < QEL_X(item.pos) + 16; x++)
                if (Px(x, y) != 7 && Px(x, y) != 0) return Px(x, y);
        return 7;
    }
};

TEST_F(Menu, MovesWrapAndChoose)
{
    // Down x3 wraps to the first, Up wraps to the last, Right/Left act as Down/Up.
    EXPECT_EQ(Run({SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_UP, SDLK_RIGHT, SDLK_LEFT, SDLK_RETURN}, 0), 33);
    EXPECT_EQ(s_changes, (std::vector<WORD>{11, 22, 33, 11, 33, 11, 33}));
    EXPECT_EQ(LabelColor(m_rgItems[2]), QEL_MENUITEM_COLOR_CONFIRMED);
    EXPECT_EQ(LabelColor(m_rgItems[0]), 79);
}

TEST_F(Menu, DefaultBeyondTheEndStartsAtTheFirstAndEscapeCancels)
{
    EXPECT_EQ(Run({SDLK_ESCAPE}, 3), QEL_MENU_CANCELLED);
    EXPECT_EQ(s_changes, (std::vector<WORD>{11}));
    EXPECT_EQ(LabelColor(m_rgItems[0]), 79); // the highlight is taken away
}

TEST_F(Menu, DisabledItemsAreVisitedButNeverChosen)
{
    m_rgItems[1].fEnabled = FALSE;
    EXPECT_EQ(Run({SDLK_DOWN, SDLK_RETURN, SDLK_DOWN, SDLK_RETURN}, 0), 33);
    EXPECT_EQ(LabelColor(m_rgItems[1]), QEL_MENUITEM_COLOR_INACTIVE);

    for (MENUITEM& m : m_rgItems) m.fEnabled = FALSE;
    s_changes.clear();
    // As the menu opens, before any key: disabled labels in 28, the current one in 31.
    std::vector<BYTE> opened;
    GAMEFLOW_Checkpoint(GAMEFLOW_Now() + 100,
                        [&]
                        {
                            for (const MENUITEM& m : m_rgItems) opened.push_back(LabelColor(m));
                        });
    EXPECT_EQ(Run({SDLK_RETURN, SDLK_DOWN, SDLK_RETURN, SDLK_ESCAPE}, 1), QEL_MENU_CANCELLED);
    EXPECT_EQ(opened, (std::vector<BYTE>{28, 31, 28}));
    EXPECT_EQ(s_changes, (std::vector<WORD>{22, 33}));
}

TEST_F(Menu, CurrentLabelCyclesThroughTheHighlightColours)
{
    std::vector<BYTE> seen;
    for (int i = 1; i <= 7; i++)
        GAMEFLOW_Checkpoint(GAMEFLOW_Now() + 100 * i + 60, [&] { seen.push_back(LabelColor(m_rgItems[0])); });
    GAMEFLOW_Press(GAMEFLOW_Now() + 900, SDLK_ESCAPE);
    EXPECT_EQ(GAMEFLOW_Run([&] { QEL_ReadMenu(nullptr, m_rgItems, 3, 0, 79); }, GAMEFLOW_Now() + 5000),
              kGameFlowReturned);
    ASSERT_EQ(seen.size(), 7u);
    std::sort(seen.begin(), seen.end());
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ(seen, (std::vector<BYTE>{249, 250, 251, 252, 253, 254}));
}
