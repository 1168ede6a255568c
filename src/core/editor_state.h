// SPDX-License-Identifier: MIT
// The one record of everything the editor knows: the document and its file,
// the sample format, the memory blocks, the view, the selection and marker,
// playback and recording, the devices, and the editor's own windows. There is
// exactly one instance, `ed`, and only the user-interface thread touches it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/wave/mmsystem.h"
#include "platform/win/winapi.h"

enum FileType : uint16_t { Wav = 0, VocPlain = 1, VocExtended = 2 };
enum DrawMode : uint16_t { ConnectedLines = 0, VerticalLines = 1, MirroredLines = 2, Dots = 3 };
enum PasteMode : uint16_t { Insert = 0, Overwrite = 1, Mix = 2 };

// cursorX before a playback or recording has drawn its cursor: a column
// beyond any view, so the first tick's erasing pass changes nothing.
constexpr int16_t kNoCursorX = 9999;

// A flag holds 0 or 1 in 16 bits.
using Flag = uint16_t;

struct EditorState {
    // Document and file
    Flag haveSample = 0;
    Flag isModified = 0;
    Flag isUntitled = 0;
    FileType fileType = Wav;
    std::string filePath;
    std::string fileTitle;
    uint32_t fileFilterIndex = 1;
    uint32_t fileLength = 0;
    uint8_t headerBuffer[44] = {};

    // Sample format
    uint16_t channels = 0;
    uint16_t bitsPerSample = 0;
    uint16_t frameBytes = 1;
    uint32_t sampleRate = 0;
    uint32_t fileRate = 0;
    uint16_t centerValue = 0;

    // Sample memory
    uint32_t dataBytes = 0;
    uint32_t frameCount = 0;
    HGLOBAL hSample = 0;
    HGLOBAL hClipboard = 0;
    Flag haveClipboard = 0;
    uint32_t clipFrames = 0;
    // The layout the clipboard's frames were copied in; a paste reads them
    // in the sample's layout through GetClipSample.
    uint16_t clipChannels = 1;
    uint16_t clipBits = 8;

    // Waveform view
    int16_t viewWidth = 0;
    int16_t viewHeight = 0;
    uint32_t viewStart = 0;
    uint32_t viewEnd = 0;
    uint32_t framesPerPixel = 0;
    int16_t dataEndX = 0;
    DrawMode drawMode = ConnectedLines;

    // Selection
    Flag haveSelection = 0;
    uint32_t selStart = 0;
    uint32_t selEnd = 0;
    int16_t selLeftX = 0;
    int16_t selRightX = 0;
    int16_t selAnchorX = 0;
    int16_t selDragX = 0;
    Flag isSelecting = 0;

    // Marker
    Flag haveMarker = 0;
    uint32_t markerFrame = 0;
    int16_t markerX = 0;
    int16_t markerDragX = 0;
    Flag isPlacingMarker = 0;
    // The pointer's column at the last mouse message the view handled; a
    // drag whose capture is taken away ends there.
    int16_t lastPointerX = 0;

    // Playback, recording and device capabilities
    Flag isPlaying = 0;
    Flag isRecording = 0;
    Flag isPaused = 0;
    Flag replayAllPending = 0;
    Flag replayBlockPending = 0;
    Flag loopMode = 0;
    Flag canPlay = 1;
    uint16_t timerId = 0;
    uint32_t maxPlayRate = 0;
    uint32_t outMaxRate[4] = {0, 0, 0, 0};
    uint32_t inMaxRate[4] = {0, 0, 0, 0};
    // Whether the panel's start probes the devices; false while the program
    // starts, which probes them once the window is painted (ShowEditor).
    Flag probeInPanel = 1;
    uint32_t playStartFrame = 0;
    uint32_t playFrames = 0;
    PCMWAVEFORMAT waveFormat = {};
    HGLOBAL hWaveHdr = 0;
    WAVEHDR* waveHdr = nullptr;
    HWAVEOUT hWaveOut = 0;
    HWAVEIN hWaveIn = 0;
    uint32_t playFrame = 0;
    uint32_t lastPlayFrame = 0;
    int16_t cursorX = 0;
    int16_t newCursorX = 0;
    PasteMode pasteMode = Insert;

    // Record settings
    uint32_t recRate = 11025;
    uint16_t recChannels = 1;
    uint16_t recBits = 8;
    uint32_t recBytesPerSec = 0;
    uint32_t recSeconds = 0;
    uint32_t recMaxSeconds = 0;
    uint32_t recBytes = 0;

    // Windows and drawing objects
    HWND hMainWnd = 0;
    HWND hPanel = 0;
    // The panel's procedure instance, let go when the message loop ends.
    FARPROC panelProc = nullptr;
    HMENU hMenu = 0;
    HWND hSampleWnd = 0;
    HWND hViewScroll = 0;
    HWND hRateScroll = 0;
    HPEN penCenterLine = 0;
    HPEN penWave = 0;
    HPEN penEndLine = 0;
    HPEN penCursor = 0;
    HBRUSH brushEmpty = 0;
    HBRUSH brushSelection = 0;
    Flag inDefDlgProc = 0;
};

extern EditorState ed;

// Puts every field back to its initial value, and clears the addresses the
// sample memory recorded for the blocks the record held; the entry point
// starts with this state, and tests use it to begin each case afresh.
void ResetEditorState();
