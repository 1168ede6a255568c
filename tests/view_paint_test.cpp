// SPDX-License-Identifier: MIT
// The waveform view's paint: zoom geometry, lanes, the four drawing modes,
// the selection band, the end-of-data line, the marker and the play cursor,
// checked on the pixels of the view's backing image.
#include "view_fixture.h"

namespace viewtest {
namespace {

using ViewPaint = ViewFixture;

TEST_F(ViewPaint, CreationRecordsTheClientSizePlusOne) {
    EXPECT_EQ(ed.hSampleWnd, view);
    EXPECT_EQ(ed.viewWidth, 371);
    EXPECT_EQ(ed.viewHeight, 144);
}

TEST_F(ViewPaint, GeometryFollowsTheShownSpan) {
    struct Case {
        uint32_t span, framesPerPixel;
        int16_t dataEndX;
    };
    const Case cases[] = {{0, 1, 0},     {100, 1, 100}, {370, 1, 370},     {371, 2, 185},
                          {600, 2, 300}, {742, 3, 247}, {100000, 270, 370}};
    for (const Case& c : cases) {
        LoadSilence(1, 8, c.span);
        RefreshView();
        EXPECT_EQ(ed.framesPerPixel, c.framesPerPixel) << c.span;
        EXPECT_EQ(ed.dataEndX, c.dataEndX) << c.span;
        if (c.dataEndX < 370) {
            EXPECT_EQ(Pixel(c.dataEndX, 1), kRed) << c.span;
            EXPECT_EQ(Pixel(c.dataEndX, 142), kRed) << c.span;
            EXPECT_EQ(Pixel(c.dataEndX, 0), kBlack) << c.span;
        }
    }
}

TEST_F(ViewPaint, ShortSampleEndsAtColumn100AndIsFlatBeyond) {
    std::vector<uint16_t> values(100, 255);  // full scale: drawn below the centre line
    LoadSample(1, 8, values);
    ed.drawMode = VerticalLines;
    RefreshView();
    // Lane centre at 72; 255 reaches 72 * 127 / 128 = 71 pixels down.
    for (int x = 0; x < 100; ++x) {
        ASSERT_EQ(Pixel(x, 72), kRed) << x;
        ASSERT_EQ(Pixel(x, 73), kGreen) << x;
        ASSERT_EQ(Pixel(x, 142), kGreen) << x;
        ASSERT_EQ(Pixel(x, 71), kBlack) << x;
    }
    std::vector<uint32_t> endLine(143, kRed);
    endLine[0] = kBlack;
    EXPECT_EQ(Column(100), endLine);
    std::vector<uint32_t> flat(143, kBlack);
    flat[72] = kRed;
    for (int x = 101; x < 370; ++x) ASSERT_EQ(Column(x), flat) << x;
}

TEST_F(ViewPaint, StereoLanesHaveHalfHeightLeftOnTop) {
    // Left channel at 0 (drawn up to its lane's top), right channel at 255.
    std::vector<uint16_t> values;
    for (int f = 0; f < 10; ++f) values.insert(values.end(), {0, 255});
    LoadSample(2, 8, values);
    ed.drawMode = VerticalLines;
    RefreshView();
    std::vector<uint32_t> expected(143, kBlack);
    for (int y = 1; y < 36; ++y) expected[y] = kGreen;     // 36 - 36 = 0 excluded
    for (int y = 109; y < 143; ++y) expected[y] = kGreen;  // 108 .. 108 + 35
    expected[36] = kRed;
    expected[108] = kRed;
    EXPECT_EQ(Column(5), expected);
    // Past the data only the two centre lines remain.
    std::vector<uint32_t> flat(143, kBlack);
    flat[36] = flat[108] = kRed;
    EXPECT_EQ(Column(200), flat);
}

TEST_F(ViewPaint, LanesBelowTwoRowsEachCollapseIntoTheTopRow) {
    // The view's 144 rows give 72 channels one row above and one below each
    // centre; from 73 on every lane is the flat line along row 0, and the
    // widest sample the readers accept paints the same single line.
    for (uint16_t channels : {uint16_t(72), uint16_t(73), uint16_t(1000), uint16_t(65535)}) {
        LoadSilence(channels, 8, 10);
        ed.drawMode = Dots;
        RefreshView();
        std::vector<uint32_t> expected(143 * 370, kBlack);
        for (int x = 0; x < 370; ++x) {
            if (channels <= 72)
                for (int y = 1; y < 143; y += 2) expected[size_t(y) * 370 + size_t(x)] = kRed;
            else
                expected[size_t(x)] = kRed;
        }
        for (int y = 1; y < 143; ++y) expected[size_t(y) * 370 + 10] = kRed;  // the end of the data
        EXPECT_EQ(Snapshot(), expected) << channels << " channels";
    }
}

TEST_F(ViewPaint, WideSamplesDrawTheTopSixteenBitsOfTheirOwnChannels) {
    // Each wide layout against 16-bit data of the same channels holding the
    // top 16 bits of every value: the pictures are the same, whatever the
    // low bytes hold.
    struct Case {
        uint16_t channels, bits;
    };
    const Case cases[] = {{1, 24}, {2, 24}, {3, 24}, {2, 32}, {4, 32}, {1, 40}, {3, 20}};
    const uint32_t frames = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.bits << " bits");
        const unsigned width = c.bits / 8;
        std::vector<uint8_t> wide, narrow;
        uint32_t noise = 12345;
        for (uint32_t f = 0; f < frames; ++f)
            for (uint16_t ch = 0; ch < c.channels; ++ch) {
                // A different wave per channel, stored signed.
                const uint16_t top = uint16_t((f * 611u + ch * 20000u) * 37u) ^ 0x8000u;
                for (unsigned i = 0; i + 2 < width; ++i) {
                    noise = noise * 1103515245u + 12345u;
                    wide.push_back(uint8_t(noise >> 16));
                }
                for (uint8_t b : {uint8_t(top), uint8_t(top >> 8)}) {
                    wide.push_back(b);
                    narrow.push_back(b);
                }
            }
        ed.drawMode = VerticalLines;
        LoadSampleBytes(narrow, c.channels, 16, 11025);
        ViewWhole();
        RefreshView();
        const std::vector<uint32_t> expected = Snapshot();
        LoadSampleBytes(wide, c.channels, c.bits, 11025);
        ViewWhole();
        RefreshView();
        EXPECT_EQ(Snapshot(), expected) << c.channels << " channels, " << c.bits << " bits";
        LoadSilence(c.channels, 16, frames);
        RefreshView();
        EXPECT_NE(Snapshot(), expected) << "the wave must show: " << c.channels << " channels";
    }
}

