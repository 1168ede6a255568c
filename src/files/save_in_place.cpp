// SPDX-License-Identifier: MIT
// Writing a file in place beside a whole copy of its old contents.
#include "files/save_in_place.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// How long a save waits for another save in place of the same file.
constexpr auto kLockWait = std::chrono::seconds(10);
constexpr size_t kCopyBuffer = size_t(1) << 20;

// Takes the write lock of the file; true also where the file system has no
// such locks. Two saves in place of one file would mix their contents.
bool LockFile(int fd) {
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    const auto until = std::chrono::steady_clock::now() + kLockWait;
    while (fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        if (errno != EAGAIN && errno != EACCES && errno != EINTR) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void UnlockFile(int fd) {
    struct flock lock = {};
    lock.l_type = F_UNLCK;
    lock.l_whence = SEEK_SET;
    fcntl(fd, F_OFD_SETLK, &lock);
}

bool CopyByReading(int from, int to, uint64_t length) {
    std::vector<char> buffer(kCopyBuffer);
    for (uint64_t at = 0; at < length;) {
        size_t want = length - at < buffer.size() ? size_t(length - at) : buffer.size();
        ssize_t n = pread(from, buffer.data(), want, off_t(at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = pwrite(to, buffer.data() + done, size_t(n - done), off_t(at + uint64_t(done)));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            done += w;
        }
        at += uint64_t(n);
    }
    return true;
}

// Copies the first `length` bytes of `from` to the same offsets of `to`, in
// the kernel where it can, and cuts `to` to that length.
bool CopyContents(int from, int to, uint64_t length) {
    off_t in = 0, out = 0;
    while (uint64_t(in) < length) {
        ssize_t n = copy_file_range(from, &in, to, &out, size_t(length - uint64_t(in)), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && in == 0 &&
            (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)) {
            if (!CopyByReading(from, to, length)) return false;
            break;
        }
        if (n <= 0) return false;
    }
    return ftruncate(to, off_t(length)) == 0;
}

// The new contents from the start of the file, cut to their length, flushed.
bool WriteContents(int fd, uint64_t length, const ContentsWriter& write) {
    return lseek(fd, 0, SEEK_SET) == 0 && write(fd) && ftruncate(fd, off_t(length)) == 0 && FlushFile(fd) &&
           SaveStepGoesOn(SaveStep::WrittenInPlace);
}
}  // namespace

ReplaceResult SaveInPlace(const SaveTarget& t, uint64_t length, const ContentsWriter& write,
                          std::vector<Removal>* removals) {
    // The copy is read from the file itself.
    if (!t.readable) return ReplaceResult::CannotCreate;
    if (!LockFile(t.file)) return ReplaceResult::WriteFailed;
    std::string name;
    bool named = false;
    int copy = CreateHiddenFile(t.folder, 0600, &name, &named);
    if (copy < 0) {
        ReplaceResult refusal = NewFileRefusal(errno);
        UnlockFile(t.file);
        return refusal;
    }
    // The copy has its name only once it is whole on the disk: a name of
    // this kind always holds a whole earlier version.
    struct stat now;
    bool ok = fstat(t.file, &now) == 0;
    const uint64_t oldLength = ok ? uint64_t(now.st_size) : 0;
    ok = ok && CopyContents(t.file, copy, oldLength) && FlushFile(copy) &&
         NameHiddenFile(
             copy, t.folder, [&] { return NewCopyName(t.name); }, &named, &name) &&
         FlushFolder(t.folder) && SaveStepGoesOn(SaveStep::CopyMade);
    bool keepCopy = false;
    if (ok && !WriteContents(t.file, length, write)) {
        ok = false;
        // The old contents go back; should that fail too, the copy is the
        // whole old version and stays for the user.
        keepCopy = !CopyContents(copy, t.file, oldLength) || !FlushFile(t.file);
    }
    close(copy);
    if (named && !keepCopy) removals->push_back({name, true});
    UnlockFile(t.file);
    return ok ? ReplaceResult::Done : ReplaceResult::WriteFailed;
}
