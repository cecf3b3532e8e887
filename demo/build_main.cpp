// holtra-demo-build SOURCE_DIR PROJECT_DIR OUT_DIR: turns the demo sources into a project, the
// folder of PNG, JSON and text files that holtra-data unpack writes and modders edit, and builds
// the data set from it with the toolkit's project builder. Every build of the demo so takes the
// road a modder's build takes, and proves on the way that the sources give every chunk back.
#include "demo/dataset.h"
#include "tools/kit/project.h"

#include <cstdio>

static int DEMO_Fail(const std::string& message)
{
    fprintf(stderr, "holtra-demo-build: %s\n", message.c_str());
    return 1;
}

// The chunks and files a build of the project gives that differ from what the demo made.
static std::vector<std::string> DEMO_Differences(const KITDATASET& made, const KITDATASET& built)
{
    std::vector<std::string> out;
    for (const auto& [name, chunks] : made.archives)
    {
        const auto it = built.archives.find(name);
        const size_t n = it == built.archives.end() ? 0 : it->second.size();
        if (n != chunks.size())
            out.push_back(name + ": " + std::to_string(n) + " chunks built, " +
                          std::to_string(chunks.size()) + " made");
        for (size_t i = 0; i < std::min(n, chunks.size()); i++)
            if (it->second[i] != chunks[i])
                out.push_back(name + ":" + std::to_string(i) + ": built otherwise than made");
    }
    for (const auto& [name, bytes] : made.files)
    {
        const auto it = built.files.find(name);
        if (it == built.files.end() || it->second != bytes)
            out.push_back(name + ": built otherwise than made");
    }
    if (built.archives.size() != made.archives.size() || built.files.size() != made.files.size())
        out.push_back("the project builds other files than the demo made");
    return out;
}

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        fprintf(stderr, "usage: holtra-demo-build SOURCE_DIR PROJECT_DIR OUT_DIR\n");
        return 2;
    }
    DEMODATASET ds;
    ds.strSourceDir = argv[1];
    DEMO_AddArt(ds);
    DEMO_AddAudio(ds);
    DEMO_AddStory(ds);

    // No copy of the chunks goes with the project: every one is built from its source files.
    const std::string project = argv[2], out = argv[3];
    std::vector<std::string> notes, errors, warnings;
    std::string error;
    KITUNPACKOPTIONS options;
    options.fOriginal = false;
    if (!KIT_UnpackDataSet(ds, project, options, nullptr, &notes, &error)) return DEMO_Fail(error);
    for (const std::string& n : notes) fprintf(stderr, "holtra-demo-build: warning: %s\n", n.c_str());
    KITDATASET built;
    const bool ok = KIT_BuildProject(project, nullptr, &built, &errors) &&
                    KIT_CheckBuiltDataSet(project, built, &errors, &warnings);
    for (const std::string& w : warnings) fprintf(stderr, "holtra-demo-build: %s\n", w.c_str());
    for (const std::string& e : errors) fprintf(stderr, "holtra-demo-build: %s\n", e.c_str());
    if (!ok) return 1;
    const std::vector<std::string> differences = DEMO_Differences(ds, built);
    for (const std::string& d : differences) fprintf(stderr, "holtra-demo-build: %s\n", d.c_str());
    if (!differences.empty()) return DEMO_Fail("the project in " + project + " does not give the demo back");
    if (!KIT_WriteDataSet(built, out, &error)) return DEMO_Fail(error);
    return 0;
}