TEST_F(ViewPaint, SixteenBitValuesUseTheirOwnCentre) {
    LoadSample(1, 16, {0x8000, 0x0000, 0xFFFF, 0xC000});
    ed.drawMode = Dots;
    RefreshView();
    EXPECT_EQ(Pixel(0, 72), kRed);     // silence: on the centre line
    EXPECT_EQ(Pixel(1, 0), kGreen);    // 72 - 72
    EXPECT_EQ(Pixel(2, 142), kBlack);  // 72 + 71 = 143 is below the client area
    EXPECT_EQ(Pixel(3, 108), kGreen);  // 72 + 36
}

// One small sample drawn in each mode: frame values 128, 0, 255, 192 give
// amplitudes 0, -72, 71, 36 around the centre line at 72.
class ViewPaintModes : public ViewFixture {
  protected:
    void Draw(DrawMode mode) {
        LoadSample(1, 8, {128, 0, 255, 192});
        ed.drawMode = mode;
        RefreshView();
    }
    static std::vector<uint32_t> Rows(int from, int to, uint32_t color) {
        std::vector<uint32_t> column(143, kBlack);
        for (int y = from; y < to && y < 143; ++y) column[y] = color;
        column[72] = kRed;
        return column;
    }
    std::vector<uint32_t> flat = FlatMono();
};

TEST_F(ViewPaintModes, VerticalLinesRunFromTheCentreTowardsTheValue) {
    Draw(VerticalLines);
    EXPECT_EQ(Column(0), flat);
    EXPECT_EQ(Column(1), Rows(1, 72, kGreen));    // 72 down to 0, end left out
    EXPECT_EQ(Column(2), Rows(73, 143, kGreen));  // 72 .. 142
    EXPECT_EQ(Column(3), Rows(73, 108, kGreen));  // 72 .. 107
    EXPECT_EQ(Column(5), flat);
}

