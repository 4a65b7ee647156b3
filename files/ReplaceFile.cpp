#include "ReplaceFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As many links as the system itself follows before it gives up.
constexpr int MaxLinkHops = 40;
// Room for the temporary name's own characters within a file name's limit.
constexpr std::size_t MaxNamePart = 200;
constexpr int MaxNameTries = 100;

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool ReadLink(const std::string& path, std::string& target)
{
    for (std::size_t size = 256;; size *= 2) {
        target.assign(size, '\0');
        const ssize_t n = ::readlink(path.c_str(), &target[0], size);
        if (n < 0)
            return false;
        if (static_cast<std::size_t>(n) < size) {
            target.resize(static_cast<std::size_t>(n));
            return true;
        }
    }
}

// The file that a save to `path` means, with the links on the way followed:
// a user who saves to a link expects the file behind it to change, not the
// link to become a file. `exists` tells whether that file is there already.
bool FollowLinks(std::string& path, bool& exists, struct stat& status)
{
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        if (::lstat(path.c_str(), &status) != 0) {
            exists = false;
            return errno == ENOENT;   // a new file (also behind a dangling link)
        }
        if (!S_ISLNK(status.st_mode)) {
            exists = true;
            return true;
        }
        std::string target;
        if (!ReadLink(path, target))
            return false;
        path = !target.empty() && target[0] == '/' ? target : FolderOf(path) + "/" + target;
    }
    return false;
}

// A new, empty file beside the target that nobody else can have opened.
int CreateTemporaryFile(const std::string& target, mode_t mode, std::string& name)
{
    static const char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device seed;
    std::minstd_rand random(seed());
    std::uniform_int_distribution<std::size_t> letter(0, sizeof Letters - 2);
    const std::string stem = FolderOf(target) + "/." + NameOf(target).substr(0, MaxNamePart) + ".";
    for (int attempt = 0; attempt < MaxNameTries; ++attempt) {
        name = stem;
        for (int i = 0; i < 6; ++i)
            name += Letters[letter(random)];
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool WriteAll(int fd, const std::string& bytes, const FileReplaceCalls& calls)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = calls.write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// What became of a save by rename. Where the folder does not let the user
// create the temporary file, or the system would not give it the old file's
// owner and group, the file is written in place instead.
enum class Renamed { Done, Failed, WouldChangeTheFile };

// The old file's owner, group and permissions on the temporary file; the
// mode after them, since a change of owner clears the set-id bits.
Renamed GiveOldPermissions(int fd, const struct stat& old)
{
    struct stat created {};
    if (::fstat(fd, &created) != 0)
        return Renamed::Failed;
    if ((created.st_uid != old.st_uid || created.st_gid != old.st_gid) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return errno == EPERM ? Renamed::WouldChangeTheFile : Renamed::Failed;
    return ::fchmod(fd, old.st_mode & 07777) == 0 ? Renamed::Done : Renamed::Failed;
}

// So that the rename itself survives a power cut; the new file is in place
// whatever comes of this.
void SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

Renamed ReplaceByRename(const std::string& target, const std::string& bytes, bool exists,
                        const struct stat& old, const FileReplaceCalls& calls)
{
    // Readable by nobody else until it has the old file's permissions; a new
    // file gets what the umask leaves of a plain create's.
    std::string temporary;
    const int fd = CreateTemporaryFile(target, exists ? 0600 : 0666, temporary);
    if (fd < 0)
        return exists && (errno == EACCES || errno == EPERM) ? Renamed::WouldChangeTheFile : Renamed::Failed;
    const Renamed kept = exists ? GiveOldPermissions(fd, old) : Renamed::Done;
    const bool filled = kept == Renamed::Done && WriteAll(fd, bytes, calls) && calls.sync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (filled && closed && calls.rename(temporary.c_str(), target.c_str()) == 0) {
        SyncFolder(FolderOf(target));
        return Renamed::Done;
    }
    ::unlink(temporary.c_str());
    return kept == Renamed::WouldChangeTheFile ? kept : Renamed::Failed;
}

// Claimed before the first old byte is overwritten, so that a full disk
// leaves the file as it was.
bool ReserveRoom(int fd, std::size_t size, const FileReplaceCalls& calls)
{
    if (size == 0)
        return true;
    int result;
    while ((result = calls.reserve(fd, static_cast<off_t>(size))) != 0 && errno == EINTR) {
    }
    return result == 0 || errno == EOPNOTSUPP || errno == ENOSYS;
}

bool CutTo(int fd, std::size_t size)
{
    int result;
    while ((result = ::ftruncate(fd, static_cast<off_t>(size))) != 0 && errno == EINTR) {
    }
    return result == 0;
}

// The file stays the file it is, with its owner, group, mode and every link
// to it. Opened without O_TRUNC, so that the old contents stay until the room
// for the new ones is claimed; and without blocking, so that a pipe put in
// the file's place since it was looked at cannot hang the save.
bool WriteInPlace(const std::string& target, const std::string& bytes, const FileReplaceCalls& calls)
{
    const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status {};
    const bool written = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
                         ReserveRoom(fd, bytes.size(), calls) && WriteAll(fd, bytes, calls) &&
                         CutTo(fd, bytes.size()) && calls.sync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    return written && closed;
}

} // namespace

FileReplaceCalls SystemFileCalls()
{
    return {::write, ::fsync, ::rename,
            [](int fd, off_t size) { return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size); }};
}

bool ReplaceFileContents(const std::string& path, const std::string& bytes, const FileReplaceCalls& calls)
{
    if (path.empty())
        return false;
    std::string target = path;
    bool exists = false;
    struct stat old {};
    if (!FollowLinks(target, exists, old))
        return false;
    if (exists && !S_ISREG(old.st_mode))
        return false;
    // A file the user may not write stays as it is, as it would if it were
    // written in place; the rename needs only the folder's permission and
    // would replace a file its owner has made read-only.
    if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return false;

    // A new file renamed over one with a second name would leave that name
    // with the old contents. Whether the folder and the owner let a rename
    // keep the file as it was, only trying tells (a folder of root's, a file
    // of another user shared through its group, a sticky folder).
    if (exists && old.st_nlink > 1)
        return WriteInPlace(target, bytes, calls);
    switch (ReplaceByRename(target, bytes, exists, old, calls)) {
    case Renamed::Done:
        return true;
    case Renamed::WouldChangeTheFile:
        return WriteInPlace(target, bytes, calls);
    case Renamed::Failed:
        break;
    }
    return false;
}
