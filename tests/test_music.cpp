// Music: song switches, fades and song ends rendered through the audio callback on a test
// clock; the demo's songs; the MIDI fallback through a fake MIDI driver.
#include "tests/audiotest.h"
#include "tools/kit/midi.h"

#include <filesystem>

namespace
{
constexpr DWORD kLong = 7000; // ticks: 100 s, never ends in a test
constexpr DWORD kShort = 21;  // 0.3 s: ends within 13 buffers

class Music : public AudioTest
{
protected:
    // Song 1 and 2 long, song 3 short.
    void OpenSongs()
    {
        Write("sounds.mkf", KIT_BuildMKF({AUDIOTEST_Wave(44100, 16, 10, 0.1f)}));
        Write("mus.mkf", AUDIOTEST_SongArchive({kLong, kLong, kShort}));
        Open();
        ASSERT_TRUE(RIX_IsReadyForTest());
    }
    // Starts a song at full volume at once.
    void StartNow(INT n, BOOL fLoop)
    {
        RIX_Play(n, fLoop, 0);
        Fill();
        ASSERT_EQ(RIX_GetCurrentMusicForTest(), n);
        Fill();
    }
};

TEST_F(Music, ASongStartedWithoutFadeSoundsFromTheBufferAfterTheSwitch)
{
    OpenSongs();
    EXPECT_EQ(Peak(Fill()), 0);
    RIX_Play(1, TRUE, 0);
    EXPECT_EQ(Peak(Fill()), 0); // the switch happens in this buffer
    EXPECT_EQ(RIX_GetCurrentMusicForTest(), 1);
    const int iPeak = Peak(Fill());
    EXPECT_GT(iPeak, 1000);
    EXPECT_LE(iPeak, 16384);
    g_fNoMusic = TRUE;
    EXPECT_EQ(Peak(Fill()), 0);
}

TEST_F(Music, ASwitchFadesTheOldSongOutAndTheNewOneInOverHalfTheTimeEach)
{
    OpenSongs();
    StartNow(1, TRUE);
    int iFull = 0;
    for (int i = 0; i < 4; i++) iFull = std::max(iFull, Peak(Fill()));

    g_dwTestTicks = 10000;
    RIX_Play(2, TRUE, 2.0f);
    struct STEP
    {
        DWORD t;
        INT iMusic; // expected after the buffer
        int iMaxPeak;
        bool fSound;
    };
    const STEP steps[] = {
        {10000, 1, 16384, true},         // volume 64
        {10500, 1, iFull / 2 + 2, true}, // volume 32
        {10990, 1, 0, false},            // volume 0 near the end
        {11000, 2, 0, false},            // switch: this buffer is silent
        {11001, 2, 0, false},            // fading in from 0
        {11500, 2, 8192, true},          // volume 32: at most half the emulator's range / 2
        {12000, 2, 16384, true},         // fade over: full volume
    };
    for (const STEP& s : steps)
    {
        g_dwTestTicks = s.t;
        const int iPeak = Peak(Fill());
        EXPECT_EQ(RIX_GetCurrentMusicForTest(), s.iMusic) << "t " << s.t;
        EXPECT_LE(iPeak, s.iMaxPeak) << "t " << s.t;
        if (s.fSound)
        {
            EXPECT_GT(iPeak, 0) << "t " << s.t;
        }
    }
}

TEST_F(Music, RequestingSilenceFadesOutThenStops)
{
    OpenSongs();
    StartNow(1, TRUE);
    g_dwTestTicks = 5000;
    RIX_Play(0, FALSE, 1.0f);
    g_dwTestTicks = 5250;
    EXPECT_GT(Peak(Fill()), 0);
    g_dwTestTicks = 5500;
    Fill();
    EXPECT_EQ(RIX_GetCurrentMusicForTest(), -1);
    EXPECT_EQ(Peak(Fill()), 0);
}

TEST_F(Music, TheSoundingSongIsNotDisturbedAndAFadeTowardsAnotherIsNotCancelled)
{
    OpenSongs();
    StartNow(1, TRUE);
    RIX_Play(1, FALSE, 2.0f); // same song: no fade, no restart
    g_dwTestTicks += 999;
    EXPECT_GT(Peak(Fill()), 1000);

    g_dwTestTicks = 20000;
    RIX_Play(2, TRUE, 2.0f);
    g_dwTestTicks = 20500;
    RIX_Play(1, TRUE, 2.0f); // 1 still sounds: ignored
    g_dwTestTicks = 21000;
    Fill();
    EXPECT_EQ(RIX_GetCurrentMusicForTest(), 2);
}

TEST_F(Music, AShortSongEndsOnceOrLoops)
{
    OpenSongs();
    StartNow(3, FALSE);
    for (int i = 0; i < 20; i++) Fill();
    EXPECT_EQ(RIX_GetCurrentMusicForTest(), -1);
    EXPECT_EQ(Peak(Fill()), 0);
    StartNow(3, FALSE); // the same number plays again
    EXPECT_GT(Peak(Fill()), 0);

    RIX_Play(0, FALSE, 0);
    Fill();
    StartNow(3, TRUE);
    int iLate = 0;
    for (int i = 0; i < 40; i++) iLate = std::max(i < 30 ? 0 : iLate, Peak(Fill()));
    EXPECT_EQ(RIX_GetCurrentMusicForTest(), 3);
    EXPECT_GT(iLate, 0); // still sounding three song lengths later
}

TEST_F(Music, ANumberBeyondTheArchiveIsSilence)
{
    OpenSongs();
    StartNow(1, TRUE);
    RIX_Play(40, TRUE, 0);
    Fill();
    EXPECT_EQ(RIX_GetCurrentMusicForTest(), -1);
    EXPECT_EQ(Peak(Fill()), 0);
}

TEST_F(Music, TheDemoSongsLoadAndSound)
{
    TEST_SKIP_WITHOUT_DEMO();
    const std::string demo = HOLTRA_BINARY_DIR "/demo-data/mus.mkf";
    if (!std::filesystem::exists(demo)) GTEST_SKIP() << "no demo data";
    std::filesystem::copy_file(demo, "mus.mkf");
    Write("sounds.mkf", KIT_BuildMKF({AUDIOTEST_Wave(44100, 16, 10, 0.1f)}));
    Open();
    ASSERT_TRUE(RIX_IsReadyForTest());
    for (INT n : {3, 4, 5})
    {
        RIX_Play(n, TRUE, 0);
        Fill();
        int iPeak = 0;
        for (int i = 0; i < 100; i++) iPeak = std::max(iPeak, Peak(Fill())); // 2.3 s
        EXPECT_GT(iPeak, 100) << "song " << n;
        EXPECT_LE(iPeak, 16384) << "song " << n;
    }
}

// MIDI fallback: a fake driver records the files and plays until told otherwise.
std::vector<std::string> g_Loaded;
int g_nFreed = 0;
int g_fActive = 0;
NativeMidiSong* g_pFake = reinterpret_cast<NativeMidiSong*>(&g_nFreed);
const MIDIDRIVER kFake = {
    [](const char* f) -> NativeMidiSong*
    {
        g_Loaded.push_back(f);
        return std::string(f).find("404") == std::string::npos ? g_pFake : nullptr;
    },
    [](NativeMidiSong*) { g_fActive = 1; },
    []() { return g_fActive; },
    [](NativeMidiSong*) { g_nFreed++; },
};

class Midi : public AudioTest
{
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        g_Loaded.clear();
        g_nFreed = 0;
        g_fActive = 0;
        MIDI_SetDriverForTest(&kFake);
    }
};

