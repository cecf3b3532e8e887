#include "audio/midi.h"

#include "audio/audio_seam.h"
#include "audio/sound.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>

INT iMidCurrent = -1;
BOOL fMidLoop = FALSE;

struct _NativeMidiSong
{
    fluid_player_t* player;
};

namespace
{
// The game's device rate (the RIX music renders at the same rate).
constexpr int kRate = 44100;
constexpr int kRenderFrames = 512;
// The General MIDI sound font Debian installs (the alternatives link first, then the small
// font the package list names).
constexpr const char* kSoundFonts[] = {"/usr/share/sounds/sf2/default-GM.sf2",
                                       "/usr/share/sounds/sf2/TimGM6mb.sf2"};

NativeMidiSong* g_pMid = nullptr;
const MIDIDRIVER* g_lpDriver = nullptr;

// The synthesiser lives from the first song to MIDI_Shutdown; the audio callback renders the
// sounding song (g_pSounding, changed only under the audio lock).
fluid_settings_t* g_pSettings = nullptr;
fluid_synth_t* g_pSynth = nullptr;
NativeMidiSong* g_pSounding = nullptr;
// Set when no one held the audio device and this layer opened it for the music alone.
BOOL g_fOwnDevice = FALSE;

NativeMidiSong* MIDI_Load(const char* filename)
{
    return g_lpDriver != nullptr ? g_lpDriver->pfnLoad(filename) : native_midi_loadsong(filename);
}
void MIDI_Start(NativeMidiSong* song)
{
    if (g_lpDriver != nullptr)
        g_lpDriver->pfnStart(song);
    else
        native_midi_start(song);
}
int MIDI_Active()
{
    return g_lpDriver != nullptr ? g_lpDriver->pfnActive() : native_midi_active();
}
void MIDI_Free(NativeMidiSong* song)
{
    if (g_lpDriver != nullptr)
        g_lpDriver->pfnFree(song);
    else
        native_midi_freesong(song);
}

void MIDI_FillOwnDevice(void* udata, Uint8* stream, int len)
{
    (void)udata;
    memset(stream, 0, static_cast<size_t>(len));
    if (!g_fNoMusic) MIDI_FillBuffer(stream, len);
}

// The device for MIDI alone, in the format the game's own callback uses.
bool MIDI_OpenOwnDevice()
{
    if (g_fOwnDevice || SDL_GetAudioStatus() != SDL_AUDIO_STOPPED) return true;
    SDL_AudioSpec spec = {};
    spec.freq = kRate;
    spec.format = AUDIO_S16SYS;
    spec.channels = 1;
    spec.samples = 1024;
    spec.callback = MIDI_FillOwnDevice;
    if (SDL_OpenAudio(&spec, nullptr) < 0) return false;
    g_fOwnDevice = TRUE;
    SDL_PauseAudio(0);
    return true;
}

bool MIDI_OpenSynth()
{
    if (g_pSynth != nullptr) return true;
    // The library's own diagnostics would only repeat what the results say.
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, nullptr, nullptr);
    g_pSettings = new_fluid_settings();
    if (g_pSettings == nullptr) return false;
    fluid_settings_setnum(g_pSettings, "synth.sample-rate", kRate);
    // The player advances with the rendered samples, so the song keeps the device's pace.
    fluid_settings_setstr(g_pSettings, "player.timing-source", "sample");
    fluid_settings_setint(g_pSettings, "synth.lock-memory", 0);
    g_pSynth = new_fluid_synth(g_pSettings);
    bool fFont = false;
    for (const char* path : kSoundFonts)
        if (g_pSynth != nullptr && !fFont) fFont = fluid_synth_sfload(g_pSynth, path, 1) != FLUID_FAILED;
    if (fFont) return true;
    if (g_pSynth != nullptr) delete_fluid_synth(g_pSynth);
    delete_fluid_settings(g_pSettings);
    g_pSynth = nullptr;
    g_pSettings = nullptr;
    return false;
}
} // namespace

