// Weak placeholders for operations whose subsystem is still being built, so
// that the pieces link while they are written in parallel. A real definition
// anywhere else replaces its placeholder at link time. This file must be
// empty of placeholders before the work lands.
#include "audio/device_caps.h"
#include "audio/playback.h"
#include "audio/recording.h"
#include "core/editor_state.h"
#include "edit/edits.h"
#include "files/file_commands.h"
#include "files/voc_format.h"
#include "files/wav_format.h"
#include "shell/shell.h"
#include "view/view.h"

// Lets the program link by giving each listed operation a weak body that does nothing, returns a
// fixed value or passes its call on. The linker prefers an ordinary definition of the same symbol.
// Parameter types are part of a C++ symbol, so a real function that differs in them leaves its
// placeholder in force.
#define WEAK __attribute__((weak))

WEAK int ProbeDeviceCaps() { return 1; }
WEAK void UpdateCanPlay() {}
WEAK void RecheckCanPlay() {}

WEAK void PlayAll() {}
WEAK void PlayBlock() {}
WEAK void TogglePause() {}
WEAK void StopAudio() {}
WEAK void StartPlayback(uint32_t, uint32_t) {}
WEAK uint32_t GetPlayFrame() { return 0; }
WEAK void OnPositionTimer(uint16_t) {}
WEAK void OnPlaybackDone() {}
WEAK void ShutdownAudio() {}

WEAK void StartRecording() {}
WEAK void OnRecordDone() {}


WEAK bool CopyToClipboard() { return false; }
WEAK void CopyBlock() {}
WEAK void CutBlock() {}
WEAK void PasteClipboard() {}
WEAK void PasteInsert() {}
WEAK void PasteOverwrite() {}
WEAK void PasteMix() {}
WEAK void TrimToBlock() {}
WEAK void ReverseBlock() {}
WEAK void MuteBlock() {}
WEAK void FadeBlock(bool) {}
WEAK void SwapChannels() {}
WEAK void ConvertChannels() {}
WEAK void ConvertBits() {}
WEAK void HalveSampleRate() {}

// Answers true without asking anything.
WEAK bool ConfirmDiscard() { return true; }
WEAK void OpenSample() {}
WEAK void ReopenSample() {}
WEAK void SaveSample() {}
WEAK void SaveSampleAs() {}
// False here, as in WriteSampleFile, because no file has been touched.
WEAK bool ReadSampleFile() { return false; }
WEAK bool WriteSampleFile() { return false; }
WEAK void DeriveFormat() {}
// The real parser also returns 0 for a header it refuses, but it shows an error first; this one is
// silent and leaves `ed` as it was.
WEAK int ParseWavHeader() { return 0; }
WEAK void BuildWavHeader() {}
WEAK int ParseVocHeader() { return 0; }
WEAK void BuildVocHeader() {}
// 0 is also the real function's result for a bad block; nothing is joined and `ed.dataBytes` stays
// unset.
WEAK int MergeVocBlocks() { return 0; }

// Hands every message on unchanged, so a window using this procedure gets the default handling.
WEAK LRESULT SAMPLE_WINPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}
// Reports success although no class is registered.
WEAK BOOL RegisterSampleClass(HINSTANCE) { return TRUE; }
WEAK void PaintView(HWND) {}
WEAK void RefreshView() {}
WEAK void ViewWhole() {}
WEAK void ResetSelection() {}
WEAK void ZoomIn() {}
WEAK void ZoomOut() {}
WEAK void UpdateStatus() {}
WEAK void ShowBeginEnd() {}
WEAK void ShowPosition() {}
WEAK void ShowRate() {}
WEAK void SyncViewScroll() {}
WEAK void OnPanelScroll(HWND, uint16_t, int16_t) {}
