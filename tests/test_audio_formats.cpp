// Audio formats of the toolkit (RIX, MIDI, WAVE, song and sound sources) and the demo's songs
// and effects as the engine's libraries take them: the RIX player and SDL's WAVE loader.
#include "demo/audio/audio.h"
#include "demo/audio/audionumbers.h"
#include "tests/testutil.h"
#include "tools/kit/midi.h"
#include "tools/kit/rix.h"
#include "tools/kit/wave.h"

#include <adplug/emuopl.h>
#include <adplug/fprovide.h>
#include <adplug/rix.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>

namespace
{
// A fixture song: legato and detached notes, volume changes, a gap longer than one delay
// event can hold, an empty channel and two instruments.
KITSONG FixtureSong()
{
    // The values sit on the edges the format allows. In channel 0 the second note starts on tick
    // 10, exactly where the first ends, while the third leaves a gap of five ticks after tick 15.
    // Pitches 12 and 107 are the lowest and highest the writer takes, and the last note ends on
    // tick 3014, before the song's end at 3020. Other tests rely on these numbers, so a change
    // here moves their expected counts and offsets.
    KITSONG song;
    song.nTicksPerBeat = 28;
    KITINSTRUMENT a;
    a.strName = "a";
    a.rgwModulator = {1, 2, 5, 15, 3, 1, 4, 6, 40, 0, 1, 1, 1};
    a.rgwCarrier = {0, 1, 0, 14, 2, 1, 3, 7, 0, 1, 0, 0, 0};
    a.wModulatorWave = 1;
    a.wCarrierWave = 2;
    a.iProgram = 73;
    KITINSTRUMENT b = a;
    b.strName = "b";
    b.rgwCarrier[kOpLevel] = 12;
    b.iDrumKey = 36;
    song.instruments = {a, b};
    // Three channels are made but only 0 and 2 get notes. Channel 1 stays empty in the middle, so
    // a conversion that skipped silent channels would shift channel 2 and fail the comparisons.
    song.channels.resize(3);
    song.channels[0].iInstrument = 1;
    song.channels[0].notes = {{0, 10, 60, 100}, {10, 5, 62, 100}, {20, 4, 64, 90}, {3000, 14, 107, 127}};
    song.channels[2].notes = {{5, 20, 12, 0}, {25, 1, 48, 64}};
    song.dwLength = 3020;
    return song;
}

// The round trip calls this on both songs before comparing them, so that equality rests on notes
// and instrument data and not on labels.
void ClearNames(KITSONG& song)
{
    song.strTitle.clear();
    for (KITINSTRUMENT& ins : song.instruments) ins.strName.clear();
}

// Counts key-on transitions per channel, the way the song sounds on the chip.
class COUNTINGOPL : public Copl
{
public:
    // Registers 0xB0 to 0xB8 hold one key-on bit, 0x20, for each of the nine melodic voices. Just
    // a change from off to on is counted, because the same register also carries pitch bits and
    // may be written again while a note is held. Writes to other registers are ignored.
    void write(int reg, int val) override
    {
        if (reg >= 0xB0 && reg <= 0xB8)
        {
            const bool on = (val & 0x20) != 0;
            if (on && !m_on[reg - 0xB0]) nKeyOns++;
            m_on[reg - 0xB0] = on;
        }
    }
    // Does nothing, so a chip reset neither clears the counter nor the remembered key states. A
    // test that plays several songs has to zero the counter itself.
    void init() override {}
    long nKeyOns = 0;

private:
    bool m_on[9] = {};
};

// The audio is built on the first call and shared by the tests in this process, which must
// therefore treat it as read-only. A failed build leaves the flag false: the caller's test records
// the failure, still gets the object back, and the next call tries again.
const DEMOAUDIO& DemoAudio()
{
    static DEMOAUDIO audio;
    static bool built = false;
    if (!built)
    {
        std::string error;
        built = DEMO_BuildAudio(std::string(HOLTRA_SOURCE_DIR) + "/demo", &audio, &error);
        EXPECT_TRUE(built) << error;
    }
    return audio;
}

// The bytes go into the string as a range, so zero bytes inside binary data do not end it early.
// The caller owns the directory and removes it.
std::string WriteTemp(const std::string& dir, const std::string& name, const KITBYTES& bytes)
{
    const std::string path = dir + "/" + name;
    TEST_WriteFile(path, std::string(bytes.begin(), bytes.end()));
    return path;
}
} // namespace

