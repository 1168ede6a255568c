// SPDX-License-Identifier: MIT
// Worlds a file test cannot make in its own process: another user, a private
// set of mounts, root without its power over permissions. A body runs in a
// forked child and reports back in words: nothing when all held, "skip: "
// and the reason where the child could not set up its world, else what
// failed.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

// A forked child running a body; Wait() returns what it said.
class Child {
  public:
    void Start(const std::function<std::string()>& body) {
        if (pipe(report_) != 0) {
            said_ = "pipe: " + std::string(std::strerror(errno));
            return;
        }
        pid_ = fork();
        if (pid_ < 0) said_ = "fork: " + std::string(std::strerror(errno));
        if (pid_ == 0) {
            close(report_[0]);
            std::string said = body();
            for (size_t done = 0; done < said.size();) {
                ssize_t n = write(report_[1], said.data() + done, said.size() - done);
                if (n <= 0) break;
                done += size_t(n);
            }
            _exit(0);
        }
        close(report_[1]);
    }
    std::string Wait() {
        if (pid_ <= 0) return said_;
        char buffer[512];
        for (ssize_t n; (n = read(report_[0], buffer, sizeof buffer)) > 0;) said_.append(buffer, size_t(n));
        close(report_[0]);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = 0;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) said_ += " (the child ended abnormally)";
        return said_;
    }

  private:
    int report_[2] = {-1, -1};
    pid_t pid_ = 0;
    std::string said_;
};

inline std::string RunInChild(const std::function<std::string()>& body) {
    Child child;
    child.Start(body);
    return child.Wait();
}

// Runs `body` in a child; skips the test with the child's reason, or fails
// it with what the child saw.
#define EXPECT_IN_CHILD(...)                                                \
    do {                                                                    \
        const std::string said_ = RunInChild(__VA_ARGS__);                  \
        if (said_.rfind("skip: ", 0) == 0) GTEST_SKIP() << said_.substr(6); \
        EXPECT_EQ(said_, "");                                               \
    } while (0)

// Collects what a child's checks found wrong.
class ChildChecks {
  public:
    void operator()(bool held, const std::string& what) {
        if (!held) failed_ += (failed_.empty() ? "" : "; ") + what;
    }
    const std::string& Report() const { return failed_; }

  private:
    std::string failed_;
};

// Makes this (child) process the user `uid` with the group `gid` and the
// further groups `groups`; "" or the reason it could not.
inline std::string BecomeUser(uid_t uid, gid_t gid, const std::vector<gid_t>& groups) {
    if (setgroups(groups.size(), groups.data()) != 0 || setresgid(gid, gid, gid) != 0 ||
        setresuid(uid, uid, uid) != 0)
        return "skip: this test cannot change users (" + std::string(std::strerror(errno)) + ")";
    // As a program started by that user would be.
    prctl(PR_SET_DUMPABLE, 1);
    return "";
}

// Gives this (child) process mounts of its own, so that it may mount over
// the test's files without the rest of the machine seeing it; "" or why not.
inline std::string PrivateMounts() {
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return "skip: this test cannot have mounts of its own (" + std::string(std::strerror(errno)) + ")";
    return "";
}

// Takes the powers that let root read and write past permissions off this
// thread's effective set while it lives (a no-op for other users), so that
// permissions hold as for everyone else.
class WithoutPermissionOverride {
  public:
    WithoutPermissionOverride() {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        syscall(SYS_capget, &header_, saved_);
        __user_cap_data_struct reduced[2];
        std::memcpy(reduced, saved_, sizeof reduced);
        reduced[0].effective &=
            ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        syscall(SYS_capset, &header_, reduced);
    }
    ~WithoutPermissionOverride() { syscall(SYS_capset, &header_, saved_); }

  private:
    __user_cap_header_struct header_ = {};
    __user_cap_data_struct saved_[2] = {};
};
