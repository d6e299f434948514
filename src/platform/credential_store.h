#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// The device's protected storage for credentials: secrets that the game keeps for the player
/// and never logs, shows or uploads. On the desktop each one is a file of its own in the folder
/// "credentials" of the data folder, which only the player's account may read (0700 and 0600),
/// written whole or not at all. Names are short words of letters, digits, "." and "_". Main
/// thread.
class CredentialStore {
public:
    /// The secret kept under the name; none when nothing is, or when no data folder is open.
    /// A file that cannot be read counts as none and is logged by name, never by content.
    static std::optional<std::string> Load(std::string_view name);
    /// Keeps the secret under the name; false when it cannot be written (the old one then
    /// stays). An empty secret deletes it.
    static bool Save(std::string_view name, std::string_view secret);
    /// Forgets the secret; true when one was kept.
    static bool Delete(std::string_view name);
};

}  // namespace platform
