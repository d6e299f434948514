#pragma once

#include <filesystem>
#include <string>

namespace platform {

/// A stable identifier of this installation: a random GUID made on first use and kept in the
/// configuration folder, outside the saves, so that wiping the saves keeps it. A file that cannot
/// be read is kept aside, reported, and replaced by a new identifier. Thread-safe.
class DeviceIdentity {
public:
    static std::string DeviceId();
    /// $XDG_CONFIG_HOME/quorvane, or ~/.config/quorvane when that variable is not set.
    static std::filesystem::path ConfigFolder();
};

}  // namespace platform
