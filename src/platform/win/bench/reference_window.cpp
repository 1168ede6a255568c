// SPDX-License-Identifier: MIT
// The start-up benchmark's reference: a plain Qt Widgets program that shows
// one window of the given size with a label in it and prints, on its first
// completed paint, the steady-clock time in nanoseconds and the number of
// paint events, then quits at once.
//
//   qt-reference-window WIDTH HEIGHT
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/win/paint_counter.h"

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
    QApplication app(argc, argv);
    QWidget window;
    window.resize(width, height);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel("A label in a window of the editor's size"));
    PaintCounter counter(&window);
    app.installEventFilter(&counter);
    window.show();
    for (int i = 0; i < 200000; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (counter.paints > 0 && window.windowHandle() && window.windowHandle()->isExposed()) {
            auto now = std::chrono::steady_clock::now().time_since_epoch();
            std::printf("%lld %d\n",
                        (long long)std::chrono::duration_cast<std::chrono::nanoseconds>(now).count(),
                        counter.paints);
            std::fflush(stdout);
            std::_Exit(0);
        }
    }
    return 1;
}
