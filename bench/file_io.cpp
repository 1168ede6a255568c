// SPDX-License-Identifier: MIT
// Open and Save of a 256 MiB stereo 16-bit WAV file through the editor's
// reader and writer, as shipped, each against two references: the plain one
// (read() of the file into a fresh malloc'd buffer; write() + fdatasync() of
// the same bytes to a new file) and the tuned one, the best a plain program
// does here with what the editor uses (the read split between the same two
// threads into a buffer on large pages; the write in 2 MiB runs whose
// write-back starts at once, then fdatasync()). Save replaces an existing
// file (new file, flushes, rename); its wall time ends when it returns, its
// processor time also holds the removal of the file it replaced, which a
// background thread does and which is waited for before the next run (the
// references' processor time holds the removal of their file likewise).
// Paired, alternated runs; every reference write goes to a file that did
// not exist, and what a run left unflushed is flushed outside the timing;
// every run starts from the same memory state (memory_state.h).
//
//   bench_file_io [--reps N]
#include "files/file_io.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio/device_caps.h"
#include "core/editor_state.h"
#include "files/file_commands.h"
#include "files/wav_format.h"
#include "memory/sample_memory.h"
#include "memory_state.h"
#include "paired.h"
#include "platform/wave/wave_test.h"
#include "platform/win/winapi_test.h"
#include "shell/program.h"
#include "write_all.h"

namespace {
constexpr uint32_t kDataBytes = 256u << 20;
constexpr size_t kRun = size_t(2) << 20;
// The threads of the editor's long reads, and so the tuned reference's.
constexpr unsigned kReadThreads = 2;
// What a run takes: the block or the file's pages in the cache, with room.
constexpr size_t kSettleBytes = size_t(2) * kDataBytes + (size_t(64) << 20);

[[noreturn]] void Fail(const char* what) {
    std::perror(what);
    std::exit(1);
}

// The reference save: the same bytes into a file that does not exist yet,
// then fdatasync(); tuned, in runs whose write-back starts at once.
bench::Time ReferenceWrite(const std::string& path, const uint8_t* header, const uint8_t* data, bool tuned) {
    bench::SettleMemory(kSettleBytes);
    const double c = bench::CpuNow(), t = bench::Now();
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) Fail("create");
    if (!WriteAll(fd, header, 44)) Fail("write");
    if (!tuned) {
        if (!WriteAll(fd, data, kDataBytes)) Fail("write");
    } else {
        size_t offset = 44;
        for (size_t done = 0; done < kDataBytes;) {
            const size_t n = std::min(kDataBytes - done, kRun - offset % kRun);
            if (!WriteAll(fd, data + done, n)) Fail("write");
            done += n;
            offset += n;
            if (offset % kRun == 0)
                sync_file_range(fd, off_t(offset - kRun), off_t(kRun), SYNC_FILE_RANGE_WRITE);
        }
    }
    if (fdatasync(fd) != 0) Fail("fdatasync");
    if (close(fd) != 0) Fail("close");
    const double elapsed = bench::Now() - t;
    std::remove(path.c_str());
    return {elapsed, bench::CpuNow() - c};
}

// The reference open: the whole file into a fresh buffer; tuned, on large
// pages by the editor's number of threads.
bench::Time ReferenceRead(const std::string& path, bool tuned) {
    bench::SettleMemory(kSettleBytes);
    const double c = bench::CpuNow(), t = bench::Now();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Fail("open for reading");
    struct stat st;
    fstat(fd, &st);
    const size_t size = size_t(st.st_size);
    uint8_t* buffer;
    if (tuned) {
        void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) Fail("mmap");
        madvise(p, size, MADV_HUGEPAGE);
        buffer = static_cast<uint8_t*>(p);
    } else {
        buffer = static_cast<uint8_t*>(std::malloc(size));
        if (!buffer) Fail("malloc");
    }
    auto part = [&](size_t from, size_t to) {
        while (from < to) {
            ssize_t n = pread(fd, buffer + from, to - from, off_t(from));
            if (n <= 0) Fail("read");
            from += size_t(n);
        }
    };
    if (tuned) {
        const size_t piece = (size / kReadThreads + kRun - 1) / kRun * kRun;
        std::vector<std::thread> others;
        for (unsigned i = 1; i < kReadThreads; ++i)
            others.emplace_back(part, std::min(size, i * piece), std::min(size, (i + 1) * piece));
        part(0, std::min(size, piece));
        for (std::thread& th : others) th.join();
    } else {
        part(0, size);
    }
    close(fd);
    const double elapsed = bench::Now() - t;
    static volatile uint8_t sink;
    sink = buffer[size - 1];
    (void)sink;
    if (tuned)
        munmap(buffer, size);
    else
        std::free(buffer);
    return {elapsed, bench::CpuNow() - c};
}

