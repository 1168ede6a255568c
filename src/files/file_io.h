// SPDX-License-Identifier: MIT
// Whole reads and writes of the sample files: loops over partial transfers
// (one call moves at most about 2 GiB), and a save that keeps one whole
// version of the file on the disk at every moment.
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

// CannotCreate: the target is no plain file, or its folder does not exist;
// FolderRefused: the folder exists but allows no new file in it;
// FileReadOnly: the file exists and may not be written; DiskReadOnly: it is
// (or would be) on a file system mounted read-only; LinkRefused: the kernel
// will not follow the symbolic link there (a link in a shared sticky folder
// that belongs to neither the saver nor the folder's owner).
enum class ReplaceResult {
    Done,
    CannotCreate,
    FolderRefused,
    WriteFailed,
    FileReadOnly,
    DiskReadOnly,
    LinkRefused
};

// Writes the pieces in order as the new contents of `path` so that at every
// moment one whole version of the file is on the disk, and returns once the
// new one is there to stay (the file and its folder are flushed).
//
// The file is found as the kernel finds it: `path` is opened, a symbolic
// link is followed by the kernel under its own protections (a dangling one
// gets its target made), and the save then works in the folder that really
// holds the open file. It normally writes a new file there, gives it the old
// one's mode, owner, group and extended attributes (access lists included),
// flushes it and renames it over the old one; the replaced file keeps a
// hidden name until a background thread removes it, so that freeing its
// blocks does not hold up the caller. Where a new file cannot be the same
// file to its users (the old one has more hard links, an owner or group this
// process cannot give, attributes it cannot set, or is a mount point of its
// own), the new contents go into the existing file instead: a whole copy of
// the old contents is first made and flushed beside it under a hidden name
// (kCopyNamePrefix), then the file is written, cut to length and flushed in
// place, then the copy goes. A copy that a crash left behind holds the whole
// previous version; the next successful save of the same file removes it.
// Any failure leaves the file as it was; a hidden name of a save that a
// crash left in the folder is removed by the next save into it, unless
// another save still holds it open for writing.
ReplaceResult ReplaceFile(const std::string& path, const std::vector<WritePiece>& pieces);

// Waits until the background removals of earlier saves are done.
void WaitForFileCleanup();

// The names a save gives its files beside the target start with this, and
// those of the copies an in-place save keeps while it writes with the other.
extern const char* const kSaveNamePrefix;
extern const char* const kCopyNamePrefix;

// Test seams: the read and write calls used above (null restores read(2) and
// write(2)), so that a test can make them fail or come up short.
using ReadCall = ssize_t (*)(int fd, void* buffer, size_t count);
using WriteCall = ssize_t (*)(int fd, const void* buffer, size_t count);
void SetFileCallsForTest(ReadCall readCall, WriteCall writeCall);
// Leaves out the flushes of files and folders, so that a benchmark can time
// a save apart from the disk.
void SetFileSyncForTest(bool on);
// The flush of a file (fdatasync(2)) or a folder (fsync(2)) a save makes,
// replaced as a whole by `flushCall`; null restores them.
using FlushCall = int (*)(int fd);
void SetFlushCallForTest(FlushCall flushCall);
// The steps of a save at which a test may stop it: the hook is called at
// each, and a false answer makes that step fail (a test that simulates a
// crash ends the process in the hook instead). Null removes the hook.
// Written: the new file is whole and flushed; NewNamed: it has its hidden
// name; Renamed: it has the target's name; FolderFlushed: the folder is too.
// In place, CopyMade: the copy of the old contents is whole, named and
// flushed with its folder; WrittenInPlace: the file holds the new contents,
// flushed. Removed: the background removal of a save's hidden files has
// unlinked them (it calls the hook on its own thread; the answer is not
// used); the folder is flushed after it.
enum class SaveStep { Written, NewNamed, Renamed, FolderFlushed, CopyMade, WrittenInPlace, Removed };
using SaveStepHook = bool (*)(SaveStep step);
void SetSaveStepHookForTest(SaveStepHook hook);
