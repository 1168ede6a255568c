// SPDX-License-Identifier: MIT
// Recording a new sample from the sound input, and the Record dialog.
#pragma once

#include "platform/win/winapi.h"

void StartRecording();
int RecordDialog(HWND parent);
BOOL InitRecordDialog(HWND dialog);
void OnRecordCommand(HWND dialog, int id);
bool CheckRecordSettings(HWND dialog);
void OnRecordDone();
BOOL RECORD_OLDDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Closes the input and lets go of its header and of the sample lock without
// taking the recording; for the editor's close (ShutdownAudio).
void ReleaseInput();
