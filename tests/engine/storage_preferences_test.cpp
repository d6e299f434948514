#include "engine/storage/preferences.h"

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <limits>
#include <thread>

#include "engine/async/main_thread.h"
#include "engine/async/workers.h"
#include "engine/base/log.h"
#include "engine/storage/data_folder.h"
#include "engine/storage/files.h"
#include "storage_test_folder.h"
#include "support/allocation_counter.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override { DataFolder::Open(temp.Path()); }
    void TearDown() override {
        Files::SetFaultHook(nullptr);
        DataFolder::Close();
    }
    /// Opens the folder again, as the next run of the game does.
    void Restart() {
        DataFolder::Close();
        DataFolder::Open(temp.Path());
    }
    fs::path File() const { return temp.Path() / DataFolder::PreferencesFile; }

    TempFolder temp;
};

TEST_F(PreferencesTest, KeepsTypedValuesAcrossRunsToTheBit) {
    Preferences::SetInt("launches", std::numeric_limits<int>::min());
    Preferences::SetInt("coins", 2'147'483'647);
    Preferences::SetFloat("volume", 0.1f);
    Preferences::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    Preferences::SetFloat("negative zero", -0.0f);
    Preferences::SetFloat("tiny", std::numeric_limits<float>::denorm_min());
    Preferences::SetString("name", "Zoë \"the\" 🏁\n\\ \x01\t");
    Preferences::SetString("empty", "");
    ASSERT_TRUE(Preferences::Save());
    Restart();

    EXPECT_EQ(Preferences::GetInt("launches"), std::numeric_limits<int>::min());
    EXPECT_EQ(Preferences::GetInt("coins"), 2'147'483'647);
    EXPECT_EQ(Preferences::GetFloat("volume"), 0.1f);
    EXPECT_TRUE(std::isnan(Preferences::GetFloat("nan")));
    EXPECT_TRUE(std::signbit(Preferences::GetFloat("negative zero", 1)));
    EXPECT_EQ(Preferences::GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(Preferences::GetString("name"), "Zoë \"the\" 🏁\n\\ \x01\t");
    EXPECT_TRUE(Preferences::HasKey("empty"));
    EXPECT_EQ(Preferences::GetString("empty", "fallback"), "");
    EXPECT_FALSE(Preferences::HasKey("Name"));
}

TEST_F(PreferencesTest, AReadOfAnotherTypeOrAnAbsentKeyAnswersTheDefault) {
    Preferences::SetInt("count", 7);
    Preferences::SetFloat("ratio", 2.5f);
    Preferences::SetString("text", "12");
    EXPECT_EQ(Preferences::GetFloat("count", -1), -1);
    EXPECT_EQ(Preferences::GetString("count", "d"), "d");
    EXPECT_EQ(Preferences::GetInt("ratio", 3), 3);
    EXPECT_EQ(Preferences::GetInt("text", 4), 4);
    EXPECT_EQ(Preferences::GetInt("absent", 5), 5);
    // Writing another type replaces the value and its type.
    Preferences::SetString("count", "seven");
    EXPECT_EQ(Preferences::GetInt("count", 0), 0);
    EXPECT_EQ(Preferences::GetString("count"), "seven");
}

TEST_F(PreferencesTest, ChangesReachTheDiskOnlyWhenSavedAndAFailedSaveKeepsTheLastOne) {
    Preferences::SetInt("level", 1);
    ASSERT_TRUE(Preferences::Save());
    const std::string saved = Files::Read(File()).value();

    Preferences::SetInt("level", 2);
    Preferences::DeleteKey("absent");
    EXPECT_EQ(Files::Read(File()), saved);

    Files::SetDiskFull(true);
    EXPECT_FALSE(Preferences::Save());
    Files::SetDiskFull(false);
    EXPECT_EQ(Files::Read(File()), saved);
    EXPECT_EQ(Preferences::GetInt("level"), 2);
    ASSERT_TRUE(Preferences::Save());
    Restart();
    EXPECT_EQ(Preferences::GetInt("level"), 2);

    Preferences::DeleteKey("level");
    ASSERT_TRUE(Preferences::Save());
    Restart();
    EXPECT_FALSE(Preferences::HasKey("level"));

    Preferences::SetString("a", "x");
    Preferences::DeleteAll();
    EXPECT_FALSE(Preferences::HasKey("a"));
}

TEST_F(PreferencesTest, AMalformedFileIsReportedKeptAsideAndNeverOverwritten) {
    const std::pair<const char*, const char*> cases[] = {
        {"cut short", "{\"coins\":{\"i\":12"},
        {"empty", ""},
        {"not an object", "[1,2]"},
        {"untyped value", "{\"coins\":12}"},
        {"unknown type", "{\"coins\":{\"q\":12}}"},
        {"int out of range", "{\"coins\":{\"i\":4294967296}}"},
        {"float that is no number", "{\"volume\":{\"f\":\"loud\"}}"},
    };
    for (const auto& [name, text] : cases) {
        DataFolder::Close();
        fs::remove_all(temp.Path() / Files::AsideFolder);
        Files::WriteAtomic(File(), text);
        std::vector<std::string> errors;
        const int sink = Log::AddSink([&](const LogEntry& entry) {
            if (entry.kind == LogKind::Error) errors.emplace_back(entry.text);
        });
        DataFolder::Open(temp.Path());
        Log::RemoveSink(sink);

        ASSERT_EQ(errors.size(), 1u) << name;
        EXPECT_NE(errors[0].find(File().string()), std::string::npos) << name << ": " << errors[0];
        EXPECT_FALSE(Preferences::HasKey("coins")) << name;
        const std::vector<std::string> aside = Files::List(temp.Path() / Files::AsideFolder);
        ASSERT_EQ(aside.size(), 1u) << name;
        EXPECT_EQ(Files::Read(temp.Path() / Files::AsideFolder / aside[0]), text) << name;

        Preferences::SetInt("coins", 1);
        ASSERT_TRUE(Preferences::Save()) << name;
        EXPECT_EQ(Files::Read(temp.Path() / Files::AsideFolder / aside[0]), text) << name;
    }
}

/// Holds each write of the preferences at its sync step until let go, and counts the writes.
class HeldWrites {
public:
    explicit HeldWrites(fs::path file) : _file(std::move(file)) {
        Files::SetFaultHook([this](FileStep step, const fs::path& path) {
            if (path != _file) return 0;
            if (step == FileStep::Open) ++_writes;
            if (step != FileStep::Sync) return 0;
            _held = true;
            while (!_letGo) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            _held = false;
            return 0;
        });
    }
    ~HeldWrites() { Files::SetFaultHook(nullptr); }
    /// Waits until a write is held at its sync step.
    bool WaitHeld() {
        for (int i = 0; i < 5000 && !_held; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return _held;
    }
    void LetGo() { _letGo = true; }
    int Writes() const { return _writes; }

private:
    fs::path _file;
    std::atomic<bool> _held{false};
    std::atomic<bool> _letGo{false};
    std::atomic<int> _writes{0};
};

/// Whether the thread waits in the kernel on a lock, as one blocked on a mutex does.
bool WaitsOnALock(pid_t thread) {
    std::ifstream calls("/proc/self/task/" + std::to_string(thread) + "/syscall");
    long number = -1;
    calls >> number;
    return number == SYS_futex;
}

void WaitForTheDiskWorker() {
    for (int i = 0; i < 5000 && Workers::InFlight() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST_F(PreferencesTest, AWriteBehindLeavesTheValuesFreeAndASaveWaitsForItThenWritesTheNewest) {
    Preferences::SetInt("level", 1);
    HeldWrites held(File());
    Preferences::SaveSoon();
    ASSERT_TRUE(held.WaitHeld());

    // The values are not locked while the disk worker writes them.
    Preferences::SetInt("level", 2);
    EXPECT_EQ(Preferences::GetInt("level"), 2);
    // Queued behind the held write; whichever of it and the save below comes second finds
    // nothing left to write.
    for (int i = 0; i < 3; ++i) Preferences::SaveSoon();

    std::atomic<bool> saved{false};
    std::atomic<pid_t> savingThread{0};
    std::thread saving([&] {
        savingThread = ::gettid();
        EXPECT_TRUE(Preferences::Save());
        saved = true;
    });
    // The save answers, writes beside the held write, or comes to wait for it: only the last
    // is right, and the test looks once one of them has happened, however slow the machine.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!saved && held.Writes() == 1 && std::chrono::steady_clock::now() < deadline) {
        if (savingThread && WaitsOnALock(savingThread)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (WaitsOnALock(savingThread)) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(WaitsOnALock(savingThread)) << "the save neither answered nor came to wait";
    EXPECT_FALSE(saved) << "a save answered while an earlier write was still under way";
    EXPECT_EQ(held.Writes(), 1) << "a save wrote beside an earlier write still under way";
    held.LetGo();
    saving.join();
    // Whoever wrote "2" (the save or the queued write), it was on disk when the save answered.
    EXPECT_NE(Files::Read(File()).value().find("\"level\":{\"i\":2}"), std::string::npos);
    WaitForTheDiskWorker();
    EXPECT_EQ(held.Writes(), 2);
    Restart();
    EXPECT_EQ(Preferences::GetInt("level"), 2);
}

// The text a write behind carries stays as it is until the disk worker has written it: a write
// asked for meanwhile, as when the worker is behind on a loaded machine, encodes the values into
// the other text the preferences keep, in room made as the values grew.
TEST_F(PreferencesTest, AWriteAskedWhileTheOneBeforeIsUnderWayAllocatesNothing) {
    if (!testing::AllocationCounter::Available()) GTEST_SKIP() << "no allocation hooks";
    // The writes' ends are handed to this thread, as to the game's at the start of a frame.
    MainThread::Claim();
    const auto landed = [] {
        for (int i = 0; i < 5000 && Workers::InFlight() > 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            MainThread::Drain();
        }
    };
    for (int i = 0; i < 3; ++i) {
        Preferences::SetString("name", std::string(size_t(100 * (i + 1)), 'n'));
        Preferences::SaveSoon();
        landed();
    }
    Preferences::SetInt("level", 1);
    HeldWrites held(File());
    Preferences::SaveSoon();
    ASSERT_TRUE(held.WaitHeld());
    Preferences::SetInt("level", 2);
    size_t allocations = 0;
    {
        const testing::AllocationCounter counter;
        Preferences::SaveSoon();
        allocations = counter.Count();
    }
    held.LetGo();
    landed();
    EXPECT_EQ(allocations, 0u);
    Restart();
    EXPECT_EQ(Preferences::GetInt("level"), 2);
    EXPECT_EQ(Preferences::GetString("name"), std::string(300, 'n'));
}

TEST_F(PreferencesTest, AFailedWriteBehindKeepsTheValuesForTheNextSave) {
    Preferences::SetInt("level", 1);
    ASSERT_TRUE(Preferences::Save());
    const std::string saved = Files::Read(File()).value();
    std::vector<std::string> errors;
    const int sink = Log::AddSink([&](const LogEntry& entry) {
        if (entry.kind == LogKind::Error) errors.emplace_back(entry.text);
    });
    Preferences::SetInt("level", 2);
    Files::SetDiskFull(true);
    Preferences::SaveSoon();
    WaitForTheDiskWorker();
    Files::SetDiskFull(false);
    Log::RemoveSink(sink);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("cannot save the preferences"), std::string::npos) << errors[0];
    EXPECT_EQ(Files::Read(File()), saved);

    ASSERT_TRUE(Preferences::Save());
    Restart();
    EXPECT_EQ(Preferences::GetInt("level"), 2);
}

}  // namespace
}  // namespace engine
