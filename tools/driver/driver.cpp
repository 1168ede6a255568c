// SPDX-License-Identifier: MIT
// Runs the real editor headless from a script: one command a line, `#`
// comments. Configuration lines come first; then actions, each followed by
// the handling of every queued message, and output commands.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/editor_state.h"
#include "platform/wave/wave_test.h"
#include "platform/win/inspect_test.h"
#include "platform/win/winapi_test.h"
#include "resources/resource.h"
#include "shell/program.h"
#include "shell/shell.h"

namespace {

[[noreturn]] void Fail(int lineNo, const std::string& line, const std::string& why) {
    std::cerr << "kelvari-driver: line " << lineNo << ": " << why << ": " << line << "\n";
    std::exit(2);
}

std::string Num(uint64_t v) {
    return std::to_string(v);
}
std::string Num(int64_t v) {
    return std::to_string(v);
}

template <class T>
std::string Field(const T& v) {
    if constexpr (std::is_same_v<T, std::string>)
        return v;
    else if constexpr (std::is_enum_v<T>)
        return std::to_string(int(v));
    else if constexpr (std::is_signed_v<T>)
        return Num(int64_t(v));
    else
        return Num(uint64_t(v));
}

template <class T, size_t N>
std::string Field(const T (&a)[N]) {
    std::string s;
    for (size_t i = 0; i < N; ++i) s += (i ? "," : "") + Field(a[i]);
    return s;
}

#define F(name)                              \
    {                                        \
#name, [] { return Field(ed.name); } \
    }
const std::map<std::string, std::function<std::string()>> kFields = {
    F(haveSample),       F(isModified),
    F(isUntitled),       F(fileType),
    F(filePath),         F(fileTitle),
    F(fileFilterIndex),  F(fileLength),
    F(headerBuffer),     F(channels),
    F(bitsPerSample),    F(frameBytes),
    F(sampleRate),       F(fileRate),
    F(centerValue),      F(dataBytes),
    F(frameCount),       F(hSample),
    F(hClipboard),       F(haveClipboard),
    F(clipFrames),       F(viewWidth),
    F(viewHeight),       F(viewStart),
    F(viewEnd),          F(framesPerPixel),
    F(dataEndX),         F(drawMode),
    F(haveSelection),    F(selStart),
    F(selEnd),           F(selLeftX),
    F(selRightX),        F(selAnchorX),
    F(selDragX),         F(isSelecting),
    F(haveMarker),       F(markerFrame),
    F(markerX),          F(markerDragX),
    F(isPlacingMarker),  F(isPlaying),
    F(isRecording),      F(isPaused),
    F(replayAllPending), F(replayBlockPending),
    F(loopMode),         F(canPlay),
    F(timerId),          F(maxPlayRate),
    F(outMaxRate),       F(inMaxRate),
    F(playStartFrame),   F(playFrames),
    F(hWaveHdr),         F(hWaveOut),
    F(hWaveIn),          F(playFrame),
    F(lastPlayFrame),    F(cursorX),
    F(newCursorX),       F(pasteMode),
    F(recRate),          F(recChannels),
    F(recBits),          F(recBytesPerSec),
    F(recSeconds),       F(recMaxSeconds),
    F(recBytes),         F(hMainWnd),
    F(hPanel),           F(hMenu),
    F(hSampleWnd),       F(hViewScroll),
    F(hRateScroll),      F(inDefDlgProc),
};
#undef F

// Answers given in the script, used in order by the boxes and dialogs that
// appear; each box or dialog shown is remembered for `print boxes`.
struct Answer {
    enum Kind { Box, Record } kind;
    int button = 0;  // Box: IDOK, IDYES, IDNO, IDCANCEL
    bool cancel = false;
    uint32_t rate = 0;
    int channels = 0, bits = 0;
    std::string seconds;
};
std::deque<Answer> answers;
std::vector<std::string> shown;
// `hold MS`: how long the next About box or Record dialog stays open on the
// screen for a person or a screen reader, before it is answered as scripted.
uint64_t holdMs = 0;

// Keeps a dialog open, its modal loop running, until it is closed from
// outside or the time is up. True when it was closed from outside.
bool HoldOpen(HWND dialog) {
    if (!holdMs) return false;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(holdMs);
    holdMs = 0;
    while (std::chrono::steady_clock::now() < until && IsWindowVisible(dialog)) {
        ProcessPlatformEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return !IsWindowVisible(dialog);
}

const char* ButtonWord(int button) {
    switch (button) {
        case IDOK: return "ok";
        case IDYES: return "yes";
        case IDNO: return "no";
        case IDCANCEL: return "cancel";
        default: return "?";
    }
}

bool TakeAnswer(Answer::Kind kind, Answer* out) {
    for (auto it = answers.begin(); it != answers.end(); ++it) {
        if (it->kind == kind) {
            *out = *it;
            answers.erase(it);
            return true;
        }
    }
    return false;
}

void InstallAnswerHooks() {
    SetBoxHook([](const BoxRecord& box, int* button) {
        Answer a;
        bool have = TakeAnswer(Answer::Box, &a);
        *button = have ? a.button : ((box.type & 0x0F) == MB_OK ? IDOK : IDCANCEL);
        shown.push_back("box " + box.title + " | " + box.text + " | " +
                        (have ? ButtonWord(a.button) : "unanswered"));
        return true;
    });
    SetDialogHook([](HWND dialog, int templateId) {
        Answer a;
        if ((templateId == DLG_ABOUT || templateId == DLG_RECORD) && HoldOpen(dialog)) {
            shown.push_back(templateId == DLG_ABOUT ? "box About Kelvari | about | closed on the screen"
                                                    : "box Record | record | closed on the screen");
            return true;
        }
        if (templateId == DLG_ABOUT) {
            bool have = TakeAnswer(Answer::Box, &a);
            shown.push_back(std::string("box About Kelvari | about | ") +
                            (have ? ButtonWord(a.button) : "unanswered"));
            // An About box with no answer, or any answer, is closed with OK.
            PostMessage(dialog, WM_COMMAND, have ? WPARAM(a.button) : WPARAM(IDOK), 0);
            if (have && a.button != IDOK) PostMessage(dialog, WM_COMMAND, IDOK, 0);
            return have;
        }
        if (templateId == DLG_RECORD) {
            bool have = TakeAnswer(Answer::Record, &a);
            if (!have) {
                shown.push_back("box Record | record | unanswered");
                PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
                return false;
            }
            if (a.cancel) {
                shown.push_back("box Record | record | cancel");
                ClickControl(GetDlgItem(dialog, IDCANCEL));
                return true;
            }
            int rateId = a.rate == 22050 ? ID_REC_22050 : a.rate == 44100 ? ID_REC_44100 : ID_REC_11025;
            ClickControl(GetDlgItem(dialog, rateId));
            ClickControl(GetDlgItem(dialog, a.channels == 2 ? ID_REC_STEREO : ID_REC_MONO));
            ClickControl(GetDlgItem(dialog, a.bits == 16 ? ID_REC_16BITS : ID_REC_8BITS));
            SetDlgItemText(dialog, ID_REC_LENGTH, a.seconds);
            // Let the dialog see its commands before OK is looked at.
            MSG m;
            while (PeekMessage(&m, dialog, 0, 0, PM_REMOVE)) DispatchMessage(&m);
            HWND ok = GetDlgItem(dialog, IDOK);
            if (IsWindowEnabled(ok)) {
                shown.push_back("box Record | record | ok");
                ClickControl(ok);
            } else {
                shown.push_back("box Record | record | ok-disabled");
                ClickControl(GetDlgItem(dialog, IDCANCEL));
            }
            return true;
        }
        return false;
    });
}

bool ParseNumber(const std::string& s, uint64_t* v) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    unsigned long long n = std::strtoull(s.c_str(), &end, 0);
    if (errno || *end || s[0] == '-') return false;
    *v = n;
    return true;
}

bool ParseSigned(const std::string& s, int64_t* v) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long long n = std::strtoll(s.c_str(), &end, 10);
    if (errno || *end) return false;
    *v = n;
    return true;
}

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

