// SPDX-License-Identifier: MIT
// The button faces, the logo and the icons as the windowing layer finds them:
// at the pixel size of their controls and at twice that size.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>

#include "resources/resource.h"
#include "resources/templates.h"

namespace {

struct FaceSize {
    int button, width, height;  // the control's rectangle in pixels
};

// The panel's bitmap buttons: their template rectangles mapped with base
// units 6 x 13; Stop ends where Pause begins, Play Selected Block where Pause
// and Record begin.
const FaceSize kFaces[] = {
    {CM_OPEN, 54, 39},  {CM_REOPEN, 54, 39}, {CM_SAVE, 54, 39},      {CM_SAVEAS, 54, 39},
    {CM_EXIT, 108, 30}, {CM_PLAY, 56, 27},   {CM_PLAYBLOCK, 47, 29}, {CM_STOP, 39, 31},
    {CM_PAUSE, 36, 31}, {CM_RECORD, 46, 31}, {CM_ZOOMIN, 27, 29},    {CM_ZOOMOUT, 27, 31},
};

constexpr uint32_t kFace = 0xC0C0C0;  // light grey button face
constexpr int kBorder = 3;            // black frame and two rows of bevel, at scale 1

uint32_t At(const BitmapResource* b, int x, int y) {
    return b->pixels[size_t(y) * b->width + x];
}

int Brightness(uint32_t rgb) {
    return int((rgb >> 16) & 0xFF) + int((rgb >> 8) & 0xFF) + int(rgb & 0xFF);
}

const std::set<uint32_t> kPalette = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                     0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                     0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

void ExpectPaletteColours(const BitmapResource* b) {
    int stray = 0;
    for (int i = 0; i < b->width * b->height; ++i) stray += !kPalette.count(b->pixels[i]);
    EXPECT_EQ(stray, 0) << "bitmap " << b->id << " has pixels outside the 16-colour palette";
}

// The pixels the panel's control `id` takes, or nothing without one.
std::optional<PixelRect> PanelControlRect(int id) {
    const DialogTemplate* panel = FindDialogTemplate(DLG_PANEL);
    for (size_t i = 0; i < panel->controls.size(); ++i)
        if (panel->controls[i].id == id) return ControlPixelRect(*panel, i);
    return std::nullopt;
}

// The share of pixels of `fine` (twice the size of `coarse`) whose 2 x 2
// block holds the coarse picture's pixel, and the number of blocks that are
// not of one colour, which pixel doubling would never give.
void CompareScales(const BitmapResource* coarse, const BitmapResource* fine, double* agreeing,
                   int* mixedBlocks) {
    int agree = 0;
    *mixedBlocks = 0;
    for (int y = 0; y < coarse->height; ++y)
        for (int x = 0; x < coarse->width; ++x) {
            uint32_t c = At(coarse, x, y);
            uint32_t b[4] = {At(fine, 2 * x, 2 * y), At(fine, 2 * x + 1, 2 * y), At(fine, 2 * x, 2 * y + 1),
                             At(fine, 2 * x + 1, 2 * y + 1)};
            agree += b[0] == c || b[1] == c || b[2] == c || b[3] == c;
            *mixedBlocks += !(b[0] == b[1] && b[1] == b[2] && b[2] == b[3]);
        }
    *agreeing = double(agree) / (coarse->width * coarse->height);
}

TEST(ResourcesBitmaps, EveryFaceExistsAtItsControlsSizeAndTwiceIt) {
    for (const FaceSize& f : kFaces) {
        SCOPED_TRACE(f.button);
        std::optional<PixelRect> rect = PanelControlRect(f.button);
        ASSERT_TRUE(rect.has_value());
        PixelRect r = *rect;
        EXPECT_EQ(r.width, f.width);
        EXPECT_EQ(r.height, f.height);
        for (int base : {BMP_FACE_NORMAL, BMP_FACE_PRESSED, BMP_FACE_FOCUSED}) {
            SCOPED_TRACE(testing::Message() << "bitmap " << base + f.button);
            for (int s : {1, 2}) {
                SCOPED_TRACE(testing::Message() << "at scale " << s);
                const BitmapResource* b =
                    FindBitmapResourceOfSize(base + f.button, s * f.width, s * f.height);
                ASSERT_NE(b, nullptr) << "bitmap " << base + f.button << " at scale " << s;
                EXPECT_EQ(b->id, base + f.button);
                ASSERT_NE(b->pixels, nullptr);
                ExpectPaletteColours(b);
            }
            // The picture found by number alone is the one at scale 1.
            EXPECT_EQ(FindBitmapResource(base + f.button),
                      FindBitmapResourceOfSize(base + f.button, f.width, f.height));
            // No other size.
            EXPECT_EQ(FindBitmapResourceOfSize(base + f.button, f.width + 1, f.height), nullptr);
        }
    }
    // Buttons without faces and numbers that name nothing.
    for (int id : {1105, 1111, 3117, 5120, 1900 + 1, 0, -1}) EXPECT_EQ(FindBitmapResource(id), nullptr) << id;
}

TEST(ResourcesBitmaps, FocusedFaceIsTheNormalFace) {
    for (const FaceSize& f : kFaces)
        for (int s : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "button " << f.button << " at scale " << s);
            const BitmapResource* normal =
                FindBitmapResourceOfSize(BMP_FACE_NORMAL + f.button, s * f.width, s * f.height);
            const BitmapResource* focused =
                FindBitmapResourceOfSize(BMP_FACE_FOCUSED + f.button, s * f.width, s * f.height);
            ASSERT_TRUE(normal && focused);
            int differing = 0;
            for (int i = 0; i < normal->width * normal->height; ++i)
                differing += normal->pixels[i] != focused->pixels[i];
            EXPECT_EQ(differing, 0) << "button " << f.button << " at scale " << s;
        }
}

