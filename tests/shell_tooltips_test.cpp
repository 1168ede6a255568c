// SPDX-License-Identifier: MIT
// Picture buttons tell what they do when the pointer rests on them: their
// caption, or the name of their command in the main menu.
#include <map>

#include "editor_fixture.h"
#include "platform/win/desktop_test.h"
#include "resources/resource.h"
#include "resources/templates.h"

namespace {

using ShellTooltips = EditorFixture;

TEST_F(ShellTooltips, EveryPictureButtonShowsItsNameAsTooltip) {
    const std::map<int, std::string> expected = {
        {CM_OPEN, "Open"},
        {CM_REOPEN, "Reopen"},
        {CM_SAVE, "Save"},
        {CM_SAVEAS, "Save As"},
        {CM_EXIT, "Exit"},
        {CM_PLAY, "Play"},
        {CM_PLAYBLOCK, "Play Selected Block"},
        {CM_PAUSE, "Pause"},
        {CM_STOP, "Stop"},
        {CM_RECORD, "Record"},
        {CM_ZOOMIN, "Zoom In"},
        {CM_ZOOMOUT, "Zoom Out"},
    };
    const DialogTemplate* panel = FindDialogTemplate(DLG_PANEL);
    ASSERT_NE(panel, nullptr);
    size_t buttons = 0;
    for (const ControlTemplate& c : panel->controls) {
        HWND control = GetDlgItem(ed.hPanel, c.id);
        if (c.kind != ControlKind::BitmapButton) continue;
        ++buttons;
        SCOPED_TRACE(c.id);
        auto it = expected.find(c.id);
        ASSERT_NE(it, expected.end()) << "a picture button this test does not know";
        EXPECT_EQ(ShowToolTipForTest(control), it->second);
    }
    EXPECT_EQ(buttons, expected.size());
    // Ordinary buttons say it on their face and get no tooltip.
    EXPECT_EQ(ShowToolTipForTest(GetDlgItem(ed.hPanel, CM_CUT)), "");
}

}  // namespace