TEST(RixFormat, RoundTripThroughReader)
{
    KITSONG song = FixtureSong();
    KITBYTES rix;
    std::string error;
    ASSERT_TRUE(KIT_BuildRix(song, &rix, &error)) << error;
    // The 16-byte header is followed by two instruments of 64 bytes each, which puts the first
    // event at offset 144. Checking the size first keeps the indexing below inside the buffer.
    ASSERT_GE(rix.size(), 16u + 2 * 64u);
    EXPECT_EQ(rix[0], 0xAA);
    EXPECT_EQ(rix[1], 0x55);
    // Offsets are stored low byte first: bytes 8 and 9 locate the instruments, bytes 12 and 13 the
    // events. The last byte of the song is the end event, 0x80.
    EXPECT_EQ(rix[8] | rix[9] << 8, 16);
    EXPECT_EQ(rix[12] | rix[13] << 8, 16 + 2 * 64);
    EXPECT_EQ(rix[rix.size() - 1], 0x80);

    KITRIXINFO info;
    ASSERT_TRUE(KIT_ReadRix(rix.data(), rix.size(), &info, &error)) << error;
    EXPECT_TRUE(info.fEnded);
    EXPECT_EQ(info.dwLength, song.dwLength);
    // Starts at -1 so that the check for 0 also proves that the conversion wrote the count, and
    // did not just leave the caller's value alone.
    int dropped = -1;
    KITSONG back = KIT_RixToSong(info, &dropped);
    EXPECT_EQ(dropped, 0);
    ClearNames(song);
    ClearNames(back);
    EXPECT_EQ(back.instruments, song.instruments);
    EXPECT_EQ(back.channels, song.channels);
    EXPECT_EQ(back.dwLength, song.dwLength);
    EXPECT_EQ(back.nTicksPerBeat, song.nTicksPerBeat);
}

