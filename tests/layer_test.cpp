// SPDX-License-Identifier: MIT
// The windowing layer's core: message boxes, the queue across threads and
// modal loops, timers, menus and handles.
#include <atomic>
#include <chrono>
#include <thread>

#include "core/message_boxes.h"
#include "editor_fixture.h"
#include "platform/win/test_hands.h"
#include "platform/win/windowing.h"

namespace {

// Filled by RecordingProc without a lock, which relies on messages being dispatched on the thread
// that runs the test; seenOn lets a test check that.
std::vector<MSG> seen;
std::thread::id guiThread;
std::vector<std::thread::id> seenOn;

LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Only timer ticks and messages from WM_USER up are kept, so the traffic of creating and
    // destroying windows leaves the list empty and tests can count exactly.
    if (message >= WM_USER || message == WM_TIMER) {
        seen.push_back(MSG{hwnd, message, wParam, lParam});
        seenOn.push_back(std::this_thread::get_id());
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class Layer : public LayerFixture {
  protected:
    void SetUp() override {
        LayerFixture::SetUp();
        SetTestMode(true);
        seen.clear();
        seenOn.clear();
        guiThread = std::this_thread::get_id();
        WNDCLASS wc;
        wc.lpfnWndProc = RecordingProc;
        wc.lpszClassName = "TestClass";
        ASSERT_TRUE(RegisterClass(&wc));
        hwnd = CreateWindow("TestClass", "Test", WS_CAPTION, 0, 0, 200, 100, 0, 0, 1);
        ASSERT_NE(hwnd, 0);
    }
    // Empties the queue without blocking, unlike GetMessage. PM_REMOVE matters: a message left in
    // the queue would be found again and the loop would not end.
    void Pump() {
        MSG m;
        while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    }
    HWND hwnd = 0;
};

TEST_F(Layer, ErrorAndQuestionBoxesHaveTheirTitlesIconsAndButtons) {
    // Answers are used up in order, one for each box: the error box takes IDOK, the first question
    // IDNO, and the second question finds none.
    QueueBoxAnswer(IDOK);
    QueueBoxAnswer(IDNO);
    EXPECT_EQ(ShowError("Something went wrong !"), IDOK);
    EXPECT_EQ(AskYesNoCancel("Sample a.wav has not been saved; Save it now ?"), IDNO);
    EXPECT_EQ(AskYesNoCancel("again ?"), IDCANCEL) << "no scripted answer: the box is cancelled";
    std::vector<BoxRecord> boxes = TakeBoxRecords();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].title, "Kelvari Error");
    EXPECT_EQ(boxes[0].text, "Something went wrong !");
    EXPECT_EQ(boxes[0].type, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(boxes[1].title, "Kelvari Question");
    EXPECT_EQ(boxes[1].type, MB_YESNOCANCEL | MB_ICONQUESTION);
    EXPECT_TRUE(boxes[1].answered);
    EXPECT_FALSE(boxes[2].answered);
}

// The real message box, answered as a person would, shows exactly what the
// editor asked for and returns the button pressed.
TEST_F(Layer, RealBoxesShowTheTextAndReturnTheButton) {
    SetTestMode(false);
    ModalFacts shown;
    // Must be called before the box is opened, because opening it blocks until it is closed; the
    // delayed step then runs inside the modal loop. The button name is captured by copy, since the
    // parameter is gone by then, while shown outlives the call.
    auto answer = [&](const std::string& button) {
        AfterDelay(50, [&, button] {
            // The facts are read before the click, which closes the box.
            shown = ActiveModal();
            EXPECT_TRUE(ClickModalButton(button)) << button;
        });
    };
    answer("No");
    EXPECT_EQ(AskYesNoCancel("Sample x.wav has not been saved; Save it now ?"), IDNO);
    EXPECT_TRUE(shown.open);
    EXPECT_EQ(shown.title, "Kelvari Question");
    EXPECT_EQ(shown.text, "Sample x.wav has not been saved; Save it now ?");
    EXPECT_EQ(shown.icon, MB_ICONQUESTION);
    EXPECT_EQ(shown.buttons.size(), 3u);

    answer("OK");
    EXPECT_EQ(ShowError("Error opening file !"), IDOK);
    EXPECT_EQ(shown.title, "Kelvari Error");
    EXPECT_EQ(shown.icon, MB_ICONEXCLAMATION);
    EXPECT_EQ(shown.buttons, std::vector<std::string>{"OK"});
    SetTestMode(true);
}

// A message posted from another thread while a modal box is open is
// dispatched on the user-interface thread before the box closes.
TEST_F(Layer, PostsFromAnotherThreadArriveDuringAModalBox) {
    SetTestMode(false);
    // Written by the posting thread and read by the watcher on the test's thread, hence atomic.
    std::atomic<bool> posted{false};
    std::thread poster;
    // Delayed so that the thread starts only once ShowError below is running its modal loop.
    AfterDelay(20, [&] {
        poster = std::thread([&] {
            PostMessage(hwnd, WM_USER + 7, 42, 4242);
            posted = true;
        });
    });
    // Every 10 ms: once the posted message has been dispatched while the box
    // is open, the box is answered.
    bool dispatchedWhileOpen = false;
    // A std::function, so that the body can name itself and schedule its next run. It uses locals
    // by reference, so it must not run after the test returns; the run that clicks schedules no
    // other.
    std::function<void()> watch = [&] {
        if (!seen.empty()) dispatchedWhileOpen = ActiveModal().open;
        if (ActiveModal().open && posted && !seen.empty())
            ClickModalButton("OK");
        else
            AfterDelay(10, watch);
    };
    AfterDelay(10, watch);
    ShowError("waiting");
    // Joined before the first ASSERT, which may return early: destroying a thread that is still
    // joinable ends the program.
    poster.join();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, WM_USER + 7);
    EXPECT_EQ(seen[0].wParam, 42);
    EXPECT_EQ(seen[0].lParam, 4242);
    EXPECT_EQ(seenOn[0], guiThread);
    EXPECT_TRUE(dispatchedWhileOpen);
    SetTestMode(true);
}