TEST_F(ViewPaintModes, MirroredLinesAreSymmetricAboutTheCentre) {
    Draw(MirroredLines);
    EXPECT_EQ(Column(0), flat);
    EXPECT_EQ(Column(1), Rows(1, 143, kGreen));   // from 144 up to 0, end left out
    EXPECT_EQ(Column(2), Rows(1, 143, kGreen));   // from 1 down to 143
    EXPECT_EQ(Column(3), Rows(36, 108, kGreen));  // from 36 down to 108
    EXPECT_EQ(Column(5), flat);
}

TEST_F(ViewPaintModes, DotsSetOnePixelPerColumn) {
    Draw(Dots);
    EXPECT_EQ(Column(0), flat);
    EXPECT_EQ(Column(1), Rows(0, 1, kGreen));
    EXPECT_EQ(Column(2), flat);  // row 143 lies outside
    EXPECT_EQ(Column(3), Rows(108, 109, kGreen));
    EXPECT_EQ(Column(5), flat);
}

TEST_F(ViewPaintModes, ConnectedLinesFormOnePolylinePerLane) {
    Draw(ConnectedLines);
    // Each segment starts at the previous value's point, so those points are
    // drawn, and the segments between columns 0 and 3 leave no row out.
    EXPECT_EQ(Pixel(1, 0), kGreen);
    EXPECT_EQ(Pixel(3, 108), kGreen);
    for (int y = 1; y < 143; ++y) {
        if (y == 72) continue;
        bool lit = Pixel(1, y) == kGreen || Pixel(2, y) == kGreen;
        EXPECT_TRUE(lit) << y;
    }
    // Back to the centre at the end of the data, then along it.
    EXPECT_EQ(Column(4)[72], kRed);
    EXPECT_EQ(Column(6), flat);
}

TEST_F(ViewPaint, NoSampleOrRecordingLeavesTheViewBlack) {
    RefreshView();
    std::vector<uint32_t> black(370 * 143, kBlack);
    EXPECT_EQ(Snapshot(), black);
    LoadSample(1, 8, {0, 255, 0, 255});
    ed.isRecording = 1;
    ed.cursorX = 9999;  // as a recording starts: no cursor line drawn yet
    RefreshView();
    EXPECT_EQ(Snapshot(), black);
}

TEST_F(ViewPaint, EmptySampleShowsOnlyCentreAndEndLines) {
    LoadSilence(2, 16, 0);
    EXPECT_EQ(ed.viewEnd, 0xFFFFFFFFu);
    RefreshView();
    EXPECT_EQ(ed.framesPerPixel, 1u);
    EXPECT_EQ(ed.dataEndX, 0);
    EXPECT_EQ(Pixel(0, 5), kRed);
    EXPECT_EQ(Pixel(200, 36), kRed);
    EXPECT_EQ(Pixel(200, 108), kRed);
    EXPECT_EQ(Pixel(200, 37), kBlack);
}

TEST_F(ViewPaint, SelectionBandIsGrayInsideABlackFrame) {
    LoadSilence(1, 8, 370);
    ed.selStart = 100;
    ed.selEnd = 200;
    ed.haveSelection = 1;
    RefreshView();
    EXPECT_EQ(ed.selLeftX, 100);
    EXPECT_EQ(ed.selRightX, 200);
    std::vector<uint32_t> inside(143, kGray);
    inside[0] = inside[142] = kBlack;
    inside[72] = kRed;
    EXPECT_EQ(Column(100), inside);
    EXPECT_EQ(Column(199), inside);
    EXPECT_EQ(Column(99), FlatMono());
    EXPECT_EQ(Column(200), FlatMono());
    EXPECT_EQ(Column(98), FlatMono());
}

