// SPDX-License-Identifier: MIT
// The hourglass while an edit works and the arrow afterwards.
#pragma once

#include "platform/win/winapi.h"

inline void ShowHourglass() {
    SetCursor(LoadCursor(0, IDC_WAIT));
}
inline void ShowArrow() {
    SetCursor(LoadCursor(0, IDC_ARROW));
}
