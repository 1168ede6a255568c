// SPDX-License-Identifier: MIT
// A test's own folder for the files it opens and saves, memory-backed where
// the machine has such a place (saves flush), and gone with everything in it
// when the test ends; and a box as a table of expected boxes names it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/win/winapi_test.h"

class ScratchFolder {
  public:
    explicit ScratchFolder(const std::string& name) {
        std::string where = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = where + "/kelvari-" + name + "-XXXXXX";
        if (mkdtemp(pattern.data())) path_ = pattern;
        EXPECT_FALSE(path_.empty()) << "no folder for the test's files in " << where;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string PathOf(const std::string& name) const { return path_ + "/" + name; }
    void Put(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::vector<uint8_t> Read(const std::string& name) const {
        std::ifstream in(PathOf(name), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

  private:
    std::string path_;
};

// A box by its kind and what tells it apart: a message's text, a Save As
// dialog's name box, a dialog's template.
inline std::string DescribeBox(const BoxRecord& b) {
    switch (b.kind) {
        case BoxRecord::Message: return "box: " + b.text;
        case BoxRecord::OpenFile: return "open dialog";
        case BoxRecord::SaveFile: return "save dialog: " + b.ofn.file;
        case BoxRecord::Dialog: return "dialog " + std::to_string(b.templateId);
    }
    return "";
}
