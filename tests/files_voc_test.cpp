// SPDX-License-Identifier: MIT
// The two VOC layouts through the real reader and writer: the header
// numbers, the rate round trips, files of several blocks and every refusal.
#include "files_fixture.h"

namespace {

class FilesVoc : public FilesFixture {
  protected:
    // Saves the sample in the editor as `name` through Save As and reads
    // the file back through Open.
    Bytes SaveAndReopen(const std::string& name) {
        std::string path = PathOf(name);
        SaveAs(path);
        Bytes file = Read(path);
        Open(path);
        return file;
    }
};

TEST_F(FilesVoc, PlainFileOf500BytesAt8000Hz) {
    Bytes data = Pattern(500);
    LoadSampleBytes(data, 1, 8, 8000);
    Bytes file = SaveAndReopen("plain.voc");
    Bytes expected = VocPrefix();
    AddSoundBlock(expected, 131, data);
    expected.push_back(0);
    ASSERT_EQ(file.size(), 533u);
    EXPECT_EQ(file, expected);
    EXPECT_EQ(file[27] | file[28] << 8 | file[29] << 16, 502);
    ASSERT_TRUE(ed.haveSample);
    EXPECT_EQ(ed.fileType, VocPlain);
    EXPECT_EQ(ed.sampleRate, 8000u);
    EXPECT_EQ(ed.dataBytes, 500u);
    EXPECT_EQ(ed.frameCount, 500u);
    EXPECT_EQ(ed.fileLength, 533u);
    EXPECT_EQ(SampleBytes(), data);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(FilesVoc, ExtendedHeaderFields) {
    Bytes data = Pattern(400);
    LoadSampleBytes(data, 2, 8, 22050);
    Bytes file = SaveAndReopen("ext.voc");
    Bytes expected = VocPrefix();
    // 65536 - 256000000 / 44100 = 59732; 256 - 1000000 / 22050 = 211.
    AddExtendedPair(expected, 59732, 1, data);
    expected[expected.size() - data.size() - 2] = 211;
    expected.push_back(0);
    EXPECT_EQ(file, expected);
    EXPECT_EQ(ed.fileType, VocExtended);
    EXPECT_EQ(ed.channels, 2);
    EXPECT_EQ(ed.frameBytes, 2);
    EXPECT_EQ(ed.frameCount, 200u);
    EXPECT_EQ(SampleBytes(), data);
}

// Whole-number time constants move some rates; the layout follows channels
// and rate.
TEST_F(FilesVoc, RateRoundTrips) {
    struct Case {
        uint16_t channels;
        uint32_t rate, readBack;
        FileType layout;
    } cases[] = {
        {1, 11025, 11111, VocPlain},    {1, 22050, 22222, VocPlain},    {1, 5000, 5000, VocPlain},
        {1, 8000, 8000, VocPlain},      {1, 44100, 44107, VocExtended}, {2, 44100, 44107, VocExtended},
        {2, 22050, 22053, VocExtended}, {2, 11025, 11025, VocExtended}, {1, 22051, 22051, VocExtended},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << "ch " << c.rate);
        LoadSampleBytes(Pattern(64), c.channels, 8, c.rate);
        Bytes file = SaveAndReopen("rate.voc");
        EXPECT_EQ(file.size(), (c.layout == VocPlain ? 32u : 40u) + 64 + 1);
        ASSERT_TRUE(ed.haveSample);
        EXPECT_EQ(ed.fileType, c.layout);
        EXPECT_EQ(ed.sampleRate, c.readBack);
        EXPECT_EQ(ed.channels, c.channels);
        EXPECT_EQ(SampleBytes(), Pattern(64));
        EXPECT_TRUE(Messages().empty());
    }
}

// Rates the time constants cannot express are written as the nearest one
// that they can, a rate of 0 included, instead of wrapping.
TEST_F(FilesVoc, InexpressibleRatesAreLimited) {
    struct Case {
        uint16_t channels;
        uint32_t rate, readBack;
    } cases[] = {{1, 3891, 3906}, {1, 0, 3906}, {1, 1, 3906},
                 {2, 1000, 1953}, {2, 0, 1953}, {1, 3000000, 3011764}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << "ch " << c.rate);
        LoadSampleBytes(Pattern(10), c.channels, 8, c.rate);
        SaveAndReopen("slow.voc");
        ASSERT_TRUE(ed.haveSample);
        EXPECT_EQ(ed.sampleRate, c.readBack);
    }
}

