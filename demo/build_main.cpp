// holtra-demo-build SOURCE_DIR OUT_DIR: turns the demo sources into a complete data set folder.
#include "demo/dataset.h"

#include <filesystem>

namespace fs = std::filesystem;

// Rewrites a file only when its bytes change, so that the data set's timestamps follow its content.
static bool DEMO_WriteIfChanged(const fs::path& path, const KITBYTES& data, std::string* error)
{
    KITBYTES old;
    std::string ignored;
    if (fs::exists(path) && KIT_ReadFile(path.string(), &old, &ignored) && old == data) return true;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    return KIT_WriteFile(path.string(), data, error);
}

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        fprintf(stderr, "usage: holtra-demo-build SOURCE_DIR OUT_DIR\n");
        return 2;
    }
    DEMODATASET ds;
    ds.strSourceDir = argv[1];
    DEMO_AddArt(ds);
    DEMO_AddAudio(ds);
    DEMO_AddStory(ds);

    const fs::path out = argv[2];
    std::string error;
    for (const auto& [name, chunks] : ds.archives)
        if (!DEMO_WriteIfChanged(out / name, KIT_BuildMKF(chunks), &error))
        {
            fprintf(stderr, "holtra-demo-build: %s\n", error.c_str());
            return 1;
        }
    for (const auto& [name, bytes] : ds.files)
        if (!DEMO_WriteIfChanged(out / name, bytes, &error))
        {
            fprintf(stderr, "holtra-demo-build: %s\n", error.c_str());
            return 1;
        }
    return 0;
}
