// Draws the editor's pictures pixel by pixel and writes them out:
//   resources/bitmaps.cpp     the button faces, the logo and the icon as
//                             palette-indexed, run-length coded rows
//   packaging/icons/*.png     the icon at the desktop's sizes
//   packaging/icons/kelvari.svg   the icon as a scalable picture
// Usage: gen-resources SOURCE_DIR [PREVIEW_DIR]
// With PREVIEW_DIR every picture is also written there as an enlarged PNG, to
// look at. PNG files are written through the windowing layer's image writer.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win/image_file.h"

namespace {

// The standard 16-colour palette of the platform the editor comes from.
enum Colour : uint8_t {
    Black,
    DarkRed,
    DarkGreen,
    DarkYellow,
    DarkBlue,
    DarkMagenta,
    DarkCyan,
    LightGrey,
    DarkGrey,
    Red,
    Green,
    Yellow,
    Blue,
    Magenta,
    Cyan,
    White
};
constexpr uint32_t kPalette[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                   0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                   0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// ---------------------------------------------------------------------------
// A palette-indexed canvas and its drawing routines. Coordinates are pixels;
// rectangles include x0, y0 and exclude x1, y1.

struct Canvas {
    int w, h;
    std::vector<uint8_t> px;
    Canvas(int width, int height, uint8_t fill) : w(width), h(height), px(size_t(width) * height, fill) {}
    void Set(int x, int y, uint8_t c) {
        if (x >= 0 && y >= 0 && x < w && y < h) px[size_t(y) * w + x] = c;
    }
    uint8_t Get(int x, int y) const { return px[size_t(y) * w + x]; }
};

void FillRect(Canvas& c, int x0, int y0, int x1, int y1, uint8_t col) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) c.Set(x, y, col);
}

void FrameRect(Canvas& c, int x0, int y0, int x1, int y1, uint8_t col) {
    FillRect(c, x0, y0, x1, y0 + 1, col);
    FillRect(c, x0, y1 - 1, x1, y1, col);
    FillRect(c, x0, y0, x0 + 1, y1, col);
    FillRect(c, x1 - 1, y0, x1, y1, col);
}

// Bresenham, both end points included.
void Line(Canvas& c, int x0, int y0, int x1, int y1, uint8_t col) {
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        c.Set(x0, y0, col);
        if (x0 == x1 && y0 == y1) break;
        int e2 = 2 * err;
        if (e2 >= dy) err += dy, x0 += sx;
        if (e2 <= dx) err += dx, y0 += sy;
    }
}

// Every pixel whose centre lies within radius r of (cx, cy).
void Disc(Canvas& c, double cx, double cy, double r, uint8_t col) {
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            if (dx * dx + dy * dy <= r * r) c.Set(x, y, col);
        }
}

// A ring between radii r0 and r1.
void Ring(Canvas& c, double cx, double cy, double r0, double r1, uint8_t col) {
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d = dx * dx + dy * dy;
            if (d <= r1 * r1 && d >= r0 * r0) c.Set(x, y, col);
        }
}

// Every pixel whose centre lies inside the triangle (edges included).
void Triangle(Canvas& c, double ax, double ay, double bx, double by, double qx, double qy, uint8_t col) {
    auto side = [](double x0, double y0, double x1, double y1, double x, double y) {
        return (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0);
    };
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            double px = x + 0.5, py = y + 0.5;
            double d0 = side(ax, ay, bx, by, px, py), d1 = side(bx, by, qx, qy, px, py),
                   d2 = side(qx, qy, ax, ay, px, py);
            bool neg = d0 < 0 || d1 < 0 || d2<0, pos = d0> 0 || d1 > 0 || d2 > 0;
            if (!(neg && pos)) c.Set(x, y, col);
        }
}

// A band of the given width along a segment, as the pixels whose centres lie
// within width / 2 of it.
void ThickLine(Canvas& c, double x0, double y0, double x1, double y1, double width, uint8_t col) {
    double vx = x1 - x0, vy = y1 - y0, len2 = vx * vx + vy * vy;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            double px = x + 0.5 - x0, py = y + 0.5 - y0;
            double t = len2 > 0 ? std::clamp((px * vx + py * vy) / len2, 0.0, 1.0) : 0;
            double dx = px - t * vx, dy = py - t * vy;
            if (dx * dx + dy * dy <= width * width / 4) c.Set(x, y, col);
        }
}

