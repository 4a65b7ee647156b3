// Saving over a file so that a failure at any point leaves the old file as it
// was: the new contents go to a temporary file in the same folder, which is
// flushed to the disk and only then renamed over the old one.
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
};
FileReplaceCalls SystemFileCalls();

// Makes `bytes` the whole contents of the file at `path` (a path in the file
// system's encoding). A symbolic link is followed: the file it points to is
// replaced and the link stays as it is. An existing file keeps its permission
// bits, and its owner and group where the user may set them; a new file gets
// what a plain create gives under the umask. Only a regular file or a name
// that does not exist yet is replaced: a folder, a device or a pipe is not,
// nor a file the user may not write.
// False on any failure; the old file is then untouched and no temporary file
// is left behind.
bool ReplaceFileContents(const std::string& path, const std::string& bytes,
                         const FileReplaceCalls& calls = SystemFileCalls());
