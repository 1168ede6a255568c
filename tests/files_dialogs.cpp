// The common file dialogs: the scripted answers that tests give, and the real
// QFileDialog with the settings the call sites ask for.
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include "files_fixture.h"

namespace {

// Checks GetOpenFileName and GetSaveFileName along two paths. In test mode a call takes a queued
// answer instead of waiting for a person, and the test reads back what was shown through
// TakeBoxRecords. With test mode off the call runs a real QFileDialog and does not return until it
// closes, so each Qt test first schedules a callback that finds the dialog, checks it and closes
// it. The OPENFILENAME carries the request in and the chosen path, title, extension offset and
// filter index out.
class FilesDialogs : public FilesFixture {
  protected:
    // Filter indexes count from 1, so 2 preselects the Voc entry. Callers take a fresh copy
    // because a confirmed dialog writes its result into the same structure.
    static OPENFILENAME Settings() {
        OPENFILENAME ofn;
        ofn.filters = {{"Wave Files (*.WAV)", "*.wav"},
                       {"Voc Files (*.VOC)", "*.voc"},
                       {"All sample Files", "*.wav;*.voc"}};
        ofn.nFilterIndex = 2;
        ofn.title = "Open File";
        ofn.flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
        ofn.defExt = "*";
        return ofn;
    }
    // The Qt tests turn test mode off; this turns it on again even when an ASSERT has ended the
    // test early.
    void TearDown() override {
        SetTestMode(true);
        FilesFixture::TearDown();
    }
};

// The extension offset points just past the last dot of the file name: "/home/me/Sound.Wav" has 9
// characters of folder and 6 of "Sound.", giving 15. Without an extension it is the length of the
// path, as in "/home/me.d/noext" (16), where the dot in the folder name does not count.
TEST_F(FilesDialogs, ScriptedAnswersFillTheResult) {
    struct Case {
        std::string path;
        DWORD index, expectIndex;
        const char* title;
        size_t extension;
    } cases[] = {
        {"/home/me/Sound.Wav", 1, 1, "Sound.Wav", 15},
        {"/home/me.d/noext", 0, 2, "noext", 16},  // 0 keeps the index shown
        {"/x/a.b.voc", 3, 3, "a.b.voc", 7},
        {"/x/trailing.", 9, 1, "trailing.", 12},  // beyond the filters: the first
        {"plain.wav", 2, 2, "plain.wav", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        OPENFILENAME ofn = Settings();
        QueueFileAnswer(c.path, c.index);
        EXPECT_EQ(GetOpenFileName(&ofn), TRUE);
        EXPECT_EQ(CommDlgExtendedError(), 0u);
        EXPECT_EQ(ofn.file, c.path);
        EXPECT_EQ(ofn.fileTitle, c.title);
        EXPECT_EQ(ofn.nFileExtension, c.extension);
        EXPECT_EQ(ofn.nFilterIndex, c.expectIndex);
        std::vector<BoxRecord> shown = TakeBoxRecords();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].kind, BoxRecord::OpenFile);
        EXPECT_EQ(shown[0].title, "Open File");
        EXPECT_EQ(shown[0].ofn.file, "");  // as shown, before the answer
        EXPECT_EQ(shown[0].ofn.nFilterIndex, 2u);
        EXPECT_TRUE(shown[0].answered);
        // A confirmed dialog is recorded as 1, a cancelled one as 0.
        EXPECT_EQ(shown[0].answer, 1);
    }
}

TEST_F(FilesDialogs, CancelAndExtendedErrors) {
    OPENFILENAME ofn = Settings();
    ofn.file = "keep.wav";
    EXPECT_EQ(GetSaveFileName(&ofn), FALSE);  // nothing queued: cancelled
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(ofn.file, "keep.wav");
    std::vector<BoxRecord> shown = TakeBoxRecords();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, BoxRecord::SaveFile);
    // An empty queue and a queued cancel both return FALSE; only the queued one is marked as
    // answered.
    EXPECT_FALSE(shown[0].answered);
    EXPECT_EQ(shown[0].answer, 0);

    SetNextCommDlgError(0x3003);
    QueueFileCancel();
    EXPECT_EQ(GetSaveFileName(&ofn), FALSE);
    EXPECT_EQ(CommDlgExtendedError(), 0x3003u);
    // Index 0 is the second dialog here, because the earlier TakeBoxRecords call removed the first
    // record.
    EXPECT_TRUE(TakeBoxRecords()[0].answered);
    // The error belongs to that one dialog.
    EXPECT_EQ(GetSaveFileName(&ofn), FALSE);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    // Answers are used in order; ClearTestAnswers forgets the rest.
    QueueFileAnswer("/a.wav", 0);
    QueueFileAnswer("/b.wav", 0);
    EXPECT_EQ(GetOpenFileName(&ofn), TRUE);
    EXPECT_EQ(ofn.file, "/a.wav");
    ClearTestAnswers();
    // "/b.wav" was still queued; with it cleared the call finds no answer and counts as cancelled.
    EXPECT_EQ(GetOpenFileName(&ofn), FALSE);
}

// Types a name into the dialog's file name box, as a person does (the box
// ignores selectFile() while it has the focus).
void TypeName(QFileDialog* dialog, const std::string& name) {
    // Looks the box up by the object name it has inside Qt's own dialog, so this works only while
    // the native dialog is not used.
    auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(edit, nullptr);
    edit->setText(QString::fromStdString(name));
}

