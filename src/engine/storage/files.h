#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The steps of a file write, in the order they happen; the fault seam names them.
enum class FileStep : uint8_t { Open, Write, Sync, Rename, SyncFolder };

/// When a write makes its rename durable: at once, or with the next `Files::SyncFolder`.
enum class FolderSync : uint8_t { Now, Later };

/// A file operation that failed. The text names the file, the step and the system's reason.
class FileError : public std::runtime_error {
public:
    FileError(const std::string& what, int code) : std::runtime_error(what), _code(code) {}
    /// The errno value behind the failure.
    int Code() const { return _code; }

private:
    int _code;
};

/// The one way the game reads and writes its own files: every save goes through here.
///
/// A write replaces a file as one step: the bytes go to a temporary file beside it, which is
/// synced and renamed over the old one, and then the folder is synced. After a kill, a power cut
/// or a full disk the file is therefore either wholly old or wholly new. Files and folders are
/// made readable by their owner only (0600 and 0700).
///
/// Tests and the scenario driver's "disk full" make any step of a write fail through
/// `SetFaultHook` and `SetDiskFull`. Thread-safe: disk jobs call it from worker threads.
class Files {
public:
    /// Replaces the file at `path` with `bytes`, making missing folders on the way. Throws
    /// FileError when any step fails; the old file is then untouched and no temporary is left.
    /// With `FolderSync::Later` the folder is left for the caller to sync: the file is whole,
    /// old or new, after any failure, and new after a power cut once `SyncFolder` has returned.
    /// For several files of one folder written together, which one sync of it then serves.
    static void WriteAtomic(const std::filesystem::path& path, std::string_view bytes,
                            FolderSync folderSync = FolderSync::Now);
    /// Makes the renames made in `folder` durable. A failure is logged as a warning, naming the
    /// folder: each file in it is then still whole, old or new, after a power cut.
    static void SyncFolder(const std::filesystem::path& folder);
    /// The whole file, or nothing when it does not exist. Throws FileError when it exists but
    /// cannot be read.
    static std::optional<std::string> Read(const std::filesystem::path& path);
    static bool Exists(const std::filesystem::path& path);
    /// The same for `name` in `folder`, the path made in room kept by the calling thread: a
    /// look-up or a delete that is asked often allocates nothing.
    static bool Exists(std::string_view folder, std::string_view name);
    /// Adds `bytes` at the end of the file, making it when missing: for downloads that are
    /// resumed, never for saves. Throws FileError when opening or writing fails; what was
    /// written before stays.
    static void Append(const std::filesystem::path& path, std::string_view bytes);
    /// Makes the bytes already in a file durable, as a write does before its rename: for a file
    /// written by Append that is to be moved into place. Throws FileError naming the file when
    /// it cannot be opened or synced; the file is then as it was, its bytes not known to be on
    /// the disk.
    static void Sync(const std::filesystem::path& path);
    /// Renames a file over another one in the same folder as one step, and syncs the folder.
    /// Throws FileError when it fails; both files are then as they were.
    static void Move(const std::filesystem::path& from, const std::filesystem::path& to);
    /// Deletes a file; false when there was none. Throws FileError when it cannot be deleted.
    static bool Delete(const std::filesystem::path& path);
    static bool Delete(std::string_view folder, std::string_view name);
    /// The names of the regular files directly in `folder`, sorted; none when the folder is
    /// missing. Temporaries of writes that never finished are left out.
    static std::vector<std::string> List(const std::filesystem::path& folder);
    /// Makes a folder and its missing parents; the folders it makes are owner-only.
    static void CreateFolder(const std::filesystem::path& folder);
    /// Deletes the temporaries that interrupted writes left anywhere below `folder`. Only the
    /// copy that holds the data folder's lock may call this.
    static void RemoveLeftovers(const std::filesystem::path& folder);

    /// Moves a file that cannot be read out of the way, into the folder "unreadable" beside it,
    /// under its own name with the time appended, so that it is never overwritten by defaults.
    /// Logs an error naming the file, the reason and where it went; answers the new path.
    static std::filesystem::path KeepAside(const std::filesystem::path& path,
                                           std::string_view reason);

    /// Decides whether a step of writing the file at `path` fails: answers an errno value to
    /// fail with, or 0.
    using FaultHook = std::function<int(FileStep step, const std::filesystem::path& path)>;
    /// Installs the fault seam; null removes it.
    static void SetFaultHook(FaultHook hook);
    /// While full, every write fails at its write step with "No space left on device".
    static void SetDiskFull(bool full);
    static bool IsDiskFull();

    /// The suffix of the temporaries of writes in progress.
    static constexpr std::string_view PartialSuffix = ".qv-partial";
    /// The folder beside a file that receives it when it cannot be read.
    static constexpr std::string_view AsideFolder = "unreadable";
};

}  // namespace engine
