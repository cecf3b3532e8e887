#include "audio/midi.h"

#include "audio/audio_seam.h"
#include "audio/sound.h"

#include <SDL_mixer.h>

INT iMidCurrent = -1;
BOOL fMidLoop = FALSE;

struct _NativeMidiSong
{
    Mix_Music* music;
};

namespace
{
NativeMidiSong* g_pMid = nullptr;
BOOL g_fMixerOpened = FALSE;
const MIDIDRIVER* g_lpDriver = nullptr;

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
} // namespace

NativeMidiSong* native_midi_loadsong(const char* filename)
{
    if (filename == nullptr) return nullptr;
    if (!g_fMixerOpened)
    {
        // The mixer needs the audio device; when the effects hold it, there is no MIDI output.
        if (SDL_GetAudioStatus() != SDL_AUDIO_STOPPED) return nullptr;
        if (Mix_OpenAudio(44100, AUDIO_S16LSB, 1, 1024) < 0) return nullptr;
        g_fMixerOpened = TRUE;
    }
    Mix_Music* music = Mix_LoadMUS(filename);
    if (music == nullptr) return nullptr;
    NativeMidiSong* song = static_cast<NativeMidiSong*>(malloc(sizeof(NativeMidiSong)));
    if (song == nullptr)
    {
        Mix_FreeMusic(music);
        return nullptr;
    }
    song->music = music;
    return song;
}

void native_midi_start(NativeMidiSong* song)
{
    if (song != nullptr) Mix_PlayMusic(song->music, 0);
}

int native_midi_active()
{
    return g_fMixerOpened ? Mix_PlayingMusic() : 0;
}

void native_midi_freesong(NativeMidiSong* song)
{
    if (song == nullptr) return;
    // Freeing the playing song halts it first.
    Mix_FreeMusic(song->music);
    free(song);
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
    if (g_fMixerOpened)
    {
        Mix_CloseAudio();
        Mix_Quit();
        g_fMixerOpened = FALSE;
    }
}

void MIDI_SetDriverForTest(const MIDIDRIVER* lpDriver)
{
    g_lpDriver = lpDriver;
}
