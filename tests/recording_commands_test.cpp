// SPDX-License-Identifier: MIT
// Every command while a recording still fills the block: a command that reads
// or writes the sample or the document first ends the recording and takes
// what was recorded, then runs on that sample; a command that only looks
// goes on beside the recording. The device's own notice, arriving later,
// finds nothing left to do.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "audio_editor_fixture.h"
#include "core/messages.h"
#include "file_bytes.h"
#include "platform/win/desktop_test.h"
#include "scratch_folder.h"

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
        // Reopen of an unsaved recording reads "untitled.wav" from the
        // current folder: the test's own, where there is none.
        char* cwd = getcwd(nullptr, 0);
        oldCwd_ = cwd;
        free(cwd);
        ASSERT_EQ(chdir(folder_.path().c_str()), 0);
        loaded_ = WavFile(1, 11025, 8, Pattern(600, 3));
        other_ = WavFile(2, 22050, 16, Pattern(800, 5));
        folder_.Put("loaded.wav", loaded_);
        folder_.Put("other.wav", other_);
    }
    void TearDown() override {
        ClearTestAnswers();
        AudioEditorFixture::TearDown();
        EXPECT_EQ(chdir(oldCwd_.c_str()), 0);
    }

  public:
    // What the rows below act with.
    using EditorFixture::Click;
    using EditorFixture::Menu;
    std::string PathOf(const std::string& name) const { return folder_.PathOf(name); }

  protected:
    Bytes Read(const std::string& name) const { return folder_.Read(name); }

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

    ScratchFolder folder_{"reccmd"};
    std::string oldCwd_;
    Bytes loaded_, other_;
};

