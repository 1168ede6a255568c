// SPDX-License-Identifier: MIT
// A file followed by a command tail: the file is opened as File, Open opens
// a chosen file (the name's extension picks the reader, the view paints, the
// status texts follow), the tail drives the editor through its menu, the
// mouse in the view and the scroll bars, and the result is saved as WAV and
// as VOC, each reopened and compared with what was saved.
//
// Input layout: file bytes, tail bytes, then a trailer of three bytes: the
// tail's length (15 bits, little-endian; the top bit set lets the tail also
// use the commands of the time domain below) and the choice of file name. An
// input shorter than the trailer is a file alone, opened as .wav.
//
// The time domain: Record (the question answered No, a second of sound),
// the device giving its buffer back, Stop whose completion waits while the
// next command is handled first, Save As, Open of the file again, Exit
// answered Cancel and the About box, between any of the other commands and
// the device's stretches and ticks.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/playback.h"
#include "core/dispatch.h"
#include "core/editor_state.h"
#include "core/messages.h"
#include "fuzz_reader.h"
#include "memory/sample_memory.h"
#include "platform/wave/wave_test.h"
#include "platform/win/winapi_test.h"
#include "resources/resource.h"
#include "shell/shell.h"

namespace {
std::string folder;
std::string openedPath;  // the file of the current input
EditorState started;

// The names a file is opened under; the extension decides the reader, and
// anything but .wav and .voc is refused before the file is read.
const char* const kNames[] = {"in.wav", "IN.WAV", "in.voc",     "In.VoC",
                              "in.txt", "in",     "in.voc.wav", "a.wav.voc"};
constexpr size_t kNameCount = sizeof kNames / sizeof kNames[0];

// Commands of the menu bar, reached through the main window's queue.
const int kMenu[] = {CM_CUT,           CM_COPY,          CM_TRIM,      CM_PASTE,        CM_ZOOMIN,
                     CM_ZOOMOUT,       CM_REVERSE,       CM_MUTE,      CM_FADEOUT,      CM_FADEIN,
                     CM_CHANNELS,      CM_SWAP,          CM_BITS,      CM_HALVE,        CM_DRAW_CONNECTED,
                     CM_DRAW_VERTICAL, CM_DRAW_MIRRORED, CM_DRAW_DOTS, CM_PASTE_INSERT, CM_PASTE_OVERWRITE,
                     CM_PASTE_MIX,     CM_PLAY,          CM_PLAYBLOCK, CM_STOP,         CM_PAUSE,
                     CM_LOOP,          CM_REOPEN};
constexpr uint8_t kMenuCount = sizeof kMenu / sizeof kMenu[0];
// Further operations of the tail, numbered after the menu commands.
enum Op : uint8_t {
    kDrag = kMenuCount,  // left button from x1 to x2: a block
    kMarker,             // right button at x
    kMouse,              // one raw mouse message at x
    kViewBar,            // the view's scroll bar: code, position
    kRateBar,            // the rate's scroll bar: code, position
    kResetRate,          // the panel's rate reset
    kDeviceTick,         // the device moves on by some bytes, the timer ticks
    kOpCount,
    // The time domain's, after the others.
    kRecord = kOpCount,  // Record: rate, channels and bits from a byte, one second
    kDeviceDone,         // the device gives its buffer back
    kStopQueued,         // Stop; its completion waits behind the next command
    kSaveAs,             // Save As to a file of the folder
    kOpenAgain,          // Open of the same file
    kExitCancel,         // Exit, the question answered Cancel
    kAbout,              // the About box
    kTimeOpCount
};
constexpr size_t kMaxOps = 48;

// A broken promise names its line and stops the run.
void Fail(int line) {
    std::fprintf(stderr, "fuzz_commands.cpp:%d: check failed\n", line);
    std::fprintf(stderr,
                 "channels %u bits %u frameBytes %u rate %u dataBytes %u frames %u view %u..%u sel %u %u..%u "
                 "marker %u %u clip %u %u frames %u\n",
                 ed.channels, ed.bitsPerSample, ed.frameBytes, ed.sampleRate, ed.dataBytes, ed.frameCount,
                 ed.viewStart, ed.viewEnd, ed.haveSelection, ed.selStart, ed.selEnd, ed.haveMarker,
                 ed.markerFrame, ed.haveClipboard, ed.hClipboard, ed.clipFrames);
    __builtin_trap();
}
#define Require(condition) ((condition) ? void(0) : Fail(__LINE__))

// With KELVARI_FUZZ_VERBOSE set, the boxes a step showed are printed, so a
// failing input can be read.
void Report(const std::vector<BoxRecord>& boxes) {
    static const bool verbose = std::getenv("KELVARI_FUZZ_VERBOSE") != nullptr;
    if (!verbose) return;
    for (const BoxRecord& b : boxes)
        std::fprintf(stderr, "box %d: %s %s\n", int(b.kind), b.title.c_str(), b.text.c_str());
}

struct Tail {
    const uint8_t* at;
    const uint8_t* end;
    uint8_t Byte() { return at < end ? *at++ : 0; }
    int16_t Word() {
        uint16_t lo = Byte();
        return int16_t(lo | uint16_t(Byte() << 8));
    }
};

// Set by kStopQueued: the next command is handled before what waits in the
// queue (the stop's completion), as when it was queued first.
bool sendNext = false;

void Menu(int id) {
    if (sendNext) {
        sendNext = false;
        SendMessage(ed.hMainWnd, WM_COMMAND, WPARAM(id), 0);
    } else {
        PostMessage(ed.hMainWnd, WM_COMMAND, WPARAM(id), 0);
    }
    PumpMessages();
}

void Mouse(UINT message, int16_t x) {
    SendMessage(ed.hSampleWnd, message, 0, MAKELPARAM(WORD(x), 0));
    PumpMessages();
}

void Scroll(int bar, uint8_t code, int16_t position) {
    SendMessage(ed.hPanel, WM_HSCROLL, WPARAM(code % 9),
                MAKELPARAM(WORD(position), GetDlgItem(ed.hPanel, bar)));
    PumpMessages();
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    Require(f != nullptr);
    Require(size == 0 || std::fwrite(data, 1, size, f) == size);
    Require(std::fclose(f) == 0);
}

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

std::vector<uint8_t> SampleCopy() {
    if (!ed.dataBytes) return {};
    LockSample();
    std::vector<uint8_t> bytes(sampleBytes, sampleBytes + ed.dataBytes);
    UnlockSample();
    return bytes;
}

// What every command leaves true (the editor state's invariants), checked
// after each step of the tail, also while a recording fills the block.
void CheckState() {
    Require(!!ed.timerId == (ed.isPlaying || ed.isRecording));
    Require(!ed.isRecording || (ed.haveSample && ed.dataBytes == ed.recBytes));
    if (!ed.haveSample) return;
    Require(ed.frameBytes != 0 && ed.frameBytes == ed.channels * (ed.bitsPerSample / 8));
    Require(ed.frameCount == ed.dataBytes / ed.frameBytes);
    Require(ed.centerValue == (ed.bitsPerSample == 8 ? 128 : 0x8000));
    Require(ed.hSample != 0 && GlobalSize(ed.hSample) >= ed.dataBytes);
    const uint32_t span = ed.viewEnd - ed.viewStart + 1;
    Require(uint64_t(ed.viewStart) + span <= ed.frameCount);
    // A drag under way has not made its block yet; the marker may lie past
    // the end after an edit.
    if (ed.haveSelection && !ed.isSelecting) Require(ed.selStart < ed.selEnd && ed.selEnd < ed.frameCount);
    if (ed.haveClipboard) Require(ed.hClipboard != 0 && ed.clipFrames >= 1);
}

// The Size text shows the byte count of the sample as it is.
void CheckStatus() {
    if (!ed.haveSample) return;
    std::string size = GetDlgItemText(ed.hPanel, ID_SIZE);
    std::string bytes = " Size : " + std::to_string(ed.dataBytes) + " bytes,";
    Require(size.compare(0, bytes.size(), bytes) == 0);
}

// The boxes shown since the last call; answers left unused are dropped.
std::vector<BoxRecord> TakeBoxes() {
    std::vector<BoxRecord> boxes = TakeBoxRecords();
    ClearTestAnswers();
    Report(boxes);
    return boxes;
}

// The editor's Open with the file dialog answered by `path`.
std::vector<BoxRecord> Open(const std::string& path) {
    QueueFileAnswer(path, 0);
    Menu(CM_OPEN);
    std::vector<BoxRecord> boxes = TakeBoxes();
    CheckState();
    CheckStatus();
    return boxes;
}

// A file of the folder as the editor wrote it: its data must be the sample
// as it stands, never bytes that were not recorded or loaded and edited.
void CheckSaved(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    Require(f != nullptr);
    std::vector<uint8_t> bytes;
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(uint8_t(c));
    std::fclose(f);
    const std::vector<uint8_t> sample = SampleCopy();
    Require(bytes.size() == 44 + sample.size());
    Require(std::equal(sample.begin(), sample.end(), bytes.begin() + 44));
}

// The commands of the time domain.
void RunTimeCommand(uint8_t op, Tail& tail) {
    switch (op) {
        case kRecord: {
            const uint8_t b = tail.Byte();
            const int rate = ID_REC_11025 + b % 3, channels = b & 4 ? ID_REC_STEREO : ID_REC_MONO,
                      bits = b & 8 ? ID_REC_16BITS : ID_REC_8BITS;
            QueueBoxAnswer(IDNO);
            QueueDialogResponder([=](HWND d) {
                ClickControl(GetDlgItem(d, rate));
                ClickControl(GetDlgItem(d, channels));
                ClickControl(GetDlgItem(d, bits));
                SetDlgItemText(d, ID_REC_LENGTH, "1");
                SendMessage(d, WM_COMMAND, ID_REC_LENGTH, 0);
                ClickControl(GetDlgItem(d, IDOK));
            });
            Menu(CM_RECORD);
            break;
        }
        case kDeviceDone:
            ScriptedDone();
            PumpMessages();
            break;
        case kStopQueued:
            SendMessage(ed.hMainWnd, WM_COMMAND, CM_STOP, 0);
            sendNext = true;
            break;
        case kSaveAs: {
            const std::string path = folder + "/mid.wav";
            unlink(path.c_str());
            QueueFileAnswer(path, 0);
            Menu(CM_SAVEAS);
            // A sample of more than two channels or of no frames is saved as
            // well; what was written is what the sample holds.
            if (ed.haveSample && !ed.isModified && ed.fileType == Wav && Exists(path)) CheckSaved(path);
            unlink(path.c_str());
            break;
        }
        case kOpenAgain:
            QueueBoxAnswer(IDNO);
            QueueFileAnswer(openedPath, 0);
            Menu(CM_OPEN);
            break;
        case kExitCancel:
            // Without unsaved changes Exit would end the editor.
            if (!ed.isModified && !ed.isRecording) break;
            QueueBoxAnswer(IDCANCEL);
            Menu(CM_EXIT);
            Require(IsWindow(ed.hMainWnd));
            break;
        case kAbout:
            QueueDialogResponder([](HWND d) { ClickControl(GetDlgItem(d, IDOK)); });
            Menu(CM_ABOUT);
            break;
        default: break;
    }
}

void RunCommand(Tail& tail, bool timeDomain) {
    uint8_t op = uint8_t(tail.Byte() % (timeDomain ? kTimeOpCount : kOpCount));
    if (op >= kOpCount) {
        RunTimeCommand(op, tail);
        return;
    }
    if (std::getenv("KELVARI_FUZZ_VERBOSE"))
        std::fprintf(stderr, "op %d at %zu\n", op, size_t(tail.end - tail.at));
    if (op < kMenuCount) {
        // Reopen of a changed sample asks first: the answer is No.
        if (kMenu[op] == CM_REOPEN) QueueBoxAnswer(IDNO);
        Menu(kMenu[op]);
        return;
    }
    switch (op) {
        case kDrag: {
            int16_t from = tail.Word(), to = tail.Word();
            Mouse(WM_LBUTTONDOWN, from);
            Mouse(WM_MOUSEMOVE, to);
            Mouse(WM_LBUTTONUP, to);
            break;
        }
        case kMarker: {
            int16_t x = tail.Word();
            Mouse(WM_RBUTTONDOWN, x);
            Mouse(WM_RBUTTONUP, x);
            break;
        }
        case kMouse: {
            static const UINT kMessages[] = {WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP, WM_RBUTTONDOWN,
                                             WM_RBUTTONUP};
            UINT message = kMessages[tail.Byte() % 5];
            Mouse(message, tail.Word());
            break;
        }
        case kViewBar: {
            uint8_t code = tail.Byte();
            Scroll(ID_VIEWSCROLL, code, tail.Word());
            break;
        }
        case kRateBar: {
            uint8_t code = tail.Byte();
            Scroll(ID_RATESCROLL, code, tail.Word());
            break;
        }
        case kResetRate:
            if (sendNext) {
                sendNext = false;
                SendMessage(ed.hPanel, WM_COMMAND, CM_RESET, 0);
            } else {
                ClickControl(GetDlgItem(ed.hPanel, CM_RESET));
            }
            PumpMessages();
            break;
        case kDeviceTick:
            ScriptedAdvance(uint16_t(tail.Word()));
            TickTimers();
            PumpMessages();
            break;
        default: break;
    }
}

// Mouse drags end, playback ends, and the menu's check marks go back to
// where the editor starts.
void WindDown() {
    sendNext = false;
    if (ed.isSelecting) Mouse(WM_LBUTTONUP, 0);
    if (ed.isPlacingMarker) Mouse(WM_RBUTTONUP, 0);
    StopAudio();
    PumpMessages();
    Require(!ed.isPlaying && !ed.isRecording && ed.timerId == 0);
    if (ed.loopMode) Menu(CM_LOOP);
    Menu(CM_DRAW_CONNECTED);
    Menu(CM_PASTE_INSERT);
}

// The rate a VOC file written at `rate` reads back at: the time constant
// holds a whole period in microseconds (plain) or in 1/256 microseconds of
// the interleaved stream (extended), within what its width can express.
uint32_t VocRateReadBack(FileType kind, uint32_t rate, uint16_t channels) {
    if (kind == VocPlain) {
        uint64_t period = rate ? 1000000 / uint64_t(rate) : 256;
        period = period > 256 ? 256 : period < 1 ? 1 : period;
        return uint32_t(1000000 / period);
    }
    uint64_t stream = channels == 1 ? uint64_t(rate) : 2 * uint64_t(rate);
    uint64_t period = stream ? 256000000 / stream : 65536;
    period = period > 65536 ? 65536 : period < 1 ? 1 : period;
    uint32_t q = uint32_t(256000000 / period);
    return channels == 1 ? q : q / 2;
}

// Save As under `name`, then Open of what was written: the data and the
// layout come back as a save of that kind keeps them.
void SaveAndReopen(const char* name, bool voc) {
    const std::string path = folder + "/" + name;
    unlink(path.c_str());
    const std::vector<uint8_t> bytes = SampleCopy();
    const uint16_t channels = ed.channels, bits = ed.bitsPerSample;
    const uint32_t rate = ed.sampleRate;
    const std::string title = ed.fileTitle;
    TakeBoxes();
    QueueFileAnswer(path, 0);
    Menu(CM_SAVEAS);
    std::vector<BoxRecord> boxes = TakeBoxes();
    Require(!boxes.empty() && boxes[0].kind == BoxRecord::SaveFile);
    if (voc && (bits != 8 || channels > 256)) {
        // Refused with its message; nothing written, the document kept.
        Require(boxes.size() == 2 && boxes[1].text == (bits != 8 ? msg::kVocEightBit : msg::kVocChannels));
        Require(!Exists(path) && ed.fileTitle == title);
        return;
    }
    Require(boxes.size() == 1 && !ed.isModified && ed.fileTitle == name);
    const FileType kind = ed.fileType;
    Require(voc ? kind == (channels == 1 && rate <= 22050 ? VocPlain : VocExtended) : kind == Wav);

    boxes = Open(path);
    Require(boxes.size() == 1 && boxes[0].kind == BoxRecord::OpenFile);
    Require(ed.haveSample && !ed.isModified && ed.fileType == kind);
    Require(ed.dataBytes == bytes.size() && SampleCopy() == bytes);
    Require(ed.channels == channels && ed.bitsPerSample == bits);
    Require(ed.sampleRate == (voc ? VocRateReadBack(kind, rate, channels) : rate));
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzStart();
    Require(StartEditor(SW_SHOW));
    PumpMessages();
    TakeBoxRecords();
    started = ed;
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/kelvari-fuzz-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    Require(mkdtemp(buffer.data()) != nullptr);
    folder = buffer.data();
    // The folder and what the last input left in it go at exit.
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t tailBytes = 0;
    size_t choice = 0;
    bool timeDomain = false;
    if (size >= 3) {
        tailBytes = data[size - 3] | size_t(data[size - 2] & 0x7F) << 8;
        timeDomain = data[size - 2] & 0x80;
        choice = data[size - 1] % kNameCount;
        size -= 3;
        if (tailBytes > size) tailBytes = size;
    }
    const size_t fileBytes = size - tailBytes;

    // Every input starts from the editor as it started, with no sample; the
    // blocks are kept, as a run of the editor keeps them.
    HGLOBAL sample = ed.hSample, clipboard = ed.hClipboard;
    ed = started;
    ed.hSample = sample;
    ed.hClipboard = clipboard;
    ResetScriptedDevice();
    TakeBoxes();
    sendNext = false;

    const std::string path = folder + "/" + kNames[choice];
    openedPath = path;
    WriteFile(path, data, fileBytes);
    // A recording takes the file's bytes as the sound that comes in.
    ScriptedInput(std::vector<uint8_t>(data, data + fileBytes));
    Open(path);

    Tail tail{data + fileBytes, data + fileBytes + tailBytes};
    for (size_t n = 0; n < kMaxOps && tail.at < tail.end; ++n) {
        RunCommand(tail, timeDomain);
        CheckState();
        CheckStatus();
        TakeBoxes();
    }
    WindDown();
    CheckState();
    if (ed.haveSample) {
        SaveAndReopen("out.wav", false);
        SaveAndReopen("out.voc", true);
    }
    WindDown();
    unlink(path.c_str());
    TakeBoxes();
    return 0;
}
