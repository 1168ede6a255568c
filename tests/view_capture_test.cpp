// SPDX-License-Identifier: MIT
// The view's drags under the platform's capture rule, in the running editor:
// the view is told whenever it loses the capture, also when it lets go of it
// itself, so a release of one button must not end the other button's drag,
// and a box that opens mid-drag ends both where the pointer was last seen.
#include <functional>

#include "editor_fixture.h"
#include "resources/resource.h"
#include "sample_fixture.h"
#include "view/view.h"

namespace {

class ViewCapture : public EditorFixture {
  protected:
    void SetUp() override {
        EditorFixture::SetUp();
        view = ed.hSampleWnd;
        ASSERT_NE(view, 0);
        LoadSampleBytes(Bytes(370, 0x80), 1, 8);  // one frame per column
        RefreshView();
        ASSERT_EQ(ed.framesPerPixel, 1u);
    }
    void Mouse(UINT message, int16_t x) { SendMessage(view, message, 0, MAKELPARAM(WORD(x), WORD(50))); }
    // Left drag from 50 to 120, then the right button pressed at 30 and both
    // moved on to 140.
    void DragWithBothButtons() {
        Mouse(WM_LBUTTONDOWN, 50);
        Mouse(WM_MOUSEMOVE, 120);
        Mouse(WM_RBUTTONDOWN, 30);
        Mouse(WM_MOUSEMOVE, 140);
        ASSERT_EQ(ed.isSelecting, 1);
        ASSERT_EQ(ed.isPlacingMarker, 1);
        ASSERT_EQ(GetCapture(), view);
    }
    HWND view = 0;
};

TEST_F(ViewCapture, ReleasingOneButtonKeepsTheOtherDragAndTheCapture) {
    // Left released first: the marker drag goes on, also beyond the view.
    DragWithBothButtons();
    Mouse(WM_LBUTTONUP, 140);
    EXPECT_EQ(ed.isSelecting, 0);
    EXPECT_EQ(ed.haveSelection, 1);
    EXPECT_EQ(ed.selStart, 50u);
    EXPECT_EQ(ed.selEnd, 140u);
    EXPECT_EQ(ed.isPlacingMarker, 1) << "the left release ended the right button's drag";
    EXPECT_EQ(GetCapture(), view) << "the left release gave up the capture the marker drag still needs";
    Mouse(WM_MOUSEMOVE, 200);
    EXPECT_EQ(ed.markerFrame, 200u);
    Mouse(WM_RBUTTONUP, 210);
    EXPECT_EQ(ed.isPlacingMarker, 0);
    EXPECT_EQ(ed.haveMarker, 1);
    EXPECT_EQ(ed.markerFrame, 210u);
    EXPECT_EQ(ed.selEnd, 140u);
    EXPECT_EQ(GetCapture(), 0);

    // Right released first: the selection drag goes on to the view's edge.
    DragWithBothButtons();
    Mouse(WM_RBUTTONUP, 140);
    EXPECT_EQ(ed.isPlacingMarker, 0);
    EXPECT_EQ(ed.markerFrame, 140u);
    EXPECT_EQ(ed.isSelecting, 1) << "the right release ended the left button's drag";
    EXPECT_EQ(GetCapture(), view);
    Mouse(WM_MOUSEMOVE, 500);
    EXPECT_EQ(ed.selEnd, ed.viewEnd);
    Mouse(WM_LBUTTONUP, 500);
    EXPECT_EQ(ed.haveSelection, 1);
    EXPECT_EQ(ed.selStart, 50u);
    EXPECT_EQ(ed.selEnd, 369u);
    EXPECT_EQ(ed.markerFrame, 140u);
    EXPECT_EQ(GetCapture(), 0);
}

TEST_F(ViewCapture, LosingTheCaptureMidDragEndsBothDragsWhereThePointerWasLast) {
    const struct Loss {
        const char* what;
        std::function<void()> takeAway;
        bool boxShown;
        bool toMainWindow;  // the main window holds the capture afterwards
    } losses[] = {
        {"another window takes the capture", [] { SetCapture(ed.hMainWnd); }, false, true},
        // Open asks about the unsaved sample: a box opens while both buttons
        // are held.
        {"a box opens",
         [this] {
             ed.isModified = 1;
             QueueBoxAnswer(IDCANCEL);
             Menu(CM_OPEN);
         },
         true, false},
    };
    for (const Loss& l : losses) {
        SCOPED_TRACE(l.what);
        LoadSampleBytes(Bytes(370, 0x80), 1, 8);
        RefreshView();
        DragWithBothButtons();
        l.takeAway();
        const HWND holder = l.toMainWindow ? ed.hMainWnd : 0;
        EXPECT_EQ(Boxes().size(), l.boxShown ? 1u : 0u);
        EXPECT_EQ(GetCapture(), holder);
        EXPECT_EQ(ed.isSelecting, 0);
        EXPECT_EQ(ed.isPlacingMarker, 0);
        EXPECT_EQ(ed.haveSelection, 1);
        EXPECT_EQ(ed.selStart, 50u);
        EXPECT_EQ(ed.selEnd, 140u);
        EXPECT_EQ(ed.haveMarker, 1);
        EXPECT_EQ(ed.markerFrame, 140u);
        // Repainted as after a release: the band, and the marker line in white.
        EXPECT_EQ(ViewPixel(view, 100, 50), 0xC0C0C0u);  // the selection band
        EXPECT_EQ(ViewPixel(view, 140, 50), 0xFFFFFFu);

        // Later releases find no drag and leave whoever holds the capture
        // alone; the next drag is a plain one.
        Mouse(WM_MOUSEMOVE, 10);
        Mouse(WM_LBUTTONUP, 10);
        Mouse(WM_RBUTTONUP, 10);
        EXPECT_EQ(ed.selStart, 50u);
        EXPECT_EQ(ed.markerFrame, 140u);
        EXPECT_EQ(GetCapture(), holder);
        Mouse(WM_LBUTTONDOWN, 20);
        EXPECT_EQ(GetCapture(), view);
        Mouse(WM_LBUTTONUP, 60);
        EXPECT_EQ(ed.selStart, 20u);
        EXPECT_EQ(ed.selEnd, 60u);
        EXPECT_EQ(GetCapture(), 0);
    }
}

}  // namespace
