/*
 * Steps a RIX song through an OPL emulator one tick at a time into a small buffer, which the audio
 * callback drains at its own pace. RIX_Play records a request under the audio lock;
 * RIX_FillBuffer, on the audio thread, carries it through fade-out, switch and fade-in. Without a
 * player, because RIX_Init failed or has not run, both hand over to the MIDI layer. RIX_Shutdown
 * takes no lock, so the callback must not be running when the player is freed or replaced.
 */
#include "audio/rixplay.h"

#include "audio/audio_seam.h"
#include "audio/midi.h"
#include "audio/sound.h"
#include "core/settings.h"
#include "data/qelcommon.h"

#include <adplug/emuopl.h>
#include <adplug/fprovide.h>
#include <adplug/kemuopl.h>
#include <adplug/nemuopl.h>
#include <adplug/rix.h>
#include <adplug/wemuopl.h>

#include <memory>
#include <new>

namespace
{
typedef enum tagFADETYPE
{
    FADE_IN = 0,
    FADE_OUT = 1
} FADETYPE;

constexpr int kTickSamples = 630; // 44100 / 70: one player tick
constexpr int kTickBytes = kTickSamples * 2;

// The OPL emulator the settings choose, at 44100 Hz, 16 bits. The accurate core only renders
// stereo; it is mixed down to mono.
std::unique_ptr<Copl> RIX_MakeOpl(OPLCORE core)
{
    switch (core)
    {
        case kOplNuked:
            return std::make_unique<CNemuopl>(44100);
        case kOplWoody:
            return std::make_unique<CWemuopl>(44100, true, false);
        case kOplKen:
            return std::make_unique<CKemuopl>(44100, true, false);
        default:
        {
            auto opl = std::make_unique<CEmuopl>(44100, true, false);
            opl->settype(Copl::TYPE_OPL2);
            return opl;
        }
    }
}

typedef struct tagRIXPLAYER
{
    explicit tagRIXPLAYER(OPLCORE core) : fStereo(core == kOplNuked), opl(RIX_MakeOpl(core)), rix(opl.get())
    {
    }

    // One tick of sound: mono, or a stereo tick mixed down to mono.
    void Render()
    {
        if (!fStereo)
        {
            opl->update(reinterpret_cast<short*>(buf), kTickSamples);
            return;
        }
        short stereo[2 * kTickSamples];
        opl->update(stereo, kTickSamples);
        for (int i = 0; i < kTickSamples; i++)
        {
            // The sum is an int, so two samples of 30000 give 60000 and then 30000 without
            // overflowing.
            const SHORT s = static_cast<SHORT>((stereo[2 * i] + stereo[2 * i + 1]) / 2);
            memcpy(buf + 2 * i, &s, 2);
        }
    }

    bool fStereo;
    // Declared before rix, which keeps working through this raw pointer: members are built in this
    // order and destroyed in reverse.
    std::unique_ptr<Copl> opl;
    CrixPlayer rix;
    // Above 0 a song sounds; at 0 or below nothing is mixed. At -1 a pending switch skips the
    // fade-out.
    INT iCurrentMusic = -1;
    INT iNextMusic = 0;
    DWORD dwStartFadeTime = 0;
    DWORD dwEndFadeTime = 0;
    FADETYPE FadeType = FADE_IN;
    BOOL fLoop = FALSE;
    BOOL fNextLoop = FALSE;
    BYTE buf[kTickBytes] = {};
    // Next unplayed byte of buf; null makes RIX_FillBuffer render a fresh tick.
    LPBYTE pos = nullptr;
    INT nSongs = 0; // chunks of the archive; numbers beyond it are silence
} RIXPLAYER, *LPRIXPLAYER;

LPRIXPLAYER gpRixPlayer = nullptr;
DWORD (*g_pfnTicks)() = nullptr;

DWORD RIX_Ticks()
{
    return g_pfnTicks != nullptr ? g_pfnTicks() : SDL_GetTicks();
}

// An archive that does not open counts 0 songs, which makes RIX_FillBuffer turn each request into
// silence.
INT RIX_CountSongs(LPCSTR szFileName)
{
    FILE* fp = fopen(szFileName, "rb");
    if (fp == nullptr) return 0;
    const INT n = QEL_MKFGetChunkCount(fp);
    fclose(fp);
    return n > 0 ? n : 0;
}
} // namespace

