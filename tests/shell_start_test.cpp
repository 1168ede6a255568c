// SPDX-License-Identifier: MIT
// The program's start: the window painted first, the sound devices probed
// after, and nothing but painting and focus handled before the probe.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "editor_fixture.h"
#include "platform/win/first_paint.h"
#include "resources/resource.h"

namespace {

class ShellStart : public LayerFixture {
  protected:
    void SetUp() override {
        LayerFixture::SetUp();
        SetScriptedDevice(true);
        SetScriptedCaps(0xFFF, 0x555);
    }
};

TEST_F(ShellStart, TheWindowIsPaintedAndThenTheDevicesAreProbed) {
    ASSERT_TRUE(ShowEditor(SW_SHOW));
    FirstPaint p = LastFirstPaint();
    EXPECT_GE(p.nanos, 0);
    EXPECT_GE(p.windowPaints, 1);  // the view drew its picture before it was shown
    EXPECT_GT(p.paintEvents, 0);
    EXPECT_GT(p.width, 0);
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) << "left to paint: " << msg.hwnd;
    // The probe came after: both directions hold the scripted formats.
    EXPECT_EQ(ed.outMaxRate[3], 44100u);
    EXPECT_EQ(ed.inMaxRate[0], 44100u);
    EXPECT_EQ(ed.inMaxRate[1], 0u);
}

// On the real sound service (SDL's dummy driver), whose devices are asked on
// a thread of its own while the window is made: once ShowEditor returns the
// probe has run, with what a probe on this thread finds.
TEST_F(ShellStart, TheDevicesAskedAheadAreProbedBeforeShowEditorReturns) {
    const char* driver = getenv("SDL_AUDIODRIVER");
    if (!driver || std::string(driver) != "dummy") GTEST_SKIP() << "needs SDL_AUDIODRIVER=dummy";
    SetScriptedDevice(false);
    RestartSdlAudio();
    ASSERT_TRUE(ShowEditor(SW_SHOW));
    EXPECT_TRUE(waveDeviceQueryDone());
    for (int kind = 0; kind < 4; ++kind) {
        EXPECT_EQ(ed.outMaxRate[kind], 44100u) << kind;
        EXPECT_EQ(ed.inMaxRate[kind], 44100u) << kind;
    }
    EXPECT_TRUE(TakeBoxRecords().empty());
    SetScriptedDevice(true);
}

// The rest of the first picture is pumped while the answer is sought, up to
// a message other than painting and focus, which stays queued.
TEST_F(ShellStart, PumpUntilStopsAtAQueuedCommand) {
    ASSERT_TRUE(StartEditor(SW_SHOW));
    EXPECT_TRUE(PumpUntil([] { return true; }, 50));
    EXPECT_FALSE(PumpUntil([] { return false; }, 30));  // nothing queued: the timeout
    PostMessage(ed.hMainWnd, WM_COMMAND, WPARAM(CM_ABOUT), 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(PumpUntil([] { return false; }, 5000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, UINT(WM_COMMAND));
    EXPECT_TRUE(TakeBoxRecords().empty());
}

TEST_F(ShellStart, StartEditorAloneStillProbesInThePanel) {
    ASSERT_TRUE(StartEditor(SW_SHOW));
    EXPECT_EQ(ed.outMaxRate[0], 44100u);
    EXPECT_EQ(ed.inMaxRate[2], 44100u);
}

TEST_F(ShellStart, APendingCommandWaitsForTheProbe) {
    ASSERT_TRUE(StartEditor(SW_SHOW));
    PostMessage(ed.hMainWnd, WM_COMMAND, WPARAM(CM_ABOUT), 0);
    EXPECT_FALSE(PumpUntilFirstPaint(ed.hMainWnd, 2000));
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, UINT(WM_COMMAND));
    EXPECT_EQ(msg.wParam, WPARAM(CM_ABOUT));
    EXPECT_TRUE(TakeBoxRecords().empty());
}

TEST_F(ShellStart, AWindowThatIsNotShownGivesUpAtTheTimeout) {
    ASSERT_TRUE(StartEditor(SW_HIDE));
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    EXPECT_FALSE(PumpUntilFirstPaint(ed.hMainWnd, 50));
    EXPECT_LT(LastFirstPaint().nanos, 0);
    EXPECT_FALSE(PumpUntilFirstPaint(HWND(0x7777), 50));
}

}  // namespace
