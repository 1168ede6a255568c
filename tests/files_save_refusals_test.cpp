// SPDX-License-Identifier: MIT
// Saves the system refuses, each with the message that names its reason: a
// file that may not be written, a disk mounted read-only, a symbolic link
// the kernel will not follow. Nothing is written, nothing is left behind,
// and the sample stays modified.
#include <sys/mount.h>

#include <fstream>

#include "save_fixture.h"

namespace {

constexpr uid_t kOther = 5555;

class FilesSaveRefusals : public SaveFixture {};

// What a child that saves should see after a refusal: exactly `message`, the
// sample still modified.
std::string RefusedWith(const char* message) {
    ChildChecks check;
    CheckSaveOutcome(check, {message});
    return check.Report();
}

// A file without write permission: for root without its power over
// permissions, and for another user to whom the file is read-only.
TEST_F(FilesSaveRefusals, ReadOnlyFile) {
    ASSERT_EQ(chmod(wav_.c_str(), 0444), 0);
    const std::vector<std::string> listing = Listing();
    {
        WithoutPermissionOverride asUser;
        SaveSample();
    }
    EXPECT_EQ(Messages(), std::vector<std::string>{msg::kFileRefused});
    EXPECT_TRUE(ed.isModified);
    EXPECT_EQ(Read(wav_), before_);
    EXPECT_EQ(Listing(), listing);

    ASSERT_EQ(chmod(wav_.c_str(), 0644), 0);
    ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
    EXPECT_IN_CHILD([] {
        std::string became = BecomeUser(kOther, kOther, {});
        if (!became.empty()) return became;
        SaveSample();
        return RefusedWith(msg::kFileRefused);
    });
    EXPECT_EQ(Read(wav_), before_);
    EXPECT_EQ(Listing(), listing);
    // Once it may be written, the same save goes through.
    SaveSample();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Read(wav_), After());
}

// A folder mounted read-only: saving over its file and saving a new file
// into it both say that the disk is read-only.
TEST_F(FilesSaveRefusals, ReadOnlyMount) {
    const std::vector<std::string> listing = Listing();
    const std::string dir = dir_, wav = wav_;
    EXPECT_IN_CHILD([&] {
        std::string mounts = PrivateMounts();
        if (!mounts.empty()) return mounts;
        if (mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            return "skip: this test cannot mount a folder read-only: " + std::string(std::strerror(errno));
        ChildChecks check;
        SaveSample();
        const std::string save = RefusedWith(msg::kDiskRefused);
        check(save.empty(), "Save: " + save);
        QueueFileAnswer(dir + "/new.wav", 0);
        SaveSampleAs();
        const std::string asNew = RefusedWith(msg::kDiskRefused);
        check(asNew.empty(), "Save As a new file: " + asNew);
        return check.Report();
    });
    EXPECT_EQ(Read(wav_), before_);
    EXPECT_EQ(Listing(), listing);
}

// A link that another user planted in a shared sticky folder, pointing at a
// file only root may touch: the kernel does not follow it for root (with
// fs.protected_symlinks on), so the save is refused and says why. A link
// root made there itself is followed.
TEST_F(FilesSaveRefusals, LinkPlantedInASharedFolder) {
    std::ifstream setting("/proc/sys/fs/protected_symlinks");
    int protectedLinks = 0;
    if (!(setting >> protectedLinks) || protectedLinks == 0)
        GTEST_SKIP() << "fs.protected_symlinks is off here: the kernel follows every link";
    const std::string shared = PathOf("shared"), secret = PathOf("secret.wav");
    ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    Write("secret.wav", before_);
    ASSERT_EQ(chmod(secret.c_str(), 0600), 0);
    EXPECT_IN_CHILD([&] {
        std::string became = BecomeUser(kOther, kOther, {});
        if (!became.empty()) return became;
        return symlink(secret.c_str(), (shared + "/planted.wav").c_str()) == 0
                   ? std::string()
                   : "could not plant the link: " + std::string(std::strerror(errno));
    });
    if (HasFailure()) return;
    QueueFileAnswer(shared + "/planted.wav", 0);
    SaveSampleAs();
    EXPECT_EQ(Messages(), std::vector<std::string>{msg::kLinkRefused});
    EXPECT_TRUE(ed.isModified);
    EXPECT_EQ(Read(secret), before_);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(shared), {}), 1);

    ASSERT_EQ(symlink(secret.c_str(), (shared + "/own.wav").c_str()), 0);
    QueueFileAnswer(shared + "/own.wav", 0);
    SaveSampleAs();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Read(secret), After());
}

}  // namespace
