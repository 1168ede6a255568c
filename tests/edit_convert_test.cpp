// SPDX-License-Identifier: MIT
// Swap Channels, Mono/Stereo, 8/16 bits and Halve Sample Rate: values,
// formats, round trips, rates, and the in-place walks on every length.
#include <random>

#include "core/messages.h"
#include "edit/edits.h"
#include "edit/sample_loops.h"
#include "edit_fixture.h"

namespace {

class EditConvert : public EditFixture {};

void ExpectFormat(uint16_t channels, uint16_t bits, uint32_t frames) {
    EXPECT_EQ(ed.channels, channels);
    EXPECT_EQ(ed.bitsPerSample, bits);
    EXPECT_EQ(ed.frameBytes, channels * bits / 8);
    EXPECT_EQ(ed.centerValue, bits == 8 ? 128 : 0x8000);
    EXPECT_EQ(ed.frameCount, frames);
    EXPECT_EQ(ed.dataBytes, frames * ed.frameBytes);
}

TEST_F(EditConvert, SwapChannelsExchangesLeftAndRight) {
    Load({1, 2, 3, 4}, 2, 8);
    Select(0, 1);
    SwapChannels();
    EXPECT_EQ(Data(), (Bytes{2, 1, 4, 3}));
    EXPECT_TRUE(ed.isModified);
    EXPECT_TRUE(ed.haveSelection);
    Load16({100, -200, 300, -32768}, 2);
    SwapChannels();
    EXPECT_EQ(Data16(), (std::vector<int16_t>{-200, 100, -32768, 300}));
    // A mono sample is left alone.
    Load({1, 2, 3, 4}, 1, 8);
    SwapChannels();
    EXPECT_EQ(Data(), (Bytes{1, 2, 3, 4}));
    EXPECT_FALSE(ed.isModified);
}

TEST_F(EditConvert, MonoToStereoAndBackLowersOddValuesByOne) {
    Load({255, 128, 0, 1, 254}, 1, 8);
    Select(1, 3);
    ConvertChannels();
    ExpectFormat(2, 8, 5);
    EXPECT_EQ(Data(), (Bytes{255, 255, 128, 128, 0, 0, 1, 1, 254, 254}));
    EXPECT_TRUE(ed.isModified);
    EXPECT_TRUE(ed.haveSelection);  // the selection is kept
    ConvertChannels();
    ExpectFormat(1, 8, 5);
    EXPECT_EQ(Data(), (Bytes{254, 128, 0, 0, 254}));

    // 16-bit on the unsigned scale: stored 32767 (0xFFFF) becomes 0xFFFE.
    Load16({32767, 0, -32768, 3}, 1);
    ConvertChannels();
    ExpectFormat(2, 16, 4);
    EXPECT_EQ(Data16(), (std::vector<int16_t>{32767, 32767, 0, 0, -32768, -32768, 3, 3}));
    ConvertChannels();
    EXPECT_EQ(Data16(), (std::vector<int16_t>{32766, 0, -32768, 2}));
}

TEST_F(EditConvert, StereoToMonoHalvesEachValueBeforeTheSum) {
    Load({3, 3, 255, 255, 0, 255, 100, 50}, 2, 8);
    ConvertChannels();
    ExpectFormat(1, 8, 4);
    EXPECT_EQ(Data(), (Bytes{2, 254, 127, 75}));
}

// More than two channels are summed whole and divided once: silence stays
// silence and equal values keep their value, at every width.
TEST_F(EditConvert, MoreChannelsToMonoSumBeforeTheyDivide) {
    struct Case {
        uint16_t channels, bits;
        Bytes frame;  // one frame, stored
        Bytes mono;   // the mono value, stored
    };
    const Case cases[] = {
        {3, 8, {128, 128, 128}, {128}},
        {7, 8, {6, 6, 6, 6, 6, 6, 6}, {6}},
        {3, 8, {255, 255, 254}, {254}},  // 764 / 3, rounded down
        {3, 16, {0, 0x80, 0, 0x80, 0, 0x80}, {0, 0x80}},
        {4, 16, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF}},
        {3, 24, {1, 2, 3, 1, 2, 3, 1, 2, 3}, {1, 2, 3}},
        {5, 32, Bytes(20, 0xFF), {0xFF, 0xFF, 0xFF, 0xFF}},
        // Two channels still halve each value first: 3 and 3 give 2.
        {2, 24, {3, 0, 0x80, 3, 0, 0x80}, {2, 0, 0x80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " channels of " + std::to_string(c.bits) + " bits");
        Load(c.frame, c.channels, c.bits);
        ConvertChannels();
        EXPECT_EQ(ed.channels, 1);
        EXPECT_EQ(Data(), c.mono);
    }
}

TEST_F(EditConvert, EightToSixteenBitsUsesEachSamplesOwnByte) {
    Load({128, 255, 0, 1}, 2, 8);
    ConvertBits();
    ExpectFormat(2, 16, 2);
    EXPECT_EQ(Data16(), (std::vector<int16_t>{0, 32512, -32768, -32512}));
    EXPECT_TRUE(ed.isModified);
}

TEST_F(EditConvert, SixteenToEightBitsKeepsTheUpperByte) {
    Load16({-32768, -1, 0, 255, 256, 32767}, 1);
    ConvertBits();
    ExpectFormat(1, 8, 6);
    EXPECT_EQ(Data(), (Bytes{0, 127, 128, 128, 129, 255}));
}

TEST_F(EditConvert, BitRoundTrips) {
    Bytes all(256);
    for (int i = 0; i < 256; ++i) all[i] = uint8_t(i);
    Load(all, 2, 8);
    ConvertBits();
    ConvertBits();
    EXPECT_EQ(Data(), all);

    Load16({0x1234, -0x1234, 0x7FFF, -1}, 2);
    ConvertBits();
    ConvertBits();
    EXPECT_EQ(Data16(), (std::vector<int16_t>{0x1200, -0x1300, 0x7F00, -256}));
}

TEST_F(EditConvert, OneFrameConvertsInEveryDirection) {
    Load({200}, 1, 8);
    ConvertChannels();
    EXPECT_EQ(Data(), (Bytes{200, 200}));
    ConvertBits();
    EXPECT_EQ(Data16(), (std::vector<int16_t>{18432, 18432}));
    SwapChannels();
    ConvertChannels();
    EXPECT_EQ(Data16(), (std::vector<int16_t>{18432}));
    ConvertBits();
    EXPECT_EQ(Data(), (Bytes{200}));
    ExpectFormat(1, 8, 1);
}

TEST_F(EditConvert, HalveSampleRate) {
    struct Case {
        uint32_t fileRate, sampleRate;
        bool done;
        uint32_t newRate;
    } cases[] = {
        {10000, 10000, true, 5000}, {9999, 9999, false, 9999},
        {11025, 11025, true, 5512}, {8000, 22050, true, 4000},  // rate bar moved up: carried out
        {22050, 9000, false, 9000},                             // rate bar moved down below 10000
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "file at " << c.fileRate << " Hz, played at " << c.sampleRate);
        Load({10, 11, 12, 13, 14}, 1, 8, c.fileRate);
        ed.sampleRate = c.sampleRate;
        Select(1, 3);
        Mark(4);
        HalveSampleRate();
        if (c.done) {
            EXPECT_EQ(Data(), (Bytes{10, 12}));
            EXPECT_EQ(ed.frameCount, 2u);
            EXPECT_EQ(ed.fileRate, c.newRate);
            EXPECT_TRUE(ed.isModified);
            EXPECT_EQ(ed.viewEnd, 1u);
            EXPECT_FALSE(ed.haveSelection);
            EXPECT_EQ(ed.selEnd, 1u);
        } else {
            EXPECT_EQ(ed.frameCount, 5u);
            EXPECT_EQ(ed.fileRate, c.fileRate);
            EXPECT_FALSE(ed.isModified);
            EXPECT_TRUE(ed.haveSelection);
        }
        EXPECT_EQ(ed.sampleRate, c.newRate) << c.fileRate << " " << c.sampleRate;
        EXPECT_EQ(ed.markerFrame, 4u);  // now past the end
    }
    Load16({1, 2, 3, 4, 5, 6, 7, 8}, 2, 44100);
    HalveSampleRate();
    EXPECT_EQ(Data16(), (std::vector<int16_t>{1, 2, 5, 6}));
    Load({7}, 1, 8, 44100);
    HalveSampleRate();
    EXPECT_EQ(ed.frameCount, 0u);
    EXPECT_EQ(ed.dataBytes, 0u);
    EXPECT_TRUE(ed.haveSample);
}

