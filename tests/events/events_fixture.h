#pragma once

// The clocks, saves and inventory the events run on: the typed inventory's fixture (player
// inventory service and stores against the local server, a main scene whose game manager holds
// the bus, the inventory, the currencies and the time manager, the local date service) plus the
// online date service, which without a ping answer follows the device clock. Each clock can be
// moved on its own. The balancing that a test loads ends with it, so that the tests after it
// read the rows they hand over themselves.

#include <optional>

#include "data/date/date_service.h"
#include "gamedata/game_data_loader.h"
#include "inventory/inventory_fixture.h"
#include "services/core/service_wrapper.h"
#include "services/core/services_manager.h"

namespace game::events::testing {

class EventsTest : public game::testing::TypedInventoryTest {
protected:
    void SetUp() override {
        _keptBalancing.emplace();
        TypedInventoryTest::SetUp();
        StartOnline();
    }
    void TearDown() override {
        StopOnline();
        TypedInventoryTest::TearDown();
        _keptBalancing.reset();
    }

    /// The next launch, with a new online date service over the same saves.
    void RestartAll() {
        StopOnline();
        Restart();
        StartOnline();
    }

    /// Server UTC seconds and device seconds since the local epoch, as the timers read them.
    int64_t ServerNow() { return online->TimestampSecondsUtc(); }
    int64_t DeviceNow() {
        return pellwick::data::date::ADateService::GetTimestampSecondsForDate(localDate->Now());
    }
    /// Moves one clock alone; the moves last for the test, over restarts.
    void MoveServer(int64_t seconds) {
        _serverOffset += seconds;
        online->CheatTimeOffset = engine::TimeSpan::FromSeconds(double(_serverOffset));
    }
    void MoveDevice(int64_t seconds) {
        _deviceOffset += seconds;
        localDate->CheatTimeOffset = engine::TimeSpan::FromSeconds(double(_deviceOffset));
    }

    pellwick::data::date::OnlineDateService* online = nullptr;

private:
    void StartOnline() {
        using pellwick::data::date::OnlineDateService;
        pellwick::data::date::OnlineDateSettings::Instance()._forceOnlineSyncOnFirstSession = false;
        online = &engine::New<OnlineDateService>();
        auto& wrapper = pellwick::services::ServiceWrapper::Create(
            &engine::TypeOf<OnlineDateService>(), *online);
        pellwick::services::ServicesManager::Instance().RegisterService(
            &engine::TypeOf<OnlineDateService>(), wrapper);
        const auto started = wrapper.InitializeService(10);
        for (int i = 0; i < 200 && !started.IsCompleted(); ++i) RunFrames(1);
        online->CheatTimeOffset = engine::TimeSpan::FromSeconds(double(_serverOffset));
        localDate->CheatTimeOffset = engine::TimeSpan::FromSeconds(double(_deviceOffset));
    }
    void StopOnline() {
        if (online) online->ResetService();
        online = nullptr;
    }

    std::optional<gamedata::KeptBalancing> _keptBalancing;
    int64_t _serverOffset = 0;
    int64_t _deviceOffset = 0;
};

}  // namespace game::events::testing
