#pragma once

#include <filesystem>
#include <string_view>

namespace engine::testing {

/// A config folder of this test program only (XDG_CONFIG_HOME points at it), holding the
/// secrets the game and the local server share. Their bcrypt salt is of the lowest cost, so that
/// a signed login takes a millisecond rather than most of a second under the sanitisers: tests
/// then log in well within the client's timeout on a loaded machine. The scenarios run the game
/// with the salt a player gets.
const std::filesystem::path& TestConfigFolder(std::string_view name);

}  // namespace engine::testing
