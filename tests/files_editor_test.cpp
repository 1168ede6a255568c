// SPDX-License-Identifier: MIT
// The file commands as a person reaches them in the running editor: menu
// items and panel buttons, dialogs owned by the control panel, and the
// question when the window is closed with unsaved changes.
#include <filesystem>
#include <fstream>

#include "editor_fixture.h"
#include "file_bytes.h"
#include "files/file_commands.h"
#include "resources/resource.h"

namespace {

// Gives each test a private folder holding a small a.wav, so commands work on real files while
// queued answers stand in for the person at the dialogs.
class FilesEditor : public EditorFixture {
  protected:
    void SetUp() override {
        EditorFixture::SetUp();
        // mkdtemp overwrites the X's in place, so this must be a writable array.
        char tmpl[] = "/tmp/kelvari-editor-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        // A mono 8-bit WAV of 8 bytes at 8000 Hz.
        const Bytes wav = WavFile(1, 8000, 8, {1, 2, 3, 4, 5, 6, 7, 8});
        // The temporary stream closes at the end of this statement, so the bytes are on file
        // before a test opens it.
        std::ofstream(dir_ + "/a.wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
    }
    void TearDown() override {
        EditorFixture::TearDown();
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the teardown.
        std::filesystem::remove_all(dir_, ec);
    }
    std::string dir_;
};

TEST_F(FilesEditor, MenuAndPanelRunTheFileCommands) {
    ASSERT_NE(ed.hPanel, 0);
    QueueFileAnswer(dir_ + "/a.wav", 0);
    Menu(CM_OPEN);
    std::vector<BoxRecord> shown = Boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, BoxRecord::OpenFile);
    EXPECT_EQ(shown[0].owner, ed.hPanel);
    EXPECT_TRUE(ed.haveSample);
    EXPECT_EQ(ed.fileTitle, "a.wav");
    EXPECT_EQ(ed.dataBytes, 8u);

    ed.isModified = 1;
    QueueFileAnswer(dir_ + "/b.voc", 0);
    Click(CM_SAVEAS);
    shown = Boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, BoxRecord::SaveFile);
    EXPECT_EQ(shown[0].owner, ed.hPanel);
    EXPECT_FALSE(ed.isModified);
    // 32 bytes of VOC headers (26 for the file, 4 for the block, 2 for rate and codec), 8 samples
    // and the terminator: 41.
    EXPECT_EQ(std::filesystem::file_size(dir_ + "/b.voc"), 32u + 8 + 1);

    // No answer is queued: Reopen must take the path that Save As just set, hence the VOC type.
    Click(CM_REOPEN);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(ed.fileType, VocPlain);
    EXPECT_EQ(ed.dataBytes, 8u);

    ed.sampleRate = 5000;
    ed.isModified = 1;
    Menu(CM_SAVE);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(ed.isModified);
    std::ifstream in(dir_ + "/b.voc", std::ios::binary);
    // The time constant follows the 26-byte file header and the 4-byte block header.
    in.seekg(30);
    EXPECT_EQ(in.get(), 56);  // 256 - 1000000 / 5000
}

TEST_F(FilesEditor, ClosingWithUnsavedChangesAsks) {
    QueueFileAnswer(dir_ + "/a.wav", 0);
    Menu(CM_OPEN);
    // Drops the record of the Open dialog, so that only the closing question is counted below.
    Boxes();
    ed.isModified = 1;
    QueueBoxAnswer(IDCANCEL);
    PostMessage(ed.hMainWnd, WM_CLOSE, 0, 0);
    PumpMessages();
    std::vector<BoxRecord> shown = Boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Sample a.wav has not been saved; Save it now ?");
    EXPECT_TRUE(IsWindow(ed.hMainWnd));
    EXPECT_TRUE(ed.haveSample);
}

}  // namespace
