// SPDX-License-Identifier: MIT
// What every command that reads or writes the sample or the document does
// first, so that it acts on one settled document.
#pragma once

// A drag still under way ends as its release would, before anything changes
// under it (so that no box the command opens meets a drag); a recording
// still under way ends and is taken at once, as Stop and its completion
// would, so that the command acts on the bytes that were recorded. The
// device's own notice, arriving later, then finds nothing to do.
void FinishDragsAndRecording();
