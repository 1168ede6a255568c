// SPDX-License-Identifier: MIT
// The common file dialogs on QFileDialog (Qt's own widget, not the desktop's,
// so that it behaves the same everywhere), and their scripted answers for
// tests.
#include <unistd.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QWindow>
#include <deque>

#include "platform/win/win_internal.h"
#include "platform/win/winapi.h"
#include "platform/win/winapi_test.h"

namespace {
// The dialog could not be set up (no application object to show it with).
constexpr DWORD CDERR_INITIALIZATION = 0x0002;

struct FileAnswer {
    bool confirm = false;
    std::string path;
    DWORD filterIndex = 0;
    bool typed = false;    // the real dialog, with `path` typed into it
    bool keyOnly = false;  // the real dialog, Enter or Escape pressed in it as it stands
    bool escape = false;
};
std::deque<FileAnswer> fileAnswers;
DWORD nextError = 0;
DWORD lastError = 0;

// A 1-based filter index that names one of the filters; 0 and indexes beyond
// the list (an index shared with a dialog of more filters) give the first.
DWORD ValidFilterIndex(const OPENFILENAME& ofn, DWORD index) {
    if (ofn.filters.empty()) return 0;
    return index >= 1 && index <= ofn.filters.size() ? index : 1;
}

// Fills in what a confirmed dialog hands back: the full path, the name
// without its folder, the offset of the extension (after the last dot of the
// name; the end of the path when there is none) and the filter index.
void FillResult(OPENFILENAME* ofn, const std::string& path, DWORD filterIndex) {
    ofn->file = path;
    size_t slash = path.find_last_of('/');
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    ofn->fileTitle = path.substr(nameStart);
    size_t dot = path.find_last_of('.');
    size_t extension = dot != std::string::npos && dot >= nameStart ? dot + 1 : path.size();
    // The offset is 16 bits wide; a path too long for it reports none.
    ofn->nFileExtension = WORD(extension <= 0xFFFF ? extension : 0);
    ofn->nFilterIndex = filterIndex;
}

// Filters as Qt's name filters, "Description (pattern)", with the platform's
// ";" between patterns turned into Qt's blank.
QStringList NameFilters(const OPENFILENAME& ofn) {
    QStringList list;
    for (const auto& [description, pattern] : ofn.filters) {
        QString patterns = QString::fromStdString(pattern);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        list << QString::fromStdString(description) + QStringLiteral(" (") + patterns + QStringLiteral(")");
    }
    return list;
}

// A file dialog that refuses a name in a folder that does not exist, when the
// caller asks for an existing path, and asks before a name that is taken is
// replaced. Its warnings and questions are message boxes of the layer, so
// that tests answer them as they answer the rest.
class FileDialog : public QFileDialog {
  public:
    FileDialog(QWidget* parent, HWND owner, DWORD flags) : QFileDialog(parent), owner_(owner), flags_(flags) {
        // Qt's own question is replaced by the one below; the property tells
        // tests whether it is asked.
        setOption(QFileDialog::DontConfirmOverwrite, true);
        setProperty("confirmsOverwrite", (flags & OFN_OVERWRITEPROMPT) != 0);
    }

    void accept() override {
        QStringList files = selectedFiles();
        if (!files.isEmpty()) {
            QFileInfo info(files.first());
            if ((flags_ & OFN_PATHMUSTEXIST) && !info.isDir() && !info.absoluteDir().exists()) {
                Ask(tr("%1\nPath does not exist.\nCheck the path and try again.").arg(info.absolutePath()),
                    MB_OK | MB_ICONEXCLAMATION);
                return;
            }
            if ((flags_ & OFN_OVERWRITEPROMPT) && acceptMode() == AcceptSave && info.exists() &&
                !info.isDir() &&
                Ask(tr("%1 already exists. Do you want to replace it?").arg(info.fileName()),
                    MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
                return;
        }
        QFileDialog::accept();
    }

    void setVisible(bool visible) override {
        if (!visible) SettleFramesBeforeHide(this);
        QFileDialog::setVisible(visible);
    }

  protected:
    // Qt centres the dialog over its owner; on a screen too small for that,
    // its title bar and buttons stay on the screen.
    void showEvent(QShowEvent* e) override {
        QFileDialog::showEvent(e);
        move(KeepTitleBarOnScreen(this, pos()));
    }

  private:
    int Ask(const QString& text, UINT type) {
        return ShowMessageBox(owner_, this, text.toStdString(), windowTitle().toStdString(), type);
    }
    HWND owner_;
    DWORD flags_;
};

// The editor keeps nothing between runs, but Qt's file dialog reads and
// writes its history, last folder, sidebar places and view in the user's
// QtProject.conf. The settings files are placed inside /dev/null, where no
// folder and so no file can be made: the dialog finds nothing stored and
// stores nothing. Nothing else in the program uses settings.
void StoreNoSettings() {
    static bool done = false;
    if (done) return;
    done = true;
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, QStringLiteral("/dev/null"));
}

// Qt's file dialog opens at its own preferred size, which on a small screen
// or at a large scale factor reaches past the screen's edges and hides its
// buttons: it is made no larger than the screen's available area, less room
// for the frame a window manager draws around it.
void FitToScreen(QFileDialog* dialog, const QWidget* owner) {
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    constexpr int kFrameSides = 8, kFrameTopAndBottom = 32;
    const QSize room = screen->availableGeometry().size() - QSize(kFrameSides, kFrameTopAndBottom);
    const QSize wanted = dialog->sizeHint();
    if (wanted.width() <= room.width() && wanted.height() <= room.height()) return;
    dialog->setMinimumSize(dialog->minimumSizeHint().boundedTo(room));
    dialog->resize(wanted.boundedTo(room));
}

// The folder rule of dialogs without OFN_NOCHANGEDIR: the chosen file's
// folder becomes the current folder.
void ChangeToFolderOf(const std::string& path) {
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(path.c_str())).absolutePath());
    if (chdir(folder.constData()) != 0) {
        // A folder that went away meanwhile: the current folder stays.
    }
}

