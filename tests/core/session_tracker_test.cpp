/*
 * Checks that the tracker keeps the install date and the last session date across launches, both
 * in memory and as text in the local file store. A test calls Start() for each launch and moves
 * time by changing `deviceUtc`, which the engine clock reads. The stores carry over from one
 * Start() to the next within a test, so a later launch meets what an earlier one wrote.
 */
#include <gtest/gtest.h>

#include "analytics/tracking/session_tracker_service.h"
#include "core/analytics/session_tracker.h"
#include "core/managers/test_game_manager.h"
#include "data/cloud_test.h"
#include "engine/app/loop.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"

namespace game {
namespace {

using pellwick::analytics::tracking::PlayerStaticData;
using pellwick::analytics::tracking::SessionTrackerService;

// The manager in a main scene over the real stores and local server, with the session tracker
// service holding a known install; the device clock is the test's.
class SessionTrackerTest : public pellwick::data::testing::CloudTest {
protected:
    void SetUp() override {
        CloudTest::SetUp();
        deviceUtc = engine::DateTime(2026, 3, 14, 9, 26, 53, 0, engine::DateTimeKind::Utc).Ticks();
        // Reads the field at each call, so changing `deviceUtc` moves the clock at once.
        engine::Clock::SetWallSource([this] { return deviceUtc; });
    }
    void TearDown() override {
        // The tracker goes first, while the clock and the stores it uses are still in place.
        Stop();
        // Focus is engine-wide, and a test may end with it lost.
        engine::Loop::SetFocus(true);
        // The lambda points into this fixture, so it has to be removed before the fixture is gone.
        engine::Clock::SetWallSource(nullptr);
        CloudTest::TearDown();
    }

    /// A launch: the stores, the service and a main scene holding the manager, started.
    SessionTracker& Start() {
        // Ends the launch before, so two trackers never run side by side; on the first call it
        // does nothing.
        Stop();
        EXPECT_EQ(Launch().Status(), pellwick::services::ServiceStatus::SUCCESS);
        auto& service = engine::New<SessionTrackerService>();
        auto data = std::make_shared<PlayerStaticData>();
        // A file time counts from 1601, while DateTime ticks count from year 1, so Ticks() would
        // not do here.
        data->installDateTicks = install.ToFileTimeUtc();
        service.SetPlayerStaticData(data);
        Register(service);
        engine::SceneObject& main = engine::SceneObject::Create("GameManager");
        auto& gameManager = main.AddComponent<TestGameManager>();
        auto& tracker = engine::SceneObject::Create("SessionTracker", &main.GetTransform())
                            .AddComponent<SessionTracker>();
        // Added before OnStart(), which then starts the tracker along with the game manager.
        gameManager.AddCustomManager(tracker);
        gameManager.OnStart();
        // The start may take several frames. The wait ends after 60, and the check below reports a
        // tracker that never started.
        for (int i = 0; i < 60 && !tracker.IsStarted(); ++i) RunFrames(1);
        EXPECT_TRUE(tracker.IsStarted());
        _main = &main;
        return tracker;
    }
    // Destroying the main object takes the tracker, its child, along. `_main` is cleared, so a
    // repeated call is harmless.
    void Stop() {
        if (!_main) return;
        engine::Object::DestroyImmediate(_main);
        _main = nullptr;
        RunFrames(1);
    }
    // A missing key reads as "", the same as an empty stored text.
    std::string Stored(std::string_view key) { return cache->GetStringFromFile(key).value_or(""); }
    // True if the key is among the cache controller's dirty keys; without a controller nothing
    // counts as marked.
    bool Marked(std::string_view key) {
        if (!cache->Controller()) return false;
        for (const auto& dirty : cache->Controller()->DirtyKeys()) {
            if (dirty.Key() == key) return true;
        }
        return false;
    }

    int64_t deviceUtc = 0;
    // Read at each Start(), so a change reaches the service with the next launch.
    engine::DateTime install{2025, 12, 31, 23, 59, 58, 0, engine::DateTimeKind::Utc};

private:
    engine::SceneObject* _main = nullptr;
};

TEST_F(SessionTrackerTest, TheFirstStartKeepsTheServicesInstallAndNowAndLaterStartsReadThemBack) {
    SessionTracker& first = Start();
    EXPECT_EQ(first.InstallDateUtc(), install);
    EXPECT_EQ(first.LastSessionDateUtc().Ticks(), deviceUtc);
    EXPECT_EQ(Stored(SessionTracker::INSTALL_DATE_KEY), "12/31/2025 23:59:58");
    EXPECT_EQ(Stored(SessionTracker::LAST_SESSION_DATE_KEY), "03/14/2026 09:26:53");
    EXPECT_TRUE(Marked(SessionTracker::INSTALL_DATE_KEY));
    EXPECT_TRUE(Marked(SessionTracker::LAST_SESSION_DATE_KEY));

    // The stored texts win over the service and the clock, as the same UTC instants.
    const engine::DateTime lastSession = first.LastSessionDateUtc();
    install = install.AddDays(5);
    deviceUtc += engine::TimeSpan(2, 0, 0, 0).Ticks();
    // Ends the launch that `first` belongs to, so `first` must not be used from here on.
    SessionTracker& second = Start();
    EXPECT_EQ(second.InstallDateUtc(), install.AddDays(-5));
    // The stored text names no time zone, so reading it has to put the UTC kind back.
    EXPECT_EQ(second.InstallDateUtc().Kind(), engine::DateTimeKind::Utc);
    EXPECT_EQ(second.LastSessionDateUtc(), lastSession);
}

TEST_F(SessionTrackerTest, AStoredTextThatIsNoDateIsReplacedByTheFallback) {
    Launch();
    cache->SetStringInFile(SessionTracker::INSTALL_DATE_KEY, "not a date");
    cache->SetStringInFile(SessionTracker::LAST_SESSION_DATE_KEY, "");
    // Start() launches anew, so the planted texts have to be saved first.
    local->Save();
    SessionTracker& tracker = Start();
    EXPECT_EQ(tracker.InstallDateUtc(), install);
    EXPECT_EQ(Stored(SessionTracker::INSTALL_DATE_KEY), "12/31/2025 23:59:58");
    EXPECT_EQ(tracker.LastSessionDateUtc().Ticks(), deviceUtc);
    EXPECT_EQ(Stored(SessionTracker::LAST_SESSION_DATE_KEY), "03/14/2026 09:26:53");
}

TEST_F(SessionTrackerTest, LosingFocusMovesTheLastSessionDateOnAndRegainingItDoesNot) {
    SessionTracker& tracker = Start();
    // One and a half hours on: 09:26:53 becomes 10:56:53, the text expected below.
    deviceUtc += engine::TimeSpan(0, 1, 30, 0).Ticks();
    engine::Loop::SetFocus(false);
    RunFrames(1);
    EXPECT_EQ(tracker.LastSessionDateUtc().Ticks(), deviceUtc);
    EXPECT_EQ(Stored(SessionTracker::LAST_SESSION_DATE_KEY), "03/14/2026 10:56:53");

    // The clock now stands at 11:06:53, so a write on regaining focus would show in the stored
    // text.
    deviceUtc += engine::TimeSpan(0, 0, 10, 0).Ticks();
    engine::Loop::SetFocus(true);
    RunFrames(1);
    EXPECT_EQ(Stored(SessionTracker::LAST_SESSION_DATE_KEY), "03/14/2026 10:56:53");
}

}  // namespace
}  // namespace game
