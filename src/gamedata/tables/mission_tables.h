#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace game::gamedata {

/// A MISSIONS_POOL row: a mission that layouts draw from its pool.
struct SerializedMissionPoolItem {
    std::string MISSION_POOL_ID;
    std::string MISSION_ID;
    std::string REQUIREMENT_ID;
    std::string MISSION_TYPE;
    std::string MISSION_SUB_TYPE;
    int32_t COUNT = 0;
    std::string TITLE;
    std::string DESCRIPTION;
    int32_t WEIGHT = 0;
    std::string MISSION_ICON_TAG;
};

/// A MISSION_LAYOUTS_POOL row: how one layout delivers its missions.
struct SerializedMissionLayoutItem {
    std::string LAYOUT_ID;
    std::string LAYOUT_POOL_ID;
    std::string UI_CATEGORY;
    int32_t MAX_ITEMS = 0;
    std::string VIP_ONLY;
    std::string MISSION_POOL_ID;
    std::string MISSION_REWARD_LIST_ID;
    int32_t INITIAL_ITEMS = 0;
    int32_t START_HOUR = 0;
    int32_t DELIVERY_INTERVAL = 0;
    int32_t DELIVERY_AMOUNT = 0;
    int32_t MISSION_TIMER = 0;
    int32_t DAYS_DELAY = 0;
};

/// A MISSION_SEASONS row: a season, its layouts, gauge and VIP pass.
struct SerializedSeasonItem {
    static constexpr const char* DEFAULT_OFFER_ID = "com.quorvane.game.vip_pass";

    std::string SEASON_ID;
    std::string THEME_ID;
    std::optional<std::string> REQUIREMENT_ID;
    std::string LAYOUT_POOL_ID;
    std::string MISSION_GAUGE_ID;
    int32_t PRIO = 0;
    int32_t BEST_REWARD_INDEX = 0;
    std::optional<std::string> PERK_POOL_ID;
    std::optional<std::string> OFFER_ID;
    int32_t DISCOUNT_TEXT = 0;

    /// A season without a store product sells the default VIP pass.
    void OnAfterDeserialize() {
        if (!OFFER_ID) OFFER_ID = DEFAULT_OFFER_ID;
    }
};

/// A MISSION_GAUGE_REWARDS row: a step of a season's mission gauge.
struct SerializedMissionGaugeRewardItem {
    std::string MISSION_GAUGE_POOL_ID;
    int32_t MISSION_COUNT = 0;
    std::string REWARD_POOL_ID;
};

/// A MISSION_REWARD_LIST row: the free and premium rewards of one mission.
struct SerializedMissionRewardListItem {
    std::string MISSION_REWARD_LIST_ID;
    std::string FREE_REWARD_ID;
    int32_t FREE_REWARD_QUANTITY = 0;
    std::string PREMIUM_REWARD_ID;
    int32_t PREMIUM_REWARD_QUANTITY = 0;
};

/// A PERKS_POOL row: whether a VIP perk is part of a season.
struct SerializedPerkPool {
    std::string PERK_POOL_ID;
    std::string PERK_ID;
    bool ENABLED = false;
};

/// A MISSION_LAYOUT_FREE_OVERRIDE row: another free reward for a layout's new missions.
struct SerializedMissionLayoutFreeOverride {
    std::string MISSION_LAYOUT_ID;
    std::string REQUIREMENT_ID;
    std::string LOOT_POOL_ID;
};

/// The seven mission tables, each a list of its own, and the seasons that came live.
class MissionsConfig {
public:
    std::vector<SerializedMissionPoolItem> MissionPoolItems;
    std::vector<SerializedMissionLayoutItem> MissionLayoutItems;
    std::vector<SerializedSeasonItem> SeasonItems;
    std::vector<SerializedMissionGaugeRewardItem> MissionGaugeRewardItems;
    std::vector<SerializedMissionRewardListItem> MissionRewardLists;
    std::vector<SerializedPerkPool> PerkPools;
    std::vector<SerializedMissionLayoutFreeOverride> MissionLayoutFreeOverride;
    /// Absent until the live operations are merged.
    std::optional<std::vector<SerializedSeasonItem>> LiveOpsSeasonItem;

    template <class Tables>
    static std::shared_ptr<MissionsConfig> From(const Tables& tables) {
        auto config = std::make_shared<MissionsConfig>();
        config->MissionPoolItems = tables.MISSIONS_POOL;
        config->MissionLayoutItems = tables.MISSION_LAYOUTS_POOL;
        config->SeasonItems = tables.MISSION_SEASONS;
        config->MissionGaugeRewardItems = tables.MISSION_GAUGE_REWARDS;
        config->MissionRewardLists = tables.MISSION_REWARD_LIST;
        config->PerkPools = tables.PERKS_POOL;
        config->MissionLayoutFreeOverride = tables.MISSION_LAYOUT_FREE_OVERRIDE;
        return config;
    }
    /// Appends the live tables to the lists and keeps the live seasons apart.
    template <class Tables>
    void AddLiveOpsData(const Tables& live) {
        const auto append = [](auto& list, const auto& rows) {
            list.insert(list.end(), rows.begin(), rows.end());
        };
        append(MissionPoolItems, live.MISSIONS_POOL);
        append(MissionLayoutItems, live.MISSION_LAYOUTS_POOL);
        append(SeasonItems, live.MISSION_SEASONS);
        append(MissionGaugeRewardItems, live.MISSION_GAUGE_REWARDS);
        append(MissionRewardLists, live.MISSION_REWARD_LIST);
        append(PerkPools, live.PERKS_POOL);
        append(MissionLayoutFreeOverride, live.MISSION_LAYOUT_FREE_OVERRIDE);
        LiveOpsSeasonItem = live.MISSION_SEASONS;
    }
};

}  // namespace game::gamedata
