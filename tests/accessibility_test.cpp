// SPDX-License-Identifier: MIT
// What a screen reader finds in the panel: every control with its name and
// role, the bitmap buttons named for their commands, the status texts as
// labels, and the view with its selection and position as its description.
#include <gtest/gtest.h>

#include <string>

#include "editor_fixture.h"
#include "platform/win/inspect_test.h"
#include "resources/resource.h"
#include "view/view.h"

namespace {

class Accessibility : public EditorFixture {};

TEST_F(Accessibility, EveryPanelControlHasANameAndARole) {
    struct Case {
        int id;
        const char* name;
        const char* role;
    };
    for (Case c : {Case{CM_OPEN, "Open", "button"},
                   Case{CM_REOPEN, "Reopen", "button"},
                   Case{CM_SAVE, "Save", "button"},
                   Case{CM_SAVEAS, "Save As", "button"},
                   Case{CM_EXIT, "Exit", "button"},
                   Case{CM_PLAY, "Play", "button"},
                   Case{CM_PLAYBLOCK, "Play Selected Block", "button"},
                   Case{CM_STOP, "Stop", "button"},
                   Case{CM_PAUSE, "Pause", "button"},
                   Case{CM_RECORD, "Record", "button"},
                   Case{CM_ZOOMIN, "Zoom In", "button"},
                   Case{CM_ZOOMOUT, "Zoom Out", "button"},
                   Case{CM_LOOP, "Play in loop", "check box"},
                   Case{CM_CUT, "Cut", "button"},
                   Case{CM_RESET, "Reset", "button"},
                   Case{CM_HALVE, "Halve Sample Rate", "button"},
                   Case{CM_CHANNELS, "Mono to Stereo", "button"},
                   Case{ID_SIZE, nullptr, "label"},
                   Case{ID_TYPE, nullptr, "label"},
                   Case{ID_RATE, nullptr, "label"},
                   Case{ID_POSITION, nullptr, "label"},
                   Case{ID_ZOOMRATIO, nullptr, "label"},
                   Case{ID_VIEWSCROLL, "", "scroll bar"},
                   Case{ID_RATESCROLL, "", "scroll bar"}}) {
        AccessibleView a = AccessibleOf(GetDlgItem(ed.hPanel, c.id));
        ASSERT_TRUE(a.found) << c.id;
        EXPECT_EQ(a.role, c.role) << c.id;
        if (!c.name) {
            EXPECT_EQ(a.name, Text(c.id)) << c.id;  // a status text reads as it shows
        } else if (*c.name) {
            EXPECT_EQ(a.name, c.name) << c.id;
        }
    }
    // Every control that takes the focus or shows a text can be told apart
    // by its name.
    for (const ControlView& c : DialogControls(ed.hPanel)) {
        AccessibleView a = AccessibleOf(c.hwnd);
        ASSERT_TRUE(a.found) << c.id;
        EXPECT_NE(a.role.rfind("role ", 0), 0u) << c.id << " " << a.role;
        if (!c.text.empty() || a.role == "button" || a.role == "check box") {
            EXPECT_FALSE(a.name.empty()) << c.id;
        }
    }
}

TEST_F(Accessibility, TheViewTellsItsSelectionAndPosition) {
    HWND view = GetDlgItem(ed.hPanel, ID_VIEW);
    AccessibleView a = AccessibleOf(view);
    ASSERT_TRUE(a.found);
    EXPECT_EQ(a.name, "Waveform");
    EXPECT_EQ(a.description, "Begin :, End :, Position :");
    ed.haveSample = 1;
    ed.frameBytes = 1;
    ed.channels = 1;
    ed.bitsPerSample = 8;
    ed.sampleRate = 11025;
    ed.dataBytes = ed.frameCount = 5000;
    ed.selStart = 10;
    ed.selEnd = 4321;
    ed.playFrame = 77;
    UpdateStatus();
    EXPECT_EQ(AccessibleOf(view).description, "Begin : 10, End : 4321, Position : 77");
    ed.playFrame = 78;
    ShowPosition();
    EXPECT_EQ(AccessibleOf(view).description, "Begin : 10, End : 4321, Position : 78");
    ed.haveSample = 0;
}

TEST_F(Accessibility, TheDialogsControlsAreNamedToo) {
    SetFreeSpaceForTest(1u << 30);
    QueueDialogResponder([](HWND dialog) {
        for (int id : {IDOK, IDCANCEL, ID_REC_11025, ID_REC_STEREO, ID_REC_MAXLEN}) {
            AccessibleView a = AccessibleOf(GetDlgItem(dialog, id));
            EXPECT_TRUE(a.found) << id;
            EXPECT_FALSE(a.name.empty()) << id;
        }
        EXPECT_EQ(AccessibleOf(GetDlgItem(dialog, ID_REC_STEREO)).role, "radio button");
        EXPECT_EQ(AccessibleOf(GetDlgItem(dialog, IDOK)).name, "OK");
        EndDialog(dialog, IDCANCEL);
    });
    Menu(CM_RECORD);
}

}  // namespace
