// SPDX-License-Identifier: MIT
// What tools/gen-resources writes is what its drawing code draws: the
// committed resources/bitmaps.cpp, the pictures the layer finds and the
// desktop icons, decoded from their PNG files, pixel for pixel.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/win/image_file.h"
#include "resources/templates.h"
#include "tools/gen-resources/pictures.h"

namespace {

std::string ReadText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(ResourcesGenerated, CommittedSourcesAreWhatTheGeneratorWrites) {
    std::vector<pictures::Entry> entries = pictures::ResourceEntries();
    EXPECT_EQ(ReadText(KELVARI_SOURCE_DIR "/resources/bitmaps.cpp"), pictures::BitmapsSource(entries))
        << "resources/bitmaps.cpp is out of date: run make resources";
    EXPECT_EQ(ReadText(KELVARI_SOURCE_DIR "/packaging/icons/kelvari.svg"), pictures::IconSvg());
}

TEST(ResourcesGenerated, EveryDrawnPictureIsFoundPixelForPixel) {
    std::vector<pictures::Entry> entries = pictures::ResourceEntries();
    ASSERT_GT(entries.size(), 60u);
    for (const pictures::Entry& e : entries) {
        SCOPED_TRACE(testing::Message() << "bitmap " << e.id << " " << e.canvas.w << "x" << e.canvas.h);
        const BitmapResource* b = FindBitmapResourceOfSize(e.id, e.canvas.w, e.canvas.h);
        ASSERT_NE(b, nullptr);
        int differing = 0;
        for (size_t i = 0; i < e.canvas.px.size(); ++i)
            differing += b->pixels[i] != pictures::kPalette[e.canvas.px[i]];
        EXPECT_EQ(differing, 0);
    }
}

// The desktop icons decode, through Qt's image reader, to exactly the pixels
// the drawing code gives, alpha included.
TEST(ResourcesGenerated, DesktopIconsDecodeToTheDrawnPixels) {
    for (int size : {16, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        int w = 0, h = 0;
        std::vector<uint32_t> decoded;
        ASSERT_TRUE(
            ReadPngFile(KELVARI_SOURCE_DIR "/packaging/icons/kelvari-" + std::to_string(size) + ".png", &w,
                        &h, &decoded));
        ASSERT_EQ(w, size);
        ASSERT_EQ(h, size);
        std::vector<uint32_t> drawn = pictures::IconRgba(size);
        int differing = 0;
        for (size_t i = 0; i < drawn.size(); ++i) differing += decoded[i] != drawn[i];
        EXPECT_EQ(differing, 0);
    }
}

// The image writer and reader give back what they were given.
TEST(ResourcesGenerated, PngFilesRoundTrip) {
    std::vector<uint32_t> px(7 * 5);
    for (size_t i = 0; i < px.size(); ++i) px[i] = uint32_t(i * 0x9E3779B9u) | (i % 3 ? 0xFF000000u : 0);
    for (size_t i = 0; i < px.size(); ++i)
        if ((px[i] >> 24) == 0) px[i] = 0;  // fully transparent pixels carry no colour
    px[4] = 0x80123456u;                    // and a translucent one
    std::string path = testing::TempDir() + "/roundtrip.png";
    ASSERT_TRUE(WritePngFile(path, 7, 5, px));
    int w = 0, h = 0;
    std::vector<uint32_t> back;
    ASSERT_TRUE(ReadPngFile(path, &w, &h, &back));
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 5);
    EXPECT_EQ(back, px);
    EXPECT_FALSE(WritePngFile(path, 7, 5, std::vector<uint32_t>(3)));
    EXPECT_FALSE(WritePngFile("/nonexistent-dir/x.png", 7, 5, px));
    EXPECT_FALSE(ReadPngFile(testing::TempDir() + "/missing.png", &w, &h, &back));
}

}  // namespace
