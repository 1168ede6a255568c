// SPDX-License-Identifier: MIT
// The busy cursor: the hourglass while the editor works on the sample or a
// file, and the arrow again afterwards.
#pragma once

#include "platform/win/winapi.h"

inline void ShowHourglass() {
    SetCursor(LoadCursor(0, IDC_WAIT));
}
inline void ShowArrow() {
    SetCursor(LoadCursor(0, IDC_ARROW));
}
