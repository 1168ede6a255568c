// SPDX-License-Identifier: MIT
// Hidden names of a save's files, their locks, finding what earlier saves
// left behind, and the thread that removes them.
#include "files/save_cleanup.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <random>
#include <thread>

#include "files/file_io.h"
#include "files/save_steps.h"

const char* const kSaveNamePrefix = ".kelvari-save-";
const char* const kCopyNamePrefix = ".kelvari-copy-";

namespace {
constexpr size_t kSuffixLength = 12;
constexpr char kSuffixChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int kNameTries = 100;

// One thread that unlinks queued names, folder by folder, and flushes each
// folder after its names are gone; the program's end waits for it, so that a
// folder is left clean after a normal exit.
class Remover {
  public:
    ~Remover() {
        {
            std::lock_guard<std::mutex> hold(lock_);
            stop_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    void Add(int folder, std::vector<Removal> removals) {
        {
            std::lock_guard<std::mutex> hold(lock_);
            queue_.push_back({folder, std::move(removals)});
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        }
        wake_.notify_all();
    }
    void WaitIdle() {
        std::unique_lock<std::mutex> hold(lock_);
        idle_.wait(hold, [this] { return queue_.empty() && !busy_; });
    }

  private:
    struct Batch {
        int folder;
        std::vector<Removal> removals;
    };
    void Run() {
        std::unique_lock<std::mutex> hold(lock_);
        for (;;) {
            wake_.wait(hold, [this] { return stop_ || !queue_.empty(); });
            if (queue_.empty()) return;
            Batch batch = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
            hold.unlock();
            Remove(batch);
            hold.lock();
            busy_ = false;
            if (queue_.empty()) idle_.notify_all();
        }
    }
    static void Remove(const Batch& batch);

    std::mutex lock_;
    std::condition_variable wake_, idle_;
    std::deque<Batch> queue_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;
};

// The process's remover, not editor state: it outlives every document. A
// forked child (a test's second editor) has none of its parent's threads, so
// it starts a remover of its own; the parent's copy is left as it was at the
// fork.
Remover& TheRemover() {
    static Remover first;
    static const pid_t firstProcess = getpid();
    static Remover* forked = nullptr;
    static pid_t forkedProcess = 0;
    if (getpid() == firstProcess) return first;
    if (forkedProcess != getpid()) {
        forked = new Remover;
        forkedProcess = getpid();
    }
    return *forked;
}

std::string RandomSuffix() {
    // The process's source of names, not editor state: nothing of it is seen.
    static std::mutex lock;
    static std::mt19937_64 random;
    static pid_t seededFor = 0;
    std::lock_guard<std::mutex> hold(lock);
    // Seeded again in a forked child, so that it draws names of its own.
    if (seededFor != getpid()) {
        random.seed(std::random_device{}());
        seededFor = getpid();
    }
    std::string suffix;
    for (size_t i = 0; i < kSuffixLength; ++i) suffix += kSuffixChars[random() % (sizeof kSuffixChars - 1)];
    return suffix;
}

// Whether `name` is `prefix` followed by a random suffix and then `rest`.
bool IsHiddenName(const char* name, const char* prefix, const std::string& rest) {
    size_t length = std::strlen(prefix);
    if (std::strncmp(name, prefix, length) != 0) return false;
    if (std::strlen(name) != length + kSuffixLength + rest.size()) return false;
    for (size_t i = length; i < length + kSuffixLength; ++i)
        if (!std::strchr(kSuffixChars, name[i])) return false;
    return rest == name + length + kSuffixLength;
}

// The part of a copy's name after its random suffix.
std::string CopyNameEnd(const std::string& name) {
    std::string end = "-" + name;
    const size_t room = NAME_MAX - std::strlen(kCopyNamePrefix) - kSuffixLength;
    if (end.size() > room) end.resize(room);
    return end;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Holds an open file description lock for writing over the whole file while
// `fd` stays open. A file system without such locks saves without them; its
// leftovers then stay until a user removes them, as no lock can be taken.
void LockAsBeingWritten(int fd) {
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    while (fcntl(fd, F_OFD_SETLKW, &lock) != 0 && errno == EINTR) {
    }
}

// Removes `name` from `folder` if it is a plain file that no save holds open
// for writing: the read lock taken here is refused while a writer's lock
// stands, and held while the name goes, so that no save can begin with it.
bool RemoveWhenUnlocked(int folder, const std::string& name) {
    int fd = openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat open, named;
    struct flock lock = {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    bool removed = fstat(fd, &open) == 0 && S_ISREG(open.st_mode) && fcntl(fd, F_OFD_SETLK, &lock) == 0 &&
                   fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(open, named) &&
                   unlinkat(folder, name.c_str(), 0) == 0;
    close(fd);
    return removed;
}

void Remover::Remove(const Batch& batch) {
    bool any = false;
    for (const Removal& r : batch.removals) {
        bool removed = r.whenUnlocked ? RemoveWhenUnlocked(batch.folder, r.name)
                                      : unlinkat(batch.folder, r.name.c_str(), 0) == 0;
        any = any || removed;
    }
    if (any) {
        SaveStepGoesOn(SaveStep::Removed);
        FlushFolder(batch.folder);
    }
    close(batch.folder);
}

std::vector<std::string> FindNames(int folder, const char* prefix, const std::string& rest) {
    std::vector<std::string> found;
    int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = listing >= 0 ? fdopendir(listing) : nullptr;
    if (!dir) {
        if (listing >= 0) close(listing);
        return found;
    }
    while (dirent* entry = readdir(dir)) {
        if (!IsHiddenName(entry->d_name, prefix, rest)) continue;
        // Only plain files: a folder or a link of that name is not ours.
        struct stat st;
        if (fstatat(folder, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            found.push_back(entry->d_name);
    }
    closedir(dir);
    return found;
}
}  // namespace

std::string NewSaveName() {
    return kSaveNamePrefix + RandomSuffix();
}

std::string NewCopyName(const std::string& name) {
    return kCopyNamePrefix + RandomSuffix() + CopyNameEnd(name);
}

int CreateHiddenFile(int folder, mode_t mode, std::string* name, bool* named) {
    *named = false;
    if (access("/proc/self/fd", X_OK) == 0) {
        int fd = openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
        if (fd >= 0) LockAsBeingWritten(fd);
        if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
    }
    for (int tries = 0; tries < kNameTries; ++tries) {
        *name = NewSaveName();
        int fd = openat(folder, name->c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, mode);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return -1;
        // Another save's clean-up may have taken the name away before the
        // lock stood: then it is made again under another.
        LockAsBeingWritten(fd);
        struct stat open, now;
        if (fstat(fd, &open) == 0 && fstatat(folder, name->c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
            SameFile(open, now)) {
            *named = true;
            return fd;
        }
        close(fd);
    }
    errno = EEXIST;
    return -1;
}

bool NameHiddenFile(int fd, int folder, const std::function<std::string()>& fresh, bool* named,
                    std::string* name) {
    std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int tries = 0; tries < kNameTries; ++tries) {
        std::string next = fresh();
        int done = *named ? renameat2(folder, name->c_str(), folder, next.c_str(), RENAME_NOREPLACE)
                          : linkat(AT_FDCWD, self.c_str(), folder, next.c_str(), AT_SYMLINK_FOLLOW);
        // A file system that cannot refuse to replace takes the plain rename:
        // the fresh name is random.
        if (done != 0 && *named && errno == EINVAL)
            done = renameat(folder, name->c_str(), folder, next.c_str());
        if (done == 0) {
            *name = next;
            *named = true;
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

std::vector<std::string> FindSaveLeftovers(int folder) {
    return FindNames(folder, kSaveNamePrefix, "");
}

std::vector<std::string> FindCopiesOf(int folder, const std::string& name) {
    return FindNames(folder, kCopyNamePrefix, CopyNameEnd(name));
}

void RemoveLater(int folder, std::vector<Removal> removals) {
    if (removals.empty()) return;
    int own = fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (own >= 0) TheRemover().Add(own, std::move(removals));
}

void WaitForFileCleanup() {
    TheRemover().WaitIdle();
}
