// SPDX-License-Identifier: MIT
// A box or dialog that opens while a mouse button is down in the view ends
// the drag against the state it opened in: no drag goes on under the box, no
// band or block outlives a sample that changed under the drag, and the view
// and the selection stay inside the sample. After a recording's completion
// (its warning box included) the sample is shown whole with no block and no
// marker, whatever the mouse did.
#include <gtest/gtest.h>

#include <functional>

#include "core/messages.h"
#include "editor_fixture.h"
#include "file_bytes.h"
#include "platform/win/desktop_test.h"
#include "resources/resource.h"
#include "scratch_folder.h"
#include "view/view.h"

namespace {

enum Buttons { Left = 1, Right = 2, Both = 3 };

class ViewDragBoxes : public EditorFixture {
  public:
    using EditorFixture::Menu;

    void SetUp() override {
        EditorFixture::SetUp();
        view = ed.hSampleWnd;
        ASSERT_NE(view, 0);
    }
    void TearDown() override {
        ClearTestAnswers();
        EditorFixture::TearDown();
    }

    std::string Put(const std::string& name, const Bytes& bytes) {
        folder.Put(name, bytes);
        return folder.PathOf(name);
    }

    // A mono 8-bit file of `frames` frames, opened: 1000 frames give 3 frames
    // a column and data up to column 333.
    void OpenFile(uint32_t frames) {
        if (ed.isModified) QueueBoxAnswer(IDNO);
        QueueFileAnswer(Put("loaded.wav", WavFile(1, 11025, 8, Pattern(frames, 9))), 0);
        Menu(CM_OPEN);
        ASSERT_TRUE(ed.haveSample);
        ASSERT_FALSE(ed.isModified);
    }

    // Ten seconds of mono 8-bit recording into the block.
    void StartRecordingTenSeconds() {
        ed.recRate = 11025;
        ed.recChannels = 1;
        ed.recBits = 8;
        if (ed.isModified) QueueBoxAnswer(IDNO);
        QueueDialogResponder([](HWND d) { ClickControl(GetDlgItem(d, IDOK)); });
        Menu(CM_RECORD);
        ASSERT_TRUE(ed.isRecording);
    }

    void Mouse(UINT message, int16_t x) { SendMessage(view, message, 0, MAKELPARAM(WORD(x), WORD(40))); }

    // Presses the buttons at `from` and moves them on to `to`.
    void Drag(Buttons b, int16_t from, int16_t to) {
        if (b & Left) Mouse(WM_LBUTTONDOWN, from);
        if (b & Right) Mouse(WM_RBUTTONDOWN, from + 5);
        Mouse(WM_MOUSEMOVE, to);
        ASSERT_EQ(bool(ed.isSelecting), bool(b & Left));
        ASSERT_EQ(bool(ed.isPlacingMarker), bool(b & Right));
    }

    std::vector<uint32_t> Picture() {
        std::vector<uint32_t> p;
        for (int y = 0; y < ed.viewHeight - 1; y++)
            for (int x = 0; x < ed.viewWidth - 1; x++) p.push_back(ViewPixel(view, x, y));
        return p;
    }

    HWND view = 0;
    ScratchFolder folder{"dragbox"};
};

// What every box during a drag must leave: no drag, the capture gone from the
// view, the view and the selection inside the sample, and a picture that a
// fresh paint does not change (outside the marker's inverted line, which
// stays until the next paint draws it in white).
void ExpectSettled(ViewDragBoxes& t) {
    EXPECT_FALSE(ed.isSelecting);
    EXPECT_FALSE(ed.isPlacingMarker);
    EXPECT_NE(GetCapture(), t.view);
    if (!ed.haveSample) return;
    const uint32_t span = ed.viewEnd - ed.viewStart + 1;
    EXPECT_LE(uint64_t(ed.viewStart) + span, ed.frameCount) << ed.viewStart << ".." << ed.viewEnd;
    if (ed.haveSelection) {
        EXPECT_LT(ed.selStart, ed.selEnd);
        EXPECT_LT(ed.selEnd, ed.frameCount);
    } else {
        EXPECT_LE(uint64_t(ed.selStart) + uint32_t(ed.selEnd - ed.selStart + 1), ed.frameCount);
    }
    std::vector<uint32_t> shown = t.Picture();
    RefreshView();
    std::vector<uint32_t> painted = t.Picture();
    const int w = ed.viewWidth - 1;
    for (size_t i = 0; i < shown.size(); i++) {
        if (int(i % size_t(w)) == ed.markerX) continue;
        if (shown[i] != painted[i]) {
            ADD_FAILURE() << "a stale figure at column " << i % size_t(w) << " row " << i / size_t(w);
            break;
        }
    }
    // Zoom In and scrolling a line either way never leave the sample.
    t.Menu(CM_ZOOMIN);
    SendMessage(ed.hPanel, WM_HSCROLL, SB_LINEUP, MAKELPARAM(0, ed.hViewScroll));
    SendMessage(ed.hPanel, WM_HSCROLL, SB_LINEDOWN, MAKELPARAM(0, ed.hViewScroll));
    PumpMessages();
    const uint32_t after = ed.viewEnd - ed.viewStart + 1;
    EXPECT_LE(uint64_t(ed.viewStart) + after, ed.frameCount) << ed.viewStart << ".." << ed.viewEnd;
}

}  // namespace

