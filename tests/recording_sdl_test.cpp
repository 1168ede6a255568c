// SPDX-License-Identifier: MIT
// Recording through the editor's commands on SDL itself: the disk driver
// shows byte for byte what came from the device; the dummy driver runs stop
// and close against a live audio thread (these tests also run under
// ThreadSanitizer).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "audio_editor_fixture.h"
#include "audio_support.h"

using namespace audio_test;

namespace {
using RecordingSdl = SdlEditorFixture;

// The next Record dialog is answered with a length of one second.
void AnswerOneSecond() {
    QueueDialogResponder([](HWND d) {
        SetDlgItemText(d, ID_REC_LENGTH, "1");
        SendMessage(d, WM_COMMAND, ID_REC_LENGTH, 0);
        SendMessage(d, WM_COMMAND, IDOK, 0);
    });
}
}  // namespace

TEST_F(RecordingSdl, ARecordingHoldsTheInputFilesBytes) {
    std::string out = TempPath("rec_out.raw"), in = TempPath("rec_in.raw");
    std::vector<uint8_t> input(20000);
    for (size_t i = 0; i < input.size(); i++) input[i] = uint8_t(i * 29 + 3);
    WriteFileBytes(in, input);
    {
        DiskDriver disk(out, in);
        AnswerOneSecond();
        Menu(CM_RECORD);
        ASSERT_TRUE(ed.isRecording);
        ASSERT_TRUE(RunUntil([] { return !ed.isRecording; }, 5000));
        EXPECT_EQ(ed.dataBytes, 11025u - 50u);
        EXPECT_EQ(GlobalSize(ed.hSample), 11025u - 50u);
        EXPECT_EQ(SampleCopy(), std::vector<uint8_t>(input.begin(), input.begin() + 10975));
        EXPECT_EQ(OpenWaveHandleCount(), 0);
    }
    std::remove(out.c_str());
    std::remove(in.c_str());
}

TEST_F(RecordingSdl, StopDuringARecordingKeepsWhatCame) {
    QueueDialogResponder([](HWND d) { SendMessage(d, WM_COMMAND, IDOK, 0); });
    Menu(CM_RECORD);
    ASSERT_TRUE(ed.isRecording);
    RunUntil([] { return false; }, 150);
    Menu(CM_STOP);
    ASSERT_TRUE(RunUntil([] { return !ed.isRecording; }, 1000));
    EXPECT_GT(ed.dataBytes, 500u);
    EXPECT_LT(ed.dataBytes, 11025u);
    EXPECT_EQ(GlobalSize(ed.hSample), ed.dataBytes);
    EXPECT_EQ(OpenWaveHandleCount(), 0);
}

TEST_F(RecordingSdl, ClosingTheEditorWhileRecordingStopsTheDeviceFirst) {
    QueueDialogResponder([](HWND d) { SendMessage(d, WM_COMMAND, IDOK, 0); });
    Menu(CM_RECORD);
    ASSERT_TRUE(ed.isRecording);
    Sleep(30);
    SendMessage(ed.hMainWnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(ed.isRecording);
    EXPECT_EQ(OpenWaveHandleCount(), 0);
}

// A device that goes away while it records (SDL's removal event, or
// callbacks that stop as with PipeWire's driver): every byte captured until
// then becomes the untitled sample, byte for byte as the input gave it, and
// the next recording works on a new device.
TEST_F(RecordingSdl, ARecordingWhoseDeviceGoesAwayKeepsEveryByteThatCame) {
    std::string out = TempPath("lost_rec_out.raw"), in = TempPath("lost_rec_in.raw");
    std::vector<uint8_t> input(110250);
    for (size_t i = 0; i < input.size(); i++) input[i] = uint8_t(i * 29 + 3);
    WriteFileBytes(in, input);
    for (Loss how : {Loss::Event, Loss::Stall}) {
        SCOPED_TRACE(how == Loss::Event ? "removal event" : "no more callbacks");
        DiskDriver disk(out, in);
        if (ed.isModified) QueueBoxAnswer(IDNO);
        QueueDialogResponder([](HWND d) { SendMessage(d, WM_COMMAND, IDOK, 0); });  // 10 s
        Menu(CM_RECORD);
        ASSERT_TRUE(ed.isRecording);
        ASSERT_TRUE(RunUntil([] { return ed.playFrame >= 2000; }));
        uint32_t seen = ed.playFrame;
        LoseSdlDevice(how, true);
        ASSERT_TRUE(RunUntil([] { return !ed.isRecording; }, 15000));
        StallSdlCallbacks(false);
        EXPECT_GE(ed.dataBytes, seen);
        EXPECT_LT(ed.dataBytes, 110200u);
        EXPECT_EQ(GlobalSize(ed.hSample), ed.dataBytes);
        EXPECT_EQ(SampleCopy(), std::vector<uint8_t>(input.begin(), input.begin() + long(ed.dataBytes)));
        EXPECT_EQ(ed.fileTitle, "untitled.wav");
        EXPECT_TRUE(ed.isModified);
        EXPECT_EQ(OpenWaveHandleCount(), 0);
        for (const BoxRecord& b : Boxes()) EXPECT_NE(b.title, "Kelvari Error") << b.text;
        QueueBoxAnswer(IDNO);  // the recording is not saved
        AnswerOneSecond();
        Menu(CM_RECORD);
        ASSERT_TRUE(ed.isRecording);
        ASSERT_TRUE(RunUntil([] { return !ed.isRecording; }));
        EXPECT_EQ(ed.dataBytes, 11025u - 50u);
        Boxes();
    }
    std::remove(out.c_str());
    std::remove(in.c_str());
}
