#include "engine/base/shared_secrets.h"
#include "engine/base/bcrypt.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace engine {
namespace {

std::filesystem::path FreshFolder(const char* name) {
    const auto folder =
        std::filesystem::temp_directory_path() / fmt::format("qv-secrets-{}-{}", name, ::getpid());
    std::filesystem::remove_all(folder);
    return folder;
}

TEST(Bcrypt, HashesWithTheGivenSaltAndRefusesMalformedOnes) {
    const std::string salt = NewBcryptSalt(4);
    ASSERT_EQ(salt.size(), 29u);
    EXPECT_EQ(salt.substr(0, 7), "$2a$04$");
    const auto hash = BcryptHash("device1700000000", salt);
    ASSERT_TRUE(hash);
    EXPECT_EQ(hash->size(), 60u);
    EXPECT_EQ(hash->substr(0, 29), salt);
    EXPECT_EQ(BcryptHash("device1700000000", salt), hash);
    EXPECT_NE(BcryptHash("device1700000001", salt), hash);
    for (const std::string_view bad : {"", "$2a$10$short", "plain-text-without-a-prefix!!"}) {
        EXPECT_FALSE(BcryptHash("x", bad)) << bad;
    }
    EXPECT_FALSE(BcryptHash(std::string_view("a\0b", 3), salt));
    EXPECT_TRUE(ConstantTimeEquals(*hash, *hash));
    EXPECT_FALSE(ConstantTimeEquals(*hash, hash->substr(0, 59) + "x"));
}

TEST(SharedSecrets, RacingProcessesShareOneOwnerOnlyFile) {
    const auto folder = FreshFolder("race");
    const auto file = folder / "quorvane" / "secrets.json";
    std::vector<SharedSecrets> seen(4);
    std::vector<std::thread> threads;
    for (auto& slot : seen)
        threads.emplace_back([&slot, &file] { slot = SharedSecrets::LoadOrCreate(file); });
    for (auto& thread : threads) thread.join();
    for (const auto& secrets : seen) {
        EXPECT_EQ(secrets.bcryptSalt, seen[0].bcryptSalt);
        EXPECT_EQ(secrets.analyticsPrivateKeyPem, seen[0].analyticsPrivateKeyPem);
    }
    EXPECT_EQ(seen[0].bcryptSalt.substr(0, 7), "$2a$10$");
    EXPECT_NE(seen[0].analyticsPublicKeyPem.find("BEGIN PUBLIC KEY"), std::string::npos);
    struct stat info{};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(file.parent_path()), {}), 1);
    std::filesystem::remove_all(folder);
}

TEST(SharedSecrets, RefusesAMalformedOrOpenFileAndLeavesItAlone) {
    const auto folder = FreshFolder("bad");
    std::filesystem::create_directories(folder);
    const auto file = folder / "secrets.json";
    {
        std::ofstream(file) << "{\"bcrypt_salt\": 3}";
    }
    ::chmod(file.c_str(), 0600);
    EXPECT_THROW(SharedSecrets::LoadOrCreate(file), std::runtime_error);
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "{\"bcrypt_salt\": 3}");
    const auto good = folder / "good.json";
    SharedSecrets::LoadOrCreate(good);
    ::chmod(good.c_str(), 0644);
    try {
        SharedSecrets::LoadOrCreate(good);
        ADD_FAILURE() << "a file readable by others was accepted";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("good.json"), std::string::npos);
    }
    std::filesystem::remove_all(folder);
}

TEST(SharedSecrets, AFilesSaltIsTakenExactlyWhenBcryptTakesIt) {
    const auto folder = FreshFolder("salts");
    const auto made = folder / "made.json";
    const SharedSecrets secrets = SharedSecrets::LoadOrCreate(made, 4);
    const std::string body = secrets.bcryptSalt.substr(7);
    const std::string salts[] = {"$2a$04$" + body,
                                 "$2b$05$" + body,
                                 "$2y$04$" + body,
                                 "$2q$04$" + body,
                                 "$2a$03$" + body,
                                 "$2a$32$" + body,
                                 "$2a$4x$" + body,
                                 "$2a$04x" + body,
                                 "$2a$04$" + body.substr(1),
                                 "$2a$04$" + body.substr(1) + "!",
                                 "2a$04$$" + body};
    for (size_t at = 0; at < std::size(salts); ++at) {
        const std::string& salt = salts[at];
        const auto file = folder / fmt::format("salt-{}.json", at);
        {
            nlohmann::json json = {{"bcrypt_salt", salt},
                                   {"analytics_private_key", secrets.analyticsPrivateKeyPem},
                                   {"analytics_public_key", secrets.analyticsPublicKeyPem}};
            std::ofstream(file) << json.dump();
        }
        ::chmod(file.c_str(), 0600);
        const bool bcryptTakesIt = BcryptHash("probe", salt).has_value();
        bool loaded = true;
        try {
            EXPECT_EQ(SharedSecrets::LoadOrCreate(file).bcryptSalt, salt);
        } catch (const std::runtime_error& error) {
            loaded = false;
            EXPECT_NE(std::string(error.what()).find(file.filename().string()), std::string::npos);
        }
        EXPECT_EQ(loaded, bcryptTakesIt) << salt;
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace engine
