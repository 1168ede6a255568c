// SPDX-License-Identifier: MIT
// Every text whole inside its control, at its longest: the panel's status
// fields and buttons over the whole range of sizes, lengths, positions, zoom
// ratios and rates, the About box and the Record dialog; and no control over
// another. The suite runs again at scale factors 1.5 and 2 (QT_SCALE_FACTOR).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "platform/win/inspect_test.h"
#include "resources/resource.h"
#include "view/view.h"

namespace {

bool Inside(const PixelRect& in, const PixelRect& out) {
    return in.x >= out.x && in.y >= out.y && in.x + in.width <= out.x + out.width &&
           in.y + in.height <= out.y + out.height;
}

bool Overlap(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::string Describe(const ControlView& c) {
    return "control " + std::to_string(c.id) + " \"" + c.text + "\" at " + std::to_string(c.rect.x) + "," +
           std::to_string(c.rect.y) + " " + std::to_string(c.rect.width) + "x" +
           std::to_string(c.rect.height) + ", text " + std::to_string(c.textRect.x) + "," +
           std::to_string(c.textRect.y) + " " + std::to_string(c.textRect.width) + "x" +
           std::to_string(c.textRect.height) + " in " + std::to_string(c.fontPixels) + " px";
}

// Each text lies inside its control, in the dialog font's 10 px unless a
// smaller size is allowed (never below 7 px); the controls (frames
// apart, which lie behind them) do not overlap and stay inside the dialog;
// texts side by side keep a blank's width apart.
void ExpectFits(HWND dialog, const std::string& what, int smallestFont = 10) {
    RECT client;
    GetClientRect(dialog, &client);
    const PixelRect whole{0, 0, client.right, client.bottom};
    std::vector<ControlView> controls = DialogControls(dialog);
    ASSERT_FALSE(controls.empty()) << what;
    for (const ControlView& c : controls) {
        // (The About box's dividing line runs one unit past its edge, unseen.)
        if (!c.behind) {
            EXPECT_TRUE(Inside(c.rect, whole)) << what << ": " << Describe(c);
        }
        if (c.text.empty()) continue;
        EXPECT_TRUE(Inside(c.textRect, c.rect)) << what << ": " << Describe(c);
        EXPECT_GE(c.fontPixels, smallestFont) << what << ": " << Describe(c);
    }
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const ControlView &a = controls[i], &b = controls[j];
            if (a.behind || b.behind) continue;
            EXPECT_FALSE(Overlap(a.rect, b.rect)) << what << ": " << Describe(a) << " and " << Describe(b);
            if (a.text.empty() || b.text.empty()) continue;
            PixelRect wider = a.textRect;
            wider.x -= 2;
            wider.width += 4;
            EXPECT_FALSE(Overlap(wider, b.textRect))
                << what << ": " << Describe(a) << " touches " << Describe(b);
        }
}

class Layout : public EditorFixture {};

// A panel that shows the given numbers; nothing is allocated, only the
// fields the texts are made from are set.
struct Shown {
    uint32_t bytes;
    uint16_t channels, bits;
    uint32_t rate;
    uint32_t frame;  // selection ends and play position
};

TEST_F(Layout, ThePanelShowsItsLongestTextsWhole) {
    ExpectFits(ed.hPanel, "at start-up");
    const uint32_t widest = 0x80000000u;  // printed as -2147483648
    std::vector<Shown> cases = {
        {0xFFFFFFFFu, 1, 8, 5000, 0xFFFFFFFEu},  {widest, 1, 8, 5000, widest},
        {0x7FFFFFFFu, 2, 16, 5000, 0x7FFFFFFFu}, {999999999u, 2, 8, 5000, 999999999u},
        {10584000u, 2, 16, 44100, 2646000u},     {0xFFFFFFFFu, 2, 16, 1000000, 0},
        {0xFFFFFFFFu, 1, 16, widest, widest},
    };
    for (uint32_t rate = 5000; rate <= 44100; rate += 1000)
        cases.push_back({0xFFFFFFFFu, 1, 8, rate, 4294967294u});
    for (const Shown& s : cases) {
        ed.haveSample = 1;
        ed.fileTitle = "long.wav";
        ed.dataBytes = s.bytes;
        ed.channels = s.channels;
        ed.bitsPerSample = s.bits;
        ed.frameBytes = uint16_t(s.channels * s.bits / 8);
        ed.sampleRate = s.rate;
        ed.frameCount = s.bytes / ed.frameBytes;
        ed.framesPerPixel = ed.frameCount / 370 + 1;  // the whole sample shown
        ed.selStart = s.frame / 2;
        ed.selEnd = s.frame;
        ed.playFrame = s.frame;
        UpdateStatus();
        // Rates up to the highest a VOC file can give (1 MHz) keep the full
        // size; a WAV header's wildest rate may shrink the rate's text.
        ExpectFits(ed.hPanel,
                   "showing " + Text(ID_SIZE) + " |" + Text(ID_ZOOMRATIO) + " |" + Text(ID_RATE) + " |" +
                       Text(ID_POSITION),
                   s.rate <= 1000000 ? 10 : 7);
    }
    ed.haveSample = 0;
}

TEST_F(Layout, TheAboutBoxShowsItsTextsWhole) {
    int seen = 0;
    QueueDialogResponder([&](HWND dialog) {
        ++seen;
        ExpectFits(dialog, "About box");
        EndDialog(dialog, IDOK);
    });
    Menu(CM_ABOUT);
    EXPECT_EQ(seen, 1);
}

// The longest maximum is the whole 32-bit free memory at the fewest bytes a
// second (11025 mono 8-bit): "389566 seconds" beside "Max length :".
TEST_F(Layout, TheRecordDialogShowsItsLongestTextsWhole) {
    SetFreeSpaceForTest(0xFFFFFFFFu);
    int seen = 0;
    QueueDialogResponder([&](HWND dialog) {
        ++seen;
        for (int id : {ID_REC_11025, ID_REC_MONO, ID_REC_8BITS}) ClickControl(GetDlgItem(dialog, id));
        SetDlgItemText(dialog, ID_REC_LENGTH, "65535");
        PumpMessages();
        EXPECT_EQ(GetDlgItemText(dialog, ID_REC_MAXLEN), "389566 seconds");
        ExpectFits(dialog, "Record dialog");
        for (int id : {ID_REC_44100, ID_REC_STEREO, ID_REC_16BITS}) ClickControl(GetDlgItem(dialog, id));
        PumpMessages();
        ExpectFits(dialog, "Record dialog at 44100 Hz");
        EndDialog(dialog, IDCANCEL);
    });
    Menu(CM_RECORD);
    EXPECT_EQ(seen, 1);
}

}  // namespace
