// Start-up time: the editor from exec to its window shown on the screen,
// beside a minimal Qt Widgets program that shows one empty window, both
// started as fresh processes in the same run. Uses the display in DISPLAY,
// else the offscreen platform.
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shell/program.h"
#include "platform/wave/wave_test.h"
#include "core/editor_state.h"
#include "shell/shell.h"
#include "platform/win/winapi_test.h"

QWidget* WidgetOf(HWND hwnd);

namespace {

void WaitExposed(QWidget* w) {
    for (int i = 0; i < 2000; ++i) {
        QCoreApplication::processEvents();
        if (w->windowHandle() && w->windowHandle()->isExposed()) return;
        usleep(500);
    }
}

int RunMinimal(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget w;
    w.resize(392, 450);
    w.show();
    WaitExposed(&w);
    return 0;
}

int RunEditor(int argc, char** argv) {
    StartPlatform(&argc, argv);
    if (!StartEditor(SW_SHOWNORMAL)) return 1;
    WaitExposed(WidgetOf(ed.hMainWnd));
    return 0;
}

double TimeChild(const char* self, const char* mode) {
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        execl(self, self, mode, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    auto t1 = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", mode);
        std::exit(1);
    }
    return std::chrono::duration<double>(t1 - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (argc > 1 && std::strcmp(argv[1], "--minimal") == 0) return RunMinimal(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--editor") == 0) return RunEditor(argc, argv);

    std::vector<double> minimal, editor;
    for (int i = 0; i < 15; ++i) {
        minimal.push_back(TimeChild(argv[0], "--minimal"));
        editor.push_back(TimeChild(argv[0], "--editor"));
    }
    std::sort(minimal.begin(), minimal.end());
    std::sort(editor.begin(), editor.end());
    double m = minimal[minimal.size() / 2], e = editor[editor.size() / 2];
    std::printf("platform: %s\n", std::getenv("DISPLAY") ? "display" : "offscreen");
    std::printf("minimal Qt window, median: %.1f ms\n", m * 1e3);
    std::printf("editor window, median:     %.1f ms\n", e * 1e3);
    std::printf("ratio editor / minimal:    %.2f\n", e / m);
    return 0;
}
