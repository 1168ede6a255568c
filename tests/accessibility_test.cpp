// SPDX-License-Identifier: MIT
// What a screen reader finds in the panel: every control with its name and
// role, the bitmap buttons named for their commands, the status texts as
// labels, and the view with its selection and position as its description.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "platform/win/inspect_test.h"
#include "resources/resource.h"
#include "view/view.h"

namespace {

// Checks what the accessibility layer reports for the main window, the panel and two dialogs. Each
// test takes a window handle, mostly from GetDlgItem or DialogControls, passes it to AccessibleOf
// and compares the name, role, caption links or description that come back. Dialog checks run
// inside a responder, which has to be queued before the menu command that opens the dialog and
// which closes it with EndDialog. The view test instead writes the shared editor state in ed by
// hand and reads the description again after each status update.
class Accessibility : public EditorFixture {};

// Works in two passes: a table pins the exact role and name of known controls, then a sweep over
// whatever DialogControls returns holds the rest to looser rules, so a control added to the panel
// is checked without a row of its own.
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
                   Case{ID_VIEWSCROLL, "Place of the view in the sample", "scroll bar"},
                   Case{ID_RATESCROLL, "Playback rate", "scroll bar"},
                   Case{ID_LOGO, "Kelvari logo", "picture"}}) {
        AccessibleView a = AccessibleOf(GetDlgItem(ed.hPanel, c.id));
        // A missing control ends the test here, since its role and name would say nothing.
        ASSERT_TRUE(a.found) << c.id;
        EXPECT_EQ(a.role, c.role) << c.id;
        // A null name marks a control whose text changes at run time, so the expected name is read
        // from the control itself. This test has to come first, because the next branch
        // dereferences the pointer.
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
        // rfind with position 0 matches only at the start: it gives 0 for a role that begins with
        // "role " and npos for one like "button", so only the former fails.
        EXPECT_NE(a.role.rfind("role ", 0), 0u) << c.id << " " << a.role;
        // Buttons and check boxes need a name even when their window text is empty; other controls
        // may stay nameless if they show no text.
        if (!c.text.empty() || a.role == "button" || a.role == "check box") {
            EXPECT_FALSE(a.name.empty()) << c.id;
        }
    }
}

// The windows read as a frame and dialogs, the containers and group frames
// have names, and the values are tied to the captions beside them.
TEST_F(Accessibility, WindowsGroupsAndCaptions) {
    AccessibleView main = AccessibleOf(ed.hMainWnd);
    EXPECT_EQ(main.role, "window");
    EXPECT_EQ(main.name, "Kelvari");
    AccessibleView panel = AccessibleOf(ed.hPanel);
    EXPECT_EQ(panel.role, "panel");
    EXPECT_EQ(panel.name, "Control panel");
    std::vector<std::string> groups;
    for (const ControlView& c : DialogControls(ed.hPanel)) {
        AccessibleView a = AccessibleOf(c.hwnd);
        if (c.behind) {
            EXPECT_EQ(a.role, "group") << c.id;
            groups.push_back(a.name);
        }
    }
    // Ten groups in all, together with each of the ten names below found exactly once, leaves no
    // room for an extra, missing or doubled group.
    EXPECT_EQ(groups.size(), 10u);
    for (const char* name : {"Type and size", "Waveform area", "Begin, end and position", "Logo", "File",
                             "Rate", "Playback", "Clipboard", "Zoom", "Effects and conversions"})
        EXPECT_EQ(std::count(groups.begin(), groups.end(), name), 1) << name;
    EXPECT_EQ(AccessibleOf(GetDlgItem(ed.hPanel, ID_RATE)).labelledBy,
              std::vector<std::string>{"Sample Rate :"});
    EXPECT_EQ(AccessibleOf(GetDlgItem(ed.hPanel, ID_ZOOMRATIO)).labelledBy, std::vector<std::string>{"Zoom"});
    // The type text has no caption tied to it, so the list must be empty rather than hold a
    // neighbour's caption.
    EXPECT_TRUE(AccessibleOf(GetDlgItem(ed.hPanel, ID_TYPE)).labelledBy.empty());

    QueueDialogResponder([](HWND dialog) {
        AccessibleView about = AccessibleOf(dialog);
        EXPECT_EQ(about.role, "dialog");
        EXPECT_EQ(about.name, "About Kelvari");
        EXPECT_EQ(AccessibleOf(GetDlgItem(dialog, ID_LOGO)).name, "Kelvari logo");
        EndDialog(dialog, 0);
    });
    Menu(CM_ABOUT);
    SetFreeSpaceForTest(1u << 30);
    QueueDialogResponder([](HWND dialog) {
        AccessibleView record = AccessibleOf(dialog);
        EXPECT_EQ(record.role, "dialog");
        EXPECT_EQ(record.name, "Record");
        AccessibleView length = AccessibleOf(GetDlgItem(dialog, ID_REC_LENGTH));
        EXPECT_EQ(length.role, "text");
        EXPECT_EQ(length.name, "Length in seconds");
        EXPECT_EQ(length.labelledBy, std::vector<std::string>{"Length :"});
        EXPECT_EQ(AccessibleOf(GetDlgItem(dialog, ID_REC_MAXLEN)).labelledBy,
                  std::vector<std::string>{"Max length :"});
        // These group frames are addressed by their plain numeric ids, 200 to 203.
        const std::pair<int, const char*> frames[] = {
            {200, "Bits per sample"}, {201, "Channels"}, {202, "Sample rate"}, {203, "Length"}};
        for (auto [id, name] : frames) {
            AccessibleView a = AccessibleOf(GetDlgItem(dialog, id));
            EXPECT_EQ(a.role, "group") << id;
            EXPECT_EQ(a.name, name) << id;
        }
        EndDialog(dialog, IDCANCEL);
    });
    Menu(CM_RECORD);
    // Expectations in a responder count only if it is called, so the boxes are counted too: one
    // for each of the two commands.
    EXPECT_EQ(Boxes().size(), 2u);
}

// Without a sample the description holds the bare captions; once the fields are set, the numbers
// follow them.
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
    // One channel of 8 bits makes a frame of 1 byte, so 5000 frames are also 5000 bytes and both
    // fields can share the value. The selection 10 to 4321 and position 77 lie inside that range.
    ed.dataBytes = ed.frameCount = 5000;
    ed.selStart = 10;
    ed.selEnd = 4321;
    ed.playFrame = 77;
    UpdateStatus();
    EXPECT_EQ(AccessibleOf(view).description, "Begin : 10, End : 4321, Position : 77");
    ed.playFrame = 78;
    // Only the position is refreshed here: 77 must become 78 while Begin and End keep their
    // numbers.
    ShowPosition();
    EXPECT_EQ(AccessibleOf(view).description, "Begin : 10, End : 4321, Position : 78");
    // The fields were filled in without loading any sample data, so the flag is cleared before the
    // fixture takes over again.
    ed.haveSample = 0;
}

TEST_F(Accessibility, TheDialogsControlsAreNamedToo) {
    SetFreeSpaceForTest(1u << 30);
    QueueDialogResponder([](HWND dialog) {
        // Takes in the two closing buttons, a rate choice, a channel choice and a value text. The
        // checks are EXPECTs, so one failing id does not hide the others, and EndDialog is still
        // reached.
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
