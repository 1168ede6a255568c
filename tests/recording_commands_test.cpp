// SPDX-License-Identifier: MIT
// Every command while a recording still fills the block: a command that reads
// or writes the sample or the document first ends the recording and takes
// what was recorded, then runs on that sample; a command that only looks
// goes on beside the recording. The device's own notice, arriving later,
// finds nothing left to do.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "audio_editor_fixture.h"
#include "core/messages.h"
#include "file_bytes.h"
#include "platform/win/desktop_test.h"

namespace {

constexpr uint32_t kRecorded = 2000;  // bytes recorded when the command comes

// The bytes the scripted input delivers, in order.
Bytes InputBytes() {
    return Pattern(20000, 7);
}

class RecordingCommands : public AudioEditorFixture {
  protected:
    void SetUp() override {
        AudioEditorFixture::SetUp();
        char tmpl[] = "/tmp/kelvari-reccmd-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        // Reopen of an unsaved recording reads "untitled.wav" from the
        // current folder: the test's own, where there is none.
        char* cwd = getcwd(nullptr, 0);
        oldCwd_ = cwd;
        free(cwd);
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        loaded_ = WavFile(1, 11025, 8, Pattern(600, 3));
        other_ = WavFile(2, 22050, 16, Pattern(800, 5));
        Put("loaded.wav", loaded_);
        Put("other.wav", other_);
    }
    void TearDown() override {
        ClearTestAnswers();
        AudioEditorFixture::TearDown();
        EXPECT_EQ(chdir(oldCwd_.c_str()), 0);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

  public:
    // What the rows below act with.
    using EditorFixture::Click;
    using EditorFixture::Menu;
    std::string PathOf(const std::string& name) const { return dir_ + "/" + name; }

  protected:
    void Put(const std::string& name, const Bytes& bytes) {
        std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    Bytes Read(const std::string& name) const {
        std::ifstream in(PathOf(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // loaded.wav opened, a block and a marker set and the clipboard filled;
    // then one second of mono 8-bit recording, of which kRecorded bytes have
    // come in.
    void RecordOverLoadedFile() {
        if (ed.isModified) QueueBoxAnswer(IDNO);
        QueueFileAnswer(PathOf("loaded.wav"), 0);
        Menu(CM_OPEN);
        ASSERT_TRUE(ed.haveSample);
        ed.haveSelection = 1;
        ed.selStart = 10;
        ed.selEnd = 99;
        Menu(CM_COPY);
        ed.haveMarker = 1;
        ed.markerFrame = 40;
        ed.recRate = 11025;
        ed.recChannels = 1;
        ed.recBits = 8;
        ScriptedInput(InputBytes());
        QueueDialogResponder([](HWND d) {
            SetDlgItemText(d, ID_REC_LENGTH, "1");
            SendMessage(d, WM_COMMAND, ID_REC_LENGTH, 0);
            ClickControl(GetDlgItem(d, IDOK));
        });
        Menu(CM_RECORD);
        ASSERT_TRUE(ed.isRecording);
        ScriptedAdvance(kRecorded);
        Boxes();
    }

    std::string dir_, oldCwd_;
    Bytes loaded_, other_;
};

Bytes Recorded(size_t n) {
    Bytes in = InputBytes();
    return Bytes(in.begin(), in.begin() + long(n));
}

// A box as the test sees it: its kind and its text (a file dialog's name
// box for file dialogs).
std::string Describe(const BoxRecord& b) {
    switch (b.kind) {
        case BoxRecord::Message: return "box: " + b.text;
        case BoxRecord::OpenFile: return "open dialog";
        case BoxRecord::SaveFile: return "save dialog: " + b.ofn.file;
        case BoxRecord::Dialog: return "dialog " + std::to_string(b.templateId);
    }
    return "";
}

const std::string kAsk = "box: Sample untitled.wav has not been saved; Save it now ?";

struct Row {
    const char* what;
    std::function<void(RecordingCommands&)> run;  // queues its answers and gives the command
    // What the editor holds afterwards.
    bool recording;  // true: the command only looked, the recording goes on
    std::function<Bytes()> sample;
    uint16_t channels, bits;
    const char* title;
    bool untitled, modified;
    std::vector<std::string> boxes;
    const char* savedAs = nullptr;  // a file the command wrote, from the recorded bytes
};

Bytes Reversed(Bytes b) {
    std::reverse(b.begin(), b.end());
    return b;
}

TEST_F(RecordingCommands, EachCommandActsOnWhatWasRecordedOrLooksBesideTheRecording) {
    const Bytes rec = Recorded(kRecorded);
    auto recorded = [rec] { return rec; };
    auto other = [this] { return Bytes(other_.begin() + 44, other_.end()); };
    auto menu = [](int id) { return [id](RecordingCommands& t) { t.Menu(id); }; };
    auto panel = [](int id) { return [id](RecordingCommands& t) { t.Click(id); }; };
    const Row rows[] = {
        // The document commands: the recording is taken first.
        {"Save of the untitled recording is Save As",
         [](RecordingCommands& t) {
             QueueFileAnswer(t.PathOf("saved.wav"), 0);
             t.Menu(CM_SAVE);
         },
         false,
         recorded,
         1,
         8,
         "saved.wav",
         false,
         false,
         {"save dialog: untitled.wav"},
         "saved.wav"},
        {"Save As",
         [](RecordingCommands& t) {
             QueueFileAnswer(t.PathOf("saved.wav"), 0);
             t.Menu(CM_SAVEAS);
         },
         false,
         recorded,
         1,
         8,
         "saved.wav",
         false,
         false,
         {"save dialog: untitled.wav"},
         "saved.wav"},
        {"Open asks about the recording, then opens",
         [](RecordingCommands& t) {
             QueueBoxAnswer(IDNO);
             QueueFileAnswer(t.PathOf("other.wav"), 0);
             t.Menu(CM_OPEN);
         },
         false,
         other,
         2,
         16,
         "other.wav",
         true,
         false,
         {kAsk, "open dialog"}},
        {"a dropped file asks about the recording, then opens",
         [](RecordingCommands& t) {
             QueueBoxAnswer(IDNO);
             ASSERT_TRUE(DropUrlsForTest(ed.hMainWnd, {"file://" + t.PathOf("other.wav")}));
             PumpMessages();
         },
         false,
         other,
         2,
         16,
         "other.wav",
         true,
         false,
         {kAsk}},
        {"Reopen asks, then reads the recording's own name, which is not there",
         [](RecordingCommands& t) {
             QueueBoxAnswer(IDNO);
             t.Menu(CM_REOPEN);
         },
         false,
         [] { return Bytes(); },
         0,
         0,
         nullptr,
         true,
         true,
         {kAsk, std::string("box: ") + msg::kOpenFile}},
        {"Record asks about the recording first",
         [](RecordingCommands& t) {
             QueueBoxAnswer(IDNO);
             QueueDialogResponder([](HWND d) { ClickControl(GetDlgItem(d, IDCANCEL)); });
             t.Menu(CM_RECORD);
         },
         false,
         recorded,
         1,
         8,
         "untitled.wav",
         true,
         true,
         {kAsk, "dialog 3000"}},
        {"Exit from the menu asks; Cancel keeps the recording",
         [](RecordingCommands& t) {
             QueueBoxAnswer(IDCANCEL);
             t.Menu(CM_EXIT);
         },
         false,
         recorded,
         1,
         8,
         "untitled.wav",
         true,
         true,
         {kAsk}},
        {"the Exit button asks; Cancel keeps the recording",
         [](RecordingCommands& t) {
             QueueBoxAnswer(IDCANCEL);
             t.Click(CM_EXIT);
         },
         false,
         recorded,
         1,
         8,
         "untitled.wav",
         true,
         true,
         {kAsk}},
        {"the system menu's Close asks; Cancel keeps the recording",
         [](RecordingCommands&) {
             QueueBoxAnswer(IDCANCEL);
             PostMessage(ed.hMainWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
             PumpMessages();
         },
         false,
         recorded,
         1,
         8,
         "untitled.wav",
         true,
         true,
         {kAsk}},
        // Edits see the recorded sample, shown whole with no block and no
        // marker: only Reverse (which works on the whole sample then) and the
        // conversions change it; Paste asks for a marker.
        {"Cut", menu(CM_CUT), false, recorded, 1, 8, "untitled.wav", true, true, {}},
        {"Copy", menu(CM_COPY), false, recorded, 1, 8, "untitled.wav", true, true, {}},
        {"Paste",
         menu(CM_PASTE),
         false,
         recorded,
         1,
         8,
         "untitled.wav",
         true,
         true,
         {std::string("box: ") + msg::kSetMarker}},
        {"Trim", menu(CM_TRIM), false, recorded, 1, 8, "untitled.wav", true, true, {}},
        {"Reverse",
         menu(CM_REVERSE),
         false,
         [rec] { return Reversed(rec); },
         1,
         8,
         "untitled.wav",
         true,
         true,
         {}},
        {"Mute", menu(CM_MUTE), false, recorded, 1, 8, "untitled.wav", true, true, {}},
        {"Fade In", menu(CM_FADEIN), false, recorded, 1, 8, "untitled.wav", true, true, {}},
        {"Fade Out", menu(CM_FADEOUT), false, recorded, 1, 8, "untitled.wav", true, true, {}},
        {"Swap Channels", menu(CM_SWAP), false, recorded, 1, 8, "untitled.wav", true, true, {}},
        {"Mono to Stereo doubles each recorded frame",
         menu(CM_CHANNELS),
         false,
         [rec] {
             Bytes b;
             for (uint8_t v : rec) b.insert(b.end(), {v, v});
             return b;
         },
         2,
         8,
         "untitled.wav",
         true,
         true,
         {}},
        {"8 bits to 16 bits widens each recorded value",
         menu(CM_BITS),
         false,
         [rec] {
             Bytes b;
             for (uint8_t v : rec) b.insert(b.end(), {0, uint8_t(v ^ 0x80)});
             return b;
         },
         1,
         16,
         "untitled.wav",
         true,
         true,
         {}},
        {"Halve keeps every second recorded frame",
         menu(CM_HALVE),
         false,
         [rec] {
             Bytes b;
             for (size_t i = 0; i < rec.size(); i += 2) b.push_back(rec[i]);
             return b;
         },
         1,
         8,
         "untitled.wav",
         true,
         true,
         {}},
        {"Reset plays the recording at its rate",
         panel(CM_RESET),
         false,
         recorded,
         1,
         8,
         "untitled.wav",
         true,
         true,
         {}},
        {"the rate bar sets the recording's rate",
         [](RecordingCommands&) {
             SendMessage(ed.hPanel, WM_HSCROLL, SB_LINEDOWN, MAKELPARAM(0, ed.hRateScroll));
             PumpMessages();
         },
         false,
         recorded,
         1,
         8,
         "untitled.wav",
         true,
         true,
         {}},
        {"Stop", menu(CM_STOP), false, recorded, 1, 8, "untitled.wav", true, true, {}},
        // Commands that only look, or that do nothing while recording.
        {"Zoom In", menu(CM_ZOOMIN), true, nullptr, 1, 8, nullptr, false, false, {}},
        {"Zoom Out", menu(CM_ZOOMOUT), true, nullptr, 1, 8, nullptr, false, false, {}},
        {"the view bar",
         [](RecordingCommands&) {
             SendMessage(ed.hPanel, WM_HSCROLL, SB_PAGEDOWN, MAKELPARAM(0, ed.hViewScroll));
             PumpMessages();
         },
         true,
         nullptr,
         1,
         8,
         nullptr,
         false,
         false,
         {}},
        {"a drawing mode", menu(CM_DRAW_DOTS), true, nullptr, 1, 8, nullptr, false, false, {}},
        {"a paste mode", menu(CM_PASTE_MIX), true, nullptr, 1, 8, nullptr, false, false, {}},
        {"Loop", menu(CM_LOOP), true, nullptr, 1, 8, nullptr, false, false, {}},
        {"About",
         [](RecordingCommands& t) {
             QueueDialogResponder([](HWND d) { ClickControl(GetDlgItem(d, IDOK)); });
             t.Menu(CM_ABOUT);
         },
         true,
         nullptr,
         1,
         8,
         nullptr,
         false,
         false,
         {"dialog 2000"}},
        {"Play", menu(CM_PLAY), true, nullptr, 1, 8, nullptr, false, false, {}},
        {"Play Selected Block", menu(CM_PLAYBLOCK), true, nullptr, 1, 8, nullptr, false, false, {}},
        {"Pause", menu(CM_PAUSE), true, nullptr, 1, 8, nullptr, false, false, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_NO_FATAL_FAILURE(RecordOverLoadedFile());
        const int completions = ScriptedState(ScriptedStream::Input).completions;
        r.run(*this);
        std::vector<std::string> shown;
        for (const BoxRecord& b : Boxes()) shown.push_back(Describe(b));
        EXPECT_EQ(shown, r.boxes);
        EXPECT_EQ(Read("loaded.wav"), loaded_) << "the file the recording replaced was written";
        EXPECT_EQ(Read("other.wav"), other_);
        EXPECT_TRUE(IsWindow(ed.hMainWnd));
        if (r.recording) {
            // Still recording, into the whole block.
            EXPECT_TRUE(ed.isRecording);
            EXPECT_EQ(ed.dataBytes, 11025u);
            EXPECT_EQ(ScriptedState(ScriptedStream::Input).completions, completions);
            // The device goes on and ends the recording by itself.
            ScriptedAdvance(500);
            ScriptedDone();
            PumpMessages();
            EXPECT_FALSE(ed.isRecording);
            EXPECT_EQ(SampleCopy(), Recorded(kRecorded + 500));
            EXPECT_EQ(ed.fileTitle, "untitled.wav");
            EXPECT_TRUE(ed.isUntitled && ed.isModified);
        } else {
            EXPECT_FALSE(ed.isRecording);
            EXPECT_FALSE(ScriptedState(ScriptedStream::Input).open);
            // Taken once: the device gave the buffer back once, and its notice
            // changed nothing when it came.
            EXPECT_EQ(ScriptedState(ScriptedStream::Input).completions, completions + 1);
            const Bytes expected = r.sample();
            EXPECT_EQ(bool(ed.haveSample), r.title != nullptr);
            if (ed.haveSample) {
                EXPECT_EQ(SampleCopy(), expected);
                EXPECT_EQ(ed.channels, r.channels);
                EXPECT_EQ(ed.bitsPerSample, r.bits);
                EXPECT_EQ(ed.fileTitle, r.title);
                EXPECT_EQ(GetWindowText(ed.hMainWnd), std::string("Kelvari - ") + r.title);
                EXPECT_FALSE(ed.haveSelection);
                EXPECT_EQ(ed.selEnd, ed.frameCount - 1);
            }
            EXPECT_EQ(bool(ed.isUntitled), r.untitled);
            EXPECT_EQ(bool(ed.isModified), r.modified);
            if (r.savedAs) {
                EXPECT_EQ(Read(r.savedAs), WavFile(1, 11025, 8, rec));
                std::filesystem::remove(PathOf(r.savedAs));
            }
            // What the device does afterwards touches no document.
            const Bytes before = ed.haveSample ? SampleCopy() : Bytes();
            ScriptedAdvance(500);
            ScriptedDone();
            PumpMessages();
            if (ed.haveSample) {
                EXPECT_EQ(SampleCopy(), before);
            }
        }
        EXPECT_TRUE(Boxes().empty());
        Menu(CM_STOP);
        PumpMessages();
        EXPECT_FALSE(ed.isPlaying || ed.isRecording);
    }
}

// Save during a recording never writes the opened file, nor bytes that were
// not recorded: the recording becomes the untitled sample first.
TEST_F(RecordingCommands, SaveNeverWritesTheOpenedFileFromTheUnfinishedBlock) {
    ASSERT_NO_FATAL_FAILURE(RecordOverLoadedFile());
    QueueFileCancel();
    Menu(CM_SAVE);
    std::vector<BoxRecord> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, BoxRecord::SaveFile);
    EXPECT_EQ(Read("loaded.wav"), loaded_);
    EXPECT_EQ(SampleCopy(), Recorded(kRecorded));
    EXPECT_EQ(GlobalSize(ed.hSample), kRecorded);
    EXPECT_TRUE(ed.isModified && ed.isUntitled);
}

// A late notice names the device it came from: one of an earlier input or
// output never ends the recording or the playback that runs now.
TEST_F(RecordingCommands, ALateNoticeOfAnEarlierDeviceEndsNothing) {
    ASSERT_NO_FATAL_FAILURE(RecordOverLoadedFile());
    const HWAVEIN first = ed.hWaveIn;
    Menu(CM_STOP);
    ASSERT_FALSE(ed.isRecording);
    QueueBoxAnswer(IDNO);
    QueueDialogResponder([](HWND d) { ClickControl(GetDlgItem(d, IDOK)); });
    Menu(CM_RECORD);
    ASSERT_TRUE(ed.isRecording);
    ASSERT_NE(ed.hWaveIn, first);
    PostMessage(ed.hPanel, MM_WIM_DATA, WPARAM(first), 0);
    PumpMessages();
    EXPECT_TRUE(ed.isRecording) << "an earlier input's notice completed the recording";
    EXPECT_EQ(ed.dataBytes, ed.recBytes);
    ScriptedAdvance(1000);
    Menu(CM_STOP);
    EXPECT_FALSE(ed.isRecording);
    Boxes();

    Menu(CM_PLAY);
    ASSERT_TRUE(ed.isPlaying);
    const HWAVEOUT played = ed.hWaveOut;
    Menu(CM_STOP);
    ASSERT_FALSE(ed.isPlaying);
    Menu(CM_PLAY);
    ASSERT_TRUE(ed.isPlaying);
    ASSERT_NE(ed.hWaveOut, played);
    PostMessage(ed.hPanel, MM_WOM_DONE, WPARAM(played), 0);
    PumpMessages();
    EXPECT_TRUE(ed.isPlaying) << "an earlier output's notice ended the playback";
    EXPECT_TRUE(SampleLocked());
    Menu(CM_STOP);
    EXPECT_FALSE(ed.isPlaying);
}

}  // namespace
