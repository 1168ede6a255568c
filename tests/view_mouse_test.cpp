// SPDX-License-Identifier: MIT
// Selecting with the left button and placing the marker with the right one:
// frames chosen, the inverted feedback while dragging, the capture (its
// loss is in view_capture_test.cpp).
#include "view_fixture.h"

namespace viewtest {
namespace {

class ViewMouse : public ViewFixture {
  protected:
    // A sample with something in every column, a selection band and a
    // marker line, so that inverted feedback has varied pixels to restore.
    void LoadBusySample() {
        std::vector<uint16_t> values;
        for (int f = 0; f < 370; ++f) values.push_back(uint16_t((f * 37) % 256));
        LoadSample(1, 8, values);
        ed.selStart = 30;
        ed.selEnd = 90;
        ed.haveSelection = 1;
        ed.markerFrame = 70;
        ed.haveMarker = 1;
        RefreshView();
    }
    static uint32_t Inverted(uint32_t rgb) { return ~rgb & 0xFFFFFF; }
    // Columns whose pixels differ from a snapshot, and in which rows.
    std::vector<int> ChangedColumns(const std::vector<uint32_t>& before, int* firstRow, int* lastRow) const {
        std::vector<int> columns;
        *firstRow = 999;
        *lastRow = -1;
        std::vector<uint32_t> now = Snapshot();
        for (int x = 0; x < 370; ++x) {
            bool changed = false;
            for (int y = 0; y < 143; ++y) {
                uint32_t a = before[y * 370 + x], b = now[y * 370 + x];
                if (a == b) continue;
                EXPECT_EQ(b, Inverted(a)) << x << "," << y;
                changed = true;
                *firstRow = std::min(*firstRow, y);
                *lastRow = std::max(*lastRow, y);
            }
            if (changed) columns.push_back(x);
        }
        return columns;
    }
    static std::vector<int> Range(int from, int to) {
        std::vector<int> r;
        for (int x = from; x < to; ++x) r.push_back(x);
        return r;
    }
};

TEST_F(ViewMouse, DragFeedbackCoversTheDraggedColumnsAndDraggingBackRestoresEveryPixel) {
    LoadBusySample();
    const std::vector<uint32_t> before = Snapshot();
    int first, last;
    Mouse(WM_LBUTTONDOWN, 50);
    EXPECT_EQ(ed.isSelecting, 1);
    EXPECT_EQ(GetCapture(), view);
    EXPECT_EQ(Snapshot(), before);  // nothing drawn at the press

    Mouse(WM_MOUSEMOVE, 51);  // one step inverts one column, rows 1 .. 141
    EXPECT_EQ(ChangedColumns(before, &first, &last), Range(50, 51));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 141);
    Mouse(WM_MOUSEMOVE, 60);
    EXPECT_EQ(ChangedColumns(before, &first, &last), Range(50, 60));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 141);
    Mouse(WM_MOUSEMOVE, 100);
    Mouse(WM_MOUSEMOVE, 80);
    EXPECT_EQ(ChangedColumns(before, &first, &last), Range(50, 80));
    Mouse(WM_MOUSEMOVE, 20);  // across the anchor to its left
    EXPECT_EQ(ChangedColumns(before, &first, &last), Range(20, 50));
    EXPECT_EQ(ed.selStart, 20u);
    EXPECT_EQ(ed.selEnd, 50u);
    Mouse(WM_MOUSEMOVE, 49);
    Mouse(WM_MOUSEMOVE, 50);
    EXPECT_EQ(Snapshot(), before);

    // Released where it was pressed: no block, the shown range is kept.
    Mouse(WM_LBUTTONUP, 50);
    EXPECT_EQ(ed.isSelecting, 0);
    EXPECT_EQ(ed.haveSelection, 0);
    EXPECT_EQ(ed.selStart, ed.viewStart);
    EXPECT_EQ(ed.selEnd, ed.viewEnd);
    EXPECT_EQ(GetCapture(), 0);
    EXPECT_NE(Pixel(60, 50), kGray);  // the old band is gone
}

TEST_F(ViewMouse, ReleaseSelectsTheFirstFramesOfTheEndColumnsAndRepaints) {
    LoadSilence(1, 8, 3700);  // ten frames per pixel, data across the view
    RefreshView();
    ASSERT_EQ(ed.framesPerPixel, 10u);
    Mouse(WM_LBUTTONDOWN, 5);
    Mouse(WM_MOUSEMOVE, 8);
    Mouse(WM_LBUTTONUP, 8);
    EXPECT_EQ(ed.haveSelection, 1);
    EXPECT_EQ(ed.selStart, 50u);
    EXPECT_EQ(ed.selEnd, 80u);
    EXPECT_EQ(Pixel(5, 50), kGray);
    EXPECT_EQ(Pixel(7, 50), kGray);
    EXPECT_EQ(Pixel(8, 50), kBlack);

    // Beyond the edges: from viewStart, up to viewEnd.
    Mouse(WM_LBUTTONDOWN, 50);
    Mouse(WM_MOUSEMOVE, -20);
    EXPECT_EQ(ed.selStart, 0u);
    EXPECT_EQ(ed.selEnd, 500u);
    Mouse(WM_MOUSEMOVE, 500);
    EXPECT_EQ(ed.selStart, 500u);
    EXPECT_EQ(ed.selEnd, 3699u);
    Mouse(WM_LBUTTONUP, 900);
    EXPECT_EQ(ed.haveSelection, 1);
    EXPECT_EQ(ed.selEnd, 3699u);
}

