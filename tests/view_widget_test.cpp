// SPDX-License-Identifier: MIT
// The view as a user meets it: real mouse input on the panel's view widget
// selects a block and sets the marker, and the widget shows the pixels the
// paint drew.
#include "editor_fixture.h"
#include "platform/win/test_hands.h"
#include "resources/resource.h"
#include "view_fixture.h"

namespace viewtest {
namespace {

using ViewWidget = EditorFixture;

TEST_F(ViewWidget, DraggingWithTheMouseSelectsAndRepaintsTheBand) {
    LoadSilence(1, 8, 3700);  // ten frames per pixel
    RefreshView();
    ASSERT_TRUE(DescribeWindow(ed.hSampleWnd).exists);
    MousePress(ed.hSampleWnd, MouseButton::Left, 20, 60);
    PumpMessages();
    EXPECT_EQ(ed.isSelecting, 1);
    EXPECT_EQ(Text(ID_BEGIN), " Begin : 200");
    MouseMoveHeld(ed.hSampleWnd, 90, 60);
    PumpMessages();
    EXPECT_EQ(Text(ID_END), " End : 900");
    MouseRelease(ed.hSampleWnd, MouseButton::Left, 90, 60);
    PumpMessages();
    EXPECT_EQ(ed.haveSelection, 1);
    EXPECT_EQ(ed.selStart, 200u);
    EXPECT_EQ(ed.selEnd, 900u);
    EXPECT_EQ(ViewPixel(ed.hSampleWnd, 50, 30), kGray);

    MousePress(ed.hSampleWnd, MouseButton::Right, 120, 60);
    PumpMessages();
    EXPECT_EQ(Text(ID_POSITION), " Position : 1200");
    MouseRelease(ed.hSampleWnd, MouseButton::Right, 130, 60);
    PumpMessages();
    EXPECT_EQ(ed.haveMarker, 1);
    EXPECT_EQ(ed.markerFrame, 1300u);

    // What the widget shows is the backing image.
    ShownImage shown = GrabShown(ed.hSampleWnd);
    ASSERT_EQ(shown.width, 370);
    EXPECT_EQ(shown.At(50, 30), kGray);
    EXPECT_EQ(shown.At(130, 30), ~kBlack & 0xFFFFFF);  // the inverted marker line
}

TEST_F(ViewWidget, ZoomCommandsReachTheViewFromMenuAndPanel) {
    LoadSilence(1, 8, 100000);
    RefreshView();
    ed.selStart = 1000;
    ed.selEnd = 1369;
    ed.haveSelection = 1;
    Menu(CM_ZOOMIN);
    EXPECT_EQ(ed.viewStart, 1000u);
    EXPECT_EQ(Text(ID_ZOOMRATIO), "1 : 1");
    Click(CM_ZOOMOUT);
    EXPECT_EQ(ed.viewEnd, 99999u);
    EXPECT_EQ(Text(ID_ZOOMRATIO), "1 : 270");
}

TEST_F(ViewWidget, TheRealScrollBarsMoveTheViewAndStepTheRate) {
    LoadSilence(1, 8, 10000);
    Show(0, 3699);  // ten frames per pixel
    TriggerScroll(ed.hViewScroll, ScrollAction::PageDown);
    PumpMessages();
    EXPECT_EQ(ed.viewStart, 100u);
    EXPECT_EQ(ShownScrollValue(ed.hViewScroll), 1);  // 100 * 100 / 6301

    // Dragging the thumb: every movement repaints, the width stays.
    HoldScrollThumb(ed.hViewScroll, true);
    for (int pos : {30, 80, 99, 10}) {
        SCOPED_TRACE(testing::Message() << "thumb at " << pos);
        MoveScrollThumb(ed.hViewScroll, pos);
        PumpMessages();
        EXPECT_EQ(ed.viewStart, 6301u * uint32_t(pos) / 100) << pos;
        EXPECT_EQ(ed.viewEnd - ed.viewStart, 3699u);
    }
    HoldScrollThumb(ed.hViewScroll, false);
    PumpMessages();
    EXPECT_EQ(ed.viewEnd - ed.viewStart, 3699u);
    EXPECT_EQ(ShownScrollValue(ed.hViewScroll),
              int(ed.viewStart * 100 / 6301));  // the thumb follows the view

    TriggerScroll(ed.hRateScroll, ScrollAction::LineDown);
    PumpMessages();
    EXPECT_EQ(ed.sampleRate, 11050u);
    EXPECT_EQ(Text(ID_RATE), "11050 Hz");
    EXPECT_EQ(ShownScrollValue(ed.hRateScroll), 1105);
    EXPECT_EQ(ed.isModified, 1);
}

}  // namespace
}  // namespace viewtest
