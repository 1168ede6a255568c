// SPDX-License-Identifier: MIT
// The sample and clipboard blocks and the value accessors.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/messages.h"
#include "editor_fixture.h"
#include "memory/sample_memory.h"

namespace {

class Memory : public LayerFixture {
  protected:
    void Format(uint16_t channels, uint16_t bits) { SetSampleLayout(channels, bits); }
    void TearDown() override {
        if (ed.hSample) FreeSample();
        if (ed.hClipboard) FreeClipboard();
        LayerFixture::TearDown();
    }
};

TEST_F(Memory, ValuesReadOnOneUnsignedScale) {
    struct Case {
        uint16_t bits;
        uint16_t stored;
        uint16_t value;
    } cases[] = {
        {8, 0x00, 0},    {8, 0x80, 128},       {8, 0xFF, 255},       {16, 0x0000, 0x8000},
        {16, 0x8000, 0}, {16, 0x7FFF, 0xFFFF}, {16, 0xFFFF, 0x7FFF},
    };
    SetTestMode(true);
    ASSERT_TRUE(AllocSample(16));
    LockSample();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits, stored " << c.stored);
        Format(1, c.bits);
        if (c.bits == 8)
            sampleBytes[0] = uint8_t(c.stored);
        else
            std::memcpy(sampleBytes, &c.stored, 2);
        EXPECT_EQ(GetSample(0, 0), c.value) << c.bits << " bits, stored " << c.stored;
        PutSample(1, 0, c.value);
        uint16_t back = c.bits == 8 ? sampleBytes[1] : uint16_t(sampleBytes[2] | sampleBytes[3] << 8);
        EXPECT_EQ(back, c.stored) << "PutSample writes back the stored form";
    }
    Format(1, 8);
    PutSample(2, 0, 0x1234);
    EXPECT_EQ(sampleBytes[2], 0x34) << "8-bit data keeps only the low byte";
    UnlockSample();
}

TEST_F(Memory, StereoAndLargeOffsetsAddressTheRightBytes) {
    SetTestMode(true);
    const uint32_t bytes = 300000;  // well past 64 KiB
    ASSERT_TRUE(AllocSample(bytes));
    LockSample();
    std::memset(sampleBytes, 0, bytes);

    Format(2, 16);
    PutSample(3, 1, 0x8001);  // stored 1
    EXPECT_EQ(sampleBytes[14], 1);
    EXPECT_EQ(sampleBytes[15], 0);
    Format(2, 8);
    PutSample(3, 1, 200);
    EXPECT_EQ(sampleBytes[7], 200);

    // A frame whose byte offset is above 65536 and one near the end.
    Format(2, 16);
    uint32_t frame = 70000 / 4, last = bytes / 4 - 1;
    PutSample(frame, 0, 0x1111);
    PutSample(last, 1, 0xEEEE);
    EXPECT_EQ(GetSample(frame, 0), 0x1111);
    EXPECT_EQ(GetSample(last, 1), 0xEEEE);
    uint16_t stored;
    std::memcpy(&stored, sampleBytes + last * 4 + 2, 2);
    EXPECT_EQ(stored, 0xEEEE ^ 0x8000);
    UnlockSample();
}

