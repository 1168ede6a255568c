// SPDX-License-Identifier: MIT
// The question about unsaved changes answered Yes: the command that asked
// goes on only once the Save As has saved the sample. A Save As that is
// cancelled or fails stops Close, Exit, Open, Reopen, a dropped file and
// Record, and the sample stays as it was, modified.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "editor_fixture.h"
#include "file_bytes.h"
#include "memory/sample_memory.h"
#include "platform/win/desktop_test.h"
#include "resources/resource.h"
#include "scratch_folder.h"

namespace {

class FilesConfirm : public EditorFixture {
  public:
    void SetUp() override {
        EditorFixture::SetUp();
        folder.Put("a.wav", WavFile(1, 11025, 8, Pattern(300, 1)));
        folder.Put("b.wav", WavFile(1, 11025, 8, Pattern(200, 2)));
    }
    void TearDown() override {
        ClearTestAnswers();
        EditorFixture::TearDown();
    }

    std::string PathOf(const std::string& name) const { return folder.PathOf(name); }
    Bytes Read(const std::string& name) const { return folder.Read(name); }
    static Bytes Sample() {
        LockSample();
        Bytes b(sampleBytes, sampleBytes + ed.dataBytes);
        UnlockSample();
        return b;
    }

    // A fresh editor holding a.wav, reversed: modified.
    void StartWithChanges() {
        ResetForTest();
        SetScriptedDevice(true);
        SetScriptedCaps(0xFFF, 0xFFF);
        ASSERT_TRUE(StartEditor(SW_SHOW));
        PumpMessages();
        QueueFileAnswer(PathOf("a.wav"), 0);
        Menu(CM_OPEN);
        Menu(CM_REVERSE);
        ASSERT_TRUE(ed.isModified);
        TakeBoxRecords();
    }

    ScratchFolder folder{"confirm"};
    using EditorFixture::Click;
    using EditorFixture::Menu;
};

}  // namespace

TEST_F(FilesConfirm, YesGoesOnOnlyOnceTheSampleIsSaved) {
    struct Command {
        const char* what;
        std::function<void(FilesConfirm&)> give;
        // Shown after the question and the Save As dialog when the command
        // goes on (0: nothing more).
        BoxRecord::Kind next;
        bool closes;  // going on ends the editor
    };
    const Command commands[] = {
        {"Exit from the menu", [](FilesConfirm& t) { t.Menu(CM_EXIT); }, BoxRecord::Message, true},
        {"the Exit button", [](FilesConfirm& t) { t.Click(CM_EXIT); }, BoxRecord::Message, true},
        {"the system menu's Close",
         [](FilesConfirm&) {
             PostMessage(ed.hMainWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
             PumpMessages();
         },
         BoxRecord::Message, true},
        {"Open",
         [](FilesConfirm& t) {
             QueueFileAnswer(t.PathOf("b.wav"), 0);
             t.Menu(CM_OPEN);
         },
         BoxRecord::OpenFile, false},
        {"Reopen", [](FilesConfirm& t) { t.Menu(CM_REOPEN); }, BoxRecord::Message, false},
        {"a dropped file",
         [](FilesConfirm& t) {
             ASSERT_TRUE(DropUrlsForTest(ed.hMainWnd, {"file://" + t.PathOf("b.wav")}));
             PumpMessages();
         },
         BoxRecord::Message, false},
        {"Record",
         [](FilesConfirm& t) {
             QueueDialogResponder([](HWND d) { ClickControl(GetDlgItem(d, IDCANCEL)); });
             t.Menu(CM_RECORD);
         },
         BoxRecord::Dialog, false},
    };
    enum Outcome { Cancelled, Failed, Saved };
    for (const Command& c : commands) {
        for (Outcome o : {Cancelled, Failed, Saved}) {
            SCOPED_TRACE(std::string(c.what) + (o == Cancelled ? ", Save As cancelled"
                                                : o == Failed  ? ", Save As failed"
                                                               : ", saved"));
            std::filesystem::remove(PathOf("kept.wav"));
            ASSERT_NO_FATAL_FAILURE(StartWithChanges());
            const Bytes changed = Sample();
            QueueBoxAnswer(IDYES);
            if (o == Cancelled) QueueFileCancel();
            // A folder that does not exist: the file cannot be created.
            if (o == Failed) QueueFileAnswer(PathOf("gone/kept.wav"), 0);
            if (o == Saved) QueueFileAnswer(PathOf("kept.wav"), 0);
            c.give(*this);
            std::vector<BoxRecord> shown = TakeBoxRecords();
            ASSERT_GE(shown.size(), 2u);
            EXPECT_EQ(shown[0].text, "Sample a.wav has not been saved; Save it now ?");
            EXPECT_EQ(shown[1].kind, BoxRecord::SaveFile);
            size_t next = 2;
            if (o == Failed) {
                ASSERT_GE(shown.size(), 3u);
                EXPECT_EQ(shown[2].text, "Error opening file !");
                next = 3;
            }
            EXPECT_EQ(std::filesystem::exists(PathOf("kept.wav")), o == Saved);
            EXPECT_EQ(Read("a.wav"), WavFile(1, 11025, 8, Pattern(300, 1)));
            if (o != Saved) {
                // The command stopped: nothing more came, the editor runs and
                // holds the changed sample.
                EXPECT_EQ(shown.size(), next) << "the command went on after a save that did not happen";
                EXPECT_TRUE(IsWindow(ed.hMainWnd)) << "the editor closed";
                if (!IsWindow(ed.hMainWnd)) continue;
                EXPECT_TRUE(ed.haveSample);
                EXPECT_TRUE(ed.isModified);
                EXPECT_EQ(Sample(), changed);
                EXPECT_FALSE(ed.isRecording);
                continue;
            }
            EXPECT_EQ(Read("kept.wav"), WavFile(1, 11025, 8, changed));
            if (c.closes) {
                EXPECT_FALSE(IsWindow(ed.hMainWnd)) << "the editor did not close";
                EXPECT_EQ(shown.size(), 2u);
                continue;
            }
            ASSERT_TRUE(IsWindow(ed.hMainWnd));
            if (c.next != BoxRecord::Message) {
                ASSERT_EQ(shown.size(), 3u);
                EXPECT_EQ(shown[2].kind, c.next);
            }
            // Open and the drop read b.wav, Reopen a.wav again; Record's
            // dialog was cancelled and keeps the saved sample.
            EXPECT_FALSE(ed.isModified);
            if (std::string(c.what) == "Reopen")
                EXPECT_EQ(Sample(), Pattern(300, 1));
            else if (std::string(c.what) == "Record")
                EXPECT_EQ(Sample(), changed);
            else
                EXPECT_EQ(Sample(), Pattern(200, 2));
        }
    }
}
