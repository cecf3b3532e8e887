// The built-in screens on a copy of the demo data set with parts broken or missing: what cannot
// be drawn is left out, a missing picture shows black or changes nothing, and a title without
// its palette reports it and returns.
#include "core/input.h"
#include "data/global.h"
#include "movie/aviplay.h"
#include "tests/gameflow.h"
#include "tests/testsession.h"
#include "tests/testutil.h"
#include "tools/kit/kitfile.h"
#include "tools/kit/yj2enc.h"
#include "ui/uigame.h"
#include "video/video.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace
{

// A decodable chunk that is no sprite set: its table points far past its end.
KITBYTES BrokenSprite()
{
    KITBYTES set = {0x02, 0x00, 0xFF, 0x7F, 0x10, 0x00, 0x05, 0x00};
    return KIT_EncodeYJ2(set);
}

class Screens : public testing::Test
{
protected:
    std::string m_strDir;
    std::unique_ptr<TESTSESSION> m_session;

    // A copy of the demo data set in which the named chunks are replaced.
    void Start(const std::vector<std::tuple<std::string, DWORD, KITBYTES>>& changes)
    {
        m_strDir = TEST_MakeTempDir();
        for (const fs::directory_entry& e : fs::directory_iterator(TESTSESSION_DEMO_DIR))
            fs::copy(e.path(), m_strDir + "/" + e.path().filename().string(), fs::copy_options::recursive);
        std::string error;
        for (const auto& [archive, n, body] : changes)
            ASSERT_TRUE(KIT_ReplaceChunk(m_strDir + "/" + archive, n, body, &error)) << error;
        m_session = std::make_unique<TESTSESSION>(m_strDir);
        ASSERT_TRUE(m_session->Started());
        QEL_InitGameData(0);
        GAMEFLOW_Reset(0);
    }
    void TearDown() override
    {
        m_session.reset();
        TEST_RemoveTree(m_strDir);
    }
    static std::vector<BYTE> Screen() { return TEST_ScreenPixels(); }
};

} // namespace

TEST_F(Screens, BrokenTitleArtAndEffectSpritesAreLeftOut)
{
    TEST_SKIP_WITHOUT_DEMO();
    Start({{"mgo.mkf", 71, BrokenSprite()},
           {"mgo.mkf", 73, BrokenSprite()},
           {"mgo.mkf", 635, BrokenSprite()},
           {"mgo.mkf", 571, BrokenSprite()},
           {"mgo.mkf", 572, BrokenSprite()}});
    GAMEFLOW_Press(3000, SDLK_RETURN);
    EXPECT_EQ(GAMEFLOW_Run(QEL_SplashScreen, 60000), kGameFlowReturned);
    // Without cranes and title the screen holds only the two pictures at some point of the pan.
    std::vector<BYTE> upper(QEL_FBP_SIZE), lower(QEL_FBP_SIZE);
    ASSERT_TRUE(QEL_LoadFBP(3, upper.data()));
    ASSERT_TRUE(QEL_LoadFBP(4, lower.data()));
    const std::vector<BYTE> shown = Screen();
    bool fPanned = false;
    for (int p = 1; p < 200 && !fPanned; p++)
    {
        std::vector<BYTE> want(upper.begin() + p * 320, upper.end());
        want.insert(want.end(), lower.begin(), lower.begin() + p * 320);
        fPanned = want == shown;
    }
    EXPECT_TRUE(fPanned);
    // The effect sprite and the ending's overlay and figure are not drawn.
    QEL_EndingSetEffectSprite(635);
    EXPECT_EQ(GAMEFLOW_Run([] { QEL_ShowFBP(76, 1); }, 60000), kGameFlowReturned);
    EXPECT_EQ(GAMEFLOW_Run([] { QEL_ScrollFBP(76, 100, FALSE); }, 60000), kGameFlowReturned);
    EXPECT_EQ(GAMEFLOW_Run(QEL_EndingAnimation, 60000), kGameFlowReturned);
    EXPECT_EQ(gpGlobals->wScreenWave, 0);
}

TEST_F(Screens, MissingPicturesShowBlackOrChangeNothing)
{
    TEST_SKIP_WITHOUT_DEMO();
    Start({{"fbp.mkf", 75, {}}, {"fbp.mkf", 74, {}}, {"fbp.mkf", 2, {}}});
    SDL_FillRect(gpScreen, nullptr, 9);
    const std::vector<BYTE> before = Screen();
    const Uint32 dwStart = GAMEFLOW_Now();
    EXPECT_EQ(GAMEFLOW_Run([] { QEL_ScrollFBP(74, 15, TRUE); }, 60000), kGameFlowReturned);
    EXPECT_EQ(GAMEFLOW_Now(), dwStart) << "no steps for a missing picture";
    EXPECT_EQ(Screen(), before);
    QEL_DrawOpeningMenuBackground();
    EXPECT_EQ(Screen(), before);
    EXPECT_EQ(GAMEFLOW_Run([] { QEL_ShowFBP(75, 0); }, 60000), kGameFlowReturned);
    EXPECT_EQ(Screen(), std::vector<BYTE>(320 * 200, 0));
}

TEST_F(Screens, TitleWithoutItsPaletteReportsAndReturns)
{
    TEST_SKIP_WITHOUT_DEMO();
    Start({{"pat.mkf", 1, {}}});
    testing::internal::CaptureStderr();
    EXPECT_EQ(GAMEFLOW_Run([] { QEL_PlayAVI("./2.avi"); }, 60000), kGameFlowReturned);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("ERROR: QEL_SplashScreen(): palette == NULL\n"), std::string::npos) << err;
    EXPECT_EQ(GAMEFLOW_Now(), 0u);
}
