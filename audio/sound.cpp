/*
 * Opens the audio device, mixes two effect channels over the music in its callback and drives CD
 * audio. SOUND_PlayChannel reads, decodes and converts a whole sound to the device format first,
 * then hands the buffer to a channel under the audio lock. SOUND_FillAudio consumes it on the
 * audio thread and frees it once it is used up. SOUND_OpenAudio must succeed before effects can
 * play, and SOUND_CloseAudio stops the callback before it releases what the callback reads.
 */
#include "audio/sound.h"

#include "audio/audio_seam.h"
#include "audio/rixplay.h"
#include "data/bytes.h"
#include "data/qelcommon.h"

#include <climits>
#include <vector>

BOOL g_fNoSound = FALSE;
BOOL g_fNoMusic = FALSE;

namespace
{
typedef struct tagSNDPLAYER
{
    FILE* mkf;
    SDL_AudioSpec spec;
    // The channel owns buf, and a non-null buf marks it as in use. pos points into the same block
    // and audio_len counts the bytes from pos still to mix, so the three change together.
    LPBYTE buf[2];
    LPBYTE pos[2];
    INT audio_len[2];
    SDL_CD* pCD;
} SNDPLAYER;

SNDPLAYER gSndPlayer;
BOOL gSndOpened = FALSE;

// An effect longer than this after conversion (about 95 s at 44100 Hz 16-bit mono) is refused.
constexpr INT kMaxConvertedBytes = 8 * 1024 * 1024;

// Game thread only; the caller holds the audio lock while the device runs.
void SOUND_ClearChannel(INT iChannel)
{
    free(gSndPlayer.buf[iChannel]);
    gSndPlayer.buf[iChannel] = nullptr;
    gSndPlayer.pos[iChannel] = nullptr;
    gSndPlayer.audio_len[iChannel] = 0;
}
} // namespace

// A copy of a RIFF file whose chunk sizes are cut to the bytes that follow them: the WAVE
// loader allocates what a chunk header claims, so a hostile size would cost gigabytes.
static std::vector<BYTE> SOUND_ClampRiffChunks(LPCBYTE lpData, int len)
{
    std::vector<BYTE> copy(lpData, lpData + len);
    auto get = [&](size_t at) { return QEL_GetLE32(&copy[at]); };
    auto put = [&](size_t at, DWORD v) { QEL_SetLE32(&copy[at], v); };
    // Anything too short or not RIFF is passed on unchanged for the loader to judge.
    if (copy.size() < 12 || memcmp(copy.data(), "RIFF", 4) != 0) return copy;
    // The RIFF size counts what follows its own 8-byte header.
    if (get(4) > copy.size() - 8) put(4, static_cast<DWORD>(copy.size() - 8));
    // The first chunk header follows the tag, the size and the 4-byte form type.
    size_t at = 12;
    while (at + 8 <= copy.size())
    {
        // In a 100-byte copy a chunk header at 12 leaves room for 80 bytes, so a claimed size of
        // 5000 is cut to 80.
        const size_t room = copy.size() - at - 8;
        DWORD size = get(at + 4);
        if (size > room)
        {
            size = static_cast<DWORD>(room);
            put(at + 4, size);
        }
        // Chunks are padded to even length: a size of 5 advances by 8 + 5 + 1 = 14. Each pass
        // moves on at least 8 bytes, so the loop ends.
        at += 8 + static_cast<size_t>(size) + (size & 1);
    }
    return copy;
}

SDL_AudioSpec* SOUND_LoadVOCFromBuffer(LPCBYTE lpVOC, SDL_AudioSpec* lpSpec, LPBYTE* lppBuffer, int len)
{
    if (lpVOC == nullptr || lpSpec == nullptr || lppBuffer == nullptr || len <= 0) return nullptr;
    const std::vector<BYTE> wave = SOUND_ClampRiffChunks(lpVOC, len);
    // The stream reads straight from wave, which therefore has to outlive the load.
    SDL_RWops* rw = SDL_RWFromConstMem(wave.data(), len);
    if (rw == nullptr) return nullptr;
    Uint32 dwLen = 0;
    *lppBuffer = nullptr;
    // The stream is freed by SDL (freesrc = 1), whether or not the data decodes.
    SDL_AudioSpec* result = SDL_LoadWAV_RW(rw, 1, lpSpec, lppBuffer, &dwLen);
    if (result == nullptr) return nullptr;
    // SOUND_PlayChannel takes the byte count of the samples from here.
    lpSpec->size = dwLen;
    return result;
}

