// SPDX-License-Identifier: MIT
#include "core/editor_state.h"

#include "memory/sample_memory.h"

EditorState ed;

void ResetEditorState() {
    // Only overwrites the handles; frees no memory block, window or device they named.
    ed = EditorState();
    sampleBytes = nullptr;
    sampleWords = nullptr;
    sampleData = nullptr;
    clipBytes = nullptr;
    clipWords = nullptr;
}
