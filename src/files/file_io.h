// Whole reads and writes of the sample files: loops over partial transfers
// (one call moves at most about 2 GiB), and a save that replaces the target
// only once every byte has reached a new file beside it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// Reads `count` bytes into `buffer`, calling read(2) once per chunk and again
// after a partial read. Returns the bytes read, fewer at the end of the file,
// or -1 on an error.
int64_t ReadFully(int fd, void* buffer, uint64_t count);

// One run of bytes of a file being written.
struct WritePiece {
    const void* bytes;
    uint64_t count;
};

enum class ReplaceResult { Done, CannotCreate, WriteFailed };

// Writes the pieces in order to a new file in the target's folder, flushes
// it, gives it the target's permissions (a new target gets the usual ones)
// and renames it over `path`. Any failure removes the new file and leaves the
// target as it was.
ReplaceResult ReplaceFile(const std::string& path, const std::vector<WritePiece>& pieces);

// Test seams: the read and write calls used above (null restores read(2) and
// write(2)), so that a test can make them fail or come up short.
using ReadCall = ssize_t (*)(int fd, void* buffer, size_t count);
using WriteCall = ssize_t (*)(int fd, const void* buffer, size_t count);
void SetFileCallsForTest(ReadCall readCall, WriteCall writeCall);
// Leaves out the flush before the rename, so that a benchmark can time a
// save apart from the disk.
void SetFileSyncForTest(bool on);