INT SOUND_OpenAudio()
{
    if (gSndOpened) return -1;

    char path[64];
    snprintf(path, sizeof(path), "%s%s", "./", "sounds.mkf");
    gSndPlayer.mkf = fopen(path, "rb");
    if (gSndPlayer.mkf == nullptr) return -2;

    SDL_AudioSpec spec = {};
    spec.freq = 44100;
    spec.format = AUDIO_S16LSB;
    spec.channels = 1;
    spec.samples = 1024;
    spec.callback = SOUND_FillAudio;
    SDL_AudioSpec obtained = {};
    if (SDL_OpenAudio(&spec, &obtained) < 0)
    {
        // Closing the archive again leaves nothing half open, so a later call can retry.
        fclose(gSndPlayer.mkf);
        gSndPlayer.mkf = nullptr;
        return -3;
    }

    // The obtained format may differ from the requested one; effects are converted to this one.
    gSndPlayer.spec = obtained;
    for (INT i = 0; i < 2; i++) SOUND_ClearChannel(i);
    gSndOpened = TRUE;

    snprintf(path, sizeof(path), "%s%s", "./", "mus.mkf");
    // The device is still paused, so the callback cannot meet a half-built player. The result is
    // ignored because a failure means MIDI music.
    RIX_Init(path);

    gSndPlayer.pCD = nullptr;
    const int nDrives = SDL_CDNumDrives();
    for (int i = 0; i < nDrives; i++)
    {
        SDL_CD* cd = SDL_CDOpen(i);
        if (cd == nullptr) continue;
        // Keeps the first drive that reports a disc and closes the others.
        if (gSndPlayer.pCD == nullptr && SDL_CDStatus(cd) > 0)
            gSndPlayer.pCD = cd;
        else
            SDL_CDClose(cd);
    }

    SDL_PauseAudio(0);
    return 0;
}

void SOUND_CloseAudio()
{
    if (gSndOpened) SDL_CloseAudio();
    // The callback is stopped now; the channels need no lock.
    for (INT i = 0; i < 2; i++) SOUND_ClearChannel(i);
    if (gSndPlayer.mkf != nullptr)
    {
        fclose(gSndPlayer.mkf);
        gSndPlayer.mkf = nullptr;
    }
    // Has to follow SDL_CloseAudio, since it frees the player and synthesiser the callback uses.
    RIX_Shutdown();
    if (gSndPlayer.pCD != nullptr)
    {
        SOUND_PlayCDA(-1);
        SDL_CDClose(gSndPlayer.pCD);
        gSndPlayer.pCD = nullptr;
    }
    gSndOpened = FALSE;
}

void SOUND_FillAudio(LPVOID udata, LPBYTE stream, INT len)
{
    (void)udata;
    if (stream == nullptr || len <= 0) return;
    // Comes first because the music overwrites the samples, while the effects are added to them.
    if (!g_fNoMusic) RIX_FillBuffer(stream, len);
    // The channels keep their buffers and positions, so a muted effect goes on from there when the
    // switch is cleared.
    if (g_fNoSound) return;

    for (INT i = 0; i < 2; i++)
    {
        if (gSndPlayer.buf[i] == nullptr) continue;
        if (gSndPlayer.audio_len[i] <= 0)
        {
            free(gSndPlayer.buf[i]);
            gSndPlayer.buf[i] = nullptr;
            gSndPlayer.pos[i] = nullptr;
            gSndPlayer.audio_len[i] = 0;
            continue;
        }
        // With 5000 bytes left and a len of 2048, three calls mix 2048, 2048 and 904 bytes; the
        // fourth frees the buffer.
        const INT n = len < gSndPlayer.audio_len[i] ? len : gSndPlayer.audio_len[i];
        SDL_MixAudio(stream, gSndPlayer.pos[i], static_cast<Uint32>(n), SDL_MIX_MAXVOLUME);
        gSndPlayer.pos[i] += n;
        gSndPlayer.audio_len[i] -= n;
    }
}

