#pragma once

// The game's clock and saves as a launch has them: a device wall clock the test moves, the
// device-local store and the local date service over a saves folder, and a main scene with a
// game manager holding the time manager. `Restart` is the next launch over the same saves.

#include <vector>

#include "core/managers/test_game_manager.h"
#include "core/time/time_manager.h"
#include "data/data_cache_local.h"
#include "data/data_test.h"
#include "data/date/date_service.h"
#include "engine/scene/scene_object.h"
#include "engine/text/terms.h"
#include "engine/time/clock.h"
#include "services/core/service_wrapper.h"
#include "services/core/services_manager.h"

namespace game::testing {

class TimeTest : public pellwick::data::testing::DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        engine::Terms::Reload();
        deviceUtc = engine::DateTime(2026, 12, 28, 21, 0, 0).Ticks();
        UseDeviceClock();
        Launch();
    }
    void TearDown() override {
        Quit();
        engine::Clock::SetWallSource(nullptr);
        engine::Clock::SetLocalOffset(nullptr);
        DataTest::TearDown();
    }

    /// The next launch: the store written out, new services and a new main scene.
    void Restart() {
        Quit();
        deviceUtc += int64_t(engine::Clock::UnscaledTime() * engine::kTicksPerSecond);
        engine::Clock::Reset();
        UseDeviceClock();
        Launch();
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
    template <class T>
    T& StartService() {
        T& service = engine::New<T>();
        auto& wrapper = pellwick::services::ServiceWrapper::Create(&engine::TypeOf<T>(), service);
        pellwick::services::ServicesManager::Instance().RegisterService(&engine::TypeOf<T>(),
                                                                        wrapper);
        const auto result = wrapper.InitializeService(10);
        RunFrames(2);
        EXPECT_EQ(result.Result(), pellwick::services::ServiceInitializationResponse::Success());
        _started.push_back(&service);
        return service;
    }
    void Launch() {
        store = &StartService<pellwick::data::DataCacheLocal>();
        localDate = &StartService<pellwick::data::date::LocalDateService>();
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
    void Quit() {
        if (store) store->Save();
        Settle();
        if (_main) engine::Object::DestroyImmediate(_main);
        _main = nullptr;
        RunFrames(1);
        for (pellwick::services::IService* service : _started) service->ResetService();
        _started.clear();
        pellwick::services::ServicesManager::Instance().ResetServicesRegistry();
        store = nullptr;
        localDate = nullptr;
    }

    engine::SceneObject* _main = nullptr;
    std::vector<pellwick::services::IService*> _started;
};

}  // namespace game::testing
