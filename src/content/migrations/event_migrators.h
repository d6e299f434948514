#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "content/migrations/user_data_migrator.h"
#include "engine/object/lazy.h"
#include "engine/reflect/reflect.h"
#include "engine/time/date_time.h"

namespace game::events {
class EventCenterManager;
}

namespace game {

class TrophyRoadManager;

/// An event power item and the quantity it starts from.
struct EventPowerInitialQuantities {
    std::string eventPowerId;
    int32_t initialQuantity = 0;
};

/// Raises the listed event powers to their initial quantity; never lowers one.
class EventPowerPatch : public AUserDataMigrator {
public:
    std::string version() const override { return "3.1.0"; }
    bool DisplayInPopup() const override { return false; }
    bool DoMigration() override;

    std::vector<EventPowerInitialQuantities> _eventPowers;

private:
    REFLECT(EventPowerPatch);
};

/// Turns each event's old banner-started and lost items into the event's state flags.
class EventDataMigrator4_5_10 : public AUserDataMigrator {
public:
    std::string version() const override { return "4.5.10"; }
    bool DisplayInPopup() const override { return false; }
    bool DoMigration() override;
    /// The online time when there is one, else the device's.
    engine::DateTime TodayDateTime() const;

private:
    REFLECT(EventDataMigrator4_5_10);

    engine::Lazy<events::EventCenterManager> _eventCenter;
};

/// Resets every event's power base and drops the cached event rewards that name items of the
/// 6.0 model. A step of the 5.2.0 sequence.
class EventPatch5_2_0 : public AUserDataSubMigrator {
public:
    static constexpr const char* prefixId = "cached_reward_id_";
    static constexpr const char* prefixQuantity = "cached_reward_quantity_";
    static constexpr const char* gaugePrefix = "gauge_reward";
    static constexpr int32_t GAUGE_STEPS = 20;

    bool DoMigration() override;
    static void ClearReward(const std::string& suffix);

private:
    REFLECT(EventPatch5_2_0);
};

/// Force-completes the unfinished events that unlock far below the player's trophies.
class EventPatcher {
public:
    /// True when it completed at least one event.
    static bool PatchEvent(int32_t trophiesThreshold, int32_t maxTrophies,
                           const std::vector<std::string>& forceAllowEventIds);
};

}  // namespace game
