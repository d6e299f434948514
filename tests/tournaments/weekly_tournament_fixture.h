#pragma once

// A weekly tournament of three divisions (bronze, silver, gold) over the player's real saves, on
// a device clock the test sets.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/time/date_time.h"
#include "inventory/inventory_fixture.h"
#include "tournaments/tournament.h"
#include "tournaments/weekly_division_row.h"

namespace game::tournaments::testing {

constexpr int64_t kSunday2200 = 1798408800;  // 2026-12-27 22:00:00 UTC, a week's start
constexpr int64_t kDay = 86400;

class WeeklyTournamentTest : public game::testing::TypedInventoryTest {
protected:
    void SetUp() override {
        TypedInventoryTest::SetUp();
        (*configuration.Divisions)["weekly"] = {WeeklyDivisionRow("bronze", 1),
                                                WeeklyDivisionRow("silver", 2),
                                                WeeklyDivisionRow("gold", 3)};
        data.Id = "weekly";
        data.Slot = "classic_slot";
        data.TournamentResource = DEFAULT_TOURNAMENT_RESOURCE;
    }
    /// Puts the device clock at that UTC second; it runs on with the test's frames.
    void SetNow(int64_t unixSeconds) {
        deviceUtc =
            (unixSeconds + engine::DateTime::UnixEpoch().Ticks() / engine::kTicksPerSecond) *
                engine::kTicksPerSecond -
            int64_t(engine::Clock::UnscaledTime() * engine::kTicksPerSecond);
    }
    std::shared_ptr<Tournament> Make(TournamentSchedule schedule = {}) {
        return std::make_shared<Tournament>(data, configuration, schedule);
    }

    gamedata::TournamentConfig configuration;
    TournamentData data;
};

}  // namespace game::tournaments::testing
