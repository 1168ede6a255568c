// SPDX-License-Identifier: MIT
// The scripted device: a stand-in for the sound card whose position and
// completion a test moves by hand. It keeps one output and one input stream
// and runs entirely on the caller's thread.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/wave/wave_device.h"
#include "platform/wave/wave_test.h"

namespace {
// Once played holds this many bytes (16,777,216), ScriptedAdvance goes on moving the position but
// records no more.
constexpr size_t kPlayedLimit = 16u << 20;

// The two streams are static and outlive the ScriptedDevice that refers to them, so position and
// counts can still be read after a close. The header stays the caller's.
struct Stream {
    ScriptedDeviceState state;
    WaveNotify notify;
    WAVEHDR* hdr = nullptr;
    uint64_t total = 0;  // bytes the held buffer plays through all its loops
};
Stream output, input;
std::vector<uint8_t> played;
std::vector<uint8_t> inputData;
size_t inputUsed = 0;

// Current means the input while it is open, even if the output is open too, and otherwise the
// output.
Stream& StreamOf(ScriptedStream which) {
    if (which == ScriptedStream::Output) return output;
    if (which == ScriptedStream::Input) return input;
    return input.state.open ? input : output;
}

// The header leaves the stream before CompleteBuffer runs, so by then the stream counts as empty.
// The position stays for later queries, and for an input it is the number of bytes recorded.
void GiveBack(Stream& s) {
    if (!s.hdr) return;
    WAVEHDR* hdr = s.hdr;
    s.hdr = nullptr;
    s.state.bufferBytes = 0;
    s.state.loops = 0;
    s.state.completions++;
    CompleteBuffer(hdr, s.state.capture, DWORD(s.state.position), s.notify);
}

class ScriptedDevice : public WaveDevice {
  public:
    explicit ScriptedDevice(Stream& s) : s_(s) {}
    // A header still held is dropped without a completion; Reset must come first if it is to be
    // given back.
    ~ScriptedDevice() override {
        s_.hdr = nullptr;
        s_.state.open = false;
        s_.state.started = false;
    }
    void Submit(WAVEHDR* hdr, DWORD loops) override {
        s_.hdr = hdr;
        s_.state.bufferBytes = hdr->dwBufferLength;
        s_.state.loops = loops;
        s_.state.position = 0;
        // Widened before multiplying, so that many loops of a long buffer do not wrap at 32 bits.
        s_.total = uint64_t(hdr->dwBufferLength) * loops;
    }
    void Start() override { s_.state.started = true; }
    void Pause() override {
        // A paused input resumes through Start, a paused output through Restart; neither call
        // undoes the other's flag.
        if (s_.state.capture)
            s_.state.started = false;
        else
            s_.state.paused = true;
    }
    void Restart() override { s_.state.paused = false; }
    bool Reset() override {
        bool held = s_.hdr != nullptr;
        GiveBack(s_);
        return held;
    }
    WAVEHDR* Held() override { return s_.hdr; }
    uint64_t Position() override { return s_.state.position; }
    MMRESULT Failure() override { return MMSYSERR_NOERROR; }

  private:
    Stream& s_;
};
}  // namespace

std::unique_ptr<WaveDevice> OpenScriptedDevice(const WaveOpenRequest& request, MMRESULT* error) {
    Stream& s = request.capture ? input : output;
    if (s.state.open) {
        *error = MMSYSERR_ALLOCATED;
        return nullptr;
    }
    // The two counts survive the wipe, so a test can follow them across several opens; everything
    // else starts afresh.
    int opens = s.state.opens, completions = s.state.completions;
    s = Stream();
    s.state.open = true;
    s.state.capture = request.capture;
    s.state.format = request.format;
    s.state.opens = opens + 1;
    s.state.completions = completions;
    s.notify = request.notify;
    if (!request.capture) played.clear();
    return std::make_unique<ScriptedDevice>(s);
}

ScriptedDeviceState ScriptedState(ScriptedStream which) {
    return StreamOf(which).state;
}

std::string FormatScriptedState(ScriptedStream which) {
    const ScriptedDeviceState& st = StreamOf(which).state;
    const char* dir = st.capture ? "input" : "output";
    if (!st.open) return std::string(dir) + " closed";
    char line[200];
    // GiveBack zeroes bufferBytes, which is what turns a finished output from playing to idle.
    const char* activity = st.capture ? (st.started ? "recording" : "stopped")
                                      : (st.paused ? "paused" : (st.bufferBytes ? "playing" : "idle"));
    std::snprintf(line, sizeof line,
                  "%s open %u Hz %u ch %u bits, buffer %u bytes, loops %u, %s, position %llu", dir,
                  unsigned(st.format.wf.nSamplesPerSec), unsigned(st.format.wf.nChannels),
                  unsigned(st.format.wBitsPerSample), unsigned(st.bufferBytes), unsigned(st.loops), activity,
                  static_cast<unsigned long long>(st.position));
    return line;
}

// Reaching the end does not complete the buffer: it stays held until ScriptedDone or a reset gives
// it back.
void ScriptedAdvance(uint64_t bytes) {
    Stream& s = StreamOf(ScriptedStream::Current);
    if (!s.hdr) return;
    if (s.state.capture) {
        if (!s.state.started) return;
        uint64_t room = s.hdr->dwBufferLength - s.state.position;
        uint64_t n = std::min(bytes, room);
        // Eight-bit samples are unsigned with their midpoint at 0x80. Silence fills in once the
        // scripted input is used up.
        uint8_t silence = s.state.format.wBitsPerSample == 8 ? 0x80 : 0x00;
        for (uint64_t i = 0; i < n; i++) {
            uint8_t b = inputUsed < inputData.size() ? inputData[inputUsed++] : silence;
            s.hdr->lpData[s.state.position + i] = char(b);
        }
        s.state.position += n;
        return;
    }
    if (s.state.paused) return;
    // With 1000 bytes looped 3 times, total is 3000: at position 2900 a request for 500 plays 100.
    // At position 900, a request for 200 reads offsets 900 to 999, then 0 to 99. An empty buffer
    // gives n = 0, so the modulo by len is never reached.
    uint64_t n = std::min(bytes, s.total - s.state.position);
    DWORD len = s.hdr->dwBufferLength;
    // Read what is played through the header, as a sound card would.
    for (uint64_t i = 0; i < n && played.size() < kPlayedLimit; i++)
        played.push_back(uint8_t(s.hdr->lpData[(s.state.position + i) % len]));
    s.state.position += n;
}

void ScriptedInput(const std::vector<uint8_t>& data) {
    inputData = data;
    inputUsed = 0;
}

void ScriptedInput(const std::string& data) {
    ScriptedInput(std::vector<uint8_t>(data.begin(), data.end()));
}

std::string ScriptedDeviceDescription() {
    return FormatScriptedState(ScriptedStream::Current);
}

// An output jumps to its end without adding the skipped bytes to played; an input keeps its
// position and so comes back partly filled. Neither a pause nor an unstarted input prevents this.
void ScriptedDone() {
    Stream& s = StreamOf(ScriptedStream::Current);
    if (!s.hdr) return;
    if (!s.state.capture) s.state.position = s.total;
    GiveBack(s);
}

std::vector<uint8_t> ScriptedPlayed() {
    return played;
}

// An open stream is left alone because its device still refers to it and may hold a header; a
// closed one loses its counts too.
void ResetScriptedDevice() {
    if (!output.state.open) output = Stream();
    if (!input.state.open) input = Stream();
    played.clear();
    inputData.clear();
    inputUsed = 0;
}
