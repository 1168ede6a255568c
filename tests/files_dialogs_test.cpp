// SPDX-License-Identifier: MIT
// The common file dialogs: the scripted answers that tests give, and the real
// QFileDialog with the settings the call sites ask for.
#include "files_fixture.h"
#include "platform/win/test_hands.h"

namespace {

// Checks the open and save dialog calls, first with scripted answers and then with a real Qt
// dialog driven through helper functions. A scripted call is answered from a queue and leaves a
// BoxRecord to inspect. A real one blocks until the dialog closes, so the test registers a
// callback beforehand; it receives the dialog's state as FileDialogFacts and acts through calls
// such as TypeFileDialogName and AcceptFileDialog. Test mode and the current folder outlast a
// single test, so TearDown restores both.
class FilesDialogs : public FilesFixture {
  protected:
    // The index is 1-based: 2 selects the Voc filter. The flags and title are those of Open, and
    // the Save tests replace them.
    static OPENFILENAME Settings() {
        OPENFILENAME ofn;
        ofn.filters = {{"Wave Files (*.WAV)", "*.wav"},
                       {"Voc Files (*.VOC)", "*.voc"},
                       {"All sample Files", "*.wav;*.voc"}};
        ofn.nFilterIndex = 2;
        ofn.title = "Open File";
        ofn.flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
        ofn.defExt = "*";
        return ofn;
    }
    // The folder is noted before a dialog has had a chance to change it.
    void SetUp() override {
        FilesFixture::SetUp();
        cwd_ = std::filesystem::current_path().string();
    }
    void TearDown() override {
        SetTestMode(true);
        // A confirmed dialog moved the current folder into the temporary one.
        EXPECT_EQ(chdir(cwd_.c_str()), 0);
        FilesFixture::TearDown();
    }
    // The current folder belongs to the whole process, so without this copy a move would carry
    // over into later tests.
    std::string cwd_;
};

// The offset is where the extension starts in the full path, not in the title: "/x/a.b.voc" gives
// 7, just past the last of its two dots. A name ending in a dot has an empty extension, so
// "/x/trailing." gives its length, 12.
TEST_F(FilesDialogs, ScriptedAnswersFillTheResult) {
    struct Case {
        std::string path;
        DWORD index, expectIndex;
        const char* title;
        size_t extension;
    } cases[] = {
        {"/home/me/Sound.Wav", 1, 1, "Sound.Wav", 15},
        {"/home/me.d/noext", 0, 2, "noext", 16},  // 0 keeps the index shown
        {"/x/a.b.voc", 3, 3, "a.b.voc", 7},
        {"/x/trailing.", 9, 1, "trailing.", 12},  // beyond the filters: the first
        {"plain.wav", 2, 2, "plain.wav", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        OPENFILENAME ofn = Settings();
        QueueFileAnswer(c.path, c.index);
        EXPECT_EQ(GetOpenFileName(&ofn), TRUE);
        EXPECT_EQ(CommDlgExtendedError(), 0u);
        EXPECT_EQ(ofn.file, c.path);
        EXPECT_EQ(ofn.fileTitle, c.title);
        EXPECT_EQ(ofn.nFileExtension, c.extension);
        EXPECT_EQ(ofn.nFilterIndex, c.expectIndex);
        std::vector<BoxRecord> shown = TakeBoxRecords();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].kind, BoxRecord::OpenFile);
        EXPECT_EQ(shown[0].title, "Open File");
        EXPECT_EQ(shown[0].ofn.file, "");  // as shown, before the answer
        // The record holds the structure as it was before the answer, so it keeps index 2 even
        // where the case returns 1 or 3.
        EXPECT_EQ(shown[0].ofn.nFilterIndex, 2u);
        EXPECT_TRUE(shown[0].answered);
        EXPECT_EQ(shown[0].answer, 1);
    }
}

TEST_F(FilesDialogs, CancelAndExtendedErrors) {
    OPENFILENAME ofn = Settings();
    ofn.file = "keep.wav";
    EXPECT_EQ(GetSaveFileName(&ofn), FALSE);  // nothing queued: cancelled
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    // A cancel leaves the caller's file name untouched.
    EXPECT_EQ(ofn.file, "keep.wav");
    std::vector<BoxRecord> shown = TakeBoxRecords();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, BoxRecord::SaveFile);
    EXPECT_FALSE(shown[0].answered);
    EXPECT_EQ(shown[0].answer, 0);

    // The error is set for the next dialog only and must come before the call that reports it. A
    // plain cancel, as above, also returns FALSE but with error 0, which is how a caller tells the
    // two apart.
    SetNextCommDlgError(0x3003);
    QueueFileCancel();
    EXPECT_EQ(GetSaveFileName(&ofn), FALSE);
    EXPECT_EQ(CommDlgExtendedError(), 0x3003u);
    EXPECT_TRUE(TakeBoxRecords()[0].answered);
    // The error belongs to that one dialog.
    EXPECT_EQ(GetSaveFileName(&ofn), FALSE);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    // Answers are used in order; ClearTestAnswers forgets the rest.
    QueueFileAnswer("/a.wav", 0);
    QueueFileAnswer("/b.wav", 0);
    EXPECT_EQ(GetOpenFileName(&ofn), TRUE);
    EXPECT_EQ(ofn.file, "/a.wav");
    ClearTestAnswers();
    // The second queued name was dropped, so this call is cancelled instead of returning "/b.wav".
    EXPECT_EQ(GetOpenFileName(&ofn), FALSE);
}

