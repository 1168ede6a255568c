// SPDX-License-Identifier: MIT
// Hidden names of a save's files, finding what earlier saves left behind, and
// the thread that removes them.
#include "files/save_cleanup.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <random>
#include <thread>

#include "files/file_io.h"

const char* const kSaveNamePrefix = ".kelvari-save-";

namespace {
constexpr size_t kSuffixLength = 12;
constexpr char kSuffixChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// One thread that unlinks queued paths; the program's end waits for it, so
// that a folder is left clean after a normal exit.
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
    void Add(std::vector<std::string> paths) {
        {
            std::lock_guard<std::mutex> hold(lock_);
            for (std::string& p : paths) queue_.push_back(std::move(p));
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        }
        wake_.notify_all();
    }
    void WaitIdle() {
        std::unique_lock<std::mutex> hold(lock_);
        idle_.wait(hold, [this] { return queue_.empty() && !busy_; });
    }

  private:
    void Run() {
        std::unique_lock<std::mutex> hold(lock_);
        for (;;) {
            wake_.wait(hold, [this] { return stop_ || !queue_.empty(); });
            if (queue_.empty()) return;
            std::string path = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
            hold.unlock();
            unlink(path.c_str());
            hold.lock();
            busy_ = false;
            if (queue_.empty()) idle_.notify_all();
        }
    }
    std::mutex lock_;
    std::condition_variable wake_, idle_;
    std::deque<std::string> queue_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;
};

// One for the process, not editor state: it outlives every document and is
// joined when the program ends.
Remover& TheRemover() {
    static Remover remover;
    return remover;
}

bool IsSaveName(const char* name) {
    size_t prefix = std::strlen(kSaveNamePrefix);
    if (std::strncmp(name, kSaveNamePrefix, prefix) != 0) return false;
    if (std::strlen(name) != prefix + kSuffixLength) return false;
    for (const char* c = name + prefix; *c; ++c)
        if (!std::strchr(kSuffixChars, *c)) return false;
    return true;
}
}  // namespace

std::string NewSaveName(const std::string& folder) {
    // The process's source of names, not editor state: nothing of it is seen.
    static std::mt19937_64 random{std::random_device{}()};
    std::string name = folder + "/" + kSaveNamePrefix;
    for (size_t i = 0; i < kSuffixLength; ++i) name += kSuffixChars[random() % (sizeof kSuffixChars - 1)];
    return name;
}

std::vector<std::string> FindSaveLeftovers(const std::string& folder) {
    std::vector<std::string> found;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return found;
    while (dirent* entry = readdir(dir)) {
        if (!IsSaveName(entry->d_name)) continue;
        // Only plain files: a folder or a link of that name is not ours.
        struct stat st;
        if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            found.push_back(folder + "/" + entry->d_name);
    }
    closedir(dir);
    return found;
}

void RemoveLater(std::vector<std::string> paths) {
    if (!paths.empty()) TheRemover().Add(std::move(paths));
}

void WaitForFileCleanup() {
    TheRemover().WaitIdle();
}
