// The data-set checker on arbitrary files: it reports, never crashes. The input is a list of
// files, each a name byte (an index into the names below), a 16-bit little-endian length and
// the bytes; the files are written into a scratch folder and checked together.
#include "data/bytes.h"
#include "tools/kit/check.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

static const char* const g_rgNames[] = {
    "pat.mkf",    "fbp.mkf", "mgo.mkf", "ball.mkf", "data.mkf", "f.mkf",   "fire.mkf", "rgm.mkf", "sss.mkf",
    "sounds.mkf", "mus.mkf", "rng.mkf", "map.mkf",  "gop.mkf",  "abc.mkf", "word.dat", "m.msg",
};

static std::string FUZZ_ScratchDir()
{
    static std::string dir;
    if (dir.empty())
    {
        std::string tmpl = (fs::temp_directory_path() / "holtra-fuzz-check-XXXXXX").string();
        if (mkdtemp(tmpl.data()) == nullptr) abort();
        dir = tmpl;
    }
    return dir;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fs::path dir = FUZZ_ScratchDir();
    std::error_code ec;
    for (const char* name : g_rgNames) fs::remove(dir / name, ec);
    for (size_t at = 0; at + 3 <= size;)
    {
        const size_t name = data[at] % (sizeof(g_rgNames) / sizeof(g_rgNames[0]));
        size_t length = QEL_GetLE16(data + at + 1);
        at += 3;
        if (length > size - at) length = size - at;
        FILE* fp = fopen((dir / g_rgNames[name]).c_str(), "wb");
        if (fp == nullptr) abort();
        if (length > 0 && fwrite(data + at, 1, length, fp) != length) abort();
        fclose(fp);
        at += length;
    }
    for (const KITFINDING& f : KIT_CheckDataSet(dir.string()))
        if (f.strFile.empty() || f.strProblem.empty()) __builtin_trap();
    return 0;
}