TEST_F(ViewMouse, PressBeyondTheDataEndAnchorsAtViewEnd) {
    LoadSilence(1, 8, 100);
    RefreshView();
    Mouse(WM_LBUTTONDOWN, 200);
    EXPECT_EQ(ed.selStart, 99u);
    EXPECT_EQ(ed.selEnd, 99u);
    EXPECT_EQ(ed.selLeftX, 100);
    EXPECT_EQ(ed.selAnchorX, 200);
    const std::vector<uint32_t> before = Snapshot();
    Mouse(WM_MOUSEMOVE, 50);
    EXPECT_EQ(ed.selStart, 50u);
    EXPECT_EQ(ed.selEnd, 99u);
    int first, last;
    EXPECT_EQ(ChangedColumns(before, &first, &last), Range(50, 100));
    Mouse(WM_MOUSEMOVE, 150);  // back beyond the end: no feedback left
    EXPECT_EQ(Snapshot(), before);
    Mouse(WM_LBUTTONUP, 150);
    EXPECT_EQ(ed.haveSelection, 0);
    EXPECT_EQ(ed.selStart, 0u);
    EXPECT_EQ(ed.selEnd, 99u);

    Mouse(WM_LBUTTONDOWN, 300);
    Mouse(WM_LBUTTONUP, 50);
    EXPECT_EQ(ed.haveSelection, 1);
    EXPECT_EQ(ed.selStart, 50u);
    EXPECT_EQ(ed.selEnd, 99u);
}

TEST_F(ViewMouse, MarkerFollowsTheRightButtonWithinTheData) {
    LoadSilence(1, 8, 3700);
    RefreshView();
    const std::vector<uint32_t> before = Snapshot();
    int first, last;
    Mouse(WM_RBUTTONDOWN, 400);  // beyond the data: the column after it
    EXPECT_EQ(ed.isPlacingMarker, 1);
    EXPECT_EQ(ed.markerX, 370);
    EXPECT_EQ(ed.markerFrame, 3700u);  // = frameCount: Paste would append
    EXPECT_EQ(GetCapture(), view);
    EXPECT_EQ(Snapshot(), before);  // column 370 lies outside the client area
    Mouse(WM_MOUSEMOVE, 120);
    EXPECT_EQ(ed.markerFrame, 1200u);
    EXPECT_EQ(ChangedColumns(before, &first, &last), Range(120, 121));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 142);
    Mouse(WM_MOUSEMOVE, -5);
    EXPECT_EQ(ed.markerFrame, 0u);
    EXPECT_EQ(ChangedColumns(before, &first, &last), Range(0, 1));
    EXPECT_EQ(ed.haveMarker, 0);  // set only at the release
    Mouse(WM_RBUTTONUP, 30);
    EXPECT_EQ(ed.isPlacingMarker, 0);
    EXPECT_EQ(ed.haveMarker, 1);
    EXPECT_EQ(ed.markerFrame, 300u);
    EXPECT_EQ(ChangedColumns(before, &first, &last), Range(30, 31));  // no repaint
    EXPECT_EQ(GetCapture(), 0);
    RefreshView();
    EXPECT_EQ(Pixel(30, 50), kWhite);
}

TEST_F(ViewMouse, RightPressRemovesAShownMarkerLineOnly) {
    LoadSilence(1, 8, 370);
    ed.markerFrame = 100;
    ed.haveMarker = 1;
    RefreshView();
    ASSERT_EQ(Pixel(100, 50), kWhite);
    const std::vector<uint32_t> painted = Snapshot();
    int first, last;
    Mouse(WM_RBUTTONDOWN, 200);  // the white line goes black, the new one is drawn
    EXPECT_EQ(ChangedColumns(painted, &first, &last), (std::vector<int>{100, 200}));
    EXPECT_EQ(Pixel(100, 50), kBlack);
    Mouse(WM_RBUTTONUP, 200);

    // Zoomed in past the marker: only the new line appears.
    ed.markerFrame = 50;
    Show(100, 299);
    const std::vector<uint32_t> zoomed = Snapshot();
    Mouse(WM_RBUTTONDOWN, 10);
    EXPECT_EQ(ChangedColumns(zoomed, &first, &last), Range(10, 11));
    EXPECT_EQ(ed.markerFrame, 110u);
    Mouse(WM_RBUTTONUP, 10);
}

TEST_F(ViewMouse, WithoutASamplePressesAreIgnored) {
    RefreshView();
    const std::vector<uint32_t> before = Snapshot();
    Mouse(WM_LBUTTONDOWN, 50);
    Mouse(WM_RBUTTONDOWN, 50);
    Mouse(WM_MOUSEMOVE, 80);
    Mouse(WM_LBUTTONUP, 80);
    Mouse(WM_RBUTTONUP, 80);
    EXPECT_EQ(ed.isSelecting, 0);
    EXPECT_EQ(ed.isPlacingMarker, 0);
    EXPECT_EQ(ed.haveMarker, 0);
    EXPECT_EQ(ed.haveSelection, 0);
    EXPECT_EQ(GetCapture(), 0);
    EXPECT_EQ(Snapshot(), before);
}

}  // namespace
}  // namespace viewtest
