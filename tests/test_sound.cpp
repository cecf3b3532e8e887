// Sound effects: loading and conversion of WAVE chunks, the two channels, mixing over the
// music, the no-sound switch, the audio device's open/close results and CD audio without a drive.
#include "tests/audiotest.h"

namespace
{
class Sound : public AudioTest
{
protected:
    // Chunks: 0 empty, 1-4 one tenth of a second in four formats, 5 a 441 Hz sine at
    // 22050 Hz 8-bit, 6 a short quiet level, 7 a loud level, 8 garbage, 9 a truncated WAVE.
    void MakeSounds()
    {
        std::vector<KITBYTES> chunks(10);
        chunks[1] = AUDIOTEST_Wave(22050, 8, 2205, 0.25f);
        chunks[2] = AUDIOTEST_Wave(44100, 16, 4410, 0.25f);
        chunks[3] = AUDIOTEST_Wave(11025, 16, 1102, 0.25f);
        chunks[4] = AUDIOTEST_Wave(44100, 8, 4410, 0.25f);
        chunks[5] = AUDIOTEST_Wave(22050, 8, 22050, 0.5f, 441);
        chunks[6] = AUDIOTEST_Wave(44100, 16, 100, 0.25f);
        chunks[7] = AUDIOTEST_Wave(44100, 16, 44100, 0.75f);
        chunks[8] = KITBYTES(64, 0x5A);
        chunks[9] = chunks[2];
        chunks[9].resize(30);
        Write("sounds.mkf", KIT_BuildMKF(chunks));
    }
};

TEST_F(Sound, EffectsOfAnyRateAndWidthAreConvertedToTheDeviceFormatAtTheirLength)
{
    MakeSounds();
    Open();
    const SDL_AudioSpec spec = SOUND_GetSpecForTest();
    ASSERT_EQ(spec.freq, 44100);
    ASSERT_EQ(spec.format, AUDIO_S16LSB);
    ASSERT_EQ(spec.channels, 1);
    // 0.1 s each: 4410 samples of 16 bits, give or take a few frames of resampling.
    for (int n : {1, 2, 3, 4})
    {
        SOUND_PlayChannel(n, 0);
        EXPECT_NEAR(SOUND_GetChannelLengthForTest(0), 8820, 16) << "sound " << n;
    }
    g_fNoMusic = TRUE;
    SOUND_PlayChannel(2, 0);
    const std::vector<SHORT> out = Fill();
    EXPECT_NEAR(out[100], 8191, 2);
}

TEST_F(Sound, A22kHz8BitSineKeepsItsPitchAfterConversion)
{
    MakeSounds();
    Open();
    g_fNoMusic = TRUE;
    SOUND_PlayChannel(5, 0);
    EXPECT_NEAR(SOUND_GetChannelLengthForTest(0), 88200, 64);
    // Half a second of output: 441 Hz crosses upwards about 220 times.
    int crossings = 0;
    SHORT prev = 0;
    for (int b = 0; b < 21; b++)
        for (SHORT s : Fill())
        {
            if (prev < 0 && s >= 0) crossings++;
            prev = s;
        }
    EXPECT_NEAR(crossings, 441 * 21 * 1024 / 44100, 3);
}

TEST_F(Sound, BadOrMissingChunksLeaveTheChannelSilent)
{
    MakeSounds();
    Open();
    for (int n : {0, 8, 9, 10, 5000})
    {
        SOUND_PlayChannel(2, 0);
        SOUND_PlayChannel(n, 0);
        EXPECT_EQ(SOUND_GetChannelLengthForTest(0), -1) << "sound " << n;
    }
    SOUND_PlayChannel(2, 2); // no such channel
    EXPECT_EQ(SOUND_GetChannelLengthForTest(1), -1);
}

TEST_F(Sound, TheTwoChannelsMixTogetherAndANewEffectCutsOnlyItsOwn)
{
    MakeSounds();
    Open();
    g_fNoMusic = TRUE;
    SOUND_PlayChannel(7, 0);
    SOUND_PlayChannel(2, 1);
    std::vector<SHORT> out = Fill();
    EXPECT_EQ(out[10], 32767); // 0.75 + 0.25 saturates
    const INT iCh1 = SOUND_GetChannelLengthForTest(1);

    SOUND_PlayChannel(6, 0); // the short sound cuts the long one at once
    EXPECT_EQ(SOUND_GetChannelLengthForTest(0), 200);
    EXPECT_EQ(SOUND_GetChannelLengthForTest(1), iCh1);
    out = Fill();
    EXPECT_NEAR(out[50], 2 * 8191, 4); // both channels
    EXPECT_NEAR(out[150], 8191, 2);    // the short one has ended at 100 samples
    EXPECT_EQ(SOUND_GetChannelLengthForTest(0), 0);
    Fill();
    EXPECT_EQ(SOUND_GetChannelLengthForTest(0), -1); // finished buffer freed by the callback

    SOUND_PlayChannel(-1, 1);
    EXPECT_EQ(SOUND_GetChannelLengthForTest(1), -1);
    EXPECT_EQ(Peak(Fill()), 0);
}

TEST_F(Sound, EffectsMixOverTheMusicAndTheNoSoundSwitchKeepsOnlyTheMusic)
{
    MakeSounds();
    Write("mus.mkf", AUDIOTEST_SongArchive({7000}));
    Open();
    ASSERT_TRUE(RIX_IsReadyForTest());
    RIX_Play(1, TRUE, 0);
    Fill(); // the switch
    const int iMusic = Peak(Fill());
    ASSERT_GT(iMusic, 1000);
    ASSERT_LE(iMusic, 16384); // full music volume is half the emulator's range

    SOUND_PlayChannel(6, 0);
    std::vector<SHORT> out = Fill();
    int iOver = 0;
    for (int i = 0; i < 100; i++) iOver = std::max(iOver, std::abs(out[static_cast<size_t>(i)] - 0));
    EXPECT_GT(iOver, 8191 - iMusic - 1);

    SOUND_PlayChannel(7, 0);
    g_fNoSound = TRUE;
    EXPECT_LE(Peak(Fill()), 16384); // the loud effect is not mixed
    SOUND_PlayChannel(-1, 0);       // a no-op while sound is off
    EXPECT_GT(SOUND_GetChannelLengthForTest(0), 0);
    SOUND_PlayChannel(2, 1);
    EXPECT_EQ(SOUND_GetChannelLengthForTest(1), -1);
    EXPECT_EQ(RIX_GetCurrentMusicForTest(), 1);
}

TEST_F(Sound, OpenResultsAndClosingAreSafeWithoutSoundsOrAfterAFailure)
{
    // No "sounds.mkf": no device, effects are ignored, music goes to MIDI.
    EXPECT_EQ(SOUND_OpenAudio(), -2);
    SOUND_PlayChannel(1, 0);
    EXPECT_EQ(SOUND_GetChannelLengthForTest(0), -1);
    EXPECT_FALSE(RIX_IsReadyForTest());
    SOUND_CloseAudio();
    SOUND_CloseAudio();

    MakeSounds();
    Open();
    EXPECT_EQ(SOUND_OpenAudio(), -1);
    SOUND_PlayChannel(2, 0);
    SOUND_CloseAudio();
    EXPECT_EQ(SOUND_GetChannelLengthForTest(0), -1);
    Open(); // a second open after a close works
}

TEST_F(Sound, WithoutACdDriveTracksFailAndTheRixMusicPlaysOn)
{
    MakeSounds();
    Write("mus.mkf", AUDIOTEST_SongArchive({7000}));
    Open();
    RIX_Play(1, TRUE, 0);
    Fill();
    EXPECT_FALSE(SOUND_PlayCDA(5));
    EXPECT_FALSE(SOUND_PlayCDA(-1));
    EXPECT_EQ(RIX_GetCurrentMusicForTest(), 1);
    EXPECT_GT(Peak(Fill()), 1000);
}
} // namespace

