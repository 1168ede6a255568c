// SPDX-License-Identifier: MIT
// Long reads, saves and copies that are split between threads: every byte
// arrives in its place, a read stops at the end of the file as one read(2)
// would and leaves the file position after what it read, a pipe is read in
// order, a long save of several pieces reads back whole, and the pieces of a
// pass cover every item once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "files/file_io.h"
#include "memory/in_pieces.h"

namespace {

std::vector<uint8_t> Pattern(size_t n, uint32_t seed) {
    std::vector<uint8_t> v(n);
    uint32_t x = seed;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1664525u + 1013904223u;
        v[i] = uint8_t(x >> 24);
    }
    return v;
}

class TempFile {
  public:
    explicit TempFile(const std::vector<uint8_t>& bytes) {
        const char* tmp = std::getenv("TMPDIR");
        path_ = std::string(tmp && *tmp ? tmp : "/tmp") + "/kelvari-long-read-XXXXXX";
        int fd = mkstemp(path_.data());
        EXPECT_GE(fd, 0);
        size_t done = 0;
        while (fd >= 0 && done < bytes.size()) {
            ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += size_t(n);
        }
        EXPECT_EQ(done, bytes.size());
        close(fd);
    }
    ~TempFile() { unlink(path_.c_str()); }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

constexpr size_t kMiB = size_t(1) << 20;

}  // namespace

// Sizes on both sides of the length at which the read is split, from a
// position inside the file as after a header, asking for exactly the rest,
// for less and for more than the file holds.
TEST(FilesLongReads, EveryByteInPlaceAndThePositionAfterIt) {
    struct Case {
        size_t fileBytes, skip;
        int64_t extra;  // asked for beyond the rest of the file (negative: fewer)
    } cases[] = {
        {32 * kMiB + 44 - 1, 44, 0},  {32 * kMiB + 44, 44, 0},         {40 * kMiB + 123, 44, 0},
        {40 * kMiB + 123, 44, -4099}, {40 * kMiB + 123, 44, 5 * kMiB}, {33 * kMiB, 0, 1},
        {96 * kMiB + 7, 4096 + 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fileBytes) + " bytes from " + std::to_string(c.skip) + ", extra " +
                     std::to_string(c.extra));
        const std::vector<uint8_t> bytes = Pattern(c.fileBytes, uint32_t(c.fileBytes));
        TempFile file(bytes);
        int fd = open(file.path().c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        std::vector<uint8_t> head(c.skip);
        ASSERT_EQ(ReadFully(fd, head.data(), c.skip), int64_t(c.skip));
        const size_t rest = c.fileBytes - c.skip;
        const size_t want = size_t(int64_t(rest) + c.extra);
        std::vector<uint8_t> got(want + 16, 0xA5);
        const int64_t n = ReadFully(fd, got.data(), want);
        const size_t expect = want < rest ? want : rest;
        ASSERT_EQ(n, int64_t(expect));
        EXPECT_TRUE(std::equal(got.begin(), got.begin() + long(expect), bytes.begin() + long(c.skip)));
        // Nothing past what was read is touched.
        for (size_t i = expect; i < got.size(); ++i) ASSERT_EQ(got[i], 0xA5) << "at " << i;
        EXPECT_EQ(lseek(fd, 0, SEEK_CUR), off_t(c.skip + expect));
        uint8_t next = 0;
        EXPECT_EQ(read(fd, &next, 1), expect < rest ? 1 : 0);
        if (expect < rest) {
            EXPECT_EQ(next, bytes[c.skip + expect]);
        }
        close(fd);
    }
}

// A pipe has no position to read at: the bytes still arrive whole and in
// order.
TEST(FilesLongReads, PipeIsReadInOrder) {
    const std::vector<uint8_t> bytes = Pattern(34 * kMiB + 5, 7);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::thread writer([&] {
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = write(fds[1], bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += size_t(n);
        }
        close(fds[1]);
    });
    std::vector<uint8_t> got(bytes.size() + kMiB);
    const int64_t n = ReadFully(fds[0], got.data(), got.size());
    writer.join();
    close(fds[0]);
    ASSERT_EQ(n, int64_t(bytes.size()));
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), got.begin()));
}

// Pieces of odd lengths whose joins fall inside the writers' parts, over a
// new file and then over that file again with other bytes.
TEST(FilesLongReads, LongSaveOfSeveralPiecesReadsBackWhole) {
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/kelvari-long-save-XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string path = dir + "/saved.wav";
    for (uint32_t round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const std::vector<uint8_t> a = Pattern(44, 1 + round), b = Pattern(19 * kMiB + 5, 2 + round),
                                   c = Pattern(3, 3 + round), d = Pattern(23 * kMiB + 4097, 4 + round);
        ASSERT_EQ(
            ReplaceFile(
                path,
                {{a.data(), a.size()}, {b.data(), b.size()}, {c.data(), c.size()}, {d.data(), d.size()}}),
            ReplaceResult::Done);
        std::vector<uint8_t> want = a;
        for (const std::vector<uint8_t>* v : {&b, &c, &d}) want.insert(want.end(), v->begin(), v->end());
        int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        std::vector<uint8_t> got(want.size() + 1);
        EXPECT_EQ(ReadFully(fd, got.data(), got.size()), int64_t(want.size()));
        close(fd);
        got.resize(want.size());
        EXPECT_TRUE(got == want);
    }
    WaitForFileCleanup();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

TEST(FilesLongReads, CopyIntoFreshAndPiecesCoverEverything) {
    for (size_t bytes : {size_t(0), size_t(1000), 32 * kMiB - 1, 32 * kMiB, 41 * kMiB + 3}) {
        SCOPED_TRACE(bytes);
        const std::vector<uint8_t> src = Pattern(bytes, 11);
        std::vector<uint8_t> dst(bytes + 8, 0x5A);
        CopyIntoFresh(dst.data(), src.data(), bytes);
        EXPECT_TRUE(std::equal(src.begin(), src.end(), dst.begin()));
        for (size_t i = bytes; i < dst.size(); ++i) EXPECT_EQ(dst[i], 0x5A);
    }
    // Every item once, for item sizes that split and one (3 bytes) that
    // does not divide the pieces' alignment.
    for (size_t itemBytes : {size_t(1), size_t(2), size_t(3), size_t(4)}) {
        for (size_t count : {size_t(1), 33 * kMiB / itemBytes + 1, 50 * kMiB / itemBytes}) {
            SCOPED_TRACE(std::to_string(itemBytes) + " x " + std::to_string(count));
            std::vector<uint8_t> visits(count, 0);
            InPieces(count, itemBytes, [&](size_t from, size_t to) {
                ASSERT_LE(from, to);
                ASSERT_LE(to, count);
                for (size_t i = from; i < to; ++i) ++visits[i];
            });
            size_t wrong = 0;
            for (uint8_t v : visits) wrong += v != 1;
            EXPECT_EQ(wrong, 0u);
        }
    }
}
