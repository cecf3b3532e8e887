// A saved game changed by the input, loaded from the opening menu and played for a few seconds
// of exploration on the game-flow driver's virtual clock. The slot starts as the demo's new game
// saved a few seconds in; the input is groups of 6 bytes, each a key pressed while playing (the
// first 8 groups) and a patch of one word (a 3-byte word index and the new value), so small
// inputs reach every part of the slot. A slot the loader refuses starts a new game, as in the
// game. Fatal messages are expected outcomes; memory errors and hangs are faults.
#include "core/game.h"
#include "data/global.h"
#include "data/savegame.h"
#include "fuzz/fuzzgame.h"
#include "tests/gameflow.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace
{
constexpr int kKeys = 8;           // one key every 500 ms of play
constexpr Uint32 kPlayFrom = 2500; // after the opening menu and the slot menu
constexpr Uint32 kLimit = kPlayFrom + 500 * kKeys + 1000;
constexpr SDLKey kKeyTable[8] = {SDLK_UNKNOWN, SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_RETURN, SDLK_e, SDLK_s};

std::vector<uint8_t> s_Base; // the new game as a slot file

// The data set seen through a folder of links, so the slot files stay out of the build's copy.
void FUZZ_StartInScratchFolder()
{
    namespace fs = std::filesystem;
    static fs::path folder;
    if (!folder.empty()) return;
    std::string tmpl = (fs::temp_directory_path() / "fuzz_play.XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) abort();
    folder = tmpl;
    for (const fs::directory_entry& e : fs::directory_iterator(HOLTRA_BINARY_DIR "/demo-data"))
        if (e.path().extension() != ".rpg") fs::create_symlink(e.path(), folder / e.path().filename());
    atexit([] { fs::remove_all(folder); });
    FUZZGAME_Start(folder.c_str());

    // A new game some seconds in, after its opening scripts, is the slot the inputs change.
    FUZZGAME_Run(QEL_GameMain, 10000);
    QEL_SaveGame("./base.rpg", 1);
    FILE* fp = fopen("./base.rpg", "rb");
    if (fp == nullptr) abort();
    s_Base.resize(sizeof(SAVEDGAME));
    if (fread(s_Base.data(), 1, s_Base.size(), fp) != s_Base.size()) abort();
    fclose(fp);
    remove("./base.rpg");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FUZZ_StartInScratchFolder();
    std::vector<SDLKey> keys;
    std::vector<uint8_t> slot = s_Base;
    for (size_t i = 0; i + 6 <= size; i += 6)
    {
        if (keys.size() < kKeys) keys.push_back(kKeyTable[data[i] % 8]);
        const size_t w = (data[i + 1] | data[i + 2] << 8 | data[i + 3] << 16) % (sizeof(SAVEDGAME) / 2);
        slot[2 * w] = data[i + 4];
        slot[2 * w + 1] = data[i + 5];
    }
    FILE* fp = fopen("./1.rpg", "wb");
    if (fp == nullptr) return 0;
    const bool fWritten = fwrite(slot.data(), 1, slot.size(), fp) == slot.size();
    if (fclose(fp) != 0 || !fWritten) return 0;

    FUZZGAME_Run(QEL_GameMain, kLimit, 0,
                 [&]
                 {
                     // "Load game", then the first slot.
                     GAMEFLOW_Press(1000 + 1000, SDLK_DOWN);
                     GAMEFLOW_Press(1000 + 1300, SDLK_RETURN);
                     GAMEFLOW_Press(1000 + 1900, SDLK_RETURN);
                     for (size_t k = 0; k < keys.size(); k++)
                         if (keys[k] != SDLK_UNKNOWN) GAMEFLOW_Press(1000 + kPlayFrom + 500 * k, keys[k], 400);
                 });
    FUZZGAME_Run([] { QEL_InitGameData(0); }, 60000);
    return 0;
}