// ---------------------------------------------------------------------------
// A small proportional bitmap font: 7 rows above the base line and 2 below.

struct Glyph {
    char ch;
    std::array<const char*, 9> rows;  // '#' is ink; all rows of one glyph are as wide
};

const Glyph kFont[] = {
    {' ', {"...", "...", "...", "...", "...", "...", "...", "...", "..."}},
    {'.', {".", ".", ".", ".", ".", ".", "#", ".", "."}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###.", ".....", "....."}},
    {'1', {".#.", "##.", ".#.", ".#.", ".#.", ".#.", "###", "...", "..."}},
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#", ".....", "....."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####", ".....", "....."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#", ".....", "....."}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###.", ".....", "....."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#", ".....", "....."}},
    {'S', {".###.", "#...#", "#....", ".###.", "....#", "#...#", ".###.", ".....", "....."}},
    {'a', {".....", ".....", ".###.", "....#", ".####", "#...#", ".####", ".....", "....."}},
    {'e', {".....", ".....", ".###.", "#...#", "#####", "#....", ".###.", ".....", "....."}},
    {'i', {"#", ".", "#", "#", "#", "#", "#", ".", "."}},
    {'l', {"#.", "#.", "#.", "#.", "#.", "#.", ".#", "..", ".."}},
    {'n', {".....", ".....", "#.##.", "##..#", "#...#", "#...#", "#...#", ".....", "....."}},
    {'p', {".....", ".....", "####.", "#...#", "#...#", "#...#", "####.", "#....", "#...."}},
    {'r', {"....", "....", "#.##", "##..", "#...", "#...", "#...", "....", "...."}},
    {'s', {".....", ".....", ".####", "#....", ".###.", "....#", "####.", ".....", "....."}},
    {'t', {"...", ".#.", "###", ".#.", ".#.", ".#.", "..#", "...", "..."}},
    {'v', {".....", ".....", "#...#", "#...#", "#...#", ".#.#.", "..#..", ".....", "....."}},
    {'x', {".....", ".....", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", ".....", "....."}},
};

const Glyph& FindGlyph(char ch) {
    for (const Glyph& g : kFont)
        if (g.ch == ch) return g;
    std::fprintf(stderr, "gen-resources: no glyph for '%c'\n", ch);
    std::exit(1);
}

int GlyphWidth(const Glyph& g) {
    return int(std::string(g.rows[0]).size());
}

// Width in font pixels of a text; `bold` widens every glyph by one column.
int TextWidth(const std::string& text, bool bold = false) {
    int w = 0;
    for (size_t i = 0; i < text.size(); ++i)
        w += GlyphWidth(FindGlyph(text[i])) + (bold ? 1 : 0) + (i ? 1 : 0);
    return w;
}

// Calls ink(x, y) for every ink pixel of the text, its top row at y = 0.
void ForEachInk(const std::string& text, bool bold, const std::function<void(int, int)>& ink) {
    int x = 0;
    for (char ch : text) {
        const Glyph& g = FindGlyph(ch);
        int gw = GlyphWidth(g);
        for (int row = 0; row < 9; ++row)
            for (int col = 0; col < gw; ++col)
                if (g.rows[row][col] == '#') {
                    ink(x + col, row);
                    if (bold) ink(x + col + 1, row);
                }
        x += gw + (bold ? 1 : 0) + 1;
    }
}

void Text(Canvas& c, int x, int y, const std::string& text, uint8_t col, bool bold = false) {
    ForEachInk(text, bold, [&](int ix, int iy) { c.Set(x + ix, y + iy, col); });
}

void CentredText(Canvas& c, int cx, int y, const std::string& text, uint8_t col, bool bold = false) {
    Text(c, cx - TextWidth(text, bold) / 2, y, text, col, bold);
}

// ---------------------------------------------------------------------------
// The button faces. The picture is drawn on the light grey face; the normal
// face puts a raised border over it, the pressed face a sunken border over the
// same picture moved 2 pixels right and down. The border is 3 pixels wide: a
// black frame and two rows of bevel.

constexpr int kPressShift = 2;

void RaisedBorder(Canvas& c) {
    FrameRect(c, 0, 0, c.w, c.h, Black);
    for (int i = 1; i <= 2; ++i) {
        FillRect(c, i, i, c.w - i, i + 1, White);                 // top
        FillRect(c, i, i, i + 1, c.h - i, White);                 // left
        FillRect(c, i, c.h - i - 1, c.w - i, c.h - i, DarkGrey);  // bottom
        FillRect(c, c.w - i - 1, i, c.w - i, c.h - i, DarkGrey);  // right
    }
}

void SunkenBorder(Canvas& c) {
    FrameRect(c, 0, 0, c.w, c.h, Black);
    FillRect(c, 1, 1, c.w - 1, 2, DarkGrey);
    FillRect(c, 1, 1, 2, c.h - 1, DarkGrey);
    FillRect(c, 2, 2, c.w - 1, 3, LightGrey);
    FillRect(c, 2, 2, 3, c.h - 1, LightGrey);
    FillRect(c, 2, c.h - 2, c.w - 1, c.h - 1, LightGrey);
    FillRect(c, c.w - 2, 2, c.w - 1, c.h - 1, LightGrey);
}

Canvas NormalFace(const Canvas& picture) {
    Canvas c = picture;
    RaisedBorder(c);
    return c;
}

Canvas PressedFace(const Canvas& picture) {
    Canvas c(picture.w, picture.h, LightGrey);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            int sx = x - kPressShift, sy = y - kPressShift;
            if (sx >= 0 && sy >= 0) c.Set(x, y, picture.Get(sx, sy));
        }
    SunkenBorder(c);
    return c;
}

// A 3.5-inch diskette, 18 x 18, its top left corner at x, y.
void Diskette(Canvas& c, int x, int y) {
    FillRect(c, x, y, x + 18, y + 18, Blue);
    FrameRect(c, x, y, x + 18, y + 18, Black);
    // The cut corner at the top right.
    Line(c, x + 15, y, x + 17, y + 2, Black);
    c.Set(x + 16, y, LightGrey);
    c.Set(x + 17, y, LightGrey);
    c.Set(x + 17, y + 1, LightGrey);
    // The metal shutter with its window.
    FillRect(c, x + 4, y + 1, x + 14, y + 7, LightGrey);
    FrameRect(c, x + 4, y, x + 14, y + 7, Black);
    FillRect(c, x + 10, y + 2, x + 12, y + 6, DarkBlue);
    // The label with its lines.
    FillRect(c, x + 3, y + 9, x + 15, y + 18, White);
    FrameRect(c, x + 3, y + 9, x + 15, y + 18, Black);
    FillRect(c, x + 5, y + 11, x + 13, y + 12, DarkGrey);
    FillRect(c, x + 5, y + 13, x + 13, y + 14, DarkGrey);
    FillRect(c, x + 5, y + 15, x + 11, y + 16, DarkGrey);
}

// A fat arrow 15 wide and 11 high, its box's top left at x, y.
void Arrow(Canvas& c, int x, int y, bool right, uint8_t col) {
    if (right) {
        FillRect(c, x, y + 3, x + 8, y + 8, col);
        Triangle(c, x + 7, y - 0.5, x + 7, y + 11.5, x + 15, y + 5.5, col);
    } else {
        FillRect(c, x + 7, y + 3, x + 15, y + 8, col);
        Triangle(c, x + 8, y - 0.5, x + 8, y + 11.5, x, y + 5.5, col);
    }
}

Canvas FileFace(bool right, uint8_t arrowColour, const std::string& word) {
    Canvas c(60, 37, LightGrey);
    Diskette(c, 11, 5);
    Arrow(c, 33, 8, right, arrowColour);
    CentredText(c, 30, 25, word, Black, true);
    return c;
}

// A prohibition sign: a red ring with a bar from top left to bottom right.
void Prohibition(Canvas& c, double cx, double cy, double r) {
    Disc(c, cx, cy, r, White);
    Ring(c, cx, cy, r - 2.6, r, Red);
    double d = (r - 1.5) / std::sqrt(2.0);
    ThickLine(c, cx - d, cy - d, cx + d, cy + d, 2.8, Red);
}

Canvas ExitFace() {
    Canvas c(128, 24, LightGrey);
    Prohibition(c, 14, 12, 8);
    Prohibition(c, 114, 12, 8);
    int wExit = TextWidth("Exit", true), wName = TextWidth("Kelvari", true), gap = 7;
    int x = 64 - (wExit + gap + wName) / 2;
    Text(c, x, 8, "Exit", Black, true);
    Text(c, x + wExit + gap, 8, "Kelvari", DarkBlue, true);
    return c;
}

// Play: a black triangle pointing right; with bars for the play-block face.
Canvas PlayFace(bool withBars) {
    Canvas c(60, 26, LightGrey);
    double cx = 30, cy = 13;
    Triangle(c, cx - 6, cy - 7, cx - 6, cy + 7, cx + 7, cy, Black);
    if (withBars) {
        FillRect(c, 15, 6, 18, 20, Black);
        FillRect(c, 42, 6, 45, 20, Black);
    }
    return c;
}

Canvas StopFace() {
    Canvas c(38, 26, LightGrey);
    FillRect(c, 13, 7, 25, 19, Black);
    return c;
}

Canvas PauseFace() {
    Canvas c(38, 26, LightGrey);
    FillRect(c, 13, 6, 17, 20, Black);
    FillRect(c, 21, 6, 25, 20, Black);
    return c;
}

Canvas RecordFace() {
    Canvas c(38, 26, LightGrey);
    Disc(c, 19, 13, 7.2, DarkRed);
    Disc(c, 19, 13, 6.2, Red);
    return c;
}

// A magnifying glass with a plus or a minus in its lens.
Canvas ZoomFace(bool plus) {
    Canvas c(25, 25, LightGrey);
    double cx = 10.5, cy = 10.5;
    ThickLine(c, cx + 4, cy + 4, 19.5, 19.5, 3.2, Black);
    Disc(c, cx, cy, 6.4, Black);
    Disc(c, cx, cy, 5.0, White);
    FillRect(c, 8, 10, 13, 11, Black);
    if (plus) FillRect(c, 10, 8, 11, 13, Black);
    return c;
}

// The logo's letters as strokes: polylines in a unit grid whose capitals are
// 8 high (y grows downwards, the base line at 8, lower case from 3).
struct Stroke {
    std::vector<std::pair<double, double>> points;
};
struct StrokeGlyph {
    char ch;
    double advance;
    std::vector<Stroke> strokes;
};

// Points on a circular arc from angle a0 to a1 in degrees, counter-clockwise
// as seen on the screen.
std::vector<std::pair<double, double>> Arc(double cx, double cy, double rx, double ry, double a0, double a1) {
    std::vector<std::pair<double, double>> pts;
    const int steps = 24;
    for (int i = 0; i <= steps; ++i) {
        double a = (a0 + (a1 - a0) * i / steps) * M_PI / 180;
        pts.push_back({cx + rx * std::cos(a), cy - ry * std::sin(a)});
    }
    return pts;
}

std::vector<StrokeGlyph> LogoFont() {
    std::vector<StrokeGlyph> f;
    f.push_back({'K', 5.0, {{{{0, 0}, {0, 8}}}, {{{4.6, 0}, {0.2, 4.6}}}, {{{1.6, 3.3}, {4.8, 8}}}}});
    {
        Stroke bow{{{0.1, 5.5}, {4.6, 5.5}}};
        auto arc = Arc(2.35, 5.5, 2.35, 2.5, 0, 305);
        bow.points.insert(bow.points.end(), arc.begin(), arc.end());
        f.push_back({'e', 4.8, {bow}});
    }
    f.push_back({'l', 1.2, {{{{0, 0}, {0, 8}}}}});
    f.push_back({'v', 4.8, {{{{0, 3}, {2.4, 8}, {4.8, 3}}}}});
    {
        Stroke bowl{Arc(2.2, 5.5, 2.2, 2.5, 0, 360)};
        f.push_back({'a', 5.0, {bowl, {{{4.5, 3}, {4.5, 8}}}}});
    }
    {
        Stroke arc{Arc(2.6, 5.6, 2.6, 2.6, 180, 60)};
        f.push_back({'r', 4.0, {{{{0, 3}, {0, 8}}}, arc}});
    }
    f.push_back({'i', 1.2, {{{{0, 3.3}, {0, 8}}}, {{{0, 0.9}, {0, 1.0}}}}});
    return f;
}

double LogoTextWidth(const std::string& text) {
    static const std::vector<StrokeGlyph> font = LogoFont();
    double w = 0;
    for (size_t i = 0; i < text.size(); ++i)
        for (const StrokeGlyph& g : font)
            if (g.ch == text[i]) w += g.advance + (i + 1 < text.size() ? 1.6 : 0);
    return w;
}

// Marks in `mask` every pixel the text's strokes cover; `ox`, `oy` is the
// top left of the capitals in pixels, `scale` pixels per unit.
void LogoText(Canvas& mask, double ox, double oy, double scale, double width, const std::string& text) {
    static const std::vector<StrokeGlyph> font = LogoFont();
    double x = ox;
    for (char ch : text)
        for (const StrokeGlyph& g : font) {
            if (g.ch != ch) continue;
            for (const Stroke& s : g.strokes)
                for (size_t i = 0; i + 1 < s.points.size(); ++i)
                    ThickLine(mask, x + s.points[i].first * scale, oy + s.points[i].second * scale,
                              x + s.points[i + 1].first * scale, oy + s.points[i + 1].second * scale, width,
                              1);
            x += (g.advance + 1.6) * scale;
        }
}

// The logo: the product name on two lines, "Kel" at the top left and "vari"
// at the bottom right, in raised light grey letters on grey: white light from
// the top left, dark grey shade to the bottom right and a black drop shadow.
Canvas Logo() {
    Canvas c(125, 50, DarkGrey);
    Canvas mask(125, 50, 0);
    const double scale = 2.9, width = 4.2;
    LogoText(mask, 9, 3.5, scale, width, "Kel");
    LogoText(mask, c.w - 9 - LogoTextWidth("vari") * scale, 45.5 - 8 * scale, scale, width, "vari");
    auto in = [&](int x, int y) { return x >= 0 && y >= 0 && x < c.w && y < c.h && mask.Get(x, y); };
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            if (in(x, y)) {
                bool lit = !in(x - 1, y) || !in(x, y - 1) || !in(x - 1, y - 1);
                bool shaded = !in(x + 1, y) || !in(x, y + 1) || !in(x + 1, y + 1);
                c.Set(x, y, lit && !shaded ? White : shaded && !lit ? DarkGrey : LightGrey);
            } else if (in(x - 1, y - 1) || in(x - 2, y - 2)) {
                c.Set(x, y, Black);
            }
        }
    return c;
}

// ---------------------------------------------------------------------------
// The icon: one picture description in a 32 x 32 unit square, drawn exactly
// (one sample per pixel, palette colours) for the 32-pixel icon and with
// several samples per pixel at the other sizes, and written as SVG.

struct Shape {
    enum Kind { Rect, Circle, Polyline } kind;
    uint8_t colour;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // Rect: corners; Circle: centre x0, y0, radius x1
    std::vector<std::pair<double, double>> points;
    double width = 1;  // Polyline
};

std::vector<Shape> IconShapes() {
    std::vector<Shape> s;
    auto rect = [&](double x0, double y0, double x1, double y1, uint8_t col) {
        s.push_back({Shape::Rect, col, x0, y0, x1, y1, {}, 1});
    };
    // The device front with its outline and bevel.
    rect(0, 0, 32, 32, Black);
    rect(1, 1, 31, 31, LightGrey);
    rect(1, 1, 31, 2, White);
    rect(1, 1, 2, 31, White);
    rect(1, 30, 31, 31, DarkGrey);
    rect(30, 1, 31, 31, DarkGrey);
    // The screen in a sunken frame.
    rect(3, 3, 29, 18, DarkGrey);
    rect(4, 4, 29, 18, White);
    rect(4, 4, 28, 17, Black);
    // The waveform: a decaying oscillation across the screen.
    Shape wave{Shape::Polyline, Green, 0, 0, 0, 0, {}, 1};
    for (double x = 4.5; x <= 27.5; x += 1) {
        double t = (x - 4.5) / 23;
        double amp = 5.4 * (t < 0.12 ? t / 0.12 : 1 - 0.7 * (t - 0.12) / 0.88);
        wave.points.push_back({x, std::round(10.5 - amp * std::sin(t * 2 * M_PI * 4)) + 0.5});
    }
    s.push_back(wave);
    // The red centre line across it.
    s.push_back({Shape::Polyline, Red, 0, 0, 0, 0, {{4.5, 10.5}, {27.5, 10.5}}, 1});
    // Two small displays at the left, two rows of small dark buttons at the right.
    rect(3, 20, 14, 24, Black);
    rect(4, 21, 6, 23, Green);
    rect(7, 21, 9, 23, Green);
    rect(10, 21, 12, 23, Green);
    rect(3, 25, 14, 29, Black);
    rect(4, 26, 13, 28, DarkRed);
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 3; ++i) {
            double bx = 17 + i * 4, by = 20 + row * 5;
            rect(bx, by, bx + 3, by + 4, Black);
            rect(bx, by, bx + 2, by + 3, DarkGrey);
        }
    return s;
}

