#include "engine/storage/data_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fmt/format.h>

#include "engine/base/log.h"
#include "engine/storage/files.h"
#include "engine/storage/preferences.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

struct OpenFolder {
    fs::path path;
    int folderFd = -1;
    int lockFd = -1;
};

OpenFolder current;

fs::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
    throw DataFolderError(
        "cannot find the home folder: neither HOME nor the user database names it");
}

/// Takes an exclusive lock on `fd`, which is closed when the lock cannot be had.
void TakeLock(int fd, const fs::path& folder) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return;
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) {
        throw DataFolderHeldError(
            fmt::format("another copy of the game is running with the data folder {}",
                        folder.string()),
            folder);
    }
    throw DataFolderError(
        fmt::format("cannot lock the data folder {}: {}", folder.string(), std::strerror(error)));
}

/// Takes the locks that keep a second copy out: the folder's own descriptor, which nothing can
/// unlink from under the holder, and the lock file that earlier versions take.
OpenFolder Lock(const fs::path& folder) {
    OpenFolder locked;
    locked.folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (locked.folderFd < 0) {
        throw DataFolderError(fmt::format("cannot open the data folder {}: {}", folder.string(),
                                          std::strerror(errno)));
    }
    TakeLock(locked.folderFd, folder);
    const fs::path file = folder / DataFolder::LockFile;
    locked.lockFd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (locked.lockFd < 0) {
        const int error = errno;
        ::close(locked.folderFd);
        throw DataFolderError(fmt::format("cannot open the lock of the data folder {}: {}",
                                          folder.string(), std::strerror(error)));
    }
    try {
        TakeLock(locked.lockFd, folder);
    } catch (...) {
        ::close(locked.folderFd);
        throw;
    }
    return locked;
}

}  // namespace

fs::path DataFolder::DefaultPath() {
    // Relative values of the XDG variables do not count, by the freedesktop rules.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        return fs::path(data) / "quorvane";
    return HomeFolder() / ".local" / "share" / "quorvane";
}

void DataFolder::Open(fs::path folder) {
    Close();
    if (folder.empty()) folder = DefaultPath();
    folder = fs::absolute(folder).lexically_normal();
    if (!folder.has_filename()) folder = folder.parent_path();  // a trailing slash
    try {
        Files::CreateFolder(folder);
    } catch (const FileError& error) {
        throw DataFolderError(fmt::format("cannot make the data folder: {}", error.what()));
    }
    // Saves are the player's alone, also in a folder made by an earlier version or by hand.
    if (::chmod(folder.c_str(), 0700) != 0) {
        Log::Warning(fmt::format("cannot make the data folder {} owner-only: {}", folder.string(),
                                 std::strerror(errno)),
                     "DataFolder");
    }
    current = Lock(folder);
    current.path = folder;
    Files::RemoveLeftovers(folder);
    Preferences::Open(folder / PreferencesFile);
}

void DataFolder::Close() {
    if (current.lockFd < 0) return;
    Preferences::Close();
    ::close(current.lockFd);
    ::close(current.folderFd);
    current = {};
}

bool DataFolder::IsOpen() { return current.lockFd >= 0; }

const fs::path& DataFolder::Path() {
    if (!IsOpen()) throw std::logic_error("the data folder is not open");
    return current.path;
}

}  // namespace engine
