// SPDX-License-Identifier: MIT
// Draws the editor's pictures pixel by pixel (pictures.h): the button faces,
// the logo and the icons, and the text of resources/bitmaps.cpp that holds
// them.
#include "tools/gen-resources/pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "resources/resource.h"
#include "resources/templates.h"

namespace pictures {

const uint32_t kPalette[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                               0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                               0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

namespace {

// The palette's colours by name.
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

// ---------------------------------------------------------------------------
// Drawing routines on a canvas. Coordinates are pixels; rectangles include
// x0, y0 and exclude x1, y1.
void FillRect(Canvas& c, int x0, int y0, int x1, int y1, uint8_t col) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) c.Set(x, y, col);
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

// Scale2x: every pixel becomes four, each taking the colour of a neighbour
// where two neighbours agree across that corner, so diagonals stay smooth
// and no new colour appears.
Canvas Scale2x(const Canvas& in) {
    Canvas out(in.w * 2, in.h * 2, 0);
    auto at = [&](int x, int y) { return in.Get(std::clamp(x, 0, in.w - 1), std::clamp(y, 0, in.h - 1)); };
    for (int y = 0; y < in.h; ++y)
        for (int x = 0; x < in.w; ++x) {
            uint8_t p = in.Get(x, y), a = at(x, y - 1), b = at(x + 1, y), c = at(x - 1, y), d = at(x, y + 1);
            out.Set(2 * x, 2 * y, c == a && c != d && a != b ? a : p);
            out.Set(2 * x + 1, 2 * y, a == b && a != c && b != d ? b : p);
            out.Set(2 * x, 2 * y + 1, d == c && d != b && c != a ? c : p);
            out.Set(2 * x + 1, 2 * y + 1, b == d && b != a && d != c ? d : p);
        }
    return out;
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

// ---------------------------------------------------------------------------
// The button faces. A face is designed in units of one pixel of the control
// at scale 1 and drawn at scale s (1 or 2): areas and lines are drawn anew at
// the finer grid, text is drawn at scale 1 and enlarged by Scale2x, which
// keeps the palette colours and smooths the diagonals instead of doubling
// every pixel. The picture is drawn on the light grey face; the normal face
// puts a raised border over it, the pressed face a sunken border over the
// same picture moved 2 units right and down. The border is 3 units wide: a
// black frame and two rows of bevel.

constexpr int kPressShift = 2;

// Drawing in units on a canvas of scale s.
struct Pen {
    Canvas& c;
    int s;
    void Fill(int x0, int y0, int x1, int y1, uint8_t col) const {
        FillRect(c, x0 * s, y0 * s, x1 * s, y1 * s, col);
    }
    void Frame(int x0, int y0, int x1, int y1, uint8_t col) const {
        Fill(x0, y0, x1, y0 + 1, col);
        Fill(x0, y1 - 1, x1, y1, col);
        Fill(x0, y0, x0 + 1, y1, col);
        Fill(x1 - 1, y0, x1, y1, col);
    }
    void Dot(int x, int y, uint8_t col) const { Fill(x, y, x + 1, y + 1, col); }
    // A line through the centres of the end units, one unit wide.
    void Line(int x0, int y0, int x1, int y1, uint8_t col) const {
        if (s == 1)
            pictures::Line(c, x0, y0, x1, y1, col);
        else
            ThickLine(c, (x0 + 0.5) * s, (y0 + 0.5) * s, (x1 + 0.5) * s, (y1 + 0.5) * s, s, col);
    }
    void Disc(double cx, double cy, double r, uint8_t col) const {
        pictures::Disc(c, cx * s, cy * s, r * s, col);
    }
    void Ring(double cx, double cy, double r0, double r1, uint8_t col) const {
        pictures::Ring(c, cx * s, cy * s, r0 * s, r1 * s, col);
    }
    void Triangle(double ax, double ay, double bx, double by, double qx, double qy, uint8_t col) const {
        pictures::Triangle(c, ax * s, ay * s, bx * s, by * s, qx * s, qy * s, col);
    }
    void Thick(double x0, double y0, double x1, double y1, double width, uint8_t col) const {
        ThickLine(c, x0 * s, y0 * s, x1 * s, y1 * s, width * s, col);
    }
    void Text(int x, int y, const std::string& text, uint8_t col, bool bold = false) const {
        Canvas mask(TextWidth(text, bold) + 1, 9, 0);
        ForEachInk(text, bold, [&](int ix, int iy) { mask.Set(ix, iy, 1); });
        if (s == 2) mask = Scale2x(mask);
        for (int my = 0; my < mask.h; ++my)
            for (int mx = 0; mx < mask.w; ++mx)
                if (mask.Get(mx, my)) c.Set(x * s + mx, y * s + my, col);
    }
    void CentredText(int cx, int y, const std::string& text, uint8_t col, bool bold = false) const {
        Text(cx - TextWidth(text, bold) / 2, y, text, col, bold);
    }
};

void RaisedBorder(const Pen& p, int w, int h) {
    p.Frame(0, 0, w, h, Black);
    for (int i = 1; i <= 2; ++i) {
        p.Fill(i, i, w - i, i + 1, White);             // top
        p.Fill(i, i, i + 1, h - i, White);             // left
        p.Fill(i, h - i - 1, w - i, h - i, DarkGrey);  // bottom
        p.Fill(w - i - 1, i, w - i, h - i, DarkGrey);  // right
    }
}

void SunkenBorder(const Pen& p, int w, int h) {
    p.Frame(0, 0, w, h, Black);
    p.Fill(1, 1, w - 1, 2, DarkGrey);
    p.Fill(1, 1, 2, h - 1, DarkGrey);
    p.Fill(2, 2, w - 1, 3, LightGrey);
    p.Fill(2, 2, 3, h - 1, LightGrey);
    p.Fill(2, h - 2, w - 1, h - 1, LightGrey);
    p.Fill(w - 2, 2, w - 1, h - 1, LightGrey);
}

Canvas NormalFace(const Canvas& picture, int s) {
    Canvas c = picture;
    RaisedBorder(Pen{c, s}, c.w / s, c.h / s);
    return c;
}

Canvas PressedFace(const Canvas& picture, int s) {
    Canvas c(picture.w, picture.h, LightGrey);
    const int shift = kPressShift * s;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
            if (x >= shift && y >= shift) c.Set(x, y, picture.Get(x - shift, y - shift));
    SunkenBorder(Pen{c, s}, c.w / s, c.h / s);
    return c;
}

// A 3.5-inch diskette, 18 x 18, its top left corner at x, y.
void Diskette(const Pen& p, int x, int y) {
    p.Fill(x, y, x + 18, y + 18, Blue);
    p.Frame(x, y, x + 18, y + 18, Black);
    // The cut corner at the top right.
    p.Dot(x + 16, y, LightGrey);
    p.Dot(x + 17, y, LightGrey);
    p.Dot(x + 17, y + 1, LightGrey);
    p.Line(x + 15, y, x + 17, y + 2, Black);
    // The metal shutter with its window.
    p.Fill(x + 4, y + 1, x + 14, y + 7, LightGrey);
    p.Frame(x + 4, y, x + 14, y + 7, Black);
    p.Fill(x + 10, y + 2, x + 12, y + 6, DarkBlue);
    // The label with its lines.
    p.Fill(x + 3, y + 9, x + 15, y + 18, White);
    p.Frame(x + 3, y + 9, x + 15, y + 18, Black);
    p.Fill(x + 5, y + 11, x + 13, y + 12, DarkGrey);
    p.Fill(x + 5, y + 13, x + 13, y + 14, DarkGrey);
    p.Fill(x + 5, y + 15, x + 11, y + 16, DarkGrey);
}

// A fat arrow 15 wide and 11 high, its box's top left at x, y.
void Arrow(const Pen& p, int x, int y, bool right, uint8_t col) {
    if (right) {
        p.Fill(x, y + 3, x + 8, y + 8, col);
        p.Triangle(x + 7, y - 0.5, x + 7, y + 11.5, x + 15, y + 5.5, col);
    } else {
        p.Fill(x + 7, y + 3, x + 15, y + 8, col);
        p.Triangle(x + 8, y - 0.5, x + 8, y + 11.5, x, y + 5.5, col);
    }
}

// The diskette and the arrow side by side, the word under them, all centred.
void FileFace(const Pen& p, int w, int h, bool right, uint8_t arrowColour, const std::string& word) {
    const int contentW = 18 + 4 + 15, contentH = 18 + 2 + 9;
    int x = (w - contentW) / 2, y = 3 + std::max(0, (h - 6 - contentH) / 2);
    Diskette(p, x, y);
    Arrow(p, x + 22, y + 3, right, arrowColour);
    p.CentredText(w / 2, y + 20, word, Black, true);
}

// A prohibition sign: a red ring with a bar from top left to bottom right.
void Prohibition(const Pen& p, double cx, double cy, double r) {
    p.Disc(cx, cy, r, White);
    p.Ring(cx, cy, r - 2.6, r, Red);
    double d = (r - 1.5) / std::sqrt(2.0);
    p.Thick(cx - d, cy - d, cx + d, cy + d, 2.8, Red);
}

// "Exit Kelvari" between two prohibition signs at the ends.
void ExitFace(const Pen& p, int w, int h) {
    const double r = 7;
    Prohibition(p, 4 + r + 0.5, h / 2.0, r);
    Prohibition(p, w - 4 - r - 0.5, h / 2.0, r);
    int wExit = TextWidth("Exit", true), wName = TextWidth("Kelvari", true), gap = 5;
    int x = w / 2 - (wExit + gap + wName) / 2, y = (h - 7) / 2;
    p.Text(x, y, "Exit", Black, true);
    p.Text(x + wExit + gap, y, "Kelvari", DarkBlue, true);
}

// Play: a black triangle pointing right; with bars for the play-block face.
void PlayFace(const Pen& p, int w, int h, bool withBars) {
    int cx = w / 2, cy = h / 2;
    p.Triangle(cx - 6, cy - 7, cx - 6, cy + 7, cx + 7, cy, Black);
    if (withBars) {
        p.Fill(cx - 15, cy - 7, cx - 12, cy + 7, Black);
        p.Fill(cx + 12, cy - 7, cx + 15, cy + 7, Black);
    }
}

void StopFace(const Pen& p, int w, int h) {
    p.Fill(w / 2 - 6, h / 2 - 6, w / 2 + 6, h / 2 + 6, Black);
}

void PauseFace(const Pen& p, int w, int h) {
    p.Fill(w / 2 - 6, h / 2 - 7, w / 2 - 2, h / 2 + 7, Black);
    p.Fill(w / 2 + 2, h / 2 - 7, w / 2 + 6, h / 2 + 7, Black);
}

void RecordFace(const Pen& p, int w, int h) {
    p.Disc(w / 2.0, h / 2.0, 7.2, DarkRed);
    p.Disc(w / 2.0, h / 2.0, 6.2, Red);
}

// A magnifying glass with a plus or a minus in its lens, designed in 25 x 25
// and centred.
void ZoomFace(const Pen& p, int w, int h, bool plus) {
    int ox = (w - 25) / 2, oy = (h - 25) / 2;
    double cx = ox + 10.5, cy = oy + 10.5;
    p.Thick(cx + 4, cy + 4, ox + 19.5, oy + 19.5, 3.2, Black);
    p.Disc(cx, cy, 6.4, Black);
    p.Disc(cx, cy, 5.0, White);
    p.Fill(ox + 8, oy + 10, ox + 13, oy + 11, Black);
    if (plus) p.Fill(ox + 10, oy + 8, ox + 11, oy + 13, Black);
}

// The picture of button `button`, w x h units at scale s, without border.
Canvas ButtonPicture(int button, int w, int h, int s) {
    Canvas c(w * s, h * s, LightGrey);
    Pen p{c, s};
    switch (button) {
        case CM_OPEN: FileFace(p, w, h, true, Red, "Open"); break;
        case CM_REOPEN: FileFace(p, w, h, true, Black, "ReOpen"); break;
        case CM_SAVE: FileFace(p, w, h, false, Black, "Save"); break;
        case CM_SAVEAS: FileFace(p, w, h, false, Red, "Save As"); break;
        case CM_EXIT: ExitFace(p, w, h); break;
        case CM_PLAY: PlayFace(p, w, h, false); break;
        case CM_PLAYBLOCK: PlayFace(p, w, h, true); break;
        case CM_STOP: StopFace(p, w, h); break;
        case CM_PAUSE: PauseFace(p, w, h); break;
        case CM_RECORD: RecordFace(p, w, h); break;
        case CM_ZOOMIN: ZoomFace(p, w, h, true); break;
        case CM_ZOOMOUT: ZoomFace(p, w, h, false); break;
        default: std::fprintf(stderr, "gen-resources: no face for button %d\n", button); std::exit(1);
    }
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
// Designed in 125 x 50 units and drawn to fill w x h pixels at scale s; the
// light, the shade and the shadow are s pixels per unit wide.
Canvas Logo(int w, int h, int s) {
    Canvas c(w * s, h * s, DarkGrey);
    Canvas mask(c.w, c.h, 0);
    const double fx = double(w) / 125, fy = double(h) / 50, f = std::min(fx, fy);
    const double scale = 2.9 * f * s, width = 4.2 * f * s;
    LogoText(mask, 9 * fx * s, 3.5 * fy * s, scale, width, "Kel");
    LogoText(mask, c.w - 9 * fx * s - LogoTextWidth("vari") * scale, 45.5 * fy * s - 8 * scale, scale, width,
             "vari");
    auto in = [&](int x, int y) { return x >= 0 && y >= 0 && x < c.w && y < c.h && mask.Get(x, y); };
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            if (in(x, y)) {
                bool lit = false, shaded = false;
                for (int d = 1; d <= s; ++d) {
                    lit = lit || !in(x - d, y) || !in(x, y - d) || !in(x - d, y - d);
                    shaded = shaded || !in(x + d, y) || !in(x, y + d) || !in(x + d, y + d);
                }
                c.Set(x, y, lit && !shaded ? White : shaded && !lit ? DarkGrey : LightGrey);
            } else {
                for (int d = 1; d <= 2 * s; ++d)
                    if (in(x - d, y - d)) c.Set(x, y, Black);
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

// The icon drawn to fill w x h pixels, one sample at each pixel's centre so
// that it keeps the palette colours; lines stay at least a pixel wide.
std::string Hex(uint32_t rgb) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%06x", rgb & 0xFFFFFF);
    return buf;
}

Canvas IconAt(int w, int h) {
    if (w == 32 && h == 32) return IconExact();
    std::vector<Shape> shapes = IconShapes();
    double ux = 32.0 / w, uy = 32.0 / h;
    for (Shape& sh : shapes)
        if (sh.kind == Shape::Polyline) sh.width = std::max(sh.width, std::max(ux, uy));
    Canvas c(w, h, LightGrey);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int col = IconColourAt(shapes, (x + 0.5) * ux, (y + 0.5) * uy);
            if (col >= 0) c.Set(x, y, uint8_t(col));
        }
    return c;
}

}  // namespace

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

// ---------------------------------------------------------------------------
// The pictures of resources/bitmaps.cpp: the window icon first, then for
// every bitmap button, picture and icon of the dialog templates its pictures
// at the pixel size of its control and at twice that size.

std::vector<Entry> ResourceEntries() {
    std::vector<Entry> entries;
    auto has = [&](int id, int w, int h) {
        for (const Entry& e : entries)
            if (e.id == id && e.canvas.w == w && e.canvas.h == h) return true;
        return false;
    };
    entries.push_back({ICON_MAIN, IconExact(), -1});
    for (int dialog : {DLG_PANEL, DLG_ABOUT, DLG_RECORD}) {
        const DialogTemplate* tpl = FindDialogTemplate(dialog);
        if (!tpl) {
            std::fprintf(stderr, "gen-resources: no dialog template %d\n", dialog);
            std::exit(1);
        }
        for (size_t index = 0; index < tpl->controls.size(); ++index) {
            const ControlTemplate& c = tpl->controls[index];
            PixelRect r = ControlPixelRect(*tpl, index);
            for (int s : {1, 2}) {
                if (c.kind == ControlKind::BitmapButton &&
                    !has(BITMAP_FACE_NORMAL + c.id, r.width * s, r.height * s)) {
                    Canvas picture = ButtonPicture(c.id, r.width, r.height, s);
                    entries.push_back({BITMAP_FACE_NORMAL + c.id, NormalFace(picture, s), -1});
                    int normal = int(entries.size()) - 1;
                    entries.push_back({BITMAP_FACE_PRESSED + c.id, PressedFace(picture, s), -1});
                    entries.push_back({BITMAP_FACE_FOCUSED + c.id, entries[size_t(normal)].canvas, normal});
                } else if ((c.kind == ControlKind::Picture || c.kind == ControlKind::Icon) &&
                           !has(c.resource, r.width * s, r.height * s)) {
                    if (c.resource == BMP_LOGO)
                        entries.push_back({BMP_LOGO, Logo(r.width, r.height, s), -1});
                    else if (c.resource == ICON_MAIN)
                        entries.push_back({ICON_MAIN, IconAt(r.width * s, r.height * s), -1});
                    else {
                        std::fprintf(stderr, "gen-resources: no picture %d\n", c.resource);
                        std::exit(1);
                    }
                }
            }
        }
    }
    return entries;
}

// ---------------------------------------------------------------------------
// resources/bitmaps.cpp: each picture as a run-length string, a run being a
// letter A to P for the palette index, followed by its length when above 1.

namespace {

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

}  // namespace

std::string BitmapsSource(const std::vector<Entry>& entries) {
    std::ostringstream o;
    o << "// SPDX-License-Identifier: MIT\n"
         "// Generated by tools/gen-resources from its drawing code; do not edit.\n"
         "// The button faces, the logo and the icons at the pixel sizes of their\n"
         "// controls and at twice those sizes, as run-length coded rows of palette\n"
         "// indices: a letter A to P names the colour, a number after it repeats\n"
         "// it. They are unpacked into pixels on first use.\n"
         "#include <cstddef>\n#include <cstdint>\n#include <vector>\n\n#include \"resources/templates.h\"\n\n"
         "namespace {\n\nconstexpr uint32_t kPalette[16] = {";
    for (int i = 0; i < 16; ++i)
        o << (i % 6 == 0 && i ? ",\n                                   "
              : i             ? ", "
                              : "")
          << Hex(kPalette[i]).replace(0, 1, "0x");
    o << "};\n\nstruct Packed {\n    int id;\n    int width, height;\n    int alias;  // shares the pixels "
         "of this entry, or -1\n"
         "    const char* runs;\n};\n\nconst Packed kPacked[] = {\n";
    for (const Entry& e : entries) {
        o << "    {" << e.id << ", " << e.canvas.w << ", " << e.canvas.h << ", " << e.alias << ",";
        if (e.alias >= 0) {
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
         "// Each picture is unpacked when it is first asked for, so that start-up\n"
         "// unpacks only those it shows, at the sizes it shows them.\n"
         "struct Unpacked {\n"
         "    std::vector<std::vector<uint32_t>> pixels;\n"
         "    std::vector<BitmapResource> bitmaps;\n"
         "    Unpacked() {\n"
         "        const size_t n = sizeof kPacked / sizeof kPacked[0];\n"
         "        pixels.resize(n);\n"
         "        for (size_t i = 0; i < n; ++i)\n"
         "            bitmaps.push_back({kPacked[i].id, kPacked[i].width, kPacked[i].height, nullptr});\n"
         "    }\n"
         "    const BitmapResource* Get(size_t i) {\n"
         "        BitmapResource& b = bitmaps[i];\n"
         "        if (!b.pixels) {\n"
         "            size_t src = kPacked[i].alias < 0 ? i : size_t(kPacked[i].alias);\n"
         "            if (pixels[src].empty()) pixels[src] = Unpack(kPacked[src]);\n"
         "            b.pixels = pixels[src].data();\n"
         "        }\n"
         "        return &b;\n"
         "    }\n"
         "};\n\n"
         "Unpacked& All() {\n"
         "    static Unpacked all;\n"
         "    return all;\n"
         "}\n\n"
         "}  // namespace\n\n"
         "const BitmapResource* FindBitmapResource(int id) {\n"
         "    Unpacked& all = All();\n"
         "    for (size_t i = 0; i < all.bitmaps.size(); ++i)\n"
         "        if (all.bitmaps[i].id == id) return all.Get(i);\n"
         "    return nullptr;\n"
         "}\n\n"
         "const BitmapResource* FindBitmapResourceOfSize(int id, int width, int height) {\n"
         "    Unpacked& all = All();\n"
         "    for (size_t i = 0; i < all.bitmaps.size(); ++i) {\n"
         "        const BitmapResource& b = all.bitmaps[i];\n"
         "        if (b.id == id && b.width == width && b.height == height) return all.Get(i);\n"
         "    }\n"
         "    return nullptr;\n"
         "}\n";
    return o.str();
}

}  // namespace pictures
