// Saving over a file without a window: what a failure midway leaves behind,
// and what a save keeps of the file it replaces, by a rename or in place.
#include "../files/PagFile.h"
#include "../files/ReplaceFile.h"
#include "Harness.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string OldFile = "Pagername:alt\r\nFernloeschung:alt\r\nFModus:3\r\n";

// write(2) on a disk that fills up after `room` bytes: the write that
// reaches the end takes what fits, the next one fails.
FileReplaceCalls DiskFullAfter(std::size_t room)
{
    FileReplaceCalls calls = SystemFileCalls();
    auto used = std::make_shared<std::size_t>(0);
    calls.write = [used, room](int fd, const void* data, std::size_t size) -> ssize_t {
        if (*used >= room) {
            errno = ENOSPC;
            return -1;
        }
        const ssize_t n = ::write(fd, data, std::min(size, room - *used));
        if (n > 0)
            *used += static_cast<std::size_t>(n);
        return n;
    };
    return calls;
}

// A network share that loses each chunk's end: every write takes at most a
// few bytes, so the save has to go on where the last one stopped.
FileReplaceCalls ShortWrites()
{
    FileReplaceCalls calls = SystemFileCalls();
    calls.write = [](int fd, const void* data, std::size_t size) {
        return ::write(fd, data, std::min<std::size_t>(size, 7));
    };
    return calls;
}

// A disk that reports an error when the file is flushed to it.
FileReplaceCalls SyncFails()
{
    FileReplaceCalls calls = SystemFileCalls();
    calls.sync = [](int) { errno = EIO; return -1; };
    return calls;
}

