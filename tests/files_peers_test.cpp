// SPDX-License-Identifier: MIT
// Files the editor writes, read by two other programs (sox and libsndfile's
// sndfile-info), and VOC files that sox writes, read by the editor. The tests
// run when the tools are installed and are skipped otherwise.
#include <cstdio>
#include <regex>

#include "files_fixture.h"

namespace {

bool HaveTool(const char* name) {
    std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Runs a shell command and returns what it printed on standard output.
std::string RunTool(const std::string& command, int* status = nullptr) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[65536];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        int rc = pclose(pipe);
        if (status) *status = rc;
    }
    return out;
}

std::string Quote(const std::string& path) {
    return "'" + path + "'";
}

long Field(const std::string& text, const std::string& name) {
    std::smatch m;
    if (!std::regex_search(text, m, std::regex(name + R"(\s*:\s*(\d+))"))) return -1;
    return std::stol(m[1]);
}

class FilesPeers : public FilesFixture {
  protected:
    void SetUp() override {
        FilesFixture::SetUp();
        if (!HaveTool("sox") || !HaveTool("soxi") || !HaveTool("sndfile-info"))
            GTEST_SKIP() << "sox, soxi or sndfile-info is not installed";
    }

    // What sox reads from a file: its format and its samples as raw bytes.
    struct SoxView {
        long channels, rate, bits, samples;
        Bytes data;
    };
    static SoxView Sox(const std::string& path) {
        std::string q = Quote(path);
        SoxView v;
        v.channels = std::stol("0" + RunTool("soxi -c " + q));
        v.rate = std::stol("0" + RunTool("soxi -r " + q));
        v.bits = std::stol("0" + RunTool("soxi -p " + q));
        v.samples = std::stol("0" + RunTool("soxi -s " + q));
        std::string raw = RunTool("sox -V1 " + q + " -t raw -");
        v.data.assign(raw.begin(), raw.end());
        return v;
    }
};

TEST_F(FilesPeers, WavFilesTheEditorWrites) {
    struct Case {
        uint16_t channels, bits;
        uint32_t rate;
    } cases[] = {{1, 8, 11025}, {2, 8, 22050}, {1, 16, 44100}, {2, 16, 8000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << "ch " << c.bits << "bit");
        Bytes data = Pattern(4000, c.rate);
        LoadSampleBytes(data, c.channels, c.bits, c.rate);
        std::string path = PathOf("peer.wav");
        SaveAs(path);
        ASSERT_TRUE(Messages().empty());
        uint32_t frames = 4000 / (c.channels * c.bits / 8);

        SoxView sox = Sox(path);
        EXPECT_EQ(sox.channels, c.channels);
        EXPECT_EQ(sox.rate, long(c.rate));
        EXPECT_EQ(sox.bits, c.bits);
        EXPECT_EQ(sox.samples, long(frames));
        EXPECT_TRUE(sox.data == data);

        std::string info = RunTool("sndfile-info " + Quote(path));
        EXPECT_EQ(Field(info, "Channels"), c.channels) << info;
        EXPECT_EQ(Field(info, "Sample Rate"), long(c.rate)) << info;
        EXPECT_EQ(Field(info, "Frames"), long(frames)) << info;
        EXPECT_EQ(info.find("Should"), std::string::npos) << info;  // libsndfile's header complaints
    }
}

// Both VOC layouts, and data too long for one block (written as several).
TEST_F(FilesPeers, VocFilesTheEditorWrites) {
    struct Case {
        uint16_t channels;
        uint32_t rate, soxRate, bytes;
        bool sndfile;
    } cases[] = {
        {1, 8000, 8000, 4000, true},
        {1, 22050, 22222, 3000, true},
        {2, 8000, 8000, 4000, true},
        {2, 22050, 22053, 3000, true},
        {1, 44100, 44107, 2000, true},
        // libsndfile reads only the first block of a file; sox reads them all.
        {2, 11025, 11025, 0xFFFFFC + 5000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << "ch " << c.rate << " Hz");
        Bytes data = Pattern(c.bytes, c.rate);
        LoadSampleBytes(data, c.channels, 8, c.rate);
        std::string path = PathOf("peer.voc");
        SaveAs(path);
        ASSERT_TRUE(Messages().empty());

        SoxView sox = Sox(path);
        EXPECT_EQ(sox.channels, c.channels);
        EXPECT_NEAR(sox.rate, long(c.soxRate), 1);
        EXPECT_EQ(sox.bits, 8);
        EXPECT_TRUE(sox.data == data);  // VOC has no frame count for soxi

        if (!c.sndfile) continue;
        std::string info = RunTool("sndfile-info " + Quote(path));
        EXPECT_EQ(Field(info, "Channels"), c.channels) << info;
        EXPECT_NEAR(Field(info, "Sample Rate"), long(c.soxRate), 1) << info;
        EXPECT_EQ(Field(info, "Frames"), long(c.bytes / c.channels)) << info;
    }
}

// VOC files that sox writes open with the rate that their time constants
// give under the editor's rules, the channels of their layout and the data.
TEST_F(FilesPeers, VocFilesSoxWrites) {
    struct Case {
        uint16_t channels, bits;
        uint32_t rate;
        FileType layout;
    } cases[] = {
        {1, 8, 8000, VocPlain},     {1, 8, 11025, VocPlain},     {2, 8, 8000, VocExtended},
        {2, 8, 22050, VocExtended}, {2, 16, 11025, VocExtended}, {1, 16, 22050, VocPlain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << "ch " << c.bits << "bit " << c.rate << " Hz");
        Bytes data = Pattern(6000, c.channels);
        std::string wav = Write("in.wav", WavFile(c.channels, c.rate, c.bits, data));
        std::string voc = PathOf("out.voc");
        int status = -1;
        RunTool("sox -V1 " + Quote(wav) + " -b 8 " + Quote(voc), &status);
        ASSERT_EQ(status, 0);
        Bytes file = Read(voc);
        ASSERT_GE(file.size(), 40u);
        uint32_t rate = c.layout == VocPlain
                            ? 1000000u / (256u - file[30])
                            : 256000000u / (65536u - (file[30] | file[31] << 8)) / (c.channels == 1 ? 1 : 2);
        Open(voc);
        EXPECT_TRUE(Messages().empty());
        ASSERT_TRUE(ed.haveSample);
        EXPECT_EQ(ed.fileType, c.layout);
        EXPECT_EQ(ed.channels, c.channels);
        EXPECT_EQ(ed.bitsPerSample, 8);
        EXPECT_EQ(ed.sampleRate, rate);
        EXPECT_LE(std::abs(long(rate) - long(c.rate)), long(c.rate) / 50);
        uint32_t frames = 6000u / (c.channels * c.bits / 8);
        EXPECT_EQ(ed.frameCount, frames);
        // 8-bit sources arrive unchanged; 16-bit ones are reduced by sox.
        if (c.bits == 8) {
            EXPECT_TRUE(SampleBytes() == data);
        }
    }
}

}  // namespace
