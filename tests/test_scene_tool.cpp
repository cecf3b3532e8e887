// holtra-data scene: the demo's scenes drawn through the engine's composition, screen by screen
// with no seams, with the marks over the places the game treats specially.
#include "tests/testutil.h"
#include "tools/kit/png.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace
{
const std::string g_strDemo = HOLTRA_BINARY_DIR "/demo-data";

KITPNG RenderScene(const std::string& dir, const std::vector<std::string>& extra)
{
    std::vector<std::string> argv = {TEST_Program("holtra-data"), "scene", g_strDemo, "1", "out.png"};
    argv.insert(argv.end(), extra.begin(), extra.end());
    const TESTRUN r = TEST_Run(argv, dir);
    EXPECT_EQ(r.iStatus, 0) << r.strStderr;
    KITPNG png;
    std::string error;
    EXPECT_TRUE(KIT_ReadPNG(dir + "/out.png", &png, &error)) << error;
    return png;
}
} // namespace

TEST(SceneTool, TheWholeMapMatchesSingleScreensAndMarksTintTheTrueColours)
{
    TEST_SKIP_WITHOUT_DEMO();
    const std::string tmp = TEST_MakeTempDir();
    const KITPNG whole = RenderScene(tmp, {});
    ASSERT_TRUE(whole.fIndexed);
    ASSERT_EQ(whole.iWidth, 2048);
    ASSERT_EQ(whole.iHeight, 2048);
    EXPECT_EQ(whole.text.at("scene"), "1");

    // Screens at odd offsets over the village's people and houses: exactly the pixels the whole
    // picture has there, although that one was composed across screen edges.
    for (const auto& [x, y, h] :
         {std::tuple{37, 201, 192}, {300, 333, 192}, {150, 500, 192}, {260, 600, 192}})
    {
        const KITPNG one = RenderScene(
            tmp, {"--rect", std::to_string(x) + "," + std::to_string(y) + ",320," + std::to_string(h)});
        ASSERT_EQ(one.iWidth, 320);
        int nDiffer = 0;
        for (int r = 0; r < h; r++)
            for (int c = 0; c < 320; c++)
                nDiffer += one.pixels[r * 320 + c] != whole.pixels[(y + r) * 2048 + x + c];
        EXPECT_EQ(nDiffer, 0) << x << "," << y;
    }

    // The map's corner lies in the woods (blocked: red), the village's south exit is a touch
    // trigger (yellow) on the open road.
    for (const auto& [x, y, r, g, b] : {std::tuple{0, 0, 255, 0, 0}, {320, 768, 255, 255, 0}})
    {
        const std::string rect = std::to_string(x) + "," + std::to_string(y) + ",8,8";
        KITPNG plain = RenderScene(tmp, {"--rect", rect});
        KIT_PNGToRGBA(&plain);
        const KITPNG marked = RenderScene(tmp, {"--rect", rect, "--marks"});
        ASSERT_FALSE(marked.fIndexed);
        EXPECT_EQ(marked.pixels[0], (plain.pixels[0] + r) / 2) << x << "," << y;
        EXPECT_EQ(marked.pixels[1], (plain.pixels[1] + g) / 2) << x << "," << y;
        EXPECT_EQ(marked.pixels[2], (plain.pixels[2] + b) / 2) << x << "," << y;
    }
    TEST_RemoveTree(tmp);
}

TEST(SceneTool, BadScenesAndArgumentsAreReported)
{
    TEST_SKIP_WITHOUT_DEMO();
    const std::string tool = TEST_Program("holtra-data"), tmp = TEST_MakeTempDir();
    // Status 2 for a wrong command line, 1 for data the command cannot use.
    const std::vector<std::pair<std::vector<std::string>, int>> rgBad = {
        {{g_strDemo, "0", "x.png"}, 2},
        {{g_strDemo, "301", "x.png"}, 2},
        {{g_strDemo, "x", "x.png"}, 2},
        {{g_strDemo, "1"}, 2},
        {{g_strDemo, "1", "x.png", "--rect", "0,0,0,5"}, 2},
        {{g_strDemo, "1", "x.png", "--mark"}, 2},
        {{g_strDemo, "300", "x.png"}, 1}, // a scene without a map
        {{tmp + "/none", "1", "x.png"}, 1},
        {{g_strDemo, "1", "x.png", "--palette", "999"}, 1},
    };
    for (const auto& [args, status] : rgBad)
    {
        std::vector<std::string> argv = {tool, "scene"};
        argv.insert(argv.end(), args.begin(), args.end());
        const TESTRUN r = TEST_Run(argv, tmp);
        EXPECT_EQ(r.iStatus, status) << args[1] << " " << r.strStderr;
        EXPECT_EQ(r.strStderr.rfind("holtra-data: ", 0), 0u) << r.strStderr;
    }
    TEST_RemoveTree(tmp);
}
