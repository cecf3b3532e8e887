// Audio commands: RIX songs ("mus.mkf" or single files), MIDI files and WAVE sound effects.
#include "tools/command.h"
#include "tools/kit/midi.h"
#include "tools/kit/rix.h"
#include "tools/kit/wave.h"

#include <adplug/emuopl.h>
#include <adplug/fprovide.h>
#include <adplug/rix.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace
{
// Whether an archive holds at least one chunk of its kind; one that holds none is another
// kind of archive and is refused rather than listed as all invalid.
template <typename VALID> bool CMD_AnyValid(const std::vector<KITBYTES>& chunks, VALID valid)
{
    // Empty chunks are skipped before the predicate runs, so it isn't asked about zero bytes. The
    // first valid chunk settles the answer.
    for (const KITBYTES& c : chunks)
        if (!c.empty() && valid(c)) return true;
    // Reached when nothing was valid. An archive whose chunks are all empty, or that has no
    // chunks, still passes, because all_of is true for an empty range. What gets refused is an
    // archive that has content, none of it valid.
    return std::all_of(chunks.begin(), chunks.end(), [](const KITBYTES& c) { return c.empty(); });
}

// One song file or every chunk of an archive; a single song is returned as chunk 0.
bool CMD_LoadSongs(const std::string& path, std::vector<KITBYTES>* songs, bool* single, std::string* error)
{
    // The file is read in full first because its first two bytes decide how to treat it. The flag
    // is set only once that read succeeds, so callers must not look at it after a failure.
    KITBYTES bytes;
    if (!KIT_ReadFile(path, &bytes, error)) return false;
    *single = bytes.size() >= 2 && bytes[0] == 0xAA && bytes[1] == 0x55;
    if (*single)
    {
        // Wrapping the one song in a vector lets the callers index songs the same way for both
        // kinds of input.
        songs->assign(1, std::move(bytes));
        return true;
    }
    // KIT_ReadMKF takes the path and not the bytes, so an archive is opened a second time here.
    return KIT_ReadMKF(path, songs, error);
}

// Turns the SONG argument into an index that is valid for the vector. The callers rely on this and
// use songs[n] without another check. For a single song file the one accepted number is 0.
bool CMD_PickSong(const std::vector<KITBYTES>& songs, const char* arg, size_t* n, std::string* error)
{
    char* end = nullptr;
    const unsigned long v = strtoul(arg, &end, 10);
    // Without the first test, text with no digits would parse as 0 and quietly pick the first
    // song. The second refuses trailing characters such as "12x". A negative number wraps to a
    // huge unsigned value and fails the range test.
    if (end == arg || *end != '\0' || v >= songs.size())
    {
        *error = std::string("no song ") + arg + " (" + std::to_string(songs.size()) + " chunks)";
        return false;
    }
    *n = v;
    return true;
}

// Shared by the RIX and MIDI builders. The library is optional and is parsed first, because the
// song parser takes its instruments as input; without a library that list is empty. Parse errors
// get the name of the file they came from, so callers print them unchanged.
bool CMD_ParseSongFile(const char* source, const char* library, KITSONG* song, std::string* error)
{
    std::vector<KITINSTRUMENT> instruments;
    KITBYTES bytes;
    if (library != nullptr)
    {
        if (!KIT_ReadFile(library, &bytes, error)) return false;
        if (!KIT_ParseInstruments(std::string(bytes.begin(), bytes.end()), &instruments, error))
        {
            *error = std::string(library) + ": " + *error;
            return false;
        }
    }
    if (!KIT_ReadFile(source, &bytes, error)) return false;
    if (!KIT_ParseSong(std::string(bytes.begin(), bytes.end()), instruments, song, error))
    {
        *error = std::string(source) + ": " + *error;
        return false;
    }
    return true;
}

size_t CMD_CountNotes(const KITSONG& song)
{
    size_t n = 0;
    for (const KITCHANNEL& c : song.channels) n += c.notes.size();
    return n;
}

// Lists songs without stopping at an invalid one. Invalid chunks are counted and turn the exit
// status into a failure at the end, while empty chunks get a row but don't count as bad.
int CMD_RixList(const KITCALL& call)
{
    const std::string& path = call.args[0];
    std::vector<KITBYTES> songs;
    bool single;
    std::string error;
    if (!CMD_LoadSongs(path, &songs, &single, &error)) return CMD_Fail(error);
    // This is a trial parse of the chunks until one succeeds. Its message goes to a throwaway
    // string, since a failed probe is expected and not worth reporting.
    if (!CMD_AnyValid(songs,
                      [](const KITBYTES& b)
                      {
                          KITRIXINFO info;
                          std::string ignored;
                          return KIT_ReadRix(b.data(), b.size(), &info, &ignored);
                      }))
        return CMD_Fail(path + ": no chunk is a RIX song (not an archive of songs)");
    printf("%s\n  song    bytes  instruments  channels  notes  seconds\n",
           single ? "1 song" : (std::to_string(songs.size()) + " chunks").c_str());
    int bad = 0;
    for (size_t i = 0; i < songs.size(); i++)
    {
        KITRIXINFO info;
        if (songs[i].empty())
        {
            printf("%6zu  empty (the player skips it: later songs shift down)\n", i);
            // Skips the parser, which would otherwise report the empty chunk as invalid and raise
            // the bad count.
            continue;
        }
        if (!KIT_ReadRix(songs[i].data(), songs[i].size(), &info, &error))
        {
            printf("%6zu  %7zu  invalid: %s\n", i, songs[i].size(), error.c_str());
            bad++;
            continue;
        }
        // The null pointer means the count of events that could not be converted is not wanted;
        // CMD_RixToMidi asks for it. The conversion is done here for the channel and note totals.
        const KITSONG song = KIT_RixToSong(info, nullptr);
        // The cast in the length column makes the division floating point; with integers a song of
        // one and a half seconds would show as 1.0.
        printf("%6zu  %7zu  %11zu  %8zu  %5zu  %7.1f%s\n", i, songs[i].size(), info.instruments.size(),
               song.channels.size(), CMD_CountNotes(song),
               info.dwLength / static_cast<double>(kKitTicksPerSecond),
               info.fEnded ? "" : "  (no end event)");
    }
    if (!single && (songs.empty() || songs[0].empty() || bad > 0))
        printf("note: chunk 0 must be a valid song or the player rejects the whole archive\n");
    return bad > 0 ? CMD_Fail(path + ": " + std::to_string(bad) + " invalid songs") : 0;
}

int CMD_RixDump(const KITCALL& call)
{
    const std::string& path = call.args[0];
    const char* songArg = call.Given(1) ? call.args[1].c_str() : nullptr;
    std::vector<KITBYTES> songs;
    bool single;
    std::string error;
    if (!CMD_LoadSongs(path, &songs, &single, &error)) return CMD_Fail(error);
    size_t n = 0;
    if (songArg != nullptr && !CMD_PickSong(songs, songArg, &n, &error)) return CMD_Fail(path + ": " + error);
    KITRIXINFO info;
    if (!KIT_ReadRix(songs[n].data(), songs[n].size(), &info, &error)) return CMD_Fail(path + ": " + error);
    printf("song %zu: %zu bytes, rhythm %s, instruments at %u, events at %u\n", n, songs[n].size(),
           info.fRhythm ? "on" : "off", info.wInstrumentOffset, info.wEventOffset);
    printf("instrument  operator  ksl mult fb ar sl eg dr rr tl am vib ksr con wave\n");
    for (size_t i = 0; i < info.instruments.size(); i++)
    {
        const KITINSTRUMENT& ins = info.instruments[i];
        // Each instrument takes two rows, modulator then carrier, with its number on the first row
        // alone. The parameter array fills the columns from ksl to con in order, and the wave
        // comes from a separate field.
        for (int op = 0; op < 2; op++)
        {
            const auto& p = op == 0 ? ins.rgwModulator : ins.rgwCarrier;
            printf("%10s  %-8s", op == 0 ? std::to_string(i).c_str() : "", op == 0 ? "mod" : "car");
            for (WORD w : p) printf(" %3u", w);
            printf("  %3u\n", op == 0 ? ins.wModulatorWave : ins.wCarrierWave);
        }
    }
    printf("   tick  event\n");
    for (const KITRIXEVENT& ev : info.events) printf("%s\n", KIT_RixEventText(ev).c_str());
    // For data that stops without an end event, the length is printed in the tick column to show
    // where it ran out.
    if (!info.fEnded) printf("%7u  (data ends without an end event)\n", info.dwLength);
    return 0;
}

// Converts in two stages, RIX to the neutral KITSONG and then KITSONG to MIDI bytes. The output
// file is written after both have succeeded, so a song that can't be converted doesn't replace an
// existing file.
int CMD_RixToMidi(const KITCALL& call)
{
    const std::string &path = call.args[0], &out = call.args[2];
    const char* songArg = call.args[1].c_str();
    std::vector<KITBYTES> songs;
    bool single;
    std::string error;
    if (!CMD_LoadSongs(path, &songs, &single, &error)) return CMD_Fail(error);
    size_t n = 0;
    KITRIXINFO info;
    // The order matters: songs[n] is touched only if CMD_PickSong has accepted the number. Either
    // failure leaves its text in the same string, so one return serves both.
    if (!CMD_PickSong(songs, songArg, &n, &error) ||
        !KIT_ReadRix(songs[n].data(), songs[n].size(), &info, &error))
        return CMD_Fail(path + ": " + error);
    int dropped = 0;
    KITSONG song = KIT_RixToSong(info, &dropped);
    song.strTitle = "song " + std::to_string(n);
    KITBYTES midi;
    if (!KIT_BuildMidi(song, 1, &midi, &error)) return CMD_Fail(path + ": " + error);
    if (!KIT_WriteFile(out, midi, &error)) return CMD_Fail(error);
    // Dropped events are a warning and not a failure. The file is already written and the exit
    // status stays 0.
    if (dropped > 0)
        fprintf(stderr, "holtra-data: %s: %d events have no MIDI form and were left out\n", path.c_str(),
                dropped);
    return 0;
}

// Renders through the same player calls the engine makes: a song of the archive is written as a
// single song file first, so any chunk can be picked.
int CMD_RixRender(const KITCALL& call)
{
    const std::string &path = call.args[0], &out = call.args[2];
    const char* songArg = call.args[1].c_str();
    const char* secArg = call.Given(3) ? call.args[3].c_str() : nullptr;
    std::vector<KITBYTES> songs;
    bool single;
    std::string error;
    if (!CMD_LoadSongs(path, &songs, &single, &error)) return CMD_Fail(error);
    size_t n = 0;
    if (!CMD_PickSong(songs, songArg, &n, &error)) return CMD_Fail(path + ": " + error);
    double seconds = 30;
    // atof gives 0 for text that doesn't start with a number, so "abc" is refused by the same test
    // as 0 and negative lengths.
    if (secArg != nullptr && (seconds = atof(secArg)) <= 0)
        return CMD_Usage(call, std::string("bad length ") + secArg);
    // The samples are held in memory until the end, so the length is capped at one hour. At 44100
    // samples a second that is already 158,760,000 floats.
    seconds = std::min(seconds, 3600.0);
    // A private folder: a fixed name in the shared temporary folder could be a planted link.
    std::error_code ec;
    std::string folder = (fs::temp_directory_path(ec) / "holtra-render-XXXXXX").string();
    // mkdtemp replaces the six X characters in the string itself, so from here on folder holds the
    // real name. That is why it is not const and why the song's path is built afterwards.
    if (ec || mkdtemp(folder.data()) == nullptr) return CMD_Fail("no temporary folder for the song");
    const std::string tmp = folder + "/song.rix";
    // The player loads from a path and not from memory, hence the detour through a file. The
    // archive and single-song cases look the same to it from here.
    if (!KIT_WriteFile(tmp, songs[n], &error))
    {
        rmdir(folder.c_str());
        return CMD_Fail(error);
    }
    // The arguments ask for 44100 Hz, 16-bit samples and no stereo. They have to agree with the
    // buffer below and with the header written by KIT_BuildWave.
    CEmuopl opl(44100, true, false);
    opl.settype(Copl::TYPE_OPL2);
    // The player keeps a pointer to the chip, so opl has to be declared first in order to be
    // destroyed last.
    CrixPlayer rix(&opl);
    CProvider_Filesystem fp;
    const bool loaded = rix.load(tmp, fp);
    // The file and folder are removed before the result is tested, so success and failure share
    // one cleanup. The rewind and updates below run with the file gone, which means they depend on
    // the player holding the song in memory.
    unlink(tmp.c_str());
    rmdir(folder.c_str());
    if (!loaded) return CMD_Fail(path + ": the RIX player rejects song " + std::to_string(n));
    // The temporary file contains a single song, so the subsong is 0 whatever chunk number was
    // asked for.
    rix.rewind(0);
    std::vector<float> samples;
    // One player tick's worth of sound: 630 samples at 44100 Hz last 1/70 second. The tempo is
    // right only while kKitTicksPerSecond agrees with that, so the rate, this size and the
    // constant must change together.
    short buf[630];
    const long ticks = static_cast<long>(seconds * kKitTicksPerSecond);
    // Stops at the requested length or when the player reports the end of the song, whichever
    // comes first. Each update() sends the tick's register writes to the chip, and the samples for
    // that tick are generated after it.
    for (long t = 0; t < ticks && rix.update(); t++)
    {
        opl.update(buf, 630);
        // Scales 16-bit samples to the range from -1 up to just under 1: -32768 becomes -1.0 and
        // 16384 becomes 0.5.
        for (short s : buf) samples.push_back(s / 32768.0f);
    }
    KITBYTES wave;
    // The file is not opened for writing unless the build succeeded, because || skips the second
    // call only after a failure of the first.
    if (!KIT_BuildWave(44100, 16, samples, &wave, &error) || !KIT_WriteFile(out, wave, &error))
        return CMD_Fail(error);
    return 0;
}

// Source text goes to KITSONG and then to RIX bytes. Errors from CMD_ParseSongFile already name
// their file; those from KIT_BuildRix don't, so the source path is put in front of them here.
int CMD_RixBuild(const KITCALL& call)
{
    KITSONG song;
    KITBYTES rix;
    std::string error;
    if (!CMD_ParseSongFile(call.args[0].c_str(), call.Given(2) ? call.args[2].c_str() : nullptr, &song,
                           &error))
        return CMD_Fail(error);
    if (!KIT_BuildRix(song, &rix, &error)) return CMD_Fail(call.args[0] + ": " + error);
    if (!KIT_WriteFile(call.args[1], rix, &error)) return CMD_Fail(error);
    return 0;
}

int CMD_MidiInfo(const KITCALL& call)
{
    std::string error;
    KITBYTES bytes;
    KITMIDIINFO info;
    if (!KIT_ReadFile(call.args[0], &bytes, &error)) return CMD_Fail(error);
    if (!KIT_ReadMidi(bytes.data(), bytes.size(), &info, &error))
        return CMD_Fail(call.args[0] + ": " + error);
    // Seconds per tick. The tempo is in microseconds per beat and the division in ticks per beat:
    // 500000 and 480 give 0.5 / 480, about 0.00104 s, and 60e6 / 500000 prints as 120 beats per
    // minute. The one tempo value is applied to every track.
    const double tick = info.dwTempo / 1e6 / info.nDivision;
    printf("format %d, %zu tracks, %d ticks per beat, %.1f beats per minute\n", info.iFormat,
           info.tracks.size(), info.nDivision, 60e6 / info.dwTempo);
    printf("track  events  notes  seconds  name\n");
    for (size_t i = 0; i < info.tracks.size(); i++)
        printf("%5zu  %6zu  %5zu  %7.1f  %s\n", i, info.tracks[i].nEvents, info.tracks[i].nNoteOns,
               info.tracks[i].dwEndTick * tick, info.tracks[i].strName.c_str());
    return 0;
}

// The same steps as CMD_RixBuild with a different last stage, so one song source and instrument
// library can serve both formats.
int CMD_MidiBuild(const KITCALL& call)
{
    std::string error;
    KITSONG song;
    KITBYTES midi;
    if (!CMD_ParseSongFile(call.args[0].c_str(), call.Given(2) ? call.args[2].c_str() : nullptr, &song,
                           &error))
        return CMD_Fail(error);
    if (!KIT_BuildMidi(song, 1, &midi, &error)) return CMD_Fail(call.args[0] + ": " + error);
    if (!KIT_WriteFile(call.args[1], midi, &error)) return CMD_Fail(error);
    return 0;
}

// A yes-or-no form of KIT_ReadWave for CMD_AnyValid. The reason for a refusal is dropped here;
// CMD_PrintWave parses the chunk again and shows it.
bool CMD_IsWave(const KITBYTES& bytes)
{
    KITWAVEINFO info;
    std::string ignored;
    return KIT_ReadWave(bytes.data(), bytes.size(), &info, &ignored);
}

// One line for a sound; false for one that is not a valid WAVE file.
bool CMD_PrintWave(const std::string& label, const KITBYTES& bytes)
{
    KITWAVEINFO info;
    std::string error;
    // An empty chunk is reported as silent and falls through to the true return, so it doesn't
    // count against the archive.
    if (bytes.empty())
        printf("%6s  empty (silent)\n", label.c_str());
    else if (!KIT_ReadWave(bytes.data(), bytes.size(), &info, &error))
    {
        printf("%6s  invalid: %s\n", label.c_str(), error.c_str());
        return false;
    }
    else
    {
        // Bytes per sample frame: 16-bit stereo gives 16 / 8 * 2 = 4. A depth below 8 bits makes
        // the integer division 0, and the floor of 1 keeps the length formula below from dividing
        // by zero.
        const unsigned frame = std::max(1u, static_cast<unsigned>(info.wBits / 8 * info.nChannels));
        // Length is data bytes over frame size over rate: 88200 bytes of 16-bit mono at 44100 Hz
        // are 88200 / 2 / 44100 = 1.000 s.
        printf("%6s  %s %u Hz %2u-bit %u ch  %6.3f s\n", label.c_str(),
               info.wFormatTag == 1 ? "PCM" : "non-PCM", info.dwRate, info.wBits, info.nChannels,
               info.dwDataBytes / static_cast<double>(frame) / info.dwRate);
    }
    return true;
}

int CMD_WaveInfo(const KITCALL& call)
{
    const std::string& path = call.args[0];
    std::string error;
    KITBYTES bytes;
    if (!KIT_ReadFile(path, &bytes, &error)) return CMD_Fail(error);
    // A RIFF signature marks a single sound, and anything else is tried as an archive. The size
    // test comes first so that memcmp doesn't read past a file shorter than four bytes.
    if (bytes.size() >= 4 && memcmp(bytes.data(), "RIFF", 4) == 0)
        return CMD_PrintWave("file", bytes) ? 0 : CMD_Fail(path + ": not a valid WAVE file");
    std::vector<KITBYTES> chunks;
    if (!KIT_ReadMKF(path, &chunks, &error)) return CMD_Fail(error);
    if (!CMD_AnyValid(chunks, CMD_IsWave))
        return CMD_Fail(path + ": no chunk is a WAVE file (not an archive of sound effects)");
    printf("%zu chunks\n", chunks.size());
    int bad = 0;
    for (size_t i = 0; i < chunks.size(); i++) bad += CMD_PrintWave(std::to_string(i), chunks[i]) ? 0 : 1;
    return bad > 0 ? CMD_Fail(path + ": " + std::to_string(bad) + " chunks are not WAVE files") : 0;
}

// Parses the whole definition file before looking at NUMBER, so an error anywhere in it is
// reported even if the wanted sound is fine.
int CMD_WaveSynth(const KITCALL& call)
{
    const std::string& defsPath = call.args[0];
    std::string error;
    KITBYTES bytes, wave;
    std::vector<KITSOUNDDEF> defs;
    if (!KIT_ReadFile(defsPath, &bytes, &error)) return CMD_Fail(error);
    if (!KIT_ParseSoundDefs(std::string(bytes.begin(), bytes.end()), &defs, &error))
        return CMD_Fail(defsPath + ": " + error);
    const char* number = call.args[1].c_str();
    char* end = nullptr;
    const long n = strtol(number, &end, 10);
    if (end == number || *end != '\0') return CMD_Usage(call, std::string("bad sound number ") + number);
    // The search stops at the first match, so if a number is defined twice the earlier definition
    // is the one built.
    for (const KITSOUNDDEF& def : defs)
        if (def.iNumber == n)
        {
            if (!KIT_BuildSoundWave(def, &wave, &error) || !KIT_WriteFile(call.args[2], wave, &error))
                return CMD_Fail(error);
            return 0;
        }
    return CMD_Fail(defsPath + ": no sound " + number);
}

const KITCOMMAND kRix = {
    .name = "rix",
    .summary = "list, convert, write and play RIX songs (\"mus.mkf\")",
    .help =
        "  FILE is an MKF archive of songs or a single song (it starts with AA 55); SONG is a chunk number.\n"
        "  A song source (.song) is a text notation of notes and instruments ('rix import --help').\n",
};
const KITCOMMAND kRixList = {
    .name = "rix list",
    .args = {{"FILE", kArgIn}},
    .summary = "the songs of an archive (or one song file): size, instruments, channels, notes, length",
    .run = CMD_RixList,
};
// The third value marks SONG as optional. CMD_RixDump therefore asks call.Given(1) before using
// it, and shows song 0 when it is left out.
const KITCOMMAND kRixInfo = {
    .name = "rix info",
    .args = {{"FILE", kArgIn}, {"SONG", kArgText, true}},
    .summary = "the instruments and every event of one song",
    .run = CMD_RixDump,
    .aliases = {"rix dump"},
};
// SONG is required here, which is why CMD_RixToMidi reads argument 1 without asking Given.
const KITCOMMAND kRixExport = {
    .name = "rix export",
    .args = {{"FILE", kArgIn}, {"SONG", kArgText}, {"OUT.mid", kArgOut}},
    .summary = "convert a song to a standard MIDI file (format 1)",
    .run = CMD_RixToMidi,
    .aliases = {"rix to-midi"},
};
// The handler reads its arguments by position, so the order here is part of its contract: source
// 0, output 1, optional instrument library 2.
const KITCOMMAND kRixImport = {
    .name = "rix import",
    .args = {{"SOURCE.song", kArgIn}, {"OUT.rix", kArgOut}, {"INSTRUMENTS", kArgIn, true}},
    .summary = "write a song from its text notation",
    .help = KIT_SONG_NOTATION,
    .run = CMD_RixBuild,
    .aliases = {"rix build"},
};
// SECONDS is the one optional argument, at position 3, where CMD_RixRender looks for it with
// Given. The default of 30 in the help text is set in that function, so the two must change
// together.
const KITCOMMAND kRixRender = {
    .name = "rix render",
    .args = {{"FILE", kArgIn}, {"SONG", kArgText}, {"OUT.wav", kArgPreview}, {"SECONDS", kArgText, true}},
    .summary = "play a song through the engine's RIX player and OPL emulator into a WAVE file",
    .help = "  44100 Hz, 16-bit mono; 30 seconds by default, or up to the song's end.\n",
    .run = CMD_RixRender,
};
const KITCOMMAND kMidi = {
    .name = "midi",
    .summary = "check a standard MIDI file, or write one from a song source",
};
const KITCOMMAND kMidiInfo = {
    .name = "midi info",
    .args = {{"FILE.mid", kArgIn}},
    .summary = "check the chunk structure and list the tracks",
    .run = CMD_MidiInfo,
};
const KITCOMMAND kMidiImport = {
    .name = "midi import",
    .args = {{"SOURCE.song", kArgIn}, {"OUT.mid", kArgOut}, {"INSTRUMENTS", kArgIn, true}},
    .summary = "write the MIDI version of a song source",
    .help = KIT_SONG_NOTATION,
    .run = CMD_MidiBuild,
    .aliases = {"midi build"},
};
const KITCOMMAND kWave = {
    .name = "wave",
    .summary = "describe WAVE sound effects (\"sounds.mkf\"), synthesise one from definitions",
};
const KITCOMMAND kWaveInfo = {
    .name = "wave info",
    .args = {{"FILE", kArgIn}},
    .summary = "format, rate, bits and length of a WAVE file or of every chunk of an archive of them",
    .run = CMD_WaveInfo,
};
const KITCOMMAND kWaveImport = {
    .name = "wave import",
    .args = {{"DEFS", kArgIn}, {"NUMBER", kArgText}, {"OUT.wav", kArgOut}},
    .summary = "synthesise sound NUMBER of a sound definition file",
    .help = KIT_SOUND_DEFINITIONS,
    .run = CMD_WaveSynth,
    .aliases = {"wave synth"},
};
} // namespace

CMD_REGISTER(kRix);
CMD_REGISTER(kRixList);
CMD_REGISTER(kRixInfo);
CMD_REGISTER(kRixExport);
CMD_REGISTER(kRixImport);
CMD_REGISTER(kRixRender);
CMD_REGISTER(kMidi);
CMD_REGISTER(kMidiInfo);
CMD_REGISTER(kMidiImport);
CMD_REGISTER(kWave);
CMD_REGISTER(kWaveInfo);
CMD_REGISTER(kWaveImport);
