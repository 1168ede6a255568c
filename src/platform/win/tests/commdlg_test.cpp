// SPDX-License-Identifier: MIT
// The file dialogs on a real QFileDialog: a dialog without a folder of its
// own opens in the current folder, one that ends with OK makes the chosen
// file's folder the current one (unless OFN_NOCHANGEDIR), Save As offers its
// name in that folder and asks before replacing it, and nothing the dialog
// sees is read from or written to the user's settings.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/win/winapi.h"
#include "platform/win/winapi_test.h"
#include "platform/win/windowing.h"

namespace fs = std::filesystem;

namespace {

// Every path below `folder`, with each file's bytes, so that a change shows.
std::vector<std::string> Contents(const fs::path& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::end(it); it.increment(ec)) {
        std::string line = it->path().string();
        if (it->is_regular_file()) {
            std::ifstream in(it->path(), std::ios::binary);
            line += " = " + std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        out.push_back(line);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string Cwd() {
    std::error_code ec;
    return fs::current_path(ec).string();
}

QFileDialog* ShownDialog() {
    auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    return d && d->isVisible() ? d : nullptr;
}

// Runs `act` once a file dialog is up. A dialog that has not shown within
// half a minute (a loaded machine) fails the test, and whatever modal window
// is up is cancelled, so that the test goes on.
void WhenShown(std::function<void(QFileDialog*)> act, int triesLeft = 3000) {
    QTimer::singleShot(10, [act, triesLeft] {
        if (QFileDialog* d = ShownDialog()) {
            act(d);
        } else if (triesLeft > 0) {
            WhenShown(act, triesLeft - 1);
        } else {
            ADD_FAILURE() << "no file dialog showed";
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) modal->reject();
        }
    });
}

// Answers the replace question that the dialog raises, once it is up.
void AnswerQuestion(QMessageBox::StandardButton answer, std::string* text, int triesLeft = 3000) {
    QTimer::singleShot(10, [answer, text, triesLeft] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && box->isVisible()) {
            *text = box->text().toStdString();
            box->button(answer)->click();
        } else if (triesLeft > 0) {
            AnswerQuestion(answer, text, triesLeft - 1);
        }
    });
}

void TypeName(QFileDialog* d, const std::string& name) {
    d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromStdString(name));
}

// OK, as its button gives it.
void Accept(QFileDialog* d) {
    static_cast<QDialog*>(d)->accept();
}

std::string DirectoryOf(QFileDialog* d) {
    return d->directory().absolutePath().toStdString();
}

