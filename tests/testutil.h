// Helpers shared by the tests: running a program, temporary folders, files.
#pragma once

#include <string>
#include <vector>

struct TESTRUN
{
    int iStatus;  // exit status, or 128 + signal number
    std::string strStdout;
    std::string strStderr;
};

// Runs a program with the given arguments (argv[0] is the program path) in folder cwd, with
// extra "NAME=value" environment entries; the standard streams are captured.
TESTRUN TEST_Run(const std::vector<std::string>& argv, const std::string& cwd,
                 const std::vector<std::string>& env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});

// A fresh empty folder under the system's temporary folder, removed by TEST_RemoveTree.
std::string TEST_MakeTempDir();
void TEST_RemoveTree(const std::string& path);

std::string TEST_ReadFile(const std::string& path);
void TEST_WriteFile(const std::string& path, const std::string& bytes);

// Path of a program built in this tree.
std::string TEST_Program(const std::string& name);

// A test that reads the demo data set skips itself in a build without it (HOLTRA_DEMO=OFF).
#define TEST_SKIP_WITHOUT_DEMO()                                                                   \
    if (!HOLTRA_DEMO_BUILT) GTEST_SKIP() << "built without the demo data set"
