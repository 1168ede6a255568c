// SPDX-License-Identifier: MIT
// The drawing layer's pixel rules on a plain image: lines without their end
// point, rectangles short of right and bottom, R2_NOT inverting whatever the
// pen or brush touches, clipping, and handles that cannot crash the layer.
#include <gtest/gtest.h>

#include <QImage>
#include <random>
#include <vector>

#include "platform/win/win_internal.h"

namespace {

constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kRed = 0xFF0000, kGreen = 0x00FF00, kGray = 0x808080;

class Gdi : public testing::Test {
  protected:
    void SetUp() override {
        image = QImage(20, 12, QImage::Format_RGB32);
        image.fill(Qt::black);
        dc = GdiCreateDC(0, &image);
        ASSERT_NE(dc, 0);
    }
    void TearDown() override { GdiDeleteDC(dc); }

    uint32_t Pixel(int x, int y) const { return image.pixel(x, y) & 0xFFFFFF; }
    // Every pixel that is not black, as "x,y" pairs in raster order.
    std::vector<std::pair<int, int>> Lit() const {
        std::vector<std::pair<int, int>> lit;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (Pixel(x, y) != kBlack) lit.push_back({x, y});
        return lit;
    }
    void FillNoise() {
        std::mt19937 rng(7);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, 0xFF000000u | (rng() & 0xFFFFFF));
    }

    QImage image;
    HDC dc = 0;
};

using Points = std::vector<std::pair<int, int>>;

TEST_F(Gdi, LineToLeavesOutItsEndPointAndMovesThePosition) {
    SelectObject(dc, GetStockObject(WHITE_PEN));
    MoveTo(dc, 2, 3);
    EXPECT_TRUE(LineTo(dc, 6, 3));
    EXPECT_EQ(Lit(), (Points{{2, 3}, {3, 3}, {4, 3}, {5, 3}}));
    // The next segment starts where the last one ended, so a polyline has
    // no gaps; MoveTo gives the previous position.
    EXPECT_TRUE(LineTo(dc, 6, 6));
    EXPECT_EQ(Pixel(6, 3), kWhite);
    EXPECT_EQ(Pixel(6, 5), kWhite);
    EXPECT_EQ(Pixel(6, 6), kBlack);
    EXPECT_EQ(MoveTo(dc, 0, 0), DWORD(MAKELONG(6, 6)));

    image.fill(Qt::black);
    MoveTo(dc, 5, 5);
    LineTo(dc, 5, 5);  // a line to its own start draws nothing
    EXPECT_TRUE(Lit().empty());
    MoveTo(dc, 9, 8);
    LineTo(dc, 9, 4);  // upward, end excluded
    EXPECT_EQ(Lit(), (Points{{9, 5}, {9, 6}, {9, 7}, {9, 8}}));
}

