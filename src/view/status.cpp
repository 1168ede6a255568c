// SPDX-License-Identifier: MIT
// The status texts of the control panel, the main window's title, the texts
// of the two conversion commands that follow the format, and the view and
// rate scroll bars.
#include <algorithm>
#include <cstdio>
#include <string>

#include "audio/device_caps.h"
#include "audio/playback.h"
#include "audio/recording.h"
#include "core/editor_state.h"
#include "resources/resource.h"
#include "view/view.h"

namespace {

// Formats one status text; rates and the zoom ratio are printed as 32-bit
// signed values, frames and the byte count as unsigned.
template <class... Args>
std::string Format(const char* format, Args... args) {
    char text[128];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

long Signed32(uint32_t value) {
    return long(int32_t(value));
}

// A frame number, 0 to 4294967295: frames at 2^31 and above are shown as
// they are, not as negative numbers.
unsigned long Frame(uint32_t value) {
    return (unsigned long)value;
}

void SetField(int id, const std::string& text) {
    SetDlgItemText(ed.hPanel, id, text);
}

// A field's text without the blanks around it.
std::string Trimmed(HWND panel, int id) {
    std::string t = GetDlgItemText(panel, id);
    size_t first = t.find_first_not_of(' '), last = t.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : t.substr(first, last - first + 1);
}

}  // namespace

// The view tells a screen reader what it shows: the selection's ends and the
// play position, as the fields below it read.
void DescribeView() {
    if (!ed.hSampleWnd) return;
    HWND panel = GetParent(ed.hSampleWnd);  // also while the panel is being made
    SetAccessibleText(
        ed.hSampleWnd, "Waveform",
        Trimmed(panel, ID_BEGIN) + ", " + Trimmed(panel, ID_END) + ", " + Trimmed(panel, ID_POSITION));
}

namespace {

// Length in seconds, in extended precision so that the product of rate and
// frame size is never cut to 32 bits. A sample without a rate has no length
// in time; it shows 0.0 seconds instead of dividing by zero.
double SampleSeconds() {
    long double perSecond = (long double)ed.sampleRate * (long double)ed.frameBytes;
    if (perSecond == 0) return 0.0;
    return double((long double)ed.dataBytes / perSecond);
}

void SetCommandText(int id, const char* buttonText, const char* menuText) {
    SetDlgItemText(ed.hPanel, id, buttonText);
    ModifyMenu(ed.hMenu, UINT(id), MF_BYCOMMAND | MF_STRING, UINT(id), menuText);
}

void ScrollView(WPARAM code, int16_t position) {
    const uint32_t f = ed.framesPerPixel;
    const uint32_t page = 10 * f;
    switch (code) {
        case SB_LINEUP:
        case SB_PAGEUP: {
            uint32_t step = code == SB_LINEUP ? f : page;
            if (ed.viewStart >= step) {
                ed.viewStart -= step;
                ed.viewEnd -= step;
            } else {
                ed.viewEnd = ed.viewEnd - ed.viewStart;
                ed.viewStart = 0;
            }
            break;
        }
        case SB_LINEDOWN:
        case SB_PAGEDOWN: {
            uint32_t step = code == SB_LINEDOWN ? f : page;
            if (uint64_t(ed.viewEnd) + step < ed.frameCount) {
                ed.viewStart += step;
                ed.viewEnd += step;
            } else {
                ed.viewStart += ed.frameCount - 1 - ed.viewEnd;
                ed.viewEnd = ed.frameCount - 1;
            }
            break;
        }
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: {
            // The product is taken in 64 bits: for long samples the extent
            // times the position does not fit in 32. The position is the
            // bar's, 0 to 99.
            const uint32_t w = ed.viewEnd - ed.viewStart;
            const uint32_t extent = ed.frameCount - w;
            const uint64_t pos = uint64_t(std::max<int16_t>(0, std::min<int16_t>(position, kViewBarMax)));
            ed.viewStart = uint32_t(uint64_t(extent) * pos / (kViewBarMax + 1));
            ed.viewEnd = ed.viewStart + w;
            break;
        }
        default: break;
    }
    RefreshView();
}

// A step of the rate bar, stopping at the limits.
uint32_t StepDown(uint32_t rate, uint32_t step) {
    return rate < kMinPlayRate + step ? kMinPlayRate : rate - step;
}
uint32_t StepUp(uint32_t rate, uint32_t step) {
    return rate > kMaxPlayRate - step ? kMaxPlayRate : rate + step;
}

// The rate is the sample's: a recording under way is taken first.
void ScrollRate(WPARAM code, int16_t position) {
    FinishDragsAndRecording();
    uint32_t& rate = ed.sampleRate;
    switch (code) {
        case SB_LINEUP: rate = StepDown(rate, kRateLineStep); break;
        case SB_LINEDOWN: rate = StepUp(rate, kRateLineStep); break;
        case SB_PAGEUP: rate = StepDown(rate, kRatePageStep); break;
        case SB_PAGEDOWN: rate = StepUp(rate, kRatePageStep); break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            rate = uint32_t(int32_t(position) * kRateBarScale);
            if (rate > kMaxPlayRate) rate = kMaxPlayRate;
            if (rate < kMinPlayRate) rate = kMinPlayRate;
            break;
        default: break;
    }
    RecheckCanPlay();
    ed.isModified = 1;
    ShowRate();
    PlayAll();
}

}  // namespace

void UpdateStatus() {
    if (!ed.haveSample) {
        SetWindowText(ed.hMainWnd, "Kelvari");
        SetField(ID_SIZE, " Size :");
        SetField(ID_TYPE, " Type :");
        SetField(ID_ZOOMRATIO, "1 : 1");
    } else {
        SetWindowText(ed.hMainWnd, "Kelvari - " + ed.fileTitle);
        // The byte count is unsigned: a sample of 2 GiB or more shows its
        // true size.
        SetField(ID_SIZE,
                 Format(" Size : %lu bytes, %3.1f seconds", (unsigned long)ed.dataBytes, SampleSeconds()));
        if (ed.channels == 1) {
            SetCommandText(CM_CHANNELS, "Mono to Stereo", "Mono &to Stereo");
            SetField(ID_TYPE, Format(" Type : Mono, %d bits", int(ed.bitsPerSample)));
        } else {
            SetCommandText(CM_CHANNELS, "Stereo to Mono", "Stereo &to Mono");
            SetField(ID_TYPE, Format(" Type : Stereo, %d bits", int(ed.bitsPerSample)));
        }
        if (ed.bitsPerSample == 8)
            SetCommandText(CM_BITS, "8 bits to 16 bits", "&8 bits to 16 bits");
        else
            SetCommandText(CM_BITS, "16 bits to 8 bits", "16 bits to &8 bits");
        SetField(ID_ZOOMRATIO, Format("1 : %ld", Signed32(ed.framesPerPixel)));
    }
    ShowBeginEnd();
    ShowPosition();
    ShowRate();
}

void ShowBeginEnd() {
    if (ed.haveSample) {
        SetField(ID_BEGIN, Format(" Begin : %lu", Frame(ed.selStart)));
        SetField(ID_END, Format(" End : %lu", Frame(ed.selEnd)));
    } else {
        SetField(ID_BEGIN, " Begin :");
        SetField(ID_END, " End :");
    }
    DescribeView();
}

void ShowPosition() {
    if (ed.haveSample || ed.isRecording)
        SetField(ID_POSITION,
                 Format(" Position : %lu", Frame(ed.isPlacingMarker ? ed.markerFrame : ed.playFrame)));
    else
        SetField(ID_POSITION, " Position :");
    DescribeView();
}

void ShowRate() {
    if (ed.haveSample) {
        SetScrollPos(ed.hRateScroll, SB_CTL, int16_t(ed.sampleRate / kRateBarScale), TRUE);
        SetField(ID_RATE, Format("%ld Hz", Signed32(ed.sampleRate)));
    } else {
        SetScrollPos(ed.hRateScroll, SB_CTL, int16_t(kIdleRate / kRateBarScale), TRUE);
        SetField(ID_RATE, Format("%ld Hz", Signed32(kIdleRate)));
    }
}

// Places the view bar's thumb at viewStart as a percentage of the positions
// the view can take with its width kept (0 to 99). The product is taken in
// 64 bits so that long samples place the thumb right too.
void SyncViewScroll() {
    const uint32_t w = ed.viewEnd - ed.viewStart;
    const uint32_t extent = ed.frameCount - w;
    const uint32_t pos = extent == 0 ? 0 : uint32_t(uint64_t(ed.viewStart) * (kViewBarMax + 1) / extent);
    SetScrollPos(ed.hViewScroll, SB_CTL, int16_t(pos), TRUE);
}

void OnPanelScroll(HWND scrollBar, uint16_t code, int16_t position) {
    if (!ed.haveSample) return;
    switch (GetWindowWord(scrollBar, GWW_ID)) {
        case ID_VIEWSCROLL: ScrollView(code, position); break;
        case ID_RATESCROLL: ScrollRate(code, position); break;
        default: break;
    }
}
