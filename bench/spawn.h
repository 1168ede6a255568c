// SPDX-License-Identifier: MIT
// Runs a program as a fresh process and times it: the wall time from just
// before the spawn to the child's exit, its processor time, and what it
// printed.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "paired.h"

extern char** environ;

namespace bench {

struct Spawned {
    bool ok = false;
    double start = 0;    // steady clock, just before the spawn
    double seconds = 0;  // to the child's exit
    double cpu = 0;      // the child's user + system seconds (its threads and its own children)
    std::string out;
};

// Starts argv[0] (found on PATH) with its output to `out` (-1: nowhere) and
// its error output discarded unless `keepErrors`; its process id, or -1.
inline pid_t Start(const std::vector<std::string>& argv, int out, bool keepErrors) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!keepErrors) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (out >= 0)
        posix_spawn_file_actions_adddup2(&actions, out, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Runs argv[0] (found on PATH) with its error output discarded unless
// `keepErrors`; ok when it exits with status 0.
inline Spawned Run(const std::vector<std::string>& argv, bool keepErrors = false) {
    Spawned r;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return r;
    r.start = Now();
    const pid_t pid = Start(argv, fds[1], keepErrors);
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return r;
    }
    char buf[512];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) r.out.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    r.seconds = Now() - r.start;
    r.cpu = double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) / 1e6 +
            double(usage.ru_stime.tv_sec) + double(usage.ru_stime.tv_usec) / 1e6;
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

// The folder this benchmark's executable lives in (the build folder).
inline std::string SelfDir() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string s(buf, size_t(n));
    return s.substr(0, s.rfind('/'));
}

}  // namespace bench
