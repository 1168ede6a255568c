// SPDX-License-Identifier: MIT
// PNG files of 32-bit pixels through Qt's image reader and writer, for the
// resource generator and the tests, which see no Qt themselves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes width x height pixels 0xAARRGGBB (alpha not premultiplied), row by
// row, as a PNG file. False when the file cannot be written.
bool WritePngFile(const std::string& path, int width, int height, const std::vector<uint32_t>& argb);
// Reads a PNG file into pixels 0xAARRGGBB as above. False when it cannot be
// read or decoded.
bool ReadPngFile(const std::string& path, int* width, int* height, std::vector<uint32_t>* argb);
