#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

/// RSASSA-PKCS1-v1_5 with SHA-256 (the RS256 of JSON Web Tokens) over `message`, with an RSA
/// private key in PEM (PKCS #8 or PKCS #1). Nothing when the key cannot be read or is not RSA.
/// Thread-safe.
std::optional<std::vector<uint8_t>> SignRs256(std::string_view privateKeyPem,
                                              std::span<const uint8_t> message);

/// Whether `signature` is an RS256 signature of `message` by the key whose public half is
/// `publicKeyPem` (SubjectPublicKeyInfo PEM).
bool VerifyRs256(std::string_view publicKeyPem, std::span<const uint8_t> message,
                 std::span<const uint8_t> signature);

}  // namespace engine
