/*
 * Writes, reads and manages files through POSIX calls. An atomic write fills a uniquely named
 * temporary beside the target, syncs it, renames it over the target and can then sync the folder,
 * so a reader finds the old content or the new, never a mix. The steps of writing, syncing and
 * renaming first ask a shared fault seam, which can make them fail with a chosen errno.
 * Temporaries left by interrupted writes are hidden from listings and removed by a separate sweep.
 */
#include "engine/storage/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>

#include <fmt/format.h>

#include "engine/base/log.h"
#include "engine/time/clock.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

std::mutex hookMutex;
Files::FaultHook faultHook;
std::atomic<bool> diskFull{false};
std::atomic<uint64_t> partialCounter{0};

std::string_view StepName(FileStep step) {
    switch (step) {
        case FileStep::Open:
            return "open";
        case FileStep::Write:
            return "write";
        case FileStep::Sync:
            return "sync";
        case FileStep::Rename:
            return "rename";
        case FileStep::SyncFolder:
            return "sync folder";
    }
    return "?";
}

/// The errno that the fault seam asks this step to fail with, or 0.
int InjectedFault(FileStep step, const fs::path& path) {
    if (step == FileStep::Write && diskFull.load()) return ENOSPC;
    Files::FaultHook hook;
    {
        std::lock_guard lock(hookMutex);
        // The hook is copied under the lock and called outside it, so a hook may itself call
        // SetFaultHook without deadlock.
        hook = faultHook;
    }
    return hook ? hook(step, path) : 0;
}

[[noreturn]] void Fail(std::string_view what, const fs::path& path, int code) {
    throw FileError(fmt::format("cannot {} {}: {}", what, path.string(), std::strerror(code)),
                    code);
}

/// Closes a descriptor when it goes, unless released.
class Descriptor {
public:
    explicit Descriptor(int fd) : _fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (_fd >= 0) ::close(_fd);
    }
    int Get() const { return _fd; }
    /// Closes now and answers the errno of a failed close, or 0.
    int Close() {
        // The member becomes -1 before the close, so the destructor does not close the same number
        // again, even when this close fails.
        const int fd = std::exchange(_fd, -1);
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int _fd;
};

// write may take fewer bytes than offered: if it takes 4 of 10, the next round offers the last 6.
// An interrupted call is repeated; another error can leave part of the data written.
int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(size_t(written));
    }
    return 0;
}

/// Writes the temporary file of `target` completely and durably; answers the failed step and
/// errno.
std::pair<FileStep, int> WritePartial(const fs::path& target, const fs::path& partial,
                                      std::string_view bytes) {
    // Faults are asked for under the target's path, so a hook need not know the temporary's name.
    if (const int fault = InjectedFault(FileStep::Open, target)) return {FileStep::Open, fault};
    Descriptor fd(::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.Get() < 0) return {FileStep::Open, errno};
    if (const int fault = InjectedFault(FileStep::Write, target)) return {FileStep::Write, fault};
    if (const int error = WriteAll(fd.Get(), bytes)) return {FileStep::Write, error};
    if (const int fault = InjectedFault(FileStep::Sync, target)) return {FileStep::Sync, fault};
    if (::fsync(fd.Get()) != 0) return {FileStep::Sync, errno};
    // A failed close can mean the data never reached the disk (network file systems).
    if (const int error = fd.Close()) return {FileStep::Write, error};
    // An errno of 0 means success; the step beside it then has no meaning.
    return {FileStep::Open, 0};
}

std::string UtcStamp() {
    const time_t seconds =
        time_t((Clock::UtcNowTicks() - Clock::UnixEpochTicks) / Clock::TicksPerSecond);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

}  // namespace

