#include "engine/base/shared_secrets.h"

#include "engine/base/bcrypt.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>

namespace engine {
namespace {

std::runtime_error Failure(const std::filesystem::path& file, std::string_view what) {
    return std::runtime_error(fmt::format("Shared secrets file {}: {}", file.string(), what));
}

std::string PemOf(EVP_PKEY* key, bool privatePart) {
    BIO* bio = BIO_new(BIO_s_mem());
    const int ok =
        privatePart ? PEM_write_bio_PKCS8PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr)
                    : PEM_write_bio_PUBKEY(bio, key);
    std::string text;
    if (ok == 1) {
        char* data = nullptr;
        const long size = BIO_get_mem_data(bio, &data);
        text.assign(data, static_cast<size_t>(size));
    }
    BIO_free(bio);
    if (text.empty()) throw std::runtime_error("Could not write a key as PEM");
    return text;
}

SharedSecrets MakeSecrets(int bcryptCost) {
    EVP_PKEY* key = EVP_RSA_gen(2048);
    if (key == nullptr) throw std::runtime_error("Could not make an RSA key");
    SharedSecrets secrets;
    try {
        secrets.analyticsPrivateKeyPem = PemOf(key, true);
        secrets.analyticsPublicKeyPem = PemOf(key, false);
    } catch (...) {
        EVP_PKEY_free(key);
        throw;
    }
    EVP_PKEY_free(key);
    secrets.bcryptSalt = NewBcryptSalt(bcryptCost);
    return secrets;
}

std::string ToText(const SharedSecrets& secrets) {
    const nlohmann::json json = {{"bcrypt_salt", secrets.bcryptSalt},
                                 {"analytics_private_key", secrets.analyticsPrivateKeyPem},
                                 {"analytics_public_key", secrets.analyticsPublicKeyPem}};
    return json.dump(2) + "\n";
}

void WriteAll(int fd, const std::string& text, const std::filesystem::path& file) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) throw Failure(file, "could not be written");
        done += static_cast<size_t>(written);
    }
    if (::fsync(fd) != 0) throw Failure(file, "could not be synced");
}

/// The salts known to be taken by bcrypt in this process: each salt read from a file is checked
/// once; one this process made is known good.
struct UsableSalts {
    std::mutex lock;
    std::set<std::string> salts;
};

UsableSalts& Usable() {
    static UsableSalts usable;
    return usable;
}

void KnowUsable(const std::string& salt) {
    UsableSalts& usable = Usable();
    std::lock_guard guard(usable.lock);
    usable.salts.insert(salt);
}

/// Whether `salt` has the form bcrypt takes: "$2a$", "$2b$", "$2x$" or "$2y$", a cost of two
/// digits from 04 to 31, "$" and 22 characters of bcrypt's base-64 alphabet. Read without a
/// hash, which would cost tens of milliseconds at every start.
bool IsBcryptSaltForm(std::string_view salt) {
    static constexpr std::string_view kAlphabet =
        "./ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    if (salt.size() != 29 || salt.substr(0, 2) != "$2" ||
        std::string_view("abxy").find(salt[2]) == std::string_view::npos || salt[3] != '$' ||
        salt[6] != '$') {
        return false;
    }
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (!digit(salt[4]) || !digit(salt[5])) return false;
    const int cost = (salt[4] - '0') * 10 + (salt[5] - '0');
    if (cost < 4 || cost > 31) return false;
    return salt.substr(7).find_first_not_of(kAlphabet) == std::string_view::npos;
}

/// Whether bcrypt takes the salt; the file itself is read and checked at every load.
bool IsUsableSalt(const std::string& salt) {
    UsableSalts& usable = Usable();
    {
        std::lock_guard guard(usable.lock);
        if (usable.salts.contains(salt)) return true;
    }
    if (!IsBcryptSaltForm(salt)) return false;
    KnowUsable(salt);
    return true;
}

// Writes a complete file beside the target and links it into place, so that the target is
// either absent or whole, and a second process racing us keeps whichever file landed first.
void CreateExclusively(const std::filesystem::path& file, int bcryptCost) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    ::chmod(file.parent_path().c_str(), 0700);
    unsigned char random[8];
    RAND_bytes(random, sizeof random);
    std::string suffix;
    for (unsigned char byte : random) suffix += fmt::format("{:02x}", byte);
    const std::filesystem::path temporary = file.string() + ".new-" + suffix;
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw Failure(file, "its folder is not writable");
    std::string madeSalt;
    try {
        const SharedSecrets made = MakeSecrets(bcryptCost);
        madeSalt = made.bcryptSalt;
        WriteAll(fd, ToText(made), file);
    } catch (...) {
        ::close(fd);
        ::unlink(temporary.c_str());
        throw;
    }
    ::close(fd);
    const int linked = ::link(temporary.c_str(), file.c_str());
    const int linkError = errno;
    ::unlink(temporary.c_str());
    if (linked != 0 && linkError != EEXIST) throw Failure(file, "could not be put in place");
    // bcrypt made this salt itself; a racing process's file, when it landed first, is tried.
    if (linked == 0) KnowUsable(madeSalt);
    const int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

SharedSecrets Read(const std::filesystem::path& file) {
    struct stat info{};
    if (::stat(file.c_str(), &info) != 0) throw Failure(file, "cannot be read");
    if ((info.st_mode & 077) != 0) throw Failure(file, "must be readable by its owner only");
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) throw Failure(file, "cannot be read");
    const nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, false);
    auto field = [&](const char* name) {
        if (!json.is_object() || !json.contains(name) || !json[name].is_string() ||
            json[name].get<std::string>().empty()) {
            throw Failure(file, fmt::format("is malformed (no text \"{}\")", name));
        }
        return json[name].get<std::string>();
    };
    SharedSecrets secrets;
    secrets.bcryptSalt = field("bcrypt_salt");
    secrets.analyticsPrivateKeyPem = field("analytics_private_key");
    secrets.analyticsPublicKeyPem = field("analytics_public_key");
    if (!IsUsableSalt(secrets.bcryptSalt)) throw Failure(file, "holds a malformed bcrypt salt");
    return secrets;
}

}  // namespace

namespace {

std::string Hmac(std::string_view key, std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest, &length);
    return std::string(reinterpret_cast<const char*>(digest), length);
}

}  // namespace

std::string SharedSecrets::VouchFor(std::string_view id) const {
    const std::string key = Hmac(analyticsPrivateKeyPem, "games service identity");
    const std::string mac = Hmac(key, id);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(mac.size() * 2);
    for (unsigned char byte : mac) {
        text += kHex[byte >> 4];
        text += kHex[byte & 15];
    }
    return text;
}

std::filesystem::path SharedSecrets::DefaultFile() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path base;
    if (config != nullptr && config[0] == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        base = std::filesystem::path(home != nullptr ? home : ".") / ".config";
    }
    return base / "quorvane" / "secrets.json";
}

SharedSecrets SharedSecrets::LoadOrCreate(const std::filesystem::path& file, int bcryptCost) {
    {
        // Within the process, a second caller waits for the key the first is making instead of
        // making one of its own; other processes race through the link.
        static std::mutex creating;
        std::lock_guard guard(creating);
        std::error_code error;
        if (!std::filesystem::exists(file, error)) CreateExclusively(file, bcryptCost);
    }
    return Read(file);
}

}  // namespace engine