Bytes Recorded(size_t n) {
    Bytes in = InputBytes();
    return Bytes(in.begin(), in.begin() + long(n));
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
    using Run = std::function<void(RecordingCommands&)>;
    auto menu = [](int id) { return Run([id](RecordingCommands& t) { t.Menu(id); }); };
    auto answered = [](int answer, Run then) {
        return Run([answer, then](RecordingCommands& t) {
            QueueBoxAnswer(answer);
            then(t);
        });
    };
    using Shown = std::vector<std::string>;
    // The recording is taken first and the command acts on it, leaving this
    // sample, untitled and modified.
    auto taken = [recorded](const char* what, Run run, Shown boxes = {},
                            std::function<Bytes()> sample = nullptr, uint16_t channels = 1,
                            uint16_t bits = 8) {
        return Row{what, run,  false, sample ? sample : recorded, channels, bits, "untitled.wav",
                   true, true, boxes};
    };
    // The command only looks: the recording goes on.
    auto looks = [](const char* what, Run run, Shown boxes = {}) {
        return Row{what, run, true, nullptr, 1, 8, nullptr, false, false, boxes};
    };
    // Open and a drop of other.wav once the question is answered No.
    auto opening = [this](const char* what, Run run, Shown boxes) {
        return Row{what,  run,  false,       [this] { return Bytes(other_.begin() + 44, other_.end()); },
                   2,     16,   "other.wav", true,
                   false, boxes};
    };
    // Save and Save As answered saved.wav: the recorded bytes go there.
    auto saving = [recorded](const char* what, int id) {
        Run run = [id](RecordingCommands& t) {
            QueueFileAnswer(t.PathOf("saved.wav"), 0);
            t.Menu(id);
        };
        return Row{what,       run,         false, recorded, 1,
                   8,          "saved.wav", false, false,    {"save dialog: untitled.wav"},
                   "saved.wav"};
    };
    auto scroll = [](WPARAM code, bool rateBar) {
        return Run([code, rateBar](RecordingCommands&) {
            SendMessage(ed.hPanel, WM_HSCROLL, code,
                        MAKELPARAM(0, rateBar ? ed.hRateScroll : ed.hViewScroll));
            PumpMessages();
        });
    };
    // Each recorded byte b becomes the bytes f(b).
    auto each = [rec](std::function<Bytes(uint8_t)> f) {
        return [rec, f] {
            Bytes b;
            for (uint8_t v : rec) {
                Bytes out = f(v);
                b.insert(b.end(), out.begin(), out.end());
            }
            return b;
        };
    };
    const Row rows[] = {
        // The document commands: the recording is taken first.
        saving("Save of the untitled recording is Save As", CM_SAVE),
        saving("Save As", CM_SAVEAS),
        opening("Open asks about the recording, then opens",
                answered(IDNO,
                         [](RecordingCommands& t) {
                             QueueFileAnswer(t.PathOf("other.wav"), 0);
                             t.Menu(CM_OPEN);
                         }),
                {kAsk, "open dialog"}),
        opening("a dropped file asks about the recording, then opens",
                answered(IDNO,
                         [](RecordingCommands& t) {
                             ASSERT_TRUE(DropUrlsForTest(ed.hMainWnd, {"file://" + t.PathOf("other.wav")}));
                             PumpMessages();
                         }),
                {kAsk}),
        {"Reopen asks, then reads the recording's own name, which is not there",
         answered(IDNO, menu(CM_REOPEN)),
         false,
         [] { return Bytes(); },
         0,
         0,
         nullptr,
         true,
         true,
         {kAsk, std::string("box: ") + msg::kOpenFile}},
        taken("Record asks about the recording first",
              answered(IDNO,
                       [](RecordingCommands& t) {
                           QueueDialogResponder([](HWND d) { ClickControl(GetDlgItem(d, IDCANCEL)); });
                           t.Menu(CM_RECORD);
                       }),
              {kAsk, "dialog 3000"}),
        taken("Exit from the menu asks; Cancel keeps the recording", answered(IDCANCEL, menu(CM_EXIT)),
              {kAsk}),
        taken("the Exit button asks; Cancel keeps the recording",
              answered(IDCANCEL, [](RecordingCommands& t) { t.Click(CM_EXIT); }), {kAsk}),
        taken("the system menu's Close asks; Cancel keeps the recording",
              answered(IDCANCEL,
                       [](RecordingCommands&) {
                           PostMessage(ed.hMainWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
                           PumpMessages();
                       }),
              {kAsk}),
        // Edits see the recorded sample, shown whole with no block and no
        // marker: only Reverse (which works on the whole sample then) and the
        // conversions change it; Paste asks for a marker.
        taken("Cut", menu(CM_CUT)),
        taken("Copy", menu(CM_COPY)),
        taken("Paste", menu(CM_PASTE), {std::string("box: ") + msg::kSetMarker}),
        taken("Trim", menu(CM_TRIM)),
        taken("Reverse", menu(CM_REVERSE), {}, [rec] { return Reversed(rec); }),
        taken("Mute", menu(CM_MUTE)),
        taken("Fade In", menu(CM_FADEIN)),
        taken("Fade Out", menu(CM_FADEOUT)),
        taken("Swap Channels", menu(CM_SWAP)),
        taken("Mono to Stereo doubles each recorded frame", menu(CM_CHANNELS), {}, each([](uint8_t v) {
                  return Bytes{v, v};
              }),
              2),
        taken("8 bits to 16 bits widens each recorded value", menu(CM_BITS), {}, each([](uint8_t v) {
                  return Bytes{0, uint8_t(v ^ 0x80)};
              }),
              1, 16),
        taken("Halve keeps every second recorded frame", menu(CM_HALVE), {},
              [rec] {
                  Bytes b;
                  for (size_t i = 0; i < rec.size(); i += 2) b.push_back(rec[i]);
                  return b;
              }),
        taken("Reset plays the recording at its rate", [](RecordingCommands& t) { t.Click(CM_RESET); }),
        taken("the rate bar sets the recording's rate", scroll(SB_LINEDOWN, true)),
        taken("Stop", menu(CM_STOP)),
        // Commands that only look, or that do nothing while recording.
        looks("Zoom In", menu(CM_ZOOMIN)),
        looks("Zoom Out", menu(CM_ZOOMOUT)),
        looks("the view bar", scroll(SB_PAGEDOWN, false)),
        looks("a drawing mode", menu(CM_DRAW_DOTS)),
        looks("a paste mode", menu(CM_PASTE_MIX)),
        looks("Loop", menu(CM_LOOP)),
        looks("About",
              [](RecordingCommands& t) {
                  QueueDialogResponder([](HWND d) { ClickControl(GetDlgItem(d, IDOK)); });
                  t.Menu(CM_ABOUT);
              },
              {"dialog 2000"}),
        looks("Play", menu(CM_PLAY)),
        looks("Play Selected Block", menu(CM_PLAYBLOCK)),
        looks("Pause", menu(CM_PAUSE)),
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_NO_FATAL_FAILURE(RecordOverLoadedFile());
        const int completions = ScriptedState(ScriptedStream::Input).completions;
        r.run(*this);
        std::vector<std::string> shown;
        for (const BoxRecord& b : Boxes()) shown.push_back(DescribeBox(b));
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
                std::filesystem::remove(folder_.PathOf(r.savedAs));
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
    ScriptedAdvance(1000);
    struct Device {
        const char* what;
        UINT notice;
        std::function<void(RecordingCommands&)> start;
        std::function<WPARAM()> handle;
        std::function<bool()> running;
    };
    const Device devices[] = {
        {"an input", MM_WIM_DATA,
         [](RecordingCommands& t) {
             QueueBoxAnswer(IDNO);
             QueueDialogResponder([](HWND d) { ClickControl(GetDlgItem(d, IDOK)); });
             t.Menu(CM_RECORD);
         },
         [] { return WPARAM(ed.hWaveIn); }, [] { return ed.isRecording != 0; }},
        {"an output", MM_WOM_DONE, [](RecordingCommands& t) { t.Menu(CM_PLAY); },
         [] { return WPARAM(ed.hWaveOut); }, [] { return ed.isPlaying != 0; }},
    };
    for (const Device& d : devices) {
        SCOPED_TRACE(d.what);
        Menu(CM_STOP);
        d.start(*this);
        ASSERT_TRUE(d.running());
        const WPARAM first = d.handle();
        Menu(CM_STOP);
        ASSERT_FALSE(d.running());
        ScriptedAdvance(1000);  // a recording stopped at once holds no frame to play
        d.start(*this);
        ASSERT_TRUE(d.running());
        ASSERT_NE(d.handle(), first);
        PostMessage(ed.hPanel, d.notice, first, 0);
        PumpMessages();
        EXPECT_TRUE(d.running()) << "the earlier device's notice ended the one running now";
        EXPECT_TRUE(SampleLocked());
        ScriptedAdvance(1000);
        Menu(CM_STOP);
        EXPECT_FALSE(d.running());
        Boxes();
    }
}

}  // namespace