void Files::SyncFolder(const fs::path& folder) {
    int error = InjectedFault(FileStep::SyncFolder, folder);
    if (error == 0) {
        Descriptor fd(
            ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        // errno is taken here, before the descriptor's own close can change it.
        if (fd.Get() < 0 || ::fsync(fd.Get()) != 0) error = errno;
    }
    if (error != 0) {
        // The files themselves are complete; at worst a power cut now brings back old ones whole.
        Log::Warning(
            fmt::format("cannot sync folder {}: {}", folder.string(), std::strerror(error)),
            "Files");
    }
}

// The temporary lies in the target's folder because rename cannot cross file systems. When a step
// up to the rename fails, the temporary is removed, FileError is thrown and an earlier file keeps
// its content. With a folderSync other than Now, a power cut may undo the rename until the folder
// is synced.
void Files::WriteAtomic(const fs::path& path, std::string_view bytes, FolderSync folderSync) {
    const fs::path folder = path.parent_path();
    if (!folder.empty()) CreateFolder(folder);
    fs::path partial = path;
    // Process id and counter keep concurrent writers of one file apart: the first write in process
    // 42, to a.json, uses a.json.42-0 plus the suffix.
    partial += fmt::format(".{}-{}{}", ::getpid(), partialCounter.fetch_add(1), PartialSuffix);

    const auto [step, error] = WritePartial(path, partial, bytes);
    if (error != 0) {
        ::unlink(partial.c_str());
        Fail(StepName(step), path, error);
    }
    int renameError = InjectedFault(FileStep::Rename, path);
    if (renameError == 0 && ::rename(partial.c_str(), path.c_str()) != 0) renameError = errno;
    if (renameError != 0) {
        ::unlink(partial.c_str());
        Fail("replace", path, renameError);
    }
    if (folderSync == FolderSync::Now) SyncFolder(folder);
}

// Neither atomic nor synced: a failure can leave part of the bytes at the end, and durability
// needs a later Sync. Unlike WriteAtomic, it does not make a missing folder.
void Files::Append(const fs::path& path, std::string_view bytes) {
    if (const int fault = InjectedFault(FileStep::Open, path)) Fail("open", path, fault);
    Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
    if (fd.Get() < 0) Fail("open", path, errno);
    if (const int fault = InjectedFault(FileStep::Write, path)) Fail("write", path, fault);
    if (const int error = WriteAll(fd.Get(), bytes)) Fail("write", path, error);
    if (const int error = fd.Close()) Fail("write", path, error);
}

// Flushing applies to the file, not to the descriptor that wrote it, so a fresh one covers earlier
// appends. Without O_CREAT, a missing file throws.
void Files::Sync(const fs::path& path) {
    Descriptor fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
    if (fd.Get() < 0) Fail("open", path, errno);
    if (const int fault = InjectedFault(FileStep::Sync, path)) Fail("sync", path, fault);
    if (::fdatasync(fd.Get()) != 0) Fail("sync", path, errno);
}

void Files::Move(const fs::path& from, const fs::path& to) {
    int error = InjectedFault(FileStep::Rename, to);
    if (error == 0 && ::rename(from.c_str(), to.c_str()) != 0) error = errno;
    if (error != 0) Fail("replace", to, error);
    SyncFolder(to.parent_path());
}

// The result is empty only when the path does not exist; a file without content gives an empty
// string, and other failures throw.
std::optional<std::string> Files::Read(const fs::path& path) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) {
        if (errno == ENOENT) return std::nullopt;
        Fail("read", path, errno);
    }
    struct stat info{};
    if (::fstat(fd.Get(), &info) != 0) Fail("read", path, errno);
    if (S_ISDIR(info.st_mode)) Fail("read", path, EISDIR);
    std::string text;
    // The size only sets the reservation; the loop reads until the end, so a file that grows
    // meanwhile is not cut off at the old size.
    text.reserve(size_t(std::max<off_t>(info.st_size, 0)));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            Fail("read", path, errno);
        }
        if (got == 0) break;
        text.append(buffer, size_t(got));
    }
    return text;
}

// Any failure of stat answers false, including a denied one, and a folder answers true.
bool Files::Exists(const fs::path& path) {
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0;
}

