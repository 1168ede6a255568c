// SPDX-License-Identifier: MIT
// The status texts, the title, the texts of commands 126 and 128, and the
// view and rate scroll bars.
#include "editor_fixture.h"
#include "resources/resource.h"
#include "view_fixture.h"

namespace viewtest {
namespace {

// The editor as it starts, with its panel, menu and view.
class ViewStatus : public EditorFixture {
  protected:
    std::string Field(int id) { return Text(id); }
    // The menu is asked by command id, so a test can compare it with the panel control of the same
    // id. The menu's text also carries the "&" of its access key, and the control's text does not.
    std::string MenuText(int id) { return GetMenuString(ed.hMenu, UINT(id), MF_BYCOMMAND); }
    // A scroll-bar notice as the panel receives it from one of its bars.
    void Scroll(HWND bar, WPARAM code, int16_t position) {
        // The notice goes straight to the panel, with the position in the low word and the bar in
        // the high part, so the bar itself has not moved. A thumb position read afterwards is the
        // one the panel's handling set.
        SendMessage(ed.hPanel, WM_HSCROLL, code, MAKELPARAM(WORD(position), bar));
    }
};

TEST_F(ViewStatus, ThePanelsViewHasTheExpectedSize) {
    EXPECT_EQ(ed.viewWidth, 371);
    EXPECT_EQ(ed.viewHeight, 144);
    EXPECT_EQ(ed.hSampleWnd, GetDlgItem(ed.hPanel, ID_VIEW));
}

TEST_F(ViewStatus, WithoutASampleTheFieldsShowOnlyTheirNames) {
    LoadSilence(2, 16, 10);
    UpdateStatus();  // leaves the stereo 16-bit texts on 126 and 128
    // Clearing the flag alone leaves the format and rate of the loaded sample in ed. The rate and
    // the two conversion texts therefore stay as they were, while the five fields that describe
    // the sample lose their values.
    ed.haveSample = 0;
    UpdateStatus();
    EXPECT_EQ(GetWindowText(ed.hMainWnd), "Kelvari");
    EXPECT_EQ(Field(ID_TYPE), " Type :");
    EXPECT_EQ(Field(ID_SIZE), " Size :");
    EXPECT_EQ(Field(ID_BEGIN), " Begin :");
    EXPECT_EQ(Field(ID_END), " End :");
    EXPECT_EQ(Field(ID_POSITION), " Position :");
    EXPECT_EQ(Field(ID_RATE), "11025 Hz");
    EXPECT_EQ(Field(ID_ZOOMRATIO), "1 : 1");
    // The rate bar counts in tens of Hz, rounded down: 11025 / 10 gives 1102.
    EXPECT_EQ(GetScrollPos(ed.hRateScroll, SB_CTL), 1102);
    EXPECT_EQ(Field(CM_CHANNELS), "Stereo to Mono");
    EXPECT_EQ(MenuText(CM_CHANNELS), "Stereo &to Mono");
    EXPECT_EQ(Field(CM_BITS), "16 bits to 8 bits");
    EXPECT_EQ(MenuText(CM_BITS), "16 bits to &8 bits");
}

TEST_F(ViewStatus, TextsFollowTheSampleAndItsFormat) {
    LoadSilence(1, 16, 110250);  // 220500 bytes at 11025 Hz
    ed.fileTitle = "test.wav";
    // The repaint has to come before the zoom ratio is checked, because it works out
    // framesPerPixel. For 110250 frames in a view 371 wide that is 110250 / 371 = 297, plus 1,
    // hence "1 : 298" below.
    RefreshView();
    UpdateStatus();
    EXPECT_EQ(GetWindowText(ed.hMainWnd), "Kelvari - test.wav");
    EXPECT_EQ(Field(ID_SIZE), " Size : 220500 bytes, 10.0 seconds");
    EXPECT_EQ(Field(ID_TYPE), " Type : Mono, 16 bits");
    EXPECT_EQ(Field(ID_BEGIN), " Begin : 0");
    EXPECT_EQ(Field(ID_END), " End : 110249");
    EXPECT_EQ(Field(ID_POSITION), " Position : 0");
    EXPECT_EQ(Field(ID_RATE), "11025 Hz");
    EXPECT_EQ(Field(ID_ZOOMRATIO), "1 : 298");
    EXPECT_EQ(Field(CM_CHANNELS), "Mono to Stereo");
    EXPECT_EQ(MenuText(CM_CHANNELS), "Mono &to Stereo");
    EXPECT_EQ(Field(CM_BITS), "16 bits to 8 bits");
    EXPECT_EQ(MenuText(CM_BITS), "16 bits to &8 bits");

    // 22050 frames of two 8-bit channels make 44100 bytes, and at 22050 * 2 bytes a second they
    // last 1.0 seconds.
    LoadSilence(2, 8, 22050, 22050);
    UpdateStatus();
    EXPECT_EQ(Field(ID_SIZE), " Size : 44100 bytes, 1.0 seconds");
    EXPECT_EQ(Field(ID_TYPE), " Type : Stereo, 8 bits");
    EXPECT_EQ(Field(ID_RATE), "22050 Hz");
    EXPECT_EQ(GetScrollPos(ed.hRateScroll, SB_CTL), 2205);
    EXPECT_EQ(Field(CM_CHANNELS), "Stereo to Mono");
    EXPECT_EQ(MenuText(CM_CHANNELS), "Stereo &to Mono");
    EXPECT_EQ(Field(CM_BITS), "8 bits to 16 bits");
    EXPECT_EQ(MenuText(CM_BITS), "&8 bits to 16 bits");
}

TEST_F(ViewStatus, SizeShowsTheWholeUnsignedCountAndSecondsNeverTruncateTheByteRate) {
    // The fields are set by hand, so the status can be tested with sizes for which no sample
    // memory is filled.
    ed.haveSample = 1;
    ed.channels = 2;
    ed.bitsPerSample = 16;
    ed.frameBytes = 4;
    ed.dataBytes = 0x60000000u;
    // In 32 bits this product would wrap to 0. Taken in full, 0x60000000 / 2^32 is 0.375, shown
    // rounded as 0.4; cutting off the digits would give 0.3.
    ed.sampleRate = 0x40000000u;  // rate times frame size is 2^32
    UpdateStatus();
    EXPECT_EQ(Field(ID_SIZE), " Size : 1610612736 bytes, 0.4 seconds");
    // Counts of 2 GiB and more, up to the largest a sample can have.
    const struct {
        uint32_t bytes;
        const char* text;
    } sizes[] = {{0x7FFFFFFFu, " Size : 2147483647 bytes, 0.5 seconds"},
                 {0x80000000u, " Size : 2147483648 bytes, 0.5 seconds"},
                 {0xC0000000u, " Size : 3221225472 bytes, 0.8 seconds"},
                 {0xFFFFFFFFu, " Size : 4294967295 bytes, 1.0 seconds"}};
    for (const auto& c : sizes) {
        SCOPED_TRACE(testing::Message() << c.bytes << " bytes");
        ed.dataBytes = c.bytes;
        UpdateStatus();
        EXPECT_EQ(Field(ID_SIZE), c.text);
    }
    // The byte rate is the divisor, so a rate of 0 needs its own answer instead of a division.
    ed.sampleRate = 0;  // a header without a rate: no length in time
    ed.dataBytes = 1000;
    UpdateStatus();
    EXPECT_EQ(Field(ID_SIZE), " Size : 1000 bytes, 0.0 seconds");
}

TEST_F(ViewStatus, PositionShowsTheMarkerWhilePlacingItAndFramesAreUnsigned) {
    LoadSilence(1, 8, 1000);
    ed.playFrame = 123;
    ed.markerFrame = 456;
    ShowPosition();
    EXPECT_EQ(Field(ID_POSITION), " Position : 123");
    ed.isPlacingMarker = 1;
    ShowPosition();
    EXPECT_EQ(Field(ID_POSITION), " Position : 456");
    ed.isPlacingMarker = 0;
    // A recording has a position to show before there is a sample, so isRecording is enough to
    // keep the number in the field.
    ed.haveSample = 0;
    ed.isRecording = 1;
    ShowPosition();
    EXPECT_EQ(Field(ID_POSITION), " Position : 123");

    // Frames at 2^31 and above, as a sample of 4 GiB has them, are shown as
    // they are; so is the wrapped end of an empty sample's selection.
    LoadSilence(1, 8, 1000);
    struct Case {
        uint32_t first, last, position;
        const char *begin, *end, *shown;
    } cases[] = {
        {0x7FFFFFFFu, 0x80000000u, 0x80000001u, " Begin : 2147483647", " End : 2147483648",
         " Position : 2147483649"},
        {0xFFFFFFFDu, 0xFFFFFFFEu, 0xFFFFFFFFu, " Begin : 4294967293", " End : 4294967294",
         " Position : 4294967295"},
        {0, 0xFFFFFFFFu, 0, " Begin : 0", " End : 4294967295", " Position : 0"},
    };
    for (const Case& c : cases) {
        ed.selStart = c.first;
        ed.selEnd = c.last;
        ed.playFrame = c.position;
        ShowBeginEnd();
        ShowPosition();
        EXPECT_EQ(Field(ID_BEGIN), c.begin);
        EXPECT_EQ(Field(ID_END), c.end);
        EXPECT_EQ(Field(ID_POSITION), c.shown);
        // The same number is sent through the marker's branch as well, since ShowPosition takes it
        // from a different field there.
        ed.isPlacingMarker = 1;
        ed.markerFrame = c.position;
        ShowPosition();
        EXPECT_EQ(Field(ID_POSITION), c.shown);
        ed.isPlacingMarker = 0;
    }
}

using ViewStatusScroll = ViewStatus;

// With everything shown, the scroll extent is 5000 - 4999 = 1, so a thumb at 60 gives 1 * 60 / 100
// = 0 and the view cannot leave frame 0.
TEST_F(ViewStatusScroll, WholeSampleInViewStaysPutAndTheThumbAtZero) {
    LoadSilence(1, 8, 5000);
    RefreshView();
    EXPECT_EQ(GetScrollPos(ed.hViewScroll, SB_CTL), 0);
    for (uint16_t code : {SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN, SB_THUMBTRACK, SB_THUMBPOSITION}) {
        Scroll(ed.hViewScroll, code, 60);
        EXPECT_EQ(ed.viewStart, 0u) << code;
        EXPECT_EQ(ed.viewEnd, 4999u) << code;
        EXPECT_EQ(GetScrollPos(ed.hViewScroll, SB_CTL), 0) << code;
    }
}

TEST_F(ViewStatusScroll, LinesAndPagesStopAtTheEnds) {
    LoadSilence(1, 8, 10000);
    Show(5000, 8699);  // 3700 frames: ten per pixel, a page is 100
    ASSERT_EQ(ed.framesPerPixel, 10u);
    Scroll(ed.hViewScroll, SB_LINEDOWN, 0);
    EXPECT_EQ(ed.viewStart, 5010u);
    // From 5010, twelve pages reach 6210. The thirteenth would start at 6310 and run past the last
    // frame, so it stops at 6300, and the remaining pages change nothing.
    for (int i = 0; i < 20; ++i) Scroll(ed.hViewScroll, SB_PAGEDOWN, 0);
    EXPECT_EQ(ed.viewEnd, 9999u);
    EXPECT_EQ(ed.viewStart, 6300u);
    EXPECT_EQ(GetScrollPos(ed.hViewScroll, SB_CTL), 99);  // 6300 * 100 / 6301
    Scroll(ed.hViewScroll, SB_PAGEUP, 0);
    EXPECT_EQ(ed.viewStart, 6200u);
    // The start is less than one page from 0. Subtracting 100 from the unsigned 50 would wrap, so
    // the view has to stop at 0 with its width kept.
    Show(50, 3749);
    Scroll(ed.hViewScroll, SB_PAGEUP, 0);
    EXPECT_EQ(ed.viewStart, 0u);
    EXPECT_EQ(ed.viewEnd, 3699u);
    EXPECT_EQ(GetScrollPos(ed.hViewScroll, SB_CTL), 0);
    Scroll(ed.hViewScroll, SB_LINEUP, 0);
    EXPECT_EQ(ed.viewStart, 0u);
    EXPECT_EQ(ed.framesPerPixel, 10u);

    // A sample shorter than one page.
    LoadSilence(1, 8, 8);
    // At one frame per pixel a page is 10 frames, more than the sample holds. The move ends where
    // the last frame is shown, at start 7 - 3 = 4.
    Show(0, 3);
    Scroll(ed.hViewScroll, SB_PAGEDOWN, 0);
    EXPECT_EQ(ed.viewStart, 4u);
    EXPECT_EQ(ed.viewEnd, 7u);
}

TEST_F(ViewStatusScroll, DraggingTheThumbKeepsTheNumberOfFramesShown) {
    LoadSilence(1, 8, 10000);
    Show(1234, 4932);  // 3699 frames
    // This is last minus first, 3698, one less than the number of frames shown. The extent is then
    // 10000 - 3698 = 6302, and position 99 starts the view at 6302 * 99 / 100 = 6238.
    const uint32_t width = ed.viewEnd - ed.viewStart;
    const uint32_t perPixel = ed.framesPerPixel;
    // The jumps, repeats and returns to 0 would expose a width that drifts a little with each
    // notice.
    const int16_t positions[] = {99, 0, 37, 98, 1, 50, 99, 99, 3, 64, 0};
    for (int16_t pos : positions) {
        Scroll(ed.hViewScroll, SB_THUMBTRACK, pos);
        EXPECT_EQ(ed.viewEnd - ed.viewStart, width) << pos;
        EXPECT_EQ(ed.framesPerPixel, perPixel) << pos;
        EXPECT_LT(ed.viewEnd, ed.frameCount) << pos;
        EXPECT_EQ(ed.viewStart, (10000 - width) * uint32_t(pos) / 100) << pos;
    }
    Scroll(ed.hViewScroll, SB_THUMBPOSITION, 99);
    EXPECT_LE(ed.viewStart, 10000 - width - 1);  // at most E - 1
    // Rounding down twice can put the thumb one below where it was dropped: 99 gives start 6238,
    // and 6238 * 100 / 6302 is 98.
    EXPECT_EQ(GetScrollPos(ed.hViewScroll, SB_CTL), int16_t(ed.viewStart * 100 / (10000 - width)));
}

TEST_F(ViewStatusScroll, LongSamplesPlaceTheThumbAndTheViewWithoutOverflow) {
    LoadSilence(1, 8, 100000000);  // extent times position exceeds 32 bits
    Show(0, 3699);
    Scroll(ed.hViewScroll, SB_THUMBPOSITION, 50);
    // The extent is 100000000 - 3699 = 99996301, and half of it, rounded down, is the new start.
    // The way back multiplies that start by 100, which also exceeds 32 bits, and gives 49.
    EXPECT_EQ(ed.viewStart, 49998150u);
    EXPECT_EQ(ed.viewEnd, 49998150u + 3699u);
    EXPECT_EQ(GetScrollPos(ed.hViewScroll, SB_CTL), 49);
}

TEST_F(ViewStatusScroll, AnEmptyViewStaysEmpty) {
    LoadSilence(1, 8, 1000);
    // Last minus first wraps to -1 here, so the extent is 1000 + 1 = 1001. Both ends must move
    // together to keep that difference: the thumb at 99 gives 1001 * 99 / 100 = 990, with the end
    // at 989.
    Show(500, 499);  // as a Cut of the whole shown range leaves it
    EXPECT_EQ(ed.dataEndX, 0);
    EXPECT_EQ(GetScrollPos(ed.hViewScroll, SB_CTL), 49);  // 500 * 100 / 1001
    Scroll(ed.hViewScroll, SB_LINEDOWN, 0);
    EXPECT_EQ(ed.viewStart, 501u);
    EXPECT_EQ(ed.viewEnd, 500u);
    Scroll(ed.hViewScroll, SB_THUMBTRACK, 99);
    EXPECT_EQ(ed.viewStart, 990u);
    EXPECT_EQ(ed.viewEnd, 989u);
    Scroll(ed.hViewScroll, SB_PAGEUP, 0);
    EXPECT_EQ(ed.viewStart, 980u);
    EXPECT_EQ(ed.viewEnd, 979u);
}

TEST_F(ViewStatusScroll, RateBarStepsAndClampsTheRate) {
    LoadSilence(1, 8, 100);
    struct Case {
        uint32_t from;
        uint16_t code;
        int16_t position;
        uint32_t to;
    };
    // A line is 25 Hz, a page 250 Hz, and a thumb position counts tens of Hz. Each direction
    // checks just its own limit, 5000 going down and 44100 going up, so 48000 may step down to
    // 47975 and 3906 up to 3931 while still outside the range.
    const Case cases[] = {
        {48000, SB_LINEDOWN, 0, 44100},       {48000, SB_LINEUP, 0, 47975},
        {3906, SB_LINEUP, 0, 5000},           {3906, SB_LINEDOWN, 0, 3931},
        {11025, SB_LINEUP, 0, 11000},         {44080, SB_LINEDOWN, 0, 44100},
        {5100, SB_PAGEUP, 0, 5000},           {43900, SB_PAGEDOWN, 0, 44100},
        {22050, SB_PAGEDOWN, 0, 22300},       {22050, SB_THUMBTRACK, 4410, 44100},
        {22050, SB_THUMBPOSITION, 500, 5000}, {22050, SB_THUMBTRACK, 1234, 12340},
        {22050, SB_ENDSCROLL, 900, 22050},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "from " << c.from << " Hz, code " << c.code << ", position " << c.position);
        ed.sampleRate = c.from;
        ed.isModified = 0;
        Scroll(ed.hRateScroll, c.code, c.position);
        EXPECT_EQ(ed.sampleRate, c.to) << c.from << " code " << c.code;
        // This holds for SB_ENDSCROLL too, although that notice leaves the rate as it was.
        EXPECT_EQ(ed.isModified, 1);
        EXPECT_EQ(Field(ID_RATE), std::to_string(c.to) + " Hz");
    }
    // A rate above the bar's upper limit is shown as it is; the clamping belongs to the scroll
    // notices.
    ed.sampleRate = 48000;
    ShowRate();
    EXPECT_EQ(Field(ID_RATE), "48000 Hz");
}

TEST_F(ViewStatusScroll, NoticesWithoutASampleOrFromOtherWindowsChangeNothing) {
    LoadSilence(1, 8, 10000);
    Show(100, 3799);
    ed.haveSample = 0;
    ed.sampleRate = 22050;
    Scroll(ed.hViewScroll, SB_PAGEDOWN, 0);
    Scroll(ed.hRateScroll, SB_PAGEDOWN, 0);
    EXPECT_EQ(ed.viewStart, 100u);
    EXPECT_EQ(ed.sampleRate, 22050u);
    EXPECT_EQ(ed.isModified, 0);
    // With the sample back, the sender is the one reason left for the notice to be ignored: it
    // comes from the view window and not from either bar.
    ed.haveSample = 1;
    Scroll(ed.hSampleWnd, SB_PAGEDOWN, 0);
    EXPECT_EQ(ed.viewStart, 100u);
    EXPECT_EQ(ed.isModified, 0);
}

}  // namespace
}  // namespace viewtest
