// SPDX-License-Identifier: MIT
// The calls of a save that the test seams of file_io.h watch and stop,
// shared by the files that make up the save.
#pragma once

#include <cstdint>
#include <functional>

#include "files/file_io.h"

// Calls the test's step hook, if there is one; false makes the step fail.
bool SaveStepGoesOn(SaveStep step);

// Puts a file's data (fdatasync(2)) or a folder's names (fsync(2)) on the
// disk; true without a call while a benchmark has the flushes off.
bool FlushFile(int fd);
bool FlushFolder(int fd);

// Writes a save's new contents into `fd` from the start of the file.
using ContentsWriter = std::function<bool(int fd)>;
