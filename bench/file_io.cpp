// Opening and saving a 512 MiB WAV file through the editor's reader and
// writer, against a plain read() into a freshly allocated buffer and a plain
// write() of the same bytes, in one run. Prints the ratios.
#include "files/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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
#include "platform/wave/wave_test.h"
#include "platform/win/winapi_test.h"
#include "shell/program.h"

namespace {
constexpr uint32_t kDataBytes = 512u << 20;
constexpr int kRounds = 3;

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

[[noreturn]] void Fail(const char* what) {
    std::perror(what);
    std::exit(1);
}

void WriteAll(int fd, const uint8_t* p, size_t n) {
    while (n) {
        ssize_t w = write(fd, p, n);
        if (w <= 0) Fail("write");
        p += w;
        n -= size_t(w);
    }
}

// The reference save: the same bytes with plain write() calls into a new
// file, optionally flushed.
double PlainWrite(const std::string& path, const uint8_t* header, const uint8_t* data, bool sync) {
    double t = Now();
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) Fail("open for writing");
    WriteAll(fd, header, 44);
    WriteAll(fd, data, kDataBytes);
    if (sync && fdatasync(fd) != 0) Fail("fdatasync");
    close(fd);
    return Now() - t;
}

// The reference open: read() of the whole file into a fresh buffer.
double PlainRead(const std::string& path, uint8_t* check) {
    double t = Now();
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
    double elapsed = Now() - t;
    *check = buffer[size_t(st.st_size) - 1];
    return elapsed;
}

// The editor's open, into a block of its own that no earlier open touched.
double EditorOpen(const std::string& path) {
    if (ed.hSample) FreeSample();
    ResetEditorState();
    ProbeDeviceCaps();
    ed.filePath = path;
    ed.fileType = Wav;
    double t = Now();
    bool ok = ReadSampleFile();
    double elapsed = Now() - t;
    for (const BoxRecord& box : TakeBoxRecords()) {
        std::fprintf(stderr, "%s\n", box.text.c_str());
        ok = false;
    }
    if (!ok || ed.dataBytes != kDataBytes) Fail("ReadSampleFile");
    return elapsed;
}

double EditorSave(const std::string& path, bool sync) {
    ed.filePath = path;
    SetFileSyncForTest(sync);
    double t = Now();
    bool ok = WriteSampleFile();
    double elapsed = Now() - t;
    SetFileSyncForTest(true);
    if (!ok) Fail("WriteSampleFile");
    return elapsed;
}
}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    StartPlatform(&argc, argv);
    SetTestMode(true);
    SetScriptedDevice(true);
    SetScriptedCaps(0xFFF, 0xFFF);

    const char* tmp = std::getenv("TMPDIR");
    std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/kelvari-bench-XXXXXX";
    if (!mkdtemp(dir.data())) Fail("mkdtemp");
    std::string source = dir + "/source.wav", plain = dir + "/plain.wav", saved = dir + "/saved.wav";

    // A 512 MiB stereo 16-bit sample, written once; the page cache then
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
    PlainWrite(source, header, data.get(), false);

    double plainRead = 1e9, editorRead = 1e9;
    uint8_t check = 0;
    for (int round = 0; round < kRounds; ++round) {
        plainRead = std::min(plainRead, PlainRead(source, &check));
        editorRead = std::min(editorRead, EditorOpen(source));
    }
    if (std::memcmp(sampleData, data.get(), kDataBytes) != 0) Fail("data read differ");

    double plainWrite = 1e9, editorWrite = 1e9, plainSync = 1e9, editorSync = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        plainWrite = std::min(plainWrite, PlainWrite(plain, header, data.get(), false));
        editorWrite = std::min(editorWrite, EditorSave(saved, false));
    }
    for (int round = 0; round < 2; ++round) {
        plainSync = std::min(plainSync, PlainWrite(plain, header, data.get(), true));
        editorSync = std::min(editorSync, EditorSave(saved, true));
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);

    std::printf("file_io: 512 MiB WAV, best of %d (%s)\n", kRounds, dir.c_str());
    std::printf("  open: editor %.3f s, plain read() %.3f s, ratio %.2f (target 1.5)\n", editorRead,
                plainRead, editorRead / plainRead);
    std::printf("  save before fsync: editor %.3f s, plain write() %.3f s, ratio %.2f (target 2.0)\n",
                editorWrite, plainWrite, editorWrite / plainWrite);
    std::printf("  save with the flush: editor %.3f s, write() + fdatasync() %.3f s, ratio %.2f\n",
                editorSync, plainSync, editorSync / plainSync);
    return 0;
}
