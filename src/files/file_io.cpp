// SPDX-License-Identifier: MIT
// Whole reads and writes over read(2) and write(2) (long reads over pread(2)
// on two threads), and the replacing save.
#include "files/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "files/save_cleanup.h"
#include "memory/in_pieces.h"

namespace {
// read(2) and write(2) move at most about 2 GiB per call; ask for 1 GiB.
constexpr uint64_t kChunk = uint64_t(1) << 30;
// A save writes in runs of this size and has the disk start on each run
// while it writes the next, so that the flush at the end finds little left.
constexpr uint64_t kFlushRun = uint64_t(2) << 20;
// Symbolic links followed before a path counts as a loop, as the kernel does.
constexpr int kMaxLinks = 40;

ReadCall readCall = ::read;
WriteCall writeCall = ::write;
bool syncBeforeRename = true;
SaveStepHook stepHook = nullptr;

bool StepGoesOn(SaveStep step) {
    return !stepHook || stepHook(step);
}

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

std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The file a save really replaces: symbolic links are followed, whether or
// not the last one points at an existing file, so that the links stay and
// the file they name gets the new contents. False for a loop of links.
bool ResolveTarget(const std::string& path, std::string* target) {
    *target = path;
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat st;
        if (lstat(target->c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        std::string link(st.st_size > 0 ? size_t(st.st_size) + 1 : PATH_MAX, '\0');
        ssize_t n = readlink(target->c_str(), link.data(), link.size());
        if (n <= 0 || size_t(n) >= link.size()) return false;
        link.resize(size_t(n));
        *target = link[0] == '/' ? link : FolderOf(*target) + "/" + link;
    }
    return false;
}

mode_t DefaultFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// A refusal by the folder itself, as opposed to a folder that is not there.
bool FolderRefuses(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

// The new file: unnamed in the folder until it is complete (so that a crash
// while writing leaves nothing behind), or, where the file system has no
// unnamed files, under a hidden save name from the start. `*named` says
// whether `*name` already holds it.
int CreateNewFile(const std::string& folder, std::string* name, bool* named) {
    *named = false;
    if (access("/proc/self/fd", X_OK) == 0) {
        int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
    }
    for (int tries = 0; tries < 100; ++tries) {
        *name = NewSaveName(folder);
        int fd = open(name->c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) *named = true;
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Gives the complete unnamed file a hidden name in the folder.
bool NameNewFile(int fd, const std::string& folder, std::string* name) {
    std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int tries = 0; tries < 100; ++tries) {
        *name = NewSaveName(folder);
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name->c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
        if (errno != EEXIST) return false;
    }
    return false;
}

// Puts the complete new file, under its hidden name, in the target's place.
// An existing target trades places with it in one step: the old contents
// then live on under the hidden name alone, and their blocks are freed when
// that goes, in the background, rather than inside the rename. At every
// moment the folder holds the target, whole, and at most one hidden name.
// Where the file system cannot trade places, a plain rename frees the old
// blocks at once. `*replaced` says whether the hidden name now holds them.
bool PutInPlace(const std::string& newName, const std::string& target, bool exists, bool* replaced) {
    *replaced = false;
    if (exists && renameat2(AT_FDCWD, newName.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
        // Whatever now has the hidden name is removed later: it must be the
        // plain file checked before, not something put there meanwhile.
        struct stat st;
        if (lstat(newName.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            *replaced = true;
            return true;
        }
        renameat2(AT_FDCWD, newName.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE);
        return false;
    }
    return rename(newName.c_str(), target.c_str()) == 0;
}

bool CopyPermissions(int fd, bool exists, const struct stat& old) {
    if (!exists) return fchmod(fd, DefaultFileMode()) == 0;
    if (fchmod(fd, old.st_mode & 07777) != 0) return false;
    // Keeping the owner works only with the right to give files away.
    if (fchown(fd, old.st_uid, old.st_gid) != 0) (void)fchmod(fd, old.st_mode & 0777);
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
    std::string target;
    if (!ResolveTarget(path, &target)) return ReplaceResult::CannotCreate;
    struct stat old;
    bool exists = stat(target.c_str(), &old) == 0;
    // Something that is not a plain file, or a file we may not write, is not
    // replaced behind the user's back.
    if (exists && (!S_ISREG(old.st_mode) || access(target.c_str(), W_OK) != 0))
        return ReplaceResult::CannotCreate;

    std::string folder = FolderOf(target);
    std::string newName;
    bool named = false;
    int fd = CreateNewFile(folder, &newName, &named);
    if (fd < 0) return FolderRefuses(errno) ? ReplaceResult::FolderRefused : ReplaceResult::CannotCreate;
    // Names that an earlier save could not remove (it crashed) go with this
    // one; the folder is listed before this save adds its own.
    std::vector<std::string> leftovers = FindSaveLeftovers(folder);
    if (named) std::erase(leftovers, newName);

    bool ok = WritePieces(fd, pieces) && CopyPermissions(fd, exists, old);
    // The new contents must be on the disk before they replace the old ones.
    if (ok && syncBeforeRename) ok = fdatasync(fd) == 0;
    ok = ok && StepGoesOn(SaveStep::Written);
    if (ok && !named) ok = named = NameNewFile(fd, folder, &newName);
    if (close(fd) != 0) ok = false;
    ok = ok && StepGoesOn(SaveStep::NewNamed);
    bool replaced = false;
    if (ok) ok = PutInPlace(newName, target, exists, &replaced);
    if (!ok) {
        // The target still has its old contents under its own name.
        if (named) leftovers.push_back(newName);
        RemoveLater(std::move(leftovers));
        return ReplaceResult::WriteFailed;
    }
    StepGoesOn(SaveStep::Renamed);
    if (replaced) leftovers.push_back(newName);
    RemoveLater(std::move(leftovers));
    return ReplaceResult::Done;
}
