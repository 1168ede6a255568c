// SPDX-License-Identifier: MIT
// The editor's pictures as the resource generator draws them, pixel by pixel
// in the 16 palette colours: every button's normal, pressed and focused face
// and every picture and icon control of the dialog templates at the exact
// pixel size of its control, and again at twice that size for screens of
// device-pixel ratio 2 or more; the window icon; the desktop icons. Plain C++:
// gen-resources writes them out and a test compares them with what is
// committed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pictures {

// The standard 16-colour palette of the platform the editor comes from.
extern const uint32_t kPalette[16];

// A palette-indexed canvas. Coordinates are pixels.
struct Canvas {
    int w, h;
    std::vector<uint8_t> px;
    Canvas(int width, int height, uint8_t fill) : w(width), h(height), px(size_t(width) * height, fill) {}
    void Set(int x, int y, uint8_t c) {
        if (x >= 0 && y >= 0 && x < w && y < h) px[size_t(y) * w + x] = c;
    }
    uint8_t Get(int x, int y) const { return px[size_t(y) * w + x]; }
};

// One picture of resources/bitmaps.cpp. Several pictures may share a number
// at different sizes; the first of a number is the one found by number alone.
struct Entry {
    int id;
    Canvas canvas;
    int alias;  // index of an earlier, identical entry whose pixels are shared, or -1
};

// Every picture of resources/bitmaps.cpp, in its order.
std::vector<Entry> ResourceEntries();
// The text of resources/bitmaps.cpp holding the entries.
std::string BitmapsSource(const std::vector<Entry>& entries);
// The desktop icon at size x size pixels, as 0xAARRGGBB (alpha not
// premultiplied), and as a scalable picture.
std::vector<uint32_t> IconRgba(int size);
std::string IconSvg();

}  // namespace pictures
