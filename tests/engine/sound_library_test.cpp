// Sounds made by a worker and handed to the game's thread at the start of a frame.
#include "engine/audio/sound_library.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/async/main_thread.h"
#include "engine/async/workers.h"
#include "engine/base/log.h"
#include "storage_test_folder.h"
#include "support/engine_test.h"

namespace engine::audio {
namespace {

constexpr const char* kChime = "wave: sine\nvolume: 0.5\nnotes: C5 0.2, E5 0.2, G5>C6 0.4\n";

/// An assets folder of its own, with a few note lists under lab/sounds.
class SoundLibraryTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (const char* root = std::getenv("QUORVANE_ASSETS")) _oldRoot = root;
        ::setenv("QUORVANE_ASSETS", _assets.Path().c_str(), 1);
        std::filesystem::create_directories(_assets.Path() / "lab" / "sounds");
    }
    void TearDown() override {
        if (_oldRoot) {
            ::setenv("QUORVANE_ASSETS", _oldRoot->c_str(), 1);
        } else {
            ::unsetenv("QUORVANE_ASSETS");
        }
        EngineTest::TearDown();
    }
    /// Writes lab/sounds/<name>.notes and answers the sound's name. The library keeps what it
    /// made for the whole run, so each test names its sounds apart.
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(_assets.Path() / "lab" / "sounds" / (name + ".notes")) << text;
        return "lab/" + name;
    }
    /// Runs frames until no worker is busy, for at most ten seconds of real time.
    static void RunUntilLanded() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while ((Workers::InFlight() > 0 || MainThread::PendingCount() > 0) &&
               std::chrono::steady_clock::now() < deadline)
            RunFrames(1);
    }

    testing::TempFolder _assets;
    std::optional<std::string> _oldRoot;
};

struct Errors {
    Errors() {
        _sink = Log::AddSink([this](const LogEntry& entry) {
            if (entry.kind >= LogKind::Error) lines.emplace_back(entry.text);
        });
    }
    ~Errors() { Log::RemoveSink(_sink); }
    int Count(std::string_view text) const {
        int count = 0;
        for (const std::string& line : lines) count += line.find(text) != std::string::npos;
        return count;
    }
    std::vector<std::string> lines;
    int _sink = 0;
};

TEST_F(SoundLibraryTest, ALoadIsMadeByAWorkerAndHandedOverWholeAtTheStartOfAFrame) {
    SoundLibrary& library = SoundLibrary::Shared();
    const std::string chime = Write("chime", kChime);
    std::vector<std::shared_ptr<SoundClip>> answers;
    std::vector<std::thread::id> threads;
    const auto answer = [&](std::shared_ptr<SoundClip> clip) {
        answers.push_back(std::move(clip));
        threads.push_back(std::this_thread::get_id());
    };
    Errors errors;
    library.Load(chime, answer);
    library.Load(chime, [](std::shared_ptr<SoundClip>) { throw std::runtime_error("careless"); });
    library.Load(chime, answer);
    EXPECT_TRUE(answers.empty()) << "answered inside the call";
    EXPECT_TRUE(library.IsLoading(chime));
    EXPECT_GE(Workers::InFlight(), 1) << "the scenario driver holds time on this count";

    RunUntilLanded();
    ASSERT_EQ(answers.size(), 2u) << "a callback that throws keeps none of the others away";
    EXPECT_EQ(errors.Count("careless"), 1);
    ASSERT_TRUE(answers[0]);
    EXPECT_EQ(answers[0], answers[1]) << "loads of one sound share one clip";
    for (const std::thread::id& thread : threads) EXPECT_EQ(thread, std::this_thread::get_id());
    EXPECT_FALSE(library.IsLoading(chime));
    EXPECT_EQ(answers[0]->Samples(), SynthesizeSound(chime, kChime)->Samples());
    EXPECT_TRUE(answers[0]->HoldsSamples()) << "the device's buffer is made on the game's thread";
    EXPECT_EQ(library.Get(chime), answers[0]);

    library.Load(chime, answer);
    ASSERT_EQ(answers.size(), 3u) << "a sound already made is answered at once";
    EXPECT_EQ(answers[2], answers[0]);
}

TEST_F(SoundLibraryTest, ASoundThatCannotBeMadeIsOneErrorAndNullForEveryWaiter) {
    SoundLibrary& library = SoundLibrary::Shared();
    const struct {
        std::string name;
        const char* error;
    } cases[] = {
        {"lab/not_written", "no note list at"},
        {Write("broken", "wave: sine\nnotes: H9 0.1\n"), "line 2"},
    };
    for (const auto& c : cases) {
        Errors errors;
        int nulls = 0;
        for (int i = 0; i < 2; ++i)
            library.Load(c.name, [&](std::shared_ptr<SoundClip> clip) { nulls += !clip; });
        RunUntilLanded();
        EXPECT_EQ(nulls, 2) << c.name;
        EXPECT_EQ(library.Get(c.name), nullptr) << c.name;
        library.Load(c.name, [&](std::shared_ptr<SoundClip> clip) { nulls += !clip; });
        EXPECT_EQ(nulls, 3) << c.name << ": the failure is kept, not tried again";
        EXPECT_EQ(errors.Count(c.name), 1) << c.name;
        EXPECT_EQ(errors.Count(c.error), 1) << c.name;
    }
}

// A widget that plays a sound at once makes it on the spot; the worker's copy is let go, so that
// every holder plays the same clip.
TEST_F(SoundLibraryTest, ASoundGotWhileAWorkerMakesItIsTheOneTheLoadsReceive) {
    SoundLibrary& library = SoundLibrary::Shared();
    const std::string bell = Write("bell", kChime);
    std::shared_ptr<SoundClip> loaded;
    library.Load(bell, [&](std::shared_ptr<SoundClip> clip) { loaded = std::move(clip); });
    const std::shared_ptr<SoundClip> got = library.Get(bell);
    ASSERT_TRUE(got);
    RunUntilLanded();
    EXPECT_EQ(loaded, got);
    EXPECT_EQ(library.Get(bell), got);
}

// Music of a screen no longer shown leaves memory once nothing holds it, and a later load makes
// it again, the same; a sound got by name stays for the run.
TEST_F(SoundLibraryTest, ALoadedSoundLivesWhileHeldAndIsMadeAgainAfter) {
    SoundLibrary& library = SoundLibrary::Shared();
    const std::string hum = Write("hum", kChime);
    std::shared_ptr<SoundClip> first;
    library.Load(hum, [&](std::shared_ptr<SoundClip> clip) { first = std::move(clip); });
    RunUntilLanded();
    ASSERT_TRUE(first);
    std::shared_ptr<SoundClip> again;
    library.Load(hum, [&](std::shared_ptr<SoundClip> clip) { again = std::move(clip); });
    EXPECT_EQ(again, first) << "a held sound is answered at once";
    const std::vector<int16_t> samples = first->Samples();
    const std::weak_ptr<SoundClip> watched = first;
    first.reset();
    again.reset();
    EXPECT_TRUE(watched.expired()) << "the library keeps no loaded sound of its own";

    library.Load(hum, [&](std::shared_ptr<SoundClip> clip) { again = std::move(clip); });
    EXPECT_TRUE(library.IsLoading(hum)) << "made again by a worker";
    RunUntilLanded();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Samples(), samples);

    const std::weak_ptr<SoundClip> byName = library.Get(hum);
    EXPECT_EQ(byName.lock(), again) << "the held clip, not another";
    again.reset();
    EXPECT_FALSE(byName.expired()) << "a sound got by name is kept";
}

}  // namespace
}  // namespace engine::audio
