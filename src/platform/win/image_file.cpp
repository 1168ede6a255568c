// SPDX-License-Identifier: MIT
// PNG files through QImage: the pixels go in and come out as
// non-premultiplied ARGB, so what is written is read back unchanged.
#include "platform/win/image_file.h"

#include <QImage>
#include <QString>

bool WritePngFile(const std::string& path, int width, int height, const std::vector<uint32_t>& argb) {
    // The product is taken in size_t, not int, and must equal the vector's size exactly: a 3 x 2
    // picture needs 6 entries. The copy below relies on this, since it indexes argb without
    // further checks.
    if (width <= 0 || height <= 0 || argb.size() != size_t(width) * size_t(height)) return false;
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Rows lie end to end in argb: with width 4, pixel x = 1 of row 2 is entry 2 * 4 + 1 = 9.
        for (int x = 0; x < width; ++x) row[x] = argb[size_t(y) * size_t(width) + size_t(x)];
    }
    return image.save(QString::fromStdString(path), "PNG");
}

bool ReadPngFile(const std::string& path, int* width, int* height, std::vector<uint32_t>* argb) {
    QImage image;
    // A failed load returns before the output parameters are touched, so the caller's values stay
    // as they were.
    if (!image.load(QString::fromStdString(path), "PNG")) return false;
    // A PNG may decode to another layout, such as a palette or grey image; the cast to QRgb below
    // is right only for 32-bit pixels.
    image = image.convertToFormat(QImage::Format_ARGB32);
    *width = image.width();
    *height = image.height();
    argb->assign(size_t(image.width()) * size_t(image.height()), 0);
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            (*argb)[size_t(y) * size_t(image.width()) + size_t(x)] = row[x];
    }
    return true;
}
