#pragma once

#include <filesystem>
#include <string>

namespace platform {

/// A stable identifier of this installation: a random GUID made on first use and kept in the
/// configuration folder, outside the saves, so that wiping the saves keeps it. A file that cannot
/// be read is kept aside, reported, and replaced by a new identifier. Thread-safe.
class DeviceIdentity {
public:
    /// The identifier, on disk before it is answered (a failed write is logged and the
    /// identifier still answered, for this run only). Waits while `Prepare`'s job is reading or
    /// writing it.
    static std::string DeviceId();
    /// Reads the identifier, or makes and writes a new one, on the disk worker, so that a first
    /// start does not sync a file on the game's thread; `DeviceId` then answers from memory.
    static void Prepare();
    /// $XDG_CONFIG_HOME/quorvane, or ~/.config/quorvane when that variable is not set.
    static std::filesystem::path ConfigFolder();
};

}  // namespace platform