TEST_F(Layer, MessagesKeepTheirOrderAndQuitComesLast) {
    PostMessage(hwnd, WM_USER + 1, 1, 0);
    // Posted between the two messages but delivered after both; GetMessage then returns false and
    // the exit code 3 arrives in wParam.
    PostQuitMessage(3);
    PostMessage(hwnd, WM_USER + 2, 2, 0);
    MSG m;
    ASSERT_TRUE(GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(m.message, WM_USER + 1);
    ASSERT_TRUE(GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(m.message, WM_USER + 2);
    EXPECT_FALSE(GetMessage(&m, 0, 0, 0));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 3);
}

TEST_F(Layer, TimersTickThroughTheQueueOnlyWhileTheyRun) {
    EXPECT_EQ(SetTimer(hwnd, 1, 100, nullptr), 1);
    // In test mode ticks are made by hand, so the counts do not depend on the clock.
    TickTimers();
    TickTimers();  // a tick still waiting is not doubled
    Pump();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, WM_TIMER);
    EXPECT_EQ(seen[0].wParam, 1);
    // Leaves a fresh tick in the queue for KillTimer to discard before Pump can deliver it.
    TickTimers();
    EXPECT_TRUE(KillTimer(hwnd, 1));
    Pump();
    EXPECT_EQ(seen.size(), 1u) << "a killed timer's waiting tick is dropped";
    EXPECT_FALSE(TimerRunning(hwnd, 1));
    EXPECT_FALSE(KillTimer(hwnd, 1));
}

TEST_F(Layer, RealTimersPostWmTimer) {
    SetTestMode(false);
    SetTimer(hwnd, 5, 10, nullptr);
    // Waits for at most 200 rounds of 5 ms, about a second, and stops at the first tick. Platform
    // events are processed first so that a due timer can post, then Pump dispatches the message.
    for (int i = 0; i < 200 && seen.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ProcessPlatformEvents();
        Pump();
    }
    // The timer is stopped and test mode restored before the ASSERT, so a failure does not skip
    // them.
    KillTimer(hwnd, 5);
    SetTestMode(true);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].wParam, 5);
}

TEST_F(Layer, StaleAndUnknownHandlesNameNothing) {
    HWND other = CreateWindow("TestClass", "", WS_CAPTION, 0, 0, 10, 10, 0, 0, 1);
    ASSERT_TRUE(DestroyWindow(other));
    EXPECT_FALSE(IsWindow(other));
    // The result alone proves little, as RecordingProc also returns 0 for WM_USER; the empty list
    // at the end shows that no window received it.
    EXPECT_EQ(SendMessage(other, WM_USER, 0, 0), 0);
    EXPECT_FALSE(DestroyWindow(other));
    EXPECT_EQ(GetDlgItem(0xFFF0, 1), 0);
    EXPECT_EQ(CreateWindow("NoSuchClass", "", 0, 0, 0, 1, 1, 0, 0, 1), 0);
    EXPECT_EQ(GlobalLock(0x7777), nullptr);
    EXPECT_TRUE(seen.empty());
}

TEST_F(Layer, TheCursorShowsTheHourglassUntilTheArrow) {
    SetCursor(LoadCursor(0, IDC_WAIT));
    EXPECT_TRUE(IsWaitCursorShown());
    EXPECT_TRUE(WaitCursorOverridden());
    // A second hourglass on top of the first, to show that they are not counted and need no
    // matching number of arrows.
    SetCursor(LoadCursor(0, IDC_WAIT));
    SetCursor(LoadCursor(0, IDC_ARROW));
    EXPECT_FALSE(IsWaitCursorShown());
    EXPECT_FALSE(WaitCursorOverridden()) << "one arrow undoes any number of hourglasses";
    EXPECT_EQ(LoadCursor(0, 1000), 0);
}

}  // namespace
