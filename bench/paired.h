// SPDX-License-Identifier: MIT
// Paired, alternated timings and the rows the benchmarks print: what a row
// compares, the minimum and median of each side's wall time and processor
// time (user + system, every thread of the process and the children it
// waited for), their ratios (subject over reference, lower is better) and
// the goal a ratio must meet.
#pragma once

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

namespace bench {

inline double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// User + system seconds of this process (all its threads, finished ones
// included) and of the children it has waited for.
inline double CpuNow() {
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    rusage self{}, children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    return seconds(self.ru_utime) + seconds(self.ru_stime) + seconds(children.ru_utime) +
           seconds(children.ru_stime);
}

inline double Min(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}
// Not inlined: GCC 12 at -O3 warns falsely about the copy when it is.
[[gnu::noinline]] inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The median of subject[i] / reference[i]: rounds that ran side by side are
// compared with each other, so a slow spell of the machine moves both.
inline double PairedMedian(const std::vector<double>& subject, const std::vector<double>& reference) {
    std::vector<double> r;
    for (size_t i = 0; i < subject.size() && i < reference.size(); ++i)
        if (reference[i] > 0) r.push_back(subject[i] / reference[i]);
    return Median(r);
}

// One timed run: its wall time and its processor time, in seconds.
struct Time {
    double wall = 0, cpu = 0;
};

// Every run of both sides of a row.
struct Pair {
    std::vector<double> subject, reference;        // wall seconds
    std::vector<double> subjectCpu, referenceCpu;  // processor seconds
    void Add(Time s, Time r) {
        subject.push_back(s.wall);
        reference.push_back(r.wall);
        subjectCpu.push_back(s.cpu);
        referenceCpu.push_back(r.cpu);
    }
};

// Runs `f`, which returns either its Time or its wall seconds; for the
// latter, the processor time is this process's (and its reaped children's)
// over the call.
template <class F>
Time Timed(F& f) {
    if constexpr (std::is_same_v<decltype(f()), Time>) {
        return f();
    } else {
        const double cpu = CpuNow();
        const double wall = f();
        return {wall, CpuNow() - cpu};
    }
}

// Runs subject and reference `reps` times each, alternating which goes
// first, and keeps every time.
template <class Subject, class Reference>
Pair Alternate(int reps, Subject subject, Reference reference) {
    Pair p;
    for (int i = 0; i < reps; ++i) {
        Time s, r;
        if (i % 2 == 0) {
            s = Timed(subject);
            r = Timed(reference);
        } else {
            r = Timed(reference);
            s = Timed(subject);
        }
        p.Add(s, r);
    }
    return p;
}

// A goal on one measure: the ratio at most `limit`, judged on the minimum
// and the median (min over min, median over median), or, when `paired`, on
// the median of the per-round ratios alone. A limit of kNoGoal shows the row
// without judging it.
constexpr double kNoGoal = 1e9;
struct Goal {
    double limit = kNoGoal;
    bool paired = false;
    bool Judged() const { return limit < kNoGoal; }
};

inline void Header(const char* title, const char* subjectName, const char* referenceName) {
    std::printf("\n%s\n", title);
    std::printf(
        "  ratio = %s / %s: r.min min over min, r.med median over median, r.pair the median of the\n"
        "  rounds' own ratios; wall and cpu (user + system) in ms; a goal judges min and median unless\n"
        "  it says paired\n",
        subjectName, referenceName);
    std::printf("  %-34s %-30s %-4s %9s %9s %9s %9s %6s %6s %6s  %s\n", "row", "against", "", "min", "med",
                "ref min", "ref med", "r.min", "r.med", "r.pair", "goal");
}

// Prints one measure's line of a row; true when its goal holds.
inline bool MeasureLine(const std::string& row, const std::string& against, const char* what,
                        const std::vector<double>& s, const std::vector<double>& r, Goal goal,
                        const std::string& goalText) {
    if (s.empty() || r.empty()) {
        std::printf("  %-34s %-30s %-4s %9s\n", row.c_str(), against.c_str(), what, "not measured");
        return !goal.Judged();
    }
    const double sm = Min(s), sd = Median(s), rm = Min(r), rd = Median(r);
    const double rmin = rm > 0 ? sm / rm : 0, rmed = rd > 0 ? sd / rd : 0, rpair = PairedMedian(s, r);
    const bool holds = goal.paired ? rpair <= goal.limit : rmin <= goal.limit && rmed <= goal.limit;
    char goalBuf[64];
    std::snprintf(goalBuf, sizeof goalBuf, "<= %.2f%s", goal.limit, goal.paired ? " paired" : "");
    std::printf("  %-34s %-30s %-4s %9.1f %9.1f %9.1f %9.1f %6.2f %6.2f %6.2f  %s %s\n", row.c_str(),
                against.c_str(), what, sm * 1e3, sd * 1e3, rm * 1e3, rd * 1e3, rmin, rmed, rpair,
                !goal.Judged()     ? (goalText.empty() ? "none (shown)" : goalText.c_str())
                : goalText.empty() ? goalBuf
                                   : goalText.c_str(),
                !goal.Judged() ? ""
                : holds        ? "holds"
                               : "NOT MET");
    return holds || !goal.Judged();
}

// Prints a row as two lines, wall time and processor time; true when the
// goals that are given hold.
inline bool Row(const std::string& row, const std::string& against, const Pair& p, Goal wall, Goal cpu = {},
                const std::string& wallText = "", const std::string& cpuText = "") {
    bool ok = MeasureLine(row, against, "wall", p.subject, p.reference, wall, wallText);
    ok = MeasureLine("", "", "cpu", p.subjectCpu, p.referenceCpu, cpu, cpuText) && ok;
    std::fflush(stdout);
    return ok;
}

}  // namespace bench
