// SPDX-License-Identifier: MIT
// Paired, alternated timings and the rows the benchmarks print: what a row
// compares, the minimum and median of each side, their ratios (subject over
// reference, lower is faster) and the goal the ratio must meet.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

inline double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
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

// Runs subject and reference `reps` times each, alternating which goes
// first, and keeps every time (seconds).
struct Pair {
    std::vector<double> subject, reference;
};
template <class Subject, class Reference>
Pair Alternate(int reps, Subject subject, Reference reference) {
    Pair p;
    for (int i = 0; i < reps; ++i) {
        if (i % 2 == 0) {
            p.subject.push_back(subject());
            p.reference.push_back(reference());
        } else {
            p.reference.push_back(reference());
            p.subject.push_back(subject());
        }
    }
    return p;
}

inline void Header(const char* title, const char* subjectName, const char* referenceName) {
    std::printf("\n%s\n", title);
    std::printf(
        "  ratio = %s / %s (min over min, median over median); a goal holds when both ratios meet it\n",
        subjectName, referenceName);
    std::printf("  %-34s %-30s %9s %9s %9s %9s %6s %6s  %s\n", "row", "against", "min ms", "med ms",
                "ref min", "ref med", "r.min", "r.med", "goal");
}

// Prints one row; true when the goal (ratio <= goal) holds on both ratios.
inline bool Row(const std::string& row, const std::string& against, const Pair& p, double goal,
                const std::string& goalText = "") {
    double sm = Min(p.subject), sd = Median(p.subject), rm = Min(p.reference), rd = Median(p.reference);
    double rmin = rm > 0 ? sm / rm : 0, rmed = rd > 0 ? sd / rd : 0;
    bool holds = rmin <= goal && rmed <= goal;
    const bool shownOnly = goal >= 1e8;  // a row with no goal of its own
    char goalBuf[64];
    std::snprintf(goalBuf, sizeof goalBuf, "<= %.2f", goal);
    std::printf("  %-34s %-30s %9.1f %9.1f %9.1f %9.1f %6.2f %6.2f  %s %s\n", row.c_str(), against.c_str(),
                sm * 1e3, sd * 1e3, rm * 1e3, rd * 1e3, rmin, rmed,
                goalText.empty() ? goalBuf : goalText.c_str(),
                shownOnly ? ""
                : holds   ? "holds"
                          : "NOT MET");
    std::fflush(stdout);
    return holds;
}

}  // namespace bench
