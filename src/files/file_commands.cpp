// SPDX-License-Identifier: MIT
// Open, Reopen, Save and Save As, the reader and the writer they share, and
// the question about unsaved changes.
#include "files/file_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <vector>

#include "audio/device_caps.h"
#include "audio/playback.h"
#include "audio/recording.h"
#include "core/busy_cursor.h"
#include "core/editor_state.h"
#include "core/message_boxes.h"
#include "core/messages.h"
#include "files/file_io.h"
#include "files/voc_blocks.h"
#include "files/voc_format.h"
#include "files/voc_layout.h"
#include "files/wav_format.h"
#include "files/wav_layout.h"
#include "memory/sample_memory.h"
#include "view/view.h"

namespace {
constexpr uint32_t kWavHeader = wav::kHeaderSize;
constexpr uint32_t kVocPlainHeader = voc::kPlainHeaderSize;
constexpr uint32_t kVocExtendedHeader = voc::kExtendedHeaderSize;
static_assert(sizeof ed.headerBuffer >= kWavHeader && sizeof ed.headerBuffer >= kVocExtendedHeader);

uint32_t HeaderSize(FileType type) {
    return type == Wav ? kWavHeader : type == VocPlain ? kVocPlainHeader : kVocExtendedHeader;
}

bool IsVoc(FileType type) {
    return type != Wav;
}

// The VOC layout a sample needs: plain holds only mono up to 22050 Hz.
FileType VocKindFor() {
    return ed.channels == 1 && ed.sampleRate <= 22050 ? VocPlain : VocExtended;
}

bool SameTextIgnoringCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? char(a[i] - 'A' + 'a') : a[i];
        if (x != b[i]) return false;
    }
    return i == a.size() && !b[i];
}

// The kind a chosen name gives, from the extension of the file title the
// dialog reports (the text after its last dot; the 16-bit extension offset
// could not reach into a very long path); false, after the message, for
// anything but .wav and .voc.
bool KindFromName(const std::string& title, bool forSave, FileType* kind) {
    size_t dot = title.find_last_of('.');
    std::string ext = dot == std::string::npos ? "" : title.substr(dot + 1);
    if (SameTextIgnoringCase(ext, "wav")) {
        *kind = Wav;
        return true;
    }
    if (SameTextIgnoringCase(ext, "voc")) {
        *kind = forSave ? VocKindFor() : VocPlain;
        return true;
    }
    ShowError(msg::kOnlyWavVoc);
    return false;
}

// A VOC file holds 8-bit data of at most 256 channels (its mode byte is the
// channel count less one); false, after the message, for any other layout.
bool VocHolds() {
    if (ed.bitsPerSample != 8) {
        ShowError(msg::kVocEightBit);
        return false;
    }
    if (ed.channels > 256) {
        ShowError(msg::kVocChannels);
        return false;
    }
    return true;
}

// Reads the header of `size` bytes into `headerBuffer` at `offset`; a file
// that ends before it is refused with `tooShort`.
bool ReadHeader(int fd, uint32_t offset, uint32_t size, uint64_t fileSize, const char* tooShort) {
    int64_t n = ReadFully(fd, ed.headerBuffer + offset, size);
    if (n == size) return true;
    if (n > 0) std::fill(ed.headerBuffer + offset + n, ed.headerBuffer + offset + size, 0);
    ShowError(n >= 0 && fileSize < offset + size ? tooShort : msg::kReadFile);
    return false;
}

