// SPDX-License-Identifier: MIT
// Recording a new sample into the sample block, and the Record dialog that
// asks for its rate, channels, width and length.
#include "audio/recording.h"

#include <algorithm>
#include <cstdio>

#include "audio/audio_session.h"
#include "audio/device_caps.h"
#include "audio/playback.h"
#include "core/dialog_proc.h"
#include "core/editor_state.h"
#include "files/file_commands.h"
#include "memory/sample_memory.h"
#include "platform/wave/mmsystem.h"
#include "resources/resource.h"
#include "view/view.h"

namespace {
// The device's buffer is 50 bytes shorter than the block.
constexpr DWORD kBlockSlack = 50;
constexpr const char* kUntitled = "untitled.wav";

void EnableOk(HWND dialog) {
    EnableWindow(GetDlgItem(dialog, IDOK), CheckRecordSettings(dialog) ? TRUE : FALSE);
}

LRESULT RecordHandler(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: return InitRecordDialog(dialog);
        case WM_COMMAND: OnRecordCommand(dialog, wParam); return 0;
        default: return DialogDefault(dialog, message, wParam, lParam);
    }
}

// Undoes a start that failed after the input was opened: the input is
// closed, the header freed, the block unlocked and back at the document's
// size; the document is as it was.
void WindUpFailedStart(bool sized) {
    waveInStop(ed.hWaveIn);  // gives back a queued buffer (its notice is ignored)
    if (ed.waveHdr) waveInUnprepareHeader(ed.hWaveIn, ed.waveHdr, sizeof(WAVEHDR));
    FreeWaveHeader();
    waveInClose(ed.hWaveIn);
    ed.hWaveIn = 0;
    if (sized) {
        UnlockSample();
        if (ed.haveSample) AllocSample(ed.dataBytes);
    }
}
}  // namespace

bool CheckRecordSettings(HWND dialog) {
    ed.recBytesPerSec = uint32_t(ed.recRate * FrameSize(ed.recChannels, ed.recBits));
    DWORD freeBytes = GetFreeSpace(0);
    ed.recMaxSeconds = ed.recBytesPerSec ? freeBytes / ed.recBytesPerSec : 0;
    char text[40];
    std::snprintf(text, sizeof text, "%ld seconds", long(ed.recMaxSeconds));
    SetDlgItemText(dialog, ID_REC_MAXLEN, text);
    BOOL read = FALSE;
    ed.recSeconds = GetDlgItemInt(dialog, ID_REC_LENGTH, &read, FALSE);
    uint64_t bytes = uint64_t(ed.recBytesPerSec) * ed.recSeconds;
    ed.recBytes = uint32_t(bytes);
    uint32_t maxIn;
    if (ed.recBits == 8)
        maxIn = ed.inMaxRate[ed.recChannels == 1 ? 0 : 1];
    else
        maxIn = ed.inMaxRate[ed.recChannels == 1 ? 2 : 3];
    // A recording needs a device buffer of at least one byte, and a length
    // whose byte count fits in 32 bits.
    return ed.recRate <= maxIn && read && ed.recSeconds <= ed.recMaxSeconds && ed.recSeconds > 0 &&
           bytes <= 0xFFFFFFFFu && bytes > kBlockSlack;
}

BOOL InitRecordDialog(HWND dialog) {
    if (ed.recRate == 11025)
        CheckRadioButton(dialog, ID_REC_11025, ID_REC_44100, ID_REC_11025);
    else if (ed.recRate == 22050)
        CheckRadioButton(dialog, ID_REC_11025, ID_REC_44100, ID_REC_22050);
    else if (ed.recRate == 44100)
        CheckRadioButton(dialog, ID_REC_11025, ID_REC_44100, ID_REC_44100);
    if (ed.recChannels == 1) CheckRadioButton(dialog, ID_REC_MONO, ID_REC_STEREO, ID_REC_MONO);
    if (ed.recChannels == 2) CheckRadioButton(dialog, ID_REC_MONO, ID_REC_STEREO, ID_REC_STEREO);
    if (ed.recBits == 8) CheckRadioButton(dialog, ID_REC_8BITS, ID_REC_16BITS, ID_REC_8BITS);
    if (ed.recBits == 16) CheckRadioButton(dialog, ID_REC_8BITS, ID_REC_16BITS, ID_REC_16BITS);
    SetDlgItemInt(dialog, ID_REC_LENGTH, 10, FALSE);
    EnableOk(dialog);
    return TRUE;
}

void OnRecordCommand(HWND dialog, int id) {
    switch (id) {
        case IDOK:
            // Enter reaches here even while OK is disabled: only settings
            // that pass the checks end the dialog with OK.
            if (CheckRecordSettings(dialog)) EndDialog(dialog, 1);
            break;
        case IDCANCEL: EndDialog(dialog, 0); break;
        case ID_REC_11025: ed.recRate = 11025; break;
        case ID_REC_22050: ed.recRate = 22050; break;
        case ID_REC_44100: ed.recRate = 44100; break;
        case ID_REC_MONO: ed.recChannels = 1; break;
        case ID_REC_STEREO: ed.recChannels = 2; break;
        case ID_REC_8BITS: ed.recBits = 8; break;
        case ID_REC_16BITS: ed.recBits = 16; break;
        default: break;
    }
    EnableOk(dialog);
}

