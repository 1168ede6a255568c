// SPDX-License-Identifier: MIT
// The save on real files: what a crash or a kill at each step and at any
// moment leaves behind (by a new file and in place) and what the next save
// removes, a failure at each step, the order of its flushes, two editors
// saving into one folder at once, a folder that allows no new file, and
// saves through symbolic links.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>

#include "child_process.h"
#include "files_fixture.h"

namespace {

bool IsSaveName(const std::string& name) {
    return name.rfind(kSaveNamePrefix, 0) == 0;
}

bool IsCopyName(const std::string& name) {
    return name.rfind(kCopyNamePrefix, 0) == 0;
}

bool IsHidden(const std::string& name) {
    return IsSaveName(name) || IsCopyName(name);
}

class FilesSave : public FilesFixture {
  protected:
    std::string wav_;
    Bytes before_;
    void SetUp() override {
        FilesFixture::SetUp();
        before_ = WavFile(1, 11025, 8, Pattern(100));
        wav_ = Write("a.wav", before_);
        Write("other.txt", Pattern(10, 7));
        Open(wav_);
        // Large enough that the data take several of the save's runs.
        LoadSampleBytes(Pattern(20u << 20, 3), 2, 16, 22050);
        ed.isModified = 1;
    }
    Bytes After() const { return WavFile(2, 22050, 16, Pattern(20u << 20, 3)); }
};

// A crash at any step of a save, by a new file or in place (the file has a
// second link) and at points inside the write in place, leaves one whole
// version on the disk: the target with its old or its new contents, or,
// while it is written in place, the hidden copy of its old contents beside
// it. The next save into the folder removes a save's leftover but keeps the
// copy; the next save of the file itself removes that too.
TEST_F(FilesSave, CrashLeavesOneWholeVersionAndTheNextSavesClean) {
    enum Contents { Old, New, Mixed };
    static SaveStep crashAt;
    static int crashAtWrite, writes;
    const struct {
        const char* what;
        bool linked;
        SaveStep step;  // where the crash comes, unless at a write
        int write;      // or before this write call of the data
        Contents target;
        bool copy;
    } cases[] = {
        {"new file written", false, SaveStep::Written, 0, Old, false},
        {"new file named", false, SaveStep::NewNamed, 0, Old, false},
        {"new file renamed", false, SaveStep::Renamed, 0, New, false},
        {"folder flushed", false, SaveStep::FolderFlushed, 0, New, false},
        {"in place, copy made", true, SaveStep::CopyMade, 0, Old, true},
        {"in place, before the first write", true, SaveStep::Written, 1, Old, true},
        {"in place, header written", true, SaveStep::Written, 2, Mixed, true},
        {"in place, half written", true, SaveStep::Written, 6, Mixed, true},
        {"in place, written", true, SaveStep::WrittenInPlace, 0, New, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(PathOf("link.wav"));
        std::filesystem::remove(wav_);
        Write("a.wav", before_);
        if (c.linked) {
            ASSERT_EQ(link(wav_.c_str(), PathOf("link.wav").c_str()), 0);
        }
        std::vector<std::string> clean = Listing();
        crashAt = c.step;
        crashAtWrite = c.write;
        writes = 0;
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SetSaveStepHookForTest([](SaveStep step) {
                if (crashAtWrite == 0 && step == crashAt) _exit(7);
                return true;
            });
            SetFileCallsForTest(nullptr, [](int fd, const void* b, size_t n) {
                if (++writes == crashAtWrite) _exit(7);
                return ::write(fd, b, n);
            });
            SaveSample();
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 7);
        const Bytes now = Read(wav_);
        if (c.target == Mixed) {
            EXPECT_NE(now, before_);
            EXPECT_NE(now, After());
        } else {
            EXPECT_TRUE(now == (c.target == Old ? before_ : After()));
        }
        if (c.linked) {
            EXPECT_EQ(std::filesystem::hard_link_count(wav_), 2u);
        }
        std::vector<std::string> left = Listing();
        std::vector<std::string> saves, copies;
        std::copy_if(left.begin(), left.end(), std::back_inserter(saves), IsSaveName);
        std::copy_if(left.begin(), left.end(), std::back_inserter(copies), IsCopyName);
        EXPECT_LE(saves.size(), 1u);
        ASSERT_EQ(copies.size(), c.copy ? 1u : 0u);
        if (c.copy) {
            EXPECT_TRUE(Read(PathOf(copies[0])) == before_) << "the copy holds the whole old file";
        }
        std::erase_if(left, IsHidden);
        EXPECT_EQ(left, clean);

        // The next save into the folder, of another file, removes the save's
        // leftover and keeps the copy of a.wav.
        SaveAs(PathOf("b.wav"));
        EXPECT_TRUE(Messages().empty());
        std::filesystem::remove(PathOf("b.wav"));
        std::vector<std::string> kept = clean;
        kept.insert(kept.end(), copies.begin(), copies.end());
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(Listing(), kept);
        // The next save of a.wav leaves the folder clean.
        ed.filePath = wav_;
        ed.fileTitle = "a.wav";
        SaveSample();
        EXPECT_TRUE(Messages().empty());
        EXPECT_TRUE(Read(wav_) == After());
        EXPECT_EQ(Listing(), clean);
    }
}

// Saves killed (SIGKILL) at moments spread over the whole of a save, by a new
// file and in place: after each, one whole version is on the disk, and the
// file keeps its second link.
TEST_F(FilesSave, KilledAtAnyMomentLeavesOneWholeVersion) {
    std::mt19937 random(25);
    for (bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "in place" : "by a new file");
        // Whether the disk holds one whole version of a.wav: the file itself,
        // old or new, or, while it is written in place, a hidden copy of the
        // old one beside it.
        auto oneWholeVersion = [&] {
            const Bytes now = Read(wav_);
            if (now == before_ || now == After()) return true;
            for (const std::string& name : Listing())
                if (IsCopyName(name) && Read(PathOf(name)) == before_) return true;
            return false;
        };
        // The files as before a save, and no hidden file of an earlier kill.
        auto fresh = [&] {
            for (const std::string& name : Listing())
                if (IsHidden(name)) std::filesystem::remove(PathOf(name));
            std::filesystem::remove(PathOf("link.wav"));
            std::filesystem::remove(wav_);
            Write("a.wav", before_);
            if (linked) {
                ASSERT_EQ(link(wav_.c_str(), PathOf("link.wav").c_str()), 0);
            }
        };
        auto saveInChild = [] {
            pid_t child = fork();
            if (child == 0) {
                SaveSample();
                _exit(0);
            }
            return child;
        };
        // How long a whole save takes here, to spread the kills over.
        fresh();
        auto start = std::chrono::steady_clock::now();
        pid_t timed = saveInChild();
        ASSERT_GT(timed, 0);
        int status = 0;
        ASSERT_EQ(waitpid(timed, &status, 0), timed);
        auto took = std::chrono::steady_clock::now() - start;
        ASSERT_TRUE(Read(wav_) == After());
        for (int kill = 0; kill < 12; ++kill) {
            SCOPED_TRACE(kill);
            fresh();
            pid_t child = saveInChild();
            ASSERT_GT(child, 0);
            std::this_thread::sleep_for(took * std::uniform_real_distribution<double>(0, 1.1)(random));
            ::kill(child, SIGKILL);
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(oneWholeVersion());
            if (linked) {
                EXPECT_EQ(std::filesystem::hard_link_count(wav_), 2u);
            }
        }
    }
}

