/*
 * Turns the demo's text sources for music and sound into game data and puts it in the data set.
 * DEMO_AddAudio starts the work: DEMO_BuildAudio reads the instruments first, because the songs
 * are parsed against them, then the songs, then the sounds, and fills unused numbers with silence.
 * A failure travels up as false with a message in error, and DEMO_AddAudio prints it and ends the
 * program. The data set is therefore changed only once everything has been built.
 */
#include "demo/audio/audio.h"
#include "demo/audio/audionumbers.h"

#include "tools/kit/midi.h"
#include "tools/kit/rix.h"
#include "tools/kit/wave.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace fs = std::filesystem;

// Songs that must be real compositions: the numbers the engine plays by itself, and the
// ones the story uses.
static constexpr int kComposedSongs[] = {
    demoaudio::kSongBossVictory, demoaudio::kSongVictory, demoaudio::kSongOpeningMenu,
    demoaudio::kSongTitle,       demoaudio::kSongVillage, demoaudio::kSongWilds,
    demoaudio::kSongBattle,      demoaudio::kSongEnding3, demoaudio::kSongBossBattle,
    demoaudio::kSongEnding2,     demoaudio::kSongEnding1, demoaudio::kSongEnding0,
    demoaudio::kSongJingle,
};
// Sounds that must have a definition in sounds.txt; a gap at any other number is filled with
// silence.
static constexpr int kFixedSounds[] = {demoaudio::kSoundItemGlow, demoaudio::kSoundEscape,
                                       demoaudio::kSoundReady, demoaudio::kSoundCoopCharge,
                                       demoaudio::kSoundReinforce};

static constexpr DWORD kFillerSongTicks = 70; // one second of silence

// Replaces the whole text on success and leaves it as it was when reading fails.
static bool DEMO_ReadText(const fs::path& path, std::string* text, std::string* error)
{
    KITBYTES bytes;
    if (!KIT_ReadFile(path.string(), &bytes, error)) return false;
    text->assign(bytes.begin(), bytes.end());
    return true;
}

// Stores one song in both forms under the same number, so slot n must already exist in songs and
// midis. The MIDI form is not tried when the RIX form fails, and the message gets the source put
// in front.
static bool DEMO_AddSong(DEMOAUDIO* audio, int n, const KITSONG& song, const std::string& where,
                         std::string* error)
{
    if (!KIT_BuildRix(song, &audio->songs[n], error) || !KIT_BuildMidi(song, 1, &audio->midis[n], error))
    {
        *error = where + ": " + *error;
        return false;
    }
    return true;
}

