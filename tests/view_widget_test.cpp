// The view as a user meets it: real mouse input on the panel's view widget
// selects a block and sets the marker, and the widget shows the pixels the
// paint drew.
#include <QScrollBar>
#include <QTest>
#include <QWidget>

#include "editor_fixture.h"
#include "resources/resource.h"
#include "platform/win/win_internal.h"
#include "view_fixture.h"

namespace viewtest {
namespace {

class ViewWidget : public EditorTest {
  protected:
    QWidget* View() { return WidgetOf(ed.hSampleWnd); }
};

TEST_F(ViewWidget, DraggingWithTheMouseSelectsAndRepaintsTheBand) {
    LoadSilence(1, 8, 3700);  // ten frames per pixel
    RefreshView();
    ASSERT_NE(View(), nullptr);
    QTest::mousePress(View(), Qt::LeftButton, {}, QPoint(20, 60));
    PumpMessages();
    EXPECT_EQ(ed.isSelecting, 1);
    EXPECT_EQ(Text(ID_BEGIN), " Begin : 200");
    QTest::mouseMove(View(), QPoint(90, 60));
    PumpMessages();
    EXPECT_EQ(Text(ID_END), " End : 900");
    QTest::mouseRelease(View(), Qt::LeftButton, {}, QPoint(90, 60));
    PumpMessages();
    EXPECT_EQ(ed.haveSelection, 1);
    EXPECT_EQ(ed.selStart, 200u);
    EXPECT_EQ(ed.selEnd, 900u);
    EXPECT_EQ(ViewPixel(ed.hSampleWnd, 50, 30), kGray);

    QTest::mousePress(View(), Qt::RightButton, {}, QPoint(120, 60));
    PumpMessages();
    EXPECT_EQ(Text(ID_POSITION), " Position : 1200");
    QTest::mouseRelease(View(), Qt::RightButton, {}, QPoint(130, 60));
    PumpMessages();
    EXPECT_EQ(ed.haveMarker, 1);
    EXPECT_EQ(ed.markerFrame, 1300u);

    // What the widget shows is the backing image.
    QImage shown = View()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.width(), 370);
    EXPECT_EQ(shown.pixel(50, 30) & 0xFFFFFF, kGray);
    EXPECT_EQ(shown.pixel(130, 30) & 0xFFFFFF, ~kBlack & 0xFFFFFF);  // the inverted marker line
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
    auto* viewBar = qobject_cast<QScrollBar*>(WidgetOf(ed.hViewScroll));
    auto* rateBar = qobject_cast<QScrollBar*>(WidgetOf(ed.hRateScroll));
    ASSERT_NE(viewBar, nullptr);
    ASSERT_NE(rateBar, nullptr);
    viewBar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    PumpMessages();
    EXPECT_EQ(ed.viewStart, 100u);
    EXPECT_EQ(viewBar->value(), 1);  // 100 * 100 / 6301

    // Dragging the thumb: every movement repaints, the width stays.
    viewBar->setSliderDown(true);
    for (int pos : {30, 80, 99, 10}) {
        viewBar->setSliderPosition(pos);
        PumpMessages();
        EXPECT_EQ(ed.viewStart, 6301u * uint32_t(pos) / 100) << pos;
        EXPECT_EQ(ed.viewEnd - ed.viewStart, 3699u);
    }
    viewBar->setSliderDown(false);
    PumpMessages();
    EXPECT_EQ(ed.viewEnd - ed.viewStart, 3699u);
    EXPECT_EQ(viewBar->value(), int(ed.viewStart * 100 / 6301));  // the thumb follows the view

    rateBar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    PumpMessages();
    EXPECT_EQ(ed.sampleRate, 11050u);
    EXPECT_EQ(Text(ID_RATE), "11050 Hz");
    EXPECT_EQ(rateBar->value(), 1105);
    EXPECT_EQ(ed.isModified, 1);
}

}  // namespace
}  // namespace viewtest
