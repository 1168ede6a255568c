// The status texts of the control panel, the main window's title, the texts
// of the two conversion commands that follow the format, and the view and
// rate scroll bars.
#include <algorithm>
#include <cstdio>
#include <string>

#include "audio/device_caps.h"
#include "audio/playback.h"
#include "core/editor_state.h"
#include "resources/resource.h"
#include "view/view.h"

namespace {

// Formats one status text; positions and rates are printed as 32-bit signed
// values, the byte count as unsigned.
template <class... Args>
std::string Format(const char* format, Args... args) {
    char text[128];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

long Signed32(uint32_t value) {
    return long(int32_t(value));
}

void SetField(int id, const std::string& text) {
    SetDlgItemText(ed.hPanel, id, text);
}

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
            const uint64_t pos = uint64_t(std::max<int16_t>(0, std::min<int16_t>(position, 99)));
            ed.viewStart = uint32_t(uint64_t(extent) * pos / 100);
            ed.viewEnd = ed.viewStart + w;
            break;
        }
        default: break;
    }
    RefreshView();
}

void ScrollRate(WPARAM code, int16_t position) {
    uint32_t& rate = ed.sampleRate;
    switch (code) {
        case SB_LINEUP: rate = rate < 5025 ? 5000 : rate - 25; break;
        case SB_LINEDOWN: rate = rate > 44075 ? 44100 : rate + 25; break;
        case SB_PAGEUP: rate = rate < 5250 ? 5000 : rate - 250; break;
        case SB_PAGEDOWN: rate = rate > 43850 ? 44100 : rate + 250; break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            rate = uint32_t(int32_t(position) * 10);
            if (rate > 44100) rate = 44100;
            if (rate < 5000) rate = 5000;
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
        SetField(ID_BEGIN, Format(" Begin : %ld", Signed32(ed.selStart)));
        SetField(ID_END, Format(" End : %ld", Signed32(ed.selEnd)));
    } else {
        SetField(ID_BEGIN, " Begin :");
        SetField(ID_END, " End :");
    }
}

void ShowPosition() {
    if (ed.haveSample || ed.isRecording)
        SetField(ID_POSITION,
                 Format(" Position : %ld", Signed32(ed.isPlacingMarker ? ed.markerFrame : ed.playFrame)));
    else
        SetField(ID_POSITION, " Position :");
}

void ShowRate() {
    if (ed.haveSample) {
        SetScrollPos(ed.hRateScroll, SB_CTL, int16_t(ed.sampleRate / 10), TRUE);
        SetField(ID_RATE, Format("%ld Hz", Signed32(ed.sampleRate)));
    } else {
        SetScrollPos(ed.hRateScroll, SB_CTL, 1102, TRUE);
        SetField(ID_RATE, "11025 Hz");
    }
}

// Places the view bar's thumb at viewStart as a percentage of the positions
// the view can take with its width kept (0 to 99). The product is taken in
// 64 bits so that long samples place the thumb right too.
void SyncViewScroll() {
    const uint32_t w = ed.viewEnd - ed.viewStart;
    const uint32_t extent = ed.frameCount - w;
    const uint32_t pos = extent == 0 ? 0 : uint32_t(uint64_t(ed.viewStart) * 100 / extent);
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
