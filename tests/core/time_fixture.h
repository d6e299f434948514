#pragma once

// The game's clock and saves as a launch has them: a device wall clock the test moves, the
// player's stores (device-local store, login and cloud data cache against a real local server)
// and the local date service, and a main scene with a game manager holding the time manager.
// `Restart` is the next launch over the same saves.

#include <vector>

#include "core/managers/test_game_manager.h"
#include "core/time/time_manager.h"
#include "data/cloud/data_cache_controller.h"
#include "data/cloud_test.h"
#include "data/date/date_service.h"
#include "engine/scene/scene_object.h"
#include "engine/text/terms.h"
#include "engine/time/clock.h"
#include "services/core/service_wrapper.h"
#include "services/core/services_manager.h"

namespace game::testing {

class TimeTest : public pellwick::data::testing::CloudTest {
protected:
    void SetUp() override {
        CloudTest::SetUp();
        engine::Terms::Reload();
        // Today, on a whole second, near the server's clock.
        deviceUtc =
            engine::Clock::UtcNowTicks() / engine::kTicksPerSecond * engine::kTicksPerSecond;
        UseDeviceClock();
        Start();
    }
    void TearDown() override {
        Stop();
        engine::Clock::SetWallSource(nullptr);
        engine::Clock::SetLocalOffset(nullptr);
        CloudTest::TearDown();
    }

    /// The next launch: the stores written out, new services and a new main scene.
    void Restart() {
        Stop();
        deviceUtc += int64_t(engine::Clock::UnscaledTime() * engine::kTicksPerSecond);
        engine::Clock::Reset();
        UseDeviceClock();
        Start();
    }

    /// Moves the device clock, as the player or the passing night would.
    void AdvanceDevice(engine::TimeSpan span) { deviceUtc += span.Ticks(); }
    /// Sets the device clock, from the next launch on, to a local time of its zone.
    void SetDeviceLocal(engine::DateTime local) {
        deviceUtc = local.Ticks() - int64_t(zoneMinutes) * engine::kTicksPerMinute -
                    int64_t(engine::Clock::UnscaledTime() * engine::kTicksPerSecond);
    }
    int64_t DeviceUtcSeconds() const {
        return engine::DateTime(engine::Clock::UtcNowTicks(), engine::DateTimeKind::Utc)
            .ToUnixTimeSeconds();
    }

    /// Whether the data cache will upload `key` with its next upload.
    bool Marked(std::string_view key) {
        if (!cache->Controller()) return false;
        for (const auto& dirty : cache->Controller()->DirtyKeys()) {
            if (dirty.Key() == key) return true;
        }
        return false;
    }

    /// The device-local store under the data cache, where the saved values land.
    pellwick::data::DataCacheLocal* store = nullptr;
    pellwick::data::date::LocalDateService* localDate = nullptr;
    TestGameManager* gameManager = nullptr;
    TimeManager* timeManager = nullptr;
    int64_t deviceUtc = 0;
    /// Minutes east of UTC of the device's zone.
    int zoneMinutes = 60;

private:
    void UseDeviceClock() {
        // The device clock runs on with real time.
        engine::Clock::SetWallSource([this] {
            return deviceUtc + int64_t(engine::Clock::UnscaledTime() * engine::kTicksPerSecond);
        });
        engine::Clock::SetLocalOffset([this](int64_t) { return zoneMinutes; });
    }
    void Start() {
        EXPECT_EQ(Launch().Status(), pellwick::services::ServiceStatus::SUCCESS);
        store = local;
        localDate = &engine::New<pellwick::data::date::LocalDateService>();
        auto& wrapper = pellwick::services::ServiceWrapper::Create(
            &engine::TypeOf<pellwick::data::date::LocalDateService>(), *localDate);
        pellwick::services::ServicesManager::Instance().RegisterService(
            &engine::TypeOf<pellwick::data::date::LocalDateService>(), wrapper);
        const auto started = wrapper.InitializeService(10);
        Await(started);
        engine::SceneObject& main = engine::SceneObject::Create("GameManager");
        gameManager = &main.AddComponent<TestGameManager>();
        timeManager = &engine::SceneObject::Create("TimeManager", &main.GetTransform())
                           .AddComponent<TimeManager>();
        gameManager->AddCustomManager(*timeManager);
        gameManager->OnStart();
        for (int i = 0; i < 60 && !timeManager->IsStarted(); ++i) RunFrames(1);
        EXPECT_TRUE(timeManager->IsStarted());
        _main = &main;
    }
    void Stop() {
        if (local) local->Save();
        Settle();
        if (_main) engine::Object::DestroyImmediate(_main);
        _main = nullptr;
        RunFrames(1);
        if (localDate) localDate->ResetService();
        localDate = nullptr;
    }

    engine::SceneObject* _main = nullptr;
};

}  // namespace game::testing
