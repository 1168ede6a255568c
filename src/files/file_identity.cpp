// SPDX-License-Identifier: MIT
// Owner, mode and extended attributes carried from a file to its
// replacement.
#include "files/file_identity.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace {

// The names of the extended attributes of `fd`; false where they cannot be
// listed. A file system without them lists none.
bool AttributeNames(int fd, std::vector<std::string>* names) {
    names->clear();
    for (int tries = 0; tries < 8; ++tries) {
        ssize_t size = flistxattr(fd, nullptr, 0);
        if (size < 0) return errno == ENOTSUP;
        std::string list(size_t(size), '\0');
        ssize_t got = size > 0 ? flistxattr(fd, list.data(), list.size()) : 0;
        if (got < 0 && errno == ERANGE) continue;  // it grew meanwhile
        if (got < 0) return false;
        for (size_t at = 0; at < size_t(got);) {
            std::string name(list.c_str() + at);
            at += name.size() + 1;
            if (!name.empty()) names->push_back(name);
        }
        return true;
    }
    return false;
}

bool AttributeValue(int fd, const std::string& name, std::string* value) {
    for (int tries = 0; tries < 8; ++tries) {
        ssize_t size = fgetxattr(fd, name.c_str(), nullptr, 0);
        if (size < 0) return false;
        value->assign(size_t(size), '\0');
        ssize_t got = size > 0 ? fgetxattr(fd, name.c_str(), value->data(), value->size()) : 0;
        if (got < 0 && errno == ERANGE) continue;
        if (got < 0) return false;
        value->resize(size_t(got));
        return true;
    }
    return false;
}
}  // namespace

bool GiveOwner(int fd, const struct stat& old) {
    return fchown(fd, old.st_uid, old.st_gid) == 0;
}

bool GiveModeAndAttributes(int from, int to, const struct stat& old) {
    std::vector<std::string> wanted, own;
    if (!AttributeNames(from, &wanted) || !AttributeNames(to, &own)) return false;
    for (const std::string& name : own)
        if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() &&
            fremovexattr(to, name.c_str()) != 0)
            return false;
    std::string value;
    for (const std::string& name : wanted)
        if (!AttributeValue(from, name, &value) ||
            fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0)
            return false;
    // The mode last: it agrees with the access list just given, and the
    // kernel quietly drops a set-group-id bit it will not give.
    struct stat now;
    return fchmod(to, old.st_mode & 07777) == 0 && fstat(to, &now) == 0 &&
           (now.st_mode & 07777) == (old.st_mode & 07777);
}
