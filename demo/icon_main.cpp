// holtra-demo-icon OUT_DIR: writes the desktop icon drawn by the demo art as
// OUT_DIR/NxN/apps/holtra.png for each size of the icon theme it is installed into.
#include "demo/art/art.h"
#include "tools/kit/png.h"

#include <filesystem>

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: holtra-demo-icon OUT_DIR\n");
        return 2;
    }
    for (int size : {32, 48, 64, 128, 256})
    {
        const std::string n = std::to_string(size);
        const fs::path dir = fs::path(argv[1]) / (n + "x" + n) / "apps";
        std::error_code ec;
        fs::create_directories(dir, ec);
        KITPNG png;
        png.iWidth = png.iHeight = size;
        png.pixels = DEMO_DrawIconRGBA(size);
        std::string error;
        if (!KIT_WritePNG((dir / "holtra.png").string(), png, &error))
        {
            fprintf(stderr, "holtra-demo-icon: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
