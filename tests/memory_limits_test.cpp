// SPDX-License-Identifier: MIT
// Memory as the system limits it: the free memory and the allocations stay
// within what the process's cgroup leaves (memory.max less memory.current,
// its own or one above it), and each block reserves address space within
// the process's address-space limit, so that a file opens under ulimit -v.
#include <sys/resource.h>

#include <fstream>
#include <map>

#include "child_process.h"
#include "files_fixture.h"

namespace {

constexpr uint64_t kMiB = uint64_t(1) << 20;

class MemoryLimits : public FilesFixture {
  protected:
    void TearDown() override {
        SetMemoryFilesRootForTest("");
        SetAddressSpaceLimitForTest(0);
        FilesFixture::TearDown();
    }
    // A folder that stands for the root of the file system, holding `files`
    // (path from the root, contents), used for the memory limits.
    void UseSystemFiles(const std::map<std::string, std::string>& files) {
        const std::string root = PathOf("root");
        std::filesystem::remove_all(root);
        for (const auto& [path, text] : files) {
            std::filesystem::create_directories(std::filesystem::path(root + path).parent_path());
            std::ofstream(root + path) << text;
        }
        SetMemoryFilesRootForTest(root);
    }
};

std::string MemInfo(uint64_t availableBytes) {
    return "MemTotal:       67108864 kB\nMemFree:        1000 kB\nMemAvailable:   " +
           std::to_string(availableBytes / 1024) + " kB\nBuffers:        0 kB\n";
}

// The mounts of a machine whose cgroup (v2) hierarchy is at /sys/fs/cgroup,
// or of part of it (`root`) as a container mounts it.
std::string MountInfo(const std::string& root = "/") {
    return "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
           "30 22 0:26 " +
           root +
           " /sys/fs/cgroup rw,nosuid,nodev,noexec,relatime shared:4 - cgroup2 cgroup2 rw,nsdelegate\n"
           "31 22 0:27 / /proc rw,nosuid shared:5 - proc proc rw\n";
}

std::string Bytes(uint64_t n) {
    return std::to_string(n) + "\n";
}

// A machine with `available` bytes of MemAvailable, a process in the cgroup
// `cgroup` (a line of /proc/self/cgroup), the hierarchy mounted at
// /sys/fs/cgroup from its part `mountRoot`, and `files` below that.
std::map<std::string, std::string> Machine(uint64_t available, const std::string& cgroup,
                                           const std::map<std::string, std::string>& files,
                                           const std::string& mountRoot = "/") {
    std::map<std::string, std::string> all = {{"/proc/meminfo", MemInfo(available)},
                                              {"/proc/self/cgroup", cgroup + "\n"},
                                              {"/proc/self/mountinfo", MountInfo(mountRoot)}};
    for (const auto& [path, text] : files) all["/sys/fs/cgroup" + path] = text;
    return all;
}

TEST_F(MemoryLimits, FreeSpaceIsWithinTheCgroupLimit) {
    const std::string own = "/user.slice/editor.scope", slice = "/user.slice";
    const std::string cgroup = "0::/user.slice/editor.scope";
    const struct {
        const char* what;
        std::map<std::string, std::string> files;
        uint64_t free;
    } cases[] = {
        {"no limit: \"max\" everywhere",
         Machine(900 * kMiB, cgroup,
                 {{own + "/memory.max", "max\n"},
                  {own + "/memory.current", Bytes(100 * kMiB)},
                  {slice + "/memory.max", "max\n"},
                  {slice + "/memory.current", Bytes(100 * kMiB)}}),
         900 * kMiB},
        {"its own cgroup's limit",
         Machine(900 * kMiB, cgroup,
                 {{own + "/memory.max", Bytes(512 * kMiB)}, {own + "/memory.current", Bytes(100 * kMiB)}}),
         412 * kMiB},
        {"a slice's limit above it",
         Machine(900 * kMiB, cgroup,
                 {{own + "/memory.max", "max\n"},
                  {own + "/memory.current", Bytes(150 * kMiB)},
                  {slice + "/memory.max", Bytes(300 * kMiB)},
                  {slice + "/memory.current", Bytes(200 * kMiB)}}),
         100 * kMiB},
        {"file cache the kernel takes back first",
         Machine(900 * kMiB, cgroup,
                 {{own + "/memory.max", Bytes(512 * kMiB)},
                  {own + "/memory.current", Bytes(500 * kMiB)},
                  {own + "/memory.stat",
                   "anon 300\nfile 250\nactive_file 50\ninactive_file " + Bytes(200 * kMiB)}}),
         212 * kMiB},
        {"over its limit",
         Machine(900 * kMiB, cgroup,
                 {{own + "/memory.max", Bytes(64 * kMiB)}, {own + "/memory.current", Bytes(65 * kMiB)}}),
         0},
        {"the machine has less than the limit leaves",
         Machine(50 * kMiB, cgroup,
                 {{own + "/memory.max", Bytes(2048 * kMiB)}, {own + "/memory.current", Bytes(0)}}),
         50 * kMiB},
        {"a container's part of the hierarchy",
         Machine(900 * kMiB, "0::/machine/box/app",
                 {{"/app/memory.max", Bytes(256 * kMiB)}, {"/app/memory.current", Bytes(56 * kMiB)}},
                 "/machine/box"),
         200 * kMiB},
        {"only version 1 controllers: the machine's figure",
         Machine(900 * kMiB, "4:memory:/user.slice\n1:name=systemd:/user.slice",
                 {{slice + "/memory.max", Bytes(64 * kMiB)}, {slice + "/memory.current", Bytes(0)}}),
         900 * kMiB},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UseSystemFiles(c.files);
        EXPECT_EQ(GetFreeSpace(0), DWORD(c.free));
    }
}

// An allocation that the cgroup's limit leaves no room for is refused with
// the allocator's message, and the block stays as it was.
TEST_F(MemoryLimits, AllocationsStopAtTheCgroupLimit) {
    UseSystemFiles(
        Machine(8192 * kMiB, "0::/app",
                {{"/app/memory.max", Bytes(96 * kMiB)}, {"/app/memory.current", Bytes(32 * kMiB)}}));
    ASSERT_TRUE(AllocSample(uint32_t(48 * kMiB)));
    EXPECT_TRUE(Messages().empty());
    LockSample();
    std::memset(sampleBytes, 0x5A, 4096);
    EXPECT_EQ(AllocSample(uint32_t(128 * kMiB)), 0) << "80 MiB more than 64 MiB of room";
    EXPECT_EQ(Messages(), std::vector<std::string>{msg::kSampleMemory});
    EXPECT_EQ(sampleBytes[4095], 0x5A);
    EXPECT_TRUE(AllocSample(uint32_t(100 * kMiB))) << "52 MiB more fits";
    UnlockSample();
}

// Under an address-space limit a block reserves within what the limit
// leaves and grows within that at its address; without a limit it reserves
// the whole 4 GiB a 32-bit size can need.
TEST_F(MemoryLimits, BlocksReserveWithinTheAddressSpaceLimit) {
    HGLOBAL unlimited = GlobalAlloc(GMEM_MOVEABLE, 20000);
    ASSERT_NE(unlimited, 0u);
    EXPECT_EQ(GlobalReservedForTest(unlimited), uint64_t(1) << 32);
    GlobalFree(unlimited);

    const uint64_t page = uint64_t(sysconf(_SC_PAGESIZE));
    const uint64_t mapped = 1000 * kMiB, room = 1000 * kMiB;
    UseSystemFiles({{"/proc/self/statm", std::to_string(mapped / page) + " 1000 500 10 0 800 0\n"}});
    SetAddressSpaceLimitForTest(mapped + room);
    HGLOBAL a = GlobalAlloc(GMEM_MOVEABLE, 20000), b = GlobalAlloc(GMEM_MOVEABLE, 20000);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_GE(GlobalReservedForTest(a), 20000u);
    EXPECT_LT(GlobalReservedForTest(a), room);
    EXPECT_LT(GlobalReservedForTest(b), room);
    const void* at = GlobalAddressForTest(a);
    const DWORD most = DWORD(GlobalReservedForTest(a));
    EXPECT_EQ(GlobalReAlloc(a, most, GMEM_MOVEABLE), a);
    EXPECT_EQ(GlobalAddressForTest(a), at);
    EXPECT_EQ(GlobalReAlloc(a, most + 1, GMEM_MOVEABLE), 0u);
    EXPECT_EQ(GlobalSize(a), most) << "a refused resize leaves the block";
    // Less room than the rest of the program keeps: only what the block
    // needs now.
    SetAddressSpaceLimitForTest(mapped + 64 * kMiB);
    HGLOBAL c = GlobalAlloc(GMEM_MOVEABLE, 20000);
    ASSERT_NE(c, 0u);
    EXPECT_EQ(GlobalReservedForTest(c), (20000 + page - 1) / page * page);
    GlobalFree(c);
    GlobalFree(a);
    GlobalFree(b);
}

// A small file opens in a process whose address space is limited, as under
// `ulimit -v 3000000`.
TEST_F(MemoryLimits, SmallFileOpensUnderUlimitV) {
    const std::string wav = Write("small.wav", WavFile(2, 22050, 16, Pattern(20000)));
    const uint64_t limit = 3000000 * uint64_t(1024);
    std::ifstream statm("/proc/self/statm");
    uint64_t pages = 0;
    statm >> pages;
    const uint64_t mapped = pages * uint64_t(sysconf(_SC_PAGESIZE));
    if (mapped + 256 * kMiB > limit)
        GTEST_SKIP() << "this test process maps " << mapped / kMiB
                     << " MiB already (as under AddressSanitizer): a limit of 3000000 KiB leaves it no room";
    EXPECT_IN_CHILD([&] {
        struct rlimit rl = {limit, limit};
        if (setrlimit(RLIMIT_AS, &rl) != 0)
            return "skip: this test cannot limit its address space: " + std::string(std::strerror(errno));
        Open(wav);
        ChildChecks check;
        std::vector<std::string> messages = Messages();
        check(messages.empty(), messages.empty() ? "" : "a message: " + messages[0]);
        check(ed.haveSample && ed.dataBytes == 20000, "the file did not open whole");
        check(SampleBytes() == Pattern(20000), "other data");
        // The clipboard gets a block of its own within the limit too.
        check(AllocClipboard(20000) != 0, "no clipboard block");
        return check.Report();
    });
}

}  // namespace
