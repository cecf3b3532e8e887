// Checks of movies, sound effects and songs.
#include "tools/kit/checker.h"
#include "tools/kit/rix.h"
#include "tools/kit/rng.h"
#include "tools/kit/wave.h"

#include "data/bytes.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;

// Each movie is a nested archive of YJ_2 frames; playback quietly stops at the first frame that
// is missing or too long, so only a broken table or an undecodable frame is an error.
void CHECKER::CheckMovies()
{
    const std::string name = "rng.mkf";
    for (int n = 0; n < Count(name); n++)
    {
        const KITBYTES* p = Raw(name, n);
        // An empty chunk is an unused movie number and yields no finding.
        if (p == nullptr || p->empty()) continue;
        // Reads the i-th little-endian 32-bit offset of the frame table, which stands at the start
        // of the chunk.
        const auto at = [&](size_t i) { return QEL_GetLE32(&(*p)[4 * i]); };
        // The size test comes first because at(0) itself reads four bytes. The first offset is
        // also the length of the table, so once it is within the chunk, every later at(f + 1)
        // reads inside the chunk too.
        if (p->size() < 4 || at(0) < 4 || at(0) % 4 != 0 || at(0) > p->size())
        {
            Error(name, n, "movie has no valid frame table");
            continue;
        }
        // The table holds one offset more than there are frames, the last being the end of the
        // final frame: a first offset of 12 means 3 offsets and 2 frames. A first offset of 4
        // gives 0 frames and the loop does not run.
        const size_t frames = at(0) / 4 - 1;
        // Kept across the whole movie, since each frame is applied on top of the picture the
        // earlier ones left.
        KITBYTES picture(QEL_RNG_PIXELS);
        for (size_t f = 0; f < frames; f++)
        {
            const DWORD begin = at(f), end = at(f + 1);
            // Must come before the length is taken: with end below begin the unsigned subtraction
            // would wrap to a huge length.
            if (end < begin || end > p->size())
            {
                Error(name, n,
                      "frame " + CHECK_Num(f) + " lies outside the movie (offsets " + CHECK_Num(begin) +
                          ".." + CHECK_Num(end) + ")");
                break;
            }
            const DWORD len = end - begin;
            if (len == 0 || len > static_cast<DWORD>(kRNGFrameMax))
            {
                Warn(name, n,
                     "frame " + CHECK_Num(f) + " of " + CHECK_Num(len) +
                         " bytes ends playback early (1 to 65000 allowed)");
                break;
            }
            // The engine's movie player reads, decompresses and applies the frame.
            const INT r = QEL_RNGDecodeFrame(static_cast<UINT>(n), static_cast<UINT>(f), Arc(name).fp,
                                             picture.data(), QEL_RNG_WIDTH);
            // A negative result is an error, with -2 set apart as a decompression failure. Any bad
            // frame ends the loop, because nothing after it would be played.
            if (r < 0)
            {
                Error(name, n,
                      "frame " + CHECK_Num(f) +
                          (r == -2 ? " does not decompress into 65000 bytes"
                                   : " cannot be read by the player"));
                break;
            }
            if (r == 1)
            {
                Warn(name, n, "frame " + CHECK_Num(f) + " runs out of operations before its end operation");
                break;
            }
        }
    }
}

// Below this peak (-60 dB) a wave is taken for a silent filler.
static constexpr float kSilencePeak = 0.001f;

// Called for a sound that exists and that something plays. Each number is judged once, so the
// warning names only the first user that asked.
void CHECKER::UsedSound(int n, const std::string& user)
{
    const KITBYTES* p = Raw("sounds.mkf", n);
    // The insert comes last in the condition, so a missing or empty sound is not marked as done.
    if (p == nullptr || p->empty() || !m_rgSilentSoundDone.insert(n).second) return;
    KITWAVEINFO info;
    std::string why;
    if (!KIT_ReadWave(p->data(), p->size(), &info, &why)) return; // CheckSounds names it
    // A format the toolkit reads no samples of (compressed, 24-bit) is not judged.
    if (info.wFormatTag != 1 || (info.wBits != 8 && info.wBits != 16)) return;
    float peak = 0;
    // The loudest sample of either sign decides: one sample of -0.002 is enough to pass, while a
    // peak of 0.0005 is reported.
    for (float s : KIT_WaveSamples(p->data(), info)) peak = std::max(peak, std::abs(s));
    if (peak < kSilencePeak) Warn("sounds.mkf", n, "holds only silence, yet " + user + " plays it");
}

// Works like UsedSound, with its own set of songs already judged.
void CHECKER::UsedSong(int n, const std::string& user)
{
    const KITBYTES* p = Raw("mus.mkf", n);
    if (p == nullptr || p->empty() || !m_rgEmptySongDone.insert(n).second) return;
    KITRIXINFO info;
    std::string why;
    if (!KIT_ReadRix(p->data(), p->size(), &info, &why)) return; // CheckSounds names it
    // One note event with a nonzero parameter is enough to count as music; note events with
    // parameter 0 do not count.
    for (const KITRIXEVENT& ev : info.events)
        if (ev.kind == kRixNote && ev.bParam != 0) return;
    Warn("mus.mkf", n, "has no notes, yet " + user + " plays it");
}

void CHECKER::CheckSounds()
{
    for (int n = 0; n < Count("sounds.mkf"); n++)
    {
        const KITBYTES* p = Raw("sounds.mkf", n);
        if (p == nullptr || p->empty()) continue;
        SDL_AudioSpec spec;
        Uint8* buf = nullptr;
        Uint32 len = 0;
        // SDL reads the chunk in place, so it must stay alive until the load returns. The argument
        // 1 in the load call makes SDL close the stream itself, on failure too, and only a
        // successful load leaves a buffer to free.
        SDL_RWops* rw = SDL_RWFromConstMem(p->data(), static_cast<int>(p->size()));
        if (rw == nullptr || SDL_LoadWAV_RW(rw, 1, &spec, &buf, &len) == nullptr)
            Warn("sounds.mkf", n, "not a WAVE file SDL can load (plays silence)");
        else
            SDL_FreeWAV(buf);
    }
    for (int n = 0; n < Count("mus.mkf"); n++)
    {
        if (n == 0) continue; // song 0 is silence
        if (NonEmpty("mus.mkf", n))
        {
            const KITBYTES& song = *Raw("mus.mkf", n);
            KITRIXINFO info;
            std::string why;
            if (!KIT_ReadRix(song.data(), song.size(), &info, &why))
                Warn("mus.mkf", n, "not a RIX song the toolkit's reader accepts: " + why);
            else if (!info.fEnded)
                Warn("mus.mkf", n, "song data runs out before its end event");
            char file[32];
            // The number is padded to three digits, so song 7 looks for musics/007.mid.
            snprintf(file, sizeof(file), "musics/%.3d.mid", n);
            // A MIDI header chunk takes 14 bytes: the MThd tag, a 4-byte length and 6 bytes of
            // data. Testing the size first also keeps the tag comparison inside the buffer.
            KITBYTES midi;
            std::string error;
            const std::string path = (fs::path(m_strDir) / file).string();
            if (!fs::exists(path))
                Warn(file, -1, "MIDI fallback of song " + CHECK_Num(n) + " is missing");
            else if (!KIT_ReadFile(path, &midi, &error) || midi.size() < 14 ||
                     memcmp(midi.data(), "MThd", 4) != 0)
                Warn(file, -1, "not a standard MIDI file");
        }
        else
            Warn("mus.mkf", n, "empty song chunk");
    }
}
