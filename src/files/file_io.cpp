// Whole reads and writes over read(2) and write(2), and the replacing save.
#include "files/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {
// read(2) and write(2) move at most about 2 GiB per call; ask for 1 GiB.
constexpr uint64_t kChunk = uint64_t(1) << 30;

ReadCall readCall = ::read;
WriteCall writeCall = ::write;
bool syncBeforeRename = true;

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

// The file a save really replaces: a symbolic link is followed, so that the
// link stays and its target gets the new contents.
std::string ResolveTarget(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char* real = realpath(path.c_str(), nullptr)) {
            std::string resolved = real;
            std::free(real);
            return resolved;
        }
    }
    return path;
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

mode_t DefaultFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}
}  // namespace

void SetFileSyncForTest(bool on) {
    syncBeforeRename = on;
}

void SetFileCallsForTest(ReadCall r, WriteCall w) {
    readCall = r ? r : ::read;
    writeCall = w ? w : ::write;
}

int64_t ReadFully(int fd, void* buffer, uint64_t count) {
    char* p = static_cast<char*>(buffer);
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
    std::string target = ResolveTarget(path);
    struct stat old;
    bool exists = stat(target.c_str(), &old) == 0;
    // Something that is not a plain file, or a file we may not write, is not
    // replaced behind the user's back.
    if (exists && (!S_ISREG(old.st_mode) || access(target.c_str(), W_OK) != 0))
        return ReplaceResult::CannotCreate;

    size_t slash = target.find_last_of('/');
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temp = FolderOf(target) + "/." + name + ".XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return ReplaceResult::CannotCreate;

    bool ok = true;
    for (const WritePiece& piece : pieces)
        if (ok && piece.count) ok = WriteFully(fd, piece.bytes, piece.count);
    if (ok) {
        if (exists) {
            ok = fchmod(fd, old.st_mode & 07777) == 0;
            // Keeping the owner works only with the right to give files away.
            if (ok && fchown(fd, old.st_uid, old.st_gid) != 0) (void)fchmod(fd, old.st_mode & 0777);
        } else {
            ok = fchmod(fd, DefaultFileMode()) == 0;
        }
    }
    // The new contents must be on the disk before they replace the old ones.
    if (ok && syncBeforeRename) ok = fdatasync(fd) == 0;
    if (close(fd) != 0) ok = false;
    if (ok) ok = rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        unlink(temp.c_str());
        return ReplaceResult::WriteFailed;
    }
    return ReplaceResult::Done;
}