bool Covers(const Shape& sh, double x, double y) {
    switch (sh.kind) {
        case Shape::Rect: return x >= sh.x0 && x < sh.x1 && y >= sh.y0 && y < sh.y1;
        case Shape::Circle: return (x - sh.x0) * (x - sh.x0) + (y - sh.y0) * (y - sh.y0) <= sh.x1 * sh.x1;
        case Shape::Polyline:
            for (size_t i = 1; i < sh.points.size(); ++i) {
                auto [ax, ay] = sh.points[i - 1];
                auto [bx, by] = sh.points[i];
                double vx = bx - ax, vy = by - ay, len2 = vx * vx + vy * vy;
                double px = x - ax, py = y - ay;
                double t = len2 > 0 ? std::clamp((px * vx + py * vy) / len2, 0.0, 1.0) : 0;
                double dx = px - t * vx, dy = py - t * vy;
                if (dx * dx + dy * dy <= sh.width * sh.width / 4) return true;
            }
            return false;
    }
    return false;
}

// The colour of the topmost shape at (x, y) in icon units, or -1.
int IconColourAt(const std::vector<Shape>& shapes, double x, double y) {
    for (size_t i = shapes.size(); i-- > 0;)
        if (Covers(shapes[i], x, y)) return shapes[i].colour;
    return -1;
}

