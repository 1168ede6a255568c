// SPDX-License-Identifier: MIT
// Long passes split between a few threads: a copy into memory that has not
// been touched yet (a block that has just grown or been made) and a long
// read into it, where most of the time goes into the kernel giving each page
// before the bytes arrive.
#pragma once

#include <cstddef>
#include <functional>

// Copies `bytes` bytes from `src` to `dst` (the two must not overlap); a long
// copy is split between a few threads, so that the pages are given on
// several cores at once.
void CopyIntoFresh(void* dst, const void* src, size_t bytes);

// Calls work(from, to) for pieces covering items 0 .. count - 1 of
// `itemBytes` bytes each, on a few threads at once when they cover many
// bytes, else once on this thread. The pieces must be independent.
void InPieces(size_t count, size_t itemBytes, const std::function<void(size_t from, size_t to)>& work);
