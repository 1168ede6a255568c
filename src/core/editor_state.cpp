// SPDX-License-Identifier: MIT
#include "core/editor_state.h"

EditorState ed;

void ResetEditorState() {
    ed = EditorState();
}
