/*
 * Encrypts text under a key derived from the configured pass phrase and decrypts it again. The
 * result is Base64 of three parts in a row: a random salt, a random initialization vector and the
 * cipher blocks. Decryption reads the first two back from the text, so besides the text only the
 * same pass phrase and derivation settings are needed. The public Encrypt and Decrypt log a
 * failure and pass it on.
 */
#include "data/pellwick_encryption.h"

#include <mcrypt.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>

#include "engine/object/ref.h"
#include "engine/text/base64.h"
#include "engine/text/digest.h"
#include "services/core/config_getter.h"
#include "services/logging/zem_log.h"

namespace pellwick::data {

namespace {

// One length in bytes for the key, salt, vector and cipher block. The block of mcrypt's
// rijndael-256 is 32 bytes, so KEY_SIZE has to be 256 for the layout and padding to fit.
constexpr size_t kBlock = PellwickEncryption::KEY_SIZE / 8;

std::string PassPhrase() {
    const PellwickEncryptionSettings* settings = PellwickEncryptionSettings::Instance();
    if (!settings || settings->PASS_PHRASE.empty())
        throw std::runtime_error("The cipher has no pass phrase setting");
    return settings->PASS_PHRASE;
}

std::vector<uint8_t> DeriveKey(std::span<const uint8_t> salt) {
    return engine::Pbkdf2HmacSha1(PassPhrase(), salt, PellwickEncryption::DERIVATION_ITERATIONS,
                                  kBlock);
}

/// Runs the 256-bit-block Rijndael in CBC mode over whole blocks, in place.
void RunCipher(std::vector<uint8_t>& key, std::span<const uint8_t> vector,
               std::vector<uint8_t>& blocks, bool encrypt) {
    MCRYPT module = mcrypt_module_open(const_cast<char*>("rijndael-256"), nullptr,
                                       const_cast<char*>("cbc"), nullptr);
    if (module == MCRYPT_FAILED) throw std::runtime_error("The Rijndael cipher is not available");
    // Closes the module on each way out, including the throws below.
    const auto close = std::unique_ptr<void, void (*)(void*)>(
        module, [](void* opened) { mcrypt_module_close(static_cast<MCRYPT>(opened)); });
    // A copy, because mcrypt takes the vector through a pointer to writable memory.
    std::vector<uint8_t> iv(vector.begin(), vector.end());
    if (mcrypt_generic_init(module, key.data(), int(key.size()), iv.data()) < 0)
        throw std::runtime_error("The Rijndael cipher refused its key");
    const int failed = blocks.empty() ? 0
                       : encrypt      ? mcrypt_generic(module, blocks.data(), int(blocks.size()))
                                      : mdecrypt_generic(module, blocks.data(), int(blocks.size()));
    mcrypt_generic_deinit(module);
    if (failed != 0) throw std::runtime_error("The Rijndael cipher failed");
}

std::string EncryptText(std::string_view plainText) {
    // Fresh for each call, so encrypting the same text twice gives different results.
    const std::vector<uint8_t> salt = PellwickEncryption::Generate256BitsOfRandomEntropy();
    const std::vector<uint8_t> vector = PellwickEncryption::Generate256BitsOfRandomEntropy();
    std::vector<uint8_t> key = DeriveKey(salt);
    std::vector<uint8_t> blocks(plainText.begin(), plainText.end());
    // Always 1 to 32 bytes, each holding the count: 5 bytes of text get 27 bytes of value 27, and
    // 32 get a whole extra block. The last byte can thus always be read as the count.
    const size_t padding = kBlock - blocks.size() % kBlock;
    blocks.insert(blocks.end(), padding, uint8_t(padding));
    RunCipher(key, vector, blocks, true);
    std::vector<uint8_t> whole = salt;
    whole.insert(whole.end(), vector.begin(), vector.end());
    whole.insert(whole.end(), blocks.begin(), blocks.end());
    return engine::Base64Encode(whole);
}

std::string DecryptText(std::string_view cipherText) {
    const std::optional<std::vector<uint8_t>> whole = engine::Base64Decode(cipherText);
    if (!whole) throw std::runtime_error("The cipher text is not Base64");
    // Salt, vector and at least one cipher block, since even empty text is padded to a full block:
    // 96 bytes at 32 each.
    if (whole->size() < 3 * kBlock || whole->size() % kBlock != 0)
        throw std::runtime_error("The cipher text is too short or cut off");
    const std::span<const uint8_t> bytes(*whole);
    std::vector<uint8_t> key = DeriveKey(bytes.subspan(0, kBlock));
    std::vector<uint8_t> blocks(bytes.begin() + 2 * kBlock, bytes.end());
    RunCipher(key, bytes.subspan(kBlock, kBlock), blocks, false);
    const size_t padding = blocks.back();
    // The count is checked against the block size first, so the loop below stays inside the data.
    bool padded = padding >= 1 && padding <= kBlock;
    for (size_t i = 0; padded && i < padding; ++i) padded = blocks[blocks.size() - 1 - i] == padding;
    if (!padded) throw std::runtime_error("The cipher text's padding is damaged");
    return std::string(blocks.begin(), blocks.end() - std::ptrdiff_t(padding));
}

}  // namespace

PellwickEncryptionSettings* PellwickEncryptionSettings::Instance() {
    return pellwick::services::ConfigGetter::Kept<PellwickEncryptionSettings>(
        "PellwickServices/Encryption", "PellwickEncryption");
}

std::vector<uint8_t> PellwickEncryption::Generate256BitsOfRandomEntropy() {
    std::vector<uint8_t> bytes(kBlock);
    if (RAND_bytes(bytes.data(), int(bytes.size())) != 1)
        throw std::runtime_error("The system's random generator failed");
    return bytes;
}

std::string PellwickEncryption::Encrypt(std::string_view plainText) {
    try {
        return EncryptText(plainText);
    } catch (const std::exception& error) {
        logging::ZemLog::Exception("PellwickEncryption", error);
        // Rethrows the same exception, so callers still have to handle the failure.
        throw;
    }
}

std::string PellwickEncryption::Decrypt(std::string_view cipherText) {
    try {
        return DecryptText(cipherText);
    } catch (const std::exception& error) {
        logging::ZemLog::Exception("PellwickEncryption", error);
        throw;
    }
}

REGISTER_TYPE(PellwickEncryptionSettings, engine::Object) {
    type.FullName("Pellwick.Encryption.PellwickEncryptionSettings")
        .Field("PASS_PHRASE", &PellwickEncryptionSettings::PASS_PHRASE);
}

}  // namespace pellwick::data
