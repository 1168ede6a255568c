// SPDX-License-Identifier: MIT
// The settling step at the start of the commands that touch the document.
#include "core/before_command.h"

#include "audio/recording.h"
#include "view/view.h"

void FinishDragsAndRecording() {
    EndDrags();
    FinishRecording();
}