// Stops at the first problem and returns false, with audio perhaps partly filled, so its contents
// count only after true. The song vectors get their full size before any song is stored, because
// songs are placed by number.
bool DEMO_BuildAudio(const std::string& strDemoDir, DEMOAUDIO* audio, std::string* error)
{
    const fs::path dir = fs::path(strDemoDir) / "audio";
    *audio = DEMOAUDIO();
    audio->songs.resize(demoaudio::kSongCount);
    audio->midis.resize(demoaudio::kSongCount);
    audio->composed.assign(demoaudio::kSongCount, false);

    std::string text;
    std::vector<KITINSTRUMENT> library;
    const fs::path insPath = dir / "instruments.txt";
    if (!DEMO_ReadText(insPath, &text, error)) return false;
    if (!KIT_ParseInstruments(text, &library, error))
    {
        *error = insPath.string() + ": " + *error;
        return false;
    }

    // Songs in file-name order, so the build never depends on the directory's order.
    std::vector<fs::path> files;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(dir / "songs", ec))
        if (e.path().extension() == ".song") files.push_back(e.path());
    // Given an error code, the iterator does not throw for a directory it cannot open but yields
    // no files; without this test that would be reported as a missing song.
    if (ec)
    {
        *error = (dir / "songs").string() + ": " + ec.message();
        return false;
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& path : files)
    {
        const std::string name = path.filename().string();
        // Leading digits give the number: 012-x.song is song 12. More than three digits give -1,
        // as does none, so stoi never sees a value too large for it.
        size_t digits = 0;
        while (digits < name.size() && isdigit(static_cast<unsigned char>(name[digits]))) digits++;
        const int n = digits > 0 && digits <= 3 ? std::stoi(name.substr(0, digits)) : -1;
        if (n < 1 || n >= demoaudio::kSongCount)
        {
            *error = path.string() + ": the name must start with a song number 1-" +
                     std::to_string(demoaudio::kSongCount - 1);
            return false;
        }
        // Different file names can mean the same song, as 7.song and 007.song do, and the later
        // one would replace the earlier.
        if (audio->composed[n])
        {
            *error = path.string() + ": a second source for song " + std::to_string(n);
            return false;
        }
        KITSONG song;
        if (!DEMO_ReadText(path, &text, error)) return false;
        if (!KIT_ParseSong(text, library, &song, error))
        {
            *error = path.string() + ": " + *error;
            return false;
        }
        if (!DEMO_AddSong(audio, n, song, path.string(), error)) return false;
        audio->composed[n] = true;
    }
    // The flag stays false for the silent songs added below, so it still tells which numbers have
    // a source.
    for (int n : kComposedSongs)
        if (!audio->composed[n])
        {
            *error = (dir / "songs").string() + ": no source for song " + std::to_string(n);
            return false;
        }
    // Every other number, 0 included, is a short silent song: the player rejects the whole
    // archive when chunk 0 is no song, and counts only non-empty chunks when it picks one.
    for (int n = 0; n < demoaudio::kSongCount; n++)
        if (!audio->composed[n] &&
            !DEMO_AddSong(audio, n, KIT_SilentSong(kFillerSongTicks), "silence", error))
            return false;

    const fs::path soundPath = dir / "sounds.txt";
    std::vector<KITSOUNDDEF> defs;
    if (!DEMO_ReadText(soundPath, &text, error)) return false;
    if (!KIT_ParseSoundDefs(text, &defs, error))
    {
        *error = soundPath.string() + ": " + *error;
        return false;
    }
    audio->sounds.resize(demoaudio::kSoundCount);
    for (const KITSOUNDDEF& def : defs)
    {
        if (def.iNumber < 0 || def.iNumber >= demoaudio::kSoundCount)
        {
            *error = soundPath.string() + ": sound " + std::to_string(def.iNumber) + " beyond the table";
            return false;
        }
        if (!KIT_BuildSoundWave(def, &audio->sounds[def.iNumber], error))
        {
            *error = soundPath.string() + ": sound " + std::to_string(def.iNumber) + ": " + *error;
            return false;
        }
    }
    // An empty entry is the only sign of a missing definition here, so this test has to run before
    // silence fills the gaps.
    for (int n : kFixedSounds)
        if (audio->sounds[n].empty())
        {
            *error = soundPath.string() + ": no definition for sound " + std::to_string(n);
            return false;
        }
    // Unused numbers still hold a valid (silent) wave: the engine may be pointed at any of them.
    KITSOUNDDEF silence;
    for (KITBYTES& s : audio->sounds)
        if (s.empty() && !KIT_BuildSoundWave(silence, &s, error)) return false;
    return true;
}

void DEMO_AddAudio(DEMODATASET& ds)
{
    DEMOAUDIO audio;
    std::string error;
    if (!DEMO_BuildAudio(ds.strSourceDir, &audio, &error))
    {
        fprintf(stderr, "holtra-demo-build: %s\n", error.c_str());
        exit(1);
    }
    for (size_t n = 0; n < audio.songs.size(); n++)
    {
        DEMO_SetChunk(ds, "mus.mkf", n, std::move(audio.songs[n]));
        // Song 0 is silence for the engine: it never looks for a MIDI file of it.
        if (n > 0)
        {
            // Song 7 becomes musics/007.mid. The 32 bytes hold even a 20-digit number with its
            // prefix, extension and closing zero.
            char name[32];
            snprintf(name, sizeof(name), "musics/%03zu.mid", n);
            ds.files[name] = std::move(audio.midis[n]);
        }
    }
    for (size_t n = 0; n < audio.sounds.size(); n++)
        DEMO_SetChunk(ds, "sounds.mkf", n, std::move(audio.sounds[n]));
}
