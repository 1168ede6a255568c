// SPDX-License-Identifier: MIT
// Draws the editor's pictures (pictures.h) and writes them out:
//   resources/bitmaps.cpp     the button faces, the logo and the icons as
//                             palette-indexed, run-length coded rows
//   packaging/icons/*.png     the icon at the desktop's sizes
//   packaging/icons/kelvari.svg   the icon as a scalable picture
// Usage: gen-resources SOURCE_DIR [PREVIEW_DIR]
// With PREVIEW_DIR every picture is also written there as an enlarged PNG, to
// look at. PNG files are written through the windowing layer's image writer.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win/image_file.h"
#include "tools/gen-resources/pictures.h"

namespace {

void WritePng(const std::string& path, int w, int h, const std::vector<uint32_t>& argb) {
    if (!WritePngFile(path, w, h, argb)) {
        std::fprintf(stderr, "gen-resources: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

void WritePreview(const std::string& path, const pictures::Canvas& c, int f) {
    std::vector<uint32_t> argb(size_t(c.w) * f * c.h * f);
    for (int y = 0; y < c.h * f; ++y)
        for (int x = 0; x < c.w * f; ++x)
            argb[size_t(y) * c.w * f + x] = 0xFF000000u | pictures::kPalette[c.Get(x / f, y / f)];
    WritePng(path, c.w * f, c.h * f, argb);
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

    std::vector<pictures::Entry> entries = pictures::ResourceEntries();
    WriteText(root + "/resources/bitmaps.cpp", pictures::BitmapsSource(entries));
    for (int size : {16, 32, 48, 64, 128, 256})
        WritePng(root + "/packaging/icons/kelvari-" + std::to_string(size) + ".png", size, size,
                 pictures::IconRgba(size));
    WriteText(root + "/packaging/icons/kelvari.svg", pictures::IconSvg());

    if (!preview.empty())
        for (const pictures::Entry& e : entries)
            if (e.alias < 0)
                WritePreview(preview + "/" + std::to_string(e.id) + "-" + std::to_string(e.canvas.w) + "x" +
                                 std::to_string(e.canvas.h) + ".png",
                             e.canvas, 6);
    return 0;
}