// Mono/stereo and 8/16 bits look the device's rate up again for the new
// format (warning when it plays none); Halve Sample Rate only compares.
TEST_F(EditConvert, TheDeviceIsCheckedForTheNewFormat) {
    // Mono 8-bit, stereo 8-bit, mono 16-bit, stereo 16-bit.
    const uint32_t rates[4] = {22050, 0, 11025, 44100};
    for (int i = 0; i < 4; ++i) ed.outMaxRate[i] = rates[i];
    Load({1, 2, 3, 4}, 1, 8, 22050);
    ed.maxPlayRate = 22050;
    ConvertChannels();  // stereo 8-bit: not playable at all
    EXPECT_EQ(Boxes(), std::vector<std::string>{msg::kDeviceFormat});
    EXPECT_FALSE(ed.canPlay);
    EXPECT_EQ(ed.maxPlayRate, 0u);
    ConvertBits();  // stereo 16-bit
    EXPECT_TRUE(ed.canPlay);
    EXPECT_EQ(ed.maxPlayRate, 44100u);
    ConvertChannels();  // mono 16-bit, up to 11025 Hz: too slow, no warning
    EXPECT_FALSE(ed.canPlay);
    EXPECT_EQ(ed.maxPlayRate, 11025u);
    EXPECT_TRUE(Boxes().empty());
    HalveSampleRate();  // 11025 Hz: playable again, no new look-up
    EXPECT_TRUE(ed.canPlay);
    EXPECT_EQ(ed.maxPlayRate, 11025u);
    SwapChannels();  // mono: nothing happens
    EXPECT_TRUE(ed.canPlay);
}

