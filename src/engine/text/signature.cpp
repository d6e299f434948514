/*
 * Signs and verifies messages with RSA and SHA-256 through OpenSSL's EVP calls. Both entry points
 * parse their PEM text anew with the same helper and hold the key and the digest context in owning
 * pointers, so every early return frees them. An OpenSSL failure comes out as an empty result or
 * false, and nothing is kept from one call to the next.
 */
#include "engine/text/signature.h"

#include <memory>

#include <openssl/evp.h>
#include <openssl/pem.h>

namespace engine {
namespace {

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Context = std::unique_ptr<EVP_MD_CTX, ContextFree>;

Key ReadKey(std::string_view pem, bool isPrivate) {
    // The BIO reads the caller's bytes in place, so `pem` must stay alive until the key is parsed.
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    if (bio == nullptr) return nullptr;
    EVP_PKEY* key = isPrivate ? PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr)
                              : PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    // PEM can hold other kinds of key, such as EC, which would parse and then sign with another
    // algorithm.
    if (key != nullptr && EVP_PKEY_base_id(key) != EVP_PKEY_RSA) {
        EVP_PKEY_free(key);
        return nullptr;
    }
    return Key(key);
}

}  // namespace

std::optional<std::vector<uint8_t>> SignRs256(std::string_view privateKeyPem,
                                              std::span<const uint8_t> message) {
    const Key key = ReadKey(privateKeyPem, true);
    if (!key) return std::nullopt;
    const Context context(EVP_MD_CTX_new());
    size_t length = 0;
    // No padding is chosen, so OpenSSL's default for RSA keys, PKCS #1 v1.5, applies. With a null
    // buffer the sign call only reports the room a signature may need.
    if (!context ||
        EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1 ||
        EVP_DigestSign(context.get(), nullptr, &length, message.data(), message.size()) != 1) {
        return std::nullopt;
    }
    std::vector<uint8_t> signature(length);
    if (EVP_DigestSign(context.get(), signature.data(), &length, message.data(), message.size()) !=
        1) {
        return std::nullopt;
    }
    // The second call sets `length` to the bytes really written, which may be fewer than the room
    // asked for.
    signature.resize(length);
    return signature;
}

bool VerifyRs256(std::string_view publicKeyPem, std::span<const uint8_t> message,
                 std::span<const uint8_t> signature) {
    const Key key = ReadKey(publicKeyPem, false);
    if (!key) return false;
    const Context context(EVP_MD_CTX_new());
    return context &&
           EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) == 1 &&
           EVP_DigestVerify(context.get(), signature.data(), signature.size(), message.data(),
                            message.size()) == 1;
}

}  // namespace engine
