// SPDX-License-Identifier: MIT
// Recording through the editor's Record command on the scripted device: the
// Record dialog's checks and settings, a full and a stopped recording, and
// failures that must leave the document as it was.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "audio_editor_fixture.h"
#include "core/messages.h"
#include "view/view.h"

namespace {
class Recording : public AudioEditorFixture {
  protected:
    // Runs Record with a responder that acts on the dialog.
    void Record(std::function<void(HWND)> act) {
        QueueDialogResponder([act](HWND dialog) { act(dialog); });
        Menu(CM_RECORD);
    }
    static void Click(HWND dialog, int id) {
        ClickControl(GetDlgItem(dialog, id));
        PumpMessages();
    }
    // Types a length, as the edit field's change notice reports it.
    static void TypeLength(HWND dialog, const std::string& text) {
        SetDlgItemText(dialog, ID_REC_LENGTH, text);
        SendMessage(dialog, WM_COMMAND, ID_REC_LENGTH, 0);
    }
    static bool OkEnabled(HWND dialog) { return IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE; }
    void ExpectIdle() {
        EXPECT_FALSE(ed.isRecording);
        EXPECT_EQ(ed.timerId, 0);
        EXPECT_FALSE(TimerRunning(ed.hPanel, 1));
        EXPECT_EQ(ed.hWaveHdr, 0);
        EXPECT_EQ(OpenWaveHandleCount(), 0) << FormatScriptedState(ScriptedStream::Input);
        if (ed.hSample) {
            EXPECT_FALSE(SampleLocked());
        }
    }
};
}  // namespace

TEST_F(Recording, TheDialogOpensWithTheSettingsTenSecondsAndTheLongestLengthThatFits) {
    SetFreeSpaceForTest(1102500 + 5000);  // 100 seconds of 11025 Hz mono 8-bit
    bool checked = false;
    Record([&](HWND d) {
        EXPECT_EQ(IsDlgButtonChecked(d, ID_REC_11025), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(d, ID_REC_22050), BST_UNCHECKED);
        EXPECT_EQ(IsDlgButtonChecked(d, ID_REC_MONO), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(d, ID_REC_8BITS), BST_CHECKED);
        EXPECT_EQ(GetDlgItemText(d, ID_REC_LENGTH), "10");
        EXPECT_EQ(GetDlgItemText(d, ID_REC_MAXLEN), "100 seconds");
        EXPECT_TRUE(OkEnabled(d));
        // 44100 Hz stereo 16-bit: 176400 bytes a second.
        Click(d, ID_REC_44100);
        Click(d, ID_REC_STEREO);
        Click(d, ID_REC_16BITS);
        EXPECT_EQ(ed.recBytesPerSec, 176400u);
        EXPECT_EQ(GetDlgItemText(d, ID_REC_MAXLEN), "6 seconds");
        EXPECT_FALSE(OkEnabled(d));  // 10 seconds do not fit
        TypeLength(d, "6");
        EXPECT_TRUE(OkEnabled(d));
        checked = true;
        Click(d, IDCANCEL);
    });
    EXPECT_TRUE(checked);
    EXPECT_EQ(ScriptedState(ScriptedStream::Input).opens, 0);
    EXPECT_FALSE(ed.haveSample);
}

