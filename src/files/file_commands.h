// SPDX-License-Identifier: MIT
// Open, Reopen, Save and Save As, the reader and writer they share, and the
// unsaved-changes question.
#pragma once

#include <string>

bool ConfirmDiscard();
void OpenSample();
// A file dropped onto the main window: Open as if it had been chosen in the
// Open dialog (the question about unsaved changes first, then the extension
// rule); the dialog's filter index stays as it is.
void OpenDroppedFile(const std::string& path);
void ReopenSample();
void SaveSample();
void SaveSampleAs();
bool ReadSampleFile();
bool WriteSampleFile();
void DeriveFormat();