TEST_F(Midi, WithoutMusMkfSongsPlayFromTheMusicsFolderAndLoopThroughTheCheck)
{
    Write("sounds.mkf", KIT_BuildMKF({AUDIOTEST_Wave(44100, 16, 10, 0.1f)}));
    Open();
    ASSERT_FALSE(RIX_IsReadyForTest());

    RIX_Play(5, TRUE, 1.0f);
    ASSERT_EQ(g_Loaded, std::vector<std::string>{".//musics/005.mid"});
    EXPECT_EQ(iMidCurrent, 5);
    RIX_Play(5, FALSE, 0); // already sounding: no restart
    MIDI_CheckLoop();
    EXPECT_EQ(g_Loaded.size(), 1u);

    g_fActive = 0; // the song ended: the check reloads it
    MIDI_CheckLoop();
    EXPECT_EQ(g_Loaded.size(), 2u);
    EXPECT_EQ(g_nFreed, 1);

    RIX_Play(12, FALSE, 0);
    EXPECT_EQ(g_Loaded.back(), ".//musics/012.mid");
    g_fActive = 0;
    MIDI_CheckLoop(); // not looping: stays ended
    EXPECT_EQ(g_Loaded.size(), 3u);

    RIX_Play(404, TRUE, 0); // missing file: silence
    EXPECT_EQ(iMidCurrent, -1);
    g_fNoMusic = TRUE;
    RIX_Play(7, TRUE, 0);
    EXPECT_EQ(g_Loaded.size(), 4u);
    EXPECT_EQ(iMidCurrent, -1);
}

TEST_F(Midi, ARejectedMusMkfOrNoDeviceAlsoFallsBack)
{
    Write("mus.mkf", KITBYTES(32, 0)); // chunk 0 is no song
    Write("sounds.mkf", KIT_BuildMKF({AUDIOTEST_Wave(44100, 16, 10, 0.1f)}));
    Open();
    EXPECT_FALSE(RIX_IsReadyForTest());
    RIX_Play(2, TRUE, 0);
    EXPECT_EQ(g_Loaded.size(), 1u);
    SOUND_CloseAudio();
    EXPECT_EQ(g_nFreed, 1); // closing releases the song

    std::filesystem::remove("sounds.mkf");
    EXPECT_EQ(SOUND_OpenAudio(), -2);
    RIX_Play(3, TRUE, 0);
    EXPECT_EQ(g_Loaded.back(), ".//musics/003.mid");
}
} // namespace

