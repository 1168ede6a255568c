// SPDX-License-Identifier: MIT
// Dropped files on Qt's drag and drop: a window that accepts files takes a
// drag that carries local files only, and the drop becomes WM_DROPFILES with
// a handle to the list of their paths.
#include "platform/win/shellapi.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <QWindow>
#include <map>
#include <vector>

#include "platform/win/desktop_test.h"
#include "platform/win/win_internal.h"

namespace {

std::map<HDROP, std::vector<std::string>> drops;
HDROP nextDrop = 1;

// The local paths a drag carries; empty when it carries anything else (text,
// a web address) or nothing, since only files are delivered.
std::vector<std::string> LocalFiles(const QMimeData* mime) {
    std::vector<std::string> files;
    if (!mime || !mime->hasUrls()) return files;
    for (const QUrl& url : mime->urls()) {
        if (!url.isLocalFile() || url.toLocalFile().isEmpty()) return {};
        files.push_back(url.toLocalFile().toStdString());
    }
    return files;
}

HDROP NewDrop(std::vector<std::string> files) {
    for (int tries = 0; tries < 65535; ++tries) {
        HDROP h = nextDrop++;
        if (nextDrop == 0) nextDrop = 1;
        if (h && !drops.count(h)) {
            drops[h] = std::move(files);
            return h;
        }
    }
    return 0;
}

// Files are taken only while the window takes input: not while a modal box
// or dialog runs.
bool TakesDrops(HWND hwnd) {
    return IsWindow(hwnd) && IsWindowEnabled(hwnd) && ModalDepth() == 0;
}

class DropFilter : public QObject {
  public:
    DropFilter(HWND hwnd, QWidget* widget) : QObject(widget), hwnd_(hwnd) { setObjectName(kName); }
    static constexpr const char* kName = "platformDropFilter";

    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                auto* drag = static_cast<QDragMoveEvent*>(e);
                if (TakesDrops(hwnd_) && !LocalFiles(drag->mimeData()).empty()) {
                    drag->setDropAction(Qt::CopyAction);
                    drag->accept();
                } else {
                    drag->ignore();
                }
                return true;
            }
            case QEvent::Drop: {
                auto* drop = static_cast<QDropEvent*>(e);
                std::vector<std::string> files = LocalFiles(drop->mimeData());
                HDROP h = TakesDrops(hwnd_) && !files.empty() ? NewDrop(std::move(files)) : 0;
                if (!h) {
                    drop->ignore();
                    return true;
                }
                drop->setDropAction(Qt::CopyAction);
                drop->accept();
                PostMessage(hwnd_, WM_DROPFILES, WPARAM(h), 0);
                return true;
            }
            default: return false;
        }
    }

  private:
    HWND hwnd_;
};

}  // namespace

void DragAcceptFiles(HWND hwnd, BOOL accept) {
    QWidget* widget = WidgetOf(hwnd);
    if (!widget) return;
    QObject* filter = widget->findChild<QObject*>(DropFilter::kName, Qt::FindDirectChildrenOnly);
    if (accept && !filter) widget->installEventFilter(new DropFilter(hwnd, widget));
    if (!accept && filter) delete filter;
    widget->setAcceptDrops(accept != 0);
}

UINT DragQueryFile(HDROP drop, UINT index, std::string* file) {
    auto it = drops.find(drop);
    if (it == drops.end()) return 0;
    const std::vector<std::string>& files = it->second;
    if (index == 0xFFFF) return UINT(files.size() < 0xFFFF ? files.size() : 0xFFFE);
    if (index >= files.size()) return 0;
    if (file) *file = files[index];
    return UINT(files[index].size() < 0xFFFF ? files[index].size() : 0xFFFF);
}

void DragFinish(HDROP drop) {
    drops.erase(drop);
}

void ForgetDrops() {
    drops.clear();
}

bool DropUrlsForTest(HWND hwnd, const std::vector<std::string>& urls) {
    // Delivered to the Qt window, as the window system delivers a drag: Qt
    // then finds the widget under the pointer that takes drops.
    QWidget* widget = WidgetOf(hwnd);
    QWindow* window = widget ? widget->window()->windowHandle() : nullptr;
    if (!window) return false;
    QMimeData mime;
    QList<QUrl> list;
    for (const std::string& u : urls) list.push_back(QUrl(QString::fromStdString(u)));
    if (list.isEmpty())
        mime.setText("some text");
    else
        mime.setUrls(list);
    QPoint at = widget->mapTo(widget->window(), widget->rect().center());
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &mime, Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    if (!enter.isAccepted()) {
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(window, &leave);
        return false;
    }
    QDropEvent drop(QPointF(at), enter.dropAction(), &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    return drop.isAccepted();
}
