// SPDX-License-Identifier: MIT
// Opening a save's target through the kernel, and the refusals it gives.
#include "files/save_target.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

namespace {

constexpr int kOpenFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameIn(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string SelfFd(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

bool HaveProcFds() {
    return access("/proc/self/fd", X_OK) == 0;
}

// Whether the kernel refuses to follow links in shared sticky folders
// (fs.protected_symlinks); taken as on, as it is by default, where the
// setting cannot be read.
bool LinksProtected() {
    FILE* f = std::fopen("/proc/sys/fs/protected_symlinks", "r");
    if (!f) return true;
    int on = 1;
    if (std::fscanf(f, "%d", &on) != 1) on = 1;
    std::fclose(f);
    return on != 0;
}

// Whether a refusal to follow `path` is the kernel's protection of links: a
// link in a sticky folder that everyone may write, owned by neither the
// follower nor the folder's owner.
bool IsProtectedLink(const std::string& path) {
    struct stat link, folder;
    if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return false;
    if (stat(FolderOf(path).c_str(), &folder) != 0) return false;
    return (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH) && link.st_uid != geteuid() &&
           link.st_uid != folder.st_uid && LinksProtected();
}

// Why a file cannot be opened for writing.
ReplaceResult WriteRefusal(int error) {
    if (error == EROFS) return ReplaceResult::DiskReadOnly;
    if (error == EACCES || error == EPERM || error == ETXTBSY) return ReplaceResult::FileReadOnly;
    return ReplaceResult::CannotCreate;
}

// Why a new file cannot be made through `path`.
ReplaceResult CreateRefusal(int error, const std::string& path) {
    if (error == EROFS) return ReplaceResult::DiskReadOnly;
    if (error == EACCES && IsProtectedLink(path)) return ReplaceResult::LinkRefused;
    if (error == EACCES || error == EPERM) return ReplaceResult::FolderRefused;
    return ReplaceResult::CannotCreate;
}

// Opens `folder` so that its names can be listed and flushed, or, where it
// may not be read, only so that names can be made in it.
int OpenFolder(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) fd = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    return fd;
}

// The folder that holds the open file and its name there, as the kernel
// names the open file; the name must still lead to that file. Without the
// kernel's names of open files, a path that is no link is its own.
bool FindRealFolder(const std::string& path, SaveTarget* t) {
    char real[PATH_MAX];
    ssize_t n = readlink(SelfFd(t->file).c_str(), real, sizeof real);
    std::string at;
    if (n > 0 && size_t(n) < sizeof real && real[0] == '/') {
        at.assign(real, size_t(n));
    } else {
        struct stat link;
        if (lstat(path.c_str(), &link) != 0 || S_ISLNK(link.st_mode)) return false;
        at = path;
    }
    t->name = NameIn(at);
    t->folder = OpenFolder(FolderOf(at));
    struct stat named;
    return t->folder >= 0 && fstatat(t->folder, t->name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           SameFile(named, t->st);
}

// Opens the file found at `found` (an O_PATH descriptor) for writing, and
// for reading where that is allowed; through the kernel's name of the open
// file, so that it is the same file.
int OpenFoundFile(int found, const std::string& path, bool* readable) {
    std::string at = HaveProcFds() ? SelfFd(found) : path;
    int fd = open(at.c_str(), O_RDWR | kOpenFlags);
    *readable = fd >= 0;
    if (fd < 0 && errno == EACCES) fd = open(at.c_str(), O_WRONLY | kOpenFlags);
    return fd;
}

bool IsMountRoot(const SaveTarget& t) {
    struct statx sx;
    if (statx(t.file, "", AT_EMPTY_PATH, STATX_BASIC_STATS, &sx) == 0 &&
        (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT))
        return (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    struct stat folder;
    return fstat(t.folder, &folder) == 0 && folder.st_dev != t.st.st_dev;
}

ReplaceResult OpenExisting(int found, const std::string& path, SaveTarget* t) {
    struct stat st;
    // Something that is not a plain file is not replaced behind the user's
    // back.
    if (fstat(found, &st) != 0 || !S_ISREG(st.st_mode)) return ReplaceResult::CannotCreate;
    t->file = OpenFoundFile(found, path, &t->readable);
    if (t->file < 0) return WriteRefusal(errno);
    if (fstat(t->file, &t->st) != 0 || !SameFile(st, t->st)) return ReplaceResult::CannotCreate;
    return ReplaceResult::Done;
}

// A dangling link: its target is made by the kernel, through the link, as an
// open for writing would make it.
ReplaceResult CreateThroughLink(const std::string& path, SaveTarget* t) {
    t->file = open(path.c_str(), O_RDWR | O_CREAT | kOpenFlags, 0666);
    if (t->file < 0) return CreateRefusal(errno, path);
    t->readable = true;
    t->created = true;
    if (fstat(t->file, &t->st) != 0 || !S_ISREG(t->st.st_mode)) return ReplaceResult::CannotCreate;
    return ReplaceResult::Done;
}

// A new file: its folder is the path's, as the kernel reaches it.
ReplaceResult OpenNewFileFolder(const std::string& path, SaveTarget* t) {
    t->name = NameIn(path);
    if (t->name.empty() || t->name == "." || t->name == "..") return ReplaceResult::CannotCreate;
    t->folder = OpenFolder(FolderOf(path));
    if (t->folder >= 0) return ReplaceResult::Done;
    return errno == EACCES ? ReplaceResult::FolderRefused : ReplaceResult::CannotCreate;
}
}  // namespace

ReplaceResult OpenSaveTarget(const std::string& path, SaveTarget* t) {
    *t = SaveTarget();
    int found = open(path.c_str(), O_PATH | O_CLOEXEC);
    ReplaceResult result;
    if (found >= 0) {
        result = OpenExisting(found, path, t);
        close(found);
    } else if (errno == ENOENT) {
        struct stat link;
        if (lstat(path.c_str(), &link) != 0) return OpenNewFileFolder(path, t);
        if (!S_ISLNK(link.st_mode)) return ReplaceResult::CannotCreate;
        result = CreateThroughLink(path, t);
    } else {
        // A loop of links, a path through a plain file, or a folder on the
        // way that may not be searched (or a protected link).
        return CreateRefusal(errno, path);
    }
    if (result != ReplaceResult::Done) return result;
    if (!FindRealFolder(path, t)) return ReplaceResult::CannotCreate;
    t->mountPoint = IsMountRoot(*t);
    return ReplaceResult::Done;
}

ReplaceResult NewFileRefusal(int error) {
    if (error == EROFS) return ReplaceResult::DiskReadOnly;
    if (error == EACCES || error == EPERM) return ReplaceResult::FolderRefused;
    return ReplaceResult::CannotCreate;
}

void CloseSaveTarget(SaveTarget* t, bool failed) {
    // The file made through a dangling link goes again unless it got contents
    // meanwhile (another program's).
    struct stat named;
    if (failed && t->created && t->folder >= 0 &&
        fstatat(t->folder, t->name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(named, t->st) &&
        named.st_size == 0)
        unlinkat(t->folder, t->name.c_str(), 0);
    if (t->file >= 0) close(t->file);
    if (t->folder >= 0) close(t->folder);
    t->file = t->folder = -1;
}