void SOUND_PlayChannel(INT iSoundNum, INT iChannel)
{
    if (!gSndOpened || g_fNoSound) return;
    if (iChannel < 0 || iChannel > 1) return;

    SDL_LockAudio();
    // The old sound stops before the new one is loaded, so a failed load leaves the channel
    // silent. Loading and converting run outside the lock and do not hold up the callback.
    SOUND_ClearChannel(iChannel);
    SDL_UnlockAudio();

    if (iSoundNum < 0) return;
    const INT iSize = QEL_MKFGetChunkSize(static_cast<DWORD>(iSoundNum), gSndPlayer.mkf);
    if (iSize <= 0) return;
    LPBYTE chunk = static_cast<LPBYTE>(calloc(1, static_cast<size_t>(iSize)));
    if (chunk == nullptr) return;
    const INT iRead =
        QEL_MKFReadChunk(chunk, static_cast<DWORD>(iSize), static_cast<DWORD>(iSoundNum), gSndPlayer.mkf);
    SDL_AudioSpec wavespec = {};
    LPBYTE wave = nullptr;
    SDL_AudioSpec* decoded = iRead > 0 ? SOUND_LoadVOCFromBuffer(chunk, &wavespec, &wave, iRead) : nullptr;
    free(chunk);
    if (decoded == nullptr) return;

    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wavespec.format, wavespec.channels, wavespec.freq, gSndPlayer.spec.format,
                          gSndPlayer.spec.channels, gSndPlayer.spec.freq) < 0)
    {
        SDL_FreeWAV(wave);
        return;
    }

    // Whole sample frames only, and a converted size that fits the limit.
    const INT iFrame = ((wavespec.format & 0xFF) / 8) * (wavespec.channels > 0 ? wavespec.channels : 1);
    // For 16-bit stereo a frame is 4 bytes, so 1003 bytes are cut to 1000.
    Uint32 dwLen = wavespec.size;
    if (iFrame > 0) dwLen -= dwLen % static_cast<Uint32>(iFrame);
    // SDL converts in place, so the buffer needs len_mult times the source: 1000 bytes at a factor
    // of 4 take 4000. The 64-bit product cannot wrap before the limit is checked.
    const int64_t llAlloc = static_cast<int64_t>(dwLen) * (cvt.len_mult > 0 ? cvt.len_mult : 1);
    if (dwLen == 0 || llAlloc > kMaxConvertedBytes)
    {
        SDL_FreeWAV(wave);
        return;
    }
    LPBYTE converted = static_cast<LPBYTE>(calloc(1, static_cast<size_t>(llAlloc)));
    if (converted == nullptr)
    {
        SDL_FreeWAV(wave);
        return;
    }
    memcpy(converted, wave, dwLen);
    SDL_FreeWAV(wave);

    cvt.buf = converted;
    cvt.len = static_cast<int>(dwLen);
    if (SDL_ConvertAudio(&cvt) < 0)
    {
        free(converted);
        return;
    }
    // len_cvt never exceeds the buffer, but a converter reporting otherwise must not overrun it.
    INT iOut = cvt.len_cvt;
    if (iOut < 0 || iOut > llAlloc) iOut = 0;

    // Buffer, position and length change under one lock, so the callback cannot pair a new buffer
    // with an old length. The channel owns converted from here on.
    SDL_LockAudio();
    gSndPlayer.buf[iChannel] = converted;
    gSndPlayer.pos[iChannel] = converted;
    gSndPlayer.audio_len[iChannel] = iOut;
    SDL_UnlockAudio();
}

BOOL SOUND_PlayCDA(INT iNumTrack)
{
    // Without a drive holding a disc the call ends here and the RIX music is left alone.
    if (gSndPlayer.pCD == nullptr || SDL_CDStatus(gSndPlayer.pCD) <= 0) return FALSE;
    SDL_CDStop(gSndPlayer.pCD);
    if (iNumTrack == -1) return FALSE;
    RIX_Play(-1, FALSE, 0);
    // SDL counts tracks from 0, so track 3 is passed as 2; one track and no extra frames play it
    // whole.
    return SDL_CDPlayTracks(gSndPlayer.pCD, iNumTrack - 1, 0, 1, 0) == 0;
}

INT SOUND_GetChannelLengthForTest(INT iChannel)
{
    if (iChannel < 0 || iChannel > 1 || gSndPlayer.buf[iChannel] == nullptr) return -1;
    return gSndPlayer.audio_len[iChannel];
}

SDL_AudioSpec SOUND_GetSpecForTest()
{
    return gSndPlayer.spec;
}
