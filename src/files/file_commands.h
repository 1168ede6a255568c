// Open, Reopen, Save and Save As, the reader and writer they share, and the
// unsaved-changes question.
#pragma once

bool ConfirmDiscard();
void OpenSample();
void ReopenSample();
void SaveSample();
void SaveSampleAs();
bool ReadSampleFile();
bool WriteSampleFile();
void DeriveFormat();
