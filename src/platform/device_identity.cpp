/*
 * Keeps one random identifier per configuration folder, in a file and in a cache for the running
 * process. `DeviceId` answers from the cache when the folder matches, else reads the file, else
 * makes and writes a new GUID. `Prepare` runs the same path on the disk worker, so that a later
 * call finds the cache filled.
 */
#include "platform/device_identity.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <optional>

#include <fmt/format.h>

#include "engine/async/workers.h"
#include "engine/base/log.h"
#include "engine/storage/files.h"
#include "engine/text/guid.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

constexpr const char* kDeviceIdFile = "device-id";

// Guards the two cache variables below, and is held through the file access as well, so that two
// threads on a first start cannot make two different identifiers.
std::mutex identityMutex;
fs::path cachedFolder;
std::string cachedId;

fs::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return fs::current_path();
}

/// The identifier kept in `file`, or none when there is none yet; a file that holds something
/// else is moved aside.
std::optional<std::string> ReadDeviceId(const fs::path& file) {
    std::string reason;
    try {
        const std::optional<std::string> text = engine::Files::Read(file);
        if (!text) return std::nullopt;
        // An all-zero GUID parses but is turned down like any other unusable content. The answer
        // is the parsed value written out again, not the raw file text.
        if (const std::optional<engine::Guid> id = engine::Guid::Parse(*text);
            id && !id->IsEmpty()) {
            return id->ToString();
        }
        reason = "it holds no device identifier";
    } catch (const engine::FileError& error) {
        reason = error.what();
    }
    try {
        engine::Files::KeepAside(file, reason);
    } catch (const engine::FileError& error) {
        engine::Log::Error(fmt::format("{} cannot be read ({}) nor moved aside: {}", file.string(),
                                       reason, error.what()),
                           "DeviceIdentity");
    }
    return std::nullopt;
}

}  // namespace

fs::path DeviceIdentity::ConfigFolder() {
    // Relative values of the XDG variables do not count, by the freedesktop rules.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/') {
        return fs::path(config) / "quorvane";
    }
    return HomeFolder() / ".config" / "quorvane";
}

std::string DeviceIdentity::DeviceId() {
    const fs::path folder = ConfigFolder();
    std::lock_guard lock(identityMutex);
    // The folder is compared too, so a changed XDG_CONFIG_HOME leads to a fresh read instead of
    // the other folder's identifier.
    if (!cachedId.empty() && cachedFolder == folder) return cachedId;
    const fs::path file = folder / kDeviceIdFile;
    std::optional<std::string> id = ReadDeviceId(file);
    if (!id) {
        id = engine::Guid::NewGuid().ToString();
        try {
            engine::Files::WriteAtomic(file, *id);
        } catch (const engine::FileError& error) {
            engine::Log::Error(fmt::format("cannot keep the device identifier: {}", error.what()),
                               "DeviceIdentity");
        }
    }
    // The cache is filled even when the write failed, so later calls for this folder get the same
    // identifier until the process ends.
    cachedFolder = folder;
    cachedId = *id;
    return cachedId;
}

void DeviceIdentity::Prepare() {
    // Begun on the calling thread, before the job is queued, and ended by the job itself. The
    // catch inside lets an ordinary failure still reach `EndExternal`.
    engine::Workers::BeginExternal();
    engine::Workers::Start(engine::WorkerPool::Disk, [] {
        try {
            DeviceId();
        } catch (const std::exception& error) {
            engine::Log::Error(fmt::format("cannot read the device identifier: {}", error.what()),
                               "DeviceIdentity");
        }
        engine::Workers::EndExternal();
    });
}

}  // namespace platform