TEST_F(FilesVoc, ThreePlainBlocksJoin) {
    Bytes a = Pattern(100, 1), b = Pattern(200, 2), c = Pattern(300, 3);
    Bytes file = VocPrefix();
    AddSoundBlock(file, 131, a);
    AddSoundBlock(file, 10, b);  // other rates are ignored
    AddSoundBlock(file, 200, c);
    file.push_back(0);
    Open(Write("three.voc", file));
    EXPECT_TRUE(Messages().empty());
    ASSERT_TRUE(ed.haveSample);
    EXPECT_EQ(ed.sampleRate, 8000u);
    EXPECT_EQ(ed.dataBytes, 600u);
    EXPECT_EQ(ed.frameCount, 600u);
    Bytes joined = a;
    joined.insert(joined.end(), b.begin(), b.end());
    joined.insert(joined.end(), c.begin(), c.end());
    EXPECT_EQ(SampleBytes(), joined);
    EXPECT_EQ(ed.fileLength, file.size() - 12);
}

TEST_F(FilesVoc, TwoExtendedPairsJoin) {
    Bytes a = Pattern(120, 4), b = Pattern(80, 5);
    Bytes file = VocPrefix();
    AddExtendedPair(file, 59732, 1, a);
    AddExtendedPair(file, 1234, 0, b);  // mode and rate of the second pair are ignored
    file.push_back(0);
    Open(Write("pairs.voc", file));
    EXPECT_TRUE(Messages().empty());
    ASSERT_TRUE(ed.haveSample);
    EXPECT_EQ(ed.fileType, VocExtended);
    EXPECT_EQ(ed.channels, 2);
    EXPECT_EQ(ed.sampleRate, 22053u);
    EXPECT_EQ(ed.dataBytes, 200u);
    EXPECT_EQ(ed.frameCount, 100u);
    a.insert(a.end(), b.begin(), b.end());
    EXPECT_EQ(SampleBytes(), a);
}

TEST_F(FilesVoc, LastBlockWithoutTerminatorReads) {
    Bytes data = Pattern(50);
    Bytes file = VocPrefix();
    AddSoundBlock(file, 131, data);
    Open(Write("noterm.voc", file));
    EXPECT_TRUE(Messages().empty());
    ASSERT_TRUE(ed.haveSample);
    EXPECT_EQ(SampleBytes(), data);
}

TEST_F(FilesVoc, VersionAndCheckWord) {
    Bytes file = VocPrefix(0x0114);
    AddSoundBlock(file, 131, Pattern(10));
    Open(Write("v114.voc", file));
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(ed.haveSample);

    PutLe(file, voc::kCheckWord, 0x1129, 2);  // the check word of another version
    Open(Write("badcheck.voc", file));
    EXPECT_EQ(Messages(), std::vector<std::string>{msg::kNotVoc});
    EXPECT_FALSE(ed.haveSample);

    file = VocPrefix();
    file[0] = 'c';
    AddSoundBlock(file, 131, Pattern(10));
    Open(Write("badsig.voc", file));
    EXPECT_EQ(Messages(), std::vector<std::string>{msg::kNotVoc});
}

