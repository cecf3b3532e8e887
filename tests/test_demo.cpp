// The demo data set end to end: reproducible builds and readable by the engine's loaders (the
// program's own start in it is the scenario tests/scenarios/entry.txt).
#include "data/global.h"
#include "data/qelcommon.h"
#include "movie/rngplay.h"
#include "tests/testutil.h"
#include "text/text.h"
#include "tools/kit/archives.h"
#include "video/palette.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace fs = std::filesystem;

static const std::string g_strDemo = HOLTRA_BINARY_DIR "/demo-data";

// Every file below a folder with its bytes, by relative path (build stamps left out).
static std::map<std::string, std::string> TreeContents(const std::string& dir)
{
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file() && e.path().filename() != ".stamp")
            files[fs::relative(e.path(), dir).string()] = TEST_ReadFile(e.path().string());
    return files;
}

TEST(Demo, BuilderIsDeterministic)
{
    TEST_SKIP_WITHOUT_DEMO();
    // Each build goes by way of its own project folder, which must come out the same too.
    const std::string a = TEST_MakeTempDir(), b = TEST_MakeTempDir();
    const std::string builder = TEST_Program("holtra-demo-build");
    for (const std::string& top : {a, b})
    {
        const TESTRUN r = TEST_Run({builder, HOLTRA_SOURCE_DIR "/demo", top + "/project", top + "/data"}, "");
        ASSERT_EQ(r.iStatus, 0) << r.strStderr;
    }
    const auto first = TreeContents(a), second = TreeContents(b);
    EXPECT_TRUE(first.count("project/project.json") && first.count("data/fbp.mkf"));
    ASSERT_EQ(first.size(), second.size());
    for (const auto& [name, bytes] : first)
    {
        const auto it = second.find(name);
        ASSERT_NE(it, second.end()) << name;
        EXPECT_TRUE(it->second == bytes) << name << " differs between two builds";
    }
    // The build folder holds the same data set (it may keep files older demos had).
    const auto built = TreeContents(g_strDemo);
    for (const auto& [name, bytes] : TreeContents(a + "/data"))
        EXPECT_TRUE(built.count(name) && built.at(name) == bytes) << name;
    TEST_RemoveTree(a);
    TEST_RemoveTree(b);
}

TEST(Demo, EveryArchiveOpensWithTheEngineLoaders)
{
    TEST_SKIP_WITHOUT_DEMO();
    for (const KITARCHIVEINFO& a : g_rgKitArchives)
    {
        SCOPED_TRACE(a.lpszName);
        FILE* fp = fopen((g_strDemo + "/" + a.lpszName).c_str(), "rb");
        ASSERT_NE(fp, nullptr);
        const INT count = QEL_MKFGetChunkCount(fp);
        EXPECT_GT(count, 0);
        for (INT i = 0; i < count; i++)
        {
            const INT size = QEL_MKFGetChunkSize(static_cast<DWORD>(i), fp);
            ASSERT_GE(size, 0) << "chunk " << i;
            if (size == 0) continue;
            std::vector<BYTE> body(static_cast<size_t>(size));
            ASSERT_EQ(QEL_MKFReadChunk(body.data(), static_cast<DWORD>(size), static_cast<DWORD>(i), fp),
                      size);
            if (a.fYJ2)
            {
                const INT length = QEL_MKFGetDecompressedSize(static_cast<DWORD>(i), fp);
                ASSERT_GE(length, 0) << "chunk " << i;
                body.assign(static_cast<size_t>(length), 0);
                ASSERT_EQ(QEL_MKFDecompressChunk(body.data(), static_cast<DWORD>(length),
                                                 static_cast<DWORD>(i), fp),
                          length)
                    << "chunk " << i;
            }
            if (a.kind == kChunkSprites)
            {
                body.resize(body.size() + QEL_SPRITE_PADDING, 0);
                EXPECT_TRUE(QEL_SpriteIsValid(body.data(), static_cast<DWORD>(body.size()))) << "chunk " << i;
            }
            if (strcmp(a.lpszName, "pat.mkf") == 0)
            {
                SDL_Color colors[256];
                EXPECT_TRUE(QEL_PaletteFromChunk(body.data(), size, TRUE, colors)) << "chunk " << i;
            }
        }
        fclose(fp);
    }

    // Every movie plays through the engine's RNG player up to its last frame.
    FILE* fpRNG = fopen((g_strDemo + "/rng.mkf").c_str(), "rb");
    ASSERT_NE(fpRNG, nullptr);
    std::vector<BYTE> picture(320 * 200);
    for (INT m = 0; m < QEL_MKFGetChunkCount(fpRNG); m++)
    {
        if (QEL_MKFGetChunkSize(static_cast<DWORD>(m), fpRNG) <= 0) continue;
        UINT f = 0;
        INT r;
        while ((r = QEL_RNGDecodeFrame(static_cast<UINT>(m), f, fpRNG, picture.data(), 320)) == 0) f++;
        EXPECT_GT(f, 0u) << "movie " << m;
        EXPECT_EQ(r, -1) << "movie " << m << " frame " << f;
    }
    fclose(fpRNG);

    // The game-data tables load through the engine's own table loader.
    FILE* fpSSS = fopen((g_strDemo + "/sss.mkf").c_str(), "rb");
    FILE* fpDATA = fopen((g_strDemo + "/data.mkf").c_str(), "rb");
    ASSERT_TRUE(fpSSS != nullptr && fpDATA != nullptr);
    std::unique_ptr<GAMEDATA> g(new GAMEDATA());
    memset(g.get(), 0, sizeof(GAMEDATA));
    GAMETABLE iTable = kTableEventObject;
    ASSERT_EQ(QEL_LoadStaticTables(g.get(), fpSSS, fpDATA, &iTable), 0) << g_rgGameTables[iTable].lpszName;
    QEL_LoadNewGameTables(g.get(), fpSSS, fpDATA);
    EXPECT_GT(g->nEventObject, 0);
    EXPECT_GT(g->nScriptEntry, 1);
    EXPECT_NE(g->rgScene[0].wMapNum, 0);
    QEL_FreeStaticTables(g.get());

    // Words and messages load through the engine's text library, in GB2312.
    FILE* fpWord = fopen((g_strDemo + "/word.dat").c_str(), "rb");
    FILE* fpMsg = fopen((g_strDemo + "/m.msg").c_str(), "rb");
    ASSERT_TRUE(fpWord != nullptr && fpMsg != nullptr);
    ASSERT_EQ(QEL_LoadText(fpWord, fpMsg, fpSSS, fpDATA), 0);
    EXPECT_GE(g_TextLib.nWords, 61);
    EXPECT_GT(g_TextLib.nMsgs, 0);
    EXPECT_NE(g_TextLib.lpWordBuf[30], 0xAA);
    for (int n = 0; n < g_TextLib.nMsgs; n++)
        EXPECT_NE(QEL_GetMsg(static_cast<WORD>(n)), nullptr) << "message " << n;
    QEL_FreeText();
    fclose(fpWord);
    fclose(fpMsg);
    fclose(fpSSS);
    fclose(fpDATA);
}
