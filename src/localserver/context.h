#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <future>
#include <string>
#include <string_view>

#include "engine/base/shared_secrets.h"

namespace localserver {

class Database;
class PushPartner;
class RemoteSettings;
class SignatureChecks;

/// The server's clock: the system clock moved by an offset that the control interface sets.
class ServerClock {
public:
    int64_t NowMilliseconds() const {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() +
               _offset.load(std::memory_order_relaxed);
    }
    int64_t NowSeconds() const { return NowMilliseconds() / 1000; }
    void Move(int64_t milliseconds) { _offset.fetch_add(milliseconds, std::memory_order_relaxed); }

private:
    std::atomic<int64_t> _offset{0};
};

/// What the routes share: the database, the secrets, the clock and the served folders.
struct Context {
    Database& db;
    // Loaded, or on a first start made, on a thread of its own while the server starts; a
    // route that needs them waits for them.
    std::shared_future<engine::SharedSecrets> secretsLoading;
    const engine::SharedSecrets& Secrets() const { return secretsLoading.get(); }
    ServerClock& clock;
    RemoteSettings& remote;
    std::filesystem::path contentDir;
    SignatureChecks& signatures;
    // The push messaging partner, once the server has made it.
    PushPartner* push = nullptr;
};

/// 32 random bytes as 64 lower-case hexadecimal digits, for tokens.
std::string NewToken();

/// What the database keeps of a token: its SHA-256 in hexadecimal, so that the file never holds
/// a session that could be used.
std::string TokenDigest(std::string_view token);

}  // namespace localserver
