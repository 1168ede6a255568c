// SPDX-License-Identifier: MIT
// The mouse capture: which window is told that it lost the capture, when, and
// with which successor, as message sequences.
#include <functional>
#include <utility>

#include "editor_fixture.h"

namespace {

// One WM_CAPTURECHANGED as a window received it: who got it, the window
// named as gaining the capture, and who held the capture at that moment.
struct CaptureNotice {
    HWND to;
    HWND gainer;
    // Sampled inside the handler, so it tells whether the capture had already moved when the
    // notice arrived: B taking it from A must record {a, b, b}, not {a, b, a}.
    HWND holderThen;
    bool operator==(const CaptureNotice&) const = default;
};
// File-wide because a window procedure cannot reach the fixture; SetUp empties it so that no
// notice passes from one test to the next.
std::vector<CaptureNotice> notices;

LRESULT CaptureProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CAPTURECHANGED) {
        notices.push_back({hwnd, HWND(lParam), GetCapture()});
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class LayerCapture : public LayerFixture {
  protected:
    void SetUp() override {
        LayerFixture::SetUp();
        // In test mode a modal returns without a person and leaves a record that TakeBoxRecords
        // hands back.
        SetTestMode(true);
        notices.clear();
        WNDCLASS wc;
        wc.lpfnWndProc = CaptureProc;
        wc.lpszClassName = "CaptureTest";
        ASSERT_TRUE(RegisterClass(&wc));
        a = CreateWindow("CaptureTest", "A", WS_CAPTION, 0, 0, 100, 100, 0, 0, 1);
        b = CreateWindow("CaptureTest", "B", WS_CAPTION, 0, 0, 100, 100, 0, 0, 1);
        ASSERT_NE(a, 0);
        ASSERT_NE(b, 0);
    }
    // Hands over the notices gathered since the last call and leaves the list empty, so each step
    // is compared with its own alone.
    std::vector<CaptureNotice> Take() { return std::exchange(notices, {}); }
    HWND a = 0, b = 0;
};

using Notices = std::vector<CaptureNotice>;

TEST_F(LayerCapture, TheWindowLosingTheCaptureIsToldAfterTheChange) {
    const struct Step {
        const char* what;
        std::function<void(HWND a, HWND b)> act;
        HWND holderAfter;  // 1 stands for a, 2 for b
        std::function<Notices(HWND a, HWND b)> expected;
    } steps[] = {
        {"A takes the free capture", [](HWND a, HWND) { SetCapture(a); }, 1,
         [](HWND, HWND) { return Notices{}; }},
        {"A takes it again", [](HWND a, HWND) { SetCapture(a); }, 1, [](HWND, HWND) { return Notices{}; }},
        {"B takes it from A", [](HWND, HWND b) { SetCapture(b); }, 2,
         [](HWND a, HWND b) {
             return Notices{{a, b, b}};
         }},
        {"B lets go itself", [](HWND, HWND) { ReleaseCapture(); }, 0,
         [](HWND, HWND b) {
             return Notices{{b, 0, 0}};
         }},
        {"nobody holds it", [](HWND, HWND) { ReleaseCapture(); }, 0, [](HWND, HWND) { return Notices{}; }},
        {"A takes it, a handle naming nothing takes it from A",
         [](HWND a, HWND) {
             // The step before left the capture free, so this call sends nothing; the next one
             // names no window and acts like a release, telling A of gainer 0 and holder 0.
             SetCapture(a);
             SetCapture(HWND(0x7FFF));
         },
         0,
         [](HWND a, HWND) {
             return Notices{{a, 0, 0}};
         }},
    };
    // The steps build on each other: each starts with the holder the previous one left, so their
    // order matters.
    for (const Step& s : steps) {
        s.act(a, b);
        EXPECT_EQ(Take(), s.expected(a, b)) << s.what;
        HWND holder = s.holderAfter == 1 ? a : s.holderAfter == 2 ? b : 0;
        EXPECT_EQ(GetCapture(), holder) << s.what;
    }
}

TEST_F(LayerCapture, AModalBoxOrFileDialogTakesTheCaptureAway) {
    const struct Modal {
        const char* what;
        std::function<void(HWND owner)> open;
    } modals[] = {
        {"message box", [](HWND owner) { MessageBox(owner, "text", "title", MB_OK); }},
        {"open dialog",
         [](HWND owner) {
             OPENFILENAME ofn;
             ofn.hwndOwner = owner;
             GetOpenFileName(&ofn);
         }},
        {"save dialog",
         [](HWND owner) {
             OPENFILENAME ofn;
             ofn.hwndOwner = owner;
             GetSaveFileName(&ofn);
         }},
    };
    for (const Modal& m : modals) {
        SetCapture(a);
        // Drops anything the setup produced; only notices caused by opening the modal count.
        Take();
        // The owner is B while A holds the capture: A loses it without being the owner, and B does
        // not gain it.
        m.open(b);
        EXPECT_EQ(Take(), (Notices{{a, 0, 0}})) << m.what;
        EXPECT_EQ(GetCapture(), 0) << m.what;
        EXPECT_EQ(TakeBoxRecords().size(), 1u) << m.what;
    }
    // Without a capture a box tells nobody.
    MessageBox(b, "text", "title", MB_OK);
    EXPECT_TRUE(Take().empty());
}

TEST_F(LayerCapture, ADestroyedWindowTakesItsCaptureWithItSilently) {
    SetCapture(a);
    Take();
    // ReleaseCapture would send {a, 0, 0} here; destruction frees the capture without any notice.
    DestroyWindow(a);
    EXPECT_EQ(GetCapture(), 0);
    EXPECT_TRUE(Take().empty());
}

}  // namespace
