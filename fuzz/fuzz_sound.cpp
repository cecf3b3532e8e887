// WAVE chunk bytes as one "sounds.mkf" chunk: loaded, converted and mixed on both channels.
#include "audio/audio_seam.h"
#include "audio/sound.h"

#include <unistd.h>

#include <filesystem>
#include <string>

static bool g_fReady = false;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Under the temporary folder the environment names (TMPDIR), which the runs clear away.
    std::string tmpl = (std::filesystem::temp_directory_path() / "holtra-fuzz-sound-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr || chdir(tmpl.c_str()) != 0) return 0;
    FILE* fp = fopen("sounds.mkf", "wb");
    if (fp == nullptr) return 0;
    fclose(fp);
    if (SDL_Init(SDL_INIT_AUDIO) != 0 || SOUND_OpenAudio() != 0) return 0;
    SDL_PauseAudio(1);
    g_fNoMusic = TRUE;
    g_fReady = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!g_fReady || size > (1u << 20)) return 0;
    // One chunk: offsets 8 and 8 + size, then the bytes. The engine's handle seeks before every
    // read, so it sees the rewritten file.
    FILE* fp = fopen("sounds.mkf", "wb");
    if (fp == nullptr) return 0;
    const uint32_t offsets[2] = {8, static_cast<uint32_t>(8 + size)};
    fwrite(offsets, sizeof(offsets), 1, fp);
    if (size > 0) fwrite(data, 1, size, fp);
    fclose(fp);

    SOUND_PlayChannel(0, 0);
    SOUND_PlayChannel(0, 1);
    SHORT out[1024];
    for (int i = 0; i < 3; i++)
    {
        memset(out, 0, sizeof(out));
        SOUND_FillAudio(nullptr, reinterpret_cast<LPBYTE>(out), sizeof(out));
    }
    SOUND_PlayChannel(-1, 0);
    SOUND_PlayChannel(-1, 1);
    return 0;
}
