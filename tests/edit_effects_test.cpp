// SPDX-License-Identifier: MIT
// Reverse, Mute and the fades: the values they leave, the block they work
// on, and the exactness of the fade's rounding for any block length.
#include <algorithm>
#include <random>

#include "edit/edits.h"
#include "edit/sample_loops.h"
#include "edit/sample_loops_avx2.h"
#include "edit_fixture.h"

namespace {

class EditEffects : public EditFixture {};

TEST_F(EditEffects, ReverseSwapsWholeFramesAroundTheMiddle) {
    struct Case {
        uint32_t first, last;
        Bytes result;
    } cases[] = {
        {1, 3, {1, 4, 3, 2, 5}},  // odd: the middle frame stays
        {0, 3, {4, 3, 2, 1, 5}},  // even: every frame moves
        {0, 4, {5, 4, 3, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "reverse " << c.first << ".." << c.last);
        Load({1, 2, 3, 4, 5}, 1, 8);
        Select(c.first, c.last);
        ReverseBlock();
        EXPECT_EQ(Data(), c.result);
        EXPECT_TRUE(ed.isModified);
        EXPECT_TRUE(ed.haveSelection);
    }
    Load16({1, -1, 2, -2, 3, -3}, 2);
    Select(0, 2);
    ReverseBlock();
    EXPECT_EQ(Data16(), (std::vector<int16_t>{3, -3, 2, -2, 1, -1}));
    Load({1, 2, 3, 4, 5, 6}, 2, 8);
    Select(1, 2);
    ReverseBlock();
    EXPECT_EQ(Data(), (Bytes{1, 2, 5, 6, 3, 4}));
}

TEST_F(EditEffects, ReverseWithoutABlockUsesTheRangeAsItStands) {
    // After a plain click the range is the frames shown.
    Load({1, 2, 3, 4, 5}, 1, 8);
    ed.viewStart = 1;
    ed.viewEnd = 3;
    ed.selStart = 1;
    ed.selEnd = 3;
    ReverseBlock();
    EXPECT_EQ(Data(), (Bytes{1, 4, 3, 2, 5}));
    // Right after a load it is the whole sample.
    Load({1, 2, 3}, 1, 8);
    ReverseBlock();
    EXPECT_EQ(Data(), (Bytes{3, 2, 1}));
    // One frame changes nothing but still counts as an edit.
    Load({1, 2, 3}, 1, 8);
    ed.selStart = ed.selEnd = 1;
    ReverseBlock();
    EXPECT_EQ(Data(), (Bytes{1, 2, 3}));
    EXPECT_TRUE(ed.isModified);
    // An empty sample has no frame to reverse.
    Load({}, 1, 8);
    ReverseBlock();
    EXPECT_EQ(ed.dataBytes, 0u);
}

TEST_F(EditEffects, MuteWritesSilenceIntoTheBlockOnly) {
    Load({1, 2, 3, 4}, 1, 8);
    Select(1, 2);
    MuteBlock();
    EXPECT_EQ(Data(), (Bytes{1, 128, 128, 4}));
    EXPECT_TRUE(ed.isModified);
    Load16({5, 6, 7, 8, 9, 10}, 2);
    Select(1, 2);
    MuteBlock();
    EXPECT_EQ(Data16(), (std::vector<int16_t>{5, 6, 0, 0, 0, 0}));
}

TEST_F(EditEffects, MuteAndFadesNeedABlock) {
    Load({0, 0, 0}, 1, 8);
    MuteBlock();
    FadeBlock(true);
    FadeBlock(false);
    EXPECT_EQ(Data(), (Bytes{0, 0, 0}));
    EXPECT_FALSE(ed.isModified);
    ed.haveSample = 0;
    Select(0, 2);
    MuteBlock();
    ReverseBlock();
    EXPECT_EQ(Data(), (Bytes{0, 0, 0}));
    EXPECT_FALSE(ed.isModified);
}

TEST_F(EditEffects, EightBitFadesOverThreeFrames) {
    struct Case {
        uint8_t value;
        bool fadeIn;
        Bytes result;
    } cases[] = {
        {0, true, {86, 43, 0}},
        {0, false, {43, 86, 128}},
        {255, true, {170, 212, 255}},
        {255, false, {212, 170, 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.value) << (c.fadeIn ? " in" : " out"));
        Load({9, c.value, c.value, c.value, 9}, 1, 8);
        Select(1, 3);
        FadeBlock(c.fadeIn);
        Bytes expected = {9};
        expected.insert(expected.end(), c.result.begin(), c.result.end());
        expected.push_back(9);
        EXPECT_EQ(Data(), expected) << int(c.value) << (c.fadeIn ? " in" : " out");
        EXPECT_TRUE(ed.isModified);
    }
}

TEST_F(EditEffects, StereoFramesShareTheirFactor) {
    Load({0, 255, 0, 255, 0, 255}, 2, 8);
    Select(0, 2);
    FadeBlock(true);
    EXPECT_EQ(Data(), (Bytes{86, 170, 43, 212, 0, 255}));
}

TEST_F(EditEffects, SixteenBitFadeInRampsWithoutJumps) {
    Load16(std::vector<int16_t>(100000, 32767), 1);
    Select(0, 99999);
    FadeBlock(true);
    std::vector<int16_t> v = Data16();
    EXPECT_EQ(uint16_t(v[49999] ^ 0x8000), 0xBFFF);
    EXPECT_EQ(v[99999], 32767);
    EXPECT_EQ(v[0], 0);  // 32767 / 100000
    for (size_t i = 1; i < v.size(); ++i) ASSERT_LE(v[i] - v[i - 1], 1) << i;
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
}

TEST_F(EditEffects, OneFrameFades) {
    Bytes frame = {200};
    FadeFrames(frame.data(), 0, 1, 1, 1, 8, true);
    EXPECT_EQ(frame[0], 200);
    FadeFrames(frame.data(), 0, 1, 1, 1, 8, false);
    EXPECT_EQ(frame[0], 128);
}

// The fade's value is trunc(factor * amplitude / count) for every length of
// block up to 2^32 - 1 frames, also where the quotient is a whole number
// (the case a rounding error would get wrong).
// Run with the processor's vector loops and with the portable ones.
class EditEffectsLoops : public EditFixture, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        EditFixture::SetUp();
        AllowAvx2(GetParam());
    }
    void TearDown() override {
        AllowAvx2(true);
        EditFixture::TearDown();
    }
};