// Further blocks that are not what the layout allows, or that do not fit in
// the file, end the read with the layout's message.
TEST_F(FilesVoc, RefusedFurtherBlocks) {
    auto plain = [](std::initializer_list<uint8_t> tail) {
        Bytes f = VocPrefix();
        AddSoundBlock(f, 131, Pattern(40));
        f.insert(f.end(), tail);
        return f;
    };
    auto extended = [](std::initializer_list<uint8_t> tail) {
        Bytes f = VocPrefix();
        AddExtendedPair(f, 59732, 0, Pattern(40));
        f.insert(f.end(), tail);
        return f;
    };
    struct Case {
        const char* what;
        Bytes file;
        const char* message;
    } cases[] = {
        {"plain, silence block", plain({3, 3, 0, 0, 100, 0, 131, 0}), msg::kVocPlainBlock},
        {"plain, text block", plain({5, 3, 0, 0, 'a', 'b', 0, 0}), msg::kVocPlainBlock},
        {"plain, terminator and more", plain({0, 1, 2}), msg::kVocPlainBlock},
        {"plain, header cut off", plain({1, 10, 0}), msg::kVocPlainBlock},
        {"plain, header of 5 bytes", plain({1, 10, 0, 0, 131}), msg::kVocPlainBlock},
        {"plain, length 0", plain({1, 0, 0, 0, 131, 0, 9, 9}), msg::kVocPlainBlock},
        {"plain, length 1", plain({1, 1, 0, 0, 131, 0, 9, 9}), msg::kVocPlainBlock},
        {"plain, data beyond the file", plain({1, 12, 0, 0, 131, 0, 1, 2, 3}), msg::kVocPlainBlock},
        {"extended, silence block", extended({3, 3, 0, 0, 100, 0, 131, 0}), msg::kVocExtendedBlock},
        {"extended, plain block", extended({1, 4, 0, 0, 131, 0, 1, 2}), msg::kVocExtendedBlock},
        {"extended, type 8 without sound", extended({8, 4, 0, 0, 0, 0, 0, 0, 3, 4, 0, 0, 0, 0, 9}),
         msg::kVocExtendedBlock},
        {"extended, header cut off", extended({8, 4, 0, 0, 0, 0, 0, 0, 1, 4}), msg::kVocPlainBlock},
        {"extended, length 1", extended({8, 4, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0}), msg::kVocPlainBlock},
        {"extended, data beyond the file", extended({8, 4, 0, 0, 0, 0, 0, 0, 1, 9, 0, 0, 0, 0, 1}),
         msg::kVocPlainBlock},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(Write("bad.voc", c.file));
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
        EXPECT_FALSE(ed.haveSample);
    }
}

TEST_F(FilesVoc, FirstBlockLengthBelowTwoIsRefused) {
    for (uint32_t length : {0u, 1u}) {
        SCOPED_TRACE(length);
        Bytes file = VocPrefix();
        AddSoundBlock(file, 131, Pattern(10));
        PutLe(file, voc::kFileHeaderSize + voc::kBlockLength, length, 3);
        Open(Write("first.voc", file));
        EXPECT_EQ(Messages(), std::vector<std::string>{msg::kVocPlainBlock});
        EXPECT_FALSE(ed.haveSample);
    }
}

TEST_F(FilesVoc, FileShorterThanHeaderIsRefused) {
    Bytes plain = VocPrefix();
    AddSoundBlock(plain, 131, {});
    Bytes extended = VocPrefix();
    AddExtendedPair(extended, 59732, 0, {});
    struct Case {
        Bytes file;
        size_t length;
    } cases[] = {{plain, 0}, {plain, 19}, {plain, 31}, {extended, 32}, {extended, 39}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::copy(extended.begin(), extended.end(), ed.headerBuffer);
        Open(Write("short.voc", Bytes(c.file.begin(), c.file.begin() + c.length)));
        EXPECT_EQ(Messages(), std::vector<std::string>{msg::kVocTooShort});
        EXPECT_FALSE(ed.haveSample);
    }
    // Exactly a header whose block holds no data: an empty sample.
    Open(Write("empty.voc", plain));
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(ed.haveSample);
    EXPECT_EQ(ed.dataBytes, 0u);
}

// A first block that claims more than the file holds: what is there loads.
TEST_F(FilesVoc, FirstBlockCutOffByEndOfFile) {
    Bytes data = Pattern(300);
    Bytes file = VocPrefix();
    AddSoundBlock(file, 131, data);
    PutLe(file, voc::kFileHeaderSize + voc::kBlockLength, 5000, 3);
    Open(Write("cut.voc", file));
    EXPECT_EQ(Messages(), std::vector<std::string>{msg::kDataCutOff});
    ASSERT_TRUE(ed.haveSample);
    EXPECT_EQ(ed.dataBytes, 300u);
    EXPECT_EQ(SampleBytes(), data);
}

