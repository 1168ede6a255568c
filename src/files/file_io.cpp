// SPDX-License-Identifier: MIT
// Whole reads and writes over read(2) and write(2) (long reads over pread(2)
// on two threads), the save's test seams, and the save's entry (its
// procedure is in save_file.cpp).
#include "files/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "files/save_file.h"
#include "files/save_steps.h"
#include "memory/in_pieces.h"

namespace {
// read(2) and write(2) move at most about 2 GiB per call; ask for 1 GiB.
constexpr uint64_t kChunk = uint64_t(1) << 30;
// A save writes in runs of this size and has the disk start on each run
// while it writes the next, so that the flush at the end finds little left.
constexpr uint64_t kFlushRun = uint64_t(2) << 20;

// The file layer's test seams, not editor state: they outlive every
// document, and ResetEditorState leaves them to the tests that set them.
ReadCall readCall = ::read;     // the read(2) a test may replace
WriteCall writeCall = ::write;  // the write(2) a test may replace
bool syncBeforeRename = true;   // off only where a save is timed apart from the disk
// A test's stop between two steps of a save, and its flush in place of
// fdatasync(2) and fsync(2); read by the background removal too.
std::atomic<SaveStepHook> stepHook{nullptr};
std::atomic<FlushCall> flushCall{nullptr};

bool WriteFully(int fd, const void* buffer, uint64_t count) {
    const char* p = static_cast<const char*>(buffer);
    while (count > 0) {
        ssize_t n = writeCall(fd, p, count < kChunk ? count : kChunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        count -= uint64_t(n);
    }
    return true;
}

// Writes the pieces one after the other, on this thread. After each full
// run the kernel is told to start writing it to the disk (without waiting
// for it): the disk then works while the next run is copied, and the flush
// at the end finds little left. One writer is as fast as several here: a
// file takes one writer at a time, and the others would only spin on its
// lock.
bool WritePieces(int fd, const std::vector<WritePiece>& pieces) {
    uint64_t offset = 0, started = 0;
    for (const WritePiece& piece : pieces) {
        const char* p = static_cast<const char*>(piece.bytes);
        uint64_t left = piece.count;
        while (left > 0) {
            uint64_t n = kFlushRun - (offset - started);
            if (n > left) n = left;
            if (!WriteFully(fd, p, n)) return false;
            p += n;
            left -= n;
            offset += n;
            if (offset - started == kFlushRun) {
                if (syncBeforeRename)
                    sync_file_range(fd, off_t(started), off_t(kFlushRun), SYNC_FILE_RANGE_WRITE);
                started = offset;
            }
        }
    }
    return true;
}
}  // namespace

void SetFileSyncForTest(bool on) {
    syncBeforeRename = on;
}

void SetFileCallsForTest(ReadCall r, WriteCall w) {
    readCall = r ? r : ::read;
    writeCall = w ? w : ::write;
}

void SetSaveStepHookForTest(SaveStepHook hook) {
    stepHook = hook;
}

void SetFlushCallForTest(FlushCall call) {
    flushCall = call;
}

bool SaveStepGoesOn(SaveStep step) {
    SaveStepHook hook = stepHook;
    return !hook || hook(step);
}

bool FlushFile(int fd) {
    if (!syncBeforeRename) return true;
    FlushCall call = flushCall;
    return (call ? call(fd) : fdatasync(fd)) == 0;
}

bool FlushFolder(int fd) {
    if (!syncBeforeRename) return true;
    FlushCall call = flushCall;
    if ((call ? call(fd) : fsync(fd)) == 0) return true;
    // A folder opened only for making names (it may not be read) and a file
    // system that cannot flush folders leave nothing more to do.
    return errno == EBADF || errno == EINVAL;
}

namespace {
// A read this long into fresh memory is split between a few threads: most of
// its time goes into the kernel giving the block its pages (clearing each
// before the data are copied in), and that work spreads over the cores.
constexpr uint64_t kParallelRead = uint64_t(32) << 20;

// Reads `count` bytes at `offset` with pread(2); the bytes read, fewer at
// the end of the file, or -1 on an error.
int64_t ReadRangeAt(int fd, char* p, uint64_t count, uint64_t offset) {
    uint64_t done = 0;
    while (done < count) {
        uint64_t want = count - done < kChunk ? count - done : kChunk;
        ssize_t n = pread(fd, p + done, want, off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += uint64_t(n);
    }
    return int64_t(done);
}

// The long read in pieces, one thread each, from the file's current
// position, which is left after the bytes read as read(2) leaves it. False
// when the file has no position to read at (a pipe): the caller reads
// serially then.
bool ReadInPieces(int fd, char* p, uint64_t count, int64_t* result) {
    off_t start = lseek(fd, 0, SEEK_CUR);
    if (start < 0) return false;
    struct Piece {
        uint64_t from, want;
        int64_t got;
    };
    std::mutex lock;
    std::vector<Piece> read;
    InPieces(size_t(count), 1, [&](size_t from, size_t to) {
        int64_t got = ReadRangeAt(fd, p + from, to - from, uint64_t(start) + from);
        std::lock_guard<std::mutex> g(lock);
        read.push_back({from, to - from, got});
    });
    std::sort(read.begin(), read.end(), [](const Piece& a, const Piece& b) { return a.from < b.from; });
    // The bytes read are those up to the first piece that came up short, as
    // one read would have stopped there.
    int64_t done = 0;
    for (const Piece& piece : read) {
        if (piece.got < 0) return *result = -1, true;
        done += piece.got;
        if (uint64_t(piece.got) < piece.want) break;
    }
    lseek(fd, start + done, SEEK_SET);
    *result = done;
    return true;
}
}  // namespace

int64_t ReadFully(int fd, void* buffer, uint64_t count) {
    char* p = static_cast<char*>(buffer);
    int64_t pieces = 0;
    if (count >= kParallelRead && readCall == ::read && ReadInPieces(fd, p, count, &pieces)) return pieces;
    uint64_t done = 0;
    while (done < count) {
        uint64_t want = count - done < kChunk ? count - done : kChunk;
        ssize_t n = readCall(fd, p + done, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        done += uint64_t(n);
    }
    return int64_t(done);
}

ReplaceResult ReplaceFile(const std::string& path, const std::vector<WritePiece>& pieces) {
    uint64_t length = 0;
    for (const WritePiece& piece : pieces) length += piece.count;
    return SaveFile(path, length, [&](int fd) { return WritePieces(fd, pieces); });
}