// Whole passes as the editor's value loops run them, which the optimiser
// vectorises: every value must match one computed from the stored bytes. An
// odd frame count leaves a tail after the vector part. The last pass reads
// one layout and writes another, setting the format between the calls.
TEST_F(Memory, WholePassesMatchTheStoredBytesInEveryLayout) {
    SetTestMode(true);
    const uint32_t frames = 4099;
    ASSERT_TRUE(AllocSample(frames * 4));
    ASSERT_TRUE(AllocClipboard(frames * 4));
    LockSample();
    LockClipboard();
    std::vector<uint8_t> before(frames * 4);
    for (size_t i = 0; i < before.size(); ++i) before[i] = uint8_t(i * 37 + (i >> 8));
    auto stored = [](const uint8_t* p, uint16_t bits, size_t index) -> uint16_t {
        return bits == 8 ? p[index] : uint16_t(p[2 * index] | p[2 * index + 1] << 8);
    };
    const uint16_t layouts[4][2] = {{1, 8}, {2, 8}, {1, 16}, {2, 16}};
    for (const auto& l : layouts) {
        const uint16_t channels = l[0], bits = l[1];
        Format(channels, bits);
        ed.clipChannels = channels;
        ed.clipBits = bits;
        std::memcpy(sampleBytes, before.data(), before.size());
        std::memcpy(clipBytes, before.data(), before.size());
        for (uint32_t f = 0; f < frames; ++f)
            for (uint16_t c = 0; c < channels; ++c)
                PutSample(f, c, uint16_t((uint32_t(GetSample(f, c)) + GetClipSample(f, c) / 3) / 2));
        const uint16_t flip = bits == 8 ? 0 : 0x8000;
        for (uint32_t f = 0; f < frames; ++f)
            for (uint16_t c = 0; c < channels; ++c) {
                size_t index = size_t(f) * channels + c;
                uint16_t v = stored(before.data(), bits, index) ^ flip;
                uint16_t expect = uint16_t(((uint32_t(v) + v / 3) / 2) ^ flip);
                if (bits == 8) expect &= 0xFF;
                ASSERT_EQ(stored(sampleBytes, bits, index), expect)
                    << channels << " channels, " << bits << " bits, frame " << f << ", channel " << c;
            }
    }

    // Stereo 16-bit read, mono 16-bit written in place ahead of the reads.
    std::memcpy(sampleBytes, before.data(), before.size());
    for (uint32_t f = 0; f < frames; ++f) {
        Format(2, 16);
        uint32_t sum = uint32_t(GetSample(f, 0)) + GetSample(f, 1);
        Format(1, 16);
        PutSample(f, 0, uint16_t(sum / 2));
    }
    for (uint32_t f = 0; f < frames; ++f) {
        uint32_t sum =
            (stored(before.data(), 16, 2 * f) ^ 0x8000u) + (stored(before.data(), 16, 2 * f + 1) ^ 0x8000u);
        ASSERT_EQ(stored(sampleBytes, 16, f), uint16_t((sum / 2) ^ 0x8000u)) << "frame " << f;
    }
    UnlockSample();
    UnlockClipboard();
}

TEST_F(Memory, ClipboardReadsWithTheCurrentLayout) {
    SetTestMode(true);
    ASSERT_TRUE(AllocClipboard(8));
    LockClipboard();
    const uint8_t bytes[8] = {0x00, 0x80, 0xFF, 0x7F, 1, 2, 3, 4};
    std::memcpy(clipBytes, bytes, 8);
    // Read in the layout they were copied in, and converted to another.
    ed.clipChannels = 1;
    ed.clipBits = 8;
    Format(1, 8);
    EXPECT_EQ(GetClipSample(1, 0), 0x80);
    Format(2, 16);
    EXPECT_EQ(GetClipSample(1, 1), 0x8000);
    ed.clipChannels = 2;
    ed.clipBits = 16;
    EXPECT_EQ(GetClipSample(0, 1), 0x7FFF ^ 0x8000);
    Format(1, 8);
    // Mixed down at 16 bits: 0 / 2 + 0xFFFF / 2, then its top byte.
    EXPECT_EQ(GetClipSample(0, 0), 0x7F);
    UnlockClipboard();
}

TEST_F(Memory, ResizeKeepsContentsAndTheAddress) {
    SetTestMode(true);
    ASSERT_TRUE(AllocSample(100000));
    LockSample();
    for (uint32_t i = 0; i < 100000; ++i) sampleBytes[i] = uint8_t(i * 7);
    const void* before = GlobalAddressForTest(ed.hSample);
    HGLOBAL handle = ed.hSample;

    ASSERT_TRUE(AllocSample(5000000));
    ASSERT_TRUE(AllocSample(1000));
    ASSERT_TRUE(AllocSample(200000));
    EXPECT_EQ(ed.hSample, handle);
    EXPECT_EQ(GlobalAddressForTest(ed.hSample), before);
    for (uint32_t i = 0; i < 1000; ++i) ASSERT_EQ(sampleBytes[i], uint8_t(i * 7)) << i;
    // What lies beyond the part that survived the shrink reads as silence of
    // nothing in particular, but never as old data or garbage: zeros.
    for (uint32_t i = 1000; i < 200000; i += 997) ASSERT_EQ(sampleBytes[i], 0) << i;
    EXPECT_TRUE(TakeBoxRecords().empty());

    ASSERT_TRUE(AllocSample(0));
    EXPECT_EQ(ed.hSample, handle) << "a block shrunk to nothing is still the same block";
    ASSERT_TRUE(AllocSample(10));
    EXPECT_EQ(GlobalAddressForTest(ed.hSample), before) << "and it grows again at its address";
    UnlockSample();
}