// The rest of the line after the first n words, for paths with spaces.
std::string Rest(const std::string& line, int n) {
    size_t i = 0;
    for (int k = 0; k < n; ++k) {
        i = line.find_first_not_of(" \t", i);
        i = line.find_first_of(" \t", i);
        if (i == std::string::npos) return "";
    }
    i = line.find_first_not_of(" \t", i);
    if (i == std::string::npos) return "";
    std::string r = line.substr(i);
    while (!r.empty() && (r.back() == ' ' || r.back() == '\t' || r.back() == '\r')) r.pop_back();
    return r;
}

// During `wait`, the position timer ticks every 100 ms of real time.
void TickTimersIfDue() {
    static auto last = std::chrono::steady_clock::now();
    auto now = std::chrono::steady_clock::now();
    if (now - last >= std::chrono::milliseconds(100)) {
        last = now;
        TickTimers();
    }
}

struct Driver {
    bool started = false;
    bool ended = false;
    WORD buttons = 0;  // mouse buttons held in the view

    void Start(int lineNo, const std::string& line) {
        if (started) return;
        started = true;
        if (!StartEditor(SW_SHOW)) Fail(lineNo, line, "the editor did not start");
        PumpMessages();
    }

    void Mouse(UINT message, int64_t x) {
        if (message == WM_LBUTTONDOWN) buttons |= 0x0001;
        if (message == WM_LBUTTONUP) buttons &= ~0x0001;
        if (message == WM_RBUTTONDOWN) buttons |= 0x0002;
        if (message == WM_RBUTTONUP) buttons &= ~0x0002;
        PostMessage(ed.hSampleWnd, message, buttons, MAKELONG(WORD(int16_t(x)), 10));
    }