// Runs `act` on the file dialog once it is up, from the event loop.
void WhenDialogShows(std::function<void(QFileDialog*)> act) {
    // The caller is about to block in the dialog's event loop, so the work has to come from a
    // timer. While no file dialog is the active modal widget, it schedules itself again every 10
    // ms.
    QTimer::singleShot(10, [act] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
            act(dialog);
        else
            WhenDialogShows(act);
    });
}

TEST_F(FilesDialogs, OpenDialogOnQt) {
    SetTestMode(false);
    std::string path = Write("Pick.WAV", WavFile(1, 8000, 8, Pattern(4)));
    OPENFILENAME ofn = Settings();
    ofn.initialDir = dir_;
    bool seen = false;
    WhenDialogShows([&](QFileDialog* d) {
        seen = true;
        EXPECT_EQ(d->windowTitle().toStdString(), "Open File");
        EXPECT_TRUE(d->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(d->fileMode(), QFileDialog::ExistingFile);
        // Each Qt filter is the description followed by its patterns in parentheses, with
        // semicolons turned into spaces: "*.wav;*.voc" becomes "(*.wav *.voc)".
        EXPECT_EQ(d->nameFilters(), (QStringList{"Wave Files (*.WAV) (*.wav)", "Voc Files (*.VOC) (*.voc)",
                                                 "All sample Files (*.wav *.voc)"}));
        EXPECT_EQ(d->selectedNameFilter().toStdString(), "Voc Files (*.VOC) (*.voc)");
        EXPECT_TRUE(d->defaultSuffix().isEmpty());
        EXPECT_EQ(d->directory().absolutePath().toStdString(), dir_);
        // Matching must ignore case, or "*.wav" would hide Pick.WAV.
        EXPECT_FALSE(d->filter() & QDir::CaseSensitive);
        d->selectNameFilter("All sample Files (*.wav *.voc)");
        TypeName(d, path);
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so
        // QFileDialog's own checks still run.
        static_cast<QDialog*>(d)->accept();
    });
    EXPECT_EQ(GetOpenFileName(&ofn), TRUE);
    EXPECT_TRUE(seen);
    EXPECT_EQ(ofn.file, path);
    EXPECT_EQ(ofn.fileTitle, "Pick.WAV");
    EXPECT_EQ(ofn.file.substr(ofn.nFileExtension), "WAV");
    // The callback switched from the second filter to the third, and the choice comes back in the
    // index.
    EXPECT_EQ(ofn.nFilterIndex, 3u);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    // Real dialogs leave no record; those belong to test mode.
    EXPECT_TRUE(TakeBoxRecords().empty());
}

TEST_F(FilesDialogs, SaveDialogOnQt) {
    SetTestMode(false);
    OPENFILENAME ofn = Settings();
    ofn.filters.pop_back();
    ofn.title = "Save File As";
    ofn.flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
    ofn.nFilterIndex = 3;  // shared with Open, which has one filter more
    ofn.file = "untitled.wav";
    ofn.initialDir = dir_;
    WhenDialogShows([&](QFileDialog* d) {
        EXPECT_EQ(d->windowTitle().toStdString(), "Save File As");
        EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(d->fileMode(), QFileDialog::AnyFile);
        EXPECT_FALSE(d->testOption(QFileDialog::DontConfirmOverwrite));
        // Two filters remain after pop_back, so index 3 is out of range and the first is selected.
        EXPECT_EQ(d->selectedNameFilter().toStdString(), "Wave Files (*.WAV) (*.wav)");
        ASSERT_EQ(d->selectedFiles().size(), 1);
        EXPECT_EQ(d->selectedFiles().first().toStdString(), dir_ + "/untitled.wav");
        TypeName(d, dir_ + "/plain");
        static_cast<QDialog*>(d)->accept();
    });
    EXPECT_EQ(GetSaveFileName(&ofn), TRUE);
    // "*" adds no extension to a name typed without one.
    EXPECT_EQ(ofn.file, dir_ + "/plain");
    EXPECT_EQ(ofn.fileTitle, "plain");
    // An offset equal to the length means that there is no extension.
    EXPECT_EQ(ofn.nFileExtension, ofn.file.size());
    EXPECT_EQ(ofn.nFilterIndex, 1u);

    WhenDialogShows([](QFileDialog* d) { d->reject(); });
    EXPECT_EQ(GetSaveFileName(&ofn), FALSE);
    EXPECT_EQ(CommDlgExtendedError(), 0u);
}

// A name in a folder that does not exist is refused with a warning and the
// dialog stays open.
TEST_F(FilesDialogs, PathMustExist) {
    SetTestMode(false);
    OPENFILENAME ofn = Settings();
    ofn.filters.pop_back();
    ofn.title = "Save File As";
    ofn.flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
    ofn.initialDir = dir_;
    bool warned = false, stayedOpen = false;
    WhenDialogShows([&](QFileDialog* d) {
        // Set before accept(), because the warning holds accept() up until something closes it.
        // The timer fires inside the warning's event loop.
        QTimer::singleShot(50, [&] {
            // The file dialog is modal too, so the cast tells a warning from a dialog that gave
            // none.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                warned = true;
                box->accept();
            }
        });
        TypeName(d, dir_ + "/missing/x.wav");
        static_cast<QDialog*>(d)->accept();
        // Read before reject(), which closes the dialog in any case and makes the call return
        // FALSE.
        stayedOpen = d->isVisible();
        d->reject();
    });
    EXPECT_EQ(GetSaveFileName(&ofn), FALSE);
    EXPECT_TRUE(warned);
    EXPECT_TRUE(stayedOpen);
}

}  // namespace
