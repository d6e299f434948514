#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/object.h"
#include "engine/reflect/reflect.h"

namespace pellwick::data {

/// The cipher's settings ("PellwickServices/Encryption/PellwickEncryption"): the pass phrase
/// every key is derived from. Texts enciphered under one pass phrase decipher only under it.
class PellwickEncryptionSettings : public engine::Object {
public:
    /// The asset, loaded on first use; null (logged) while it is missing.
    static PellwickEncryptionSettings* Instance();

    /// 32 printable characters.
    std::string PASS_PHRASE;

private:
    REFLECT(PellwickEncryptionSettings);
};

/// Turns a text into printable cipher text and back: a key derived from the pass phrase and a
/// fresh salt, with a fresh initialisation vector, so one text enciphers differently each time.
/// The result is Base64 of the 32-byte salt, then the 32-byte vector, then the text run through
/// 256-bit-block Rijndael (CBC, PKCS #7 padded). Stateless; any thread, once
/// the settings were loaded on the main thread.
class PellwickEncryption {
public:
    /// Throws std::runtime_error, logged, when the platform's cryptography fails or the pass
    /// phrase setting is missing.
    static std::string Encrypt(std::string_view plainText);
    /// Throws std::runtime_error, logged, for text that is not Base64, too short, enciphered
    /// under another pass phrase or damaged.
    static std::string Decrypt(std::string_view cipherText);
    /// 32 bytes from the system's cryptographically strong generator.
    static std::vector<uint8_t> Generate256BitsOfRandomEntropy();

    static constexpr int KEY_SIZE = 256;
    static constexpr int DERIVATION_ITERATIONS = 1000;
};

/// The package's version text; nothing reads it.
struct EncryptionVersion {
    static constexpr const char* Version = "2.0.1";
};

}  // namespace pellwick::data
