// SPDX-License-Identifier: MIT
// The waveform-audio service's calls on the scripted device: handles,
// headers, positions through loops, recording, failures and error texts.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "audio_support.h"
#include "platform/wave/wave_internal.h"

using namespace audio_test;

namespace {
// Runs the service's calls against a scripted device whose clock moves only when a test calls
// ScriptedAdvance, so positions and byte counts can be checked exactly instead of within a margin.
// A typical test opens a handle, prepares a header over its own vector, queues it, moves the
// device and ends the buffer with ScriptedDone, a reset or a stop. Results are read from return
// codes, header flags, the scripted state and notices posted to the fixture's window. A queued
// buffer blocks both unprepare and close, so it must come back first, and every handle must be
// closed before TearDown counts them.
class AudioService : public ::testing::Test {
  protected:
    // The window comes first because NoticeWindow resets the windowing layer. The final drain
    // takes every queued message, not only MM_WOM_DONE, so a test's later counts start from an
    // empty queue.
    void SetUp() override {
        hwnd = NoticeWindow();
        SetScriptedDevice(true);
        ResetScriptedDevice();
        DrainCount(hwnd, MM_WOM_DONE);
    }
    // The handle count is an EXPECT, so the windowing layer is reset even when a test has left a
    // handle open.
    void TearDown() override {
        EXPECT_EQ(OpenWaveHandleCount(), 0) << "a test left a handle open";
        ResetWindowing();
    }
    // Uses EXPECT because a gtest ASSERT cannot be used in a function that returns a value; a
    // failed open is reported here and the test goes on with whatever handle it got.
    HWAVEOUT OpenOut(const PCMWAVEFORMAT& f) {
        HWAVEOUT out = 0;
        EXPECT_EQ(waveOutOpen(&out, WAVE_MAPPER, &f, hwnd, 0, CALLBACK_WINDOW | WAVE_ALLOWSYNC),
                  MMSYSERR_NOERROR);
        return out;
    }
    HWND hwnd = 0;
};

// The header points into the vector's own storage, so the vector must neither be resized nor
// destroyed while the header is in use. With loops at 0 both loop flags stay clear; any other
// count sets both, since one alone does not loop.
WAVEHDR Header(std::vector<uint8_t>& data, DWORD loops = 0) {
    WAVEHDR h = {};
    h.lpData = reinterpret_cast<char*>(data.data());
    h.dwBufferLength = DWORD(data.size());
    if (loops) {
        h.dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
        h.dwLoops = loops;
    }
    return h;
}

}  // namespace

