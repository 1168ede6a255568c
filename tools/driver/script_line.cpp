// SPDX-License-Identifier: MIT
// A driver script's lines: their words, and the patterns of the commands'
// names and arguments that they are checked against.
#include "script_line.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sstream>

// Succeeds only when the whole string is one number, and leaves *v untouched on failure. Base 0
// takes the radix from the prefix, so "010" gives 8 and "0x10" gives 16.
bool ParseNumber(const std::string& s, uint64_t* v) {
    if (s.empty()) return false;
    char* end = nullptr;
    // strtoull sets errno on overflow but does not clear it on success, so an old error would
    // reject a good number.
    errno = 0;
    unsigned long long n = std::strtoull(s.c_str(), &end, 0);
    // strtoull accepts a minus sign and wraps the value, turning "-1" into the largest unsigned
    // number, hence the test of the first character.
    if (errno || *end || s[0] == '-') return false;
    *v = n;
    return true;
}

// Base 10 is fixed here: "010" is 10, not 8 as in ParseNumber, and "0x10" fails because parsing
// stops at the x.
bool ParseSigned(const std::string& s, int64_t* v) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long long n = std::strtoll(s.c_str(), &end, 10);
    if (errno || *end) return false;
    *v = n;
    return true;
}

uint64_t Line::Number(size_t i) const {
    uint64_t v = 0;
    return ParseNumber(words[i], &v) ? v : 0;
}

int64_t Line::Signed(size_t i) const {
    int64_t v = 0;
    return ParseSigned(words[i], &v) ? v : 0;
}

// Walks over n words in `code` instead of joining `words`, so the spacing inside a path survives:
// "load my  file" with n = 1 gives "my  file".
std::string Line::From(size_t n) const {
    size_t i = 0;
    for (size_t k = 0; k < n; ++k) {
        i = code.find_first_not_of(" \t", i);
        i = code.find_first_of(" \t", i);
        if (i == std::string::npos) return "";
    }
    i = code.find_first_not_of(" \t", i);
    if (i == std::string::npos) return "";
    std::string r = code.substr(i);
    while (!r.empty() && (r.back() == ' ' || r.back() == '\t' || r.back() == '\r')) r.pop_back();
    return r;
}

Line ReadLine(int number, std::string text) {
    Line line;
    line.number = number;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    size_t hash = text.find('#');
    // The cut is made at the first '#', even inside a word: "a#b" leaves "a". This copy must be
    // taken before `text` is moved from below.
    line.code = hash == std::string::npos ? text : text.substr(0, hash);
    line.text = std::move(text);
    std::istringstream in(line.code);
    for (std::string s; in >> s;) line.words.push_back(s);
    return line;
}

namespace {

// One argument of a pattern: its kind, and whether it may be left out or
// repeated.
struct Argument {
    std::string_view kind;
    bool optional = false;
    bool repeated = false;
};

// The parts are views into s, so its characters must outlive them. Runs of spaces yield no empty
// parts.
std::vector<std::string_view> Split(std::string_view s) {
    std::vector<std::string_view> parts;
    for (size_t i = 0; i < s.size();) {
        size_t end = s.find(' ', i);
        if (end == std::string_view::npos) end = s.size();
        if (end > i) parts.push_back(s.substr(i, end - i));
        i = end + 1;
    }
    return parts;
}

std::vector<Argument> Pattern(std::string_view args) {
    std::vector<Argument> pattern;
    for (std::string_view part : Split(args)) {
        Argument a;
        // Brackets come off before the dots, so "[N...]" ends as kind N, both optional and
        // repeated.
        if (part.size() >= 2 && part.front() == '[' && part.back() == ']') {
            a.optional = true;
            part = part.substr(1, part.size() - 2);
        }
        if (part.size() > 3 && part.substr(part.size() - 3) == "...") {
            a.repeated = true;
            part = part.substr(0, part.size() - 3);
        }
        if (part == "PATH") {
            a.repeated = true;
            part = "W";
        }
        a.kind = part;
        pattern.push_back(a);
    }
    return pattern;
}

bool WordFits(const std::string& word, std::string_view kind) {
    uint64_t n = 0;
    int64_t s = 0;
    if (kind == "N") return ParseNumber(word, &n);
    if (kind == "X") return ParseSigned(word, &s);
    if (kind == "W") return true;
    // A choice of words.
    size_t i = 0;
    while (i <= kind.size()) {
        size_t end = kind.find('|', i);
        if (end == std::string_view::npos) end = kind.size();
        if (kind.substr(i, end - i) == word) return true;
        i = end + 1;
    }
    return false;
}

}  // namespace

size_t NameFits(const Line& line, std::string_view name) {
    std::vector<std::string_view> words = Split(name);
    if (line.words.size() < words.size()) return 0;
    for (size_t i = 0; i < words.size(); ++i) {
        // A single capital letter is matched as a kind, not literally: "hscroll N" fits "hscroll 2
        // 5" and returns 2.
        bool kind = words[i].size() == 1 && words[i][0] >= 'A' && words[i][0] <= 'Z';
        if (kind ? !WordFits(line.words[i], words[i]) : line.words[i] != words[i]) return 0;
    }
    return words.size();
}

bool CountFits(const Line& line, size_t first, std::string_view args) {
    std::vector<Argument> pattern = Pattern(args);
    size_t fewest = 0;
    for (const Argument& a : pattern) fewest += a.optional ? 0 : 1;
    // `first` must not exceed the word count, or this unsigned subtraction wraps.
    size_t count = line.words.size() - first;
    if (count < fewest) return false;
    return (!pattern.empty() && pattern.back().repeated) || count <= pattern.size();
}

bool KindsFit(const Line& line, size_t first, std::string_view args) {
    std::vector<Argument> pattern = Pattern(args);
    if (pattern.empty()) return line.words.size() == first;
    for (size_t i = first; i < line.words.size(); ++i) {
        // Extra words take the last argument's kind: with "N W...", four words use entries 0, 1,
        // 1, 1. Missing words go unnoticed here; CountFits detects those.
        size_t k = std::min(i - first, pattern.size() - 1);
        if (!WordFits(line.words[i], pattern[k].kind)) return false;
    }
    return true;
}
