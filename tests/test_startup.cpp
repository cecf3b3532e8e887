/*
 * Checks command-line parsing in process, then start-up by running the built programs. The option
 * table passes each argument list to QEL_ParseOptions with standard error captured, and compares
 * size, flags and diagnostic. The program tests run in a fresh empty folder, so start-up has to
 * end at the first data file it cannot find. Their captured standard error goes through
 * WithoutSdlInfo before it is searched.
 */
#include "core/main.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>

#include <regex>
#include <vector>

struct OPTIONCASE
{
    // The arguments after the program name; the test puts "prog" in front, which is why the
    // diagnostics begin with it.
    std::vector<const char*> args;
    WORD w, h;
    BOOL fFull, fJoystick;
    const char* stderrPart; // expected diagnostic, or nullptr for none
};

TEST(Options, SizesAndFlags)
{
    // A side that is not given follows from the other at 8:5: width 960 gives height 600, height
    // 300 gives width 480, and width 500 gives 312, the half of 312.5 being dropped. With no
    // usable size the result is 640x400, or 640x480 in full screen. 65856 is 65536 + 320, so
    // 320x200 results.
    const std::vector<OPTIONCASE> cases = {
        {{}, 640, 400, FALSE, TRUE, nullptr},
        {{"-f"}, 640, 480, TRUE, TRUE, nullptr},
        {{"-w", "960"}, 960, 600, FALSE, TRUE, nullptr},
        {{"-h", "300"}, 480, 300, FALSE, TRUE, nullptr},
        {{"-w", "500"}, 500, 312, FALSE, TRUE, nullptr},
        {{"-w", "800", "-h", "500"}, 800, 500, FALSE, TRUE, nullptr},
        {{"-h", "500", "-w", "800"}, 800, 500, FALSE, TRUE, nullptr},
        {{"-w800", "-h500"}, 800, 500, FALSE, TRUE, nullptr},
        {{"-w", "0"}, 640, 400, FALSE, TRUE, nullptr},
        {{"-h", "0", "-f"}, 640, 480, TRUE, TRUE, nullptr},
        {{"-w", "65856"}, 320, 200, FALSE, TRUE, nullptr}, // only the low 16 bits count
        {{"-fj"}, 640, 480, TRUE, FALSE, nullptr},
        {{"-j"}, 640, 400, FALSE, FALSE, nullptr},
        {{"-x"}, 640, 400, FALSE, TRUE, "prog: illegal option -- x\n"},
        {{"-xf"}, 640, 480, TRUE, TRUE, "prog: illegal option -- x\n"},
        {{"-w"}, 640, 400, FALSE, TRUE, "prog: option requires an argument -- w\n"},
        {{"-f", "extra", "-j"}, 640, 480, TRUE, TRUE, nullptr}, // parsing stops at "extra"
        {{"--", "-f"}, 640, 400, FALSE, TRUE, nullptr},
        {{"-w", "-f"}, 640, 400, FALSE, TRUE, nullptr}, // "-f" is the width argument, 0
    };
    for (const OPTIONCASE& c : cases)
    {
        std::vector<char*> argv = {const_cast<char*>("prog")};
        std::string joined;
        for (const char* a : c.args)
        {
            argv.push_back(const_cast<char*>(a));
            joined += std::string(a) + " ";
        }
        // argv ends with a null pointer that argc must not count, hence the size minus one below.
        argv.push_back(nullptr);
        testing::internal::CaptureStderr();
        const QELOPTIONS o = QEL_ParseOptions(static_cast<int>(argv.size() - 1), argv.data());
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(o.wScreenWidth, c.w) << joined;
        EXPECT_EQ(o.wScreenHeight, c.h) << joined;
        EXPECT_EQ(o.fFullScreen, c.fFull) << joined;
        EXPECT_EQ(o.fUseJoystick, c.fJoystick) << joined;
        EXPECT_EQ(err, c.stderrPart ? c.stderrPart : "") << joined;
    }
}

// Standard error without the CD-ROM notes that the SDL compatibility layer prints.
static std::string WithoutSdlInfo(const std::string& err)
{
    // The match takes the line break before a note and leaves the one after it, so the line that
    // follows still has a break in front. The search for "\nFATAL ERROR" depends on that.
    return std::regex_replace(err, std::regex("(^|\n)INFO:[^\n]*"), "");
}

TEST(Program, EmptyFolderReportsFirstMissingFile)
{
    const std::string dir = TEST_MakeTempDir();
    for (const char* prog : {"holtra", "holtra-stretch", "holtra-classic"})
    {
        const TESTRUN r = TEST_Run({TEST_Program(prog)}, dir);
        EXPECT_EQ(r.iStatus, 255) << prog;
        EXPECT_NE(WithoutSdlInfo(r.strStderr).find("\nFATAL ERROR: File not found: pat.mkf!\n"),
                  std::string::npos)
            << prog << ": " << r.strStderr;
    }
    TEST_RemoveTree(dir);
}

TEST(Program, IllegalOptionIsReportedAndStartUpContinues)
{
    const std::string dir = TEST_MakeTempDir();
    const TESTRUN r = TEST_Run({TEST_Program("holtra"), "-x"}, dir);
    const std::string err = WithoutSdlInfo(r.strStderr);
    // The diagnostic starts with the program's path as it was run, not with its short name.
    EXPECT_NE(err.find(TEST_Program("holtra") + ": illegal option -- x\n"), std::string::npos) << err;
    // Start-up went on to the data files.
    EXPECT_NE(err.find("FATAL ERROR: File not found:"), std::string::npos) << err;
    EXPECT_EQ(r.iStatus, 255);
    TEST_RemoveTree(dir);
}
