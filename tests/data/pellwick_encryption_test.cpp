/*
 * Checks that encrypted texts read back whole, that one text encrypts differently each time, and
 * that a flipped bit or malformed input never yields the original text.
 */
#include "data/pellwick_encryption.h"

#include <stdexcept>

#include "engine/text/base64.h"
#include "support/engine_test.h"

namespace pellwick::data {
namespace {

class PellwickEncryptionTest : public engine::testing::EngineTest {};

TEST_F(PellwickEncryptionTest, TextsComeBackAndEncipherDifferentlyEachTime) {
    // Each size is 64 bytes plus the text padded up to a multiple of 32, with at least one byte of
    // padding: 9 characters take 32, exactly 32 take 64, and 1000 take 1024.
    const struct {
        std::string text;
        size_t bytes;  // before Base64
    } cases[] = {
        {"", 96},
        {"coins=120", 96},
        {std::string(32, 'k'), 128},
        {"Überholspur 🏁 ünd ß", 96},
        {std::string(1000, 'z'), 64 + 1024},
    };
    for (const auto& c : cases) {
        const std::string first = PellwickEncryption::Encrypt(c.text);
        const std::string second = PellwickEncryption::Encrypt(c.text);
        EXPECT_NE(first, second) << c.text;
        EXPECT_EQ(engine::Base64Decode(first)->size(), c.bytes) << c.text;
        EXPECT_EQ(PellwickEncryption::Decrypt(first), c.text);
        EXPECT_EQ(PellwickEncryption::Decrypt(second), c.text);
    }
    // 96 bytes make 32 groups of three, each four characters of Base64.
    EXPECT_EQ(PellwickEncryption::Encrypt("").size(), 128u);
}

TEST_F(PellwickEncryptionTest, DamagedCipherTextFailsOrReadsAsAnotherText) {
    const std::string text = "the player's secret progress, long enough for two blocks";
    const std::vector<uint8_t> whole = *engine::Base64Decode(PellwickEncryption::Encrypt(text));
    // These are the edges of the first two 32-byte stretches, the first byte after them and the
    // last of all.
    for (const size_t at : {size_t(0), size_t(31), size_t(32), size_t(63), size_t(64),
                            whole.size() - 1}) {
        std::vector<uint8_t> damaged = whole;
        damaged[at] ^= 0x01;
        try {
            EXPECT_NE(PellwickEncryption::Decrypt(engine::Base64Encode(damaged)), text) << at;
        } catch (const std::runtime_error&) {
        }
    }
}

TEST_F(PellwickEncryptionTest, MalformedCipherTextFails) {
    // One byte less than the 64 that accompany any text.
    const std::vector<uint8_t> shortBytes(63, 7);
    for (const std::string& bad : {std::string("not base64!"), engine::Base64Encode(shortBytes),
                                   std::string()}) {
        EXPECT_THROW(PellwickEncryption::Decrypt(bad), std::runtime_error) << bad;
    }
}

}  // namespace
}  // namespace pellwick::data
