// SPDX-License-Identifier: MIT
// The application shell as a person meets it: the window, the panel's
// controls and their places, the keyboard, the About box, the menus and the
// command routing.
#include "core/dispatch.h"
#include "editor_fixture.h"
#include "platform/win/test_hands.h"
#include "resources/resource.h"
#include "resources/templates.h"

namespace {

using Shell = EditorFixture;

// Looks the control up on the panel by id and gives 0 when there is none. Several CM_ ids name
// both a menu item and a panel control, so Control(CM_LOOP) is the check box, while the menu's
// item is read through ed.hMenu.
HWND Control(int id) {
    return GetDlgItem(ed.hPanel, id);
}

// The defaulted comparison takes in all four numbers, so one EXPECT_EQ covers place and size
// together.
struct Rect {
    int x, y, width, height;
    bool operator==(const Rect&) const = default;
};
Rect Geometry(HWND hwnd) {
    WindowFacts f = DescribeWindow(hwnd);
    return Rect{f.x, f.y, f.width, f.height};
}
// Lets a failed EXPECT_EQ print a rectangle as "11,34 370x143"; without it GoogleTest would dump
// the raw bytes.
std::ostream& operator<<(std::ostream& o, const Rect& r) {
    return o << r.x << "," << r.y << " " << r.width << "x" << r.height;
}

// True when `hwnd` is `ancestor` or lies inside it.
bool Inside(HWND hwnd, HWND ancestor) {
    // Climbs the parents until there is none, beginning with the window itself, so a window counts
    // as inside itself and a null handle is inside nothing.
    for (; hwnd; hwnd = GetParent(hwnd))
        if (hwnd == ancestor) return true;
    return false;
}

TEST_F(Shell, TheWindowIsFixedInSizeAndCoveredByThePanel) {
    WindowFacts frame = DescribeWindow(ed.hMainWnd);
    ASSERT_TRUE(frame.exists);
    EXPECT_EQ(frame.title, "Kelvari");
    EXPECT_TRUE(frame.fixedSize) << "no sizing border";
    EXPECT_FALSE(frame.maximizeButton);
    EXPECT_TRUE(frame.minimizeButton);
    // Fails only when the resources hold the icon's picture and the window still has no icon;
    // without that picture the check passes.
    EXPECT_FALSE(!frame.hasIcon && FindBitmapResource(ICON_MAIN)) << "the window shows icon 600";

    // The panel is 261 x 255 dialog units: 392 x 414 pixels with base units
    // 6 x 13, and the client area is exactly the panel.
    RECT client;
    GetClientRect(ed.hMainWnd, &client);
    EXPECT_EQ(client.right, 392);
    EXPECT_EQ(client.bottom, 414);
    EXPECT_EQ(Geometry(ed.hPanel), (Rect{0, 0, 392, 414}));
}

// Control rectangles: each corner of the template's rectangle is mapped with
// x * 6 / 4 and y * 13 / 8, rounded half up.
TEST_F(Shell, ControlsSitWhereTheTemplatePutsThem) {
    // Corners are rounded, not sizes. For ID_VIEW the left edge is 7 * 6 / 4 = 10.5, so 11, and
    // the right edge (7 + 247) * 6 / 4 = 381, which makes the width 370; converting 247 by itself
    // would give 370.5 and so 371.
    struct Case {
        int id;
        Rect pixels;
    } cases[] = {
        {ID_VIEW, Rect{11, 34, 370, 143}},       // 7,21 247x88
        {CM_CUT, Rect{135, 361, 59, 21}},        // 90,222 39x13
        {ID_TYPE, Rect{8, 8, 184, 13}},          // 5,5 123x8
        {ID_VIEWSCROLL, Rect{6, 187, 378, 16}},  // 4,115 252x10
        {CM_HALVE, Rect{272, 387, 108, 19}},     // 181,238 72x12
        {CM_RESET, Rect{219, 247, 38, 16}},      // 146,152 25x10
    };
    for (const Case& c : cases) {
        ASSERT_NE(Control(c.id), 0) << c.id;
        EXPECT_EQ(Geometry(Control(c.id)), c.pixels) << "control " << c.id;
    }
    // The view's stored size is one more each way than the control's rectangle of 370 x 143.
    EXPECT_EQ(ed.viewWidth, 371);
    EXPECT_EQ(ed.viewHeight, 144);
}

TEST_F(Shell, StartUpChecksDrawAndPasteModesAndShowsTheTemplateTexts) {
    EXPECT_EQ(GetMenuState(ed.hMenu, CM_DRAW_CONNECTED, MF_BYCOMMAND), MF_CHECKED);
    EXPECT_EQ(GetMenuState(ed.hMenu, CM_PASTE_INSERT, MF_BYCOMMAND), MF_CHECKED);
    // The whole flag word is compared: 0 means neither checked nor grayed, and MF_CHECKED above
    // means checked and nothing else.
    EXPECT_EQ(GetMenuState(ed.hMenu, CM_LOOP, MF_BYCOMMAND), 0u);
    EXPECT_EQ(Text(ID_RATE), "11025 Hz");
    EXPECT_EQ(Text(ID_BEGIN), " Begin : ");
    int16_t lo, hi;
    GetScrollRange(ed.hRateScroll, SB_CTL, &lo, &hi);
    // The scroll bar counts in tens of hertz: 11025 Hz stands at 1102, the fraction dropped, and
    // the range 500 to 4410 is 5000 to 44100 Hz.
    EXPECT_EQ(lo, 500);
    EXPECT_EQ(hi, 4410);
    EXPECT_EQ(GetScrollPos(ed.hRateScroll, SB_CTL), 1102);
    GetScrollRange(ed.hViewScroll, SB_CTL, &lo, &hi);
    EXPECT_EQ(hi, 99);
    EXPECT_EQ(GetScrollPos(ed.hViewScroll, SB_CTL), 50);
    EXPECT_EQ(GetFocus(), GetDlgItem(ed.hPanel, CM_CUT)) << "the focus starts on Cut";
}

// Switches looping on through the check box and off through the menu, so each route has to update
// the shared ed.loopMode and the other route's mark as well.
TEST_F(Shell, LoopMenuItemAndCheckBoxAlwaysAgree) {
    ASSERT_NE(Control(CM_LOOP), 0);
    MouseClick(Control(CM_LOOP));
    PumpMessages();
    EXPECT_EQ(ed.loopMode, 1);
    EXPECT_EQ(IsDlgButtonChecked(ed.hPanel, CM_LOOP), BST_CHECKED);
    EXPECT_EQ(GetMenuState(ed.hMenu, CM_LOOP, MF_BYCOMMAND), MF_CHECKED);

    ASSERT_TRUE(TriggerMenuItem(ed.hMenu, CM_LOOP));
    PumpMessages();
    EXPECT_EQ(ed.loopMode, 0);
    EXPECT_EQ(IsDlgButtonChecked(ed.hPanel, CM_LOOP), BST_UNCHECKED);
    EXPECT_EQ(GetMenuState(ed.hMenu, CM_LOOP, MF_BYCOMMAND), 0u);
}

TEST_F(Shell, DrawingAndPasteModesMoveTheirCheckMarks) {
    // Relies on the drawing items having consecutive ids in the order of the modes, since
    // ed.drawMode is the distance from CM_DRAW_CONNECTED. An id put between them would break both
    // loops.
    for (int item = CM_DRAW_CONNECTED; item <= CM_DRAW_DOTS; ++item) {
        SCOPED_TRACE(testing::Message() << "item " << item);
        Menu(item);
        EXPECT_EQ(ed.drawMode, item - CM_DRAW_CONNECTED);
        // Looks at the whole group after each choice, so a mark left on the previous item fails
        // too.
        for (int other = CM_DRAW_CONNECTED; other <= CM_DRAW_DOTS; ++other)
            EXPECT_EQ(GetMenuState(ed.hMenu, other, MF_BYCOMMAND), other == item ? MF_CHECKED : 0u);
    }
    Menu(CM_PASTE_MIX);
    EXPECT_EQ(ed.pasteMode, Mix);
    EXPECT_EQ(GetMenuState(ed.hMenu, CM_PASTE_MIX, MF_BYCOMMAND), MF_CHECKED);
    EXPECT_EQ(GetMenuState(ed.hMenu, CM_PASTE_INSERT, MF_BYCOMMAND), 0u);
    // Choosing the checked item again keeps it checked.
    Menu(CM_PASTE_MIX);
    EXPECT_EQ(GetMenuState(ed.hMenu, CM_PASTE_MIX, MF_BYCOMMAND), MF_CHECKED);
}

TEST_F(Shell, TheMenuBarHasTheItemsInTheirOrder) {
    using Titles = std::vector<std::string>;
    // The ampersands are part of the comparison, so moving an access key to another letter fails
    // here. The popups are numbered from 0 along the bar: 3 is Effects, 1 is Sound.
    EXPECT_EQ(MenuBarTitles(ed.hMainWnd),
              (Titles{"&File", "&Sound", "&Edit", "Effec&ts", "&Options", "&About"}));
    EXPECT_EQ(MenuPopupTitles(ed.hMainWnd, 3),
              (Titles{"&Reverse", "&Mute", "Fade &In", "Fade &Out", "&Swap Channels", "Mono &to Stereo",
                      "&8 bits to 16 bits", "&Halve Sample Rate"}));
    EXPECT_EQ(MenuPopupTitles(ed.hMainWnd, 1),
              (Titles{"&Play", "Play Selected &Block", "Pa&use", "&Stop", "&Loop", "&Record"}));
}

TEST_F(Shell, TabWalksThePanelInTemplateOrderFromCut) {
    // Cut stands at both ends: 27 entries for 26 controls and 26 presses of Tab. A control added
    // to the panel's Tab order needs its place here.
    const int order[] = {CM_CUT,     CM_TRIM,    CM_REVERSE,  CM_MUTE,   CM_COPY,      CM_PASTE,  CM_FADEIN,
                         CM_FADEOUT, CM_PLAY,    CM_STOP,     CM_RECORD, CM_PLAYBLOCK, CM_PAUSE,  CM_LOOP,
                         CM_ZOOMIN,  CM_ZOOMOUT, CM_OPEN,     CM_REOPEN, CM_SAVE,      CM_SAVEAS, CM_EXIT,
                         CM_RESET,   CM_SWAP,    CM_CHANNELS, CM_BITS,   CM_HALVE,     CM_CUT};
    ActivateWindow(ed.hMainWnd);
    SetFocus(Control(CM_CUT));
    // Each control is checked before Tab leaves it, and the loop stops one entry short; the last
    // press is checked after it, as the wrap back to Cut.
    for (size_t i = 0; i + 1 < std::size(order); ++i) {
        ASSERT_EQ(KeyboardFocus(), Control(order[i])) << "step " << i;
        PressKey(Key::Tab);
    }
    EXPECT_EQ(KeyboardFocus(), Control(CM_CUT)) << "Tab wraps round to Cut";
}

TEST_F(Shell, TheAboutBoxClosesOnlyThroughOk) {
    SetTestMode(false);
    ModalFacts atStart, afterEscape, afterClose;
    bool clicked = false;
    // Scheduled before the menu command, because that call does not return until the box has
    // closed; the steps run from inside the box's own message loop. Each look comes 50 ms after
    // the key or Close, which gives the box time to vanish if it were going to.
    AfterDelay(50, [&] {
        atStart = ActiveModal();
        PressModalKey(Key::Escape);
        AfterDelay(50, [&] {
            afterEscape = ActiveModal();
            CloseActiveModal();  // the system menu's Close
            AfterDelay(50, [&] {
                afterClose = ActiveModal();
                clicked = ClickModalButton("OK");
            });
        });
    });
    Menu(CM_ABOUT);
    // Shell is EditorFixture as it stands, without the TearDown that Placement adds, so the test
    // turns test mode on again itself.
    SetTestMode(true);
    EXPECT_TRUE(atStart.open);
    EXPECT_EQ(atStart.title, "About Kelvari");
    EXPECT_EQ(atStart.buttons, std::vector<std::string>{"OK"});
    EXPECT_TRUE(afterEscape.visible) << "Escape leaves the box open";
    EXPECT_TRUE(afterClose.visible) << "Close leaves the box open";
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(ActiveModal().open);
    EXPECT_TRUE(IsWindowEnabled(ed.hMainWnd)) << "the owner is enabled again";
}

TEST_F(Shell, EnterClosesTheAboutBox) {
    SetTestMode(false);
    bool wasOpen = false;
    AfterDelay(50, [&] {
        wasOpen = ActiveModal().open;
        PressModalKey(Key::Return);
    });
    Menu(CM_ABOUT);
    SetTestMode(true);
    // Without this the last check would also pass if the box had never opened.
    EXPECT_TRUE(wasOpen);
    EXPECT_FALSE(ActiveModal().open);
}

TEST_F(Shell, TheMinimizedWindowRestoresWithTheKeyboardOnThePanel) {
    ShowWindow(ed.hMainWnd, SW_MINIMIZE);
    PumpMessages();
    EXPECT_TRUE(IsIconic(ed.hMainWnd));
    ShowWindow(ed.hMainWnd, SW_RESTORE);
    // Any control of the panel will do as the focus; the Tab below then shows that keys reach the
    // panel and stay within it.
    ActivateWindow(ed.hMainWnd);
    PumpMessages();
    EXPECT_FALSE(IsIconic(ed.hMainWnd));
    HWND focus = KeyboardFocus();
    ASSERT_NE(focus, 0);
    EXPECT_TRUE(Inside(focus, ed.hPanel)) << "the keyboard works on the panel";
    PressKey(Key::Tab);
    EXPECT_TRUE(Inside(KeyboardFocus(), ed.hPanel));
}

// Calls both command handlers directly, past the menu and the buttons, with numbers neither of
// them answers. Reset is a panel button, so it goes to the menu's handler only.
TEST_F(Shell, NumbersWithoutACommandDoNothing) {
    EditorState before = ed;
    for (int n : {115, 116, 124, 125, 130, 300, 900, 1, 2, 208}) {
        OnPanelCommand(uint16_t(n));
        OnMenuCommand(uint16_t(n));
    }
    OnMenuCommand(CM_RESET);  // the menu has no Reset
    PumpMessages();
    EXPECT_EQ(ed.drawMode, before.drawMode);
    EXPECT_EQ(ed.sampleRate, before.sampleRate);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(IsWindow(ed.hMainWnd));
}

TEST_F(Shell, ClosingAnUnmodifiedEditorEndsItAndFreesEverything) {
    Menu(CM_EXIT);
    EXPECT_FALSE(IsWindow(ed.hMainWnd));
    EXPECT_EQ(ed.hPanel, 0);
    MSG m;
    // WM_QUIT has to be the first message found, so closing may leave nothing else queued ahead of
    // it.
    ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_QUIT);
}

}  // namespace
