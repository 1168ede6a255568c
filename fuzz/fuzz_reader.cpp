// SPDX-License-Identifier: MIT
// Writes each input into an in-memory file and reads it with ReadSampleFile,
// with the responders on, then checks what a successful read promises.
#include "fuzz_reader.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "audio/device_caps.h"
#include "files/file_commands.h"
#include "files/voc_layout.h"
#include "files/wav_layout.h"
#include "memory/sample_memory.h"
#include "platform/wave/wave_test.h"
#include "platform/win/winapi_test.h"
#include "platform/win/windowing.h"
#include "shell/program.h"

namespace {
int fileFd = -1;
std::string filePath;

void Require(bool condition) {
    if (!condition) __builtin_trap();
}
}  // namespace

void FuzzStart() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    StartPlatform(&argc, argv);
    SetTestMode(true);
    SetScriptedDevice(true);
    SetScriptedCaps(0xFFF, 0xFFF);
}

void FuzzInit() {
    FuzzStart();
    fileFd = memfd_create("fuzz-input", MFD_CLOEXEC);
    Require(fileFd >= 0);
    filePath = "/proc/self/fd/" + std::to_string(fileFd);
}

void FuzzReadAs(FileType kind, const uint8_t* data, size_t size) {
    Require(ftruncate(fileFd, 0) == 0);
    size_t done = 0;
    while (done < size) {
        ssize_t n = pwrite(fileFd, data + done, size - done, off_t(done));
        Require(n > 0);
        done += size_t(n);
    }
    HGLOBAL block = ed.hSample;
    ResetEditorState();
    ed.hSample = block;  // one block for the whole run, as in the editor
    ProbeDeviceCaps();
    ed.filePath = filePath;
    ed.fileType = kind;
    bool ok = ReadSampleFile();
    TakeBoxRecords();
    // A box wakes the layer's queue through Qt; let Qt deliver that, as the
    // editor's loop does, so that nothing piles up from one input to the next.
    ProcessPlatformEvents();
    if (!ok) return;

    // A sample that was read lies wholly within the bytes of the file after
    // its header, and every value the accessors reach lies within it.
    uint32_t header = ed.fileType == Wav        ? wav::kHeaderSize
                      : ed.fileType == VocPlain ? voc::kPlainHeaderSize
                                                : voc::kExtendedHeaderSize;
    Require(kind == Wav ? ed.fileType == Wav : ed.fileType != Wav);
    Require(ed.dataBytes <= size - header);
    Require(ed.frameBytes != 0 && ed.frameCount == ed.dataBytes / ed.frameBytes);
    Require(ed.channels != 0 && (ed.bitsPerSample == 8 || ed.bitsPerSample >= 16));
    if (ed.frameCount) {
        uint32_t width = ed.bitsPerSample == 8 ? 1 : 2;
        uint64_t last = (uint64_t(ed.frameCount - 1) * ed.channels + ed.channels - 1) * width + width;
        Require(last <= ed.dataBytes);
        LockSample();
        volatile uint32_t sum = 0;
        for (uint32_t f = 0; f < ed.frameCount; f += 1 + ed.frameCount / 64)
            for (uint16_t c = 0; c < ed.channels; ++c) sum = sum + GetSample(f, c);
        sum = sum + GetSample(ed.frameCount - 1, uint16_t(ed.channels - 1));
        UnlockSample();
    }
    // The bytes of a WAV sample are the file's bytes right after the header.
    if (ed.fileType == Wav && ed.dataBytes)
        Require(
            std::equal(data + header, data + header + ed.dataBytes, static_cast<const uint8_t*>(sampleData)));
}