TEST_F(Recording, TheDialogRefusesLengthsAndFormatsThatCannotBeRecorded) {
    struct Case {
        const char* what;
        const char* length;
        DWORD freeBytes;
        uint32_t maxIn;  // highest input rate of every kind
        bool ok;
        uint32_t rate = 11025;
    };
    const Case cases[] = {
        {"10 s", "10", 1000000, 44100, true},
        {"0 s", "0", 1000000, 44100, false},
        {"empty", "", 1000000, 44100, false},
        {"not a number", "ten", 1000000, 44100, false},
        {"above 65535", "65536", 0xFFFFFFFFu, 44100, false},
        {"above the maximum", "91", 1000000, 44100, false},
        {"at the maximum", "90", 1000000, 44100, true},
        {"rate above the device", "10", 1000000, 11025, false, 22050},
        {"rate at the device's highest", "10", 1000000, 22050, true, 22050},
        {"no input device", "10", 1000000, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetFreeSpaceForTest(c.freeBytes);
        ed.recRate = c.rate;
        ed.recChannels = 1;
        ed.recBits = 8;
        for (uint32_t& r : ed.inMaxRate) r = c.maxIn;
        ed.isModified = 0;  // the last case's recording is not to be saved
        bool ran = false;
        Record([&](HWND d) {
            TypeLength(d, c.length);
            EXPECT_EQ(OkEnabled(d), c.ok) << c.what;
            // Enter with OK disabled does not end the dialog either.
            SendMessage(d, WM_COMMAND, IDOK, 0);
            ran = true;
        });
        EXPECT_TRUE(ran) << c.what;
        EXPECT_EQ(ed.isRecording != 0, c.ok) << c.what;
        if (ed.isRecording) {
            Menu(CM_STOP);
            ExpectIdle();
        }
        Boxes();
    }
}

// The largest length always fits in a 32-bit byte count: what is shown never
// promises more than that.
TEST_F(Recording, TheMaximumNeverPromisesMoreBytesThanFitIn32Bits) {
    SetFreeSpaceForTest(0xFFFFFFFFu);
    ed.recRate = 44100;
    ed.recChannels = 2;
    ed.recBits = 16;
    Record([&](HWND d) {
        EXPECT_EQ(GetDlgItemText(d, ID_REC_MAXLEN), "24347 seconds");
        TypeLength(d, "24347");
        EXPECT_TRUE(OkEnabled(d));
        EXPECT_EQ(ed.recBytes, 24347u * 176400u);
        TypeLength(d, "24348");  // 4294987200 bytes: past 32 bits
        EXPECT_FALSE(OkEnabled(d));
        Click(d, IDCANCEL);
    });
    EXPECT_LE(uint64_t(ed.recMaxSeconds) * ed.recBytesPerSec, 0xFFFFFFFFull);
}

TEST_F(Recording, SettingsChosenBeforeCancelAreOfferedNextTime) {
    Record([&](HWND d) {
        Click(d, ID_REC_22050);
        Click(d, ID_REC_STEREO);
        Click(d, ID_REC_16BITS);
        TypeLength(d, "3");
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(ed.recRate, 22050u);
    EXPECT_EQ(ed.recChannels, 2);
    EXPECT_EQ(ed.recBits, 16);
    EXPECT_FALSE(ed.isRecording);
    bool ran = false;
    Record([&](HWND d) {
        EXPECT_EQ(IsDlgButtonChecked(d, ID_REC_22050), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(d, ID_REC_11025), BST_UNCHECKED);
        EXPECT_EQ(IsDlgButtonChecked(d, ID_REC_STEREO), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(d, ID_REC_16BITS), BST_CHECKED);
        EXPECT_EQ(GetDlgItemText(d, ID_REC_LENGTH), "10");  // the length is not kept
        ran = true;
        Click(d, IDCANCEL);
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(ScriptedState(ScriptedStream::Input).opens, 0);
}

TEST_F(Recording, AFullRecordingBecomesAnUntitledModifiedSample) {
    Record([](HWND d) { Click(d, IDOK); });
    ASSERT_TRUE(ed.isRecording);
    ScriptedDeviceState s = ScriptedState(ScriptedStream::Input);
    EXPECT_TRUE(s.open && s.started);
    EXPECT_EQ(s.format.wf.nSamplesPerSec, 11025u);
    EXPECT_EQ(s.bufferBytes, 110200u);  // 50 bytes short of the block
    EXPECT_EQ(ed.recBytes, 110250u);
    EXPECT_EQ(ed.dataBytes, 110250u);
    EXPECT_EQ(ed.frameCount, 110250u);
    EXPECT_TRUE(ed.haveSample);
    EXPECT_TRUE(TimerRunning(ed.hPanel, 1));
    EXPECT_EQ(ed.framesPerPixel, 110250u / 371 + 1);
    EXPECT_EQ(ed.cursorX, kNoCursorX);

    std::vector<uint8_t> input(110200);
    for (size_t i = 0; i < input.size(); i++) input[i] = uint8_t(i * 31 + 1);
    ScriptedInput(input);
    ScriptedAdvance(55100);
    Tick();
    EXPECT_EQ(ed.playFrame, 55100u);
    EXPECT_EQ(ed.cursorX, int16_t(55100 / ed.framesPerPixel));
    ScriptedAdvance(55100);
    ScriptedDone();
    PumpMessages();
    ExpectIdle();
    EXPECT_EQ(ed.dataBytes, 110200u);
    EXPECT_EQ(ed.frameCount, 110200u);
    EXPECT_EQ(GlobalSize(ed.hSample), 110200u);
    EXPECT_EQ(SampleCopy(), input);
    EXPECT_EQ(ed.fileTitle, "untitled.wav");
    EXPECT_EQ(ed.filePath, "untitled.wav");
    EXPECT_EQ(ed.fileType, Wav);
    EXPECT_EQ(ed.fileRate, 11025u);
    EXPECT_TRUE(ed.isUntitled && ed.isModified && ed.haveSample);
    EXPECT_FALSE(ed.haveMarker);
}

// On the editor's own view: a repaint while recording (a click in the view,
// an uncovered window) shows the cursor line of the last tick, so the next
// tick moves that one line and no second line stays behind.
TEST_F(Recording, ARepaintKeepsExactlyOneCursorLine) {
    if (!UsePanelView()) GTEST_SKIP() << "the view is not built";
    Record([](HWND d) { Click(d, IDOK); });
    ASSERT_TRUE(ed.isRecording);
    baseline = Pixels();  // the empty view, no tick yet: no line
    RefreshView();
    EXPECT_EQ(Pixels(), baseline);
    uint32_t at = 0;
    for (uint32_t frames : {20000u, 15000u, 30000u}) {
        SCOPED_TRACE(frames);
        ScriptedAdvance(frames);
        at += frames;
        Tick();
        const std::set<int> one = {int(at / ed.framesPerPixel)};
        EXPECT_EQ(InvertedColumns(), one);
        // A click in the view and an uncovered window both repaint it.
        SendMessage(ed.hSampleWnd, WM_LBUTTONDOWN, 0, MAKELPARAM(WORD(100), 0));
        SendMessage(ed.hSampleWnd, WM_LBUTTONUP, 0, MAKELPARAM(WORD(100), 0));
        PumpMessages();
        RefreshView();
        EXPECT_EQ(InvertedColumns(), one);
        Tick();  // no move: nothing drawn
        EXPECT_EQ(InvertedColumns(), one);
    }
    Menu(CM_STOP);
    PumpMessages();
    EXPECT_FALSE(ed.isRecording);
}

TEST_F(Recording, StoppingEarlyKeepsWhatWasRecordedAndShrinksTheBlock) {
    Record([](HWND d) {
        Click(d, ID_REC_22050);
        Click(d, ID_REC_16BITS);
        Click(d, IDOK);
    });
    ASSERT_TRUE(ed.isRecording);
    EXPECT_EQ(GlobalSize(ed.hSample), 441000u);
    ScriptedAdvance(2 * 44100);  // two seconds
    Menu(CM_STOP);
    ExpectIdle();
    EXPECT_EQ(ed.dataBytes, 88200u);
    EXPECT_EQ(ed.frameCount, 44100u);
    EXPECT_EQ(ed.bitsPerSample, 16);
    EXPECT_EQ(ed.centerValue, 0x8000);
    EXPECT_EQ(GlobalSize(ed.hSample), 88200u);
    // Play works on the new sample.
    Menu(CM_PLAY);
    EXPECT_TRUE(ed.isPlaying);
    Menu(CM_STOP);
}

TEST_F(Recording, AFailedStartLeavesTheDocumentAsItWas) {
    struct Case {
        const char* what;
        WaveCall call;
        MMRESULT code;
        const char* length;
    };
    // 1 second (11025 bytes) is less than the document, 10 seconds more.
    for (Case c : {Case{"open, allocated, 10 s", WaveCall::Open, MMSYSERR_ALLOCATED, "10"},
                   Case{"prepare, no memory, 10 s", WaveCall::Prepare, MMSYSERR_NOMEM, "10"},
                   Case{"add buffer, error, 1 s", WaveCall::Write, MMSYSERR_ERROR, "1"},
                   Case{"start, no driver, 1 s", WaveCall::Start, MMSYSERR_NODRIVER, "1"},
                   Case{"start, no driver, 10 s", WaveCall::Start, MMSYSERR_NODRIVER, "10"}}) {
        SCOPED_TRACE(c.what);
        LoadPattern(20000);
        ed.isModified = 0;
        ed.fileTitle = "drum.wav";
        std::vector<uint8_t> before = SampleCopy();
        FailNextWaveCall(c.call, c.code);
        Record([&](HWND d) {
            TypeLength(d, c.length);
            Click(d, IDOK);
        });
        std::vector<BoxRecord> boxes = Boxes();
        ASSERT_EQ(boxes.size(), 2u) << int(c.call);  // the dialog, then the error
        EXPECT_EQ(boxes[1].text, ErrorText(c.code));
        ExpectIdle();
        EXPECT_EQ(ed.dataBytes, 20000u);
        EXPECT_EQ(ed.frameCount, 20000u);
        EXPECT_EQ(GlobalSize(ed.hSample), 20000u);
        EXPECT_EQ(SampleCopy(), before);
        EXPECT_EQ(ed.fileTitle, "drum.wav");
        EXPECT_FALSE(ed.isModified);
        // The input is free again: a recording now starts.
        Record([](HWND d) { Click(d, IDOK); });
        EXPECT_TRUE(ed.isRecording) << int(c.call);
        Menu(CM_STOP);
        ExpectIdle();
        Boxes();
    }
}

// Play during a recording is ignored; Record takes the recording first and
// asks about it (Cancel there keeps it, and no second input opens).
TEST_F(Recording, PlayDuringRecordingIsIgnoredAndRecordAsksAboutTheRecording) {
    LoadPattern(1000);
    Record([](HWND d) { Click(d, IDOK); });
    ASSERT_TRUE(ed.isRecording);
    Boxes();
    Menu(CM_PLAY);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(ed.isPlaying);
    EXPECT_TRUE(ed.isRecording);
    ScriptedAdvance(300);
    QueueBoxAnswer(IDCANCEL);
    Menu(CM_RECORD);
    std::vector<BoxRecord> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Sample untitled.wav has not been saved; Save it now ?");
    EXPECT_EQ(ScriptedState(ScriptedStream::Input).opens, 1);
    ExpectIdle();
    EXPECT_EQ(ed.dataBytes, 300u);
    EXPECT_TRUE(ed.isUntitled && ed.isModified);
}

TEST_F(Recording, RecordWhilePlayingStopsThePlaybackFirst) {
    LoadPattern(5000);
    Menu(CM_PLAY);
    ScriptedAdvance(100);
    Record([](HWND d) { Click(d, IDOK); });
    EXPECT_FALSE(ed.isPlaying);
    EXPECT_FALSE(ScriptedState(ScriptedStream::Output).open);
    ASSERT_TRUE(ed.isRecording);
    Menu(CM_STOP);
    ExpectIdle();
}

TEST_F(Recording, ClosingTheEditorWhileRecordingLetsGoOfTheDeviceFirst) {
    Record([](HWND d) { Click(d, IDOK); });
    ASSERT_TRUE(ed.isRecording);
    ScriptedAdvance(1000);
    ShutdownAudio();
    ExpectIdle();
    EXPECT_FALSE(ScriptedState(ScriptedStream::Input).open);
    PumpMessages();  // the stop's notice finds nothing to take
    ExpectIdle();
}

TEST_F(Recording, StoppedBeforeAnyByteCameLeavesASampleOfNoFrames) {
    Record([](HWND d) { Click(d, IDOK); });
    ASSERT_TRUE(ed.isRecording);
    Menu(CM_STOP);
    ExpectIdle();
    EXPECT_TRUE(ed.haveSample);
    EXPECT_EQ(ed.dataBytes, 0u);
    EXPECT_EQ(ed.frameCount, 0u);
    Menu(CM_PLAY);  // no frames: nothing starts
    EXPECT_FALSE(ed.isPlaying);
    EXPECT_EQ(ScriptedState(ScriptedStream::Output).opens, 0);
}

TEST_F(Recording, UnsavedChangesAreAskedAboutBeforeTheDialog) {
    LoadPattern(1000);
    ed.isModified = 1;
    ed.fileTitle = "drum.wav";
    QueueBoxAnswer(IDCANCEL);
    bool shown = false;
    Record([&](HWND d) {
        shown = true;
        Click(d, IDOK);
    });
    std::vector<BoxRecord> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, BoxRecord::Message);
    EXPECT_NE(boxes[0].text.find("drum.wav"), std::string::npos);
    EXPECT_FALSE(shown);
    EXPECT_FALSE(ed.isRecording);
    EXPECT_EQ(ed.dataBytes, 1000u);
    ClearTestAnswers();
    // No: the changes are dropped and the dialog comes.
    QueueBoxAnswer(IDNO);
    Record([&](HWND d) {
        shown = true;
        Click(d, IDOK);
    });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(ed.isRecording);
    Menu(CM_STOP);
    ExpectIdle();
}
