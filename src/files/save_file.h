// SPDX-License-Identifier: MIT
// The save procedure behind ReplaceFile: finds the file as the kernel does,
// then puts `length` new bytes there by a new file renamed over the old one
// or, where that would change what the file is, in place beside a copy.
#pragma once

#include <cstdint>
#include <string>

#include "files/file_io.h"
#include "files/save_steps.h"

ReplaceResult SaveFile(const std::string& path, uint64_t length, const ContentsWriter& write);
