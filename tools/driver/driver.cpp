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
#include <string>
#include <thread>
#include <vector>

#include "core/editor_state.h"
#include "platform/wave/wave_test.h"
#include "platform/win/inspect_test.h"
#include "platform/win/winapi_test.h"
#include "resources/resource.h"
#include "script_line.h"
#include "shell/program.h"
#include "shell/shell.h"

namespace {

[[noreturn]] void Fail(const Line& line, const std::string& why) {
    std::cerr << "kelvari-driver: line " << line.number << ": " << why << ": " << line.text << "\n";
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
        PumpMessages();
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

// During `wait`, the position timer ticks every 100 ms of real time.
void TickTimersIfDue() {
    static auto last = std::chrono::steady_clock::now();
    auto now = std::chrono::steady_clock::now();
    if (now - last >= std::chrono::milliseconds(100)) {
        last = now;
        TickTimers();
    }
}

struct Driver;

// When a command may come, and what comes with running it.
enum class When {
    Configure,  // before the first action only
    Output,     // anywhere: prints, starting the editor only where it must
    Answer,     // queues the answer to a box or dialog to come; ends the configuration
    Action,     // starts the editor, then lets it handle every queued message
    AfterEnd,   // an action that works on once the editor has ended
};

// A command of the script language: its name, when it may come, the pattern
// of its arguments, what a line with a wrong argument is told, and its
// handler.
//
// A line's command is the first row whose name and count of arguments fit
// it. A row with a usage tells a line whose argument is not of its kind that
// usage; a row without one takes only lines whose arguments are all of their
// kinds, and leaves the others to the rows after it (in the end to "unknown
// command"). A row without a handler tells every line it takes its usage: it
// catches what the rows before it of that name did not take.
struct Command {
    const char* name;  // its words, as a script writes them (script_line.h)
    When when;
    const char* args;   // the pattern of its arguments (script_line.h)
    const char* usage;  // what a wrong argument is told; "" for none
    void (Driver::*run)(const Line&);
};

struct Driver {
    bool started = false;
    bool ended = false;
    bool configuring = true;
    WORD buttons = 0;  // mouse buttons held in the view

    void Start(const Line& line) {
        if (started) return;
        started = true;
        if (!StartEditor(SW_SHOW)) Fail(line, "the editor did not start");
        PumpMessages();
    }

    void PostMouse(UINT message, int64_t x) {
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

    // Configuration.
    void DeviceCaps(const Line& l) { SetScriptedCaps(DWORD(l.Number(2)), DWORD(l.Number(3))); }
    // The real sound service (SDL_AUDIODRIVER chooses the driver) in place of
    // the scripted device.
    void DeviceSdl(const Line&) { SetScriptedDevice(false); }
    void FreeMem(const Line& l) {
        uint64_t n = l.Number(1);
        SetFreeSpaceForTest(DWORD(n > 0xFFFFFFFFu ? 0xFFFFFFFFu : n));
    }
    void MemLimit(const Line& l) { SetGlobalMemoryLimit(l.Number(1)); }

    // Output.
    void PrintTexts(const Line& l) {
        Start(l);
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
    void PrintScroll(const Line& l) {
        Start(l);
        for (int id : {ID_VIEWSCROLL, ID_RATESCROLL}) {
            HWND bar = GetDlgItem(ed.hPanel, id);
            int16_t minPos = 0, maxPos = 0;
            GetScrollRange(bar, SB_CTL, &minPos, &maxPos);
            std::cout << "scroll" << id << "=" << GetScrollPos(bar, SB_CTL) << " " << minPos << " " << maxPos
                      << "\n";
        }
    }
    void PrintLayout(const Line& l) {
        Start(l);
        for (const ControlView& c : DialogControls(ed.hPanel))
            std::cout << "control " << c.id << " " << c.rect.x << " " << c.rect.y << " " << c.rect.width
                      << " " << c.rect.height << " " << c.textWidth << "\n";
    }
    void PrintBoxes(const Line&) {
        for (const std::string& b : shown) std::cout << b << "\n";
        shown.clear();
    }
    void PrintDevice(const Line&) { std::cout << ScriptedDeviceDescription() << "\n"; }
    void PrintFields(const Line& l) {
        for (size_t i = 1; i < l.words.size(); ++i) {
            auto f = kFields.find(l.words[i]);
            if (f == kFields.end()) Fail(l, "no such field " + l.words[i]);
            std::cout << l.words[i] << "=" << f->second() << "\n";
        }
    }

    // Answers.
    void AnswerBox(const Line& l) {
        Answer a;
        a.kind = Answer::Box;
        for (int button : {IDOK, IDYES, IDNO, IDCANCEL})
            if (l.words[2] == ButtonWord(button)) a.button = button;
        answers.push_back(a);
    }
    void AnswerFileCancel(const Line&) { QueueFileCancel(); }
    void AnswerFile(const Line& l) {
        std::string path = l.From(2);
        DWORD index = 0;
        // A last word that is a number is the filter index.
        uint64_t n = 0;
        if (l.words.size() >= 4 && ParseNumber(l.words.back(), &n)) {
            index = DWORD(n);
            path = path.substr(0, path.rfind(l.words.back()));
            while (!path.empty() && (path.back() == ' ' || path.back() == '\t')) path.pop_back();
        }
        QueueFileAnswer(path, index);
    }
    void AnswerRecordCancel(const Line&) {
        Answer a;
        a.kind = Answer::Record;
        a.cancel = true;
        answers.push_back(a);
    }
    void AnswerRecord(const Line& l) {
        Answer a;
        a.kind = Answer::Record;
        a.rate = uint32_t(l.Number(2));
        a.channels = int(l.Number(3));
        a.bits = int(l.Number(4));
        a.seconds = l.words[5];
        answers.push_back(a);
    }

    // Actions.
    void Menu(const Line& l) { PostMessage(ed.hMainWnd, WM_COMMAND, WPARAM(l.Number(1)), 0); }
    void Click(const Line& l) {
        HWND control = GetDlgItem(ed.hPanel, int(l.Number(1)));
        if (!control) Fail(l, "no such panel control");
        ClickControl(control);
    }
    void HScroll(const Line& l) {
        int64_t pos = l.words.size() == 4 ? l.Signed(3) : 0;
        HWND bar = GetDlgItem(ed.hPanel, int(l.Number(1)));
        PostMessage(ed.hPanel, WM_HSCROLL, WPARAM(l.Number(2)), MAKELONG(WORD(int16_t(pos)), bar));
    }
    void Mouse(const Line& l) {
        const std::string& cmd = l.words[0];
        UINT m = cmd == "ldown"   ? WM_LBUTTONDOWN
                 : cmd == "lup"   ? WM_LBUTTONUP
                 : cmd == "rdown" ? WM_RBUTTONDOWN
                 : cmd == "rup"   ? WM_RBUTTONUP
                                  : WM_MOUSEMOVE;
        PostMouse(m, l.Signed(1));
    }
    void Drag(const Line& l) {
        PostMouse(WM_LBUTTONDOWN, l.Signed(1));
        PumpMessages();
        PostMouse(WM_MOUSEMOVE, l.Signed(2));
        PumpMessages();
        PostMouse(WM_LBUTTONUP, l.Signed(2));
    }
    void Marker(const Line& l) {
        PostMouse(WM_RBUTTONDOWN, l.Signed(1));
        PumpMessages();
        PostMouse(WM_RBUTTONUP, l.Signed(1));
    }
    void Tick(const Line& l) {
        uint64_t k = l.words.size() == 1 ? 1 : l.Number(1);
        for (uint64_t i = 0; i < k; ++i) {
            TickTimers();
            PumpMessages();
        }
    }
    void DeviceAdvance(const Line& l) { ScriptedAdvance(uint32_t(l.Number(2))); }
    void DeviceInput(const Line& l) {
        std::ifstream f(l.From(2), std::ios::binary);
        if (!f) Fail(l, "cannot read the input file");
        std::string data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        ScriptedInput(data);
    }
    void DeviceDone(const Line&) { ScriptedDone(); }
    void View(const Line& l) {
        if (!SaveWindowImage(ed.hSampleWnd, l.From(1))) Fail(l, "cannot save the view");
    }
    // The next file dialog is the real one, typed into.
    void Type(const Line& l) { QueueFileTyping(l.From(2)); }
    // The next file dialog is the real one, a key pressed in it.
    void Press(const Line& l) { QueueFileKey(l.words[2] == "enter"); }
    void Hold(const Line& l) { holdMs = l.Number(1); }
    // The screen as the display server holds it.
    void Screen(const Line& l) {
        if (!SaveScreenPicture(l.From(1))) Fail(l, "this desktop gives no picture of its screen");
    }
    // A picture of the whole main window: menu bar, panel, view.
    void Screenshot(const Line& l) {
        if (!SaveWindowScreenshot(ed.hMainWnd, l.From(1))) Fail(l, "cannot save the window");
    }
    // Real time passes, with the editor handling what arrives, as an idle
    // loop would; timers tick on their own meanwhile.
    void Wait(const Line& l) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(l.Number(1));
        while (std::chrono::steady_clock::now() < until) {
            TickTimersIfDue();
            PumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    void Close(const Line&) { PostMessage(ed.hMainWnd, WM_SYSCOMMAND, SC_CLOSE, 0); }

    void Prepare(When when, const Line& l);
    void Run(std::istream& in);
};

// The script language (docs/driver.md). A new command is a row here and its
// handler above.
const Command kCommands[] = {
    {"device caps", When::Configure, "N N", "bad mask", &Driver::DeviceCaps},
    {"device sdl", When::Configure, "", "", &Driver::DeviceSdl},
    {"freemem", When::Configure, "N", "bad number", &Driver::FreeMem},
    {"freemem", When::Configure, "[W...]", "bad number", nullptr},
    {"memlimit", When::Configure, "N", "bad number", &Driver::MemLimit},
    {"memlimit", When::Configure, "[W...]", "bad number", nullptr},

    {"print texts", When::Output, "", "", &Driver::PrintTexts},
    {"print scroll", When::Output, "", "", &Driver::PrintScroll},
    {"print layout", When::Output, "", "", &Driver::PrintLayout},
    {"print boxes", When::Output, "", "", &Driver::PrintBoxes},
    {"print device", When::Output, "", "", &Driver::PrintDevice},
    {"print", When::Output, "W...", "", &Driver::PrintFields},
    {"print", When::Output, "", "print what", nullptr},

    {"answer", When::Answer, "[W]", "answer what", nullptr},
    {"answer box", When::Answer, "ok|yes|no|cancel", "answer box ok|yes|no|cancel", &Driver::AnswerBox},
    {"answer open cancel", When::Answer, "", "", &Driver::AnswerFileCancel},
    {"answer open", When::Answer, "PATH", "", &Driver::AnswerFile},
    {"answer save cancel", When::Answer, "", "", &Driver::AnswerFileCancel},
    {"answer save", When::Answer, "PATH", "", &Driver::AnswerFile},
    {"answer record cancel", When::Answer, "", "", &Driver::AnswerRecordCancel},
    {"answer record", When::Answer, "N N N W", "answer record RATE CHANNELS BITS SECONDS",
     &Driver::AnswerRecord},
    {"answer record", When::Answer, "[W...]", "answer record RATE CHANNELS BITS SECONDS", nullptr},
    {"answer", When::Answer, "[W...]", "answer box|open|save|record", nullptr},

    {"menu", When::Action, "N", "", &Driver::Menu},
    {"click", When::Action, "N", "", &Driver::Click},
    {"hscroll N", When::Action, "N [X]", "hscroll BAR CODE [POS]", &Driver::HScroll},
    {"ldown", When::Action, "X", "", &Driver::Mouse},
    {"lup", When::Action, "X", "", &Driver::Mouse},
    {"rdown", When::Action, "X", "", &Driver::Mouse},
    {"rup", When::Action, "X", "", &Driver::Mouse},
    {"move", When::Action, "X", "", &Driver::Mouse},
    {"drag", When::Action, "X X", "drag X0 X1", &Driver::Drag},
    {"marker", When::Action, "X", "", &Driver::Marker},
    {"tick", When::Action, "[N]", "", &Driver::Tick},
    {"device advance", When::Action, "N", "", &Driver::DeviceAdvance},
    {"device input", When::Action, "PATH", "", &Driver::DeviceInput},
    {"device done", When::Action, "", "", &Driver::DeviceDone},
    {"device", When::Action, "W...", "device advance BYTES | input FILE | done", nullptr},
    {"view", When::AfterEnd, "PATH", "", &Driver::View},
    {"type open", When::Action, "PATH", "", &Driver::Type},
    {"type save", When::Action, "PATH", "", &Driver::Type},
    {"press open", When::Action, "enter|escape", "press open|save enter|escape", &Driver::Press},
    {"press save", When::Action, "enter|escape", "press open|save enter|escape", &Driver::Press},
    {"press", When::Action, "[W...]", "press open|save enter|escape", nullptr},
    {"hold", When::Action, "N", "", &Driver::Hold},
    {"screen", When::Action, "PATH", "", &Driver::Screen},
    {"screenshot", When::Action, "PATH", "", &Driver::Screenshot},
    {"wait", When::Action, "N", "", &Driver::Wait},
    {"close", When::Action, "", "", &Driver::Close},
};

// Whether a command of this first word works once the editor has ended.
bool RunsAfterEnd(const std::string& first) {
    for (const Command& c : kCommands) {
        std::string_view name = c.name;
        if (c.when == When::AfterEnd && name.substr(0, name.find(' ')) == first) return true;
    }
    return false;
}

// The line's command: the first row whose name and arguments fit it.
const Command* FindCommand(const Line& l) {
    for (const Command& c : kCommands) {
        size_t first = NameFits(l, c.name);
        if (!first || !CountFits(l, first, c.args)) continue;
        if (!*c.usage && !KindsFit(l, first, c.args)) continue;
        return &c;
    }
    return nullptr;
}

// What comes before a command of its kind: the configuration ends with the
// first answer or action, and an action starts the editor.
void Driver::Prepare(When when, const Line& l) {
    if (when == When::Configure && !configuring) Fail(l, "configuration after the first action");
    if (when == When::Answer || when == When::Action || when == When::AfterEnd) configuring = false;
    if (when != When::Action && when != When::AfterEnd) return;
    Start(l);
    if (ended && !RunsAfterEnd(l.words[0])) Fail(l, "the editor has ended");
}

void Driver::Run(std::istream& in) {
    InstallAnswerHooks();
    int number = 0;
    for (std::string text; std::getline(in, text);) {
        Line l = ReadLine(++number, std::move(text));
        if (l.words.empty()) continue;
        const Command* c = FindCommand(l);
        Prepare(c ? c->when : When::Action, l);
        if (!c) Fail(l, "unknown command");
        if (!c->run || !KindsFit(l, NameFits(l, c->name), c->args)) Fail(l, c->usage);
        (this->*c->run)(l);
        if (c->when == When::Output) std::cout.flush();
        if (c->when == When::Action || c->when == When::AfterEnd) Settle();
    }
}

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
