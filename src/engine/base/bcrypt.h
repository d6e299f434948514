#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// The bcrypt hash of a text under a salt in the standard 29-character form ("$2a$10$" and 22
/// characters of bcrypt's base-64 alphabet), as the 60-character bcrypt string. None when the salt
/// is malformed or the text holds a NUL character. Only the first 72 bytes of the text count.
std::optional<std::string> BcryptHash(std::string_view text, std::string_view salt);

/// A new random salt of bcrypt version 2a at the given cost, in the 29-character form.
std::string NewBcryptSalt(int cost = 10);

/// Whether two texts are equal, in a time that does not depend on where they first differ.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

}  // namespace engine