    void Settle() {
        PumpMessages();
        if (!IsWindow(ed.hMainWnd)) ended = true;
    }

    void PrintTexts() {
        std::cout << "title=" << GetWindowText(ed.hMainWnd) << "\n";
        for (int id = ID_TYPE; id <= ID_ZOOMRATIO; ++id)
            std::cout << id << "=" << GetDlgItemText(ed.hPanel, id) << "\n";
        std::cout << "button126=" << GetDlgItemText(ed.hPanel, CM_CHANNELS) << "\n";
        std::cout << "menu126=" << GetMenuString(ed.hMenu, CM_CHANNELS, MF_BYCOMMAND) << "\n";
        std::cout << "button128=" << GetDlgItemText(ed.hPanel, CM_BITS) << "\n";
        std::cout << "menu128=" << GetMenuString(ed.hMenu, CM_BITS, MF_BYCOMMAND) << "\n";
        std::cout << "checks=";
        int items[] = {CM_LOOP, 200, 201, 202, 203, 204, 205, 206};
        for (size_t i = 0; i < std::size(items); ++i)
            std::cout << (i ? "," : "") << items[i] << ":"
                      << ((GetMenuState(ed.hMenu, items[i], MF_BYCOMMAND) & MF_CHECKED) ? 1 : 0);
        std::cout << "\n";
        std::cout << "loopbox=" << IsDlgButtonChecked(ed.hPanel, CM_LOOP) << "\n";
    }

    // The position and range that the editor set on the view and rate bars.
    void PrintScroll() {
        for (int id : {ID_VIEWSCROLL, ID_RATESCROLL}) {
            HWND bar = GetDlgItem(ed.hPanel, id);
            int16_t minPos = 0, maxPos = 0;
            GetScrollRange(bar, SB_CTL, &minPos, &maxPos);
            std::cout << "scroll" << id << "=" << GetScrollPos(bar, SB_CTL) << " " << minPos << " " << maxPos
                      << "\n";
        }
    }

