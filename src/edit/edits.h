// SPDX-License-Identifier: MIT
// Operations that change the sample: clipboard edits, effects, conversions.
#pragma once

bool CopyToClipboard();
void CopyBlock();
void CutBlock();
void PasteClipboard();
void PasteInsert();
void PasteOverwrite();
void PasteMix();
void TrimToBlock();

void ReverseBlock();
void MuteBlock();
void FadeBlock(bool fadeIn);

void SwapChannels();
void ConvertChannels();
void ConvertBits();
void HalveSampleRate();
