// SPDX-License-Identifier: MIT
// The save: the target found through the kernel, and the new contents put
// there by a new file that takes its name or, where a new file could not be
// the same file to its users, in place.
#include "files/save_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "files/file_identity.h"
#include "files/save_cleanup.h"
#include "files/save_in_place.h"
#include "files/save_target.h"

namespace {

// Puts the complete new file, under its hidden name, in the target's place.
// An existing target trades places with it in one step: the old contents
// then live on under the hidden name alone, and their blocks are freed when
// that goes, in the background, rather than inside the rename. At every
// moment the folder holds the target, whole, and at most one hidden name.
// Where the file system cannot trade places, a plain rename frees the old
// blocks at once. `*replaced` says whether the hidden name now holds them.
// False with errno EBUSY or EXDEV for a target that is a mount point.
bool PutInPlace(const SaveTarget& t, const std::string& newName, bool* replaced) {
    *replaced = false;
    const char* from = newName.c_str();
    const char* to = t.name.c_str();
    if (t.file >= 0 && renameat2(t.folder, from, t.folder, to, RENAME_EXCHANGE) == 0) {
        // Whatever now has the hidden name is removed later: it must be a
        // plain file, not something put in the target's place meanwhile. It
        // may be gone already, taken by another save's clean-up.
        struct stat st;
        if (fstatat(t.folder, from, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
        if (S_ISREG(st.st_mode)) {
            *replaced = true;
            return true;
        }
        renameat2(t.folder, from, t.folder, to, RENAME_EXCHANGE);
        errno = EEXIST;
        return false;
    }
    if (t.file >= 0 && (errno == EBUSY || errno == EXDEV)) return false;
    return renameat(t.folder, from, t.folder, to) == 0;
}

// The save by a new file in the target's folder. Sets `*inPlace`, having
// written nothing in the target's place, where the new file could not be
// given what the old one is (its owner, attributes or mode), or where the
// target is a mount point that no rename replaces.
ReplaceResult SaveAsNewFile(const SaveTarget& t, const ContentsWriter& write, bool* inPlace,
                            std::vector<Removal>* removals) {
    const bool exists = t.file >= 0;
    std::string name;
    bool named = false;
    // A file that replaces another is private until it has the old one's
    // mode; a new one gets the usual mode (the umask and the folder's
    // default access list, as the kernel applies them).
    int fd = CreateHiddenFile(t.folder, exists ? 0600 : 0666, &name, &named);
    if (fd < 0) return NewFileRefusal(errno);
    bool ok = true;
    if (exists && !GiveOwner(fd, t.st)) ok = false, *inPlace = true;
    ok = ok && write(fd);
    if (ok && exists && !GiveModeAndAttributes(t.file, fd, t.st)) ok = false, *inPlace = true;
    // The new contents must be on the disk before they replace the old ones.
    ok = ok && FlushFile(fd) && SaveStepGoesOn(SaveStep::Written);
    if (ok && !named) ok = NameHiddenFile(fd, t.folder, NewSaveName, &named, &name);
    ok = ok && SaveStepGoesOn(SaveStep::NewNamed);
    bool replaced = false;
    const bool renamed = ok && PutInPlace(t, name, &replaced);
    if (ok && !renamed && (errno == EBUSY || errno == EXDEV)) *inPlace = true;
    if (renamed) SaveStepGoesOn(SaveStep::Renamed);
    // The rename is on the disk only once its folder is.
    const bool durable = renamed && FlushFolder(t.folder);
    if (durable) SaveStepGoesOn(SaveStep::FolderFlushed);
    // The lock of the new file stood until here, so that no other save's
    // clean-up took its hidden name before the rename.
    close(fd);
    if (named && !renamed) removals->push_back({name, true});
    if (replaced) removals->push_back({name, false});
    return durable ? ReplaceResult::Done : ReplaceResult::WriteFailed;
}
}  // namespace

ReplaceResult SaveFile(const std::string& path, uint64_t length, const ContentsWriter& write) {
    SaveTarget t;
    ReplaceResult result = OpenSaveTarget(path, &t);
    if (result != ReplaceResult::Done) {
        CloseSaveTarget(&t, true);
        return result;
    }
    // Hidden files that earlier saves could not remove (they crashed) go
    // with this one; the folder is listed before this save adds its own.
    std::vector<Removal> removals;
    for (std::string& name : FindSaveLeftovers(t.folder)) removals.push_back({std::move(name), true});
    std::vector<std::string> copies = FindCopiesOf(t.folder, t.name);

    // A new file would be another file to those who reach this one by its
    // other links or mount it somewhere.
    bool inPlace = t.file >= 0 && (t.st.st_nlink > 1 || t.mountPoint);
    if (!inPlace) result = SaveAsNewFile(t, write, &inPlace, &removals);
    if (inPlace) result = SaveInPlace(t, length, write, &removals);
    // Once the new contents are on the disk, the copies that earlier saves
    // in place of this file kept (a crash stopped them) are of no more use.
    if (result == ReplaceResult::Done)
        for (std::string& name : copies) removals.push_back({std::move(name), true});
    RemoveLater(t.folder, std::move(removals));
    CloseSaveTarget(&t, result != ReplaceResult::Done);
    return result;
}
