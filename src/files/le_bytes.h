// SPDX-License-Identifier: MIT
// Little-endian fields of the file headers, read and written byte by byte.
#pragma once

#include <cstdint>
#include <cstring>

// Works on single bytes, so p needs no alignment and the host's byte order does not matter.
inline uint16_t GetLe16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
inline uint32_t GetLe24(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16);
}
inline uint32_t GetLe32(const uint8_t* p) {
    // Uncast, p[3] would shift as a signed int, into the sign bit from 0x80 up.
    return GetLe24(p) | (uint32_t(p[3]) << 24);
}

inline void PutLe16(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
// Bits above the low 24 are dropped: 0x01020304 is stored as 04 03 02.
inline void PutLe24(uint8_t* p, uint32_t v) {
    PutLe16(p, v);
    p[2] = uint8_t(v >> 16);
}
inline void PutLe32(uint8_t* p, uint32_t v) {
    PutLe24(p, v);
    p[3] = uint8_t(v >> 24);
}
// p needs no terminating zero, but must have as many readable bytes as tag has characters.
inline bool TagIs(const uint8_t* p, const char* tag) {
    return std::memcmp(p, tag, std::strlen(tag)) == 0;
}
