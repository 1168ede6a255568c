// SPDX-License-Identifier: MIT
// The texts of the service's error codes, for both directions.
#include <cstdio>
#include <cstring>

#include "platform/wave/wave_streams.h"

namespace {
// Returns a string literal, or null for a code that has no text here, MMSYSERR_BADERRNUM itself
// among them. CopyErrorText tells known codes from unknown ones by that null alone, so a new code
// needs nothing but its case.
const char* TextOf(MMRESULT error) {
    switch (error) {
        case MMSYSERR_NOERROR: return "The sound device reported no error.";
        case MMSYSERR_ERROR: return "The sound device reported an error.";
        case MMSYSERR_BADDEVICEID: return "No sound device is available.";
        case MMSYSERR_ALLOCATED: return "The sound device is in use by another program.";
        case MMSYSERR_INVALHANDLE: return "The sound device is not open.";
        case MMSYSERR_NODRIVER: return "The sound system could not be started.";
        case MMSYSERR_NOMEM: return "There is not enough memory for the sound device.";
        case MMSYSERR_INVALPARAM: return "The sound device was given an invalid buffer.";
        case WAVERR_BADFORMAT: return "The sound device cannot handle this sample format or rate.";
        case WAVERR_STILLPLAYING: return "The sound device is still busy with a buffer.";
        case WAVERR_UNPREPARED: return "The sound buffer was not prepared.";
        case WAVERR_DEVICELOST: return "The sound device was removed, or its sound server has stopped.";
        default: return nullptr;
    }
}
}  // namespace

// An unknown code still fills the buffer: 99 gives "Unknown sound device error 99." together with
// MMSYSERR_BADERRNUM.
MMRESULT CopyErrorText(MMRESULT error, char* text, UINT size) {
    if (!text || size == 0) return MMSYSERR_INVALPARAM;
    const char* known = TextOf(error);
    char unknown[64];
    if (!known) std::snprintf(unknown, sizeof unknown, "Unknown sound device error %u.", unsigned(error));
    // A text longer than size - 1 characters is cut and still terminated, and the return value
    // does not tell of the cut.
    std::snprintf(text, size, "%s", known ? known : unknown);
    return known ? MMSYSERR_NOERROR : MMSYSERR_BADERRNUM;
}