// A save that fails at any step reports it, keeps the document modified and
// leaves the old file and the folder as they were; a hidden name of a
// stranger's, not ours, stays too.
TEST_F(FilesSave, FailureAtEveryStepLosesNothing) {
    std::filesystem::create_directory(PathOf(std::string(kSaveNamePrefix) + "abcdefghijkl"));
    Write(std::string(kSaveNamePrefix) + "short", {});
    static SaveStep failAt;
    for (bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "in place" : "by a new file");
        Write("a.wav", before_);
        if (linked) {
            ASSERT_EQ(link(wav_.c_str(), PathOf("link.wav").c_str()), 0);
        }
        std::vector<std::string> listing = Listing();
        const std::vector<SaveStep> steps = linked ? std::vector{SaveStep::CopyMade, SaveStep::WrittenInPlace}
                                                   : std::vector{SaveStep::Written, SaveStep::NewNamed};
        for (SaveStep step : steps) {
            SCOPED_TRACE(int(step));
            failAt = step;
            SetSaveStepHookForTest([](SaveStep s) { return s != failAt; });
            SaveSample();
            EXPECT_EQ(Messages(), std::vector<std::string>{msg::kWriteFile});
            EXPECT_TRUE(ed.isModified);
            EXPECT_EQ(Read(wav_), before_);
            EXPECT_EQ(std::filesystem::hard_link_count(wav_), linked ? 2u : 1u);
            EXPECT_EQ(Listing(), listing);
        }
        SetSaveStepHookForTest(nullptr);
        SaveSample();
        EXPECT_TRUE(Messages().empty());
        EXPECT_FALSE(ed.isModified);
        EXPECT_EQ(Read(wav_), After());
        EXPECT_EQ(Listing(), listing);
        ed.isModified = 1;
    }
}