TEST_F(Gdi, DiagonalLinesTouchOnePixelPerStepOfTheLongerAxis) {
    SelectObject(dc, GetStockObject(WHITE_PEN));
    MoveTo(dc, 0, 0);
    LineTo(dc, 4, 4);
    EXPECT_EQ(Lit(), (Points{{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
    image.fill(Qt::black);
    MoveTo(dc, 1, 10);
    LineTo(dc, 3, 2);  // steep: one pixel per row 10 .. 3
    Points lit = Lit();
    ASSERT_EQ(lit.size(), 8u);
    for (auto [x, y] : lit) {
        EXPECT_GE(y, 3);
        EXPECT_LE(y, 10);
        EXPECT_GE(x, 1);
        EXPECT_LE(x, 3);
    }
}

TEST_F(Gdi, RectangleOutlinesWithThePenAndFillsWithTheBrushShortOfRightAndBottom) {
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    SelectObject(dc, red);
    SelectObject(dc, GetStockObject(GRAY_BRUSH));
    Rectangle(dc, 2, 1, 7, 5);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x) {
            bool inside = x >= 2 && x < 7 && y >= 1 && y < 5;
            bool edge = x == 2 || x == 6 || y == 1 || y == 4;
            uint32_t expected = !inside ? kBlack : edge ? kRed : kGray;
            ASSERT_EQ(Pixel(x, y), expected) << x << "," << y;
        }
    // A two-pixel-wide rectangle is all outline.
    image.fill(Qt::black);
    Rectangle(dc, 9, 0, 11, 6);
    for (int y = 0; y < 6; ++y) {
        EXPECT_EQ(Pixel(9, y), kRed);
        EXPECT_EQ(Pixel(10, y), kRed);
        EXPECT_EQ(Pixel(11, y), kBlack);
    }
    SelectObject(dc, GetStockObject(BLACK_PEN));
    EXPECT_TRUE(DeleteObject(red));
}

TEST_F(Gdi, NullPenAndNullBrushDrawNothingOfTheirPart) {
    SelectObject(dc, GetStockObject(WHITE_PEN));
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, 0, 0, 4, 4);
    EXPECT_EQ(Pixel(0, 0), kWhite);
    EXPECT_EQ(Pixel(3, 3), kWhite);
    EXPECT_EQ(Pixel(1, 1), kBlack);
    EXPECT_EQ(Pixel(2, 2), kBlack);

    image.fill(Qt::black);
    SelectObject(dc, GetStockObject(NULL_PEN));
    SelectObject(dc, GetStockObject(LTGRAY_BRUSH));
    Rectangle(dc, 0, 0, 4, 4);  // the brush alone covers the whole area
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(Pixel(x, y), 0xC0C0C0u);
    EXPECT_EQ(Pixel(4, 0), kBlack);
    EXPECT_EQ(Pixel(0, 4), kBlack);
    MoveTo(dc, 0, 8);
    LineTo(dc, 10, 8);
    EXPECT_EQ(Pixel(5, 8), kBlack);
}

TEST_F(Gdi, NotInvertsWhateverThePenOrBrushAndTwiceRestores) {
    FillNoise();
    const QImage before = image.copy();
    HPEN green = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
    EXPECT_EQ(SetROP2(dc, R2_NOT), R2_COPYPEN);
    for (auto [name, pen] : {std::pair{"green pen", HGDIOBJ(green)},
                             {"BLACK_PEN", GetStockObject(BLACK_PEN)},
                             {"WHITE_PEN", GetStockObject(WHITE_PEN)}}) {
        SCOPED_TRACE(name);
        SelectObject(dc, pen);
        SelectObject(dc, GetStockObject(BLACK_BRUSH));
        MoveTo(dc, 3, 0);
        LineTo(dc, 3, 12);
        EXPECT_EQ(Pixel(3, 5), ~before.pixel(3, 5) & 0xFFFFFFu);
        EXPECT_EQ(Pixel(4, 5), before.pixel(4, 5) & 0xFFFFFFu);
        MoveTo(dc, 3, 0);
        LineTo(dc, 3, 12);
        Rectangle(dc, 5, 2, 15, 9);
        // Outline and inside are each inverted once, whatever the colours.
        for (int y = 2; y < 9; ++y)
            for (int x = 5; x < 15; ++x) ASSERT_EQ(Pixel(x, y), ~before.pixel(x, y) & 0xFFFFFFu);
        EXPECT_EQ(Pixel(15, 5), before.pixel(15, 5) & 0xFFFFFFu);
        Rectangle(dc, 5, 2, 15, 9);
        // Lines crossing each other and the edge of the image.
        MoveTo(dc, -4, -3);
        LineTo(dc, 25, 14);
        MoveTo(dc, -4, -3);
        LineTo(dc, 25, 14);
        EXPECT_EQ(image, before);
    }
    EXPECT_EQ(SetROP2(dc, R2_COPYPEN), R2_NOT);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(green);
}

TEST_F(Gdi, SetPixelIgnoresTheRasterOperationAndEverythingIsClipped) {
    SetROP2(dc, R2_NOT);
    EXPECT_EQ(SetPixel(dc, 4, 4, RGB(0, 255, 0)), RGB(0, 255, 0));
    EXPECT_EQ(SetPixel(dc, 4, 4, RGB(0, 255, 0)), RGB(0, 255, 0));
    EXPECT_EQ(Pixel(4, 4), kGreen);
    EXPECT_EQ(GetPixel(dc, 4, 4), RGB(0, 255, 0));
    EXPECT_EQ(Pixel(4, 4), kGreen);  // the colour order is the image's, 0xRRGGBB

    const COLORREF invalid = 0xFFFFFFFFu;
    EXPECT_EQ(SetPixel(dc, -1, 0, RGB(255, 0, 0)), invalid);
    EXPECT_EQ(SetPixel(dc, 20, 0, RGB(255, 0, 0)), invalid);
    EXPECT_EQ(GetPixel(dc, 0, 12), invalid);
    SetROP2(dc, R2_COPYPEN);
    SelectObject(dc, GetStockObject(WHITE_PEN));
    MoveTo(dc, -30000, 6);
    LineTo(dc, 30000, 6);
    Rectangle(dc, -100, -100, 30000, 1);
    EXPECT_EQ(Pixel(0, 6), kWhite);
    EXPECT_EQ(Pixel(19, 6), kWhite);
    EXPECT_EQ(Pixel(19, 0), kWhite);
}

TEST_F(Gdi, StockObjectsHaveThePlatformColours) {
    struct Case {
        int stock;
        uint32_t rgb;
    };
    for (Case c : {Case{WHITE_BRUSH, 0xFFFFFF}, Case{LTGRAY_BRUSH, 0xC0C0C0}, Case{GRAY_BRUSH, 0x808080},
                   Case{DKGRAY_BRUSH, 0x404040}, Case{BLACK_BRUSH, 0x000000}}) {
        image.fill(Qt::red);
        GdiFillRect(&image, RECT{1, 1, 3, 2}, HBRUSH(GetStockObject(c.stock)));
        EXPECT_EQ(Pixel(1, 1), c.rgb) << c.stock;
        EXPECT_EQ(Pixel(2, 1), c.rgb) << c.stock;
        EXPECT_EQ(Pixel(3, 1), kRed) << c.stock;
        EXPECT_EQ(Pixel(1, 2), kRed) << c.stock;
    }
    GdiFillRect(&image, RECT{0, 0, 20, 12}, HBRUSH(GetStockObject(NULL_BRUSH)));
    EXPECT_EQ(Pixel(0, 0), kRed);
    // A new context draws with a black pen and a white brush.
    image.fill(Qt::red);
    Rectangle(dc, 0, 0, 3, 3);
    EXPECT_EQ(Pixel(0, 0), kBlack);
    EXPECT_EQ(Pixel(1, 1), kWhite);
}

TEST_F(Gdi, BadHandlesAreDetected) {
    const HDC badDC = HDC(dc + 1);
    EXPECT_EQ(SelectObject(badDC, GetStockObject(WHITE_PEN)), 0);
    EXPECT_FALSE(LineTo(badDC, 5, 5));
    EXPECT_FALSE(Rectangle(badDC, 0, 0, 5, 5));
    EXPECT_EQ(SetROP2(badDC, R2_NOT), 0);
    EXPECT_EQ(GetPixel(0, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(SelectObject(dc, HGDIOBJ(0xFFFF)), 0);
    EXPECT_EQ(SelectObject(dc, HGDIOBJ(6)), 0);  // a system colour number is no brush
    EXPECT_EQ(SelectObject(dc, 0), 0);
    EXPECT_EQ(GetStockObject(99), 0);
    EXPECT_EQ(CreatePen(3, 1, 0), 0);  // only solid pens
    EXPECT_FALSE(DeleteObject(HGDIOBJ(0xFFFF)));
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_PEN)));  // stock objects stay
    EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_PEN)), GetStockObject(BLACK_PEN));

    // A pen still selected into a context is not deleted; once deleted its
    // handle names nothing, and the context keeps drawing with what it had.
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    SelectObject(dc, pen);
    EXPECT_FALSE(DeleteObject(pen));
    SelectObject(dc, GetStockObject(WHITE_PEN));
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_EQ(SelectObject(dc, pen), 0);
    MoveTo(dc, 0, 0);
    LineTo(dc, 2, 0);
    EXPECT_EQ(Pixel(0, 0), kWhite);

    GdiDeleteDC(dc);
    EXPECT_FALSE(LineTo(dc, 1, 1));
    dc = GdiCreateDC(0, &image);
    EXPECT_NE(dc, 0);
    QImage wrongFormat(4, 4, QImage::Format_ARGB32);
    EXPECT_EQ(GdiCreateDC(0, &wrongFormat), 0);
    EXPECT_EQ(GdiCreateDC(0, nullptr), 0);
}

