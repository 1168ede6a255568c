// SPDX-License-Identifier: MIT
// The start-up benchmark's reference: a plain Qt Widgets program that shows
// one window of the given size with a label in it, and stays until it is
// ended.
//
//   qt-reference-window WIDTH HEIGHT
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
    QApplication app(argc, argv);
    QWidget window;
    window.resize(width, height);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel("A label in a window of the editor's size"));
    window.show();
    return app.exec();
}