namespace
{
// A drive of MP3 tracks from SDL's CD emulation: a track request stops the RIX music.
class SoundCd : public Sound
{
protected:
    void SetUp() override
    {
        m_strCd = TEST_MakeTempDir();
        // Tracks of silent MPEG-1 layer III frames (128 kbit/s, 44100 Hz, 417 bytes each).
        std::string frame = std::string("\xFF\xFB\x90\x00", 4) + std::string(413, '\0');
        std::string track;
        for (int i = 0; i < 100; i++) track += frame;
        for (int n = 1; n <= 3; n++) TEST_WriteFile(m_strCd + "/track0" + std::to_string(n) + ".mp3", track);
        setenv("SDL12COMPAT_FAKE_CDROM_PATH", m_strCd.c_str(), 1);
        Sound::SetUp();
    }
    void TearDown() override
    {
        Sound::TearDown();
        unsetenv("SDL12COMPAT_FAKE_CDROM_PATH");
        TEST_RemoveTree(m_strCd);
    }
    std::string m_strCd;
};

TEST_F(SoundCd, PlayingATrackStopsTheRixMusic)
{
    MakeSounds();
    Write("mus.mkf", AUDIOTEST_SongArchive({7000}));
    Open();
    RIX_Play(1, TRUE, 0);
    Fill();
    ASSERT_EQ(RIX_GetCurrentMusicForTest(), 1);
    if (SDL_CDNumDrives() < 1) GTEST_SKIP() << "no CD emulation";
    EXPECT_FALSE(SOUND_PlayCDA(-1));
    EXPECT_EQ(RIX_GetCurrentMusicForTest(), 1); // stopping CD audio leaves the music alone
    SOUND_PlayCDA(3);                           // whether the emulation plays silent frames is its own affair
    Fill();
    EXPECT_EQ(RIX_GetCurrentMusicForTest(), -1);
    EXPECT_EQ(Peak(Fill()), 0);
}
} // namespace

TEST(SoundWave, ChunkSizesPastTheDataAreCutToWhatIsThere)
{
    // A data chunk claiming 2 GiB over 4410 real samples: the loader would allocate the claim.
    KITBYTES wave = AUDIOTEST_Wave(44100, 8, 4410, 0.25f);
    size_t data = 12;
    while (memcmp(&wave[data], "data", 4) != 0) data += 8 + QEL_GetLE32(&wave[data + 4]);
    for (size_t at : {size_t{4}, data + 4})
    {
        wave[at] = 0x20;
        wave[at + 1] = wave[at + 2] = 0;
        wave[at + 3] = 0x80;
    }
    SDL_AudioSpec spec = {};
    LPBYTE buffer = nullptr;
    ASSERT_NE(SOUND_LoadVOCFromBuffer(wave.data(), &spec, &buffer, static_cast<int>(wave.size())), nullptr);
    EXPECT_EQ(spec.size, 4410u);
    SDL_FreeWAV(buffer);
}
