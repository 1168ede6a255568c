// SPDX-License-Identifier: MIT
// How an edit that changed the sample's length or layout ends: the arrow
// again, the document modified, the waveform and the status texts anew.
#pragma once

#include "core/busy_cursor.h"
#include "core/editor_state.h"
#include "view/view.h"

inline void FinishEdit() {
    ShowArrow();
    ed.isModified = 1;
    RefreshView();
    UpdateStatus();
}