// 16-bit data under a header that declares 8-bit data would be noise: the
// save is refused and the document keeps its own file.
TEST_F(FilesVoc, SixteenBitSampleIsNotSavedAsVoc) {
    std::string wav = Write("deep.wav", WavFile(1, 11025, 16, Pattern(100)));
    Open(wav);
    ed.isModified = 1;
    SaveAs(PathOf("deep.voc"));
    EXPECT_EQ(Messages(), std::vector<std::string>{msg::kVocEightBit});
    EXPECT_FALSE(Exists(PathOf("deep.voc")));
    EXPECT_EQ(ed.filePath, wav);
    EXPECT_EQ(ed.fileTitle, "deep.wav");
    EXPECT_EQ(ed.fileType, Wav);
    EXPECT_TRUE(ed.isModified);

    // Save of a VOC document that became 16-bit is refused the same way.
    Bytes voc = VocPrefix();
    AddSoundBlock(voc, 131, Pattern(100));
    voc.push_back(0);
    std::string vocPath = Write("was8.voc", voc);
    ed.isModified = 0;
    Open(vocPath);
    ASSERT_EQ(ed.fileType, VocPlain);
    ed.bitsPerSample = 16;
    ed.frameBytes = 2;
    ed.isModified = 1;
    SaveSample();
    EXPECT_EQ(Messages(), std::vector<std::string>{msg::kVocEightBit});
    EXPECT_EQ(Read(vocPath), voc);
    EXPECT_TRUE(ed.isModified);
}

// A block length has 24 bits: longer data are written in several blocks and
// read back whole, in both layouts.
TEST_F(FilesVoc, DataBeyondOneBlockAreSplit) {
    const uint32_t size = 0xFFFFFC * 2 + 1000;
    Bytes data = Pattern(size, 9);
    for (uint16_t channels : {1, 2}) {
        SCOPED_TRACE(channels);
        LoadSampleBytes(data, channels, 8, 11025);
        Bytes file = SaveAndReopen("long.voc");
        uint32_t header = channels == 1 ? 6 : 14, prefix = channels == 1 ? 32 : 40;
        EXPECT_EQ(file.size(), prefix + size + 2 * header + 1);
        ASSERT_TRUE(ed.haveSample);
        EXPECT_EQ(ed.channels, channels);
        EXPECT_EQ(ed.dataBytes, size);
        EXPECT_TRUE(SampleBytes() == data);
        EXPECT_TRUE(Messages().empty());
    }
}

// One block holds up to 0xFFFFFD data bytes (its length field 0xFFFFFF);
// one byte more starts a second block. Plain mono data; only the file's
// first block header and its length are read back here, the data through
// Open.
TEST_F(FilesVoc, TheLargestSingleBlockIsOneBlock) {
    const struct {
        uint32_t size;
        uint32_t blocks;
        uint32_t firstLength;
    } cases[] = {{0xFFFFFD, 1, 0xFFFFFF}, {0xFFFFFE, 2, 0xFFFFFE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        Bytes data = Pattern(c.size, 5);
        LoadSampleBytes(data, 1, 8, 11025);
        std::string path = PathOf("edge.voc");
        SaveAs(path);
        ASSERT_EQ(std::filesystem::file_size(path), 32 + c.size + 6 * (c.blocks - 1) + 1);
        uint8_t head[32] = {};
        std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(head), sizeof head);
        EXPECT_EQ(head[26], 1);
        EXPECT_EQ(uint32_t(head[27] | head[28] << 8 | head[29] << 16), c.firstLength);
        Open(path);
        ASSERT_TRUE(ed.haveSample);
        EXPECT_EQ(ed.dataBytes, c.size);
        EXPECT_TRUE(SampleBytes() == data);
        EXPECT_TRUE(Messages().empty());
    }
}

// The mode byte holds the channel count less one: a sample of more than 256
// channels is refused as VOC, with nothing written, and saves as WAV.
TEST_F(FilesVoc, MoreThan256ChannelsAreRefused) {
    for (uint16_t channels : {256, 257, 512}) {
        SCOPED_TRACE(channels);
        Bytes data = Pattern(channels * 3, 2);
        LoadSampleBytes(data, channels, 8, 11025);
        std::string path = PathOf("wide.voc");
        std::remove(path.c_str());
        ed.isModified = 1;
        if (channels == 256) {
            SaveAndReopen("wide.voc");
            EXPECT_EQ(ed.channels, 256);
            EXPECT_TRUE(SampleBytes() == data);
            EXPECT_TRUE(Messages().empty());
            continue;
        }
        SaveAs(path);
        EXPECT_EQ(Messages(), std::vector<std::string>{msg::kVocChannels});
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_TRUE(ed.isModified);
        EXPECT_EQ(ed.channels, channels);
    }
}

}  // namespace