// One pixel per unit: areas by their pixel centres, lines by Bresenham
// between the pixels of their points.
Canvas IconExact() {
    Canvas c(32, 32, LightGrey);
    for (const Shape& sh : IconShapes()) {
        if (sh.kind == Shape::Polyline) {
            for (size_t i = 1; i < sh.points.size(); ++i)
                Line(c, int(std::floor(sh.points[i - 1].first)), int(std::floor(sh.points[i - 1].second)),
                     int(std::floor(sh.points[i].first)), int(std::floor(sh.points[i].second)), sh.colour);
            continue;
        }
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (Covers(sh, x + 0.5, y + 0.5)) c.Set(x, y, sh.colour);
    }
    return c;
}

// RGBA rows of the icon at `size` pixels: the exact picture, enlarged by whole
// factors where the size is a multiple of 32, else sampled n x n per pixel.
std::vector<uint32_t> IconRgba(int size) {
    std::vector<uint32_t> out(size_t(size) * size);
    if (size % 32 == 0) {
        Canvas exact = IconExact();
        int f = size / 32;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                out[size_t(y) * size + x] = 0xFF000000u | kPalette[exact.Get(x / f, y / f)];
        return out;
    }
    std::vector<Shape> shapes = IconShapes();
    const int n = 6;
    double unit = 32.0 / size;
    // Lines stay at least one pixel wide at the small sizes.
    for (Shape& sh : shapes)
        if (sh.kind == Shape::Polyline) sh.width = std::max(sh.width, unit);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < n; ++sy)
                for (int sx = 0; sx < n; ++sx) {
                    int col = IconColourAt(shapes, (x + (sx + 0.5) / n) * unit, (y + (sy + 0.5) / n) * unit);
                    if (col < 0) continue;
                    uint32_t rgb = kPalette[col];
                    r += (rgb >> 16) & 0xFF, g += (rgb >> 8) & 0xFF, b += rgb & 0xFF, a += 1;
                }
            uint32_t pa = uint32_t(std::lround(a * 255 / (n * n)));
            uint32_t pr = a ? uint32_t(std::lround(r / a)) : 0, pg = a ? uint32_t(std::lround(g / a)) : 0,
                     pb = a ? uint32_t(std::lround(b / a)) : 0;
            out[size_t(y) * size + x] = (pa << 24) | (pr << 16) | (pg << 8) | pb;
        }
    return out;
}

