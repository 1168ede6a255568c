// SPDX-License-Identifier: MIT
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
#include "file_bytes.h"
#include "files/file_commands.h"
#include "files/file_io.h"
#include "memory/sample_memory.h"
#include "platform/wave/wave_test.h"
#include "platform/win/winapi_test.h"
#include "sample_fixture.h"
#include "shell/program.h"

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
        SetFlushCallForTest(nullptr);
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

    std::string dir_;
};
