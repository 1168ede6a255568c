// SPDX-License-Identifier: MIT
// The platform's manners: a menu item shows a mark only when checked, and
// the control that has the keyboard focus shows it from start-up on.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "editor_fixture.h"
#include "platform/win/inspect_test.h"
#include "platform/win/test_hands.h"
#include "resources/resource.h"

namespace {

class Manners : public EditorFixture {
  protected:
    // Each item shows a mark exactly when it is checked, and nothing else.
    void ExpectMarks() {
        for (UINT id : {CM_DRAW_CONNECTED, CM_DRAW_VERTICAL, CM_DRAW_MIRRORED, CM_DRAW_DOTS, CM_PASTE_INSERT,
                        CM_PASTE_OVERWRITE, CM_PASTE_MIX, CM_LOOP, CM_PLAY, CM_OPEN}) {
            bool checked = (GetMenuState(ed.hMenu, id, MF_BYCOMMAND) & MF_CHECKED) != 0;
            EXPECT_EQ(MenuItemMark(ed.hMenu, id), checked ? MenuMark::Check : MenuMark::None) << id;
        }
    }
};

TEST_F(Manners, MenuItemsShowAMarkOnlyWhenChecked) {
    ExpectMarks();
    EXPECT_EQ(MenuItemMark(ed.hMenu, CM_DRAW_CONNECTED), MenuMark::Check);
    EXPECT_EQ(MenuItemMark(ed.hMenu, CM_PASTE_INSERT), MenuMark::Check);
    EXPECT_EQ(MenuItemMark(ed.hMenu, CM_LOOP), MenuMark::None);
    for (int id : {CM_DRAW_DOTS, CM_PASTE_MIX, CM_LOOP}) {
        SCOPED_TRACE(testing::Message() << "after item " << id);
        TriggerMenuItem(ed.hMenu, UINT(id));
        PumpMessages();
        EXPECT_EQ(MenuItemMark(ed.hMenu, UINT(id)), MenuMark::Check) << id;
        ExpectMarks();
    }
    EXPECT_EQ(MenuItemMark(ed.hMenu, CM_DRAW_CONNECTED), MenuMark::None);
    TriggerMenuItem(ed.hMenu, CM_LOOP);
    PumpMessages();
    EXPECT_EQ(MenuItemMark(ed.hMenu, CM_LOOP), MenuMark::None);
    ExpectMarks();
}

// The focus cue is what tells Cut with the focus from Cut without it: its
// picture changes when the focus leaves it, and the next button's when the
// focus arrives there.
TEST_F(Manners, TheFocusedControlShowsItFromStartUp) {
    HWND cut = GetDlgItem(ed.hPanel, CM_CUT), trim = GetDlgItem(ed.hPanel, CM_TRIM);
    // On a display server the window's activation arrives a moment later.
    for (int i = 0; i < 100 && GetFocus() != cut; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        PumpMessages();
    }
    ASSERT_EQ(GetFocus(), cut);
    std::vector<uint32_t> cutFocused = GrabShown(cut).pixels, trimPlain = GrabShown(trim).pixels;
    ASSERT_FALSE(cutFocused.empty());
    SetFocus(trim);
    PumpMessages();
    ASSERT_EQ(GetFocus(), trim);
    EXPECT_NE(GrabShown(cut).pixels, cutFocused);
    EXPECT_NE(GrabShown(trim).pixels, trimPlain);
    SetFocus(cut);
    PumpMessages();
    EXPECT_EQ(GrabShown(cut).pixels, cutFocused);
}

}  // namespace