TEST_F(EditConvert, ConversionsNeedASample) {
    Load({1, 2, 3, 4}, 2, 8, 44100);
    ed.haveSample = 0;
    SwapChannels();
    ConvertChannels();
    ConvertBits();
    HalveSampleRate();
    EXPECT_EQ(Data(), (Bytes{1, 2, 3, 4}));
    ExpectFormat(2, 8, 2);
    EXPECT_FALSE(ed.isModified);
}

TEST_F(EditConvert, ABlockThatCannotDoubleLeavesTheSampleAsItWas) {
    Bytes big(65536);
    for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i * 3);
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which == 0 ? "mono to stereo" : "8 to 16 bits");
        Load(big, 1, 8);
        SetGlobalMemoryLimit(1);
        if (which == 0)
            ConvertChannels();
        else
            ConvertBits();
        SetGlobalMemoryLimit(0);
        EXPECT_EQ(Boxes(), std::vector<std::string>{msg::kSampleMemory});
        ExpectFormat(1, 8, 65536);
        EXPECT_EQ(Data(), big);
        EXPECT_FALSE(ed.isModified);
        EXPECT_FALSE(IsWaitCursorShown());
    }
    // A doubled length beyond what 32 bits hold fails the same way, before
    // anything touches the data.
    Load(big, 1, 8);
    ed.dataBytes = ed.frameCount = 0x80000000u;
    ConvertBits();
    EXPECT_EQ(Boxes(), std::vector<std::string>{msg::kSampleMemory});
    EXPECT_EQ(ed.bitsPerSample, 8);
    ed.dataBytes = ed.frameCount = 65536;
}

// 8 to 16 bits of more than 32767 channels would need frames of more than
// 65535 bytes: refused with that reason, the sample as it was.
TEST_F(EditConvert, AFrameThatWouldOutgrowItsSizeIsRefusedWithItsReason) {
    for (uint16_t channels : {32767, 32768, 65535}) {
        SCOPED_TRACE(channels);
        Bytes frame(channels);
        for (size_t i = 0; i < frame.size(); ++i) frame[i] = uint8_t(i);
        Load(frame, channels, 8);
        ConvertBits();
        if (channels == 32767) {
            // Converted (the output, having no device here, cannot play it).
            EXPECT_EQ(Boxes(), std::vector<std::string>{msg::kDeviceFormat});
            EXPECT_EQ(ed.bitsPerSample, 16);
            EXPECT_EQ(ed.frameBytes, 65534);
            continue;
        }
        EXPECT_EQ(Boxes(), std::vector<std::string>{msg::kFrameTooLarge});
        EXPECT_EQ(ed.bitsPerSample, 8);
        EXPECT_EQ(ed.frameBytes, channels);
        EXPECT_EQ(Data(), frame);
        EXPECT_FALSE(ed.isModified);
        EXPECT_FALSE(IsWaitCursorShown());
    }
}

TEST_F(EditConvert, APartialLastFrameIsNeverLeftUndefined) {
    // A 16-bit mono file of odd length: two frames and one stray byte.
    Load({1, 0, 2, 0, 0x55}, 1, 16);
    ASSERT_EQ(ed.frameCount, 2u);
    ConvertChannels();
    EXPECT_EQ(ed.dataBytes, 10u);
    EXPECT_EQ(ed.frameCount, 2u);
    EXPECT_EQ(Data(), (Bytes{1, 0, 1, 0, 2, 0, 2, 0, 0, 0}));
    ConvertBits();
    EXPECT_EQ(ed.dataBytes, 5u);
    EXPECT_EQ(ed.frameCount, 2u);
    EXPECT_EQ(Data(), (Bytes{128, 128, 128, 128, 128}));
}