// The rows: what is loaded, the box that comes, and what the drag leaves.
TEST_F(ViewDragBoxes, ABoxDuringADragEndsItAgainstTheStateItOpenedIn) {
    struct Row {
        const char* what;
        std::function<void(ViewDragBoxes&)> before;  // loads, starts, queues answers
        int16_t from, to;                            // the drag's columns
        std::function<void(ViewDragBoxes&)> open;    // makes the box come
        const char* box;                             // text of the box shown first (or a dialog kind)
        bool resets;                                 // the sample is new: shown whole, no block, no marker
        bool rightToo = true;  // false: a right drag would set the marker the box asks for
    };
    const std::string kAsk = "Sample loaded.wav has not been saved; Save it now ?";
    // The recording ends in a format that the output cannot play.
    auto completeUnplayable = [](ViewDragBoxes&) {
        ed.outMaxRate[0] = 0;  // mono 8-bit
        ScriptedAdvance(2000);
        ScriptedDone();
        PumpMessages();
    };
    const Row rows[] = {
        // A recording completes while the button is down, and warns that the
        // output cannot play its format.
        {"the recording's warning, after a wide drag",
         [](ViewDragBoxes& t) {
             t.OpenFile(1000);
             t.StartRecordingTenSeconds();
         },
         10, 300, completeUnplayable, msg::kDeviceFormat, true},
        {"the recording's warning, after a narrow drag",
         [](ViewDragBoxes& t) {
             t.OpenFile(1000);
             t.StartRecordingTenSeconds();
         },
         1, 5, completeUnplayable, msg::kDeviceFormat, true},
        {"a command during the recording asks about it",
         [](ViewDragBoxes& t) {
             t.OpenFile(1000);
             t.StartRecordingTenSeconds();
             ScriptedAdvance(2000);
             QueueBoxAnswer(IDCANCEL);
         },
         1, 5, [](ViewDragBoxes& t) { t.Menu(CM_OPEN); },
         "Sample untitled.wav has not been saved; Save it now ?", true},
        // A replay that cannot start says why when the playback ends.
        {"the replay's error",
         [](ViewDragBoxes& t) {
             t.OpenFile(600);
             t.Menu(CM_PLAY);
             // Play again: the output is reset and the replay waits for the
             // completion, which is still queued.
             SendMessage(ed.hMainWnd, WM_COMMAND, CM_PLAY, 0);
             ASSERT_TRUE(ed.replayAllPending);
         },
         20, 100,
         [](ViewDragBoxes&) {
             FailNextWaveCall(WaveCall::Open, MMSYSERR_ALLOCATED);
             PumpMessages();
         },
         nullptr, false},
        // Commands from the keyboard while the mouse is held.
        {"Open asks about the changes",
         [](ViewDragBoxes& t) {
             t.OpenFile(600);
             ed.isModified = 1;
             QueueBoxAnswer(IDCANCEL);
         },
         20, 100, [](ViewDragBoxes& t) { t.Menu(CM_OPEN); }, kAsk.c_str(), false},
        {"the Save As dialog", [](ViewDragBoxes& t) { t.OpenFile(600); }, 20, 100,
         [](ViewDragBoxes& t) { t.Menu(CM_SAVEAS); }, "save dialog", false},
        {"the Record dialog", [](ViewDragBoxes& t) { t.OpenFile(600); }, 20, 100,
         [](ViewDragBoxes& t) { t.Menu(CM_RECORD); }, "dialog", false},
        {"the About box",
         [](ViewDragBoxes& t) {
             t.OpenFile(600);
             QueueDialogResponder([](HWND d) { ClickControl(GetDlgItem(d, IDOK)); });
         },
         20, 100, [](ViewDragBoxes& t) { t.Menu(CM_ABOUT); }, "dialog", false},
        {"Paste asks for a marker",
         [](ViewDragBoxes& t) {
             t.OpenFile(600);
             ed.haveSelection = 1;
             ed.selStart = 0;
             ed.selEnd = 9;
             t.Menu(CM_COPY);
             ed.haveSelection = 0;
             ed.haveMarker = 0;
         },
         20, 100, [](ViewDragBoxes& t) { t.Menu(CM_PASTE); }, msg::kSetMarker, false, false},
        // The file changed on disk: Reopen warns in the middle of the read,
        // once the new layout is known and before the block holds it.
        {"Reopen warns that the data were cut off",
         [](ViewDragBoxes& t) {
             t.OpenFile(600);
             Bytes cut = WavFile(2, 22050, 16, Pattern(4000, 2));
             PutLe(cut, 40, 8000, 4);  // the header promises twice the data
             t.Put("loaded.wav", cut);
         },
         20, 100, [](ViewDragBoxes& t) { t.Menu(CM_REOPEN); }, msg::kDataCutOff, true},
        {"a dropped file the output cannot play",
         [](ViewDragBoxes& t) {
             t.OpenFile(600);
             ed.outMaxRate[3] = 0;  // stereo 16-bit cannot be played
             t.Put("stereo.wav", WavFile(2, 22050, 16, Pattern(4000, 4)));
         },
         20, 100,
         [](ViewDragBoxes& t) {
             ASSERT_TRUE(DropUrlsForTest(ed.hMainWnd, {"file://" + t.folder.PathOf("stereo.wav")}));
             PumpMessages();
         },
         msg::kDeviceFormat, true},
        {"a conversion to a layout the output cannot play",
         [](ViewDragBoxes& t) {
             t.OpenFile(600);
             ed.outMaxRate[1] = 0;  // stereo 8-bit cannot be played
         },
         20, 100, [](ViewDragBoxes& t) { t.Menu(CM_CHANNELS); }, msg::kDeviceFormat, false},
    };
    for (const Row& r : rows) {
        for (Buttons b : {Left, Right, Both}) {
            if (b != Left && !r.rightToo) continue;
            SCOPED_TRACE(std::string(r.what) + (b == Left ? ", left" : b == Right ? ", right" : ", both"));
            ASSERT_NO_FATAL_FAILURE(r.before(*this));
            Boxes();
            const uint32_t perPixel = ed.framesPerPixel;
            const uint32_t markerBefore = ed.markerFrame;
            ASSERT_NO_FATAL_FAILURE(Drag(b, r.from, r.to));
            r.open(*this);
            std::vector<BoxRecord> shown = Boxes();
            ASSERT_FALSE(shown.empty());
            if (r.box) {
                const BoxRecord& first = shown[0];
                if (std::string(r.box) == "save dialog")
                    EXPECT_EQ(first.kind, BoxRecord::SaveFile);
                else if (std::string(r.box) == "dialog")
                    EXPECT_EQ(first.kind, BoxRecord::Dialog);
                else
                    EXPECT_EQ(first.text, r.box);
            }
            ASSERT_TRUE(ed.haveSample);
            if (r.resets) {
                EXPECT_FALSE(ed.haveSelection);
                EXPECT_EQ(ed.selStart, 0u);
                EXPECT_EQ(ed.selEnd, ed.frameCount - 1);
                EXPECT_EQ(ed.viewStart, 0u);
                EXPECT_EQ(ed.viewEnd, ed.frameCount - 1);
                EXPECT_FALSE(ed.haveMarker);
            } else {
                // The drag ended as its release would have, on the sample it
                // was made on.
                EXPECT_EQ(bool(ed.haveSelection), bool(b & Left));
                if (b & Left) {
                    EXPECT_EQ(ed.selStart, r.from * perPixel);
                    EXPECT_EQ(ed.selEnd, r.to * perPixel);
                }
                if (b & Right)
                    EXPECT_EQ(ed.markerFrame, r.to * perPixel);
                else
                    EXPECT_EQ(ed.markerFrame, markerBefore);
            }
            ExpectSettled(*this);
            // Releases later find no drag.
            const uint32_t s = ed.selStart, e = ed.selEnd, m = ed.markerFrame;
            Mouse(WM_MOUSEMOVE, 200);
            Mouse(WM_LBUTTONUP, 200);
            Mouse(WM_RBUTTONUP, 200);
            EXPECT_EQ(ed.selStart, s);
            EXPECT_EQ(ed.selEnd, e);
            EXPECT_EQ(ed.markerFrame, m);
            ClearTestAnswers();
            Menu(CM_STOP);
            PumpMessages();
            ed.outMaxRate[0] = ed.outMaxRate[1] = ed.outMaxRate[3] = 44100;
            Boxes();
        }
    }
}
