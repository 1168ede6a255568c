// SPDX-License-Identifier: MIT
// In the sanitizer build the bytes of a block's last page past the size the
// editor asked for are poisoned: an overrun of one byte past the sample's or
// the clipboard's data is reported, and growing the block makes the bytes
// usable again. Elsewhere these tests are skipped.
#include <cstring>

#include "edit/edits.h"
#include "edit_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
#define POISON_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define POISON_TEST_ASAN 1
#endif
#endif

namespace {

class MemoryPoison : public EditFixture {
  protected:
    void SetUp() override {
#ifndef POISON_TEST_ASAN
        GTEST_SKIP() << "needs the AddressSanitizer build";
#endif
        EditFixture::SetUp();
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

// A volatile access, so that the compiler keeps it.
void Touch(uint8_t* p) {
    *static_cast<volatile uint8_t*>(p) = 1;
}

// The shape Reverse had before it knew frames of other sizes: every frame
// that is not 1 or 2 bytes taken as 4 bytes.
void ReverseAsFourByteFrames(uint8_t* data, size_t frames) {
    for (size_t i = 0, j = frames - 1; i < frames / 2; ++i, --j) {
        uint8_t a[4], b[4];
        memcpy(a, data + 4 * i, 4);
        memcpy(b, data + 4 * j, 4);
        memcpy(data + 4 * i, b, 4);
        memcpy(data + 4 * j, a, 4);
    }
}

TEST_F(MemoryPoison, OneBytePastTheSampleIsReported) {
    Load(Bytes(39, 0x80), 3, 8);
    LockSample();
    Touch(sampleBytes + 38);
    EXPECT_DEATH(Touch(sampleBytes + 39), "use-after-poison");
    UnlockSample();
}

TEST_F(MemoryPoison, TheOldReverseOfThreeByteFramesIsReported) {
    Load(Bytes(39, 0x80), 3, 8);
    LockSample();
    EXPECT_DEATH(ReverseAsFourByteFrames(sampleBytes, ed.frameCount), "use-after-poison");
    UnlockSample();
}

TEST_F(MemoryPoison, OneBytePastTheClipboardIsReported) {
    Load(Bytes(39, 0x80), 3, 8);
    Select(1, 4);
    CopyBlock();
    LockClipboard();
    Touch(clipBytes + 11);
    EXPECT_DEATH(Touch(clipBytes + 12), "use-after-poison");
    UnlockClipboard();
}

TEST_F(MemoryPoison, GrowingAndShrinkingMoveTheBoundary) {
    Load(Bytes(39, 0x80), 3, 8);
    ASSERT_TRUE(AllocSample(5000));
    LockSample();
    Touch(sampleBytes + 39);
    Touch(sampleBytes + 4999);
    EXPECT_DEATH(Touch(sampleBytes + 5000), "use-after-poison");
    ASSERT_TRUE(AllocSample(10));
    LockSample();
    EXPECT_DEATH(Touch(sampleBytes + 10), "use-after-poison");
    UnlockSample();
    UnlockSample();
}

}  // namespace