BOOL RECORD_OLDDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return RunDialogProc(RecordHandler, dialog, message, wParam, lParam);
}

int RecordDialog(HWND parent) {
    HINSTANCE instance = GetWindowWord(parent, GWW_HINSTANCE);
    FARPROC proc = MakeProcInstance(RECORD_OLDDLGPROC, instance);
    int result = DialogBox(instance, DLG_RECORD, parent, proc);
    FreeProcInstance(proc);
    return result == 1 ? 1 : 0;  // -1 (the dialog could not be shown) ends the command
}

void StartRecording() {
    // A recording under way is taken first, and asked about as any unsaved
    // sample is.
    FinishDragsAndRecording();
    EndPlayback();
    if (!ConfirmDiscard()) return;
    if (!RecordDialog(ed.hPanel)) return;
    if (ed.recBytes <= kBlockSlack) return;

    SetWaveFormat(ed.recChannels, ed.recRate, ed.recBits);
    // The input is opened before the block is sized, so that a device that
    // refuses leaves the document untouched.
    MMRESULT r = waveInOpen(&ed.hWaveIn, WAVE_MAPPER, &ed.waveFormat, ed.hPanel, 0, CALLBACK_WINDOW);
    if (r != MMSYSERR_NOERROR) {
        ShowInputError(r);
        return;
    }
    if (!AllocWaveHeader()) {
        ShowInputError(MMSYSERR_NOMEM);
        WindUpFailedStart(false);
        return;
    }
    // The block is not shrunk below the document before the recording has
    // started: a failure can then give the document back whole.
    uint32_t size = ed.haveSample ? std::max(ed.recBytes, ed.dataBytes) : ed.recBytes;
    if (!AllocSample(size)) {
        WindUpFailedStart(false);
        return;
    }
    LockSample();
    *ed.waveHdr = WAVEHDR{};
    ed.waveHdr->lpData = reinterpret_cast<char*>(sampleBytes);
    ed.waveHdr->dwBufferLength = ed.recBytes - kBlockSlack;
    r = waveInPrepareHeader(ed.hWaveIn, ed.waveHdr, sizeof(WAVEHDR));
    if (r == MMSYSERR_NOERROR) r = waveInAddBuffer(ed.hWaveIn, ed.waveHdr, sizeof(WAVEHDR));
    if (r == MMSYSERR_NOERROR) r = waveInStart(ed.hWaveIn);
    if (r != MMSYSERR_NOERROR) {
        ShowInputError(r);
        WindUpFailedStart(true);
        return;
    }

    ed.dataBytes = ed.recBytes;
    SetSampleLayout(ed.recChannels, ed.recBits);
    ed.sampleRate = ed.recRate;
    ed.frameCount = ed.dataBytes / ed.frameBytes;

    ResetPlayCursor();
    ViewWhole();
    ResetSelection();
    ed.framesPerPixel = ed.frameCount / uint32_t(ed.viewWidth > 0 ? ed.viewWidth : 1) + 1;
    ed.playStartFrame = 0;
    ed.playFrames = ed.frameCount;  // = selEnd + 1 after ResetSelection
    StartPositionTimer();
    ed.isRecording = 1;
    ed.haveSample = 1;
    UpdateStatus();
    RefreshView();
}

void ReleaseInput() {
    StopPositionTimer();
    ed.isRecording = 0;
    waveInUnprepareHeader(ed.hWaveIn, ed.waveHdr, sizeof(WAVEHDR));
    FreeWaveHeader();
    waveInClose(ed.hWaveIn);
    ed.hWaveIn = 0;
    UnlockSample();
}

void FinishRecording() {
    if (!ed.isRecording) return;
    waveInStop(ed.hWaveIn);  // gives the buffer back with what was recorded
    OnRecordDone(ed.hWaveIn);
}

void FinishDragsAndRecording() {
    EndDrags();
    FinishRecording();
}

void OnRecordDone(HWAVEIN device) {
    // Only the notice of the input open now: one of a start that was wound
    // up, or of a recording already taken, finds nothing to do, and never
    // completes a recording started since.
    if (!ed.isRecording || device != ed.hWaveIn) return;
    // A drag in the black view ends before the sample changes under it: the
    // new sample is shown whole, with no block, whatever the mouse did.
    EndDrags();
    uint32_t n = ed.waveHdr->dwBytesRecorded;
    ReleaseInput();
    ed.dataBytes = n;
    ed.frameCount = n / ed.frameBytes;
    ResetSelection();
    ViewWhole();
    AllocSample(n);
    ed.fileType = Wav;
    ed.fileRate = ed.sampleRate;
    UpdateCanPlay();
    ed.fileTitle = kUntitled;
    ed.filePath = kUntitled;
    ed.haveSample = 1;
    ed.isUntitled = 1;
    ed.isModified = 1;
    ed.haveMarker = 0;
    RefreshView();
    UpdateStatus();
}
