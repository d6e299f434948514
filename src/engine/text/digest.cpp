/*
 * Computes digests, HMACs and PBKDF2 keys through OpenSSL and writes bytes as hexadecimal. The
 * one-shot functions pass through two templates that turn an OpenSSL failure into an exception,
 * and the text overloads view their text as bytes and call the span overloads. Sha256Stream
 * instead keeps an OpenSSL context between calls: Add any number of times, then Finish once.
 */
#include "engine/text/digest.h"

#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace engine {
namespace {

// Size must be the digest length of the type (16 for MD5, 20 for SHA-1, 32 for SHA-256), because
// OpenSSL has already written into the array by the time the length is compared.
template <size_t Size>
std::array<uint8_t, Size> Digest(const EVP_MD* type, std::span<const uint8_t> bytes) {
    std::array<uint8_t, Size> digest{};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, type, nullptr) != 1 ||
        length != Size) {
        throw std::runtime_error("digest failed");
    }
    return digest;
}

template <size_t Size>
std::array<uint8_t, Size> Hmac(const EVP_MD* type, std::span<const uint8_t> key,
                               std::span<const uint8_t> message) {
    std::array<uint8_t, Size> digest{};
    unsigned int length = 0;
    // HMAC returns null on failure. The key length goes in as an int, so a key has to fit that
    // range; the message length stays a size_t.
    if (!HMAC(type, key.data(), static_cast<int>(key.size()), message.data(), message.size(),
              digest.data(), &length) ||
        length != Size) {
        throw std::runtime_error("HMAC failed");
    }
    return digest;
}

}  // namespace

Md5Digest Md5(std::span<const uint8_t> bytes) { return Digest<16>(EVP_md5(), bytes); }
Md5Digest Md5(std::string_view text) { return Md5(Bytes(text)); }
Sha1Digest Sha1(std::span<const uint8_t> bytes) { return Digest<20>(EVP_sha1(), bytes); }
Sha1Digest Sha1(std::string_view text) { return Sha1(Bytes(text)); }
Sha256Digest Sha256(std::span<const uint8_t> bytes) { return Digest<32>(EVP_sha256(), bytes); }

// The context belongs to this object and is freed in the destructor, which is why the class cannot
// be copied.
Sha256Stream::Sha256Stream() : _context(EVP_MD_CTX_new()) {
    EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(_context), EVP_sha256(), nullptr);
}

Sha256Stream::~Sha256Stream() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(_context)); }

void Sha256Stream::Add(std::string_view bytes) {
    EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(_context), bytes.data(), bytes.size());
}

Sha256Digest Sha256Stream::Finish() {
    Sha256Digest digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(_context), digest.data(), &length);
    return digest;
}
Sha256Digest Sha256(std::string_view text) { return Sha256(Bytes(text)); }

Sha1Digest HmacSha1(std::span<const uint8_t> key, std::span<const uint8_t> message) {
    return Hmac<20>(EVP_sha1(), key, message);
}

Sha256Digest HmacSha256(std::span<const uint8_t> key, std::span<const uint8_t> message) {
    return Hmac<32>(EVP_sha256(), key, message);
}

std::vector<uint8_t> Pbkdf2HmacSha1(std::string_view password, std::span<const uint8_t> salt,
                                    int iterations, size_t length) {
    if (iterations < 1) throw std::invalid_argument("PBKDF2 needs at least one iteration");
    // Sized beforehand, since OpenSSL fills exactly this many bytes in place.
    std::vector<uint8_t> key(length);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha1(),
                          static_cast<int>(length), key.data()) != 1) {
        throw std::runtime_error("PBKDF2 failed");
    }
    return key;
}

std::string ToHex(std::span<const uint8_t> bytes, bool upperCase) {
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const uint8_t byte : bytes) {
        // High half first: 0xD4 becomes "d4", and 0x0A keeps its leading zero as "0a".
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

}  // namespace engine