TEST(RixFormat, WriterRejectsBadSongs)
{
    // Each case breaks one rule of a fresh fixture, so a rejection can be traced to that rule. For
    // example, moving the second note to tick 5 puts it inside the first, which runs to tick 10,
    // and a song length of 3010 cuts off the note ending at 3014. Instrument 2 is missing because
    // the fixture has just 0 and 1, and it is refused even on a channel without notes.
    const struct
    {
        const char* what;
        void (*spoil)(KITSONG&);
    } cases[] = {
        {"overlapping notes", [](KITSONG& s) { s.channels[0].notes[1].dwStart = 5; }},
        {"pitch above the table", [](KITSONG& s) { s.channels[0].notes[0].bPitch = 108; }},
        {"pitch below the table", [](KITSONG& s) { s.channels[0].notes[0].bPitch = 11; }},
        {"note past the end", [](KITSONG& s) { s.dwLength = 3010; }},
        {"zero-length note", [](KITSONG& s) { s.channels[2].notes[1].dwLength = 0; }},
        {"ten melodic channels", [](KITSONG& s) { s.channels.resize(10); }},
        {"missing instrument", [](KITSONG& s) { s.channels[1].iInstrument = 2; }},
        {"attenuation above 63", [](KITSONG& s) { s.instruments[0].rgwCarrier[kOpLevel] = 64; }},
        {"wave above 3", [](KITSONG& s) { s.instruments[1].wModulatorWave = 4; }},
        {"no instruments",
         [](KITSONG& s)
         {
             // The channels go too, so that no channel refers to a removed instrument and the
             // empty list itself is what gets rejected.
             s.instruments.clear();
             s.channels.clear();
         }},
    };
    for (const auto& c : cases)
    {
        KITSONG song = FixtureSong();
        c.spoil(song);
        KITBYTES out;
        std::string error;
        EXPECT_FALSE(KIT_BuildRix(song, &out, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // The counterpart to the case with ten channels: the limit depends on the percussion flag, so
    // the same fixture must pass with eleven once the flag is set.
    KITSONG rhythm = FixtureSong();
    rhythm.fRhythm = true;
    rhythm.channels.resize(11);
    KITBYTES out;
    std::string error;
    EXPECT_TRUE(KIT_BuildRix(rhythm, &out, &error)) << "percussion mode has 11 channels: " << error;
}

TEST(RixFormat, ReaderSurvivesDamagedSongs)
{
    KITBYTES good;
    std::string error;
    ASSERT_TRUE(KIT_BuildRix(FixtureSong(), &good, &error));
    KITRIXINFO info;
    // Thirteen bytes are too few for the header, even though the signature at the front is intact.
    EXPECT_FALSE(KIT_ReadRix(good.data(), 13, &info, &error));
    KITBYTES bad = good;
    bad[1] = 0x56;
    EXPECT_FALSE(KIT_ReadRix(bad.data(), bad.size(), &info, &error));

    // Cut in the middle of the events: no end event, but everything read so far is kept.
    ASSERT_TRUE(KIT_ReadRix(good.data(), good.size() - 7, &info, &error));
    EXPECT_FALSE(info.fEnded);
    EXPECT_EQ(info.instruments.size(), 2u);
    // Offsets far beyond the data: no instruments, no events, no reads outside.
    bad = good;
    // These are the high bytes of the two little-endian offsets. The instrument offset 0x0010
    // becomes 0xFF10 and the event offset 0x0090 becomes 0xFF90, both far past the end of this
    // short song. The reader still reports success, only with empty lists.
    bad[9] = 0xFF;
    bad[13] = 0xFF;
    ASSERT_TRUE(KIT_ReadRix(bad.data(), bad.size(), &info, &error));
    EXPECT_TRUE(info.instruments.empty());
    EXPECT_TRUE(info.events.empty());
    // Events that name channels and instruments the model lacks are dropped and counted.
    bad = good;
    const size_t ev = 16 + 2 * 64;
    // At the first event just the value byte changes, so it remains an instrument change but names
    // number 9. Three bytes on, the command byte of the next event is replaced, and its low four
    // bits, 0xF, select channel 15. One drop for each gives the expected count of two.
    bad[ev] = 9;        // instrument 9 ...
    bad[ev + 3] = 0xCF; // ... and a note on channel 15
    ASSERT_TRUE(KIT_ReadRix(bad.data(), bad.size(), &info, &error));
    int dropped = 0;
    KIT_RixToSong(info, &dropped);
    EXPECT_EQ(dropped, 2);
}

TEST(SongText, ParsesNotationIntoTicks)
{
    const std::string library = "inst lead gm 73\nmod mult=1 tl=30 con=1\ncar mult=1 ar=15 wave=1\n";
    std::vector<KITINSTRUMENT> instruments;
    std::string error;
    ASSERT_TRUE(KIT_ParseInstruments(library, &instruments, &error)) << error;
    ASSERT_EQ(instruments.size(), 1u);
    EXPECT_EQ(instruments[0].rgwModulator[kOpLevel], 30);
    EXPECT_EQ(instruments[0].rgwModulator[kOpConnection], 1);
    EXPECT_EQ(instruments[0].rgwCarrier[kOpAttack], 15);
    EXPECT_EQ(instruments[0].wCarrierWave, 1);

    // Speed 3 makes a step three ticks, and two steps make a beat of six. A length stays in force
    // until the next one is given, so F#4 also lasts four steps. The repeat bracket opens on one
    // line of channel 0 and closes on the next, which shows that lines of a channel are joined
    // before they are played out.
    const std::string fixed = "title Test # a comment\n"
                              "speed 3\nsteps 2\n"
                              "inst drum drum 36\ncar ar=15\n"
                              "ch 0 lead v=100 gate=50 : A4:4 F#4 | r:2 [ Bb3:1 C4\n"
                              "ch 0 v=90 gate=100 : ]2 B7:2\n"
                              "ch 2 drum : C3:1\n";
    KITSONG song;
    // A stray "]" in a later line of channel 0: the error names the channel.
    EXPECT_FALSE(KIT_ParseSong(fixed + "ch 0 : ]3\n", instruments, &song, &error));
    EXPECT_NE(error.find("channel 0"), std::string::npos) << error;

    ASSERT_TRUE(KIT_ParseSong(fixed, instruments, &song, &error)) << error;
    EXPECT_EQ(song.strTitle, "Test");
    EXPECT_EQ(song.nTicksPerBeat, 6);
    ASSERT_EQ(song.channels.size(), 3u);
    ASSERT_EQ(song.instruments.size(), 2u); // lead and drum; channel 1 borrows lead
    EXPECT_EQ(song.instruments[song.channels[2].iInstrument].iDrumKey, 36);
    // Entries are start, length, pitch and volume. A4 takes 4 x 3 = 12 ticks and sounds for 6 at
    // gate 50. Bb3 takes 3 ticks, of which half is 1.5, rounded up to 2. The second pass of the
    // loop uses the settings of the line that closes it, volume 90 and gate 100, so the same notes
    // return with length 3. B7 then fills ticks 42 to 48, the end of the song.
    const std::vector<KITNOTE> want = {{0, 6, 69, 100}, {12, 6, 66, 100}, {30, 2, 58, 100}, {33, 2, 60, 100},
                                       {36, 3, 58, 90}, {39, 3, 60, 90},  {42, 6, 107, 90}};
    EXPECT_EQ(song.channels[0].notes, want);
    EXPECT_EQ(song.dwLength, 48u);
}

TEST(SongText, ErrorsNameTheLine)
{
    // No library is passed in, so each text must declare its own instruments, and a needle is a
    // fragment of the message and not the whole of it. Some cases sit just past a limit: level 64
    // where 63 is the highest, channel 11 where the numbers run from 0 to 10, and C9, which is
    // pitch 120, above the top pitch of 107.
    const struct
    {
        const char* text;
        const char* needle;
    } cases[] = {
        {"speed 4\ninst x\nch 0 x : C4 H4\n", "unknown token"},
        {"speed 4\nch 0 nothing : C4\n", "line 2"},
        {"ch 0 x : C4\n", "line 1"},
        {"speed 4\ninst x\nch 0 x : C9\n", "out of range"},
        {"speed 4\ninst x\nch 0 x : [ C4\n", "'['"},
        {"speed 4\ninst x\nmod tl=64\n", "line 3"},
        {"speed 4\ninst x\nmod colour=1\n", "unknown operator key"},
        {"speed 4\ninst x\nch 11 x : C4\n", "line 3"},
        {"speed 4\ninst x\ninst y\nch 0 x : C4\nch 0 y : D4\n", "another instrument"},
        {"speed 4\nlength 1\ninst x\nch 0 x : C4:4\n", "length"},
        {"inst x\nch 0 x : C4\n", "speed"},
        {"speed 4\ntempo 120\n", "unknown statement"},
    };
    for (const auto& c : cases)
    {
        KITSONG song;
        std::string error;
        EXPECT_FALSE(KIT_ParseSong(c.text, {}, &song, &error)) << c.text;
        EXPECT_NE(error.find(c.needle), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(MidiFormat, WriterOutputPassesTheReader)
{
    KITSONG song = FixtureSong();
    song.strTitle = "fixture";
    for (int format : {0, 1})
    {
        KITBYTES midi;
        std::string error;
        ASSERT_TRUE(KIT_BuildMidi(song, format, &midi, &error)) << error;
        KITMIDIINFO info;
        ASSERT_TRUE(KIT_ReadMidi(midi.data(), midi.size(), &info, &error)) << error;
        EXPECT_EQ(info.iFormat, format);
        EXPECT_EQ(info.nDivision, 28);
        EXPECT_EQ(info.dwTempo, 400000u); // 28 ticks of 1/70 s per beat
        // Format 0 merges everything into one track. Format 1 has a leading track for title and
        // tempo and then one for each of the three channels, the empty one included, hence four.
        ASSERT_EQ(info.tracks.size(), format == 0 ? 1u : 4u);
        size_t notes = 0;
        for (const KITMIDITRACK& t : info.tracks)
        {
            notes += t.nNoteOns;
            // Tracks end at the song's length and not at their own last note. Channel 2 falls
            // silent at tick 26, yet its track must run to 3020, so that the pause at the end
            // survives.
            EXPECT_EQ(t.dwEndTick, song.dwLength);
        }
        EXPECT_EQ(notes, 6u);
        if (format == 1)
        {
            EXPECT_EQ(info.tracks[0].strName, "fixture");
        }
    }
    KITBYTES midi;
    std::string error;
    EXPECT_FALSE(KIT_BuildMidi(song, 2, &midi, &error));
}

TEST(MidiFormat, ReaderCatchesBrokenStructure)
{
    KITBYTES good;
    std::string error;
    ASSERT_TRUE(KIT_BuildMidi(FixtureSong(), 1, &good, &error));
    KITMIDIINFO info;
    // Works on a copy of the good file, so damage does not add up from one check to the next, and
    // returns true when the reader refuses the result.
    const auto spoiled = [&](auto spoil)
    {
        KITBYTES b = good;
        spoil(b);
        return !KIT_ReadMidi(b.data(), b.size(), &info, &error);
    };
    EXPECT_TRUE(spoiled([](KITBYTES& b) { b[0] = 'X'; })) << "header tag";
    EXPECT_TRUE(spoiled([](KITBYTES& b) { b.resize(b.size() - 1); })) << "cut in the last track";
    // The header announces nine tracks while the file holds four. Byte 11 is the low half of the
    // big-endian track count.
    EXPECT_TRUE(spoiled([](KITBYTES& b) { b[11] = 9; })) << "track count";
    // A track closes with the bytes FF 2F 00, so the second last byte of the file is the type of
    // that event. Changing it to 2E leaves the last track without its end.
    EXPECT_TRUE(spoiled([](KITBYTES& b) { b[b.size() - 2] = 0x2E; })) << "no end-of-track";
    // Byte 18 is the highest byte of the first track's length, which follows the 14-byte header
    // and the four-letter track tag. Setting it to 0x7F claims about two gigabytes. The track's
    // data starts at 22 with a delta time, which places the first event's status at 23 for the
    // next check.
    EXPECT_TRUE(spoiled([](KITBYTES& b) { b[18] = 0x7F; })) << "track length past the file";
    // The first event of the tempo track turned into a data byte with no running status.
    EXPECT_TRUE(spoiled([](KITBYTES& b) { b[23] = 0x10; })) << "running status";
}

TEST(WaveFormat, WriterReaderAndSdlAgree)
{
    // The last value lies outside the range of -1 to 1 on purpose: the writer must clamp it to
    // full scale, since a wrapped sample would come back with the wrong sign. The tolerance of
    // 0.01 used below leaves room for one step of 8-bit audio, about 0.008.
    const std::vector<float> ramp = {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f, 2.0f};
    for (int bits : {8, 16})
    {
        KITBYTES wave;
        std::string error;
        ASSERT_TRUE(KIT_BuildWave(11025, bits, ramp, &wave, &error)) << error;
        KITWAVEINFO info;
        ASSERT_TRUE(KIT_ReadWave(wave.data(), wave.size(), &info, &error)) << error;
        EXPECT_EQ(info.dwRate, 11025u);
        EXPECT_EQ(info.wBits, bits);
        EXPECT_EQ(info.dwDataBytes, ramp.size() * bits / 8);
        const std::vector<float> back = KIT_WaveSamples(wave.data(), info);
        ASSERT_EQ(back.size(), ramp.size());
        for (size_t i = 0; i < ramp.size(); i++)
            EXPECT_NEAR(back[i], std::clamp(ramp[i], -1.0f, 1.0f), 0.01f);

        SDL_AudioSpec spec;
        Uint8* buf = nullptr;
        Uint32 len = 0;
        // The 1 asks SDL to close the memory stream itself, also on failure. The sample buffer
        // belongs to the test and is given back with SDL_FreeWAV. SDL serves as the second opinion
        // here, since a writer and a reader of the same toolkit could share a mistake.
        ASSERT_NE(SDL_LoadWAV_RW(SDL_RWFromConstMem(wave.data(), static_cast<int>(wave.size())), 1, &spec,
                                 &buf, &len),
                  nullptr)
            << SDL_GetError();
        EXPECT_EQ(spec.freq, 11025);
        EXPECT_EQ(spec.channels, 1);
        EXPECT_EQ(spec.format, bits == 8 ? AUDIO_U8 : AUDIO_S16LSB);
        EXPECT_EQ(len, ramp.size() * bits / 8);
        SDL_FreeWAV(buf);
    }
    KITBYTES wave;
    std::string error;
    EXPECT_FALSE(KIT_BuildWave(22050, 12, ramp, &wave, &error));

    ASSERT_TRUE(KIT_BuildWave(22050, 16, ramp, &wave, &error));
    KITWAVEINFO info;
    KITBYTES bad = wave;
    // Offset 40 is the low byte of the data chunk's size. The six 16-bit samples take 12 bytes,
    // and the field now claims 255.
    bad[40] = 0xFF; // data chunk longer than the file
    EXPECT_FALSE(KIT_ReadWave(bad.data(), bad.size(), &info, &error));
    bad = wave;
    memcpy(&bad[12], "junk", 4); // no fmt chunk
    EXPECT_FALSE(KIT_ReadWave(bad.data(), bad.size(), &info, &error));
    EXPECT_FALSE(KIT_ReadWave(wave.data(), 11, &info, &error));
}

TEST(WaveFormat, SynthesisAndDefinitions)
{
    // The tone has no attack or release, so it keeps its full height from the first sample to the
    // last. At 8000 samples a second, half a second gives 4000 of them. The second sound states no
    // rate and must get 22050.
    const std::string text = "sound 3 beep rate=8000 bits=8 peak=0.5\n"
                             "  sine len=0.5 freq=1000 attack=0 release=0\n"
                             "sound 4 sweep\n  noise len=0.1 freq=200>4000 rep=2 every=0.2\n";
    std::vector<KITSOUNDDEF> defs;
    std::string error;
    ASSERT_TRUE(KIT_ParseSoundDefs(text, &defs, &error)) << error;
    ASSERT_EQ(defs.size(), 2u);
    const std::vector<float> beep = KIT_SynthSound(defs[0]);
    ASSERT_EQ(beep.size(), 4000u);
    float peak = 0;
    int crossings = 0;
    for (size_t i = 0; i < beep.size(); i++)
    {
        peak = std::max(peak, std::fabs(beep[i]));
        if (i > 0 && beep[i - 1] < 0 && beep[i] >= 0) crossings++;
    }
    EXPECT_NEAR(peak, 0.5f, 0.001f);
    EXPECT_NEAR(crossings, 500, 2); // 1000 Hz for half a second
    // Two copies 0.2 s apart make a 0.3 s sound, the gap silent.
    const std::vector<float> sweep = KIT_SynthSound(defs[1]);
    EXPECT_EQ(sweep.size(), static_cast<size_t>(0.3 * 22050 + 0.5));
    // Sample 3307, at 0.15 s, lies midway between the end of the first copy at 0.1 s and the start
    // of the second at 0.2 s.
    EXPECT_EQ(sweep[static_cast<size_t>(0.15 * 22050)], 0.0f);

    // Each needle is the part of the message that tells an author where to look: the line, the
    // offending word or the setting with its value. The first case has a layer before any sound
    // was opened.
    const struct
    {
        const char* text;
        const char* needle;
    } bad[] = {
        {"  sine len=1\n", "line 1"},
        {"sound 1 a\nsound 1 b\n", "twice"},
        {"sound 1 a bits=12\n", "bits=12"},
        {"sound 1 a\n  organ len=1\n", "organ"},
        {"sound 1 a\n  sine len=30\n", "len=30"},
        {"sound 1 a\n  sine freq=0\n", "freq=0"},
        {"sound 1 a\n  sine rep=100 every=1\n", "rep=100"},
    };
    for (const auto& c : bad)
    {
        EXPECT_FALSE(KIT_ParseSoundDefs(c.text, &defs, &error)) << c.text;
        EXPECT_NE(error.find(c.needle), std::string::npos) << c.text << " -> " << error;
    }
}

// The pitch the player gives a note: the writer's note numbers are MIDI numbers (A4 = 440 Hz).
TEST(DemoAudio, PlayerSoundsNotesAtTheirPitch)
{
    KITSONG song;
    std::string error;
    // The modulator is turned down fully and the operators are added, not chained, so the carrier
    // alone is heard as a plain sine. That makes counting zero crossings a fair measure of pitch.
    // Fourteen steps of ten ticks are 140 ticks, or two seconds for each note.
    ASSERT_TRUE(KIT_ParseSong("speed 10\ninst sine\nmod tl=63 con=1\ncar mult=1 ar=15 sl=0 eg=1 rr=15\n"
                              "ch 0 sine v=127 gate=100 : A4:14 C6:14\n",
                              {}, &song, &error))
        << error;
    KITBYTES rix;
    ASSERT_TRUE(KIT_BuildRix(song, &rix, &error));
    const std::string dir = TEST_MakeTempDir();
    const std::string path = WriteTemp(dir, "pitch.rix", rix);
    CEmuopl opl(44100, true, false);
    opl.settype(Copl::TYPE_OPL2);
    CrixPlayer player(&opl);
    ASSERT_TRUE(player.load(path, CProvider_Filesystem()));
    player.rewind(0);
    std::vector<short> samples;
    // One player update is one tick of 1/70 s, and 44100 / 70 = 630 samples. The chip is opened as
    // 16-bit mono, so one short is one sample. The bound of five seconds in the loop stops a song
    // that does not end.
    short buf[630];
    while (player.update() && samples.size() < 44100 * 5)
    {
        opl.update(buf, 630);
        samples.insert(samples.end(), buf, buf + 630);
    }
    TEST_RemoveTree(dir);
    // Counts upward zero crossings between two times and divides by the duration, which gives
    // hertz. The caller must first check that enough samples exist, because the indexes are not
    // tested here.
    const auto frequency = [&](double from, double to)
    {
        int crossings = 0;
        for (size_t i = static_cast<size_t>(from * 44100) + 1; i < static_cast<size_t>(to * 44100); i++)
            if (samples[i - 1] < 0 && samples[i] >= 0) crossings++;
        return crossings / (to - from);
    };
    ASSERT_GE(samples.size(), 44100u * 4);
    // Both windows stay clear of the note changes at 0, 2 and 4 seconds, so attack and release do
    // not disturb the count.
    EXPECT_NEAR(frequency(0.5, 1.9), 440.0, 6.0);
    EXPECT_NEAR(frequency(2.5, 3.9), 1046.5, 12.0);
}

// The built "mus.mkf" as the engine loads it: the archive is accepted, every song number is
// its own chunk, composed songs sound and every song ends where the reader says.
TEST(DemoAudio, PlayerAcceptsEverySong)
{
    const DEMOAUDIO& audio = DemoAudio();
    ASSERT_EQ(audio.songs.size(), static_cast<size_t>(demoaudio::kSongCount));
    for (int n : {2, 3, 4, 5, 9, 17, 25, 26, 61}) EXPECT_TRUE(audio.composed[n]) << "fixed song " << n;
    for (const KITBYTES& s : audio.songs)
        ASSERT_GT(s.size(), 13u) << "an empty or tiny chunk shifts later songs";

    const std::string dir = TEST_MakeTempDir();
    const std::string path = WriteTemp(dir, "mus.mkf", KIT_BuildMKF(audio.songs));
    COUNTINGOPL opl;
    CrixPlayer player(&opl);
    ASSERT_TRUE(player.load(path, CProvider_Filesystem()));
    // The archive can go before the songs are played: later rewinds take them from what the player
    // has already loaded.
    TEST_RemoveTree(dir);
    for (int n = 0; n < demoaudio::kSongCount; n++)
    {
        KITRIXINFO info;
        std::string error;
        ASSERT_TRUE(KIT_ReadRix(audio.songs[n].data(), audio.songs[n].size(), &info, &error)) << n << error;
        const KITSONG song = KIT_RixToSong(info, nullptr);
        size_t notes = 0;
        for (const KITCHANNEL& c : song.channels) notes += c.notes.size();

        player.rewind(n);
        // Reset after the rewind, so that writes made while switching songs are not counted. The
        // chip's remembered key states are kept, which means a key still held at this point would
        // hide the next song's first note on that voice and show up as a count one too low.
        opl.nKeyOns = 0;
        DWORD ticks = 0;
        while (player.update() && ticks <= info.dwLength + 70) ticks++;
        // The song ends on the tick of its end event: a shifted chunk would end elsewhere.
        EXPECT_EQ(ticks, info.dwLength) << "song " << n;
        // Every note keys the chip on once; the fillers stay silent.
        EXPECT_EQ(opl.nKeyOns, static_cast<long>(notes)) << "song " << n;
        EXPECT_EQ(notes > 0, audio.composed[n]) << "song " << n;
    }
}

TEST(DemoAudio, MidiFallbackMatchesTheSongs)
{
    const DEMOAUDIO& audio = DemoAudio();
    ASSERT_EQ(audio.midis.size(), audio.songs.size());
    for (size_t n = 0; n < audio.songs.size(); n++)
    {
        KITRIXINFO rix;
        KITMIDIINFO midi;
        std::string error;
        ASSERT_TRUE(KIT_ReadRix(audio.songs[n].data(), audio.songs[n].size(), &rix, &error));
        ASSERT_TRUE(KIT_ReadMidi(audio.midis[n].data(), audio.midis[n].size(), &midi, &error))
            << n << ": " << error;
        const KITSONG song = KIT_RixToSong(rix, nullptr);
        size_t rixNotes = 0, midiNotes = 0;
        for (const KITCHANNEL& c : song.channels) rixNotes += c.notes.size();
        for (const KITMIDITRACK& t : midi.tracks) midiNotes += t.nNoteOns;
        EXPECT_EQ(midi.tracks.size(), song.channels.size() + 1) << n;
        EXPECT_EQ(midiNotes, rixNotes) << n;
        // Ticks of the two formats need not agree, so lengths are compared in seconds. A MIDI tick
        // lasts tempo / division microseconds, for example 400000 / 28, which is 1/70 s. The tempo
        // is a whole number of microseconds, so a small difference is allowed.
        EXPECT_NEAR(midi.tracks[0].dwEndTick * (midi.dwTempo / 1e6 / midi.nDivision),
                    rix.dwLength / static_cast<double>(kKitTicksPerSecond), 0.05)
            << n;
    }
}

TEST(DemoAudio, EverySoundLoadsInSdl)
{
    const DEMOAUDIO& audio = DemoAudio();
    ASSERT_EQ(audio.sounds.size(), static_cast<size_t>(demoaudio::kSoundCount));
    for (size_t n = 0; n < audio.sounds.size(); n++)
    {
        SDL_AudioSpec spec;
        Uint8* buf = nullptr;
        Uint32 len = 0;
        const KITBYTES& wave = audio.sounds[n];
        ASSERT_NE(SDL_LoadWAV_RW(SDL_RWFromConstMem(wave.data(), static_cast<int>(wave.size())), 1, &spec,
                                 &buf, &len),
                  nullptr)
            << "sound " << n << ": " << SDL_GetError();
        // Fillers must hold samples as well: a silent sound is acceptable, an empty one is not.
        ASSERT_GT(len, 0u) << n;
        EXPECT_EQ(spec.channels, 1) << n;
        SDL_FreeWAV(buf);
    }
    // The engine's own numbers and the story's are real sounds, not the silent filler.
    for (int n : {1, 2, 13, 18, 22, 28, 45, 78, 157, 212})
    {
        KITWAVEINFO info;
        std::string error;
        ASSERT_TRUE(KIT_ReadWave(audio.sounds[n].data(), audio.sounds[n].size(), &info, &error));
        float peak = 0;
        for (float f : KIT_WaveSamples(audio.sounds[n].data(), info)) peak = std::max(peak, std::fabs(f));
        EXPECT_GT(peak, 0.3f) << "sound " << n;
    }
}

TEST(AudioCommands, ListConvertAndReportErrors)
{
    const DEMOAUDIO& audio = DemoAudio();
    const std::string dir = TEST_MakeTempDir();
    const std::string mus = WriteTemp(dir, "mus.mkf", KIT_BuildMKF(audio.songs));
    const std::string sounds = WriteTemp(dir, "sounds.mkf", KIT_BuildMKF(audio.sounds));
    const std::string tool = TEST_Program("holtra-data");

    TESTRUN r = TEST_Run({tool, "rix", "list", mus}, dir);
    EXPECT_EQ(r.iStatus, 0) << r.strStderr;
    EXPECT_NE(r.strStdout.find("62 chunks"), std::string::npos) << r.strStdout;
    r = TEST_Run({tool, "rix", "to-midi", mus, "5", dir + "/005.mid"}, dir);
    EXPECT_EQ(r.iStatus, 0) << r.strStderr;
    KITMIDIINFO midi;
    std::string error;
    const std::string converted = TEST_ReadFile(dir + "/005.mid");
    // The converted file is compared with the built one by tracks, notes and tempo, not byte for
    // byte, so the two may differ in details such as names.
    ASSERT_TRUE(
        KIT_ReadMidi(reinterpret_cast<const BYTE*>(converted.data()), converted.size(), &midi, &error))
        << error;
    KITMIDIINFO built;
    ASSERT_TRUE(KIT_ReadMidi(audio.midis[5].data(), audio.midis[5].size(), &built, &error));
    ASSERT_EQ(midi.tracks.size(), built.tracks.size());
    for (size_t t = 0; t < midi.tracks.size(); t++)
        EXPECT_EQ(midi.tracks[t].nNoteOns, built.tracks[t].nNoteOns);
    EXPECT_EQ(midi.dwTempo, built.dwTempo);
    r = TEST_Run({tool, "wave", "info", sounds}, dir);
    EXPECT_EQ(r.iStatus, 0) << r.strStderr;
    EXPECT_NE(r.strStdout.find("213 chunks"), std::string::npos);
    // Rendering stays out of names others can plant links at: a link at the file name a fixed
    // temporary name would use (from the process number, kept by exec) must stay untouched.
    TEST_WriteFile(dir + "/victim", "keep");
    const char* kPlant = "echo $$ > \"$5/pid\"; ln -s \"$5/victim\" /tmp/holtra-render-$$.rix.tmp$$; "
                         "exec \"$1\" rix render \"$2\" 61 \"$3\"";
    // The word after the script becomes $0, so the tool is $1, the archive $2, the output file $3
    // and the directory $5. The tool replaces the shell through exec and keeps its process number,
    // which is how the link can be named before the tool starts.
    r = TEST_Run({"/bin/sh", "-c", kPlant, "sh", tool, mus, dir + "/61.wav", "", dir}, dir);
    EXPECT_EQ(r.iStatus, 0) << r.strStderr;
    EXPECT_EQ(TEST_ReadFile(dir + "/victim"), "keep");
    // The shell's echo ends the number with a newline, which must be cut off before it goes into a
    // file name. The names lie in /tmp, outside the test's directory, so they are removed one by
    // one. Unlinking a link leaves its target alone.
    const std::string pid = TEST_ReadFile(dir + "/pid").substr(0, TEST_ReadFile(dir + "/pid").find('\n'));
    for (const std::string& planted :
         {"/tmp/holtra-render-" + pid + ".rix.tmp" + pid, "/tmp/holtra-render-" + pid + ".rix"})
        unlink(planted.c_str());
    KITWAVEINFO info;
    const std::string rendered = TEST_ReadFile(dir + "/61.wav");
    ASSERT_TRUE(KIT_ReadWave(reinterpret_cast<const BYTE*>(rendered.data()), rendered.size(), &info, &error))
        << error;
    // Two bytes a sample at 44100 Hz turn the data size into seconds, and 168 ticks / 70 are 2.4
    // s.
    EXPECT_NEAR(info.dwDataBytes / 2.0 / 44100, 2.4, 0.05); // the song's 168 ticks

    // A song archive whose chunk 0 is no song: listed as invalid, with a failure status.
    std::vector<KITBYTES> broken = audio.songs;
    // The chunk does not start with the bytes AA 55 of a song. The other songs stay as they were,
    // so the report must count exactly one.
    broken[0] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    const std::string bad = WriteTemp(dir, "bad.mkf", KIT_BuildMKF(broken));
    r = TEST_Run({tool, "rix", "list", bad}, dir);
    EXPECT_NE(r.iStatus, 0);
    EXPECT_NE(r.strStderr.find("holtra-data: " + bad + ": 1 invalid songs"), std::string::npos)
        << r.strStderr;
    // Songs are numbered from 0, so 62 is the first number past the end of an archive with 62
    // chunks.
    r = TEST_Run({tool, "rix", "to-midi", mus, "62", dir + "/x.mid"}, dir);
    EXPECT_NE(r.iStatus, 0);
    EXPECT_NE(r.strStderr.find("no song 62"), std::string::npos) << r.strStderr;
    TEST_RemoveTree(dir);
}