BOOL ShowScripted(OPENFILENAME* ofn, BoxRecord::Kind kind) {
    BoxRecord record;
    record.kind = kind;
    record.owner = ofn->hwndOwner;
    record.title = ofn->title;
    record.ofn = *ofn;
    FileAnswer answer;
    if (!fileAnswers.empty()) {
        answer = fileAnswers.front();
        fileAnswers.pop_front();
        record.answered = true;
    }
    if (answer.confirm) {
        DWORD index = answer.filterIndex ? answer.filterIndex : ofn->nFilterIndex;
        FillResult(ofn, answer.path, ValidFilterIndex(*ofn, index));
        lastError = 0;
    } else {
        lastError = nextError;
    }
    nextError = 0;
    record.answer = answer.confirm ? 1 : 0;
    RecordBox(record);
    // The dialog runs a modal loop on the platform: what was posted meanwhile
    // is handled before it returns.
    EnterModal();
    DispatchQueued();
    LeaveModal();
    return answer.confirm ? TRUE : FALSE;
}

// A person at the real dialog: once the desktop shows it, types `text` into
// its name field (over what it offers), or leaves the field as it stands,
// and presses Enter once the dialog offers its Open (or Save) button; or
// presses Escape. Gives up, cancelling the dialog, when the dialog does not
// show or offer its button within about ten seconds, or when Enter leaves it
// open (a name refused, or a replace question answered No).
struct Person {
    bool type = false;
    QString text;
    QString path;  // the typed name in the folder the dialog showed when it was typed
    bool escape = false;
};

// Types the person's name over what the name field holds: the whole name in
// one key event, as an input method commits it (typed piece by piece, each
// folder on the way would open in the dialog as soon as its slash is typed,
// at the desktop's pace).
void TypeName(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(edit, &press);
    QApplication::sendEvent(edit, &release);
}

// Presses Enter once the dialog has taken the typed name (it offers its own
// name again when its folder has loaded, which may come after the typing:
// the name is then typed again), and once it offers its Open or Save button.
void EnterWhenOffered(QFileDialog* dialog, const Person& person, int triesLeft) {
    QTimer::singleShot(20, dialog, [dialog, person, triesLeft] {
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QPushButton* ok =
            box ? box->button(dialog->acceptMode() == QFileDialog::AcceptOpen ? QDialogButtonBox::Open
                                                                              : QDialogButtonBox::Save)
                : nullptr;
        // The dialog has taken the typed name (it may have moved into the
        // name's folder meanwhile).
        const QStringList chosen = dialog->selectedFiles();
        const bool typedName = !person.type || (!chosen.isEmpty() && chosen.first() == person.path);
        if (!typedName || !ok || !ok->isEnabled()) {
            // The dialog's list lets go of the file it offered only while
            // the name field has the keyboard, which a window under a
            // compositor without a seat (a headless one) never gets: the
            // typed name is then chosen as the dialog's own call chooses it.
            if (!typedName) dialog->selectFile(person.path);
            if (triesLeft > 0)
                EnterWhenOffered(dialog, person, triesLeft - 1);
            else
                dialog->reject();
            return;
        }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(edit, &enter);
        if (dialog->isVisible()) dialog->reject();
    });
}

