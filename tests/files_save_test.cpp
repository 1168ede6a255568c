// SPDX-License-Identifier: MIT
// The replacing save on real files: what a crash at each step leaves behind
// and what the next save removes, a failure at each step, a folder that
// allows no new file, and saves through symbolic links.
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <cstring>

#include "files_fixture.h"

namespace {

bool IsSaveName(const std::string& name) {
    return name.rfind(kSaveNamePrefix, 0) == 0;
}

// Takes the powers that let root write into any folder off this thread's
// effective set while it lives (a no-op for other users), so that folder
// permissions hold as for everyone else.
class WithoutFolderOverride {
  public:
    WithoutFolderOverride() {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        syscall(SYS_capget, &header_, saved_);
        __user_cap_data_struct reduced[2];
        std::memcpy(reduced, saved_, sizeof reduced);
        reduced[0].effective &=
            ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        syscall(SYS_capset, &header_, reduced);
    }
    ~WithoutFolderOverride() { syscall(SYS_capset, &header_, saved_); }

  private:
    __user_cap_header_struct header_ = {};
    __user_cap_data_struct saved_[2] = {};
};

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

// A crash at any step of a save leaves the target whole, with its old or its
// new contents, and besides it at most one hidden file, which the next save
// into the folder removes.
TEST_F(FilesSave, CrashLeavesOnlyHiddenFileThatNextSaveRemoves) {
    static SaveStep crashAt;
    const struct {
        SaveStep step;
        bool replaced;
    } cases[] = {
        {SaveStep::Written, false},
        {SaveStep::NewNamed, false},
        {SaveStep::Renamed, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.step));
        Write("a.wav", before_);
        std::vector<std::string> clean = Listing();
        crashAt = c.step;
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SetSaveStepHookForTest([](SaveStep step) {
                if (step == crashAt) _exit(7);
                return true;
            });
            SaveSample();
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 7);
        EXPECT_EQ(Read(wav_), c.replaced ? After() : before_);
        std::vector<std::string> left = Listing();
        std::vector<std::string> hidden;
        std::copy_if(left.begin(), left.end(), std::back_inserter(hidden), IsSaveName);
        EXPECT_LE(hidden.size(), 1u);
        std::erase_if(left, IsSaveName);
        EXPECT_EQ(left, clean);

        // The next save into the folder, of another file, leaves it clean.
        SaveAs(PathOf("b.wav"));
        EXPECT_TRUE(Messages().empty());
        std::filesystem::remove(PathOf("b.wav"));
        EXPECT_EQ(Listing(), clean);
        ed.filePath = wav_;
        ed.fileTitle = "a.wav";
    }
}

// A save that fails at any step reports it, keeps the document modified and
// leaves the old file and the folder as they were; a hidden name of a
// stranger's, not ours, stays too.
TEST_F(FilesSave, FailureAtEveryStepLosesNothing) {
    std::filesystem::create_directory(PathOf(std::string(kSaveNamePrefix) + "abcdefghijkl"));
    Write(std::string(kSaveNamePrefix) + "short", {});
    std::vector<std::string> listing = Listing();
    static SaveStep failAt;
    for (SaveStep step : {SaveStep::Written, SaveStep::NewNamed}) {
        SCOPED_TRACE(int(step));
        failAt = step;
        SetSaveStepHookForTest([](SaveStep s) { return s != failAt; });
        SaveSample();
        EXPECT_EQ(Messages(), std::vector<std::string>{msg::kWriteFile});
        EXPECT_TRUE(ed.isModified);
        EXPECT_EQ(Read(wav_), before_);
        EXPECT_EQ(Listing(), listing);
    }
    SetSaveStepHookForTest(nullptr);
    SaveSample();
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(ed.isModified);
    EXPECT_EQ(Read(wav_), After());
    EXPECT_EQ(Listing(), listing);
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
        WithoutFolderOverride asUser;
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
