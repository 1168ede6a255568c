// SPDX-License-Identifier: MIT
// Open and Save of a 256 MiB stereo 16-bit WAV file through the editor's
// reader and writer, as shipped: Open into a block of its own against read()
// of the file into a fresh buffer; Save over an existing file (temporary
// file, flushes, rename) against write() + fdatasync() of the same bytes to
// a new file, and against a plain write() to a new file. Paired, alternated
// runs; every reference write goes to a file that did not exist, and what a
// run left unflushed is flushed outside the timing.
//
//   bench_file_io [--reps N]
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "audio/device_caps.h"
#include "core/editor_state.h"
#include "files/file_commands.h"
#include "files/wav_format.h"
#include "memory/sample_memory.h"
#include "paired.h"
#include "platform/wave/wave_test.h"
#include "platform/win/winapi_test.h"
#include "shell/program.h"
#include "write_all.h"

namespace {
constexpr uint32_t kDataBytes = 256u << 20;

[[noreturn]] void Fail(const char* what) {
    std::perror(what);
    std::exit(1);
}

void Flush(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    fdatasync(fd);
    close(fd);
}

// The reference save: the same bytes with plain write() calls into a file
// that does not exist yet, optionally flushed.
double PlainWrite(const std::string& path, const uint8_t* header, const uint8_t* data, bool sync) {
    double t = bench::Now();
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) Fail("create");
    if (!WriteAll(fd, header, 44) || !WriteAll(fd, data, kDataBytes)) Fail("write");
    if (sync && fdatasync(fd) != 0) Fail("fdatasync");
    if (close(fd) != 0) Fail("close");
    double elapsed = bench::Now() - t;
    // Its write-back and its removal stay out of every timing.
    Flush(path);
    std::remove(path.c_str());
    return elapsed;
}

// The reference open: read() of the whole file into a fresh buffer.
double PlainRead(const std::string& path) {
    double t = bench::Now();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Fail("open for reading");
    struct stat st;
    fstat(fd, &st);
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[size_t(st.st_size)]);
    size_t done = 0;
    while (done < size_t(st.st_size)) {
        ssize_t n = read(fd, buffer.get() + done, size_t(st.st_size) - done);
        if (n <= 0) Fail("read");
        done += size_t(n);
    }
    close(fd);
    double elapsed = bench::Now() - t;
    static volatile uint8_t sink;
    sink = buffer[size_t(st.st_size) - 1];
    (void)sink;
    return elapsed;
}

// The editor's open, into a block of its own that no earlier open touched.
double EditorOpen(const std::string& path) {
    if (ed.hSample) FreeSample();
    ResetEditorState();
    ProbeDeviceCaps();
    ed.filePath = path;
    ed.fileType = Wav;
    double t = bench::Now();
    bool ok = ReadSampleFile();
    double elapsed = bench::Now() - t;
    for (const BoxRecord& box : TakeBoxRecords()) {
        std::fprintf(stderr, "%s\n", box.text.c_str());
        ok = false;
    }
    if (!ok || ed.dataBytes != kDataBytes) Fail("ReadSampleFile");
    return elapsed;
}

// The editor's save, flush and all, over the file it saved before.
double EditorSave(const std::string& path) {
    ed.filePath = path;
    double t = bench::Now();
    bool ok = WriteSampleFile();
    double elapsed = bench::Now() - t;
    for (const BoxRecord& box : TakeBoxRecords()) {
        std::fprintf(stderr, "%s\n", box.text.c_str());
        ok = false;
    }
    if (!ok) Fail("WriteSampleFile");
    return elapsed;
}
}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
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
    PlainWrite(source + ".tmp", header, data.get(), true);  // warms the disk path
    {
        int fd = open(source.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || !WriteAll(fd, header, 44) || !WriteAll(fd, data.get(), kDataBytes)) Fail("source");
        fdatasync(fd);
        close(fd);
    }

    std::printf("file_io: 256 MiB stereo 16-bit WAV in %s, %d paired runs\n", dir.c_str(), reps);
    bench::Pair open = bench::Alternate(
        reps, [&] { return EditorOpen(source); }, [&] { return PlainRead(source); });
    if (std::memcmp(sampleData, data.get(), kDataBytes) != 0) Fail("data read differ");

    // The sample now loaded is saved; the first save makes the file that
    // every timed save then replaces.
    EditorSave(saved);
    bench::Pair durable = bench::Alternate(
        reps, [&] { return EditorSave(saved); }, [&] { return PlainWrite(plain, header, data.get(), true); });
    bench::Pair written = bench::Alternate(
        reps, [&] { return EditorSave(saved); },
        [&] { return PlainWrite(plain, header, data.get(), false); });

    bench::Header("Open and Save as shipped", "editor", "reference");
    bench::Row("Open (fresh block)", "read() into a fresh buffer", open, 1.0);
    bench::Row("Save over a file, flushed", "write()+fdatasync, new file", durable, 0.85);
    bench::Row("Save over a file, flushed", "plain write(), new file", written, 1e9, "none (shown)");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
