// SPDX-License-Identifier: MIT
// kelvari-e2e-floor-qt: the end-to-end benchmark's tuned floor in a process
// that is a Qt Widgets program first. It starts Qt, shows a window with a
// label and waits for its first paint, then does the floor's work (read,
// bare loop, write, flush) with the same words. That is the least any Qt
// editor pays before and beside the work, so the editor's time over this
// side is what its own code adds.
#include <QApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>

// The floor's work, from bench/floor/e2e_floor.cpp, linked in.
int FloorMain(int argc, char** argv);

namespace {

class Label : public QLabel {
  public:
    using QLabel::QLabel;
    bool painted = false;

  protected:
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        painted = true;
    }
};

// Qt's notes on the platform (the offscreen one has no size hints) would
// fill the benchmark's output; the floor's own failures still reach it.
void QuietNotes(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
}

}  // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(QuietNotes);
    QApplication app(argc, argv);
    QWidget window;
    window.resize(640, 480);
    auto* layout = new QVBoxLayout(&window);
    auto* label = new Label("A label in a window");
    layout->addWidget(label);
    window.show();
    while (!label->painted) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return FloorMain(argc, argv);
}
