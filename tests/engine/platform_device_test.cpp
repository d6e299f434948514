/*
 * Checks that the device identifier is made once, kept in a file under the configuration folder,
 * replaced when that file holds no valid identifier, and written by a worker when prepared ahead.
 * Each test redirects XDG_CONFIG_HOME to a temporary folder first. The identifier is also held in
 * memory, so a test that wants the file read again asks from another folder in between.
 */
#include "platform/device_identity.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/async/workers.h"
#include "engine/base/log.h"
#include "engine/storage/files.h"
#include "engine/text/guid.h"
#include "storage_test_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using engine::Files;
using engine::testing::TempFolder;

/// Points the configuration folder at a temporary one for the length of a test.
class ScopedConfigHome {
public:
    // The variable belongs to the whole process, so nested scopes must end in reverse order, each
    // putting back what it found.
    explicit ScopedConfigHome(const fs::path& folder) {
        // Copied before the variable is set, since the pointer from getenv may not survive that.
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) _old = old;
        ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    }
    ~ScopedConfigHome() {
        // An empty optional means the variable was not set at all, which differs from being set to
        // an empty string.
        _old ? ::setenv("XDG_CONFIG_HOME", _old->c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
    }

private:
    std::optional<std::string> _old;
};

TEST(DeviceIdentity, KeepsOneIdentifierOutsideTheSavesUntilItsFileGoes) {
    TempFolder config;
    ScopedConfigHome home(config.Path());
    const fs::path file = config.Path() / "quorvane" / "device-id";
    const std::string id = DeviceIdentity::DeviceId();
    ASSERT_TRUE(engine::Guid::Parse(id).has_value()) << id;
    EXPECT_EQ(Files::Read(file), id);
    struct stat info{};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // Only the owner may read or write the file.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(DeviceIdentity::DeviceId(), id);

    {
        // Another installation has another identifier; coming back finds the first one again.
        TempFolder other;
        ScopedConfigHome elsewhere(other.Path());
        EXPECT_NE(DeviceIdentity::DeviceId(), id);
    }
    EXPECT_EQ(DeviceIdentity::DeviceId(), id);

    Files::WriteAtomic(file, "not an identifier");
    std::vector<std::string> errors;
    const int sink = engine::Log::AddSink([&](const engine::LogEntry& entry) {
        if (entry.kind == engine::LogKind::Error) errors.emplace_back(entry.text);
    });
    {
        TempFolder other;
        ScopedConfigHome elsewhere(other.Path());
        DeviceIdentity::DeviceId();  // forgets the identifier it holds in memory
    }
    // Back in the first folder, the damaged file is read, found not to parse, and replaced.
    const std::string replaced = DeviceIdentity::DeviceId();
    engine::Log::RemoveSink(sink);
    EXPECT_NE(replaced, id);
    EXPECT_EQ(Files::Read(file), replaced);
    // Exactly one error, naming the damaged file; making an identifier in the other folder must
    // log none.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
    // The damaged file is moved aside rather than lost.
    EXPECT_EQ(Files::List(config.Path() / "quorvane" / Files::AsideFolder).size(), 1u);
}

TEST(DeviceIdentity, APreparedIdentifierIsWrittenOffTheCallersThreadAndOnDiskWhenAnswered) {
    TempFolder config;
    ScopedConfigHome home(config.Path());
    const fs::path file = config.Path() / "quorvane" / "device-id";
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> started{false};
    std::atomic<bool> syncedHere{false};
    // Returning 0 lets every step go ahead, so the hook only watches. It may run on the worker's
    // thread, hence the atomics.
    Files::SetFaultHook([&](engine::FileStep step, const fs::path& path) {
        if (path != file) return 0;
        if (step == engine::FileStep::Open) started = true;
        if (step == engine::FileStep::Sync && std::this_thread::get_id() == caller)
            syncedHere = true;
        return 0;
    });
    DeviceIdentity::Prepare();
    // Waits until the worker has opened the file, so that the question below falls within or after
    // its write; gives up after about five seconds.
    for (int i = 0; i < 5000 && !started; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(started);
    // Asked while the disk worker writes it: the answer waits for the write and is on disk.
    const std::string id = DeviceIdentity::DeviceId();
    EXPECT_EQ(Files::Read(file), id);
    EXPECT_FALSE(syncedHere);
    // The hook refers to locals of this test, so the workers must finish before it is removed and
    // those go.
    for (int i = 0; i < 5000 && engine::Workers::InFlight() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Files::SetFaultHook(nullptr);
    EXPECT_EQ(engine::Workers::InFlight(), 0);
    EXPECT_EQ(DeviceIdentity::DeviceId(), id);
}

}  // namespace
}  // namespace platform
