/*
 * Checks the digests, the keyed hashes and the password derivation against known results, compared
 * as hex text.
 */
#include "engine/text/digest.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

TEST(Digest, MatchesThePublishedTestVectors) {
    EXPECT_EQ(ToHex(Md5("")), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(ToHex(Md5("The quick brown fox jumps over the lazy dog")),
              "9e107d9d372bb6826bd81d3542a419d6");
    EXPECT_EQ(ToHex(Sha1("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // The second argument of ToHex asks for upper-case digits.
    EXPECT_EQ(ToHex(Sha256("abc"), true),
              "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
    EXPECT_EQ(ToHex(HmacSha256(Bytes("key"), Bytes("The quick brown fox jumps over the lazy dog"))),
              "f7bc83f430538424b13298e6aa6fb143ef4d59a14946175997479dbc2d1a3cd8");
    EXPECT_EQ(ToHex(HmacSha1(Bytes("key"), Bytes("The quick brown fox jumps over the lazy dog"))),
              "de7c9b85b8b78aa6bc8a7a36f70a90701c9db4d9");
    // RFC 6070
    EXPECT_EQ(ToHex(Pbkdf2HmacSha1("password", Bytes("salt"), 2, 20)),
              "ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957");
    // SHA-1 yields 20 bytes a block, so 25 bytes need a second block of which 5 are used; this
    // covers both the block counter and the cut.
    EXPECT_EQ(ToHex(Pbkdf2HmacSha1("passwordPASSWORDpassword",
                                   Bytes("saltSALTsaltSALTsaltSALTsaltSALTsalt"), 4096, 25)),
              "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038");
    // An iteration count of zero is refused.
    EXPECT_THROW(Pbkdf2HmacSha1("p", Bytes("s"), 0, 8), std::invalid_argument);
}

TEST(Digest, HashesTextAsItsUtf8Bytes) {
    // The é is the two bytes C3 A9, so five bytes are hashed for four characters.
    const std::string text = "caf\xC3\xA9";
    EXPECT_EQ(Md5(text), Md5(Bytes(text)));
    EXPECT_EQ(ToHex(Md5(text)), "07117fe4a1ebd544965dc19573183da2");
}

}  // namespace
}  // namespace engine
