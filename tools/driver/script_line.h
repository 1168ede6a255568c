// SPDX-License-Identifier: MIT
// One line of a driver script, and whether it fits a command of the
// driver's table: the words that name the command, then its arguments.
//
// A command's name is its words ("tick", "device advance"); a kind letter
// among them stands for one word of that kind ("hscroll N": the bar).
// Its arguments are a pattern of kinds, one a word:
//   N          an unsigned number: decimal, 0x hex or 0 octal
//   X          a signed decimal number
//   W          any word
//   a|b|c      one of these words
//   [K]        the last argument may be left out
//   K...       the last argument may be repeated: one or more words
//   [K...]     none or more words
//   PATH       the rest of the line, spaces and all: one word or more
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

bool ParseNumber(const std::string& s, uint64_t* v);
bool ParseSigned(const std::string& s, int64_t* v);

struct Line {
    int number = 0;
    std::string text;  // as written, for the messages
    std::string code;  // without its comment
    std::vector<std::string> words;

    // Word i, which the table has checked is of its kind.
    uint64_t Number(size_t i) const;
    int64_t Signed(size_t i) const;
    // The line from word i on, for paths with spaces; without the blanks
    // at its end.
    std::string From(size_t i) const;
};

// Line `number` of a script as read: its comment and a carriage return at
// its end are not part of its code.
Line ReadLine(int number, std::string text);

// The count of words that name the command when the line starts with them,
// or 0 when it does not.
size_t NameFits(const Line& line, std::string_view name);

// Whether the words from `first` on are as many as the pattern takes, and
// whether each is of its kind.
bool CountFits(const Line& line, size_t first, std::string_view args);
bool KindsFit(const Line& line, size_t first, std::string_view args);
