// SPDX-License-Identifier: MIT
// A save keeps what the file is to its users: mode, owner, group, extended
// attributes and access lists, hard links, a mount over it. Where a new file
// can be given all of that it replaces the old one; where not (other links,
// an owner the saver cannot give, a mount point), the file is written in
// place and only its contents change.
#include <sys/mount.h>
#include <sys/xattr.h>

#include <map>
#include <tuple>

#include "save_fixture.h"

namespace {

constexpr uid_t kOwner = 1234;
constexpr gid_t kGroup = 4321;
constexpr uid_t kSaver = 5555;
constexpr gid_t kSaverGroup = 5556;

// An access list in the kernel's form (system.posix_acl_access): version 2,
// then (tag, permissions, id) for each entry.
std::string AccessList(const std::vector<std::tuple<uint16_t, uint16_t, uint32_t>>& entries) {
    std::string list = {2, 0, 0, 0};
    for (auto [tag, permissions, id] : entries) {
        for (int i = 0; i < 2; ++i) list += char(tag >> (8 * i));
        for (int i = 0; i < 2; ++i) list += char(permissions >> (8 * i));
        for (int i = 0; i < 4; ++i) list += char(id >> (8 * i));
    }
    return list;
}
constexpr uint16_t kUserObj = 1, kUser = 2, kGroupObj = 4, kMask = 0x10, kOther = 0x20;
constexpr uint32_t kNoId = 0xFFFFFFFF;

// What a file is, apart from its contents.
struct Identity {
    uid_t uid;
    gid_t gid;
    mode_t mode;
    nlink_t links;
    ino_t inode;
    std::map<std::string, std::string> attributes;
};

Identity IdentityOf(const std::string& path) {
    struct stat st = {};
    stat(path.c_str(), &st);
    Identity id = {st.st_uid, st.st_gid, st.st_mode & 07777, st.st_nlink, st.st_ino, {}};
    std::string names(size_t(std::max<ssize_t>(listxattr(path.c_str(), nullptr, 0), 0)), '\0');
    names.resize(size_t(std::max<ssize_t>(listxattr(path.c_str(), names.data(), names.size()), 0)));
    for (size_t at = 0; at < names.size(); at += std::strlen(names.c_str() + at) + 1) {
        const char* name = names.c_str() + at;
        std::string value(size_t(std::max<ssize_t>(getxattr(path.c_str(), name, nullptr, 0), 0)), '\0');
        value.resize(size_t(std::max<ssize_t>(getxattr(path.c_str(), name, value.data(), value.size()), 0)));
        id.attributes[name] = value;
    }
    return id;
}

// Everything but the inode, which says whether the file was replaced.
void ExpectSameIdentity(const Identity& a, const Identity& b) {
    EXPECT_EQ(a.uid, b.uid);
    EXPECT_EQ(a.gid, b.gid);
    EXPECT_EQ(a.mode, b.mode);
    EXPECT_EQ(a.links, b.links);
    EXPECT_EQ(a.attributes, b.attributes);
}

class FilesIdentity : public SaveFixture {
  protected:
    // The folder holds nothing but `names` (no hidden file of the save).
    void ExpectOnly(std::vector<std::string> names) const {
        std::sort(names.begin(), names.end());
        EXPECT_EQ(Listing(), names);
    }
};

// A file whose mode, attributes and access list a new file can be given is
// replaced by one that has them all (and nothing the folder would give a new
// file of its own accord).
TEST_F(FilesIdentity, ReplacementKeepsModeAttributesAndAccessList) {
    const std::string list = AccessList({{kUserObj, 6, kNoId},
                                         {kUser, 6, kOwner},
                                         {kGroupObj, 4, kNoId},
                                         {kMask, 6, kNoId},
                                         {kOther, 4, kNoId}});
    const struct {
        const char* what;
        mode_t mode;
        std::vector<std::pair<const char*, std::string>> attributes;
        bool folderDefaultList;
    } cases[] = {
        {"a private mode", 0600, {}, false},
        {"a user attribute", 0644, {{"user.note", "take 3, the good one"}}, false},
        {"an access list naming another user", 0644, {{"system.posix_acl_access", list}}, false},
        {"both, with other bits", 02750, {{"user.note", "x"}, {"system.posix_acl_access", list}}, false},
        {"none, in a folder that gives new files a list", 0640, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(chmod(wav_.c_str(), c.mode), 0);
        for (const auto& [name, value] : c.attributes) {
            if (setxattr(wav_.c_str(), name, value.data(), value.size(), 0) != 0)
                GTEST_SKIP() << "the temporary folder's file system takes no " << name << ": "
                             << std::strerror(errno);
        }
        if (c.folderDefaultList) {
            const std::string folderList = AccessList({{kUserObj, 7, kNoId},
                                                       {kUser, 7, kOwner},
                                                       {kGroupObj, 5, kNoId},
                                                       {kMask, 7, kNoId},
                                                       {kOther, 5, kNoId}});
            ASSERT_EQ(
                setxattr(dir_.c_str(), "system.posix_acl_default", folderList.data(), folderList.size(), 0),
                0);
        }
        const Identity before = IdentityOf(wav_);
        ed.isModified = 1;
        SaveSample();
        EXPECT_TRUE(Messages().empty());
        EXPECT_FALSE(ed.isModified);
        EXPECT_EQ(Read(wav_), After());
        const Identity after = IdentityOf(wav_);
        ExpectSameIdentity(after, before);
        EXPECT_NE(after.inode, before.inode) << "a new file took the old one's place";
        ExpectOnly({"a.wav"});
        removexattr(dir_.c_str(), "system.posix_acl_default");
        for (const auto& [name, value] : c.attributes) removexattr(wav_.c_str(), name);
    }
}

// Root saving a file that another user owns gives the new file that owner.
TEST_F(FilesIdentity, ReplacementKeepsAnotherUsersOwnership) {
    if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    ASSERT_EQ(chown(wav_.c_str(), kOwner, kGroup), 0);
    ASSERT_EQ(chmod(wav_.c_str(), 0664), 0);
    const Identity before = IdentityOf(wav_);
    SaveSample();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Read(wav_), After());
    ExpectSameIdentity(IdentityOf(wav_), before);
}

// A file with a second hard link is written in place: both names go on
// naming one file, which holds the new contents.
TEST_F(FilesIdentity, HardLinkedFileIsWrittenInPlace) {
    ASSERT_EQ(link(wav_.c_str(), PathOf("b.wav").c_str()), 0);
    const Identity before = IdentityOf(wav_);
    SaveSample();
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(ed.isModified);
    const Identity after = IdentityOf(wav_);
    ExpectSameIdentity(after, before);
    EXPECT_EQ(after.inode, before.inode);
    EXPECT_EQ(Read(PathOf("b.wav")), After());
    ExpectOnly({"a.wav", "b.wav"});
    // A shorter sample is cut to its length.
    LoadSampleBytes(Pattern(10, 9), 1, 8, 8000);
    ed.isModified = 1;
    SaveSample();
    EXPECT_EQ(Read(PathOf("b.wav")), WavFile(1, 8000, 8, Pattern(10, 9)));
    ExpectOnly({"a.wav", "b.wav"});
}

// A file owned by one member of a group, in the group's shared folder, saved
// by another member: the saver cannot give a new file that owner, so the
// file is written in place and stays its owner's, mode and all.
TEST_F(FilesIdentity, OwnerTheSaverCannotGiveIsKept) {
    const std::string shared = PathOf("shared");
    ASSERT_EQ(chmod(dir_.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(shared.c_str(), 0775), 0);
    const std::string file = shared + "/a.wav";
    Write("shared/a.wav", before_);
    if (chown(shared.c_str(), kOwner, kGroup) != 0 || chown(file.c_str(), kOwner, kGroup) != 0)
        GTEST_SKIP() << "this test cannot give files to other users: " << std::strerror(errno);
    ASSERT_EQ(chmod(shared.c_str(), 02775), 0);
    ASSERT_EQ(chmod(file.c_str(), 0664), 0);
    const Identity before = IdentityOf(file);
    ed.filePath = file;
    EXPECT_IN_CHILD([&] {
        std::string became = BecomeUser(kSaver, kSaverGroup, {kGroup});
        if (!became.empty()) return became;
        SaveSample();
        ChildChecks check;
        CheckSaveOutcome(check, {});
        return check.Report();
    });
    EXPECT_EQ(Read(file), After());
    const Identity after = IdentityOf(file);
    ExpectSameIdentity(after, before);
    EXPECT_EQ(after.inode, before.inode);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(shared), {}), 1) << "no hidden file is left";
}

// A single file bind-mounted over another, as containers mount files: no
// rename can replace a mount point, so the file under it is written in place.
TEST_F(FilesIdentity, BindMountedFileIsWrittenInPlace) {
    const std::string source = Write("source.wav", before_);
    EXPECT_IN_CHILD([&] {
        std::string mounts = PrivateMounts();
        if (!mounts.empty()) return mounts;
        if (mount(source.c_str(), wav_.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return "skip: this test cannot bind-mount a file: " + std::string(std::strerror(errno));
        SaveSample();
        ChildChecks check;
        CheckSaveOutcome(check, {});
        check(Read(wav_) == After(), "the mounted file has the new contents");
        return check.Report();
    });
    EXPECT_EQ(Read(source), After());
    EXPECT_EQ(Read(wav_), before_) << "the file under the mount point was never touched";
    ExpectOnly({"a.wav", "source.wav"});
}

}  // namespace
