// SPDX-License-Identifier: MIT
// The files a save leaves beside its target for a while: the replaced file's
// hidden second name, and the new file's name before it is renamed. Their
// removal frees blocks, which can take long, so it runs on a thread of its
// own; what a crash left behind is found by the next save into the folder.
#pragma once

#include <string>
#include <vector>

// A fresh hidden name for a save's file in `folder` (with the prefix of
// kSaveNamePrefix); it may already be taken, as any guessed name may.
std::string NewSaveName(const std::string& folder);

// The paths of the files in `folder` that earlier saves left behind.
std::vector<std::string> FindSaveLeftovers(const std::string& folder);

// Removes the files in the background, in order.
void RemoveLater(std::vector<std::string> paths);
