// SPDX-License-Identifier: MIT
// The 44-byte WAV layout through the real reader and writer: what is
// accepted, what is refused with which message, and what a save writes.
#include "files/wav_format.h"
#include "files_fixture.h"

namespace {

class FilesWav : public FilesFixture {};

TEST_F(FilesWav, HeaderOfStereo16BitSample) {
    LoadSampleBytes(Pattern(400), 2, 16, 11025);
    ed.fileType = Wav;
    ed.filePath = PathOf("out.wav");
    ASSERT_TRUE(WriteSampleFile());
    Bytes file = Read(ed.filePath);
    ASSERT_EQ(file.size(), 444u);
    EXPECT_EQ(file, WavFile(2, 11025, 16, Pattern(400)));
    // The fields one by one, as the header numbers are given.
    auto le = [&](size_t at, int w) {
        uint32_t v = 0;
        for (int i = 0; i < w; ++i) v |= uint32_t(file[at + i]) << (8 * i);
        return v;
    };
    EXPECT_EQ(le(4, 4), 436u);
    EXPECT_EQ(le(16, 4), 16u);
    EXPECT_EQ(le(20, 2), 1u);
    EXPECT_EQ(le(22, 2), 2u);
    EXPECT_EQ(le(24, 4), 11025u);
    EXPECT_EQ(le(28, 4), 44100u);
    EXPECT_EQ(le(32, 2), 4u);
    EXPECT_EQ(le(34, 2), 16u);
    EXPECT_EQ(le(40, 4), 400u);
    EXPECT_TRUE(Messages().empty());
}

// Open then Save gives back the same bytes, for every layout the editor uses.
TEST_F(FilesWav, OpenAndSaveAreByteIdentical) {
    struct Case {
        uint16_t channels, bits;
        uint32_t rate, bytes;
    } cases[] = {
        {1, 8, 11025, 1001}, {2, 8, 22050, 1000}, {1, 16, 44100, 998}, {2, 16, 8000, 4000}, {1, 8, 5000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << "ch " << c.bits << "bit " << c.bytes);
        Bytes original = WavFile(c.channels, c.rate, c.bits, Pattern(c.bytes, c.bytes));
        std::string path = Write("round.wav", original);
        Open(path);
        ASSERT_TRUE(ed.haveSample);
        EXPECT_EQ(ed.channels, c.channels);
        EXPECT_EQ(ed.bitsPerSample, c.bits);
        EXPECT_EQ(ed.sampleRate, c.rate);
        EXPECT_EQ(ed.fileRate, c.rate);
        EXPECT_EQ(ed.dataBytes, c.bytes);
        EXPECT_EQ(ed.frameBytes, c.channels * c.bits / 8);
        EXPECT_EQ(ed.frameCount, c.bytes / ed.frameBytes);
        EXPECT_EQ(ed.centerValue, c.bits == 8 ? 128 : 0x8000);
        EXPECT_EQ(SampleBytes(), Pattern(c.bytes, c.bytes));
        ed.isModified = 1;
        SaveSample();
        EXPECT_FALSE(ed.isModified);
        EXPECT_EQ(Read(path), original);
        EXPECT_TRUE(Messages().empty());
    }
}

// Every header that is not the canonical shape, or whose layout gives no
// usable frame, is refused; the format of the sample loaded before stays.
TEST_F(FilesWav, RefusedHeaders) {
    struct Case {
        const char* what;
        size_t offset;
        uint32_t value;
        int width;
        const char* message;
    } cases[] = {
        {"riff tag in lower case", wav::kRiffTag, 0x66666972, 4, msg::kNotWav},
        {"RIFX tag", wav::kRiffTag, 0x58464952, 4, msg::kNotWav},
        {"form type", wav::kWaveTag, 0x45564157 ^ 0x20, 4, msg::kNotWav},
        {"fmt tag without blank", wav::kFormatTag, 0x00746d66, 4, msg::kNotWav},
        {"data tag", wav::kDataTag, 0x41544144, 4, msg::kNotWav},
        {"no channels", wav::kChannels, 0, 2, msg::kWavLayout},
        {"no bits", wav::kBits, 0, 2, msg::kWavLayout},
        {"four bits", wav::kBits, 4, 2, msg::kWavLayout},
        {"twelve bits read as words", wav::kBits, 12, 2, msg::kWavLayout},
        {"frame of more than 64 KiB", wav::kChannels, 40000, 2, msg::kWavLayout},
    };
    std::string good = Write("good.wav", WavFile(2, 22050, 16, Pattern(64)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(good);
        ASSERT_TRUE(ed.haveSample);
        Messages();
        Bytes file = WavFile(1, 8000, 8, Pattern(100));
        PutLe(file, c.offset, c.value, c.width);
        if (c.offset == wav::kChannels && c.value == 40000) PutLe(file, wav::kBits, 16, 2);
        Open(Write("bad.wav", file));
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
        EXPECT_FALSE(ed.haveSample);
        EXPECT_EQ(ed.channels, 2);
        EXPECT_EQ(ed.bitsPerSample, 16);
        EXPECT_EQ(ed.sampleRate, 22050u);
        EXPECT_EQ(ed.dataBytes, 64u);
    }
}

// A chunk between the format and the data chunk, or a longer format chunk,
// moves "data" away from offset 36: not a valid file.
TEST_F(FilesWav, ChunkListsAreNotWalked) {
    Bytes file = WavFile(1, 8000, 8, Pattern(10));
    Bytes withList(file.begin(), file.begin() + wav::kDataTag);
    const char list[] = "LIST\4\0\0\0abcd";
    withList.insert(withList.end(), list, list + 12);
    withList.insert(withList.end(), file.begin() + wav::kDataTag, file.end());
    Open(Write("list.wav", withList));
    EXPECT_EQ(Messages(), std::vector<std::string>{msg::kNotWav});
    EXPECT_FALSE(ed.haveSample);
}

// Fields that are not examined may hold anything; a save writes them right.
TEST_F(FilesWav, UnexaminedFieldsAreCorrectedBySave) {
    Bytes data = Pattern(300);
    Bytes file = WavFile(2, 11025, 8, data);
    PutLe(file, wav::kRiffSize, 12345, 4);
    PutLe(file, wav::kFormatSize, 99, 4);
    PutLe(file, wav::kFormatCode, 3, 2);  // not PCM, still read as PCM
    PutLe(file, wav::kByteRate, 7, 4);
    const char tail[] = "LIST\4\0\0\0abcd";  // a chunk after the data
    file.insert(file.end(), tail, tail + 12);
    std::string path = Write("odd.wav", file);
    Open(path);
    EXPECT_TRUE(Messages().empty());
    ASSERT_TRUE(ed.haveSample);
    EXPECT_EQ(SampleBytes(), data);
    SaveSample();
    EXPECT_EQ(Read(path), WavFile(2, 11025, 8, data));
}

TEST_F(FilesWav, WrongBlockAlignWarnsAndLoads) {
    Bytes data = Pattern(200);
    Bytes file = WavFile(1, 22050, 16, data);
    PutLe(file, wav::kBlockAlign, 4, 2);
    std::string path = Write("align.wav", file);
    Open(path);
    EXPECT_EQ(Messages(), std::vector<std::string>{msg::kBadWavHeader});
    ASSERT_TRUE(ed.haveSample);
    EXPECT_EQ(ed.frameBytes, 2);
    EXPECT_EQ(ed.frameCount, 100u);
    SaveSample();
    EXPECT_EQ(Read(path), WavFile(1, 22050, 16, data));
}

// The header warning and then the device warning, one after the other.
TEST_F(FilesWav, HeaderWarningThenDeviceWarning) {
    SetScriptedCaps(WAVE_FORMAT_1M08, 0);
    ProbeDeviceCaps();
    Bytes file = WavFile(1, 11025, 16, Pattern(20));
    PutLe(file, wav::kBlockAlign, 1, 2);
    Open(Write("two.wav", file));
    EXPECT_EQ(Messages(), (std::vector<std::string>{msg::kBadWavHeader, msg::kDeviceFormat}));
    EXPECT_TRUE(ed.haveSample);
    EXPECT_FALSE(ed.canPlay);
}

TEST_F(FilesWav, OddDataSizeIsKeptWhole) {
    Bytes data = Pattern(401);
    std::string path = Write("odd.wav", WavFile(2, 11025, 16, data));
    Open(path);
    ASSERT_TRUE(ed.haveSample);
    EXPECT_EQ(ed.dataBytes, 401u);
    EXPECT_EQ(ed.frameCount, 100u);
    EXPECT_EQ(SampleBytes(), data);
    SaveSample();
    EXPECT_EQ(Read(path), WavFile(2, 11025, 16, data));
}

TEST_F(FilesWav, FileShorterThanHeaderIsRefused) {
    Bytes full = WavFile(1, 8000, 8, {});
    for (size_t length : {size_t(0), size_t(4), size_t(36), size_t(43)}) {
        SCOPED_TRACE(length);
        // Whatever the header area held before must not count.
        std::copy(full.begin(), full.end(), ed.headerBuffer);
        Open(Write("short.wav", Bytes(full.begin(), full.begin() + length)));
        EXPECT_EQ(Messages(), std::vector<std::string>{msg::kWavTooShort});
        EXPECT_FALSE(ed.haveSample);
    }
}

// A data size beyond the end of the file: what is there is loaded, with a
// warning, and no byte of the sample is undefined.
TEST_F(FilesWav, DataCutOffByEndOfFile) {
    Bytes data = Pattern(250);
    Bytes file = WavFile(2, 11025, 8, data);
    PutLe(file, wav::kDataSize, 1000000, 4);
    Open(Write("cut.wav", file));
    EXPECT_EQ(Messages(), std::vector<std::string>{msg::kDataCutOff});
    ASSERT_TRUE(ed.haveSample);
    EXPECT_EQ(ed.dataBytes, 250u);
    EXPECT_EQ(ed.frameCount, 125u);
    EXPECT_EQ(SampleBytes(), data);
}

TEST_F(FilesWav, RiffSizeSaturatesNearFourGiB) {
    ed.channels = 1;
    ed.bitsPerSample = 8;
    ed.sampleRate = 8000;
    ed.dataBytes = 0xFFFFFFF0u;
    BuildWavHeader();
    EXPECT_EQ(ed.headerBuffer[4] | ed.headerBuffer[5] << 8 | ed.headerBuffer[6] << 16 |
                  uint32_t(ed.headerBuffer[7]) << 24,
              0xFFFFFFFFu);
    EXPECT_EQ(ed.headerBuffer[40], 0xF0);
}

}  // namespace