bool Files::Delete(const fs::path& path) {
    if (::unlink(path.c_str()) == 0) return true;
    if (errno == ENOENT) return false;
    Fail("delete", path, errno);
}

namespace {

/// `folder`/`name` in room this thread keeps.
const char* JoinedPath(std::string_view folder, std::string_view name) {
    // The returned pointer holds until the next call on the same thread. Keeping the string lets
    // later lookups reuse its storage.
    thread_local std::string joined;
    joined.assign(folder);
    if (!joined.empty() && joined.back() != '/') joined += '/';
    joined.append(name);
    return joined.c_str();
}

}  // namespace

bool Files::Exists(std::string_view folder, std::string_view name) {
    struct stat info{};
    return ::stat(JoinedPath(folder, name), &info) == 0;
}

bool Files::Delete(std::string_view folder, std::string_view name) {
    const char* path = JoinedPath(folder, name);
    if (::unlink(path) == 0) return true;
    if (errno == ENOENT) return false;
    Fail("delete", fs::path(path), errno);
}

// A missing folder gives an empty list, while other failures to open it throw. Folder order is
// unspecified, so names are sorted as strings: "10" comes before "9".
std::vector<std::string> Files::List(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) {
        if (error == std::errc::no_such_file_or_directory) return names;
        Fail("list", folder, error.value());
    }
    for (const fs::directory_entry& entry : it) {
        if (!entry.is_regular_file(error)) continue;
        std::string name = entry.path().filename().string();
        if (name.ends_with(PartialSuffix)) continue;
        names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

void Files::CreateFolder(const fs::path& folder) {
    struct stat info{};
    if (::stat(folder.c_str(), &info) == 0) {
        if (!S_ISDIR(info.st_mode)) Fail("make folder", folder, ENOTDIR);
        return;
    }
    const fs::path parent = folder.parent_path();
    // Parents are made first; the recursion ends at an existing folder or at the root, which is
    // its own parent.
    if (!parent.empty() && parent != folder) CreateFolder(parent);
    // EEXIST is accepted because another process or thread may make the folder between stat and
    // mkdir.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) Fail("make folder", folder, errno);
}

// Must not run beside writers in this folder, whose unfinished temporaries would match;
// DataFolder::Open calls it once it holds the lock. Failures to open the folder or remove a file
// are passed over.
void Files::RemoveLeftovers(const fs::path& folder) {
    std::error_code error;
    fs::recursive_directory_iterator it(folder, error);
    if (error) return;
    for (const fs::directory_entry& entry : it) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(PartialSuffix) && entry.is_regular_file(error))
            fs::remove(entry.path(), error);
    }
}

fs::path Files::KeepAside(const fs::path& path, std::string_view reason) {
    const fs::path aside = path.parent_path() / AsideFolder;
    CreateFolder(aside);
    const std::string stem = path.filename().string() + "." + UtcStamp();
    fs::path target = aside / stem;
    // The stamp counts whole seconds, so a second copy of the same file within one second gets
    // "-2" and the next "-3", rather than replacing an earlier one.
    for (int copy = 2; Exists(target); ++copy) target = aside / fmt::format("{}-{}", stem, copy);
    if (::rename(path.c_str(), target.c_str()) != 0) Fail("move aside", path, errno);
    SyncFolder(path.parent_path());
    Log::Error(fmt::format("{} cannot be read ({}); it was kept aside as {}", path.string(), reason,
                           target.string()),
               "Files");
    return target;
}

void Files::SetFaultHook(FaultHook hook) {
    std::lock_guard lock(hookMutex);
    faultHook = std::move(hook);
}

// Makes each Write step fail with ENOSPC before the hook is asked; opening and reading go on as
// usual.
void Files::SetDiskFull(bool full) { diskFull.store(full); }

bool Files::IsDiskFull() { return diskFull.load(); }

}  // namespace engine
