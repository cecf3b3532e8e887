// One engine session for a test: the program's own start-up (QEL_Startup) in a data set's folder,
// and QEL_Shutdown with the old working folder back when the session ends. A stage that fails
// ends the test program with the engine's fatal message, as it ends the game.
#pragma once

#include "core/main.h"
#include "video/video.h"
#include "tests/testutil.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#ifdef HOLTRA_BINARY_DIR
#define TESTSESSION_DEMO_DIR HOLTRA_BINARY_DIR "/demo-data"
#endif

class TESTSESSION
{
public:
    // A 320x200 window by default (one game pixel per screen pixel), no joystick.
    explicit TESTSESSION(const std::string& strDataDir, WORD wWidth = 320, WORD wHeight = 200)
    {
        char cwd[4096];
        if (getcwd(cwd, sizeof(cwd)) != nullptr) m_strOldDir = cwd;
        if (chdir(strDataDir.c_str()) != 0)
        {
            ADD_FAILURE() << "no data set folder " << strDataDir;
            return;
        }
        m_fStarted = true;
        QEL_Startup({wWidth, wHeight, FALSE, FALSE});
    }
    ~TESTSESSION()
    {
        if (m_fStarted) QEL_Shutdown();
        if (!m_strOldDir.empty())
        {
            EXPECT_EQ(chdir(m_strOldDir.c_str()), 0);
        }
    }
    TESTSESSION(const TESTSESSION&) = delete;
    TESTSESSION& operator=(const TESTSESSION&) = delete;

    // False when the data folder could not be entered (a failure is already recorded).
    bool Started() const { return m_fStarted; }

private:
    std::string m_strOldDir;
    bool m_fStarted = false;
};

// The 8-bit screen's 320x200 pixels, row by row.
inline std::vector<BYTE> TEST_ScreenPixels()
{
    std::vector<BYTE> v;
    for (int y = 0; y < 200; y++)
    {
        const BYTE* row = static_cast<const BYTE*>(gpScreen->pixels) + y * gpScreen->pitch;
        v.insert(v.end(), row, row + 320);
    }
    return v;
}
