// SPDX-License-Identifier: MIT
// What makes a new file the same file to its users as the one it replaces:
// owner and group, mode, and every extended attribute (the access and
// default lists of POSIX ACLs are among them).
#pragma once

#include <sys/stat.h>

// Gives the new file `fd` the owner and group of `old`; false where this
// process may not (a file cannot be given away without the right to).
bool GiveOwner(int fd, const struct stat& old);

// Makes the extended attributes of the new file `to` those of `from` (taking
// away any it has of its own, such as an inherited default list) and gives it
// `old`'s mode, after its contents are written: a write takes away set-id
// bits and file capabilities. False where any of them cannot be given.
bool GiveModeAndAttributes(int from, int to, const struct stat& old);
