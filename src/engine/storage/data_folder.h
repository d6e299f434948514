#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

namespace engine {

/// The data folder cannot be taken: another running copy holds it, or it cannot be made.
class DataFolderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Another running copy of the game holds the data folder.
class DataFolderHeldError : public DataFolderError {
public:
    DataFolderHeldError(const std::string& message, std::filesystem::path folder)
        : DataFolderError(message), _folder(std::move(folder)) {}
    /// The folder, as the copy that holds it opened it.
    const std::filesystem::path& Folder() const { return _folder; }

private:
    std::filesystem::path _folder;
};

/// The folder that holds the player's saves, owned by one running copy of the game at a time.
///
/// Opening makes the folder owner-only (0700), takes an operating-system lock on a file in it,
/// which the kernel releases when the process ends however it ends, clears the temporaries of
/// writes that a kill interrupted, and opens the preferences kept in it. Main thread.
class DataFolder {
public:
    /// $XDG_DATA_HOME/quorvane, or ~/.local/share/quorvane when that variable is not set.
    static std::filesystem::path DefaultPath();

    /// Takes `folder` (the default path when empty). Throws DataFolderError naming the folder
    /// when it cannot be made, DataFolderHeldError when another copy holds it; opening a second
    /// folder closes the first.
    static void Open(std::filesystem::path folder = {});
    /// Gives the folder up without saving anything (at exit, and between tests).
    static void Close();
    static bool IsOpen();
    /// The open folder; throws std::logic_error when none is open.
    static const std::filesystem::path& Path();

    /// The preferences file inside the folder.
    static constexpr const char* PreferencesFile = "preferences.json";
    /// The lock file that earlier versions take; the folder's own descriptor is locked too, so
    /// that deleting this file lets no second copy in.
    static constexpr const char* LockFile = ".lock";
};

}  // namespace engine
