#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Message digests, keyed digests and key derivation, as stored data and back ends expect them.
// Text is hashed as its UTF-8 bytes. All are thread-safe.

using Md5Digest = std::array<uint8_t, 16>;
using Sha1Digest = std::array<uint8_t, 20>;
using Sha256Digest = std::array<uint8_t, 32>;

Md5Digest Md5(std::span<const uint8_t> bytes);
Md5Digest Md5(std::string_view text);
Sha1Digest Sha1(std::span<const uint8_t> bytes);
Sha1Digest Sha1(std::string_view text);
Sha256Digest Sha256(std::span<const uint8_t> bytes);
Sha256Digest Sha256(std::string_view text);

/// SHA-256 of bytes that come in pieces (a file read part by part).
class Sha256Stream {
public:
    Sha256Stream();
    ~Sha256Stream();
    Sha256Stream(const Sha256Stream&) = delete;
    Sha256Stream& operator=(const Sha256Stream&) = delete;
    void Add(std::string_view bytes);
    /// The digest of everything added; the stream is spent afterwards.
    Sha256Digest Finish();

private:
    void* _context;
};

/// HMAC (RFC 2104) with the given key.
Sha1Digest HmacSha1(std::span<const uint8_t> key, std::span<const uint8_t> message);
Sha256Digest HmacSha256(std::span<const uint8_t> key, std::span<const uint8_t> message);

/// PBKDF2 (RFC 2898) with HMAC-SHA1: `length` bytes of key from the password and salt.
std::vector<uint8_t> Pbkdf2HmacSha1(std::string_view password, std::span<const uint8_t> salt,
                                    int iterations, size_t length);

/// Hexadecimal text of bytes, two digits a byte: "d41d8cd9..." (or upper case).
std::string ToHex(std::span<const uint8_t> bytes, bool upperCase = false);

/// The bytes of a text, for the functions above.
inline std::span<const uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace engine
