// SPDX-License-Identifier: MIT
// A test's hands on the editor: it starts as the entry point starts it, with
// the responders and the scripted device, and a test chooses menu items,
// clicks panel controls, answers boxes and lets the queue run.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/editor_state.h"
#include "platform/wave/wave_test.h"
#include "platform/win/winapi_test.h"
#include "shell/shell.h"

// A fresh start: no windows, initial state, no memory caps.
inline void ResetForTest() {
    ResetWindowing();
    ResetEditorState();
    SetGlobalMemoryLimit(0);
    SetFreeSpaceForTest(0);
}

class EditorFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetForTest();
        SetScriptedDevice(true);
        SetScriptedCaps(0xFFF, 0xFFF);
        ASSERT_TRUE(StartEditor(SW_SHOW));
        PumpMessages();
        TakeBoxRecords();
    }
    void TearDown() override { ResetWindowing(); }

    // A menu command as the main window receives it.
    void Menu(int id) {
        PostMessage(ed.hMainWnd, WM_COMMAND, WPARAM(id), 0);
        PumpMessages();
    }
    // A click on a panel control (the check box toggles first).
    void Click(int id) {
        ClickControl(GetDlgItem(ed.hPanel, id));
        PumpMessages();
    }
    std::string Text(int id) { return GetDlgItemText(ed.hPanel, id); }
    std::vector<BoxRecord> Boxes() { return TakeBoxRecords(); }
};

// Only the windowing layer, no editor windows.
class LayerFixture : public ::testing::Test {
  protected:
    void SetUp() override { ResetForTest(); }
    void TearDown() override { ResetWindowing(); }
};