INT RIX_Init(LPCSTR szFileName)
{
    if (gpRixPlayer != nullptr) RIX_Shutdown();
    LPRIXPLAYER p = new (std::nothrow) RIXPLAYER(g_Settings.opl);
    if (p == nullptr) return -2;
    gpRixPlayer = p;

    CProvider_Filesystem provider;
    if (szFileName == nullptr || !p->rix.load(szFileName, provider))
    {
        delete p;
        // The pointer must go back to null, since null is what routes playing and filling to MIDI.
        gpRixPlayer = nullptr;
        return -2;
    }
    p->nSongs = RIX_CountSongs(szFileName);
    p->iCurrentMusic = -1;
    p->dwEndFadeTime = 0;
    p->pos = nullptr;
    p->fLoop = FALSE;
    p->fNextLoop = FALSE;
    return 0;
}

void RIX_Shutdown()
{
    delete gpRixPlayer;
    gpRixPlayer = nullptr;
    // Run even without a RIX player, as that is when the fallback was in use. It deletes the
    // synthesiser the callback renders with.
    MIDI_Shutdown();
}

void RIX_Play(INT iNumRIX, BOOL fLoop, float flFadeTime)
{
    if (gpRixPlayer == nullptr)
    {
        // The fade time is dropped here: the MIDI layer switches songs at once.
        MIDI_Play(iNumRIX, fLoop);
        return;
    }
    // With -1 this stops the CD and returns, so SOUND_PlayCDA, which calls RIX_Play for a real
    // track, does not recurse without end.
    SOUND_PlayCDA(-1);

    const DWORD t = RIX_Ticks();
    // Capped so the conversion to an integer stays defined.
    const float flMs = flFadeTime > 0 ? (flFadeTime < 3600.0f ? flFadeTime : 3600.0f) * 1000 : 0;
    // One half of the fade: 3 seconds give 3000 ms and a half of 1500. The callback reuses this
    // span for the fade-in.
    const DWORD dwHalf = static_cast<DWORD>(static_cast<INT>(flMs)) / 2;
    // The callback rewrites the current song, so it is compared under the lock too.
    SDL_LockAudio();
    // A request naming the current song leaves it playing without a restart.
    if (iNumRIX == gpRixPlayer->iCurrentMusic && !g_fNoMusic)
    {
        SDL_UnlockAudio();
        return;
    }
    // Kept apart from fLoop, which still governs the old song while it fades out.
    gpRixPlayer->fNextLoop = fLoop;
    gpRixPlayer->iNextMusic = iNumRIX;
    gpRixPlayer->dwStartFadeTime = t;
    gpRixPlayer->dwEndFadeTime = t + dwHalf;
    // 0 means "no fade": a request made at tick 0 must still be seen.
    if (gpRixPlayer->dwEndFadeTime == 0) gpRixPlayer->dwEndFadeTime = 1;
    gpRixPlayer->FadeType = FADE_OUT;
    SDL_UnlockAudio();
}

