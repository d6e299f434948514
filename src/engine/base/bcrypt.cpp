/*
 * Hashes text with bcrypt through the crypt library, makes salts for it and compares strings
 * without stopping early.
 */
#include "engine/base/bcrypt.h"

#include <crypt.h>

#include <stdexcept>

namespace engine {

std::optional<std::string> BcryptHash(std::string_view text, std::string_view salt) {
    // crypt_rn reads C strings, so a NUL would end the text early and give different texts the
    // same hash.
    if (text.find('\0') != std::string_view::npos || salt.size() != 29 ||
        salt.substr(0, 1) != "$") {
        return std::nullopt;
    }
    const std::string phrase(text);
    const std::string setting(salt);
    crypt_data data{};
    const char* hash = crypt_rn(phrase.c_str(), setting.c_str(), &data, sizeof data);
    if (hash == nullptr || hash[0] != '$') return std::nullopt;
    std::string result(hash);
    // The 29 characters of the setting and 31 of hash make 60.
    if (result.size() != 60) return std::nullopt;
    return result;
}

std::string NewBcryptSalt(int cost) {
    char salt[CRYPT_GENSALT_OUTPUT_SIZE] = {};
    if (crypt_gensalt_rn("$2a$", static_cast<unsigned long>(cost), nullptr, 0, salt, sizeof salt) ==
        nullptr) {
        throw std::runtime_error("Could not make a bcrypt salt");
    }
    return salt;
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
    // Differences gather by OR: for "ab" and "abc" both pairs match, but the 1 set here still
    // makes the answer false.
    unsigned difference = a.size() == b.size() ? 0u : 1u;
    const size_t length = std::min(a.size(), b.size());
    for (size_t i = 0; i < length; ++i) {
        difference |= static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]);
    }
    return difference == 0;
}

}  // namespace engine
