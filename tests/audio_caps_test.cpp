// SPDX-License-Identifier: MIT
// Device capabilities: the highest rate per format kind from the devices'
// format flags, and whether the current sample can be played.
#include "files_fixture.h"

namespace {

class AudioCaps : public FilesFixture {
  protected:
    void Probe(DWORD out, DWORD in) {
        SetScriptedCaps(out, in);
        ProbeDeviceCaps();
    }
    void Format(uint16_t channels, uint16_t bits, uint32_t rate) {
        ed.channels = channels;
        ed.bitsPerSample = bits;
        ed.frameBytes = uint16_t(channels * bits / 8);
        ed.sampleRate = rate;
    }
};

TEST_F(AudioCaps, HighestRatePerKind) {
    struct Case {
        DWORD formats;
        uint32_t rates[4];
    } cases[] = {
        {0xFFF, {44100, 44100, 44100, 44100}},
        {0x011, {22050, 0, 0, 0}},
        {0x000, {0, 0, 0, 0}},
        {WAVE_FORMAT_4M08 | WAVE_FORMAT_1S16, {44100, 0, 0, 11025}},  // a gap below still counts
        {WAVE_FORMAT_1S08 | WAVE_FORMAT_2M16 | WAVE_FORMAT_4S16, {0, 11025, 22050, 44100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formats);
        Probe(c.formats, c.formats);
        for (int kind = 0; kind < 4; ++kind) {
            EXPECT_EQ(ed.outMaxRate[kind], c.rates[kind]) << kind;
            EXPECT_EQ(ed.inMaxRate[kind], c.rates[kind]) << kind;
        }
    }
    // Output and input are read from their own devices.
    Probe(0x011, 0x400);
    EXPECT_EQ(ed.outMaxRate[0], 22050u);
    EXPECT_EQ(ed.outMaxRate[2], 0u);
    EXPECT_EQ(ed.inMaxRate[0], 0u);
    EXPECT_EQ(ed.inMaxRate[2], 44100u);
    // A probe starts from nothing: no device leaves no rate of an earlier one.
    Probe(0, 0);
    for (int kind = 0; kind < 4; ++kind) EXPECT_EQ(ed.outMaxRate[kind] + ed.inMaxRate[kind], 0u);
    EXPECT_TRUE(Messages().empty());
}

// A device that is there but whose capability query fails counts as one
// without formats: nothing undefined is read from the failed answer.
TEST_F(AudioCaps, AFailedQueryCountsAsNoFormats) {
    FailNextWaveCall(WaveCall::Caps, MMSYSERR_NODRIVER);
    Probe(0xFFF, 0xFFF);
    for (int kind = 0; kind < 4; ++kind) EXPECT_EQ(ed.outMaxRate[kind], 0u) << "output, kind " << kind;
    for (int kind = 0; kind < 4; ++kind) EXPECT_EQ(ed.inMaxRate[kind], 44100u) << "input, kind " << kind;
    FailNextWaveCall(WaveCall::Caps, MMSYSERR_ERROR);
    SetScriptedCaps(0, 0xFFF);
    ProbeDeviceCaps();
    for (int kind = 0; kind < 4; ++kind) EXPECT_EQ(ed.inMaxRate[kind], 0u) << "input, kind " << kind;
    EXPECT_TRUE(Messages().empty());
}

TEST_F(AudioCaps, RateLimitWithoutMessage) {
    Probe(0x011, 0);
    Format(1, 8, 22050);
    UpdateCanPlay();
    EXPECT_EQ(ed.maxPlayRate, 22050u);
    EXPECT_TRUE(ed.canPlay);
    ed.sampleRate = 22051;
    RecheckCanPlay();
    EXPECT_FALSE(ed.canPlay);
    ed.sampleRate = 5000;  // below the lowest flagged rate still plays
    RecheckCanPlay();
    EXPECT_TRUE(ed.canPlay);
    ed.sampleRate = 44100;
    UpdateCanPlay();  // supported kind, too fast: no message
    EXPECT_FALSE(ed.canPlay);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(AudioCaps, UnsupportedKindWarns) {
    Probe(0x011, 0);
    Format(1, 16, 11025);
    UpdateCanPlay();
    EXPECT_EQ(Messages(), std::vector<std::string>{msg::kDeviceFormat});
    EXPECT_FALSE(ed.canPlay);
    EXPECT_EQ(ed.maxPlayRate, 0u);
    // Back to 8 bits: playable, without a message.
    Format(1, 8, 11025);
    UpdateCanPlay();
    EXPECT_TRUE(ed.canPlay);
    // Any channel count but 1 is stereo, any width but 8 is 16-bit.
    Probe(WAVE_FORMAT_1S16, 0);
    Format(3, 24, 8000);
    UpdateCanPlay();
    EXPECT_TRUE(ed.canPlay);
    EXPECT_EQ(ed.maxPlayRate, 11025u);
    EXPECT_TRUE(Messages().empty());
}

// Without an output device every loaded file brings the warning, and the
// load still succeeds.
TEST_F(AudioCaps, NoOutputDeviceWhileOpening) {
    Probe(0, 0);
    Open(Write("a.wav", WavFile(1, 8000, 8, Pattern(10))));
    EXPECT_EQ(Messages(), std::vector<std::string>{msg::kDeviceFormat});
    EXPECT_TRUE(ed.haveSample);
    EXPECT_FALSE(ed.canPlay);
}

// The capability queries of the audio service over SDL's dummy driver: a
// device that SDL offers supports every format.
TEST_F(AudioCaps, SdlDeviceSupportsAllFormats) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string driver = getenv("SDL_AUDIODRIVER");
    if (driver != "dummy" && driver != "disk") GTEST_SKIP() << "needs SDL's dummy or disk driver";
    SetScriptedDevice(false);
    ProbeDeviceCaps();
    SetScriptedDevice(true);
    for (int kind = 0; kind < 4; ++kind) {
        EXPECT_EQ(ed.outMaxRate[kind], 44100u);
        EXPECT_EQ(ed.inMaxRate[kind], 44100u);
    }
}

// The devices asked ahead on the service's own thread give the probe
// exactly what asking on this thread gives, with SDL's devices there and
// with a driver that cannot start; every call of the service waits for the
// answer, so a query or an open made at once is answered as usual.
TEST_F(AudioCaps, DevicesAskedAheadGiveTheSameProbe) {
    const char* was = getenv("SDL_AUDIODRIVER");
    const std::string saved = was ? was : "";
    if (saved != "" && saved != "dummy" && saved != "disk")
        GTEST_SKIP() << "needs SDL's dummy or disk driver";
    struct Case {
        const char* driver;
        uint32_t rate;  // every entry, both directions
    };
    for (const Case& c : {Case{"dummy", 44100}, Case{"no-such-driver", 0}}) {
        SCOPED_TRACE(c.driver);
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        SetScriptedDevice(false);
        RestartSdlAudio();
        ProbeDeviceCaps();
        uint32_t here[8];
        for (int k = 0; k < 4; ++k) here[k] = ed.outMaxRate[k], here[4 + k] = ed.inMaxRate[k];
        for (int round = 0; round < 3; ++round) {
            RestartSdlAudio();
            for (int k = 0; k < 4; ++k) ed.outMaxRate[k] = ed.inMaxRate[k] = 12345;
            waveStartDeviceQuery();
            // Asked at once, from this thread: it waits for the answer.
            EXPECT_EQ(waveOutGetNumDevs(), c.rate ? 1u : 0u);
            EXPECT_TRUE(waveDeviceQueryDone());
            ProbeDeviceCaps();
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(ed.outMaxRate[k], here[k]);
                EXPECT_EQ(ed.inMaxRate[k], here[4 + k]);
                EXPECT_EQ(ed.outMaxRate[k], c.rate);
            }
        }
        // Turning the scripted device back on waits for a query under way.
        RestartSdlAudio();
        waveStartDeviceQuery();
        SetScriptedDevice(true);
        EXPECT_TRUE(waveDeviceQueryDone());
    }
    if (saved.empty())
        unsetenv("SDL_AUDIODRIVER");
    else
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    SetScriptedDevice(false);
    RestartSdlAudio();
    SetScriptedDevice(true);
}

// With the scripted device nothing is asked ahead: the query is done at once.
TEST_F(AudioCaps, TheScriptedDeviceIsNotAskedAhead) {
    SetScriptedDevice(true);
    waveStartDeviceQuery();
    EXPECT_TRUE(waveDeviceQueryDone());
}

}  // namespace
