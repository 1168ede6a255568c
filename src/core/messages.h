// Every text the editor shows in a message box, in one place.
#pragma once

namespace msg {
constexpr const char* kErrorTitle = "Kelvari Error";
constexpr const char* kQuestionTitle = "Kelvari Question";

constexpr const char* kSampleMemory = "Error allocating sample memory !";
constexpr const char* kClipboardMemory = "Error allocating clipboard memory !";
constexpr const char* kNotWav = "Hey, this is not a valid WAV-file !";
constexpr const char* kBadWavHeader = "Incorrect WAV-Header ! Pressing SAVE will correct the file";
constexpr const char* kNotVoc = "Hey, this is not a valid VOC-file !";
constexpr const char* kVocPlainBlock = "Error in VOC !";
constexpr const char* kVocExtendedBlock = "Error in VOC";
constexpr const char* kOpenFile = "Error opening file !";
constexpr const char* kOpenDialog = "File Open Error";
constexpr const char* kSaveDialog = "File Save Error";
constexpr const char* kOnlyWavVoc = "This program only supports .WAV and .VOC files";
constexpr const char* kSetMarker = "Please set a marker first (use the right mouse button)";
constexpr const char* kDeviceFormat = "Your sound-device does not support this sample-type !";
constexpr const char* kNotSaved = "Sample %s has not been saved; Save it now ?";
}  // namespace msg
