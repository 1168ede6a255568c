// SPDX-License-Identifier: MIT
// Memory limits read from /proc and the cgroup (v2) files, and the
// address-space limit.
#include "platform/win/memory_limits.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/win/winapi_test.h"

namespace {

std::string systemRoot;            // test seam: where /proc and /sys are
int systemRootVersion = 0;         // counts its changes
uint64_t addressLimitForTest = 0;  // test seam: 0 = getrlimit's

std::string SystemFile(const std::string& path) {
    return systemRoot + path;
}

// The first line of a file, or "" when it cannot be read.
std::string FirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

bool ReadNumber(const std::string& text, uint64_t* value) {
    if (text.empty() || text.size() > 19 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *value = std::stoull(text);
    return true;
}

// The value of `key` in a file of "key value" lines (memory.stat,
// /proc/meminfo without the colon), or 0.
uint64_t KeyedValue(const std::string& path, const std::string& key) {
    std::ifstream in(path);
    std::string name;
    uint64_t value;
    while (in >> name >> value) {
        if (name == key) return value;
        in.ignore(1 << 16, '\n');
    }
    return 0;
}

// The cgroup (v2) folders that hold this process, its own first and then
// each one above it up to the root of the mounted hierarchy.
std::vector<std::string> CgroupFolders() {
    std::string path;
    std::ifstream cgroups(SystemFile("/proc/self/cgroup"));
    for (std::string line; std::getline(cgroups, line);)
        if (line.rfind("0::", 0) == 0) path = line.substr(3);
    if (path.empty()) return {};
    // The hierarchy's mount: "ID PARENT MAJ:MIN ROOT MOUNTPOINT ... - cgroup2 ...".
    std::string root, mountPoint;
    std::ifstream mounts(SystemFile("/proc/self/mountinfo"));
    for (std::string line; std::getline(mounts, line);) {
        size_t dash = line.find(" - ");
        if (dash == std::string::npos || line.compare(dash + 3, 8, "cgroup2 ") != 0) continue;
        std::istringstream fields(line.substr(0, dash));
        std::string id, parent, device;
        fields >> id >> parent >> device >> root >> mountPoint;
        break;
    }
    if (mountPoint.empty()) return {};
    // A mount of part of the hierarchy (a container's) names the process's
    // cgroup from that part's top.
    if (root != "/" && path.rfind(root, 0) == 0) path = path.substr(root.size());
    if (path.empty() || path[0] != '/') path = "/" + path;
    std::vector<std::string> folders;
    for (;;) {
        folders.push_back(SystemFile(mountPoint + (path == "/" ? "" : path)));
        if (path == "/") break;
        path = path.substr(0, std::max<size_t>(path.find_last_of('/'), 1));
    }
    return folders;
}

// The room a cgroup folder's limit leaves: memory.max less memory.current,
// plus the file cache the kernel takes back first when the limit is reached
// (memory.stat's inactive_file). UINT64_MAX without a limit ("max", or no
// file: the root has none).
uint64_t CgroupRoom(const std::string& folder) {
    uint64_t max, current;
    if (!ReadNumber(FirstLine(folder + "/memory.max"), &max)) return UINT64_MAX;
    if (!ReadNumber(FirstLine(folder + "/memory.current"), &current)) return UINT64_MAX;
    uint64_t reclaimable = std::min(KeyedValue(folder + "/memory.stat", "inactive_file"), current);
    current -= reclaimable;
    return current < max ? max - current : 0;
}

// The cgroup folders are found once; their limits are read at each call.
const std::vector<std::string>& TheCgroupFolders() {
    static int foundFor = -1;
    static std::vector<std::string> folders;
    if (foundFor != systemRootVersion) {
        folders = CgroupFolders();
        foundFor = systemRootVersion;
    }
    return folders;
}

uint64_t MachineAvailable() {
    uint64_t kb = KeyedValue(SystemFile("/proc/meminfo"), "MemAvailable:");
    return kb ? kb * 1024 : UINT64_MAX;
}

uint64_t MappedBytes() {
    std::istringstream statm(FirstLine(SystemFile("/proc/self/statm")));
    uint64_t pages = 0;
    statm >> pages;
    return pages * uint64_t(sysconf(_SC_PAGESIZE));
}

}  // namespace

uint64_t AvailableMemory() {
    uint64_t available = MachineAvailable();
    for (const std::string& folder : TheCgroupFolders()) available = std::min(available, CgroupRoom(folder));
    return available;
}

uint64_t AddressSpaceRoom() {
    uint64_t limit = addressLimitForTest;
    if (!limit) {
        struct rlimit rl;
        if (getrlimit(RLIMIT_AS, &rl) != 0 || rl.rlim_cur == RLIM_INFINITY) return UINT64_MAX;
        limit = rl.rlim_cur;
    }
    uint64_t mapped = MappedBytes();
    return mapped < limit ? limit - mapped : 0;
}

void SetMemoryFilesRootForTest(const std::string& root) {
    systemRoot = root;
    ++systemRootVersion;
}

void SetAddressSpaceLimitForTest(uint64_t bytes) {
    addressLimitForTest = bytes;
}