TEST(ResourcesBitmaps, PressedFaceIsTheNormalPictureMovedInASunkenBorder) {
    for (const FaceSize& f : kFaces)
        for (int s : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "button " << f.button << " at scale " << s);
            const int w = s * f.width, h = s * f.height, border = s * kBorder, shift = 2 * s;
            const BitmapResource* normal = FindBitmapResourceOfSize(BMP_FACE_NORMAL + f.button, w, h);
            const BitmapResource* pressed = FindBitmapResourceOfSize(BMP_FACE_PRESSED + f.button, w, h);
            ASSERT_TRUE(normal && pressed);

            // A picture is there: the interior is not all button face.
            int ink = 0;
            for (int y = border; y < h - border; ++y)
                for (int x = border; x < w - border; ++x) ink += At(normal, x, y) != kFace;
            EXPECT_GT(ink, 20 * s * s);

            // Inside the border, every pixel of the pressed face is the normal
            // face's pixel 2 units to the left and 2 up.
            int moved = 0, unmovedSame = 0, compared = 0;
            for (int y = border + shift; y < h - border; ++y)
                for (int x = border + shift; x < w - border; ++x) {
                    ++compared;
                    moved += At(pressed, x, y) == At(normal, x - shift, y - shift);
                    unmovedSame += At(pressed, x, y) == At(normal, x, y);
                }
            EXPECT_EQ(moved, compared);
            EXPECT_LT(unmovedSame, compared);  // the picture really moved

            // Both have a black frame; the normal face is lit at its top and
            // left and shaded at its bottom and right, the pressed face the
            // other way.
            for (const BitmapResource* b : {normal, pressed}) {
                SCOPED_TRACE(b == normal ? "normal face" : "pressed face");
                int notBlack = 0;
                for (int x = 0; x < w; ++x) notBlack += (At(b, x, 0) != 0) + (At(b, x, h - 1) != 0);
                for (int y = 0; y < h; ++y) notBlack += (At(b, 0, y) != 0) + (At(b, w - 1, y) != 0);
                EXPECT_EQ(notBlack, 0);
            }
            int midX = w / 2, midY = h / 2;
            EXPECT_GT(Brightness(At(normal, midX, s)), Brightness(At(normal, midX, h - 1 - s)));
            EXPECT_GT(Brightness(At(normal, s, midY)), Brightness(At(normal, w - 1 - s, midY)));
            EXPECT_LT(Brightness(At(pressed, midX, s)), Brightness(At(pressed, midX, h - 1 - s)));
            EXPECT_LT(Brightness(At(pressed, s, midY)), Brightness(At(pressed, w - 1 - s, midY)));
        }
}

