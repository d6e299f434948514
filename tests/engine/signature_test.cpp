#include "engine/text/signature.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base/shared_secrets.h"
#include "engine/text/digest.h"

namespace engine {
namespace {

TEST(SignRs256, SignsWhatOnlyThePublicHalfOfTheSameKeyAccepts) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("qv-signature-" + std::to_string(::getpid())) / "secrets.json";
    const SharedSecrets secrets = SharedSecrets::LoadOrCreate(file);
    std::filesystem::remove_all(file.parent_path());

    const auto signature = SignRs256(secrets.analyticsPrivateKeyPem, Bytes("header.claims"));
    ASSERT_TRUE(signature);
    EXPECT_EQ(signature->size(), 256u);  // RSA 2048
    // PKCS #1 v1.5 is deterministic: the same message gives the same signature.
    EXPECT_EQ(SignRs256(secrets.analyticsPrivateKeyPem, Bytes("header.claims")), signature);
    EXPECT_TRUE(VerifyRs256(secrets.analyticsPublicKeyPem, Bytes("header.claims"), *signature));
    EXPECT_FALSE(VerifyRs256(secrets.analyticsPublicKeyPem, Bytes("header.claimz"), *signature));
    EXPECT_FALSE(VerifyRs256(secrets.analyticsPrivateKeyPem, Bytes("header.claims"), *signature));

    for (const std::string_view bad : {"", "not a key", "-----BEGIN PRIVATE KEY-----\nAAAA\n"}) {
        EXPECT_FALSE(SignRs256(bad, Bytes("x"))) << bad;
    }
}

}  // namespace
}  // namespace engine