std::string Hex(uint32_t rgb) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%06x", rgb & 0xFFFFFF);
    return buf;
}

std::string IconSvg() {
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 32 32\">\n"
      << "  <title>Kelvari</title>\n";
    for (const Shape& sh : IconShapes()) {
        std::string fill = Hex(kPalette[sh.colour]);
        switch (sh.kind) {
            case Shape::Rect:
                o << "  <rect x=\"" << sh.x0 << "\" y=\"" << sh.y0 << "\" width=\"" << sh.x1 - sh.x0
                  << "\" height=\"" << sh.y1 - sh.y0 << "\" fill=\"" << fill << "\"/>\n";
                break;
            case Shape::Circle:
                o << "  <circle cx=\"" << sh.x0 << "\" cy=\"" << sh.y0 << "\" r=\"" << sh.x1 << "\" fill=\""
                  << fill << "\"/>\n";
                break;
            case Shape::Polyline:
                o << "  <polyline fill=\"none\" stroke=\"" << fill << "\" stroke-width=\"" << sh.width
                  << "\" stroke-linecap=\"round\" stroke-linejoin=\"round\" points=\"";
                for (size_t i = 0; i < sh.points.size(); ++i)
                    o << (i ? " " : "") << sh.points[i].first << "," << sh.points[i].second;
                o << "\"/>\n";
                break;
        }
    }
    o << "</svg>\n";
    return o.str();
}