namespace
{
// A MIDI file of one held piano note of two seconds.
KITBYTES HeldNoteMidi()
{
    KITSONG song;
    KITINSTRUMENT piano;
    piano.strName = "piano";
    song.instruments = {piano};
    song.channels.resize(1);
    song.channels[0].notes.push_back({0, 2 * kKitTicksPerSecond, 60, 127});
    song.dwLength = 2 * kKitTicksPerSecond;
    KITBYTES midi;
    std::string error;
    EXPECT_TRUE(KIT_BuildMidi(song, 1, &midi, &error)) << error;
    return midi;
}

// Mean absolute level of 16-bit samples [from, to).
double Level(const std::vector<SHORT>& v, size_t from, size_t to)
{
    double sum = 0;
    for (size_t i = from; i < to && i < v.size(); i++) sum += std::abs(static_cast<int>(v[i]));
    return to > from ? sum / static_cast<double>(to - from) : 0;
}

class MidiMixer : public AudioTest
{
};

// With no effects device the synthesiser opens one of its own and the song sounds.
TEST_F(MidiMixer, WithoutTheEffectsDeviceTheSongPlaysOnADeviceOfItsOwn)
{
    std::filesystem::create_directory("musics");
    Write("musics/005.mid", HeldNoteMidi());
    EXPECT_EQ(SOUND_OpenAudio(), -2);
    RIX_Play(5, TRUE, 0);
    EXPECT_EQ(iMidCurrent, 5);
    EXPECT_NE(native_midi_active(), 0);
    EXPECT_NE(SDL_GetAudioStatus(), SDL_AUDIO_STOPPED);
    MIDI_CheckLoop(); // still sounding: nothing restarts
    EXPECT_EQ(iMidCurrent, 5);
    RIX_Play(0, FALSE, 0);
    EXPECT_EQ(iMidCurrent, -1);
    RIX_Play(6, TRUE, 0); // no such file
    EXPECT_EQ(iMidCurrent, -1);
    Write("musics/007.mid", AUDIOTEST_Wave(44100, 16, 100, 0.5f)); // not a MIDI file
    RIX_Play(7, TRUE, 0);
    EXPECT_EQ(iMidCurrent, -1);
    RIX_Shutdown();
    EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_STOPPED);
}

// "sounds.mkf" holds the device and "mus.mkf" is missing: the MIDI song is rendered by the
// game's own callback, so it sounds on the disk driver's output under and after an effect.
TEST_F(MidiMixer, TheSongMixesWithTheEffectsOnTheGamesDevice)
{
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    const std::string out = m_strDir + "/device.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1); // as fast as the callback renders
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    constexpr int kEffect = 44100 / 4; // a quarter second
    // A constant level, so what the song adds under it shows as the difference.
    constexpr float kEffectLevel = 0.1f;
    Write("sounds.mkf", KIT_BuildMKF({AUDIOTEST_Wave(44100, 16, kEffect, kEffectLevel)}));
    std::filesystem::create_directory("musics");
    Write("musics/003.mid", HeldNoteMidi());
    ASSERT_EQ(SOUND_OpenAudio(), 0);
    // The song and the effect start in the same buffer; the device writes silence until then.
    SDL_PauseAudio(1);
    RIX_Play(3, FALSE, 0);
    SOUND_PlayChannel(0, 0);
    EXPECT_EQ(iMidCurrent, 3);
    std::error_code ec;
    const size_t dwBefore = std::filesystem::file_size(out, ec);
    SDL_PauseAudio(0);

    // Two seconds of output after that; the wait is bounded so a stalled device fails instead
    // of hanging.
    constexpr size_t kBytes = 2 * 2 * 44100;
    for (int i = 0; i < 2000 && std::filesystem::file_size(out, ec) < dwBefore + kBytes; i++) SDL_Delay(5);
    SOUND_CloseAudio();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string raw = TEST_ReadFile(out);
    ASSERT_GE(raw.size(), dwBefore + kBytes);
    std::vector<SHORT> samples(kBytes / 2);
    memcpy(samples.data(), raw.data() + (dwBefore & ~size_t{1}), kBytes);
    size_t start = 0;
    while (start < samples.size() && samples[start] == 0) start++;
    ASSERT_LT(start, samples.size() / 4) << "the device wrote nothing but silence";
    const int iEffect = static_cast<int>(std::lround(kEffectLevel * 32767));
    std::vector<SHORT> song(samples.begin() + start, samples.begin() + start + kEffect);
    for (SHORT& v : song) v = static_cast<SHORT>(v - iEffect);
    EXPECT_GT(Level(song, 16, song.size() - 16), 100.0) << "the song under the effect";
    EXPECT_GT(Level(samples, start + kEffect + 2048, start + kEffect + 44100), 100.0) << "the song after the effect";
}
} // namespace