TEST_F(ViewPaint, SelectionBandIsClampedToTheShownRange) {
    LoadSilence(1, 8, 1000);
    struct Case {
        uint32_t selStart, selEnd;
        int16_t left, right;
    };
    // Shown: frames 100 .. 299 at one frame per pixel.
    const Case cases[] = {{50, 150, 0, 50}, {250, 400, 150, 199}, {10, 20, 0, 0}, {350, 400, 199, 199}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "selection " << c.selStart << ".." << c.selEnd);
        ed.selStart = c.selStart;
        ed.selEnd = c.selEnd;
        ed.haveSelection = 1;
        Show(100, 299);
        EXPECT_EQ(ed.selLeftX, c.left) << c.selStart;
        EXPECT_EQ(ed.selRightX, c.right) << c.selStart;
        int gray = 0;
        for (int x = 0; x < 370; ++x) gray += Pixel(x, 50) == kGray;
        EXPECT_EQ(gray, c.right - c.left) << c.selStart;
        if (c.right > c.left) {
            EXPECT_EQ(Pixel(c.left, 50), kGray);
            EXPECT_EQ(Pixel(c.right - 1, 50), kGray);
        }
    }
}

TEST_F(ViewPaint, MarkerLineBeforeInsideAndAfterTheView) {
    LoadSilence(1, 8, 1000);
    ed.haveMarker = 1;
    std::vector<uint32_t> white(143, kWhite);
    white[0] = kBlack;

    ed.markerFrame = 150;  // inside: column 50 of a view from 100
    ed.markerX = 7;
    Show(100, 299);
    EXPECT_EQ(ed.markerX, 50);
    EXPECT_EQ(Column(50), white);

    ed.markerFrame = 50;  // before the view: no line, markerX kept
    Show(100, 299);
    EXPECT_EQ(ed.markerX, 50);
    for (int x = 0; x < 370; ++x) ASSERT_NE(Pixel(x, 20), kWhite) << x;

    ed.markerFrame = 400;  // after viewEnd, right of the end line at 200
    Show(100, 299);
    EXPECT_EQ(ed.markerX, 300);
    EXPECT_EQ(Column(300), white);
    EXPECT_EQ(Pixel(200, 20), kRed);

    ed.markerFrame = 900;  // its column lies beyond the view
    Show(100, 299);
    EXPECT_EQ(ed.markerX, 300);
    for (int x = 0; x < 370; ++x) ASSERT_NE(Pixel(x, 20), kWhite) << x;

    ed.markerFrame = 300;  // just past the last shown frame: on the end line
    Show(100, 299);
    EXPECT_EQ(ed.markerX, 200);
    EXPECT_EQ(Column(200), white);
}

TEST_F(ViewPaint, PlayCursorInvertsItsColumnWhileTheFramePlaysInView) {
    LoadSilence(1, 8, 370);
    ed.isPlaying = 1;
    ed.playFrame = 60;
    ed.newCursorX = 60;
    RefreshView();
    std::vector<uint32_t> cursor(143, kWhite);
    cursor[0] = kBlack;     // rows 1 .. viewHeight - 2, the last row of the client area
    cursor[72] = 0x00FFFF;  // the red centre line inverted
    EXPECT_EQ(Column(60), cursor);
    ed.playFrame = 5;
    Show(100, 369);
    for (int x = 0; x < 370; ++x) ASSERT_NE(Pixel(x, 20), kWhite) << x;
}

TEST_F(ViewPaint, ZoomInShowsTheSelectionAndZoomOutTheWholeSample) {
    LoadSilence(1, 8, 100000);
    RefreshView();
    ZoomIn();  // without a selection: nothing
    EXPECT_EQ(ed.viewStart, 0u);
    EXPECT_EQ(ed.viewEnd, 99999u);
    ed.selStart = 1000;
    ed.selEnd = 1369;
    ed.haveSelection = 1;
    ZoomIn();
    EXPECT_EQ(ed.viewStart, 1000u);
    EXPECT_EQ(ed.viewEnd, 1369u);
    EXPECT_EQ(ed.framesPerPixel, 1u);
    EXPECT_EQ(Pixel(0, 50), kGray);  // the whole shown range is the band
    EXPECT_EQ(Pixel(368, 50), kGray);
    ZoomOut();
    EXPECT_EQ(ed.viewStart, 0u);
    EXPECT_EQ(ed.viewEnd, 99999u);
    EXPECT_EQ(ed.framesPerPixel, 270u);
    EXPECT_EQ(ed.selStart, 1000u);
    EXPECT_EQ(ed.haveSelection, 1);
    ed.haveSample = 0;
    ed.viewStart = 5;
    ZoomOut();  // without a sample: nothing
    EXPECT_EQ(ed.viewStart, 5u);
}

}  // namespace
}  // namespace viewtest
