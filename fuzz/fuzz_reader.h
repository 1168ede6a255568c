// SPDX-License-Identifier: MIT
// The shared body of the fuzz targets: arbitrary bytes become a file that
// the editor's reader opens as the given kind.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/editor_state.h"

// Starts the platform as the editor starts it, with the responders and the
// scripted sound device on.
void FuzzStart();
void FuzzInit();
void FuzzReadAs(FileType kind, const uint8_t* data, size_t size);
