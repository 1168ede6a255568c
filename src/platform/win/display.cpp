// SPDX-License-Identifier: MIT
// Starting Qt on the display server. Where the server cannot be reached, Qt
// would abort with advice about reinstalling; the program is told which
// display could not be opened and ends with status 1 instead.
#include <unistd.h>

#include <QApplication>
#include <QByteArray>
#include <QString>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win/win_internal.h"
#include "platform/win/windowing.h"

namespace {

DisplayReport report = nullptr;

// What Qt says while it connects: held back, and said afterwards only when
// the connection was made.
struct Held {
    QtMsgType type;
    QByteArray category;
    QString text;
};
std::vector<Held> held;
QtMessageHandler previousHandler = nullptr;

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The platform Qt tries first: QT_QPA_PLATFORM's first entry, else the one
// the session type names, else X11; and the variable that names its display.
void DisplayQtTries(std::string* display, std::string* variable) {
    std::string platform = Env("QT_QPA_PLATFORM");
    platform = platform.substr(0, platform.find_first_of(";:"));
    if (platform.empty()) {
        const std::string session = Env("XDG_SESSION_TYPE");
        const std::string desktop = Env("XDG_CURRENT_DESKTOP") + Env("XDG_SESSION_DESKTOP");
        // Qt stays on X11 under a GNOME Wayland session unless told otherwise.
        const bool gnome =
            desktop.find("GNOME") != std::string::npos || desktop.find("gnome") != std::string::npos;
        platform = session == "wayland" && !gnome ? "wayland" : "xcb";
    }
    if (platform.rfind("wayland", 0) == 0) {
        *variable = "WAYLAND_DISPLAY";
        *display = Env("WAYLAND_DISPLAY").empty() ? "wayland-0" : Env("WAYLAND_DISPLAY");
    } else {
        *variable = "DISPLAY";
        *display = Env("DISPLAY");
    }
}

void WhileConnecting(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // Qt ends the program when no platform could be started: the display
    // was not there.
    if (type == QtFatalMsg && report && text.contains(QStringLiteral("platform plugin"))) {
        std::string display, variable;
        DisplayQtTries(&display, &variable);
        report(display, variable);
        _exit(1);
    }
    if (type == QtFatalMsg) {
        // What Qt said before it gave up tells why ("could not connect to
        // display"): said first.
        for (const Held& h : held) {
            const QMessageLogContext said(nullptr, 0, nullptr, h.category.constData());
            if (previousHandler) previousHandler(h.type, said, h.text);
        }
        if (previousHandler) previousHandler(type, context, text);
        std::abort();
    }
    held.push_back({type, QByteArray(context.category ? context.category : "default"), text});
}

}  // namespace

void SetUnreachableDisplayReport(DisplayReport r) {
    report = r;
}

void StartQtApplication(int* argc, char** argv) {
    held.clear();
    previousHandler = qInstallMessageHandler(WhileConnecting);
    new QApplication(*argc, argv);
    qInstallMessageHandler(previousHandler);
    for (const Held& h : held) {
        QMessageLogger logger(nullptr, 0, nullptr, h.category.constData());
        switch (h.type) {
            case QtDebugMsg: logger.debug("%s", qPrintable(h.text)); break;
            case QtInfoMsg: logger.info("%s", qPrintable(h.text)); break;
            case QtWarningMsg: logger.warning("%s", qPrintable(h.text)); break;
            default: logger.critical("%s", qPrintable(h.text)); break;
        }
    }
    held.clear();
}
