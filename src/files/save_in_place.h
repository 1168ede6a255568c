// SPDX-License-Identifier: MIT
// A save into the existing file itself, for a file that a new one could not
// stand in for: a whole copy of the old contents is made beside it first, so
// that one whole version is on the disk at every moment.
#pragma once

#include <cstdint>
#include <vector>

#include "files/file_io.h"
#include "files/save_cleanup.h"
#include "files/save_steps.h"
#include "files/save_target.h"

// Writes `length` bytes by `write` into `target`'s file, in place: waits for
// the file's lock (another save in place of the same file), makes a flushed,
// named copy of its contents in its folder, writes, cuts and flushes the
// file, and adds the copy to `removals`. A failed write puts the old contents
// back from the copy; the copy stays only where that fails too.
ReplaceResult SaveInPlace(const SaveTarget& target, uint64_t length, const ContentsWriter& write,
                          std::vector<Removal>* removals);
