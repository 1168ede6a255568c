// SPDX-License-Identifier: MIT
// What the first output and input devices support, reduced to the highest
// rate per format kind, and whether the current sample can be played.
#include "audio/device_caps.h"

#include "core/editor_state.h"
#include "core/message_boxes.h"
#include "core/messages.h"
#include "platform/wave/mmsystem.h"

namespace {
// The 11025, 22050 and 44100 Hz flags of each kind, in the order mono 8-bit,
// stereo 8-bit, mono 16-bit, stereo 16-bit.
constexpr DWORD kRateFlags[4][3] = {
    {WAVE_FORMAT_1M08, WAVE_FORMAT_2M08, WAVE_FORMAT_4M08},
    {WAVE_FORMAT_1S08, WAVE_FORMAT_2S08, WAVE_FORMAT_4S08},
    {WAVE_FORMAT_1M16, WAVE_FORMAT_2M16, WAVE_FORMAT_4M16},
    {WAVE_FORMAT_1S16, WAVE_FORMAT_2S16, WAVE_FORMAT_4S16},
};
constexpr uint32_t kRates[3] = {11025, 22050, 44100};

void FillMaxRates(DWORD formats, uint32_t maxRate[4]) {
    for (int kind = 0; kind < 4; ++kind)
        for (int r = 0; r < 3; ++r)
            if (formats & kRateFlags[kind][r]) maxRate[kind] = kRates[r];
}

int KindIndex() {
    return (ed.bitsPerSample == 8 ? 0 : 2) + (ed.channels == 1 ? 0 : 1);
}
}  // namespace

// A query that fails leaves its direction without formats.
int ProbeDeviceCaps() {
    for (int kind = 0; kind < 4; ++kind) ed.outMaxRate[kind] = ed.inMaxRate[kind] = 0;
    if (waveOutGetNumDevs() > 0) {
        WAVEOUTCAPS caps = {};
        if (waveOutGetDevCaps(0, &caps, sizeof caps) == MMSYSERR_NOERROR)
            FillMaxRates(caps.dwFormats, ed.outMaxRate);
    }
    if (waveInGetNumDevs() == 0) return 1;
    WAVEINCAPS caps = {};
    if (waveInGetDevCaps(0, &caps, sizeof caps) == MMSYSERR_NOERROR)
        FillMaxRates(caps.dwFormats, ed.inMaxRate);
    return 1;
}

void UpdateCanPlay() {
    ed.maxPlayRate = ed.outMaxRate[KindIndex()];
    if (ed.sampleRate <= ed.maxPlayRate) {
        ed.canPlay = 1;
        return;
    }
    if (ed.maxPlayRate == 0) ShowError(msg::kDeviceFormat);
    ed.canPlay = 0;
}

void RecheckCanPlay() {
    ed.canPlay = ed.sampleRate <= ed.maxPlayRate ? 1 : 0;
}