    void Run(std::istream& in) {
        InstallAnswerHooks();
        std::string line;
        int lineNo = 0;
        bool configuring = true;
        while (std::getline(in, line)) {
            ++lineNo;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            size_t hash = line.find('#');
            std::string code = hash == std::string::npos ? line : line.substr(0, hash);
            std::vector<std::string> w = Words(code);
            if (w.empty()) continue;
            const std::string& cmd = w[0];
            uint64_t n = 0;
            int64_t s = 0;

            // Configuration, before the first action.
            if ((cmd == "device" && w.size() == 4 && w[1] == "caps") ||
                (cmd == "device" && w.size() == 2 && w[1] == "sdl") || cmd == "freemem" ||
                cmd == "memlimit") {
                if (!configuring) Fail(lineNo, line, "configuration after the first action");
                if (cmd == "device" && w[1] == "sdl") {
                    // The real sound service (SDL_AUDIODRIVER chooses the driver)
                    // in place of the scripted device.
                    SetScriptedDevice(false);
                } else if (cmd == "device") {
                    uint64_t out = 0, inMask = 0;
                    if (!ParseNumber(w[2], &out) || !ParseNumber(w[3], &inMask))
                        Fail(lineNo, line, "bad mask");
                    SetScriptedCaps(DWORD(out), DWORD(inMask));
                } else {
                    if (w.size() != 2 || !ParseNumber(w[1], &n)) Fail(lineNo, line, "bad number");
                    if (cmd == "freemem")
                        SetFreeSpaceForTest(DWORD(n > 0xFFFFFFFFu ? 0xFFFFFFFFu : n));
                    else
                        SetGlobalMemoryLimit(n);
                }
                continue;
            }

            // Output commands: they do not start anything.
            if (cmd == "print") {
                if (w.size() < 2) Fail(lineNo, line, "print what");
                if (w[1] == "texts" && w.size() == 2) {
                    Start(lineNo, line);
                    PrintTexts();
                } else if (w[1] == "scroll" && w.size() == 2) {
                    Start(lineNo, line);
                    PrintScroll();
                } else if (w[1] == "layout" && w.size() == 2) {
                    Start(lineNo, line);
                    for (const ControlView& c : DialogControls(ed.hPanel))
                        std::cout << "control " << c.id << " " << c.rect.x << " " << c.rect.y << " "
                                  << c.rect.width << " " << c.rect.height << " " << c.textWidth << "\n";
                } else if (w[1] == "boxes" && w.size() == 2) {
                    for (const std::string& b : shown) std::cout << b << "\n";
                    shown.clear();
                } else if (w[1] == "device" && w.size() == 2) {
                    std::cout << ScriptedDeviceDescription() << "\n";
                } else {
                    for (size_t i = 1; i < w.size(); ++i) {
                        auto f = kFields.find(w[i]);
                        if (f == kFields.end()) Fail(lineNo, line, "no such field " + w[i]);
                        std::cout << w[i] << "=" << f->second() << "\n";
                    }
                }
                std::cout.flush();
                continue;
            }

            configuring = false;
            if (cmd == "answer") {
                if (w.size() < 3) Fail(lineNo, line, "answer what");
                Answer a;
                if (w[1] == "box" && w.size() == 3) {
                    static const std::map<std::string, int> words = {
                        {"ok", IDOK}, {"yes", IDYES}, {"no", IDNO}, {"cancel", IDCANCEL}};
                    auto it = words.find(w[2]);
                    if (it == words.end()) Fail(lineNo, line, "answer box ok|yes|no|cancel");
                    a.kind = Answer::Box;
                    a.button = it->second;
                    answers.push_back(a);
                } else if (w[1] == "open" || w[1] == "save") {
                    if (w[2] == "cancel" && w.size() == 3) {
                        QueueFileCancel();
                    } else {
                        std::string path = Rest(code, 2);
                        DWORD index = 0;
                        // A last word that is a number is the filter index.
                        if (w.size() >= 4 && ParseNumber(w.back(), &n)) {
                            index = DWORD(n);
                            path = path.substr(0, path.rfind(w.back()));
                            while (!path.empty() && (path.back() == ' ' || path.back() == '\t'))
                                path.pop_back();
                        }
                        QueueFileAnswer(path, index);
                    }
                } else if (w[1] == "record") {
                    a.kind = Answer::Record;
                    if (w[2] == "cancel" && w.size() == 3) {
                        a.cancel = true;
                    } else if (w.size() == 6) {
                        uint64_t rate, ch, bits;
                        if (!ParseNumber(w[2], &rate) || !ParseNumber(w[3], &ch) || !ParseNumber(w[4], &bits))
                            Fail(lineNo, line, "answer record RATE CHANNELS BITS SECONDS");
                        a.rate = uint32_t(rate);
                        a.channels = int(ch);
                        a.bits = int(bits);
                        a.seconds = w[5];
                    } else {
                        Fail(lineNo, line, "answer record RATE CHANNELS BITS SECONDS");
                    }
                    answers.push_back(a);
                } else {
                    Fail(lineNo, line, "answer box|open|save|record");
                }
                continue;
            }

            Start(lineNo, line);
            if (ended && cmd != "view") Fail(lineNo, line, "the editor has ended");
            if (cmd == "menu" && w.size() == 2 && ParseNumber(w[1], &n)) {
                PostMessage(ed.hMainWnd, WM_COMMAND, WPARAM(n), 0);
            } else if (cmd == "click" && w.size() == 2 && ParseNumber(w[1], &n)) {
                HWND control = GetDlgItem(ed.hPanel, int(n));
                if (!control) Fail(lineNo, line, "no such panel control");
                ClickControl(control);
            } else if (cmd == "hscroll" && (w.size() == 3 || w.size() == 4) && ParseNumber(w[1], &n)) {
                uint64_t code = 0;
                int64_t pos = 0;
                if (!ParseNumber(w[2], &code) || (w.size() == 4 && !ParseSigned(w[3], &pos)))
                    Fail(lineNo, line, "hscroll BAR CODE [POS]");
                HWND bar = GetDlgItem(ed.hPanel, int(n));
                PostMessage(ed.hPanel, WM_HSCROLL, WPARAM(code), MAKELONG(WORD(int16_t(pos)), bar));
            } else if ((cmd == "ldown" || cmd == "lup" || cmd == "rdown" || cmd == "rup" || cmd == "move") &&
                       w.size() == 2 && ParseSigned(w[1], &s)) {
                UINT m = cmd == "ldown"   ? WM_LBUTTONDOWN
                         : cmd == "lup"   ? WM_LBUTTONUP
                         : cmd == "rdown" ? WM_RBUTTONDOWN
                         : cmd == "rup"   ? WM_RBUTTONUP
                                          : WM_MOUSEMOVE;
                Mouse(m, s);
            } else if (cmd == "drag" && w.size() == 3) {
                int64_t x0, x1;
                if (!ParseSigned(w[1], &x0) || !ParseSigned(w[2], &x1)) Fail(lineNo, line, "drag X0 X1");
                Mouse(WM_LBUTTONDOWN, x0);
                PumpMessages();
                Mouse(WM_MOUSEMOVE, x1);
                PumpMessages();
                Mouse(WM_LBUTTONUP, x1);
            } else if (cmd == "marker" && w.size() == 2 && ParseSigned(w[1], &s)) {
                Mouse(WM_RBUTTONDOWN, s);
                PumpMessages();
                Mouse(WM_RBUTTONUP, s);
            } else if (cmd == "tick" && (w.size() == 1 || (w.size() == 2 && ParseNumber(w[1], &n)))) {
                uint64_t k = w.size() == 1 ? 1 : n;
                for (uint64_t i = 0; i < k; ++i) {
                    TickTimers();
                    PumpMessages();
                }
            } else if (cmd == "device" && w.size() >= 2) {
                if (w[1] == "advance" && w.size() == 3 && ParseNumber(w[2], &n)) {
                    ScriptedAdvance(uint32_t(n));
                } else if (w[1] == "input" && w.size() >= 3) {
                    std::ifstream f(Rest(code, 2), std::ios::binary);
                    if (!f) Fail(lineNo, line, "cannot read the input file");
                    std::string data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
                    ScriptedInput(data);
                } else if (w[1] == "done" && w.size() == 2) {
                    ScriptedDone();
                } else {
                    Fail(lineNo, line, "device advance BYTES | input FILE | done");
                }
            } else if (cmd == "view" && w.size() >= 2) {
                if (!SaveWindowImage(ed.hSampleWnd, Rest(code, 1)))
                    Fail(lineNo, line, "cannot save the view");
            } else if (cmd == "type" && w.size() >= 3 && (w[1] == "open" || w[1] == "save")) {
                // The next file dialog is the real one, typed into.
                QueueFileTyping(Rest(code, 2));
            } else if (cmd == "press" && w.size() == 3 && (w[1] == "open" || w[1] == "save") &&
                       (w[2] == "enter" || w[2] == "escape")) {
                // The next file dialog is the real one, a key pressed in it.
                QueueFileKey(w[2] == "enter");
            } else if (cmd == "screen" && w.size() >= 2) {
                // The screen as the display server holds it.
                if (!SaveScreenPicture(Rest(code, 1)))
                    Fail(lineNo, line, "this desktop gives no picture of its screen");
            } else if (cmd == "screenshot" && w.size() >= 2) {
                // A picture of the whole main window: menu bar, panel, view.
                if (!SaveWindowScreenshot(ed.hMainWnd, Rest(code, 1)))
                    Fail(lineNo, line, "cannot save the window");
            } else if (cmd == "wait" && w.size() == 2 && ParseNumber(w[1], &n)) {
                // Real time passes, with the editor handling what arrives, as
                // an idle loop would; timers tick on their own meanwhile.
                auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(n);
                while (std::chrono::steady_clock::now() < until) {
                    TickTimersIfDue();
                    PumpMessages();
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
            } else if (cmd == "hold" && w.size() == 2 && ParseNumber(w[1], &n)) {
                holdMs = n;
            } else if (cmd == "close" && w.size() == 1) {
                PostMessage(ed.hMainWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            } else {
                Fail(lineNo, line, "unknown command");
            }
            Settle();
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Headless: the driver never shows a window to anybody.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    StartPlatform(&argc, argv);
    SetTestMode(true);
    SetScriptedDevice(true);
    Driver driver;
    if (argc > 1) {
        std::ifstream f(argv[1]);
        if (!f) {
            std::cerr << "kelvari-driver: cannot read " << argv[1] << "\n";
            return 2;
        }
        driver.Run(f);
    } else {
        driver.Run(std::cin);
    }
    std::cout.flush();
    return 0;
}
