// SPDX-License-Identifier: MIT
// The files a save keeps beside its target for a while: its new file before
// the rename, the replaced file's hidden second name, and the copy of the old
// contents an in-place save keeps while it writes. A save holds a lock on the
// file it is writing, so that the clean-up of another save into the same
// folder (another editor's) leaves it alone. Removing a file frees its
// blocks, which can take long, so it runs on a thread of its own; what a
// crash left behind is found by the next save into the folder.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

// A fresh hidden name for a save's new file (kSaveNamePrefix and random
// letters); it may already be taken, as any guessed name may.
std::string NewSaveName();
// A fresh hidden name for a copy of the file `name`: kCopyNamePrefix, random
// letters, '-' and as much of `name` as fits in a file name.
std::string NewCopyName(const std::string& name);

// Makes a file for a save in `folder`, opened for reading and writing and
// locked as being written: unnamed until NameHiddenFile names it, so that a
// crash while it is written leaves nothing, or, where the file system has no
// unnamed files, under a fresh save name at once (then `*named` is set and
// `*name` holds it). -1, with errno set, on failure.
int CreateHiddenFile(int folder, mode_t mode, std::string* name, bool* named);
// Gives the save's file `fd` a fresh name from `fresh`: links the unnamed
// file into the folder, or renames it from its save name. False, with errno
// set, on failure; `*name` then still names the file if it had a name.
bool NameHiddenFile(int fd, int folder, const std::function<std::string()>& fresh, bool* named,
                    std::string* name);

// The names of the save files that earlier saves left in `folder`, and of
// the copies kept for the file `name` there.
std::vector<std::string> FindSaveLeftovers(int folder);
std::vector<std::string> FindCopiesOf(int folder, const std::string& name);

// A name to remove from a folder; one marked `whenUnlocked` only while no
// save holds the file it names open for writing.
struct Removal {
    std::string name;
    bool whenUnlocked;
};
// Removes the names from `folder` in the background, in order, and then
// flushes the folder. The caller keeps its own `folder`.
void RemoveLater(int folder, std::vector<Removal> removals);
