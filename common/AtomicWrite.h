#pragma once

// Writing a file in place of another so that it is never seen, nor left, half-written.
//
// The one policy for every such write (the pictures the engine converts, the settings file):
// the contents go to a hidden temporary file beside the target, "." + name + ".vellora-XXXXXX.part"
// in the target's own folder so that the rename never crosses file systems (the "vellora-" and
// ".part" mark it as this program's, so that a user's ".name.backup" is never taken for one);
// they are flushed and
// fdatasync'ed; then the temporary file is renamed over the target. So neither a crash nor a
// power loss can leave a truncated file in place of the old one: a reader, or the next start,
// finds the old file or the complete new one. Any failure removes the temporary file and leaves
// the old file as it was. The folder is not synced: after a power loss the rename itself may
// not have happened, which leaves the old file, as promised. (Without the sync, ext4 with
// delayed allocation and most other file systems may put the rename on disk before the data,
// and a power loss then leaves an empty file under the target's name.) The page bitmaps the
// renderer hands to the engine are no such write: they live in the process's private temporary
// folder, which does not outlast the run, and are renamed into place only so that no reader
// takes half a page (render/pagerip/BmpBandFile).
//
// The writer holds a lock (flock) on its hidden file until the file is renamed or removed. A
// process killed in between leaves the file, but the kernel (or, on a shared folder, the file
// server's lock service) drops the lock, which is how a later run tells a dead writer's
// leftovers from a living writer's work (RemoveIfAbandoned).

#include <sys/types.h>

#include <string>
#include <string_view>

namespace common {

// Permission bits a newly created regular file gets from open(): 0666 without the umask. Read
// without changing the umask, so other threads creating files meanwhile are not disturbed.
mode_t NewFileMode();

class AtomicWrite {
public:
    enum class Step { kNone, kCreate, kMode, kWrite, kSync, kClose, kRename };

    explicit AtomicWrite(std::string targetPath);
    ~AtomicWrite();  // Discard() unless committed
    AtomicWrite(const AtomicWrite&) = delete;
    AtomicWrite& operator=(const AtomicWrite&) = delete;

    // Creates the hidden temporary file (a name too long for the folder gives up its end for a
    // hash of the whole name) with the permission bits `mode`. False when it cannot be made: a
    // target without a file name ("", "a/", "." or "..") fails with EINVAL.
    bool Create(mode_t mode);

    // The temporary file, open for reading and writing; -1 before Create and after the end.
    int Descriptor() const { return fd_; }
    const std::string& TargetPath() const { return target_; }
    const std::string& TempPath() const { return temp_; }

    // Writes all of `bytes` at the current offset, resuming after short writes.
    bool Write(std::string_view bytes);

    // Syncs and closes the temporary file and renames it over the target. On failure the
    // temporary file is removed and the target left as it was.
    bool Commit();

    // Closes and removes the temporary file, if any.
    void Discard();

    // After a failure: the step that failed and the system's error number.
    Step FailedStep() const { return failedStep_; }
    int Error() const { return error_; }

private:
    bool Fail(Step step, int error);

    std::string target_;
    std::string temp_;
    int fd_ = -1;
    Step failedStep_ = Step::kNone;
    int error_ = 0;
};

// Whether `entry`, a name in a folder, is one of the hidden temporary files an AtomicWrite makes
// there for a target named `name`: what a process that died while writing it leaves behind.
bool IsHiddenTempOf(std::string_view entry, std::string_view name);

// Removes `path`, one of the hidden temporary files above (or a NameClaim's file), when no
// writer holds its lock any more. A file still locked, one whose lock cannot be asked for (a
// file system without locks), and anything that is not a regular file are left alone. The
// check holds an exclusive lock while it makes sure the name still leads to the file it locked,
// so two processes that find one leftover at once never remove a file made after it. True when
// it was removed.
bool RemoveIfAbandoned(const std::string& path);

// A file name taken in its folder for the time a write to it is under way, so that two
// processes (on one machine, or on two sharing the folder) that pick names by looking at the
// folder never pick the same one. The claim is a hidden file beside the name,
// "." + name + ".vellora-claim", made with O_CREAT|O_EXCL and held with an exclusive flock; a
// claim whose holder died is taken over (RemoveIfAbandoned). The name itself is not made: the
// writer puts the complete file there (by rename) while holding the claim, and the claim goes
// after that (Release, or the destructor).
class NameClaim {
public:
    NameClaim() = default;
    ~NameClaim() { Release(); }
    NameClaim(NameClaim&& other) noexcept;
    NameClaim& operator=(NameClaim&& other) noexcept;
    NameClaim(const NameClaim&) = delete;
    NameClaim& operator=(const NameClaim&) = delete;

    // Claims `path`. `mustBeFree`: the name must not exist either (a file there is somebody's
    // output). 0 when claimed; EEXIST when another living process holds it (or, with
    // `mustBeFree`, the name exists); another error number when the claim cannot be made.
    int Take(const std::string& path, bool mustBeFree);
    // Gives the name up: the claim's file goes.
    void Release();
    bool Held() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::string claimPath_;
    int fd_ = -1;
};

// The name of the claim file of a file named `name`, in the same folder.
std::string ClaimFileName(std::string_view name);

// `contents` as the whole of `target`, by the policy above, the new file with permission bits
// `mode`. Returns 0 or the system's error number.
int WriteFileAtomically(const std::string& target, std::string_view contents, mode_t mode);

}  // namespace common
