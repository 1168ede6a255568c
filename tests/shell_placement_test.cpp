// SPDX-License-Identifier: MIT
// Every top-level window and dialog keeps its title bar on the screen, also
// where the screen is too small for it (the bottom may be cut), and Qt's file
// dialog fits the screen with its buttons. Where the desktop places windows
// itself (Wayland), their sizes fit. Run again at scale factors 1.5 and
// 2 and on the real desktops of tests/desktop/.
#include <functional>

#include "core/message_boxes.h"
#include "editor_fixture.h"
#include "platform/win/test_hands.h"
#include "resources/resource.h"

namespace {

class Placement : public EditorFixture {
  protected:
    void TearDown() override {
        SetTestMode(true);
        EditorFixture::TearDown();
    }
};

// Room for a title bar, in the screen's logical pixels.
constexpr int kTitleBar = 24;

// The title bar (or, where the desktop draws none, the window's top) lies on
// the screen, and a window no wider than the screen lies wholly across it.
void ExpectTitleBarOnScreen(const ::Placement& p, const std::string& what) {
    SCOPED_TRACE(what + " at " + std::to_string(p.x) + "," + std::to_string(p.y) + " " +
                 std::to_string(p.width) + "x" + std::to_string(p.height) + " on " + std::to_string(p.areaX) +
                 "," + std::to_string(p.areaY) + " " + std::to_string(p.areaWidth) + "x" +
                 std::to_string(p.areaHeight));
    ASSERT_TRUE(p.found);
    if (p.placedByDesktop) {
        // Only the size is the program's: as wide as the screen at most.
        EXPECT_LE(p.width, p.areaWidth);
        return;
    }
    EXPECT_GE(p.y, p.areaY);
    EXPECT_LE(p.y + kTitleBar, p.areaY + p.areaHeight);
    EXPECT_GE(p.x, p.areaX);
    if (p.width <= p.areaWidth) {
        EXPECT_LE(p.x + p.width, p.areaX + p.areaWidth);
    }
}

void ExpectWhollyOnScreen(const ::Placement& p, const std::string& what) {
    ExpectTitleBarOnScreen(p, what);
    if (p.placedByDesktop) {
        EXPECT_LE(p.height, p.areaHeight) << what;
        return;
    }
    EXPECT_LE(p.y + p.height, p.areaY + p.areaHeight) << what;
    EXPECT_LE(p.x + p.width, p.areaX + p.areaWidth) << what;
    EXPECT_GT(p.buttonsWidth, 0) << what;
    EXPECT_GE(p.buttonsX, p.areaX) << what;
    EXPECT_GE(p.buttonsY, p.areaY) << what;
    EXPECT_LE(p.buttonsX + p.buttonsWidth, p.areaX + p.areaWidth) << what << ": its buttons";
    EXPECT_LE(p.buttonsY + p.buttonsHeight, p.areaY + p.areaHeight) << what << ": its buttons";
}

bool SamePlace(const ::Placement& a, const ::Placement& b) {
    return a.found == b.found && a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height &&
           a.buttonsX == b.buttonsX && a.buttonsY == b.buttonsY && a.buttonsWidth == b.buttonsWidth &&
           a.buttonsHeight == b.buttonsHeight;
}

// Takes the modal box or dialog's placement once it has settled, the same in
// two looks 30 ms apart (at most three seconds): a window manager places a
// box, and the box lays out its buttons, after it shows, later on a busy
// machine. Then `act` answers it.
void WhenModalSettles(std::function<void(const ::Placement&)> act, int looksLeft = 100,
                      ::Placement last = {}) {
    AfterDelay(30, [act, looksLeft, last] {
        const ::Placement now = ActiveModalPlacement();
        if ((now.found && SamePlace(now, last)) || looksLeft == 0)
            act(now);
        else
            WhenModalSettles(act, looksLeft - 1, now);
    });
}

TEST_F(Placement, EveryWindowAndDialogKeepsItsTitleBarOnTheScreen) {
    ExpectTitleBarOnScreen(PlacementOf(ed.hMainWnd), "the main window, centred");
    RECT r;
    GetWindowRect(ed.hMainWnd, &r);
    const int16_t w = int16_t(r.right - r.left), h = int16_t(r.bottom - r.top);
    for (auto [x, y] : {std::pair<int16_t, int16_t>{-400, -300}, {3000, 2000}, {-50, 2000}}) {
        MoveWindow(ed.hMainWnd, x, y, w, h, TRUE);
        ExpectTitleBarOnScreen(PlacementOf(ed.hMainWnd),
                               "the main window moved to " + std::to_string(x) + "," + std::to_string(y));
    }
    MoveWindow(ed.hMainWnd, 0, 0, w, h, TRUE);

    // The About box lies left of the main window's client area; the Record
    // dialog inside it.
    ::Placement about, record;
    QueueDialogResponder([&](HWND dialog) {
        about = PlacementOf(dialog);
        EndDialog(dialog, 0);
    });
    Menu(CM_ABOUT);
    ExpectTitleBarOnScreen(about, "the About box");
    SetFreeSpaceForTest(1u << 30);
    QueueDialogResponder([&](HWND dialog) {
        record = PlacementOf(dialog);
        EndDialog(dialog, 0);
    });
    Menu(CM_RECORD);
    ExpectTitleBarOnScreen(record, "the Record dialog");

    // Qt's own boxes and the file dialog, as a person meets them.
    SetTestMode(false);
    ::Placement box;
    WhenModalSettles([&](const ::Placement& settled) {
        box = settled;
        ClickModalButton("OK");
    });
    ShowError("Hey, this is not a valid WAV-file !");
    ExpectWhollyOnScreen(box, "a message box");
    ::Placement open;
    WhenFileDialogShows([&](const FileDialogFacts&) {
        WhenModalSettles([&](const ::Placement& settled) {
            open = settled;
            RejectFileDialog();
        });
    });
    Menu(CM_OPEN);
    ExpectWhollyOnScreen(open, "the Open dialog");
}

}  // namespace