void ActWhenShown(QFileDialog* dialog, const Person& person, int triesLeft) {
    QTimer::singleShot(20, dialog, [dialog, person, triesLeft] {
        QWindow* window = dialog->windowHandle();
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!dialog->isVisible() || !window || !window->isExposed() || !edit) {
            if (triesLeft > 0)
                ActWhenShown(dialog, person, triesLeft - 1);
            else
                dialog->reject();
            return;
        }
        edit->setFocus();
        if (person.escape) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(edit, &escape);
            if (dialog->isVisible()) dialog->reject();
            return;
        }
        Person typing = person;
        if (person.type) {
            typing.path = QDir::cleanPath(dialog->directory().absoluteFilePath(person.text));
            TypeName(edit, person.text);
        }
        EnterWhenOffered(dialog, typing, 500);
    });
}

BOOL ShowDialog(OPENFILENAME* ofn, bool save) {
    lastError = 0;
    Person person;
    bool typed =
        IsTestMode() && !fileAnswers.empty() && (fileAnswers.front().typed || fileAnswers.front().keyOnly);
    if (typed) {
        const FileAnswer& answer = fileAnswers.front();
        person.type = answer.typed;
        person.text = QFile::decodeName(answer.path.c_str());
        person.escape = answer.escape;
        fileAnswers.pop_front();
    } else if (IsTestMode()) {
        return ShowScripted(ofn, save ? BoxRecord::SaveFile : BoxRecord::OpenFile);
    }
    if (!qApp) {
        lastError = CDERR_INITIALIZATION;
        return FALSE;
    }
    StoreNoSettings();
    QWidget* owner = WidgetOf(ofn->hwndOwner);
    if (owner) owner = owner->window();
    FileDialog dialog(owner, ofn->hwndOwner, ofn->flags);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setWindowTitle(QString::fromStdString(ofn->title));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode((ofn->flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Patterns match names whatever their case: SOUND.WAV is a wave file.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    QStringList filters = NameFilters(*ofn);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.at(int(ValidFilterIndex(*ofn, ofn->nFilterIndex)) - 1));
    }
    // "*" asks for no extension to be added to a name typed without one.
    if (!ofn->defExt.empty() && ofn->defExt != "*")
        dialog.setDefaultSuffix(QString::fromStdString(ofn->defExt));
    // Without a folder of its own the dialog opens in the current folder,
    // not in the one Qt last showed.
    dialog.setDirectory(ofn->initialDir.empty() ? QDir::currentPath()
                                                : QFile::decodeName(ofn->initialDir.c_str()));
    if (!ofn->file.empty()) dialog.selectFile(QFile::decodeName(ofn->file.c_str()));

    FitToScreen(&dialog, owner);
    if (typed) ActWhenShown(&dialog, person, 500);
    EnterModal();
    int result = dialog.exec();
    LeaveModal();
    bool confirmed = result == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    if (confirmed) {
        std::string path = QFile::encodeName(dialog.selectedFiles().first()).toStdString();
        DWORD index = DWORD(filters.indexOf(dialog.selectedNameFilter()) + 1);
        FillResult(ofn, path, filters.isEmpty() ? 0 : ValidFilterIndex(*ofn, index));
        if (!(ofn->flags & OFN_NOCHANGEDIR)) ChangeToFolderOf(path);
    }
    if (typed) {
        BoxRecord record;
        record.kind = save ? BoxRecord::SaveFile : BoxRecord::OpenFile;
        record.owner = ofn->hwndOwner;
        record.title = ofn->title;
        record.ofn = *ofn;
        record.answer = confirmed ? 1 : 0;
        record.answered = true;
        RecordBox(record);
    }
    return confirmed ? TRUE : FALSE;
}
}  // namespace

BOOL GetOpenFileName(OPENFILENAME* ofn) {
    return ofn ? ShowDialog(ofn, false) : FALSE;
}
BOOL GetSaveFileName(OPENFILENAME* ofn) {
    return ofn ? ShowDialog(ofn, true) : FALSE;
}
DWORD CommDlgExtendedError() {
    return lastError;
}

void QueueFileAnswer(const std::string& path, DWORD filterIndex) {
    fileAnswers.push_back({true, path, filterIndex});
}
void QueueFileTyping(const std::string& path) {
    FileAnswer a;
    a.confirm = true;
    a.path = path;
    a.typed = true;
    fileAnswers.push_back(a);
}

void QueueFileKey(bool enter) {
    FileAnswer a;
    a.keyOnly = true;
    a.escape = !enter;
    fileAnswers.push_back(a);
}

void QueueFileCancel() {
    fileAnswers.push_back({});
}
void SetNextCommDlgError(DWORD code) {
    nextError = code;
}
void ClearFileAnswers() {
    fileAnswers.clear();
    nextError = 0;
    lastError = 0;
}