INSTANTIATE_TEST_SUITE_P(EditEffects, EditEffectsLoops, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Vector" : "Portable"; });

TEST_P(EditEffectsLoops, FadeRoundingIsExactForAnyLength) {
    std::mt19937_64 rng(12345);
    auto exact = [](int64_t factor, int64_t d, int64_t count) { return factor * d / count; };
    const uint32_t counts[] = {1,          2,          3,          7,          100000,     65535 * 3,
                               0x7FFFFFFF, 0x80000000, 0x80000001, 0xFFFFFFFE, 0xFFFFFFFF, 4294967291u};
    int checked = 0;
    for (int trial = 0; trial < 4000; ++trial) {
        uint32_t count = trial < 2000 ? counts[trial % 12] : uint32_t(rng() | 1);
        unsigned bits = (trial & 1) ? 16 : 8;
        unsigned channels = (trial & 2) ? 2 : 1;
        bool fadeIn = trial & 4;
        uint32_t n = std::min<uint32_t>(count, 1 + rng() % (trial % 5 == 0 ? 400 : 40));
        uint32_t from = uint32_t(rng() % (uint64_t(count) - n + 1));
        // Half of the trials aim at whole quotients: the factor a multiple of
        // count / g and the amplitude a multiple of g.
        uint32_t g = 1;
        if ((trial & 8) && count % 3 == 0) g = 3;
        if ((trial & 8) && count % 5 == 0) g = 5;
        std::vector<int32_t> amps(size_t(n) * channels);
        for (size_t i = 0; i < amps.size(); ++i) {
            int32_t limit = bits == 8 ? 128 : 32768;
            int32_t a = int32_t(rng() % (2 * limit)) - limit;
            if (g > 1) a = a / int32_t(g) * int32_t(g);
            amps[i] = a;
        }
        if (g > 1) {
            // Put a frame on a factor that count / g divides.
            uint64_t step = count / g;
            uint64_t factor = step * (1 + rng() % (g - 1));
            uint64_t frame = fadeIn ? factor - 1 : count - 1 - factor;
            n = 1;
            from = uint32_t(frame);
        }
        Bytes data(size_t(n) * channels * (bits / 8));
        for (size_t i = 0; i < size_t(n) * channels; ++i) {
            if (bits == 8)
                data[i] = uint8_t(amps[i] + 128);
            else {
                int16_t s = int16_t(amps[i]);
                memcpy(&data[2 * i], &s, 2);
            }
        }
        FadeFrames(data.data(), from, n, count, channels, bits, fadeIn);
        for (uint32_t j = 0; j < n; ++j) {
            int64_t factor = fadeIn ? int64_t(from) + j + 1 : int64_t(count) - from - j - 1;
            for (unsigned c = 0; c < channels; ++c) {
                size_t i = size_t(j) * channels + c;
                int64_t want = exact(factor, amps[i], count);
                int64_t got;
                if (bits == 8) {
                    got = int64_t(data[i]) - 128;
                } else {
                    int16_t s;
                    memcpy(&s, &data[2 * i], 2);
                    got = s;
                }
                ASSERT_EQ(got, want) << "count " << count << " factor " << factor << " d " << amps[i];
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 4000);
}

// The vector loops against the plain frame-by-frame formulas, over lengths
// that cover every split of the in-place walks and unaligned starts.
TEST_P(EditEffectsLoops, ReverseAndMixLoopsMatchThePlainFormulas) {
    std::mt19937 rng(7);
    for (size_t n : {0, 1, 2, 3, 15, 16, 17, 31, 33, 64, 100, 1001, 4099}) {
        SCOPED_TRACE(testing::Message() << n << " frames");
        for (unsigned fb : {1u, 2u, 4u}) {
            // Starts aligned to the frame but not to the vector width.
            Bytes a(n * fb + fb);
            for (auto& b : a) b = uint8_t(rng());
            Bytes want = a;
            for (size_t i = 0; i < n; ++i) memcpy(&want[fb + i * fb], &a[fb + (n - 1 - i) * fb], fb);
            ReverseFrames(a.data() + fb, n, fb);
            ASSERT_EQ(a, want) << n << " frames of " << fb;
        }
        Bytes d(n * 2), s(n * 2);
        for (auto& b : d) b = uint8_t(rng());
        for (auto& b : s) b = uint8_t(rng());
        Bytes want8 = d;
        for (size_t i = 0; i < want8.size(); ++i) want8[i] = uint8_t((d[i] + s[i]) / 2);
        Bytes got8 = d;
        MixValues(got8.data(), s.data(), got8.size(), 8);
        ASSERT_EQ(got8, want8);
        std::vector<int16_t> dw = BytesToWords(d), sw = BytesToWords(s), want16(n);
        for (size_t i = 0; i < n; ++i) {
            unsigned u = (uint16_t(dw[i]) ^ 0x8000u) + (uint16_t(sw[i]) ^ 0x8000u);
            want16[i] = int16_t(uint16_t((u / 2) ^ 0x8000u));
        }
        Bytes got16 = d;
        MixValues(got16.data(), s.data(), n, 16);
        ASSERT_EQ(BytesToWords(got16), want16);
    }
}

}  // namespace
