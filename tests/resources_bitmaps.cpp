// The button faces, the logo and the icon as the windowing layer finds them.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "resources/resource.h"
#include "resources/templates.h"

namespace {

struct FaceSize {
    int button, width, height;
};

const FaceSize kFaces[] = {
    {CM_OPEN, 60, 37},  {CM_REOPEN, 60, 37}, {CM_SAVE, 60, 37},      {CM_SAVEAS, 60, 37},
    {CM_EXIT, 128, 24}, {CM_PLAY, 60, 26},   {CM_PLAYBLOCK, 60, 26}, {CM_STOP, 38, 26},
    {CM_PAUSE, 38, 26}, {CM_RECORD, 38, 26}, {CM_ZOOMIN, 25, 25},    {CM_ZOOMOUT, 25, 25},
};

constexpr uint32_t kFace = 0xC0C0C0;  // light grey button face
constexpr int kBorder = 3;            // black frame and two rows of bevel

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

TEST(ResourcesBitmaps, EveryFaceExistsAtItsSize) {
    for (const FaceSize& f : kFaces)
        for (int base : {BMP_FACE_NORMAL, BMP_FACE_PRESSED, BMP_FACE_FOCUSED}) {
            const BitmapResource* b = FindBitmapResource(base + f.button);
            ASSERT_NE(b, nullptr) << "bitmap " << base + f.button;
            EXPECT_EQ(b->id, base + f.button);
            EXPECT_EQ(b->width, f.width) << "bitmap " << b->id;
            EXPECT_EQ(b->height, f.height) << "bitmap " << b->id;
            ASSERT_NE(b->pixels, nullptr);
            ExpectPaletteColours(b);
        }
    // Buttons without faces and numbers that name nothing.
    for (int id : {1105, 1111, 3117, 5120, 1900 + 1, 0, -1}) EXPECT_EQ(FindBitmapResource(id), nullptr) << id;
}

TEST(ResourcesBitmaps, FocusedFaceIsTheNormalFace) {
    for (const FaceSize& f : kFaces) {
        const BitmapResource* normal = FindBitmapResource(BMP_FACE_NORMAL + f.button);
        const BitmapResource* focused = FindBitmapResource(BMP_FACE_FOCUSED + f.button);
        ASSERT_TRUE(normal && focused);
        int differing = 0;
        for (int i = 0; i < f.width * f.height; ++i) differing += normal->pixels[i] != focused->pixels[i];
        EXPECT_EQ(differing, 0) << "button " << f.button;
    }
}

TEST(ResourcesBitmaps, PressedFaceIsTheNormalPictureMovedInASunkenBorder) {
    for (const FaceSize& f : kFaces) {
        SCOPED_TRACE(f.button);
        const BitmapResource* normal = FindBitmapResource(BMP_FACE_NORMAL + f.button);
        const BitmapResource* pressed = FindBitmapResource(BMP_FACE_PRESSED + f.button);
        ASSERT_TRUE(normal && pressed);

        // A picture is there: the interior is not all button face.
        int ink = 0;
        for (int y = kBorder; y < f.height - kBorder; ++y)
            for (int x = kBorder; x < f.width - kBorder; ++x) ink += At(normal, x, y) != kFace;
        EXPECT_GT(ink, 20);

        // Inside the border, every pixel of the pressed face is the normal
        // face's pixel 2 to the left and 2 up.
        int moved = 0, unmovedSame = 0, compared = 0;
        for (int y = kBorder + 2; y < f.height - kBorder; ++y)
            for (int x = kBorder + 2; x < f.width - kBorder; ++x) {
                ++compared;
                moved += At(pressed, x, y) == At(normal, x - 2, y - 2);
                unmovedSame += At(pressed, x, y) == At(normal, x, y);
            }
        EXPECT_EQ(moved, compared);
        EXPECT_LT(unmovedSame, compared);  // the picture really moved

        // Both have a black frame; the normal face is lit at its top and left
        // and shaded at its bottom and right, the pressed face the other way.
        for (const BitmapResource* b : {normal, pressed}) {
            for (int x = 0; x < f.width; ++x) {
                EXPECT_EQ(At(b, x, 0), 0u);
                EXPECT_EQ(At(b, x, f.height - 1), 0u);
            }
            for (int y = 0; y < f.height; ++y) {
                EXPECT_EQ(At(b, 0, y), 0u);
                EXPECT_EQ(At(b, f.width - 1, y), 0u);
            }
        }
        int midX = f.width / 2, midY = f.height / 2;
        EXPECT_GT(Brightness(At(normal, midX, 1)), Brightness(At(normal, midX, f.height - 2)));
        EXPECT_GT(Brightness(At(normal, 1, midY)), Brightness(At(normal, f.width - 2, midY)));
        EXPECT_LT(Brightness(At(pressed, midX, 1)), Brightness(At(pressed, midX, f.height - 2)));
        EXPECT_LT(Brightness(At(pressed, 1, midY)), Brightness(At(pressed, f.width - 2, midY)));
    }
}

TEST(ResourcesBitmaps, LogoAndIcon) {
    const BitmapResource* logo = FindBitmapResource(BMP_LOGO);
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->width, 125);
    EXPECT_EQ(logo->height, 50);
    ExpectPaletteColours(logo);
    // Raised light grey letters on grey: face, light and shade are all there,
    // and the background is the grey of the corners.
    std::set<uint32_t> used(logo->pixels, logo->pixels + 125 * 50);
    for (uint32_t c : {0xC0C0C0u, 0xFFFFFFu, 0x808080u}) EXPECT_TRUE(used.count(c)) << std::hex << c;
    EXPECT_EQ(At(logo, 0, 0), 0x808080u);
    EXPECT_EQ(At(logo, 124, 49), 0x808080u);

    const BitmapResource* icon = FindBitmapResource(ICON_MAIN);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->width, 32);
    EXPECT_EQ(icon->height, 32);
    ExpectPaletteColours(icon);
    // A black screen across the top with a green waveform and a red centre
    // line; grey below it.
    int green = 0, red = 0, black = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 4; x < 28; ++x) {
            uint32_t p = At(icon, x, y);
            green += p == 0x00FF00, red += p == 0xFF0000, black += p == 0;
        }
    EXPECT_GT(green, 20);
    EXPECT_GE(red, 10);
    EXPECT_GT(black, 150);
    EXPECT_EQ(At(icon, 15, 24), 0xC0C0C0u);
}

}  // namespace
