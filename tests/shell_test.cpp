// The application shell as a person meets it: the window, the panel's
// controls and their places, the keyboard, the About box, the menus and the
// command routing.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/dispatch.h"
#include "editor_fixture.h"
#include "resources/resource.h"
#include "resources/templates.h"

// The layer's own lookup, so that tests reach the real widgets.
QWidget* WidgetOf(HWND hwnd);

namespace {

using ShellTest = EditorTest;

QWidget* Control(int id) {
    return WidgetOf(GetDlgItem(ed.hPanel, id));
}

TEST_F(ShellTest, TheWindowIsFixedInSizeAndCoveredByThePanel) {
    QWidget* frame = WidgetOf(ed.hMainWnd);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->windowTitle(), "Kelvari");
    EXPECT_EQ(frame->minimumSize(), frame->maximumSize()) << "no sizing border";
    EXPECT_FALSE(frame->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(frame->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(frame->windowIcon().isNull() && FindBitmapResource(ICON_MAIN))
        << "the window shows icon 600";

    // The panel is 261 x 255 dialog units: 392 x 414 pixels with base units
    // 6 x 13, and the client area is exactly the panel.
    RECT client;
    GetClientRect(ed.hMainWnd, &client);
    EXPECT_EQ(client.right, 392);
    EXPECT_EQ(client.bottom, 414);
    QWidget* panel = WidgetOf(ed.hPanel);
    EXPECT_EQ(panel->geometry(), QRect(0, 0, 392, 414));
}

// Control rectangles: each corner of the template's rectangle is mapped with
// x * 6 / 4 and y * 13 / 8, rounded half up.
TEST_F(ShellTest, ControlsSitWhereTheTemplatePutsThem) {
    struct Case {
        int id;
        QRect pixels;
    } cases[] = {
        {ID_VIEW, QRect(11, 34, 370, 143)},       // 7,21 247x88
        {CM_CUT, QRect(135, 361, 59, 21)},        // 90,222 39x13
        {ID_TYPE, QRect(8, 8, 184, 13)},          // 5,5 123x8
        {ID_VIEWSCROLL, QRect(6, 187, 378, 16)},  // 4,115 252x10
        {CM_HALVE, QRect(272, 387, 108, 19)},     // 181,238 72x12
        {CM_RESET, QRect(219, 247, 38, 16)},      // 146,152 25x10
    };
    for (const Case& c : cases) {
        QWidget* w = Control(c.id);
        ASSERT_NE(w, nullptr) << c.id;
        EXPECT_EQ(w->geometry(), c.pixels) << "control " << c.id;
    }
    EXPECT_EQ(ed.viewWidth, 371);
    EXPECT_EQ(ed.viewHeight, 144);
}

TEST_F(ShellTest, StartUpChecksDrawAndPasteModesAndShowsTheTemplateTexts) {
    EXPECT_EQ(GetMenuState(ed.hMenu, CM_DRAW_CONNECTED, MF_BYCOMMAND), MF_CHECKED);
    EXPECT_EQ(GetMenuState(ed.hMenu, CM_PASTE_INSERT, MF_BYCOMMAND), MF_CHECKED);
    EXPECT_EQ(GetMenuState(ed.hMenu, CM_LOOP, MF_BYCOMMAND), 0u);
    EXPECT_EQ(Text(ID_RATE), "11025 Hz");
    EXPECT_EQ(Text(ID_BEGIN), " Begin : ");
    int16_t lo, hi;
    GetScrollRange(ed.hRateScroll, SB_CTL, &lo, &hi);
    EXPECT_EQ(lo, 500);
    EXPECT_EQ(hi, 4410);
    EXPECT_EQ(GetScrollPos(ed.hRateScroll, SB_CTL), 1102);
    GetScrollRange(ed.hViewScroll, SB_CTL, &lo, &hi);
    EXPECT_EQ(hi, 99);
    EXPECT_EQ(GetScrollPos(ed.hViewScroll, SB_CTL), 50);
    EXPECT_EQ(GetFocus(), GetDlgItem(ed.hPanel, CM_CUT)) << "the focus starts on Cut";
}

TEST_F(ShellTest, LoopMenuItemAndCheckBoxAlwaysAgree) {
    auto* box = qobject_cast<QCheckBox*>(Control(CM_LOOP));
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton);
    PumpMessages();
    EXPECT_EQ(ed.loopMode, 1);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(GetMenuState(ed.hMenu, CM_LOOP, MF_BYCOMMAND), MF_CHECKED);

    ASSERT_TRUE(TriggerMenuItem(ed.hMenu, CM_LOOP));
    PumpMessages();
    EXPECT_EQ(ed.loopMode, 0);
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(GetMenuState(ed.hMenu, CM_LOOP, MF_BYCOMMAND), 0u);
}

TEST_F(ShellTest, DrawingAndPasteModesMoveTheirCheckMarks) {
    for (int item = CM_DRAW_CONNECTED; item <= CM_DRAW_DOTS; ++item) {
        Menu(item);
        EXPECT_EQ(ed.drawMode, item - CM_DRAW_CONNECTED);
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

TEST_F(ShellTest, TheMenuBarHasTheItemsInTheirOrder) {
    QMenuBar* bar = WidgetOf(ed.hMainWnd)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QStringList top;
    for (QAction* a : bar->actions()) top << a->text();
    EXPECT_EQ(top, (QStringList{"&File", "&Sound", "&Edit", "Effec&ts", "&Options", "&About"}));
    QStringList effects;
    for (QAction* a : bar->actions()[3]->menu()->actions()) effects << a->text();
    EXPECT_EQ(effects, (QStringList{"&Reverse", "&Mute", "Fade &In", "Fade &Out", "&Swap Channels",
                                    "Mono &to Stereo", "&8 bits to 16 bits", "&Halve Sample Rate"}));
    QStringList sound;
    for (QAction* a : bar->actions()[1]->menu()->actions()) sound << a->text();
    EXPECT_EQ(sound, (QStringList{"&Play", "Play Selected &Block", "Pa&use", "&Stop", "&Loop", "&Record"}));
}

TEST_F(ShellTest, TabWalksThePanelInTemplateOrderFromCut) {
    const int order[] = {CM_CUT,     CM_TRIM,    CM_REVERSE,  CM_MUTE,   CM_COPY,      CM_PASTE,  CM_FADEIN,
                         CM_FADEOUT, CM_PLAY,    CM_STOP,     CM_RECORD, CM_PLAYBLOCK, CM_PAUSE,  CM_LOOP,
                         CM_ZOOMIN,  CM_ZOOMOUT, CM_OPEN,     CM_REOPEN, CM_SAVE,      CM_SAVEAS, CM_EXIT,
                         CM_RESET,   CM_SWAP,    CM_CHANNELS, CM_BITS,   CM_HALVE,     CM_CUT};
    QWidget* frame = WidgetOf(ed.hMainWnd);
    frame->activateWindow();
    QApplication::setActiveWindow(frame);
    Control(CM_CUT)->setFocus(Qt::OtherFocusReason);
    for (size_t i = 0; i + 1 < std::size(order); ++i) {
        ASSERT_EQ(QApplication::focusWidget(), Control(order[i])) << "step " << i;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(QApplication::focusWidget(), Control(CM_CUT)) << "Tab wraps round to Cut";
}

TEST_F(ShellTest, TheAboutBoxClosesOnlyThroughOk) {
    SetTestMode(false);
    int escapes = 0;
    bool stillOpenAfterEscape = false, stillOpenAfterClose = false;
    QTimer::singleShot(50, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), "About Kelvari");
        QTest::keyClick(box, Qt::Key_Escape);
        ++escapes;
        QTimer::singleShot(50, [&, box] {
            stillOpenAfterEscape = box->isVisible();
            box->close();  // the system menu's Close
            QTimer::singleShot(50, [&, box] {
                stillOpenAfterClose = box->isVisible();
                auto* ok = box->findChild<QPushButton*>();
                ASSERT_NE(ok, nullptr);
                EXPECT_EQ(ok->text(), "OK");
                ok->click();
            });
        });
    });
    Menu(CM_ABOUT);
    SetTestMode(true);
    EXPECT_EQ(escapes, 1);
    EXPECT_TRUE(stillOpenAfterEscape);
    EXPECT_TRUE(stillOpenAfterClose);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(ed.hMainWnd)) << "the owner is enabled again";
}

