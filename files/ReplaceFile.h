// Saving over a file. Where a new file renamed over the old one is the same
// file as before, that is how it is done, so that a failure at any point
// leaves the old file as it was: the new contents go to a temporary file in
// the same folder, which is flushed to the disk and only then renamed over the
// old one. Where a rename would change the file (another owner or group than
// the user can give back, a second hard link, a folder the user may not
// create files in), the file is written in place, as a plain save does.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <sys/types.h>

// The calls of a save that can fail midway (a full disk, a lost network
// share); tests put failing ones in their place.
struct FileReplaceCalls {
    std::function<ssize_t(int fd, const void* data, std::size_t size)> write;
    std::function<int(int fd)> sync;
    std::function<int(const char* from, const char* to)> rename;
    // Claims the disk space for the first `size` bytes of the file without
    // changing its length; fails with EOPNOTSUPP where the file system cannot.
    std::function<int(int fd, off_t size)> reserve;
};
FileReplaceCalls SystemFileCalls();

// Makes `bytes` the whole contents of the file at `path` (a path in the file
// system's encoding). A symbolic link is followed: the file it points to is
// replaced and the link stays as it is. An existing file keeps its owner,
// group, permission bits and hard links; a new file gets what a plain create
// gives under the umask. Only a regular file or a name that does not exist
// yet is replaced: a folder, a device or a pipe is not, nor a file the user
// may not write. No temporary file is left behind in any case.
// False on any failure. After a failure of a rename, the old file is
// untouched. After a failure in place, it may be cut or hold part of the new
// contents: the room for them is claimed before the first byte is written,
// so a full disk stops the save with the file untouched wherever the file
// system can claim it, but a failing disk or network share can still stop
// it midway.
bool ReplaceFileContents(const std::string& path, const std::string& bytes,
                         const FileReplaceCalls& calls = SystemFileCalls());