class FileDialogs : public testing::Test {
  protected:
    // A home and a configuration folder of the test's own, set before Qt
    // first looks for settings; one holds a QtProject.conf with a history
    // and a last folder, as another Qt program leaves it.
    static void SetUpTestSuite() {
        char tmpl[] = "/tmp/kelvari-commdlg-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        fs::create_directories(root_ / "home");
        fs::create_directories(root_ / "config");
        fs::create_directories(root_ / "elsewhere");
        std::ofstream(root_ / "config" / "QtProject.conf")
            << "[FileDialog]\nhistory=file://" << (root_ / "elsewhere").string() << "\nlastVisited=file://"
            << (root_ / "elsewhere").string() << "\n";
        setenv("HOME", (root_ / "home").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        before_ = Contents(root_ / "home");
        configBefore_ = Contents(root_ / "config");
        InitWindowing(nullptr, nullptr);
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    void SetUp() override {
        SetTestMode(false);
        start_ = Cwd();
        fs::create_directories(root_ / "start" / "music");
        std::ofstream(root_ / "start" / "music" / "take1.wav") << "take one";
        ASSERT_EQ(chdir((root_ / "start").c_str()), 0);
    }
    void TearDown() override {
        ASSERT_EQ(chdir(start_.c_str()), 0);
        std::error_code ec;
        fs::remove_all(root_ / "start", ec);
        // Whatever the dialogs did, the home and configuration folders are
        // as they were.
        EXPECT_EQ(Contents(root_ / "home"), before_);
        EXPECT_EQ(Contents(root_ / "config"), configBefore_);
    }

    static OPENFILENAME Open() {
        OPENFILENAME ofn;
        ofn.title = "Open File";
        ofn.filters = {{"Wave Files (*.WAV)", "*.wav"}};
        ofn.nFilterIndex = 1;
        ofn.flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
        return ofn;
    }
    static OPENFILENAME SaveAs(const std::string& name) {
        OPENFILENAME ofn = Open();
        ofn.title = "Save File As";
        ofn.flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
        ofn.file = name;
        return ofn;
    }
    std::string In(const std::string& relative) const {
        return relative.empty() ? (root_ / "start").string() : (root_ / "start" / relative).string();
    }

    static fs::path root_;
    static std::vector<std::string> before_, configBefore_;
    std::string start_;
};
fs::path FileDialogs::root_;
std::vector<std::string> FileDialogs::before_, FileDialogs::configBefore_;

TEST_F(FileDialogs, OkMakesTheChosenFilesFolderCurrentAndTheNextDialogOpensThere) {
    std::string shownIn;
    WhenShown([&](QFileDialog* d) {
        shownIn = DirectoryOf(d);
        TypeName(d, "music/take1.wav");
        Accept(d);
    });
    OPENFILENAME open = Open();
    ASSERT_TRUE(GetOpenFileName(&open));
    EXPECT_EQ(shownIn, In("")) << "no folder of its own: the current folder, not the stored one";
    EXPECT_EQ(open.file, In("music/take1.wav"));
    EXPECT_EQ(Cwd(), In("music"));

    // Cancel changes nothing; the next dialog opens in the new folder.
    WhenShown([&](QFileDialog* d) {
        shownIn = DirectoryOf(d);
        d->reject();
    });
    open = Open();
    EXPECT_FALSE(GetOpenFileName(&open));
    EXPECT_EQ(shownIn, In("music"));
    EXPECT_EQ(Cwd(), In("music"));

    // Save As offers the file's own name in its own folder; No to the
    // replace question keeps the dialog open, Yes takes the same file.
    std::vector<std::string> offered;
    std::string firstQuestion, secondQuestion;
    bool stayedOpen = false;
    WhenShown([&](QFileDialog* d) {
        shownIn = DirectoryOf(d);
        for (const QString& f : d->selectedFiles()) offered.push_back(f.toStdString());
        AnswerQuestion(QMessageBox::No, &firstQuestion);
        Accept(d);
        stayedOpen = d->isVisible();
        AnswerQuestion(QMessageBox::Yes, &secondQuestion);
        Accept(d);
    });
    OPENFILENAME save = SaveAs("take1.wav");
    ASSERT_TRUE(GetSaveFileName(&save));
    EXPECT_EQ(shownIn, In("music"));
    EXPECT_EQ(offered, std::vector<std::string>{In("music/take1.wav")});
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(firstQuestion, "take1.wav already exists. Do you want to replace it?");
    EXPECT_EQ(secondQuestion, firstQuestion);
    EXPECT_EQ(save.file, In("music/take1.wav"));
    EXPECT_EQ(save.fileTitle, "take1.wav");
}

TEST_F(FileDialogs, NoChangeDirAndAnInitialFolderKeepTheCurrentFolder) {
    struct Case {
        const char* name;
        DWORD extraFlags;
        std::string initialDir, typed, shownIn, cwdAfter;
    };
    const Case cases[] = {
        {"no change of folder", OFN_NOCHANGEDIR, "", "music/take1.wav", In(""), In("")},
        {"an initial folder", 0, In("music"), "take1.wav", In("music"), In("music")},
        {"both", OFN_NOCHANGEDIR, In("music"), "take1.wav", In("music"), In("")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(chdir(In("").c_str()), 0);
        std::string shownIn;
        WhenShown([&](QFileDialog* d) {
            shownIn = DirectoryOf(d);
            TypeName(d, c.typed);
            Accept(d);
        });
        OPENFILENAME open = Open();
        open.flags |= c.extraFlags;
        open.initialDir = c.initialDir;
        ASSERT_TRUE(GetOpenFileName(&open));
        EXPECT_EQ(open.file, In("music/take1.wav"));
        EXPECT_EQ(shownIn, c.shownIn);
        EXPECT_EQ(Cwd(), c.cwdAfter);
    }
}

}  // namespace
