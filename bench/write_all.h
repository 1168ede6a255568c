// SPDX-License-Identifier: MIT
// Writes all of a buffer with write(), as the reference programs do.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>

// False when a write fails.
inline bool WriteAll(int fd, const uint8_t* p, size_t n) {
    while (n) {
        ssize_t w = write(fd, p, n);
        if (w <= 0) return false;
        p += w;
        n -= size_t(w);
    }
    return true;
}