// Random lines and rectangles, many of them partly or wholly outside the
// image, under both raster operations, against a pixel-by-pixel model of the
// rules: Bresenham without the end point, rectangles short of right and
// bottom, every touched pixel set or inverted once, the rest left alone.
TEST_F(Gdi, RandomFiguresMatchAPixelByPixelModel) {
    std::mt19937 rng(15);
    auto coord = [&](int size) { return int(rng() % unsigned(size + 16)) - 8; };
    FillNoise();
    QImage model = image.copy();
    auto plot = [&](int x, int y, uint32_t color, bool invert) {
        if (x < 0 || y < 0 || x >= model.width() || y >= model.height()) return;
        uint32_t old = model.pixel(x, y);
        model.setPixel(x, y, invert ? 0xFF000000u | ~old : 0xFF000000u | color);
    };
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    for (int round = 0; round < 400; ++round) {
        const bool invert = rng() % 2;
        SetROP2(dc, invert ? R2_NOT : R2_COPYPEN);
        SelectObject(dc, rng() % 2 ? HGDIOBJ(red) : GetStockObject(WHITE_PEN));
        SelectObject(dc, GetStockObject(rng() % 2 ? GRAY_BRUSH : NULL_BRUSH));
        int x0 = coord(image.width()), y0 = coord(image.height());
        int x1 = coord(image.width()), y1 = coord(image.height());
        HGDIOBJ pen = SelectObject(dc, GetStockObject(WHITE_PEN));
        SelectObject(dc, pen);
        const uint32_t color = pen == HGDIOBJ(red) ? kRed : kWhite;
        if (rng() % 3) {
            MoveTo(dc, int16_t(x0), int16_t(y0));
            LineTo(dc, int16_t(x1), int16_t(y1));
            int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
            int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
            int steps = std::max(dx, dy), err = dx >= dy ? 2 * dy - dx : 2 * dx - dy;
            for (int i = 0, x = x0, y = y0; i < steps; ++i) {
                plot(x, y, color, invert);
                if (dx >= dy) {
                    if (err > 0) y += sy, err -= 2 * dx;
                    err += 2 * dy;
                    x += sx;
                } else {
                    if (err > 0) x += sx, err -= 2 * dy;
                    err += 2 * dx;
                    y += sy;
                }
            }
        } else {
            HGDIOBJ brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
            SelectObject(dc, brush);
            const bool filled = brush == GetStockObject(GRAY_BRUSH);
            Rectangle(dc, int16_t(x0), int16_t(y0), int16_t(x1), int16_t(y1));
            int l = std::min(x0, x1), r = std::max(x0, x1), t = std::min(y0, y1), b = std::max(y0, y1);
            for (int y = t; y < b; ++y)
                for (int x = l; x < r; ++x) {
                    bool edge = x == l || x == r - 1 || y == t || y == b - 1;
                    if (edge)
                        plot(x, y, color, invert);
                    else if (filled)
                        plot(x, y, kGray, invert);
                }
        }
        ASSERT_EQ(image, model) << "round " << round << ": " << x0 << "," << y0 << " " << x1 << "," << y1;
    }
    SetROP2(dc, R2_COPYPEN);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(red);
}

}  // namespace