bool ReadOpenFile(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0) {
        ShowError(msg::kReadFile);
        return false;
    }
    // Only a plain file has a length to go by; a folder, a pipe or a device
    // is not a sample file.
    if (!S_ISREG(st.st_mode)) {
        ShowError(msg::kOpenFile);
        return false;
    }
    uint64_t fileSize = uint64_t(st.st_size);
    // A file beyond 4 GiB is read up to the most a 32-bit length counts.
    ed.fileLength = fileSize > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(fileSize);

    if (ed.fileType == Wav) {
        if (!ReadHeader(fd, 0, kWavHeader, fileSize, msg::kWavTooShort)) return false;
        if (!ParseWavHeader()) return false;
        // Data cut off by the end of the file: load what is there.
        if (ed.dataBytes > fileSize - kWavHeader) {
            ed.dataBytes = uint32_t(fileSize - kWavHeader);
            ShowError(msg::kDataCutOff);
        }
    } else {
        if (!ReadHeader(fd, 0, kVocPlainHeader, fileSize, msg::kVocTooShort)) return false;
        if (ed.headerBuffer[voc::kFileHeaderSize + voc::kBlockType] == voc::kExtendedType) {
            if (!ReadHeader(fd, kVocPlainHeader, kVocExtendedHeader - kVocPlainHeader, fileSize,
                            msg::kVocTooShort))
                return false;
            ed.fileType = VocExtended;
        } else {
            ed.fileType = VocPlain;
        }
        if (!ParseVocHeader()) return false;
    }
    DeriveFormat();
    if (!AllocSample(ed.dataBytes)) return false;
    LockSample();
    bool ok = ReadFully(fd, sampleData, ed.dataBytes) == int64_t(ed.dataBytes);
    if (!ok) ShowError(msg::kReadFile);
    if (ok && IsVoc(ed.fileType)) {
        ok = MergeVocBlocks();
        if (ok) ed.frameCount = ed.dataBytes / ed.frameBytes;
    }
    UnlockSample();
    return ok;
}
}  // namespace

bool ConfirmDiscard() {
    if (!ed.isModified) return true;
    std::string question = msg::kNotSaved;
    question.replace(question.find("%s"), 2, ed.fileTitle);
    int answer = AskYesNoCancel(question);
    if (answer == IDCANCEL) return false;
    // Yes goes on only once the sample is saved: a Save As that was
    // cancelled or failed stops the command, and the sample stays, modified.
    if (answer == IDYES) {
        SaveSampleAs();
        return !ed.isModified;
    }
    return true;
}

// Open and Reopen alike: read the current file and show it whole, or end
// with no sample when it cannot be read. The playback has ended and been
// completed first (EndPlayback), and a replay asked for has been forgotten:
// no box of the read may let one start on a block whose format the header
// just read has changed.
static void LoadCurrentFile() {
    if (ReadSampleFile()) {
        ResetSelection();
        ViewWhole();
        ed.haveSample = 1;
        ed.isModified = 0;
        ed.haveMarker = 0;
    } else {
        ed.haveSample = 0;
    }
    RefreshView();
    UpdateStatus();
}

// Open once a file has been chosen: the extension decides the kind, or the
// name is refused and the loaded sample stays as it was.
static void OpenChosenFile(const std::string& path, const std::string& title) {
    FileType kind;
    if (!KindFromName(title, false, &kind)) return;
    ed.filePath = path;
    ed.fileTitle = title;
    ed.fileType = kind;
    EndPlayback();
    LoadCurrentFile();
}

void OpenSample() {
    FinishDragsAndRecording();
    OPENFILENAME ofn;
    ofn.hwndOwner = ed.hPanel;
    ofn.filters = {
        {"Wave Files (*.WAV)", "*.wav"}, {"Voc Files (*.VOC)", "*.voc"}, {"All sample Files", "*.wav;*.voc"}};
    ofn.nFilterIndex = ed.fileFilterIndex;
    ofn.title = "Open File";
    ofn.flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    ofn.defExt = "*";
    if (!ConfirmDiscard()) return;
    if (!GetOpenFileName(&ofn)) {
        if (CommDlgExtendedError() != 0) ShowError(msg::kOpenDialog);
        return;
    }
    ed.fileFilterIndex = ofn.nFilterIndex;
    OpenChosenFile(ofn.file, ofn.fileTitle);
}

void OpenDroppedFile(const std::string& path) {
    FinishDragsAndRecording();
    if (!ConfirmDiscard()) return;
    size_t slash = path.find_last_of('/');
    OpenChosenFile(path, slash == std::string::npos ? path : path.substr(slash + 1));
}

void ReopenSample() {
    FinishDragsAndRecording();
    if (!ed.haveSample) return;
    std::string path = ed.filePath;
    std::string title = ed.fileTitle;
    FileType type = ed.fileType;
    if (!ConfirmDiscard()) return;
    ed.filePath = path;
    ed.fileTitle = title;
    ed.fileType = type;
    EndPlayback();
    LoadCurrentFile();
}