TEST_F(ShellTest, EnterClosesTheAboutBox) {
    SetTestMode(false);
    QTimer::singleShot(50, [] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        QTest::keyClick(box, Qt::Key_Return);
    });
    Menu(CM_ABOUT);
    SetTestMode(true);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ShellTest, TheMinimizedWindowRestoresWithTheKeyboardOnThePanel) {
    QWidget* frame = WidgetOf(ed.hMainWnd);
    ShowWindow(ed.hMainWnd, SW_MINIMIZE);
    PumpMessages();
    EXPECT_TRUE(IsIconic(ed.hMainWnd));
    ShowWindow(ed.hMainWnd, SW_RESTORE);
    frame->activateWindow();
    QApplication::setActiveWindow(frame);
    PumpMessages();
    EXPECT_FALSE(IsIconic(ed.hMainWnd));
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(WidgetOf(ed.hPanel)->isAncestorOf(focus)) << "the keyboard works on the panel";
    QTest::keyClick(focus, Qt::Key_Tab);
    EXPECT_TRUE(WidgetOf(ed.hPanel)->isAncestorOf(QApplication::focusWidget()));
}

TEST_F(ShellTest, NumbersWithoutACommandDoNothing) {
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

TEST_F(ShellTest, ClosingAnUnmodifiedEditorEndsItAndFreesEverything) {
    Menu(CM_EXIT);
    EXPECT_FALSE(IsWindow(ed.hMainWnd));
    EXPECT_EQ(ed.hPanel, 0);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, 0, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_QUIT);
}

}  // namespace
