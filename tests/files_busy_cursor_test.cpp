// SPDX-License-Identifier: MIT
// The hourglass and the boxes that a read raises: a real message box shows
// the arrow over itself, and the hourglass is back over the editor once the
// box is answered, while the read goes on, and gone when the read is done.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/message_boxes.h"
#include "files_fixture.h"
#include "platform/win/test_hands.h"
#include "platform/win/windowing.h"
#include "shell/shell.h"

namespace {

struct Seen {
    bool busyUnderBox = false;      // the editor still counts itself busy
    bool hourglassOverBox = false;  // and Qt shows the hourglass over the box
};

class FilesBusyCursor : public FilesFixture {
  protected:
    void TearDown() override {
        SetTestMode(true);
        FilesFixture::TearDown();
    }
};

// Answers every real box that opens with OK, noting what the cursor was while
// it was up, until `watching` is cleared.
void AnswerBoxes(std::shared_ptr<std::vector<Seen>> seen, std::shared_ptr<bool> watching) {
    AfterDelay(20, [seen, watching] {
        if (!*watching) return;
        ModalFacts box = ActiveModal();
        if (box.open && box.visible && !box.text.empty()) {
            seen->push_back({IsWaitCursorShown(), WaitCursorOverridden()});
            ClickModalButton("OK");
        }
        AnswerBoxes(seen, watching);
    });
}

TEST_F(FilesBusyCursor, BoxesRaisedByAReadShowTheArrow) {
    static bool hourglassWhileReadingData;
    struct Case {
        const char* name;
        Bytes file;
        std::vector<std::string> messages;
        bool loads;
    };
    Bytes misaligned = WavFile(1, 22050, 16, Pattern(200));
    PutLe(misaligned, 32, 4, 2);
    Bytes shortData = WavFile(1, 8000, 8, Pattern(100));
    shortData.resize(44 + 40);
    Bytes notWav = WavFile(1, 8000, 8, Pattern(100));
    std::copy_n("RIFX", 4, notWav.begin());
    const Case cases[] = {
        {"not-wav.wav", notWav, {msg::kNotWav}, false},
        {"short.wav", Bytes(20, 0), {msg::kWavTooShort}, false},
        {"align.wav", misaligned, {msg::kBadWavHeader}, true},
        {"cut.wav", shortData, {msg::kDataCutOff}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = Write(c.name, c.file);
        hourglassWhileReadingData = false;
        SetFileCallsForTest(
            [](int fd, void* b, size_t n) {
                // The data are read after the header's boxes are answered.
                if (n > 44) hourglassWhileReadingData = WaitCursorOverridden();
                return ::read(fd, b, n);
            },
            nullptr);
        SetTestMode(false);
        auto seen = std::make_shared<std::vector<Seen>>();
        auto watching = std::make_shared<bool>(true);
        AnswerBoxes(seen, watching);
        OpenDroppedFile(path);
        *watching = false;
        SetTestMode(true);
        SetFileCallsForTest(nullptr, nullptr);
        ASSERT_EQ(seen->size(), c.messages.size());
        for (const Seen& s : *seen) {
            EXPECT_TRUE(s.busyUnderBox) << "the box came while the read was going on";
            EXPECT_FALSE(s.hourglassOverBox) << "the box shows the arrow";
        }
        EXPECT_EQ(bool(ed.haveSample), c.loads);
        if (c.loads && c.file.size() > 44 + 44) {
            EXPECT_TRUE(hourglassWhileReadingData) << "the hourglass is back while the data are read";
        }
        EXPECT_FALSE(IsWaitCursorShown());
        EXPECT_FALSE(WaitCursorOverridden()) << "the arrow is back once the read is done";
    }
}

// The same for the editor's own dialogs and the file dialog: whatever opens
// while the hourglass is up shows the arrow, and the hourglass comes back
// when it closes.
TEST_F(FilesBusyCursor, DialogsOverBusyWorkShowTheArrow) {
    SetCursor(LoadCursor(0, IDC_WAIT));
    ASSERT_TRUE(WaitCursorOverridden());
    SetTestMode(false);
    bool overFileDialog = true, shown = false;
    WhenFileDialogShows([&](const FileDialogFacts&) {
        shown = true;
        overFileDialog = WaitCursorOverridden();
        RejectFileDialog();
    });
    OPENFILENAME ofn;
    ofn.title = "Open File";
    ofn.initialDir = dir_;
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_TRUE(shown);
    EXPECT_FALSE(overFileDialog);
    EXPECT_TRUE(WaitCursorOverridden()) << "back after the dialog";

    bool overBox = true;
    AfterDelay(20, [&] {
        overBox = WaitCursorOverridden();
        ClickModalButton("OK");
    });
    EXPECT_EQ(ShowError("while busy"), IDOK);
    EXPECT_FALSE(overBox);
    EXPECT_TRUE(WaitCursorOverridden());
    SetTestMode(true);
    SetCursor(LoadCursor(0, IDC_ARROW));
    EXPECT_FALSE(WaitCursorOverridden());
}

// On an X server the pointer's picture is read back as the server shows it
// (tests/desktop/x11-cursor.py, named by KELVARI_CURSOR_TOOL): the watch over
// the busy editor, the arrow over a box that the work raised, the watch again
// over the editor once the box is answered while the work goes on, and the
// arrow when it is done. With KELVARI_SCREENSHOTS, a picture of the screen
// with the box and the pointer goes there.
class FilesBusyCursorOnX11 : public FilesBusyCursor {
  protected:
    void SetUp() override {
        FilesBusyCursor::SetUp();
        tool_ = std::getenv("KELVARI_CURSOR_TOOL") ? std::getenv("KELVARI_CURSOR_TOOL") : "";
        if (tool_.empty() || PlatformName() != "xcb")
            GTEST_SKIP() << "needs an X server and KELVARI_CURSOR_TOOL (tests/desktop/manners-on-desktop)";
        ASSERT_TRUE(StartEditor(SW_SHOW));
        PumpMessages();
    }
    void TearDown() override {
        SetCursor(LoadCursor(0, IDC_ARROW));
        ResetWindowing();
        FilesBusyCursor::TearDown();
    }
    static std::string Run(const std::string& command) {
        std::string out;
        if (FILE* p = popen(command.c_str(), "r")) {
            char buffer[128];
            while (fgets(buffer, sizeof buffer, p)) out += buffer;
            pclose(p);
        }
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
    // The digest of the pointer's picture now.
    std::string Now() {
        ProcessPlatformEvents();
        std::string now = Run("'" + tool_ + "' now");
        return now.substr(0, now.find(' '));
    }
    // The picture the server shows once it has settled (the same twice a
    // little apart), within a generous deadline; an animated one never
    // settles and gives its last picture.
    std::string Settled() {
        std::string last;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            std::string now = Now();
            if (!now.empty() && now == last) return now;
            last = now;
        }
        return last;
    }
    // The pictures shown over a while: the frames of an animated cursor.
    // The looks are taken at uneven intervals: at a steady one, a look that
    // takes a whole number of the animation's frames would see only every
    // n-th frame, and two such runs could see none in common (the theme's
    // watch has 60 frames of 16 ms). With `until_one_of`, it looks on past
    // the two seconds, up to twenty, until it has seen one of those.
    std::set<std::string> Frames(const std::set<std::string>& until_one_of = {}) {
        std::set<std::string> seen;
        const auto start = std::chrono::steady_clock::now();
        const auto least = start + std::chrono::milliseconds(2000), most = start + std::chrono::seconds(20);
        for (unsigned look = 0;; ++look) {
            const std::string now = Now();
            seen.insert(now);
            const auto t = std::chrono::steady_clock::now();
            if (t >= most) break;
            if (t >= least) {
                if (until_one_of.empty()) break;
                if (until_one_of.count(now)) break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20 + look * 37 % 53));
        }
        return seen;
    }
    std::string tool_;
};

TEST_F(FilesBusyCursorOnX11, TheServerShowsTheArrowOverTheBoxAndTheWatchOverTheBusyEditor) {
    ASSERT_TRUE(MovePointerOver(ed.hPanel));
    const std::string arrow = Settled();
    ASSERT_FALSE(arrow.empty());
    SetCursor(LoadCursor(0, IDC_WAIT));
    const std::set<std::string> watch = Frames();
    EXPECT_EQ(watch.count(arrow), 0u) << "the editor at work shows the watch";

    SetTestMode(false);
    std::string overBox;
    bool pointed = false;
    AfterDelay(50, [&] {
        pointed = MovePointerOverModalButton("OK");
        overBox = Settled();
        if (const char* dir = std::getenv("KELVARI_SCREENSHOTS"))
            Run("'" + tool_ + "' shot '" + dir + "/box-during-a-read.png'");
        ClickModalButton("OK");
    });
    ShowError(msg::kBadWavHeader);
    SetTestMode(true);
    EXPECT_TRUE(pointed);
    EXPECT_EQ(overBox, arrow) << "the box shows the arrow over itself";

    ASSERT_TRUE(MovePointerOver(ed.hPanel));
    const std::set<std::string> after = Frames(watch);
    EXPECT_EQ(after.count(arrow), 0u) << "the work goes on: the watch is back over the editor";
    std::vector<std::string> common;
    std::set_intersection(after.begin(), after.end(), watch.begin(), watch.end(), std::back_inserter(common));
    EXPECT_FALSE(common.empty()) << "the same watch as before the box: " << watch.size()
                                 << " pictures before, " << after.size() << " after, none in common";
    SetCursor(LoadCursor(0, IDC_ARROW));
    EXPECT_EQ(Settled(), arrow) << "the work is done";
}

}  // namespace
