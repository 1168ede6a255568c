// SPDX-License-Identifier: MIT
// Recording a new sample from the sound input, and the Record dialog.
#pragma once

#include "platform/wave/mmsystem.h"
#include "platform/win/winapi.h"

void StartRecording();
int RecordDialog(HWND parent);
BOOL InitRecordDialog(HWND dialog);
void OnRecordCommand(HWND dialog, int id);
bool CheckRecordSettings(HWND dialog);
// The completion notice of input `device`: only that of the input open now
// completes the recording.
void OnRecordDone(HWAVEIN device);
BOOL RECORD_OLDDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Ends a running recording and completes it at once, as Stop followed by its
// completion would; nothing without one.
void FinishRecording();
// What every command that reads or writes the sample or the document does
// first: a drag still under way ends as its release would, before anything
// changes under it (so that no box the command opens meets a drag), and a
// recording still under way is finished, so that the command acts on the
// bytes that were recorded. The device's own notice, arriving later, then
// finds nothing to do.
void FinishDragsAndRecording();
// Closes the input and lets go of its header and of the sample lock without
// taking the recording; for the editor's close (ShutdownAudio).
void ReleaseInput();
