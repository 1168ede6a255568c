// SPDX-License-Identifier: MIT
// The file a save writes, found as the kernel finds it: the path is opened,
// so that the kernel follows a symbolic link under its own rules (and refuses
// where they refuse), and the save then works in the folder that really
// holds the open file, by its name there.
#pragma once

#include <sys/stat.h>

#include <string>

#include "files/file_io.h"

struct SaveTarget {
    int folder = -1;   // the folder that holds the file (or will)
    std::string name;  // the file's name in it
    // The existing file, open for writing and, where allowed, for reading;
    // -1 when there is none yet.
    int file = -1;
    bool readable = false;
    // The file was made empty here, through a dangling link, and goes again
    // when the save fails.
    bool created = false;
    // The file is the root of a mount of its own (a file bind-mounted over
    // another), which no rename can replace.
    bool mountPoint = false;
    struct stat st = {};  // of `file`
};

// Opens the target of a save of `path`; Done, or why it cannot be saved.
ReplaceResult OpenSaveTarget(const std::string& path, SaveTarget* target);
// Why no new file can be made in a save's folder, from the error of the try.
ReplaceResult NewFileRefusal(int error);

// Closes what OpenSaveTarget opened; with `failed`, a file it made through a
// dangling link is removed again.
void CloseSaveTarget(SaveTarget* target, bool failed);