void RIX_FillBuffer(LPBYTE stream, INT len)
{
    const DWORD t = RIX_Ticks();
    LPRIXPLAYER p = gpRixPlayer;
    if (stream == nullptr || len <= 0) return;
    // Without a RIX player the music is the MIDI fallback's.
    if (p == nullptr)
    {
        MIDI_FillBuffer(stream, len);
        return;
    }

    // 64 is the full fade level. The mixing below divides by 128, so a sample of 20000 comes out
    // as 10000 at level 64 and 5000 at 32.
    INT volume = 64;
    if (p->dwEndFadeTime != 0)
    {
        const DWORD dwSpan = p->dwEndFadeTime - p->dwStartFadeTime;
        // The signed difference survives the tick counter wrapping: t = 0xFFFFFFF0 against an end
        // of 0x10 gives -32, still before the end.
        const bool fBefore = static_cast<Sint32>(t - p->dwEndFadeTime) < 0;
        if (p->FadeType == FADE_IN)
        {
            // 500 ms into a span of 1500 gives 500 * 64 / 1500 = 21; the fade-out at the same
            // point gives 42.
            if (fBefore && dwSpan > 0)
                volume = static_cast<INT>((static_cast<uint64_t>(t - p->dwStartFadeTime) * 64) / dwSpan);
            else
            {
                p->dwEndFadeTime = 0;
                volume = 64;
            }
        }
        else if (p->iCurrentMusic != -1 && fBefore && dwSpan > 0)
        {
            volume = static_cast<INT>((1.0 - static_cast<double>(t - p->dwStartFadeTime) / dwSpan) * 64);
        }
        else
        {
            // The fade-out is over (or nothing was sounding): switch to the requested song.
            INT iNext = p->iNextMusic;
            if (iNext >= p->nSongs) iNext = 0; // no such song in the archive: silence
            if (iNext > 0 || p->iCurrentMusic == -1)
            {
                p->iCurrentMusic = iNext;
                p->fLoop = p->fNextLoop;
                p->FadeType = FADE_IN;
                p->dwEndFadeTime = t + dwSpan;
                p->dwStartFadeTime = t;
                if (p->dwEndFadeTime == 0) p->dwEndFadeTime = 1;
                if (iNext > 0)
                {
                    p->rix.rewind(iNext);
                    // Drops what is left of the old song's last tick.
                    p->pos = nullptr;
                }
                // The stream stays as it came; the new song's first samples are written on the
                // next call.
                return;
            }
            // Silence was requested while a song was current: it ends here, with no fade-in to
            // follow.
            p->iCurrentMusic = -1;
            p->dwEndFadeTime = 0;
            return;
        }
    }
    if (volume < 0) volume = 0;
    if (volume > 64) volume = 64;

    if (p->iCurrentMusic <= 0) return;

    LPBYTE out = stream;
    INT left = len & ~1; // whole 16-bit samples
    const LPBYTE end = p->buf + kTickBytes;
    // A tick is 1260 bytes and need not match len. For 2048 bytes one whole tick is used and 788
    // bytes of the next; pos keeps the other 472 for the following call.
    while (left > 0)
    {
        if (p->pos == nullptr || p->pos >= end)
        {
            p->pos = p->buf;
            if (!p->rix.update())
            {
                if (!p->fLoop)
                {
                    p->iCurrentMusic = -1;
                    return;
                }
                p->rix.rewind(p->iCurrentMusic);
                // Tried once after the rewind: a song that yields no tick even from its start is
                // stopped instead of looping forever on the audio thread.
                if (!p->rix.update())
                {
                    p->iCurrentMusic = -1;
                    return;
                }
            }
            p->Render();
        }
        INT n = static_cast<INT>(end - p->pos);
        if (n > left) n = left;
        for (INT i = 0; i < n; i += 2)
        {
            SHORT s;
            memcpy(&s, p->pos + i, 2);
            const SHORT o = static_cast<SHORT>((s * volume) / 128);
            memcpy(out + i, &o, 2);
        }
        p->pos += n;
        out += n;
        left -= n;
    }
}

void RIX_SetClockForTest(DWORD (*pfnTicks)())
{
    g_pfnTicks = pfnTicks;
}

INT RIX_GetCurrentMusicForTest()
{
    return gpRixPlayer != nullptr ? gpRixPlayer->iCurrentMusic : -2;
}

INT RIX_GetRequestedMusicForTest()
{
    if (gpRixPlayer == nullptr) return -2;
    SDL_LockAudio();
    const RIXPLAYER& p = *gpRixPlayer;
    // FADE_OUT with an end time set means the callback has not switched yet, so the answer is
    // iNextMusic under the same archive limit the switch applies.
    const bool fSwitching = p.FadeType == FADE_OUT && p.dwEndFadeTime != 0;
    INT iSong = fSwitching ? (p.iNextMusic < p.nSongs ? p.iNextMusic : 0) : p.iCurrentMusic;
    SDL_UnlockAudio();
    return iSong > 0 ? iSong : 0;
}

BOOL RIX_IsReadyForTest()
{
    return gpRixPlayer != nullptr;
}