// The order in which a save flushes what it wrote, by a new file and in
// place, as the save's hooks see it: the new contents reach the disk before
// they take the file's name, the folder after the rename and before the save
// returns, and again after the background removal of the old contents.
TEST_F(FilesSave, FlushesComeInTheirOrder) {
    static std::mutex lock;
    static std::vector<std::string> calls;
    static ino_t target;
    auto record = [](const std::string& call) {
        std::lock_guard<std::mutex> hold(lock);
        calls.push_back(call);
    };
    static void (*recordCall)(const std::string&) = record;
    SetFlushCallForTest([](int fd) {
        struct stat st;
        fstat(fd, &st);
        recordCall(S_ISDIR(st.st_mode)   ? "flush folder"
                   : st.st_ino == target ? "flush target"
                                         : "flush new file");
        return S_ISDIR(st.st_mode) ? fsync(fd) : fdatasync(fd);
    });
    SetSaveStepHookForTest([](SaveStep step) {
        const char* names[] = {"Written",  "NewNamed",       "Renamed", "FolderFlushed",
                               "CopyMade", "WrittenInPlace", "Removed"};
        recordCall(names[int(step)]);
        return true;
    });
    const struct {
        const char* what;
        bool linked;
        std::vector<std::string> saved, cleaned;
    } cases[] = {
        {"by a new file",
         false,
         {"flush new file", "Written", "NewNamed", "Renamed", "flush folder", "FolderFlushed"},
         {"Removed", "flush folder"}},
        {"in place",
         true,
         {"flush new file", "flush folder", "CopyMade", "flush target", "WrittenInPlace"},
         {"Removed", "flush folder"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write("a.wav", before_);
        if (c.linked) {
            ASSERT_EQ(link(wav_.c_str(), PathOf("link.wav").c_str()), 0);
        }
        Listing();
        struct stat st;
        ASSERT_EQ(stat(wav_.c_str(), &st), 0);
        target = st.st_ino;
        ed.isModified = 1;
        {
            std::lock_guard<std::mutex> hold(lock);
            calls.clear();
        }
        SaveSample();
        EXPECT_TRUE(Messages().empty());
        EXPECT_FALSE(ed.isModified);
        {
            std::lock_guard<std::mutex> hold(lock);
            EXPECT_EQ(std::vector<std::string>(calls.begin(),
                                               calls.begin() + std::min(calls.size(), c.saved.size())),
                      c.saved);
        }
        WaitForFileCleanup();
        std::vector<std::string> all = c.saved;
        all.insert(all.end(), c.cleaned.begin(), c.cleaned.end());
        std::lock_guard<std::mutex> hold(lock);
        EXPECT_EQ(calls, all);
    }
    SetFlushCallForTest(nullptr);
}

// Two editors save into one folder at once, many times, each its own file:
// each one's clean-up of what crashed saves left behind finds the other's
// hidden files while they are being written and leaves them alone, so that
// every save succeeds and both files arrive whole.
TEST_F(FilesSave, TwoEditorsSavingIntoOneFolderAtOnce) {
    Listing();
    Child editors[2];
    for (int e = 0; e < 2; ++e) {
        editors[e].Start([this, e] {
            const Bytes data = Pattern(40000 + 1000 * e, 7 + e);
            LoadSampleBytes(data, 1, 8, 8000);
            ed.filePath = PathOf(e == 0 ? "one.wav" : "two.wav");
            ed.fileTitle = e == 0 ? "one.wav" : "two.wav";
            ed.fileType = Wav;
            ed.isUntitled = 0;
            // Saves without flushes follow each other quickly, and the hidden
            // file stays named a while before it is renamed, so that the other
            // editor's clean-up often finds it.
            SetFileSyncForTest(false);
            SetSaveStepHookForTest([](SaveStep step) {
                if (step == SaveStep::NewNamed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return true;
            });
            ChildChecks check;
            for (int round = 0; round < 300 && check.Report().empty(); ++round) {
                ed.isModified = 1;
                SaveSample();
                check(Messages().empty(), "round " + std::to_string(round) + " showed a message");
                check(!ed.isModified, "round " + std::to_string(round) + " did not save");
                check(Read(ed.filePath) == WavFile(1, 8000, 8, data), "round " + std::to_string(round));
            }
            WaitForFileCleanup();
            return check.Report();
        });
    }
    for (Child& editor : editors) EXPECT_EQ(editor.Wait(), "");
    std::vector<std::string> left = Listing();
    EXPECT_EQ(std::count_if(left.begin(), left.end(), IsHidden), 0);
}

// A reader that has the old file open keeps reading the old contents while
// the save replaces it and frees it in the background.
TEST_F(FilesSave, OpenReaderKeepsOldContents) {
    int fd = open(wav_.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    SaveSample();
    EXPECT_EQ(Read(wav_), After());
    Bytes seen(before_.size() + 1);
    EXPECT_EQ(pread(fd, seen.data(), seen.size(), 0), ssize_t(before_.size()));
    seen.pop_back();
    EXPECT_EQ(seen, before_);
    close(fd);
}

// A writable file in a folder that allows no new file: the message names the
// folder, and nothing is lost or left behind.
TEST_F(FilesSave, FolderThatAllowsNoNewFile) {
    std::filesystem::create_directory(PathOf("locked"));
    std::string inside = PathOf("locked/c.wav");
    Bytes old = WavFile(1, 8000, 8, Pattern(50));
    Write("locked/c.wav", old);
    ASSERT_EQ(chmod(PathOf("locked").c_str(), 0555), 0);
    {
        WithoutPermissionOverride asUser;
        SaveAs(inside);
    }
    chmod(PathOf("locked").c_str(), 0755);
    EXPECT_EQ(Messages(), std::vector<std::string>{msg::kFolderRefused});
    EXPECT_TRUE(ed.isModified);
    EXPECT_EQ(Read(inside), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(PathOf("locked")), {}), 1);
    // Once the folder allows it, the same save goes through.
    SaveSample();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Read(inside), After());
}

// A save over a symbolic link writes the file the link names, whether or not
// that file exists yet, and the link stays a link; so does each link of a
// chain. A loop of links is refused with nothing written.
TEST_F(FilesSave, SaveThroughLinksWritesTheirTarget) {
    std::filesystem::create_directory(PathOf("sub"));
    const struct {
        const char* what;
        std::vector<std::pair<const char*, const char*>> links;  // link, what it holds
        const char* target;
        bool targetExists;
    } cases[] = {
        {"absolute, to an existing file", {{"l1.wav", "ABS:t1.wav"}}, "t1.wav", true},
        {"absolute, dangling", {{"l2.wav", "ABS:t2.wav"}}, "t2.wav", false},
        {"relative, dangling, into a folder", {{"l3.wav", "sub/t3.wav"}}, "sub/t3.wav", false},
        {"relative from a link in a folder", {{"sub/l4.wav", "../t4.wav"}}, "t4.wav", false},
        {"a chain ending dangling",
         {{"l5.wav", "sub/l5b.wav"}, {"sub/l5b.wav", "t5.wav"}},
         "sub/t5.wav",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.targetExists) Write(c.target, before_);
        for (const auto& [link, to] : c.links) {
            std::string dest = std::strncmp(to, "ABS:", 4) == 0 ? PathOf(to + 4) : to;
            ASSERT_EQ(symlink(dest.c_str(), PathOf(link).c_str()), 0);
        }
        SaveAs(PathOf(c.links.front().first));
        EXPECT_TRUE(Messages().empty());
        EXPECT_FALSE(ed.isModified);
        for (const auto& link : c.links) EXPECT_TRUE(std::filesystem::is_symlink(PathOf(link.first)));
        EXPECT_EQ(Read(PathOf(c.target)), After());
        ed.isModified = 1;
    }
    std::vector<std::string> listing = Listing();
    ASSERT_EQ(symlink("loop2.wav", PathOf("loop1.wav").c_str()), 0);
    ASSERT_EQ(symlink("loop1.wav", PathOf("loop2.wav").c_str()), 0);
    SaveAs(PathOf("loop1.wav"));
    EXPECT_EQ(Messages(), std::vector<std::string>{msg::kOpenFile});
    EXPECT_TRUE(ed.isModified);
    EXPECT_TRUE(std::filesystem::is_symlink(PathOf("loop1.wav")));
    EXPECT_EQ(Listing().size(), listing.size() + 2);
}

}  // namespace
