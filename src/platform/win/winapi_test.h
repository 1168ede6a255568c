// SPDX-License-Identifier: MIT
// Test seams of the windowing layer: scripted answers for message boxes, file
// dialogs and modal dialogs, a record of what was shown, manual timers, and
// caps on memory. The product never turns them on.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win/winapi.h"

// True while the responders are on: boxes and file dialogs take scripted
// answers instead of waiting for a person, and timers tick only when told.
void SetTestMode(bool on);
bool IsTestMode();

// What a message box, a file dialog or a modal dialog showed, in order.
struct BoxRecord {
    enum Kind { Message, OpenFile, SaveFile, Dialog } kind = Message;
    HWND owner = 0;
    std::string title;
    std::string text;
    UINT type = 0;          // MB_* flags of a message box
    int templateId = 0;     // dialog template of a modal dialog
    OPENFILENAME ofn;       // settings a file dialog was shown with
    int answer = 0;         // button or dialog result returned
    bool answered = false;  // false when no scripted answer was queued
};
std::vector<BoxRecord> TakeBoxRecords();

// Scripted answers, used in order. A message box without one returns IDOK for
// MB_OK and IDCANCEL otherwise, recorded as unanswered.
void QueueBoxAnswer(int button);
// A file dialog answer: confirm with path and filter index (0 keeps the
// index), or cancel. Without one the dialog counts as cancelled.
void QueueFileAnswer(const std::string& path, DWORD filterIndex);
void QueueFileCancel();
// The next file dialog is Qt's real one: once the desktop shows it, a person
// types `path` into its name field and presses Enter. It is cancelled when
// the desktop does not show it within about ten seconds.
void QueueFileTyping(const std::string& path);
// The next file dialog is Qt's real one: once the desktop shows it, a person
// presses Enter in its name field as it stands (taking the name it offers)
// or Escape (cancelling it). Enter that leaves the dialog open cancels it.
void QueueFileKey(bool enter);
// The extended error the next cancelled file dialog reports.
void SetNextCommDlgError(DWORD code);
// A modal dialog answer: called with the dialog once its WM_INITDIALOG has
// been handled; it acts on the controls as a person would (SendMessage,
// clicks) and normally ends the dialog. Without one, or when it leaves the
// dialog open, the dialog receives IDCANCEL and then IDOK.
using DialogResponder = std::function<void(HWND dialog)>;
void QueueDialogResponder(DialogResponder responder);
void ClearTestAnswers();
// Consulted in test mode when a box or modal dialog has no queued answer; a
// hook that returns true has answered it (a box through *button, a dialog by
// acting on its controls). The driver answers through these.
using BoxHook = std::function<bool(const BoxRecord& box, int* button)>;
using DialogHook = std::function<bool(HWND dialog, int templateId)>;
void SetBoxHook(BoxHook hook);
void SetDialogHook(DialogHook hook);

// Manual timers: posts one WM_TIMER for each running timer.
void TickTimers();
bool TimerRunning(HWND hwnd, UINT id);

// Memory caps for tests: total bytes of committed global memory allowed (0 =
// only the machine's limit), and what GetFreeSpace reports (0 = real value).
void SetGlobalMemoryLimit(uint64_t bytes);
void SetFreeSpaceForTest(DWORD bytes);
// Address of a block's first byte, for tests of addresses that must not move.
const void* GlobalAddressForTest(HGLOBAL block);
// Bytes of address space a block holds for its growth.
uint64_t GlobalReservedForTest(HGLOBAL block);
// The memory limits read from a folder that stands for the root of the file
// system (its proc/meminfo, proc/self/cgroup, proc/self/mountinfo,
// proc/self/statm and cgroup files; "" = the real ones), and an
// address-space limit in place of getrlimit(RLIMIT_AS)'s (0 = that one).
void SetMemoryFilesRootForTest(const std::string& root);
void SetAddressSpaceLimitForTest(uint64_t bytes);

// What a person sees of a window: a control clicked as by the mouse (the
// check box toggles first), a scroll bar moved, the current cursor shape.
void ClickControl(HWND control);
// Chooses a menu item by command number, as a person would.
bool TriggerMenuItem(HMENU menu, UINT id);
bool IsWaitCursorShown();
// The pixels of a custom-class window's backing image, as 0x00RRGGBB.
uint32_t ViewPixel(HWND hwnd, int x, int y);
bool SaveWindowImage(HWND hwnd, const std::string& pngPath);
// Saves a picture of a whole top-level window (menu and panel included).
bool SaveWindowScreenshot(HWND hwnd, const std::string& pngPath);
// Saves the primary screen as the display server holds it (an X server's
// pixels, not the program's own drawing). False where the platform gives no
// such picture, as under Wayland.
bool SaveScreenPicture(const std::string& pngPath);
// Destroys every window and forgets classes, so that a test can start the
// editor again from scratch.
void ResetWindowing();