NativeMidiSong* native_midi_loadsong(const char* filename)
{
    if (filename == nullptr || !fluid_is_midifile(filename)) return nullptr;
    if (!MIDI_OpenSynth() || !MIDI_OpenOwnDevice()) return nullptr;
    fluid_player_t* player = new_fluid_player(g_pSynth);
    if (player == nullptr) return nullptr;
    if (fluid_player_add(player, filename) != FLUID_OK)
    {
        delete_fluid_player(player);
        return nullptr;
    }
    NativeMidiSong* song = static_cast<NativeMidiSong*>(malloc(sizeof(NativeMidiSong)));
    if (song == nullptr)
    {
        delete_fluid_player(player);
        return nullptr;
    }
    song->player = player;
    return song;
}

void native_midi_start(NativeMidiSong* song)
{
    if (song == nullptr) return;
    SDL_LockAudio();
    fluid_player_play(song->player);
    g_pSounding = song;
    SDL_UnlockAudio();
}

int native_midi_active()
{
    return g_pSounding != nullptr && fluid_player_get_status(g_pSounding->player) == FLUID_PLAYER_PLAYING;
}

void native_midi_freesong(NativeMidiSong* song)
{
    if (song == nullptr) return;
    SDL_LockAudio();
    fluid_player_stop(song->player);
    if (g_pSounding == song)
    {
        g_pSounding = nullptr;
        // Notes the song left sounding end with it.
        fluid_synth_system_reset(g_pSynth);
    }
    SDL_UnlockAudio();
    delete_fluid_player(song->player);
    free(song);
}

void MIDI_FillBuffer(LPBYTE stream, INT len)
{
    if (g_pSounding == nullptr || stream == nullptr || len <= 0) return;
    Sint16* out = reinterpret_cast<Sint16*>(stream);
    float rgLeft[kRenderFrames], rgRight[kRenderFrames];
    for (INT done = 0, n = len / 2; done < n;)
    {
        const int count = std::min(kRenderFrames, n - done);
        if (fluid_synth_write_float(g_pSynth, count, rgLeft, 0, 1, rgRight, 0, 1) != FLUID_OK) return;
        for (int i = 0; i < count; i++)
        {
            const float v = (rgLeft[i] + rgRight[i]) * 0.5f * 32767.0f;
            out[done + i] = static_cast<Sint16>(std::lround(std::clamp(v, -32768.0f, 32767.0f)));
        }
        done += count;
    }
}

void MIDI_Play(INT iNumRIX, BOOL fLoop)
{
    if (g_pMid != nullptr && iNumRIX == iMidCurrent && MIDI_Active() != 0) return;

    char filename[64];
    snprintf(filename, sizeof(filename), "%s/musics/%.3d.mid", "./", iNumRIX);

    SOUND_PlayCDA(-1);
    if (g_pMid != nullptr) MIDI_Free(g_pMid);
    g_pMid = nullptr;
    iMidCurrent = -1;

    if (iNumRIX <= 0 || g_fNoMusic) return;

    g_pMid = MIDI_Load(filename);
    if (g_pMid == nullptr) return;
    MIDI_Start(g_pMid);
    iMidCurrent = iNumRIX;
    fMidLoop = fLoop;
}

void MIDI_CheckLoop()
{
    if (fMidLoop && g_pMid != nullptr && MIDI_Active() == 0) MIDI_Play(iMidCurrent, TRUE);
}

void MIDI_Shutdown()
{
    if (g_pMid != nullptr) MIDI_Free(g_pMid);
    g_pMid = nullptr;
    iMidCurrent = -1;
    fMidLoop = FALSE;
    if (g_fOwnDevice)
    {
        SDL_CloseAudio();
        g_fOwnDevice = FALSE;
    }
    // The callback no longer runs: the device is closed (the game's own before this call).
    if (g_pSynth != nullptr) delete_fluid_synth(g_pSynth);
    if (g_pSettings != nullptr) delete_fluid_settings(g_pSettings);
    g_pSynth = nullptr;
    g_pSettings = nullptr;
}

void MIDI_SetDriverForTest(const MIDIDRIVER* lpDriver)
{
    g_lpDriver = lpDriver;
}
