#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

/// The secrets that the game and its local server share: the bcrypt salt of signed back-end
/// requests and the key pair of the analytics access-token assertion. They are made once, by
/// whichever process starts first, into one file readable by its owner only, and never travel with
/// the game's files. Safe to call from any thread; two processes that race to make the file end
/// up reading the same one.
struct SharedSecrets {
    std::string bcryptSalt;              // "$2a$10$" and 22 characters
    std::string analyticsPrivateKeyPem;  // RSA 2048, PKCS #8 PEM: signs the assertion
    std::string analyticsPublicKeyPem;   // its public half, in SubjectPublicKeyInfo PEM: checks it

    /// What the desktop's games service gives with a user id it vouches for, and the server
    /// checks before it links that id to a player: an HMAC-SHA256 of the id, in lower-case
    /// hexadecimal, under a key of its own drawn from the private key (so the file keeps its form).
    std::string VouchFor(std::string_view id) const;

    /// $XDG_CONFIG_HOME/quorvane/secrets.json, or ~/.config/quorvane/secrets.json.
    static std::filesystem::path DefaultFile();

    /// Reads the file, or makes it (and its folder) when it does not exist, with a new salt of
    /// `bcryptCost` (tests make cheap ones, so that a signed login under the sanitisers takes
    /// milliseconds). Throws std::runtime_error naming the file when it cannot be made or read,
    /// is malformed, or can be read by anyone but its owner; an existing file is never rewritten.
    static SharedSecrets LoadOrCreate(const std::filesystem::path& file = DefaultFile(),
                                      int bcryptCost = 10);
};

}  // namespace engine
