// SPDX-License-Identifier: MIT
// Every text the editor shows in a message box, in one place.
#pragma once

namespace msg {
// Caption of every ShowError box, warnings included. As constexpr constants these pointers have
// internal linkage, so several sources can include this header without clashing definitions.
constexpr const char* kErrorTitle = "Kelvari Error";
constexpr const char* kQuestionTitle = "Kelvari Question";

// GrowSample also shows this without trying to allocate, when the grown size would pass 4294967295
// bytes, the most the 32-bit dataBytes can count.
constexpr const char* kSampleMemory = "Error allocating sample memory !";
constexpr const char* kClipboardMemory = "Error allocating clipboard memory !";
constexpr const char* kNotWav = "Hey, this is not a valid WAV-file !";
constexpr const char* kBadWavHeader = "Incorrect WAV-Header ! Pressing SAVE will correct the file";
constexpr const char* kNotVoc = "Hey, this is not a valid VOC-file !";
constexpr const char* kVocPlainBlock = "Error in VOC !";
// Differs from the plain-block text only in lacking the final " !", which is what tells the two
// boxes apart.
constexpr const char* kVocExtendedBlock = "Error in VOC";
constexpr const char* kOpenFile = "Error opening file !";
constexpr const char* kOpenDialog = "File Open Error";
constexpr const char* kSaveDialog = "File Save Error";
constexpr const char* kOnlyWavVoc = "This program only supports .WAV and .VOC files";
// PasteGuard shows this only when both a sample and clipboard data exist; without either, the
// paste returns silently.
constexpr const char* kSetMarker = "Please set a marker first (use the right mouse button)";
constexpr const char* kDeviceFormat = "Your sound-device does not support this sample-type !";
// The %s must be filled in before display, since AskYesNoCancel hands its text to MessageBox as it
// stands.
constexpr const char* kNotSaved = "Sample %s has not been saved; Save it now ?";

// Texts of the file reader and writer for faults the classic checks miss.
constexpr const char* kWavLayout =
    "Hey, this WAV-file has no usable sample layout (channels or bits per sample) !";
constexpr const char* kWavTooShort = "Hey, this file is too short to be a valid WAV-file !";
constexpr const char* kVocTooShort = "Hey, this file is too short to be a valid VOC-file !";
constexpr const char* kDataCutOff =
    "The file holds less sample data than its header says ! Only the data present were loaded";
constexpr const char* kReadFile = "Error reading file !";
constexpr const char* kWriteFile = "Error writing file ! Nothing was saved";
constexpr const char* kFolderRefused =
    "This folder does not allow saving: no new file can be made in it ! Nothing was saved";
constexpr const char* kFileRefused = "This file does not allow saving: it is read-only ! Nothing was saved";
constexpr const char* kDiskRefused =
    "This disk does not allow saving: it is mounted read-only ! Nothing was saved";
constexpr const char* kLinkRefused =
    "This link may not be followed: links in shared folders are protected ! Nothing was saved";
constexpr const char* kVocEightBit = "VOC files hold 8-bit samples only ! Convert the sample to 8 bits first";
constexpr const char* kVocChannels = "VOC files hold at most 256 channels ! Save the sample as WAV";
// The limit is what the 16-bit frameBytes can hold. For example, 40000 channels at 8 bits make
// frames of 40000 bytes, but at 16 bits they need 80000, which would wrap to 14464.
constexpr const char* kFrameTooLarge =
    "A frame of the converted sample would hold more than 65535 bytes ! Nothing was converted";
}  // namespace msg
