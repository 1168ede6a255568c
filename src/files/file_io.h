// SPDX-License-Identifier: MIT
// Whole reads and writes of the sample files: loops over partial transfers
// (one call moves at most about 2 GiB), and a save that replaces the target
// only once every byte has reached a new file beside it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// Reads `count` bytes into `buffer`, calling read(2) once per chunk and again
// after a partial read; a long read from a file with a position is split
// between a few threads (pread(2)) and leaves the position after the bytes
// read. Returns the bytes read, fewer at the end of the file, or -1 on an
// error.
int64_t ReadFully(int fd, void* buffer, uint64_t count);

// One run of bytes of a file being written.
struct WritePiece {
    const void* bytes;
    uint64_t count;
};

// CannotCreate: the target is no plain file we may write, or its folder does
// not exist; FolderRefused: the folder exists but allows no new file in it.
enum class ReplaceResult { Done, CannotCreate, FolderRefused, WriteFailed };

// Writes the pieces in order to a new file in the target's folder, flushes
// it, gives it the target's permissions (a new target gets the usual ones)
// and renames it over `path`; a symbolic link is followed to its target,
// which need not exist yet, and stays. Any failure removes the new file and
// leaves the target as it was. The replaced file keeps a hidden name until a
// background thread removes it, so that freeing its blocks does not hold up
// the caller; a hidden name that a crash left behind in the folder is
// removed by the next save into it.
ReplaceResult ReplaceFile(const std::string& path, const std::vector<WritePiece>& pieces);

// Waits until the background removals of earlier saves are done.
void WaitForFileCleanup();

// The names a save gives its files beside the target start with this.
extern const char* const kSaveNamePrefix;

// Test seams: the read and write calls used above (null restores read(2) and
// write(2)), so that a test can make them fail or come up short.
using ReadCall = ssize_t (*)(int fd, void* buffer, size_t count);
using WriteCall = ssize_t (*)(int fd, const void* buffer, size_t count);
void SetFileCallsForTest(ReadCall readCall, WriteCall writeCall);
// Leaves out the flush before the rename, so that a benchmark can time a
// save apart from the disk.
void SetFileSyncForTest(bool on);
// The steps of a save at which a test may stop it: the hook is called at
// each, and a false answer makes that step fail (a test that simulates a
// crash ends the process in the hook instead). Null removes the hook.
enum class SaveStep { Written, NewNamed, Renamed };
using SaveStepHook = bool (*)(SaveStep step);
void SetSaveStepHookForTest(SaveStepHook hook);