// The editor's open, into a block of its own that no earlier open touched.
bench::Time EditorOpen(const std::string& path) {
    if (ed.hSample) FreeSample();
    ResetEditorState();
    ProbeDeviceCaps();
    ed.filePath = path;
    ed.fileType = Wav;
    bench::SettleMemory(kSettleBytes);
    const double c = bench::CpuNow(), t = bench::Now();
    bool ok = ReadSampleFile();
    const bench::Time elapsed{bench::Now() - t, bench::CpuNow() - c};
    for (const BoxRecord& box : TakeBoxRecords()) {
        std::fprintf(stderr, "%s\n", box.text.c_str());
        ok = false;
    }
    if (!ok || ed.dataBytes != kDataBytes) Fail("ReadSampleFile");
    return elapsed;
}

// The editor's save, flush and all, over the file it saved before; the
// removal of the replaced file is waited for outside the wall time.
bench::Time EditorSave(const std::string& path) {
    ed.filePath = path;
    bench::SettleMemory(kSettleBytes);
    const double c = bench::CpuNow(), t = bench::Now();
    bool ok = WriteSampleFile();
    const double elapsed = bench::Now() - t;
    WaitForFileCleanup();
    const double cpu = bench::CpuNow() - c;
    for (const BoxRecord& box : TakeBoxRecords()) {
        std::fprintf(stderr, "%s\n", box.text.c_str());
        ok = false;
    }
    if (!ok) Fail("WriteSampleFile");
    return {elapsed, cpu};
}
}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!getenv("XDG_RUNTIME_DIR")) {
        std::string runtime = "/tmp/kelvari-bench-runtime-" + std::to_string(getuid());
        mkdir(runtime.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    int reps = 9;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--reps") == 0) reps = std::max(1, std::atoi(argv[i + 1]));
    StartPlatform(&argc, argv);
    SetTestMode(true);
    SetScriptedDevice(true);
    SetScriptedCaps(0xFFF, 0xFFF);

    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/kelvari-bench-XXXXXX";
    if (!mkdtemp(dir.data())) Fail("mkdtemp");
    std::string source = dir + "/source.wav", plain = dir + "/plain.wav", saved = dir + "/saved.wav";

    // A 256 MiB stereo 16-bit sample, written once; the page cache then
    // holds it for every read below.
    std::unique_ptr<uint8_t[]> data(new uint8_t[kDataBytes]);
    for (uint32_t i = 0; i < kDataBytes; ++i) data[i] = uint8_t(i * 2654435761u >> 24);
    ed.channels = 2;
    ed.bitsPerSample = 16;
    ed.sampleRate = 44100;
    ed.dataBytes = kDataBytes;
    BuildWavHeader();
    uint8_t header[44];
    std::memcpy(header, ed.headerBuffer, 44);
    ReferenceWrite(source + ".tmp", header, data.get(), false);  // warms the disk path
    {
        int fd = open(source.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || !WriteAll(fd, header, 44) || !WriteAll(fd, data.get(), kDataBytes)) Fail("source");
        fdatasync(fd);
        close(fd);
    }

    std::printf("file_io: 256 MiB stereo 16-bit WAV in %s, %d paired runs\n", dir.c_str(), reps);
    bench::Pair open = bench::Alternate(
        reps, [&] { return EditorOpen(source); }, [&] { return ReferenceRead(source, false); });
    bench::Pair openTuned = bench::Alternate(
        reps, [&] { return EditorOpen(source); }, [&] { return ReferenceRead(source, true); });
    if (std::memcmp(sampleData, data.get(), kDataBytes) != 0) Fail("data read differ");

    // The sample now loaded is saved; the first save makes the file that
    // every timed save then replaces.
    EditorSave(saved);
    bench::Pair durable = bench::Alternate(
        reps, [&] { return EditorSave(saved); },
        [&] { return ReferenceWrite(plain, header, data.get(), false); });
    bench::Pair durableTuned = bench::Alternate(
        reps, [&] { return EditorSave(saved); },
        [&] { return ReferenceWrite(plain, header, data.get(), true); });

    bench::Header("Open and Save as shipped", "editor", "reference");
    bench::Row("Open (fresh block)", "plain: read() into malloc", open, {1.0}, {1.25});
    bench::Row("Open (fresh block)", "tuned: 2 threads, large pages", openTuned, {1.15}, {1.25});
    bench::Row("Save over a file, flushed", "plain: write()+fdatasync", durable, {0.85}, {1.25});
    bench::Row("Save over a file, flushed", "tuned: 2 MiB write-back runs", durableTuned, {1.15}, {1.25});
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
