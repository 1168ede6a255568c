// SPDX-License-Identifier: MIT
// Device contexts, pens and brushes over a window's backing image. The
// rasteriser is our own so that every pixel follows the platform's rules:
// lines leave out their end point, rectangles stop short of their right and
// bottom edges, and R2_NOT inverts whatever a pen or brush touches, so that
// drawing a figure twice restores the pixels. Handles are small integers in
// tables; a handle that names nothing is detected, never followed.
#include <QImage>
#include <algorithm>
#include <array>
#include <cstdlib>

#include "platform/win/win_internal.h"

namespace {

enum class ObjKind : uint8_t { Free, Pen, Brush };

struct GdiObject {
    ObjKind kind = ObjKind::Free;
    bool isNull = false;   // NULL_PEN or NULL_BRUSH: draws nothing
    bool isStock = false;  // never deleted
    COLORREF color = 0;
};

struct DeviceContext {
    bool inUse = false;
    HWND hwnd = 0;
    QImage* image = nullptr;
    HGDIOBJ pen = 0;
    HGDIOBJ brush = 0;
    int rop = R2_COPYPEN;
    int16_t x = 0, y = 0;
};

// Object handles are kObjectBase + index, the stock objects first (index =
// stock number); device contexts have a range of their own, so one kind is
// never taken for the other, and neither for a small number such as a
// system colour passed where a brush belongs.
constexpr int kMaxObjects = 256;
constexpr HGDIOBJ kObjectBase = 0x100;
constexpr int kStockCount = NULL_PEN + 1;
constexpr int kMaxDCs = 16;
constexpr HDC kDCBase = 0x4000;

std::array<GdiObject, kMaxObjects> objects;
std::array<DeviceContext, kMaxDCs> contexts;
bool stockMade = false;

void MakeStockObjects() {
    if (stockMade) return;
    stockMade = true;
    auto brush = [](int n, COLORREF c, bool isNull) {
        objects[n] = GdiObject{ObjKind::Brush, isNull, true, c};
    };
    auto pen = [](int n, COLORREF c, bool isNull) { objects[n] = GdiObject{ObjKind::Pen, isNull, true, c}; };
    brush(WHITE_BRUSH, RGB(255, 255, 255), false);
    brush(LTGRAY_BRUSH, RGB(192, 192, 192), false);
    brush(GRAY_BRUSH, RGB(128, 128, 128), false);
    brush(DKGRAY_BRUSH, RGB(64, 64, 64), false);
    brush(BLACK_BRUSH, RGB(0, 0, 0), false);
    brush(NULL_BRUSH, 0, true);
    pen(WHITE_PEN, RGB(255, 255, 255), false);
    pen(BLACK_PEN, RGB(0, 0, 0), false);
    pen(NULL_PEN, 0, true);
}

HGDIOBJ StockHandle(int n) {
    return HGDIOBJ(kObjectBase + n);
}

GdiObject* ObjectOf(HGDIOBJ h) {
    MakeStockObjects();
    if (h < kObjectBase || h >= kObjectBase + kMaxObjects) return nullptr;
    GdiObject* o = &objects[h - kObjectBase];
    return o->kind == ObjKind::Free ? nullptr : o;
}

DeviceContext* ContextOf(HDC dc) {
    if (dc < kDCBase || dc >= kDCBase + kMaxDCs) return nullptr;
    DeviceContext* c = &contexts[dc - kDCBase];
    return c->inUse && c->image ? c : nullptr;
}

uint32_t ToPixel(COLORREF c) {
    return 0xFF000000u | (uint32_t(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}
COLORREF ToColor(uint32_t p) {
    return RGB(BYTE(p >> 16), BYTE(p >> 8), BYTE(p));
}

bool Inside(const QImage* img, int x, int y) {
    return x >= 0 && y >= 0 && x < img->width() && y < img->height();
}

// Applies the context's raster operation to columns l..r-1 of one row
// already clipped to the image: one scanLine call for the row, so the image
// is checked for sharing once per row, not once per pixel.
void PlotRun(DeviceContext* c, int y, int l, int r, COLORREF color) {
    auto* line = reinterpret_cast<uint32_t*>(c->image->scanLine(y));
    if (c->rop == R2_NOT) {
        for (int x = l; x < r; ++x) line[x] = 0xFF000000u | ~line[x];
    } else {
        const uint32_t pixel = ToPixel(color);
        std::fill(line + l, line + r, pixel);
    }
}

// Columns x0..x1 (inclusive, either order) of row y, clipped to the image.
void PlotClipped(DeviceContext* c, int y, int x0, int x1, COLORREF color) {
    if (y < 0 || y >= c->image->height()) return;
    int l = std::max(std::min(x0, x1), 0), r = std::min(std::max(x0, x1) + 1, c->image->width());
    if (l < r) PlotRun(c, y, l, r, color);
}

// The pen or brush a context draws with, or null when it draws nothing.
const GdiObject* Drawing(HGDIOBJ h) {
    const GdiObject* o = ObjectOf(h);
    return o && !o->isNull ? o : nullptr;
}

// Fills columns l..r-1 of rows t..b-1, clipped to the image.
void FillSpan(DeviceContext* c, int l, int t, int r, int b, COLORREF color) {
    l = std::max(l, 0);
    t = std::max(t, 0);
    r = std::min(r, c->image->width());
    b = std::min(b, c->image->height());
    if (l >= r) return;
    for (int y = t; y < b; ++y) PlotRun(c, y, l, r, color);
}

}  // namespace

HDC GdiCreateDC(HWND hwnd, QImage* image) {
    MakeStockObjects();
    if (!image || image->format() != QImage::Format_RGB32) return 0;
    for (int i = 0; i < kMaxDCs; ++i) {
        if (contexts[i].inUse) continue;
        contexts[i] = DeviceContext{true,       hwnd, image, StockHandle(BLACK_PEN), StockHandle(WHITE_BRUSH),
                                    R2_COPYPEN, 0,    0};
        return HDC(kDCBase + i);
    }
    return 0;
}

void GdiDeleteDC(HDC dc) {
    if (dc < kDCBase || dc >= kDCBase + kMaxDCs) return;
    contexts[dc - kDCBase] = DeviceContext{};
}

void GdiFillRect(QImage* image, const RECT& rect, HBRUSH brush) {
    const GdiObject* b = Drawing(brush);
    if (!image || image->format() != QImage::Format_RGB32 || !b || b->kind != ObjKind::Brush) return;
    DeviceContext temp{true, 0, image, 0, brush, R2_COPYPEN, 0, 0};
    FillSpan(&temp, rect.left, rect.top, rect.right, rect.bottom, b->color);
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    DeviceContext* c = ContextOf(dc);
    const GdiObject* o = ObjectOf(object);
    if (!c || !o) return 0;
    HGDIOBJ& slot = o->kind == ObjKind::Pen ? c->pen : c->brush;
    HGDIOBJ previous = slot;
    slot = object;
    return previous;
}

int SetROP2(HDC dc, int mode) {
    DeviceContext* c = ContextOf(dc);
    if (!c || (mode != R2_NOT && mode != R2_COPYPEN)) return 0;
    int previous = c->rop;
    c->rop = mode;
    return previous;
}

DWORD MoveTo(HDC dc, int16_t x, int16_t y) {
    DeviceContext* c = ContextOf(dc);
    if (!c) return 0;
    DWORD previous = DWORD(MAKELONG(WORD(c->x), WORD(c->y)));
    c->x = x;
    c->y = y;
    return previous;
}

// Bresenham's line from the current position to (x, y), end point left out.
// Each pixel is touched once, so a line drawn twice under R2_NOT vanishes.
BOOL LineTo(HDC dc, int16_t x, int16_t y) {
    DeviceContext* c = ContextOf(dc);
    if (!c) return FALSE;
    int x0 = c->x, y0 = c->y;
    c->x = x;
    c->y = y;
    const GdiObject* pen = Drawing(c->pen);
    if (!pen) return TRUE;
    int dx = std::abs(x - x0), dy = std::abs(y - y0);
    int sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
    if (dx >= dy) {
        // The pixels of one row form a run; each run is written at once.
        int err = 2 * dy - dx;
        int runStart = x0;
        for (int i = 0; i < dx; ++i) {
            if (err > 0 || i == dx - 1) {
                PlotClipped(c, y0, runStart, x0, pen->color);
                runStart = x0 + sx;
            }
            if (err > 0) {
                y0 += sy;
                err -= 2 * dx;
            }
            err += 2 * dy;
            x0 += sx;
        }
    } else {
        int err = 2 * dx - dy;
        for (int i = 0; i < dy; ++i) {
            PlotClipped(c, y0, x0, x0, pen->color);
            if (err > 0) {
                x0 += sx;
                err -= 2 * dy;
            }
            err += 2 * dx;
            y0 += sy;
        }
    }
    return TRUE;
}

// The outline (pen) covers the outermost columns and rows of left..right-1,
// top..bottom-1 and the brush the inside; without a pen the brush covers the
// whole area. Every pixel is touched once.
BOOL Rectangle(HDC dc, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    DeviceContext* c = ContextOf(dc);
    if (!c) return FALSE;
    int l = std::min(left, right), r = std::max(left, right);
    int t = std::min(top, bottom), b = std::max(top, bottom);
    if (l == r || t == b) return TRUE;
    const GdiObject* pen = Drawing(c->pen);
    const GdiObject* brush = Drawing(c->brush);
    if (!pen) {
        if (brush) FillSpan(c, l, t, r, b, brush->color);
        return TRUE;
    }
    FillSpan(c, l, t, r, t + 1, pen->color);
    if (b - t > 1) FillSpan(c, l, b - 1, r, b, pen->color);
    FillSpan(c, l, t + 1, l + 1, b - 1, pen->color);
    if (r - l > 1) FillSpan(c, r - 1, t + 1, r, b - 1, pen->color);
    if (brush) FillSpan(c, l + 1, t + 1, r - 1, b - 1, brush->color);
    return TRUE;
}

// Sets a pixel to a colour whatever the raster operation, as the platform
// does; gives the colour set, or 0xFFFFFFFF outside the image.
COLORREF SetPixel(HDC dc, int16_t x, int16_t y, COLORREF color) {
    DeviceContext* c = ContextOf(dc);
    if (!c || !Inside(c->image, x, y)) return 0xFFFFFFFFu;
    reinterpret_cast<uint32_t*>(c->image->scanLine(y))[x] = ToPixel(color);
    return color & 0x00FFFFFFu;
}

COLORREF GetPixel(HDC dc, int16_t x, int16_t y) {
    DeviceContext* c = ContextOf(dc);
    if (!c || !Inside(c->image, x, y)) return 0xFFFFFFFFu;
    return ToColor(reinterpret_cast<const uint32_t*>(c->image->constScanLine(y))[x]);
}

// Only solid pens exist; every width draws one pixel wide.
HPEN CreatePen(int style, int /*width*/, COLORREF color) {
    MakeStockObjects();
    if (style != PS_SOLID) return 0;
    for (int i = kStockCount; i < kMaxObjects; ++i) {
        if (objects[i].kind != ObjKind::Free) continue;
        objects[i] = GdiObject{ObjKind::Pen, false, false, color & 0x00FFFFFFu};
        return HPEN(kObjectBase + i);
    }
    return 0;
}

HGDIOBJ GetStockObject(int object) {
    MakeStockObjects();
    if (object < 0 || object >= kStockCount) return 0;
    return StockHandle(object);
}

// Stock objects are never deleted (success, as on the platform); an object
// still selected into a live context is refused rather than left dangling.
BOOL DeleteObject(HGDIOBJ object) {
    GdiObject* o = ObjectOf(object);
    if (!o) return FALSE;
    if (o->isStock) return TRUE;
    for (const DeviceContext& c : contexts)
        if (c.inUse && (c.pen == object || c.brush == object)) return FALSE;
    *o = GdiObject{};
    return TRUE;
}
