// SPDX-License-Identifier: MIT
// A small fixture for the edit tests: a sample put straight into the sample
// block as a file load leaves it, and helpers to read it back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/editor_state.h"
#include "memory/sample_memory.h"
#include "platform/win/winapi_test.h"
#include "sample_fixture.h"

inline Bytes WordsToBytes(const std::vector<int16_t>& words) {
    Bytes b(words.size() * 2);
    if (!b.empty()) memcpy(b.data(), words.data(), b.size());
    return b;
}

inline std::vector<int16_t> BytesToWords(const Bytes& b) {
    std::vector<int16_t> w(b.size() / 2);
    if (!w.empty()) memcpy(w.data(), b.data(), w.size() * 2);
    return w;
}

class EditFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetEditorState();
        SetTestMode(true);
        ClearTestAnswers();
        TakeBoxRecords();
        SetGlobalMemoryLimit(0);
    }

    void TearDown() override {
        SetGlobalMemoryLimit(0);
        if (ed.hSample) FreeSample();
        if (ed.hClipboard) FreeClipboard();
        ResetEditorState();
    }

    // The sample as a file load leaves it: whole view, no block selected.
    void Load(const Bytes& data, uint16_t channels, uint16_t bits, uint32_t rate = 11025) {
        LoadSampleBytes(data, channels, bits, rate);
    }
    void Load16(const std::vector<int16_t>& words, uint16_t channels, uint32_t rate = 11025) {
        Load(WordsToBytes(words), channels, 16, rate);
    }

    // A block dragged in the view, and the marker placed with the right
    // button.
    static void Select(uint32_t first, uint32_t last) {
        ed.haveSelection = 1;
        ed.selStart = first;
        ed.selEnd = last;
    }
    static void Mark(uint32_t frame) {
        ed.haveMarker = 1;
        ed.markerFrame = frame;
    }

    static Bytes Data() { return Bytes(sampleBytes, sampleBytes + ed.dataBytes); }
    static std::vector<int16_t> Data16() { return BytesToWords(Data()); }
    static Bytes Clip() {
        LockClipboard();
        Bytes b(clipBytes, clipBytes + size_t(ed.clipFrames) * FrameSize(ed.clipChannels, ed.clipBits));
        UnlockClipboard();
        return b;
    }

    // The message boxes shown since the last call, by text.
    static std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const BoxRecord& r : TakeBoxRecords()) texts.push_back(r.text);
        return texts;
    }
};