// The pictures at twice the size are the same pictures drawn on the finer
// grid, not the small ones with every pixel doubled. (Stop and Pause are
// upright rectangles only, which both ways give alike.)
TEST(ResourcesBitmaps, DoubleSizePicturesAreDrawnFinerNotDoubled) {
    struct Pair {
        int id, width, height;
    };
    std::vector<Pair> pairs = {{BMP_LOGO, 106, 47}, {BMP_LOGO, 102, 44}, {ICON_MAIN, 27, 33}};
    for (const FaceSize& f : kFaces)
        for (int base : {BMP_FACE_NORMAL, BMP_FACE_PRESSED})
            if (f.button != CM_STOP && f.button != CM_PAUSE)
                pairs.push_back({base + f.button, f.width, f.height});
    for (const Pair& p : pairs) {
        SCOPED_TRACE(testing::Message() << "bitmap " << p.id << " " << p.width << "x" << p.height);
        const BitmapResource* coarse = FindBitmapResourceOfSize(p.id, p.width, p.height);
        const BitmapResource* fine = FindBitmapResourceOfSize(p.id, 2 * p.width, 2 * p.height);
        ASSERT_TRUE(coarse && fine);
        double agreeing;
        int mixed;
        CompareScales(coarse, fine, &agreeing, &mixed);
        EXPECT_GT(agreeing, 0.93);
        EXPECT_GT(mixed, 6);
    }
}

TEST(ResourcesBitmaps, LogoAtBothControlsAndIcon) {
    // The panel's logo and the About box's logo.
    for (auto [w, h] : {std::pair{106, 47}, {102, 44}, {212, 94}, {204, 88}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        const BitmapResource* logo = FindBitmapResourceOfSize(BMP_LOGO, w, h);
        ASSERT_NE(logo, nullptr);
        ExpectPaletteColours(logo);
        // Raised light grey letters on grey: face, light and shade are all
        // there, and the background is the grey of the corners.
        std::set<uint32_t> used(logo->pixels, logo->pixels + w * h);
        for (uint32_t c : {0xC0C0C0u, 0xFFFFFFu, 0x808080u, 0x000000u})
            EXPECT_TRUE(used.count(c)) << std::hex << c;
        EXPECT_EQ(At(logo, 0, 0), 0x808080u);
        EXPECT_EQ(At(logo, w - 1, h - 1), 0x808080u);
        // "Kel" at the top left, "vari" at the bottom right.
        auto letters = [&](int x0, int y0, int x1, int y1) {
            int n = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) n += At(logo, x, y) == 0xC0C0C0u;
            return n;
        };
        EXPECT_GT(letters(0, 0, w / 3, h / 2), 4 * letters(0, h / 2, w / 3, h));
        EXPECT_GT(letters(2 * w / 3, h / 2, w, h), 4 * letters(2 * w / 3, 0, w, h / 3));
    }
    EXPECT_EQ(FindBitmapResource(BMP_LOGO), FindBitmapResourceOfSize(BMP_LOGO, 106, 47));

    // The window's icon at 32 x 32 is the one found by number; the About
    // box's icon control has its own sizes.
    const BitmapResource* icon = FindBitmapResource(ICON_MAIN);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->width, 32);
    EXPECT_EQ(icon->height, 32);
    for (auto [w, h] : {std::pair{32, 32}, {27, 33}, {54, 66}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        const BitmapResource* b = FindBitmapResourceOfSize(ICON_MAIN, w, h);
        ASSERT_NE(b, nullptr);
        ExpectPaletteColours(b);
        // A black screen across the top with a green waveform and a red
        // centre line; grey below it.
        int green = 0, red = 0, black = 0;
        for (int y = 0; y < h / 2; ++y)
            for (int x = w / 8; x < w - w / 8; ++x) {
                uint32_t p = At(b, x, y);
                green += p == 0x00FF00, red += p == 0xFF0000, black += p == 0;
            }
        EXPECT_GT(green, w * h / 50);
        EXPECT_GE(red, w / 3);
        EXPECT_GT(black, w * h / 7);
        EXPECT_EQ(At(b, w * 15 / 32, h * 24 / 32), 0xC0C0C0u);
    }
}

}  // namespace