class PagFileSave : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/pagsave-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        oldMask = ::umask(022);
    }
    void TearDown() override
    {
        ::umask(oldMask);
        fs::remove_all(folder);
    }

    std::string PathOf(const std::string& name) const { return folder + "/" + name; }

    void WriteFile(const std::string& name, const std::string& bytes, mode_t mode) const
    {
        std::ofstream(PathOf(name), std::ios::binary) << bytes;
        ASSERT_EQ(::chmod(PathOf(name).c_str(), mode), 0);
    }
    std::string ReadFile(const std::string& name) const
    {
        std::ifstream in(PathOf(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    struct stat StatusOf(const std::string& name) const
    {
        struct stat status {};
        EXPECT_EQ(::stat(PathOf(name).c_str(), &status), 0) << name;
        return status;
    }
    mode_t ModeOf(const std::string& name) const { return StatusOf(name).st_mode & 07777; }
    // Every name in the folder and its sub-folders, hidden ones included.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder))
            names.push_back(e.path().lexically_relative(folder).string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string folder;
    mode_t oldMask = 022;
};

// A whole configuration file, as the window saves one.
std::string NewFile()
{
    StationRecord stations[StationTableSize] = {};
    GroupCallRecord groups[GroupCallTableSize] = {};
    return PagFileBytes(PagSettings(), stations, 64, groups);
}

// A desktop user: not root, so the checks on the file's permissions hold for
// it, and in one group beside its own.
constexpr uid_t DesktopUser = 65534;
constexpr gid_t DesktopGroup = 65534;
constexpr gid_t SharedGroup = 4242;
constexpr uid_t OtherUser = 4243;
constexpr gid_t ForeignGroup = 4244;   // not among the desktop user's groups

enum class SaveResult { Saved, Refused, NotRun };

// What the desktop user's save of `path` gives. Root passes every check on
// permissions, so the save runs in a child process that is that user.
SaveResult SaveAsDesktopUser(const std::string& path, const std::string& bytes)
{
    const pid_t child = ::fork();
    if (child < 0)
        return SaveResult::NotRun;
    if (child == 0) {
        const gid_t groups[] = {SharedGroup};
        if (::setgroups(1, groups) != 0 || ::setgid(DesktopGroup) != 0 || ::setuid(DesktopUser) != 0)
            ::_exit(2);
        ::_exit(ReplaceFileContents(path, bytes) ? 0 : 1);
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(LongDeadline);
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return SaveResult::NotRun;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1)
        return SaveResult::NotRun;
    return WEXITSTATUS(status) == 0 ? SaveResult::Saved : SaveResult::Refused;
}

} // namespace

TEST_F(PagFileSave, FailureMidwayKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    const std::string bytes = NewFile();
    struct Case {
        const char* what;
        FileReplaceCalls calls;
    } cases[] = {
        {"disk full at once", DiskFullAfter(0)},
        {"disk full in the middle of a line", DiskFullAfter(100)},
        {"disk full before the last byte", DiskFullAfter(bytes.size() - 1)},
        {"flushing to the disk fails", SyncFails()},
        {"renaming fails", [] {
             FileReplaceCalls calls = SystemFileCalls();
             calls.rename = [](const char*, const char*) { errno = EXDEV; return -1; };
             return calls;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("alt.pag", OldFile, 0640);
        EXPECT_FALSE(ReplaceFileContents(PathOf("alt.pag"), bytes, c.calls));
        EXPECT_EQ(ReadFile("alt.pag"), OldFile);
        EXPECT_EQ(ModeOf("alt.pag"), 0640u);

        // A new name: nothing at all is left.
        EXPECT_FALSE(ReplaceFileContents(PathOf("neu.pag"), bytes, c.calls));
        EXPECT_EQ(Names(), std::vector<std::string>{"alt.pag"});
    }
}

// A file with a second name is written in place, since a rename would part
// the names. The room is claimed first, so a full disk found then leaves the
// file as it was; a failure later leaves what had been written, and the save
// says it failed.
TEST_F(PagFileSave, InPlaceKeepsBothNamesAndSaysWhenItFails)
{
    const std::string bytes = NewFile();
    // Longer than the new contents, so that what is left of it shows.
    const std::string old = OldFile + std::string(bytes.size(), '#');
    auto reserveFails = [](int error) {
        FileReplaceCalls calls = SystemFileCalls();
        calls.reserve = [error](int, off_t) { errno = error; return -1; };
        return calls;
    };
    struct Case {
        const char* what;
        FileReplaceCalls calls;
        bool saved;
        std::string contents;   // in both names afterwards
    } cases[] = {
        {"writes on after short writes", ShortWrites(), true, bytes},
        {"room cannot be claimed on this file system", reserveFails(EOPNOTSUPP), true, bytes},
        {"disk full when the room is claimed", reserveFails(ENOSPC), false, old},
        {"disk full in the middle of a line", DiskFullAfter(100), false, bytes.substr(0, 100) + old.substr(100)},
        {"flushing to the disk fails", SyncFails(), false, bytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("alt.pag", old, 0640);
        ASSERT_EQ(::link(PathOf("alt.pag").c_str(), PathOf("zweit.pag").c_str()), 0);
        const ino_t inode = StatusOf("alt.pag").st_ino;

        EXPECT_EQ(ReplaceFileContents(PathOf("alt.pag"), bytes, c.calls), c.saved);
        EXPECT_EQ(ReadFile("alt.pag"), c.contents);
        EXPECT_EQ(ReadFile("zweit.pag"), c.contents);
        const struct stat status = StatusOf("alt.pag");
        EXPECT_EQ(status.st_ino, inode);
        EXPECT_EQ(status.st_nlink, 2u);
        EXPECT_EQ(status.st_mode & 07777, 0640u);
        EXPECT_EQ(Names(), (std::vector<std::string>{"alt.pag", "zweit.pag"}));
        fs::remove(PathOf("alt.pag"));
        fs::remove(PathOf("zweit.pag"));
    }
}

TEST_F(PagFileSave, SavedFileHoldsExactlyTheBytesWithThePermissionsItHad)
{
    const std::string bytes = NewFile();
    struct Case {
        const char* what;
        int oldMode;   // -1: no file yet
        mode_t mask;
        mode_t mode;
        FileReplaceCalls calls;
    } cases[] = {
        {"replaces a private file", 0600, 022, 0600, SystemFileCalls()},
        {"replaces a file others may read", 0644, 077, 0644, SystemFileCalls()},
        {"replaces a file with odd bits", 0751, 022, 0751, SystemFileCalls()},
        {"creates under the usual umask", -1, 022, 0644, SystemFileCalls()},
        {"creates under a strict umask", -1, 077, 0600, SystemFileCalls()},
        {"writes on after short writes", 0640, 022, 0640, ShortWrites()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.oldMode >= 0)
            WriteFile("ziel.pag", OldFile + OldFile + OldFile, static_cast<mode_t>(c.oldMode));
        ::umask(c.mask);
        EXPECT_TRUE(ReplaceFileContents(PathOf("ziel.pag"), bytes, c.calls));
        ::umask(022);
        EXPECT_EQ(ReadFile("ziel.pag"), bytes);
        EXPECT_EQ(ModeOf("ziel.pag"), c.mode);
        EXPECT_EQ(Names(), std::vector<std::string>{"ziel.pag"});
        fs::remove(PathOf("ziel.pag"));
    }
}

TEST_F(PagFileSave, LinkStaysAndTheFileBehindItIsReplaced)
{
    const std::string bytes = NewFile();
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links;   // name, what it points to
        bool fileThere;
    } cases[] = {
        {"absolute link", {{"link.pag", "ABS/echt/ziel.pag"}}, true},
        {"relative link", {{"link.pag", "echt/ziel.pag"}}, true},
        {"link to a link", {{"link.pag", "zwischen.pag"}, {"zwischen.pag", "echt/ziel.pag"}}, true},
        {"link to a file not yet there", {{"link.pag", "echt/ziel.pag"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directory(PathOf("echt"));
        if (c.fileThere)
            WriteFile("echt/ziel.pag", OldFile, 0604);
        std::vector<std::string> expected = {"echt", "echt/ziel.pag"};
        for (const auto& link : c.links) {
            const std::string to = link.second.rfind("ABS/", 0) == 0 ? PathOf(link.second.substr(4)) : link.second;
            fs::create_symlink(to, PathOf(link.first));
            expected.push_back(link.first);
        }
        std::sort(expected.begin(), expected.end());

        ASSERT_TRUE(ReplaceFileContents(PathOf("link.pag"), bytes));
        EXPECT_EQ(ReadFile("echt/ziel.pag"), bytes);
        EXPECT_EQ(ModeOf("echt/ziel.pag"), c.fileThere ? 0604u : 0644u);
        for (const auto& link : c.links) {
            EXPECT_TRUE(fs::is_symlink(PathOf(link.first))) << link.first;
            EXPECT_EQ(fs::read_symlink(PathOf(link.first)).filename(), fs::path(link.second).filename());
        }
        EXPECT_EQ(Names(), expected);
        for (const fs::directory_entry& e : fs::directory_iterator(folder))
            fs::remove_all(e.path());
    }
}

TEST_F(PagFileSave, OnlyARegularFileOrANewNameIsReplaced)
{
    fs::create_directory(PathOf("ordner.pag"));
    WriteFile("ordner.pag/drin", "bleibt", 0644);
    ASSERT_EQ(::mkfifo(PathOf("rohr.pag").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("schleife.pag", PathOf("schleife.pag").c_str()), 0);

    for (const char* name : {"ordner.pag", "rohr.pag", "schleife.pag", "fehlt/neu.pag"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ReplaceFileContents(PathOf(name), NewFile()));
    }
    // What a file dialog gives when it has no path: nothing is created anywhere.
    auto workingFolder = [] {
        std::vector<fs::path> names(fs::directory_iterator("."), fs::directory_iterator{});
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<fs::path> before = workingFolder();
    EXPECT_FALSE(ReplaceFileContents("", NewFile()));
    EXPECT_EQ(workingFolder(), before);
    EXPECT_TRUE(fs::is_directory(PathOf("ordner.pag")));
    EXPECT_TRUE(fs::is_fifo(PathOf("rohr.pag")));
    EXPECT_TRUE(fs::is_symlink(PathOf("schleife.pag")));
    EXPECT_EQ(Names(), (std::vector<std::string>{"ordner.pag", "ordner.pag/drin", "rohr.pag", "schleife.pag"}));
}

// A rename is only as good as the file it leaves: what the file's own
// permissions allow decides whether it is saved, as it would for a write in
// place, and the saved file keeps its owner, group, mode and second name,
// whoever owns the folder. Where a rename could not keep all of them, the
// file is written in place and stays the file it was.
TEST_F(PagFileSave, TheFilesOwnPermissionsDecideAndItsGroupStays)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";
    const std::string bytes = NewFile();
    constexpr uid_t Root = 0;
    struct Case {
        const char* what;
        uid_t owner;
        gid_t group;
        mode_t mode;
        uid_t folderOwner;
        mode_t folderMode;
        bool secondName;
        bool saved;
        bool sameFile;   // the name still leads to the file it led to, not to a new one
        bool byRoot = false;   // saved by root instead of the desktop user
    } cases[] = {
        {"the user's own file, made read-only", DesktopUser, DesktopGroup, 0444, DesktopUser, 0700, false, false, true},
        {"another user's file the user may only read", OtherUser, DesktopGroup, 0644, DesktopUser, 0700, false, false,
         true},
        {"another user's file shared through a group", OtherUser, SharedGroup, 0664, DesktopUser, 0700, false, true,
         true},
        {"the user's own file", DesktopUser, DesktopGroup, 0640, DesktopUser, 0700, false, true, false},
        {"the user's own file in a folder of root's", DesktopUser, DesktopGroup, 0640, Root, 0755, false, true, true},
        {"a shared file in a sticky folder for everyone", OtherUser, SharedGroup, 0664, Root, 01777, false, true,
         true},
        {"the user's own file with a second name", DesktopUser, DesktopGroup, 0640, DesktopUser, 0700, true, true,
         true},
        // The owner may give a new file a group of its own, so the save stays
        // a rename, which keeps the old file whole on a full disk.
        {"the user's own file in a group the user shares", DesktopUser, SharedGroup, 0660, DesktopUser, 0700, false,
         true, false},
        {"the user's own file in a group the user is not in", DesktopUser, ForeignGroup, 0644, DesktopUser, 0700,
         false, true, true},
        {"another user's file, saved by root", OtherUser, SharedGroup, 0664, DesktopUser, 0700, false, true, false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(::chown(folder.c_str(), c.folderOwner, DesktopGroup), 0);
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
        WriteFile("geteilt.pag", OldFile, c.mode);
        ASSERT_EQ(::chown(PathOf("geteilt.pag").c_str(), c.owner, c.group), 0);
        std::vector<std::string> names = {"geteilt.pag"};
        if (c.secondName) {
            ASSERT_EQ(::link(PathOf("geteilt.pag").c_str(), PathOf("zweit.pag").c_str()), 0);
            names.push_back("zweit.pag");
        }
        const ino_t inode = StatusOf("geteilt.pag").st_ino;

        const SaveResult result = c.byRoot ? (ReplaceFileContents(PathOf("geteilt.pag"), bytes) ? SaveResult::Saved
                                                                                                : SaveResult::Refused)
                                           : SaveAsDesktopUser(PathOf("geteilt.pag"), bytes);
        ASSERT_NE(result, SaveResult::NotRun);
        EXPECT_EQ(result, c.saved ? SaveResult::Saved : SaveResult::Refused);
        for (const std::string& name : names)
            EXPECT_EQ(ReadFile(name), c.saved ? bytes : OldFile) << name;
        const struct stat status = StatusOf("geteilt.pag");
        EXPECT_EQ(status.st_uid, c.owner);
        EXPECT_EQ(status.st_gid, c.group);
        EXPECT_EQ(status.st_mode & 07777, c.mode);
        EXPECT_EQ(status.st_nlink, names.size());
        EXPECT_EQ(status.st_ino == inode, c.sameFile);
        EXPECT_EQ(Names(), names);
        for (const std::string& name : names)
            fs::remove(PathOf(name));
    }
}