TEST_F(Memory, FailedAllocationsReportAndKeepTheOldBlock) {
    SetTestMode(true);
    SetGlobalMemoryLimit(1 << 20);
    ASSERT_TRUE(AllocSample(4096));
    LockSample();
    std::memset(sampleBytes, 0x5A, 4096);
    HGLOBAL handle = ed.hSample;

    EXPECT_EQ(AllocSample(8 << 20), 0);
    EXPECT_EQ(ed.hSample, handle);
    for (int i = 0; i < 4096; i += 511) ASSERT_EQ(sampleBytes[i], 0x5A);
    EXPECT_EQ(GlobalSize(ed.hSample), 4096u);

    EXPECT_EQ(AllocClipboard(8 << 20), 0);
    EXPECT_EQ(ed.hClipboard, 0);

    std::vector<BoxRecord> boxes = TakeBoxRecords();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, msg::kSampleMemory);
    EXPECT_EQ(boxes[1].text, msg::kClipboardMemory);
    for (const BoxRecord& b : boxes) {
        EXPECT_EQ(b.title, "Kelvari Error");
        EXPECT_EQ(b.type, MB_OK | MB_ICONEXCLAMATION);
    }

    // The next successful resize works on the same block.
    ASSERT_TRUE(AllocSample(8192));
    EXPECT_EQ(ed.hSample, handle);
    EXPECT_EQ(sampleBytes[4095], 0x5A);
    UnlockSample();
}

TEST_F(Memory, AGigabyteBlockGrowsToTwoWithoutMoving) {
    SetTestMode(true);
    const uint32_t oneGiB = 1u << 30;
    if (GetFreeSpace(0) < 2u * oneGiB + (256u << 20)) GTEST_SKIP() << "needs 2.25 GiB of free memory";
    ASSERT_TRUE(AllocSample(oneGiB));
    LockSample();
    uint8_t* base = sampleBytes;
    base[0] = 1;
    base[oneGiB - 1] = 2;
    ASSERT_TRUE(AllocSample(2 * oneGiB));
    LockSample();
    EXPECT_EQ(sampleBytes, base) << "the block must not move";
    EXPECT_EQ(sampleBytes[0], 1);
    EXPECT_EQ(sampleBytes[oneGiB - 1], 2);
    sampleBytes[2u * oneGiB - 1] = 3;
    EXPECT_EQ(sampleBytes[2u * oneGiB - 1], 3);
    UnlockSample();
    UnlockSample();
}

// A block asked for with GMEM_ZEROINIT reads as zeros wherever it grows:
// in a fresh block, in the rest of a page that stayed committed through a
// shrink, and in pages given back and committed again; and it never moves.
TEST_F(Memory, ZeroInitBlocksReadZeroWhereverTheyGrow) {
    const DWORD page = DWORD(sysconf(_SC_PAGESIZE));
    const struct {
        DWORD first, shrunk, grown;
    } cases[] = {
        {3 * page + 5, page + 17, 5 * page + 3},  // tail of a kept page and new pages
        {4 << 20, 4 << 20, (8 << 20) + 1},        // growth only, over large pages
        {(4 << 20) + 9, 100, 3 << 20},            // most of the block given back
        {page, page - 1, page},                   // one byte in the same page
        {0, 0, 2 * page},                         // from nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, c.first);
        ASSERT_NE(h, 0);
        auto* p = static_cast<uint8_t*>(GlobalLock(h));
        ASSERT_NE(p, nullptr);
        auto all = [](const uint8_t* from, size_t n, uint8_t v) {
            return std::all_of(from, from + n, [v](uint8_t b) { return b == v; });
        };
        EXPECT_TRUE(all(p, c.first, 0));
        std::memset(p, 0xA5, c.first);
        ASSERT_EQ(GlobalReAlloc(h, c.shrunk, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
        ASSERT_EQ(GlobalReAlloc(h, c.grown, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
        EXPECT_EQ(GlobalLock(h), p);
        EXPECT_EQ(GlobalSize(h), c.grown);
        EXPECT_TRUE(all(p, c.shrunk, 0xA5));
        EXPECT_TRUE(all(p + c.shrunk, c.grown - c.shrunk, 0));
        GlobalUnlock(h);
        GlobalUnlock(h);
        GlobalFree(h);
    }
}

// A reset of the editor's state leaves no address of a block it let go of:
// the recorded addresses go back to none with the handles.
TEST_F(Memory, AResetForgetsTheRecordedAddresses) {
    ASSERT_TRUE(AllocSample(64));
    ASSERT_TRUE(AllocClipboard(64));
    LockSample();
    LockClipboard();
    UnlockClipboard();
    UnlockSample();
    ASSERT_NE(sampleBytes, nullptr);
    ASSERT_NE(clipBytes, nullptr);
    FreeSample();
    FreeClipboard();
    ResetEditorState();
    EXPECT_EQ(ed.hSample, 0);
    EXPECT_EQ(ed.hClipboard, 0);
    EXPECT_EQ(sampleBytes, nullptr);
    EXPECT_EQ(sampleWords, nullptr);
    EXPECT_EQ(sampleData, nullptr);
    EXPECT_EQ(clipBytes, nullptr);
    EXPECT_EQ(clipWords, nullptr);
}

}  // namespace