void SaveSample() {
    FinishDragsAndRecording();
    if (!ed.haveSample) return;
    if (ed.isUntitled) {
        SaveSampleAs();
        return;
    }
    StopAudio();
    // Channels and rate may have changed since the file was read.
    if (IsVoc(ed.fileType)) ed.fileType = VocKindFor();
    if (WriteSampleFile()) ed.isModified = 0;
    UpdateStatus();
}

void SaveSampleAs() {
    FinishDragsAndRecording();
    if (!ed.haveSample) return;
    StopAudio();
    OPENFILENAME ofn;
    ofn.hwndOwner = ed.hPanel;
    ofn.filters = {{"Wave Files (*.WAV)", "*.wav"}, {"Voc Files (*.VOC)", "*.voc"}};
    ofn.nFilterIndex = ed.fileFilterIndex;
    ofn.file = ed.fileTitle;
    ofn.title = "Save File As";
    ofn.flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
    ofn.defExt = "*";
    if (!GetSaveFileName(&ofn)) {
        if (CommDlgExtendedError() != 0) ShowError(msg::kSaveDialog);
        return;
    }
    ed.fileFilterIndex = ofn.nFilterIndex;
    FileType kind;
    if (!KindFromName(ofn.fileTitle, true, &kind)) return;
    // Refusing a layout VOC cannot hold here keeps the document's own name.
    if (IsVoc(kind) && !VocHolds()) return;
    ed.filePath = ofn.file;
    ed.fileTitle = ofn.fileTitle;
    ed.fileType = kind;
    if (WriteSampleFile()) {
        ed.isModified = 0;
        ed.isUntitled = 0;
    }
    UpdateStatus();
}

bool ReadSampleFile() {
    ShowHourglass();
    bool ok = false;
    // Non-blocking, so that a named pipe does not hang the open.
    int fd = open(ed.filePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        ShowError(msg::kOpenFile);
    } else {
        ok = ReadOpenFile(fd);
        close(fd);
    }
    ShowArrow();
    return ok;
}

// The header's layout has already set frameBytes and centerValue
// (SetSampleLayout).
void DeriveFormat() {
    ed.frameCount = ed.dataBytes / ed.frameBytes;
    ed.fileRate = ed.sampleRate;
    UpdateCanPlay();
}

bool WriteSampleFile() {
    // A VOC header declares 8-bit data and a channel count in one byte: other
    // layouts under it would read back as noise or with other frames.
    if (IsVoc(ed.fileType) && !VocHolds()) return false;
    ShowHourglass();
    if (ed.fileType == Wav)
        BuildWavHeader();
    else
        BuildVocHeader();

    const uint8_t* data = static_cast<const uint8_t*>(sampleData);
    std::vector<WritePiece> pieces;
    pieces.push_back({ed.headerBuffer, HeaderSize(ed.fileType)});
    std::vector<std::array<uint8_t, 16>> blockHeaders;
    static const uint8_t terminator = 0;
    if (ed.fileType == Wav) {
        pieces.push_back({data, ed.dataBytes});
    } else {
        // Data longer than one block can hold go on in further blocks.
        uint32_t first = VocFirstBlockData(ed.dataBytes);
        pieces.push_back({data, first});
        blockHeaders.reserve((ed.dataBytes - first) / kVocMaxBlockData + 1);
        for (uint32_t at = first; at < ed.dataBytes;) {
            uint32_t n = ed.dataBytes - at < kVocMaxBlockData ? ed.dataBytes - at : kVocMaxBlockData;
            blockHeaders.emplace_back();
            BuildVocBlockHeader(blockHeaders.back().data(), n);
            pieces.push_back({blockHeaders.back().data(), VocBlockHeaderSize()});
            pieces.push_back({data + at, n});
            at += n;
        }
        pieces.push_back({&terminator, 1});
    }
    ReplaceResult result = ReplaceFile(ed.filePath, pieces);
    if (result == ReplaceResult::CannotCreate) ShowError(msg::kOpenFile);
    if (result == ReplaceResult::FolderRefused) ShowError(msg::kFolderRefused);
    if (result == ReplaceResult::WriteFailed) ShowError(msg::kWriteFile);
    if (result == ReplaceResult::FileReadOnly) ShowError(msg::kFileRefused);
    if (result == ReplaceResult::DiskReadOnly) ShowError(msg::kDiskRefused);
    if (result == ReplaceResult::LinkRefused) ShowError(msg::kLinkRefused);
    ShowArrow();
    return result == ReplaceResult::Done;
}
