// holtra-scenario: plays scenario files against a data set folder.
//   holtra-scenario --data DIR --golden DIR --out DIR FILE.txt
//   holtra-scenario --list        the named values and the functions "call" can run
// HOLTRA_GOLDEN_UPDATE=1 in the environment writes the golden pictures instead of comparing.
#include "tests/scenario/scenario.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

// Returns the exit status so that main can leave with "return Usage()". An unreadable or malformed
// scenario file gives the same 2.
static int Usage()
{
    fprintf(stderr, "usage: holtra-scenario --data DIR --golden DIR --out DIR FILE.txt | --list\n");
    return 2;
}

int main(int argc, char* argv[])
{
    // The last argument 0 keeps a driver the caller has already set, so a run can still be watched
    // or heard. SDL reads these variables when it starts, so they must be set before the scenario
    // runs.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SCENARIOOPTIONS opt;
    std::string strFile;
    for (int i = 1; i < argc; i++)
    {
        const std::string a = argv[i];
        if (a == "--list")
        {
            printf("values:\n");
            for (const SCENARIOVALUE& v : SCENARIO_Values())
                printf("  %-18s %s%s\n", v.lpszPattern, v.lpszHelp, v.set ? " (settable)" : "");
            printf("calls:\n");
            for (const SCENARIOCALL& c : SCENARIO_Calls()) printf("  %-28s %s\n", c.lpszName, c.lpszHelp);
            return 0;
        }
        // An option that is the last word has no value, fails this test and ends in the usage text
        // below.
        if ((a == "--data" || a == "--golden" || a == "--out") && i + 1 < argc)
        {
            (a == "--data" ? opt.strData : a == "--golden" ? opt.strGolden : opt.strOut) = argv[++i];
            continue;
        }
        if (a.rfind("--", 0) == 0 || !strFile.empty()) return Usage();
        strFile = a;
    }
    if (strFile.empty() || opt.strData.empty() || opt.strGolden.empty() || opt.strOut.empty()) return Usage();
    const char* update = getenv("HOLTRA_GOLDEN_UPDATE");
    // Unset, empty and exactly "0" mean compare; other text, even "no", means write.
    opt.fUpdateGolden = update != nullptr && *update != '\0' && strcmp(update, "0") != 0;

    std::ifstream in(strFile);
    if (!in)
    {
        fprintf(stderr, "holtra-scenario: cannot read %s\n", strFile.c_str());
        return 2;
    }
    std::ostringstream text;
    text << in.rdbuf();
    SCENARIO sc;
    // For "demo/walk.txt" the name is "walk" and the folder is the full path of "demo".
    sc.strName = fs::path(strFile).stem().string();
    sc.strDir = fs::absolute(fs::path(strFile)).parent_path().string();
    std::string error;
    if (!SCENARIO_Parse(text.str(), &sc, &error))
    {
        // The parser's message starts with the line number, so this prints "walk.txt:3: bad time
        // ...".
        fprintf(stderr, "%s:%s\n", strFile.c_str(), error.c_str());
        return 2;
    }
    opt.strData = fs::absolute(opt.strData).string();
    opt.strGolden = fs::absolute(opt.strGolden).string();
    opt.strOut = fs::absolute(opt.strOut).string();
    return SCENARIO_Run(sc, opt);
}