void WritePng(const std::string& path, int w, int h, const std::vector<uint32_t>& argb) {
    if (!WritePngFile(path, w, h, argb)) {
        std::fprintf(stderr, "gen-resources: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

void WritePreview(const std::string& dir, const std::string& name, const Canvas& c, int f = 6) {
    std::vector<uint32_t> argb(size_t(c.w) * f * c.h * f);
    for (int y = 0; y < c.h * f; ++y)
        for (int x = 0; x < c.w * f; ++x)
            argb[size_t(y) * c.w * f + x] = 0xFF000000u | kPalette[c.Get(x / f, y / f)];
    WritePng(dir + "/" + name + ".png", c.w * f, c.h * f, argb);
}

// ---------------------------------------------------------------------------
// resources/bitmaps.cpp: each picture as a run-length string, a run being a
// letter A to P for the palette index, followed by its length when above 1.

std::string RunLength(const Canvas& c) {
    std::string s;
    size_t i = 0;
    while (i < c.px.size()) {
        size_t j = i;
        while (j < c.px.size() && c.px[j] == c.px[i]) ++j;
        s += char('A' + c.px[i]);
        if (j - i > 1) s += std::to_string(j - i);
        i = j;
    }
    return s;
}

struct Entry {
    int id;
    Canvas canvas;
    int alias;  // id of an identical picture whose pixels are shared, or 0
};

std::string BitmapsSource(const std::vector<Entry>& entries) {
    std::ostringstream o;
    o << "// Generated by tools/gen-resources from its drawing code; do not edit.\n"
         "// The button faces, the logo and the icon, as run-length coded rows of\n"
         "// palette indices: a letter A to P names the colour, a number after it\n"
         "// repeats it. They are unpacked into pixels on first use.\n"
         "#include <cstddef>\n#include <cstdint>\n#include <vector>\n\n#include \"resources/templates.h\"\n\n"
         "namespace {\n\nconstexpr uint32_t kPalette[16] = {";
    for (int i = 0; i < 16; ++i)
        o << (i % 6 == 0 && i ? ",\n                                   "
              : i             ? ", "
                              : "")
          << Hex(kPalette[i]).replace(0, 1, "0x");
    o << "};\n\nstruct Packed {\n    int id;\n    int width, height;\n    int alias;  // shares the pixels "
         "of this id\n"
         "    const char* runs;\n};\n\nconst Packed kPacked[] = {\n";
    for (const Entry& e : entries) {
        o << "    {" << e.id << ", " << e.canvas.w << ", " << e.canvas.h << ", " << e.alias << ",";
        if (e.alias) {
            o << " nullptr},\n";
            continue;
        }
        std::string runs = RunLength(e.canvas);
        for (size_t i = 0; i < runs.size(); i += 96) o << "\n     \"" << runs.substr(i, 96) << "\"";
        o << "},\n";
    }
    o << "};\n\n"
         "std::vector<uint32_t> Unpack(const Packed& p) {\n"
         "    std::vector<uint32_t> px;\n"
         "    px.reserve(size_t(p.width) * p.height);\n"
         "    for (const char* s = p.runs; *s;) {\n"
         "        uint32_t colour = kPalette[*s++ - 'A'];\n"
         "        size_t n = 0;\n"
         "        while (*s >= '0' && *s <= '9') n = n * 10 + size_t(*s++ - '0');\n"
         "        if (n == 0) n = 1;\n"
         "        px.insert(px.end(), n, colour);\n"
         "    }\n"
         "    px.resize(size_t(p.width) * p.height);\n"
         "    return px;\n"
         "}\n\n"
         "struct Unpacked {\n"
         "    std::vector<std::vector<uint32_t>> pixels;\n"
         "    std::vector<BitmapResource> bitmaps;\n"
         "    Unpacked() {\n"
         "        const size_t n = sizeof kPacked / sizeof kPacked[0];\n"
         "        pixels.resize(n);\n"
         "        for (size_t i = 0; i < n; ++i)\n"
         "            if (!kPacked[i].alias) pixels[i] = Unpack(kPacked[i]);\n"
         "        for (size_t i = 0; i < n; ++i) {\n"
         "            size_t src = i;\n"
         "            for (size_t j = 0; j < n && kPacked[i].alias; ++j)\n"
         "                if (kPacked[j].id == kPacked[i].alias) src = j;\n"
         "            bitmaps.push_back({kPacked[i].id, kPacked[i].width, kPacked[i].height, "
         "pixels[src].data()});\n"
         "        }\n"
         "    }\n"
         "};\n\n"
         "}  // namespace\n\n"
         "const BitmapResource* FindBitmapResource(int id) {\n"
         "    static const Unpacked all;\n"
         "    for (const BitmapResource& b : all.bitmaps)\n"
         "        if (b.id == id) return &b;\n"
         "    return nullptr;\n"
         "}\n";
    return o.str();
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
    if (!f) {
        std::fprintf(stderr, "gen-resources: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: gen-resources SOURCE_DIR [PREVIEW_DIR]\n");
        return 2;
    }
    std::string root = argv[1];
    std::string preview = argc > 2 ? argv[2] : "";

    std::vector<std::pair<int, Canvas>> pictures = {
        {100, FileFace(true, Red, "Open")},
        {101, FileFace(true, Black, "ReOpen")},
        {102, FileFace(false, Black, "Save")},
        {103, FileFace(false, Red, "Save As")},
        {104, ExitFace()},
        {106, PlayFace(false)},
        {107, PlayFace(true)},
        {108, StopFace()},
        {109, PauseFace()},
        {110, RecordFace()},
        {118, ZoomFace(true)},
        {119, ZoomFace(false)},
    };
    std::vector<Entry> entries;
    for (auto& [n, picture] : pictures) {
        entries.push_back({1000 + n, NormalFace(picture), 0});
        entries.push_back({3000 + n, PressedFace(picture), 0});
        entries.push_back({5000 + n, NormalFace(picture), 1000 + n});
    }
    entries.push_back({1900, Logo(), 0});
    entries.push_back({600, IconExact(), 0});
    WriteText(root + "/resources/bitmaps.cpp", BitmapsSource(entries));

    for (int size : {16, 32, 48, 64, 128, 256}) {
        std::vector<uint32_t> px = IconRgba(size);
        WritePng(root + "/packaging/icons/kelvari-" + std::to_string(size) + ".png", size, size, px);
    }
    WriteText(root + "/packaging/icons/kelvari.svg", IconSvg());

    if (!preview.empty())
        for (const Entry& e : entries)
            if (!e.alias) WritePreview(preview, std::to_string(e.id), e.canvas);
    return 0;
}