TEST_F(AudioService, OpenRefusesFormatsAndDevicesItCannotServe) {
    struct Case {
        const char* what;
        PCMWAVEFORMAT format;
        UINT device;
        MMRESULT expected;
    };
    // Each of these three starts from a valid format and has one field spoiled, so a refusal can
    // only come from that field.
    PCMWAVEFORMAT notPcm = Pcm(11025, 1, 8);
    notPcm.wf.wFormatTag = 2;
    // Two channels of 16 bits need a block align of 2 * 16 / 8 = 4, so 2 contradicts the other
    // fields.
    PCMWAVEFORMAT badAlign = Pcm(11025, 2, 16);
    badAlign.wf.nBlockAlign = 2;
    // At 22050 Hz with one byte per frame the average must be 22050 bytes per second; 11025 is
    // half of that.
    PCMWAVEFORMAT badAverage = Pcm(22050, 1, 8);
    badAverage.wf.nAvgBytesPerSec = 11025;
    const Case cases[] = {
        {"not PCM", notPcm, WAVE_MAPPER, WAVERR_BADFORMAT},
        {"three channels", Pcm(11025, 3, 8), WAVE_MAPPER, WAVERR_BADFORMAT},
        {"12 bits", Pcm(11025, 1, 12), WAVE_MAPPER, WAVERR_BADFORMAT},
        {"block align", badAlign, WAVE_MAPPER, WAVERR_BADFORMAT},
        {"average rate", badAverage, WAVE_MAPPER, WAVERR_BADFORMAT},
        {"rate 0", Pcm(0, 1, 8), WAVE_MAPPER, WAVERR_BADFORMAT},
        {"device 3", Pcm(11025, 1, 8), 3, MMSYSERR_BADDEVICEID},
        {"5000 Hz", Pcm(5000, 1, 8), WAVE_MAPPER, MMSYSERR_NOERROR},
        {"192000 Hz stereo 16", Pcm(192000, 2, 16), 0, MMSYSERR_NOERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWAVEOUT out = 0;
        MMRESULT r = waveOutOpen(&out, c.device, &c.format, hwnd, 0, CALLBACK_WINDOW);
        EXPECT_EQ(r, c.expected) << c.what;
        // Only a successful open yields a handle to close. Closing it within the round keeps one
        // case from holding the device when the next one opens it.
        if (r == MMSYSERR_NOERROR) {
            EXPECT_EQ(waveOutClose(out), MMSYSERR_NOERROR);
        }
    }
    // A missing format is a bad parameter, reported differently from a format that is present but
    // not supported.
    HWAVEOUT out = 0;
    EXPECT_EQ(waveOutOpen(&out, WAVE_MAPPER, nullptr, hwnd, 0, CALLBACK_WINDOW), MMSYSERR_INVALPARAM);
}

TEST_F(AudioService, HandlesThatNameNothingOrTheOtherDirectionAreRefused) {
    PCMWAVEFORMAT f = Pcm(11025, 1, 8);
    HWAVEOUT out = OpenOut(f);
    MMTIME t = {};
    t.wType = TIME_BYTES;
    // The handle is open and valid at this point, so these refusals come from its direction alone.
    // The output must survive them: its own close still succeeds afterwards.
    EXPECT_EQ(waveInStart(out), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveInGetPosition(out, &t, sizeof t), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveInClose(out), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveOutClose(out), MMSYSERR_NOERROR);
    // Closed: the same number is now stale.
    EXPECT_EQ(waveOutReset(out), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveOutPause(out), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveOutGetPosition(out, &t, sizeof t), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveOutClose(0), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveOutClose(out), MMSYSERR_INVALHANDLE);
}

TEST_F(AudioService, OneBufferGoesThroughPrepareWriteResetAndUnprepare) {
    std::vector<uint8_t> data(1000, 1);
    WAVEHDR h = Header(data);
    HWAVEOUT out = OpenOut(Pcm(11025, 1, 8));
    EXPECT_EQ(waveOutWrite(out, &h, sizeof h), WAVERR_UNPREPARED);
    // A size one byte short is refused and leaves the header as it was, which is why the same
    // header can be prepared properly on the next line.
    EXPECT_EQ(waveOutPrepareHeader(out, &h, sizeof h - 1), MMSYSERR_INVALPARAM);
    ASSERT_EQ(waveOutPrepareHeader(out, &h, sizeof h), MMSYSERR_NOERROR);
    EXPECT_TRUE(h.dwFlags & WHDR_PREPARED);
    ASSERT_EQ(waveOutWrite(out, &h, sizeof h), MMSYSERR_NOERROR);
    EXPECT_TRUE(h.dwFlags & WHDR_INQUEUE);
    EXPECT_EQ(ScriptedState().bufferBytes, 1000u);
    // The one buffer is busy: no second write, no release, no close.
    EXPECT_EQ(waveOutWrite(out, &h, sizeof h), WAVERR_STILLPLAYING);
    EXPECT_EQ(waveOutUnprepareHeader(out, &h, sizeof h), WAVERR_STILLPLAYING);
    EXPECT_EQ(waveOutClose(out), WAVERR_STILLPLAYING);
    EXPECT_EQ(DrainCount(hwnd, MM_WOM_DONE), 0);

    // Reset is what gives a busy buffer back: it posts the notice, sets WHDR_DONE and clears
    // WHDR_INQUEUE. WHDR_PREPARED stays until the header is unprepared.
    ASSERT_EQ(waveOutReset(out), MMSYSERR_NOERROR);
    auto msg = WaitForMessage(hwnd, MM_WOM_DONE, 1000);
    ASSERT_TRUE(msg);
    EXPECT_EQ(msg->wParam, out);
    EXPECT_TRUE(h.dwFlags & WHDR_DONE);
    EXPECT_FALSE(h.dwFlags & WHDR_INQUEUE);
    // A second reset finds nothing to give back and posts nothing.
    EXPECT_EQ(waveOutReset(out), MMSYSERR_NOERROR);
    EXPECT_EQ(DrainCount(hwnd, MM_WOM_DONE), 0);
    EXPECT_EQ(waveOutUnprepareHeader(out, &h, sizeof h), MMSYSERR_NOERROR);
    EXPECT_FALSE(h.dwFlags & WHDR_PREPARED);
    EXPECT_EQ(waveOutClose(out), MMSYSERR_NOERROR);
    EXPECT_FALSE(ScriptedState(ScriptedStream::Output).open);
}

TEST_F(AudioService, PositionCountsThroughLoopsAndStopsAtTheLast) {
    std::vector<uint8_t> data(300);
    for (size_t i = 0; i < data.size(); i++) data[i] = uint8_t(i);
    WAVEHDR h = Header(data, 100);
    HWAVEOUT out = OpenOut(Pcm(11025, 1, 8));
    ASSERT_EQ(waveOutPrepareHeader(out, &h, sizeof h), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutWrite(out, &h, sizeof h), MMSYSERR_NOERROR);
    EXPECT_EQ(ScriptedState().loops, 100u);
    // The position counts all bytes played, not the place in the buffer: 250 is inside the first
    // pass of 300, and 100 more gives 350, which is byte 50 of the second pass.
    ScriptedAdvance(250);
    EXPECT_EQ(OutPosition(out), 250u);
    ScriptedAdvance(100);  // into the second pass
    EXPECT_EQ(OutPosition(out), 350u);
    waveOutPause(out);
    ScriptedAdvance(1000);  // a paused device does not move
    EXPECT_EQ(OutPosition(out), 350u);
    waveOutRestart(out);
    // Far more than the 300 * 100 = 30000 bytes there are, so the position must stop at the end of
    // the last loop.
    ScriptedAdvance(1000000);
    EXPECT_EQ(OutPosition(out), 30000u);
    std::vector<uint8_t> played = ScriptedPlayed();
    ASSERT_EQ(played.size(), 30000u);
    for (size_t i = 0; i < played.size(); i++) ASSERT_EQ(played[i], data[i % 300]) << i;
    EXPECT_EQ(DrainCount(hwnd, MM_WOM_DONE), 0);  // the end comes with ScriptedDone
    ScriptedDone();
    EXPECT_EQ(DrainCount(hwnd, MM_WOM_DONE), 1);
    waveOutUnprepareHeader(out, &h, sizeof h);
    waveOutClose(out);
}

TEST_F(AudioService, ABufferWithoutBothLoopFlagsPlaysOnce) {
    std::vector<uint8_t> data(10);
    // dwLoops is 100 in each round, yet with no flag or just one of the pair the device must be
    // told a single pass.
    for (DWORD flags : {DWORD(0), WHDR_BEGINLOOP, WHDR_ENDLOOP}) {
        WAVEHDR h = Header(data);
        h.dwFlags = flags;
        h.dwLoops = 100;
        HWAVEOUT out = OpenOut(Pcm(11025, 1, 8));
        waveOutPrepareHeader(out, &h, sizeof h);
        waveOutWrite(out, &h, sizeof h);
        EXPECT_EQ(ScriptedState().loops, 1u) << flags;
        // The device was never advanced to an end, so the reset is needed to free the buffer
        // before it can be unprepared and the handle closed.
        waveOutReset(out);
        waveOutUnprepareHeader(out, &h, sizeof h);
        waveOutClose(out);
    }
}

// 100 loops of a long region count past 4 GiB: the position folds by whole
// buffers, so that the frame inside the region stays right.
TEST_F(AudioService, PositionPast32BitsKeepsItsPlaceInTheBuffer) {
    const DWORD len = 50000001;  // odd, so that 2^32 is no multiple of it
    std::vector<uint8_t> data(len, 7);
    WAVEHDR h = Header(data, 100);
    HWAVEOUT out = OpenOut(Pcm(44100, 1, 8));
    waveOutPrepareHeader(out, &h, sizeof h);
    waveOutWrite(out, &h, sizeof h);
    // The steps reach 2^32 - 1, then exactly 2^32, then 4794967296, still short of the 5000000100
    // bytes in all loops. At 2^32 the place in the buffer is 4294967296 - 85 * 50000001 =
    // 44967211, while a plain 32-bit wrap would report 0.
    const uint64_t steps[] = {4294967295ull, 1, 500000000ull};
    uint64_t played = 0;
    for (uint64_t s : steps) {
        SCOPED_TRACE(testing::Message() << "a step of " << s << " bytes");
        ScriptedAdvance(s);
        played += s;
        // Only the remainders are compared, because a folded position may differ from the true
        // count by whole buffers.
        EXPECT_EQ(OutPosition(out) % len, played % len) << played;
    }
    ScriptedDone();
    waveOutUnprepareHeader(out, &h, sizeof h);
    waveOutClose(out);
}

TEST_F(AudioService, RecordingFillsFromTheInputThenSilenceAndStopGivesTheBytesBack) {
    std::vector<uint8_t> block(200, 0xEE);
    WAVEHDR h = Header(block);
    h.dwBufferLength = 150;  // the last 50 bytes are not the device's
    PCMWAVEFORMAT f = Pcm(11025, 1, 8);
    HWAVEIN in = 0;
    ASSERT_EQ(waveInOpen(&in, WAVE_MAPPER, &f, hwnd, 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
    ASSERT_EQ(waveInPrepareHeader(in, &h, sizeof h), MMSYSERR_NOERROR);
    ASSERT_EQ(waveInAddBuffer(in, &h, sizeof h), MMSYSERR_NOERROR);
    ScriptedInput(std::vector<uint8_t>{1, 2, 3, 4, 5});
    ScriptedAdvance(10);  // not started: nothing is recorded
    EXPECT_EQ(ScriptedState().position, 0u);
    ASSERT_EQ(waveInStart(in), MMSYSERR_NOERROR);
    // Eight bytes are asked for but the input holds five, so the last three are filled with 0x80,
    // the 8-bit silence.
    ScriptedAdvance(8);
    MMTIME t = {};
    t.wType = TIME_BYTES;
    waveInGetPosition(in, &t, sizeof t);
    EXPECT_EQ(t.u.cb, 8u);
    ASSERT_EQ(waveInStop(in), MMSYSERR_NOERROR);
    auto msg = WaitForMessage(hwnd, MM_WIM_DATA, 1000);
    ASSERT_TRUE(msg);
    EXPECT_EQ(msg->wParam, in);
    EXPECT_EQ(h.dwBytesRecorded, 8u);
    // The ninth value is the original fill, showing that nothing was written after the eight bytes
    // reported as recorded.
    const uint8_t expected[] = {1, 2, 3, 4, 5, 0x80, 0x80, 0x80, 0xEE};
    EXPECT_EQ(std::memcmp(block.data(), expected, sizeof expected), 0);
    EXPECT_EQ(waveInUnprepareHeader(in, &h, sizeof h), MMSYSERR_NOERROR);
    EXPECT_EQ(waveInClose(in), MMSYSERR_NOERROR);
}

TEST_F(AudioService, RecordingNeverWritesPastItsBuffer) {
    std::vector<uint8_t> block(100, 0xEE);
    WAVEHDR h = Header(block);
    // A frame here is 4 bytes, so 50 bytes hold twelve frames and half of another; the recording
    // must still fill exactly 50.
    h.dwBufferLength = 50;
    PCMWAVEFORMAT f = Pcm(11025, 2, 16);
    HWAVEIN in = 0;
    ASSERT_EQ(waveInOpen(&in, WAVE_MAPPER, &f, hwnd, 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
    waveInPrepareHeader(in, &h, sizeof h);
    waveInAddBuffer(in, &h, sizeof h);
    waveInStart(in);
    // Advancing fills the buffer, and ScriptedDone then brings the notice that it is full.
    ScriptedAdvance(1000);
    ScriptedDone();
    ASSERT_TRUE(WaitForMessage(hwnd, MM_WIM_DATA, 1000));
    EXPECT_EQ(h.dwBytesRecorded, 50u);
    EXPECT_EQ(block[49], 0x00);  // 16-bit silence
    EXPECT_EQ(block[50], 0xEE);
    waveInStop(in);  // nothing left to give back
    EXPECT_EQ(DrainCount(hwnd, MM_WIM_DATA), 0);
    waveInUnprepareHeader(in, &h, sizeof h);
    waveInClose(in);
}

TEST_F(AudioService, AnInjectedFailureHitsTheNextCallOfItsKindOnce) {
    std::vector<uint8_t> data(64);
    PCMWAVEFORMAT f = Pcm(11025, 1, 8);
    struct Case {
        const char* what;
        WaveCall call;
        MMRESULT code;
    };
    for (Case c : {Case{"open, allocated", WaveCall::Open, MMSYSERR_ALLOCATED},
                   Case{"prepare, no memory", WaveCall::Prepare, MMSYSERR_NOMEM},
                   Case{"add buffer, error", WaveCall::Write, MMSYSERR_ERROR},
                   Case{"start, no driver", WaveCall::Start, MMSYSERR_NODRIVER}}) {
        // The first attempt injects the failure and the second repeats the same calls without it,
        // which shows that an injected failure is used up by one call.
        for (int attempt = 0; attempt < 2; attempt++) {
            SCOPED_TRACE(testing::Message()
                         << c.what << (attempt == 0 ? ": the failing call" : ": the call after"));
            MMRESULT want = attempt == 0 ? c.code : MMSYSERR_NOERROR;
            if (attempt == 0) FailNextWaveCall(c.call, c.code);
            WAVEHDR h = Header(data);
            HWAVEIN in = 0;
            MMRESULT r = waveInOpen(&in, WAVE_MAPPER, &f, hwnd, 0, CALLBACK_WINDOW);
            if (c.call == WaveCall::Open) {
                EXPECT_EQ(r, want);
                // A refused open leaves no handle, so the remaining calls are skipped.
                if (r) continue;
            }
            ASSERT_EQ(r, MMSYSERR_NOERROR);
            // After a failed step the sequence still runs on. Each result is checked only in the
            // case that targets that call, since a failed prepare may make later calls fail too,
            // but the close must succeed on every path.
            r = waveInPrepareHeader(in, &h, sizeof h);
            if (c.call == WaveCall::Prepare) {
                EXPECT_EQ(r, want);
            }
            r = waveInAddBuffer(in, &h, sizeof h);
            if (c.call == WaveCall::Write) {
                EXPECT_EQ(r, want);
            }
            r = waveInStart(in);
            if (c.call == WaveCall::Start) {
                EXPECT_EQ(r, want);
            }
            waveInStop(in);
            waveInUnprepareHeader(in, &h, sizeof h);
            EXPECT_EQ(waveInClose(in), MMSYSERR_NOERROR);
        }
    }
    DrainCount(hwnd, MM_WIM_DATA);
}

TEST_F(AudioService, EveryErrorHasItsOwnTextCutToTheBuffer) {
    const struct {
        const char* name;
        MMRESULT code;
    } codes[] = {
        {"MMSYSERR_ERROR", MMSYSERR_ERROR},           {"MMSYSERR_BADDEVICEID", MMSYSERR_BADDEVICEID},
        {"MMSYSERR_ALLOCATED", MMSYSERR_ALLOCATED},   {"MMSYSERR_INVALHANDLE", MMSYSERR_INVALHANDLE},
        {"MMSYSERR_NODRIVER", MMSYSERR_NODRIVER},     {"MMSYSERR_NOMEM", MMSYSERR_NOMEM},
        {"MMSYSERR_INVALPARAM", MMSYSERR_INVALPARAM}, {"WAVERR_BADFORMAT", WAVERR_BADFORMAT},
        {"WAVERR_STILLPLAYING", WAVERR_STILLPLAYING}, {"WAVERR_UNPREPARED", WAVERR_UNPREPARED},
        {"WAVERR_DEVICELOST", WAVERR_DEVICELOST},
    };
    // A set drops duplicates, so its size equals the number of codes only when no two share a
    // text.
    std::set<std::string> texts;
    for (const auto& c : codes) {
        SCOPED_TRACE(c.name);
        char out[200], in[200];
        EXPECT_EQ(waveOutGetErrorText(c.code, out, sizeof out), MMSYSERR_NOERROR);
        EXPECT_EQ(waveInGetErrorText(c.code, in, sizeof in), MMSYSERR_NOERROR);
        EXPECT_STREQ(out, in);
        EXPECT_GT(std::strlen(out), 10u);
        texts.insert(out);
    }
    EXPECT_EQ(texts.size(), std::size(codes));
    char small[8];
    // Filled with a non-zero byte so that the terminator must come from the call: 8 bytes leave
    // room for 7 characters and the null.
    std::memset(small, 'x', sizeof small);
    waveOutGetErrorText(WAVERR_BADFORMAT, small, sizeof small);
    EXPECT_EQ(std::strlen(small), 7u);
    char text[200];
    // An unknown code is reported as an error, yet the buffer still receives a text that names the
    // number.
    EXPECT_EQ(waveOutGetErrorText(999, text, sizeof text), MMSYSERR_BADERRNUM);
    EXPECT_NE(std::string(text).find("999"), std::string::npos);
}

TEST_F(AudioService, StateLineShowsWhatTheDeviceDoes) {
    EXPECT_EQ(FormatScriptedState(ScriptedStream::Output), "output closed");
    std::vector<uint8_t> data(1000);
    WAVEHDR h = Header(data, 100);
    HWAVEOUT out = OpenOut(Pcm(22050, 2, 16));
    waveOutPrepareHeader(out, &h, sizeof h);
    waveOutWrite(out, &h, sizeof h);
    // With a 1000-byte buffer this is halfway through the second loop, and the line shows the
    // running total of 1500.
    ScriptedAdvance(1500);
    EXPECT_EQ(FormatScriptedState(),
              "output open 22050 Hz 2 ch 16 bits, buffer 1000 bytes, loops 100, playing, position 1500");
    waveOutPause(out);
    EXPECT_NE(FormatScriptedState().find("paused"), std::string::npos);
    waveOutReset(out);
    waveOutUnprepareHeader(out, &h, sizeof h);
    waveOutClose(out);
    EXPECT_EQ(FormatScriptedState(), "output closed");
    DrainCount(hwnd, MM_WOM_DONE);
}

TEST_F(AudioService, SdlFailuresBecomeTheServicesCodesByTheCallThatFailed) {
    // This translation is checked by calling it directly, with no handle opened. For a failed
    // open, a lost device outweighs the count; otherwise a count of zero or below means no such
    // device and a positive one means it is taken. A failed audio start gives MMSYSERR_NODRIVER
    // even when a device was lost.
    const struct {
        SdlCall call;
        int devicesListed;
        bool deviceLost;
        MMRESULT code;
    } cases[] = {
        {SdlCall::InitAudio, 0, false, MMSYSERR_NODRIVER},
        {SdlCall::OpenDevice, 0, false, MMSYSERR_BADDEVICEID},   // nothing there
        {SdlCall::OpenDevice, -1, false, MMSYSERR_BADDEVICEID},  // SDL could not count
        {SdlCall::OpenDevice, 1, false, MMSYSERR_ALLOCATED},     // there, but refused
        {SdlCall::OpenDevice, 3, false, MMSYSERR_ALLOCATED},
        // After a device went away, SDL's list may still name it.
        {SdlCall::OpenDevice, 0, true, WAVERR_DEVICELOST},
        {SdlCall::OpenDevice, 1, true, WAVERR_DEVICELOST},
        {SdlCall::InitAudio, 0, true, MMSYSERR_NODRIVER},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TranslateSdlFailure(c.call, c.devicesListed, c.deviceLost), c.code)
            << int(c.call) << " with " << c.devicesListed << " devices listed"
            << (c.deviceLost ? ", one lost" : "");
}
