// A fixture for the file tests: a fresh editor state, the responders and the
// scripted device on, and a private temporary folder for real files.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/device_caps.h"
#include "core/editor_state.h"
#include "core/messages.h"
#include "files/file_commands.h"
#include "files/file_io.h"
#include "memory/sample_memory.h"
#include "platform/wave/wave_test.h"
#include "platform/win/winapi_test.h"
#include "shell/program.h"

using Bytes = std::vector<uint8_t>;

inline void PutLe(Bytes& b, size_t at, uint32_t value, int width) {
    for (int i = 0; i < width; ++i) b[at + i] = uint8_t(value >> (8 * i));
}

// A canonical WAV file; `patch` may change header fields afterwards.
inline Bytes WavFile(uint16_t channels, uint32_t rate, uint16_t bits, const Bytes& data) {
    Bytes b(44);
    std::copy_n("RIFF", 4, b.begin());
    PutLe(b, 4, uint32_t(data.size() + 36), 4);
    std::copy_n("WAVEfmt ", 8, b.begin() + 8);
    PutLe(b, 16, 16, 4);
    PutLe(b, 20, 1, 2);
    PutLe(b, 22, channels, 2);
    PutLe(b, 24, rate, 4);
    PutLe(b, 28, rate * channels * (bits / 8), 4);
    PutLe(b, 32, channels * (bits / 8), 2);
    PutLe(b, 34, bits, 2);
    std::copy_n("data", 4, b.begin() + 36);
    PutLe(b, 40, uint32_t(data.size()), 4);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// The 26-byte VOC file header with a version and its check word.
inline Bytes VocPrefix(uint16_t version = 0x010A) {
    Bytes b(26);
    std::copy_n("Creative Voice File\x1a", 20, b.begin());
    PutLe(b, 20, 26, 2);
    PutLe(b, 22, version, 2);
    PutLe(b, 24, uint16_t(0x1233 - version), 2);
    return b;
}
// A plain sound block: type 1, length, time constant, pack, data.
inline void AddSoundBlock(Bytes& b, uint8_t timeConstant, const Bytes& data) {
    size_t at = b.size();
    b.resize(at + 6);
    b[at] = 1;
    PutLe(b, at + 1, uint32_t(data.size() + 2), 3);
    b[at + 4] = timeConstant;
    b[at + 5] = 0;
    b.insert(b.end(), data.begin(), data.end());
}
// An extended block (type 8) followed by its sound block.
inline void AddExtendedPair(Bytes& b, uint16_t timeConstant, uint8_t mode, const Bytes& data) {
    size_t at = b.size();
    b.resize(at + 8);
    b[at] = 8;
    PutLe(b, at + 1, 4, 3);
    PutLe(b, at + 4, timeConstant, 2);
    b[at + 6] = 0;
    b[at + 7] = mode;
    AddSoundBlock(b, 0xA6, data);
}

// Deterministic test data of n bytes.
inline Bytes Pattern(size_t n, uint32_t seed = 1) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        b[i] = uint8_t(seed >> 16);
    }
    return b;
}

class FilesFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "kelvari_tests";
        static char* argv[] = {name, nullptr};
        StartPlatform(&argc, argv);
        ResetEditorState();
        SetTestMode(true);
        SetScriptedDevice(true);
        SetScriptedCaps(0xFFF, 0xFFF);
        ProbeDeviceCaps();
        ClearTestAnswers();
        TakeBoxRecords();
        char tmpl[] = "/tmp/kelvari-files-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        SetFileCallsForTest(nullptr, nullptr);
        SetSaveStepHookForTest(nullptr);
        WaitForFileCleanup();
        ClearTestAnswers();
        // The blocks are global memory that outlives the editor state.
        if (ed.hSample) FreeSample();
        if (ed.hClipboard) FreeClipboard();
        ResetEditorState();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    std::string PathOf(const std::string& name) const { return dir_ + "/" + name; }

    std::string Write(const std::string& name, const Bytes& bytes) {
        std::string path = PathOf(name);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }

    static Bytes Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

    // Names in the temporary folder, hidden ones included, once the
    // background removals of earlier saves are done.
    std::vector<std::string> Listing() const {
        WaitForFileCleanup();
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The texts of the message boxes shown since the last call.
    static std::vector<std::string> Messages() {
        std::vector<std::string> texts;
        for (const BoxRecord& r : TakeBoxRecords())
            if (r.kind == BoxRecord::Message) texts.push_back(r.text);
        return texts;
    }

    // Opens a file through the Open command, as a person choosing it would.
    void Open(const std::string& path) {
        QueueFileAnswer(path, 0);
        OpenSample();
    }

    // Save As through the command, answering its dialog with `path`.
    void SaveAs(const std::string& path) {
        QueueFileAnswer(path, 0);
        SaveSampleAs();
    }

    // The sample block's bytes as the editor holds them.
    static Bytes SampleBytes() {
        const uint8_t* p = static_cast<const uint8_t*>(sampleData);
        return p ? Bytes(p, p + ed.dataBytes) : Bytes();
    }

    // Puts a sample into the editor as if it had been loaded.
    void LoadSample(uint16_t channels, uint16_t bits, uint32_t rate, const Bytes& data) {
        ed.channels = channels;
        ed.bitsPerSample = bits;
        ed.frameBytes = uint16_t(channels * (bits / 8));
        ed.sampleRate = rate;
        ed.dataBytes = uint32_t(data.size());
        ASSERT_TRUE(AllocSample(ed.dataBytes));
        LockSample();
        if (!data.empty()) std::copy(data.begin(), data.end(), static_cast<uint8_t*>(sampleData));
        UnlockSample();
        DeriveFormat();
        ed.haveSample = 1;
    }

    std::string dir_;
};
