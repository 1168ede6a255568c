// SPDX-License-Identifier: MIT
// The memory the system lets this process have, as its limits stand: what
// the machine can still give (MemAvailable) within what the process's
// control groups allow, and the address space left under RLIMIT_AS.
#pragma once

#include <cstdint>

// Bytes of memory the process may still use: the machine's MemAvailable, or
// less where the memory.max of its cgroup (v2), or of one above it, leaves
// less room. UINT64_MAX where nothing can be read.
uint64_t AvailableMemory();

// Bytes of address space the process may still map under its address-space
// limit, or UINT64_MAX when it has none.
uint64_t AddressSpaceRoom();