TEST_F(FilesDialogs, OpenDialogOnQt) {
    SetTestMode(false);
    std::string path = Write("Pick.WAV", WavFile(1, 8000, 8, Pattern(4)));
    OPENFILENAME ofn = Settings();
    ofn.initialDir = dir_;
    // Proves that the callback ran; otherwise its expectations could be skipped unnoticed.
    bool seen = false;
    WhenFileDialogShows([&](const FileDialogFacts& d) {
        seen = true;
        EXPECT_EQ(d.title, "Open File");
        EXPECT_TRUE(d.nonNative);
        EXPECT_TRUE(d.acceptOpen);
        EXPECT_TRUE(d.existingFileOnly);
        EXPECT_EQ(d.nameFilters,
                  (std::vector<std::string>{"Wave Files (*.WAV) (*.wav)", "Voc Files (*.VOC) (*.voc)",
                                            "All sample Files (*.wav *.voc)"}));
        EXPECT_EQ(d.selectedNameFilter, "Voc Files (*.VOC) (*.voc)");
        // A default extension of "*" must not reach Qt as a suffix, or it would be added to typed
        // names.
        EXPECT_TRUE(d.defaultSuffix.empty());
        EXPECT_EQ(d.directory, dir_);
        // The file on disk is Pick.WAV while the pattern is "*.wav".
        EXPECT_FALSE(d.caseSensitive);
        // Moves from the second filter to the third, which the index of 3 after the call confirms.
        SelectFileDialogFilter("All sample Files (*.wav *.voc)");
        TypeFileDialogName(path);
        AcceptFileDialog();
    });
    EXPECT_EQ(GetOpenFileName(&ofn), TRUE);
    EXPECT_TRUE(seen);
    EXPECT_EQ(ofn.file, path);
    EXPECT_EQ(ofn.fileTitle, "Pick.WAV");
    // The extension keeps the case of the file name.
    EXPECT_EQ(ofn.file.substr(ofn.nFileExtension), "WAV");
    EXPECT_EQ(ofn.nFilterIndex, 3u);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_TRUE(TakeBoxRecords().empty());
}

TEST_F(FilesDialogs, SaveDialogOnQt) {
    SetTestMode(false);
    OPENFILENAME ofn = Settings();
    ofn.filters.pop_back();
    ofn.title = "Save File As";
    ofn.flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
    ofn.nFilterIndex = 3;  // shared with Open, which has one filter more
    ofn.file = "untitled.wav";
    ofn.initialDir = dir_;
    WhenFileDialogShows([&](const FileDialogFacts& d) {
        EXPECT_EQ(d.title, "Save File As");
        EXPECT_FALSE(d.acceptOpen);
        EXPECT_FALSE(d.existingFileOnly);
        EXPECT_TRUE(d.confirmOverwrite);
        EXPECT_EQ(d.selectedNameFilter, "Wave Files (*.WAV) (*.wav)");
        // The bare name in the request is offered inside the initial folder.
        EXPECT_EQ(d.selectedFiles, std::vector<std::string>{dir_ + "/untitled.wav"});
        TypeFileDialogName(dir_ + "/plain");
        AcceptFileDialog();
    });
    EXPECT_EQ(GetSaveFileName(&ofn), TRUE);
    // "*" adds no extension to a name typed without one.
    EXPECT_EQ(ofn.file, dir_ + "/plain");
    EXPECT_EQ(ofn.fileTitle, "plain");
    EXPECT_EQ(ofn.nFileExtension, ofn.file.size());
    // The index that came in as 3 goes back as 1, the filter really used.
    EXPECT_EQ(ofn.nFilterIndex, 1u);

    // The same structure serves again, now holding the first result. Closing without a choice
    // returns FALSE and is not an error.
    WhenFileDialogShows([](const FileDialogFacts&) { RejectFileDialog(); });
    EXPECT_EQ(GetSaveFileName(&ofn), FALSE);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

// A name in a folder that does not exist is refused with a warning and the
// dialog stays open.
TEST_F(FilesDialogs, PathMustExist) {
    SetTestMode(false);
    OPENFILENAME ofn = Settings();
    ofn.filters.pop_back();
    ofn.title = "Save File As";
    ofn.flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
    ofn.initialDir = dir_;
    bool warned = false, stayedOpen = false;
    WhenFileDialogShows([&](const FileDialogFacts&) {
        // Scheduled ahead of AcceptFileDialog, which does not come back while the warning is up.
        // The delayed step runs in the meantime and dismisses it.
        AfterDelay(50, [&] {
            ModalFacts box = ActiveModal();
            // An open modal is not proof enough, since the file dialog is one itself; the warning
            // is recognised by its text.
            if (box.open && !box.text.empty()) {
                warned = true;
                PressModalKey(Key::Return);
            }
        });
        TypeFileDialogName(dir_ + "/missing/x.wav");
        AcceptFileDialog();
        // Asks for the state again after the refusal, and before RejectFileDialog closes the
        // dialog.
        stayedOpen = ActiveFileDialog().visible;
        RejectFileDialog();
    });
    EXPECT_EQ(GetSaveFileName(&ofn), FALSE);
    EXPECT_TRUE(warned);
    EXPECT_TRUE(stayedOpen);
}

}  // namespace