// Every in-place walk against the plain formula applied out of place, over
// every length up to 70 and a few longer ones.
TEST_F(EditConvert, InPlaceWalksMatchThePlainFormulas) {
    std::mt19937 rng(99);
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 70; ++n) lengths.push_back(n);
    for (size_t n : {1023, 1024, 1025, 65537, 100003}) lengths.push_back(n);
    for (size_t n : lengths) {
        Bytes src(n * 4);
        for (auto& b : src) b = uint8_t(rng());
        auto word = [&](size_t i) { return uint16_t(src[2 * i] | src[2 * i + 1] << 8); };
        auto run = [&](auto kernel, size_t bytes) {
            Bytes buf(std::max<size_t>(bytes, src.size()));
            std::copy(src.begin(), src.end(), buf.begin());
            kernel(buf.data());
            buf.resize(bytes);
            return buf;
        };
        auto words = [](const std::vector<uint16_t>& w) {
            Bytes b(w.size() * 2);
            if (!w.empty()) memcpy(b.data(), w.data(), b.size());
            return b;
        };

        // 8 to 16 bits and back, n values.
        std::vector<uint16_t> widened(n);
        for (size_t i = 0; i < n; ++i) widened[i] = uint16_t(src[i] << 8) ^ 0x8000;
        ASSERT_EQ(run([&](uint8_t* p) { WidenBits(p, n); }, 2 * n), words(widened)) << n;
        Bytes narrowed(n);
        for (size_t i = 0; i < n; ++i) narrowed[i] = uint8_t((word(i) ^ 0x8000) >> 8);
        ASSERT_EQ(run([&](uint8_t* p) { NarrowBits(p, n, 16); }, n), narrowed) << n;

        // Mono to stereo and stereo to mono, n frames.
        Bytes dup8(2 * n);
        for (size_t i = 0; i < n; ++i) dup8[2 * i] = dup8[2 * i + 1] = src[i];
        ASSERT_EQ(run([&](uint8_t* p) { MonoToStereo(p, n, 8); }, 2 * n), dup8) << n;
        std::vector<uint16_t> dup16(2 * n);
        for (size_t i = 0; i < n; ++i) dup16[2 * i] = dup16[2 * i + 1] = word(i);
        ASSERT_EQ(run([&](uint8_t* p) { MonoToStereo(p, n, 16); }, 4 * n), words(dup16)) << n;
        Bytes merged8(n);
        for (size_t i = 0; i < n; ++i) merged8[i] = uint8_t(src[2 * i] / 2 + src[2 * i + 1] / 2);
        ASSERT_EQ(run([&](uint8_t* p) { MixDownToMono(p, n, 2, 8); }, n), merged8) << n;
        std::vector<uint16_t> merged16(n);
        for (size_t i = 0; i < n; ++i)
            merged16[i] = uint16_t(((word(2 * i) ^ 0x8000) / 2 + (word(2 * i + 1) ^ 0x8000) / 2) ^ 0x8000);
        ASSERT_EQ(run([&](uint8_t* p) { MixDownToMono(p, n, 2, 16); }, 2 * n), words(merged16)) << n;

        // Every second frame, for each frame size; n / 2 frames remain.
        for (unsigned fb : {1u, 2u, 4u}) {
            SCOPED_TRACE(testing::Message() << "frames of " << fb << " bytes");
            size_t keep = n / 2;
            Bytes kept(keep * fb);
            for (size_t i = 0; i < keep; ++i) memcpy(&kept[i * fb], &src[2 * i * fb], fb);
            ASSERT_EQ(run([&](uint8_t* p) { DropOddFrames(p, keep, fb); }, keep * fb), kept) << n;
        }

        // Swap channels, n frames of each size.
        Bytes swapped8(2 * n), swapped16(4 * n);
        for (size_t i = 0; i < n; ++i) {
            swapped8[2 * i] = src[2 * i + 1];
            swapped8[2 * i + 1] = src[2 * i];
            memcpy(&swapped16[4 * i], &src[4 * i + 2], 2);
            memcpy(&swapped16[4 * i + 2], &src[4 * i], 2);
        }
        ASSERT_EQ(run([&](uint8_t* p) { SwapStereo(p, n, 8); }, 2 * n), swapped8) << n;
        ASSERT_EQ(run([&](uint8_t* p) { SwapStereo(p, n, 16); }, 4 * n), swapped16) << n;
    }
}

}  // namespace
