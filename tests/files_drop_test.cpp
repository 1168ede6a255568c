// SPDX-License-Identifier: MIT
// Files dropped from a file manager onto the main window, through Qt's own
// drag-and-drop events: one file opens exactly as File, Open does once that
// file is chosen (same question, same messages, same state), and any other
// drop is refused without a word.
#include <filesystem>
#include <fstream>

#include "editor_fixture.h"
#include "files/file_commands.h"
#include "files_fixture.h"
#include "platform/win/desktop_test.h"
#include "platform/win/shellapi.h"
#include "resources/resource.h"

namespace {

// What a person can see after an Open: the boxes in order and the document.
struct Outcome {
    std::vector<std::string> boxes;  // kind and text of each box
    bool haveSample, isModified;
    std::string filePath, fileTitle;
    int fileType;
    uint32_t dataBytes, fileFilterIndex;

    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os) {
    *os << "{boxes:";
    for (const std::string& b : o.boxes) *os << " [" << b << "]";
    *os << " have " << o.haveSample << " modified " << o.isModified << " " << o.filePath << " ("
        << o.fileTitle << ") type " << o.fileType << " bytes " << o.dataBytes << " filter "
        << o.fileFilterIndex << "}";
}

class FilesDrop : public EditorFixture {
  protected:
    void SetUp() override {
        EditorFixture::SetUp();
        char tmpl[] = "/tmp/kelvari-drop-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        Bytes wav = WavFile(1, 8000, 8, {1, 2, 3, 4, 5, 6, 7, 8});
        Put("first.wav", wav);
        Put("B.WAV", Bytes(wav.begin(), wav.begin() + 48));  // data cut off after 4 bytes
        Bytes voc = VocPrefix();
        AddSoundBlock(voc, 0xA6, {9, 8, 7, 6, 5});
        voc.push_back(0);
        Put("c.voc", voc);
        Put("d.aif", wav);
        Put("noextension", wav);
        Put("broken.wav", voc);  // a VOC file under a WAV name
        std::filesystem::create_directory(dir_ + "/folder.wav");
    }
    void TearDown() override {
        EditorFixture::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    void Put(const std::string& name, const Bytes& bytes) {
        std::ofstream(dir_ + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::string Url(const std::string& name) { return "file://" + dir_ + "/" + name; }

    // A fresh editor with first.wav loaded through the menu (unsaved changes
    // when `modified`) and the Open dialog's last filter at 2.
    void Restart(bool modified) {
        TearDownEditor();
        ASSERT_TRUE(StartEditor(SW_SHOW));
        PumpMessages();
        QueueFileAnswer(dir_ + "/first.wav", 2);
        Menu(CM_OPEN);
        Boxes();
        ASSERT_TRUE(ed.haveSample);
        ed.isModified = modified;
    }
    void TearDownEditor() {
        ResetForTest();
        SetScriptedDevice(true);
        SetScriptedCaps(0xFFF, 0xFFF);
    }
    Outcome Seen() {
        Outcome o{{},           bool(ed.haveSample), bool(ed.isModified), ed.filePath,
                  ed.fileTitle, int(ed.fileType),    ed.dataBytes,        ed.fileFilterIndex};
        for (const BoxRecord& b : Boxes()) {
            // The Open dialog itself is what a drop leaves out.
            if (b.kind == BoxRecord::OpenFile) continue;
            o.boxes.push_back((b.kind == BoxRecord::SaveFile ? "save: " : "box: ") + b.text);
        }
        return o;
    }
    std::string dir_;
};

// Every case twice, once chosen in File, Open and once dropped: the same
// boxes and the same document afterwards. Answers to the question about
// unsaved changes: Yes (then Save As is cancelled, which stops the command),
// No, Cancel.
TEST_F(FilesDrop, OneFileOpensAsFileOpenWould) {
    const char* names[] = {"first.wav",   "B.WAV",      "c.voc",      "d.aif",
                           "noextension", "broken.wav", "folder.wav", "gone.wav"};
    const int answers[] = {0, IDYES, IDNO, IDCANCEL};  // 0: no unsaved changes
    int opened = 0;
    for (const char* name : names) {
        for (int answer : answers) {
            SCOPED_TRACE(std::string(name) + " answer " + std::to_string(answer));
            Restart(answer != 0);
            if (answer) QueueBoxAnswer(answer);
            if (answer == IDYES) QueueFileCancel();
            // The dialog answer is used only when the question lets it show.
            QueueFileAnswer(dir_ + "/" + name, 0);
            Menu(CM_OPEN);
            Outcome viaOpen = Seen();

            Restart(answer != 0);
            if (answer) QueueBoxAnswer(answer);
            if (answer == IDYES) QueueFileCancel();
            EXPECT_TRUE(DropUrlsForTest(ed.hMainWnd, {Url(name)}));
            PumpMessages();
            Outcome viaDrop = Seen();
            EXPECT_EQ(viaDrop, viaOpen);
            if (viaDrop.haveSample && viaDrop.fileTitle == name && !viaDrop.isModified) ++opened;
        }
    }
    // The table reaches both ends: files that open and files that are refused.
    // first.wav, B.WAV, c.voc, each unless the question stops the command:
    // Cancel, or Yes whose Save As was cancelled.
    EXPECT_EQ(opened, 6);
}

TEST_F(FilesDrop, ADroppedFileAsksAboutUnsavedChangesFirst) {
    Restart(true);
    QueueBoxAnswer(IDNO);
    ASSERT_TRUE(DropUrlsForTest(ed.hMainWnd, {Url("c.voc")}));
    PumpMessages();
    std::vector<BoxRecord> shown = Boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Sample first.wav has not been saved; Save it now ?");
    EXPECT_EQ(ed.fileTitle, "c.voc");
    EXPECT_EQ(ed.fileType, VocPlain);
    EXPECT_EQ(ed.dataBytes, 5u);
    EXPECT_FALSE(ed.isModified);
    EXPECT_EQ(ed.fileFilterIndex, 2u);  // no dialog, so its filter stays
}

// Drops that are not one local file: the window refuses the drag or ignores
// the drop, asks nothing and leaves the document with its unsaved changes.
TEST_F(FilesDrop, AnythingElseIsRefusedSilently) {
    struct Case {
        const char* what;
        std::vector<std::string> urls;
        bool dragTaken;  // the layer takes any list of local files
    };
    const Case cases[] = {
        {"two files", {Url("c.voc"), Url("first.wav")}, true},
        {"a web address", {"http://localhost/sound.wav"}, false},
        {"a file and a web address", {Url("c.voc"), "http://localhost/sound.wav"}, false},
        {"text only", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Restart(true);
        EXPECT_EQ(DropUrlsForTest(ed.hMainWnd, c.urls), c.dragTaken);
        PumpMessages();
        EXPECT_TRUE(Boxes().empty());
        EXPECT_EQ(ed.fileTitle, "first.wav");
        EXPECT_TRUE(ed.haveSample);
        EXPECT_TRUE(ed.isModified);
    }
}

// The layer's side: DragAcceptFiles turns drops on and off, and a drop
// handle lists its files until DragFinish lets it go.
std::vector<HDROP> received;
LRESULT DropProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DROPFILES) {
        received.push_back(HDROP(wParam));
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

using FilesDropLayer = LayerFixture;

TEST_F(FilesDropLayer, DropHandlesListTheFilesUntilFinished) {
    WNDCLASS wc;
    wc.lpfnWndProc = DropProc;
    wc.lpszClassName = "DropTarget";
    ASSERT_TRUE(RegisterClass(&wc));
    HWND hwnd = CreateWindow("DropTarget", "drop", WS_CAPTION, 0, 0, 200, 100, 0, 0, 1);
    ASSERT_TRUE(hwnd);
    ShowWindow(hwnd, SW_SHOW);
    received.clear();
    EXPECT_FALSE(DropUrlsForTest(hwnd, {"file:///tmp/a.wav"}));  // files not accepted yet

    DragAcceptFiles(hwnd, TRUE);
    ASSERT_TRUE(DropUrlsForTest(hwnd, {"file:///tmp/a.wav", "file:///tmp/with%20space/b.voc"}));
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    ASSERT_EQ(received.size(), 1u);
    HDROP drop = received[0];
    EXPECT_EQ(DragQueryFile(drop, 0xFFFF, nullptr), 2);
    std::string file;
    EXPECT_EQ(DragQueryFile(drop, 0, &file), 10);
    EXPECT_EQ(file, "/tmp/a.wav");
    EXPECT_EQ(DragQueryFile(drop, 1, &file), 21);
    EXPECT_EQ(file, "/tmp/with space/b.voc");
    file = "unchanged";
    EXPECT_EQ(DragQueryFile(drop, 2, &file), 0);
    EXPECT_EQ(file, "unchanged");
    DragFinish(drop);
    EXPECT_EQ(DragQueryFile(drop, 0xFFFF, nullptr), 0);
    EXPECT_EQ(DragQueryFile(drop, 0, &file), 0);

    // A window disabled under a modal dialog takes nothing.
    EnableWindow(hwnd, FALSE);
    EXPECT_FALSE(DropUrlsForTest(hwnd, {"file:///tmp/a.wav"}));
    EnableWindow(hwnd, TRUE);
    DragAcceptFiles(hwnd, FALSE);
    EXPECT_FALSE(DropUrlsForTest(hwnd, {"file:///tmp/a.wav"}));
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    EXPECT_EQ(received.size(), 1u);
}

}  // namespace
