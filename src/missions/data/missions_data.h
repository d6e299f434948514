#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/collections/weighted_picker.h"
#include "engine/base/ordered_map.h"
#include "gamedata/data_class_generator.h"
#include "gamedata/requirements/requirement.h"
#include "gamedata/tables/mission_tables.h"
#include "missions/mission_reward.h"

namespace game::missions {

class MissionLayout;

/// The sixteen kinds of mission; the names are the type texts of the tables and of saves.
enum class MissionType : int32_t {
    win_races = 0,
    play_races = 1,
    win_races_row = 2,
    spin_wheel = 3,
    spend_currency = 4,
    collect_currency = 5,
    open_training = 6,
    win_using_gadget = 7,
    daily_deal = 8,
    watch_ad = 9,
    use_mojis = 10,
    reach_race = 11,
    discover_races = 12,
    earn_power = 13,
    get_promoted_tournament = 14,
    play_for_days = 15,
};
constexpr int32_t MISSION_TYPE_COUNT = 16;
const char* MissionTypeName(MissionType type);
/// The member of that exact name, or none.
std::optional<MissionType> ParseMissionTypeName(const std::string& text);
/// As the tables read it: a name, or a number taken as the value; anything else is `win_races`.
MissionType ParseMissionTypeLenient(const std::string& text);

/// Which section of the mission center shows a layout.
enum class MissionLayoutUICategory : int32_t { daily = 0, season = 1 };

/// One mission a layout may draw, from a MISSIONS_POOL row.
class MissionPoolItemData {
public:
    MissionPoolItemData() = default;
    explicit MissionPoolItemData(const gamedata::SerializedMissionPoolItem& row);

    gamedata::SerializedMissionPoolItem Row;
    gamedata::RequirementList Requirements;
    MissionType Type = MissionType::win_races;
    int32_t Weight = 1;
    std::string LocalizedTitle;
    std::string LocalizedDescription;

    const std::string& MissionId() const { return Row.MISSION_ID; }
    const std::string& MissionPoolId() const { return Row.MISSION_POOL_ID; }
    const std::string& MissionSubType() const { return Row.MISSION_SUB_TYPE; }
    int32_t Count() const { return Row.COUNT; }
    const std::string& LocalizationDescriptionKey() const { return Row.DESCRIPTION; }
    const std::string& MissionTag() const { return Row.MISSION_ICON_TAG; }
    void RefreshLocalization();
};
using MissionPoolItemPtr = std::shared_ptr<const MissionPoolItemData>;

/// One MISSION_REWARD_LIST row.
class MissionRewardListItemData {
public:
    explicit MissionRewardListItemData(gamedata::SerializedMissionRewardListItem row)
        : _row(std::move(row)) {}
    const std::string& MissionRewardListId() const { return _row.MISSION_REWARD_LIST_ID; }
    const std::string& FreeRewardId() const { return _row.FREE_REWARD_ID; }
    int32_t FreeRewardQuantity() const { return _row.FREE_REWARD_QUANTITY; }
    const std::string& PremiumRewardId() const { return _row.PREMIUM_REWARD_ID; }
    int32_t PremiumRewardQuantity() const { return _row.PREMIUM_REWARD_QUANTITY; }
    /// The free and premium resources of the row, drawing "pool_" ids from their loot pool.
    MissionReward GenerateMissionReward() const;

private:
    gamedata::SerializedMissionRewardListItem _row;
};

/// The rows of one reward list, paid in a cycle that carries over from season to season.
class MissionRewardList {
public:
    std::string ListId;
    /// The row paid last; -1 before the first pick.
    int32_t Index = -1;
    std::vector<MissionRewardListItemData> Items;

    /// The next row of the cycle; none for a list without rows.
    const MissionRewardListItemData* PickReward();
    void InitRewardIndex(int32_t index) { Index = index; }
};

/// One MISSION_LAYOUTS_POOL row with its pool and reward list.
class MissionLayoutItemData {
public:
    gamedata::SerializedMissionLayoutItem Row;
    bool VipOnly = false;
    MissionLayoutUICategory UICategory = MissionLayoutUICategory::daily;
    std::shared_ptr<WeightedPicker<MissionPoolItemPtr>> MissionItems;
    /// None when the row names no existing list.
    std::shared_ptr<MissionRewardList> MissionRewardList;

    const std::string& LayoutId() const { return Row.LAYOUT_ID; }
    const std::string& LayoutPoolId() const { return Row.LAYOUT_POOL_ID; }
    int32_t MaxItems() const { return Row.MAX_ITEMS; }
    int32_t InitialItems() const { return Row.INITIAL_ITEMS; }
    int32_t StartHour() const { return Row.START_HOUR; }
    int32_t DeliveryInterval() const { return Row.DELIVERY_INTERVAL; }
    int32_t DeliveryAmount() const { return Row.DELIVERY_AMOUNT; }
    int32_t MissionTimer() const { return Row.MISSION_TIMER; }
    int32_t DaysDelay() const { return Row.DAYS_DELAY; }
    int64_t StartHourInSeconds() const { return int64_t(Row.START_HOUR) * 3600; }
    int64_t DeliveryIntervalInSeconds() const { return int64_t(Row.DELIVERY_INTERVAL) * 3600; }
    int64_t MissionTimerInSeconds() const { return int64_t(Row.MISSION_TIMER) * 3600; }
};
using MissionLayoutItemPtr = std::shared_ptr<const MissionLayoutItemData>;

/// One MISSION_GAUGE_REWARDS row.
class MissionGaugeRewardItemData {
public:
    explicit MissionGaugeRewardItemData(gamedata::SerializedMissionGaugeRewardItem row)
        : _row(std::move(row)) {}
    const std::string& MissionGaugePoolId() const { return _row.MISSION_GAUGE_POOL_ID; }
    int32_t MissionCount() const { return _row.MISSION_COUNT; }
    const std::string& RewardPoolId() const { return _row.REWARD_POOL_ID; }

private:
    gamedata::SerializedMissionGaugeRewardItem _row;
};

/// A season with its layouts and gauge.
class SeasonItemData {
public:
    gamedata::SerializedSeasonItem Row;
    gamedata::RequirementList Requirements;
    std::vector<MissionLayoutItemPtr> MissionLayouts;
    std::vector<MissionGaugeRewardItemData> GaugeRewards;

    const std::string& SeasonId() const { return Row.SEASON_ID; }
    const std::string& ThemeId() const { return Row.THEME_ID; }
    int32_t Prio() const { return Row.PRIO; }
    int32_t BestRewardIndex() const { return Row.BEST_REWARD_INDEX; }
    /// Empty when the row names none.
    std::string PerkPoolId() const { return Row.PERK_POOL_ID.value_or(""); }
    std::string BundleId() const {
        return Row.OFFER_ID.value_or(gamedata::SerializedSeasonItem::DEFAULT_OFFER_ID);
    }
    std::string DiscountText() const { return std::to_string(Row.DISCOUNT_TEXT); }
};
using SeasonItemPtr = std::shared_ptr<const SeasonItemData>;

/// One MISSION_LAYOUT_FREE_OVERRIDE row.
struct MissionFreeRewardOverride {
    std::string LootpoolId;
    std::string RequirementId;
};

/// Turns the seven mission tables into the models of missions and seasons, and answers which
/// season comes next. Rows that would break the game (negative counts, quantities or hours, a
/// layout or mission without id) are refused with an error naming table, row and column, and
/// the rows before them stay.
class MissionsDataGenerator : public gamedata::DataClassGenerator {
public:
    ~MissionsDataGenerator() override;
    void Initialize() override;
    void Initialize(const gamedata::MissionsConfig& config);

    bool TryGetNextSeason(SeasonItemPtr& season) const;
    bool TryGetSeason(const std::string& seasonId, SeasonItemPtr& season) const;
    bool TryGetMissionRewardOverride(const MissionLayout& layout, ResourcePtr& resource) const;
    engine::OrderedMap<std::string, int32_t> GetRewardCycleIndexes() const;
    bool IsLiveOps(const std::string& seasonId) const;

    const engine::OrderedMap<std::string, std::shared_ptr<MissionPoolItemData>>& Missions() const {
        return _missions;
    }
    const engine::OrderedMap<std::string, MissionLayoutItemPtr>& MissionLayoutItemDatas() const {
        return _layouts;
    }
    const engine::OrderedMap<std::string, std::shared_ptr<MissionRewardList>>&
    MissionRewardLists() const {
        return _rewardLists;
    }
    /// The rows of a perk pool in table order; empty for an unknown pool.
    const std::vector<gamedata::SerializedPerkPool>& PerkPool(const std::string& poolId) const;
    const std::vector<SeasonItemPtr>& Seasons() const { return _seasonList; }
    /// Every pool row in the data's order.
    const std::vector<std::shared_ptr<MissionPoolItemData>>& AllPoolRows() const {
        return _allPoolRows;
    }
    const MissionLayoutItemPtr* FindLayout(const std::string& layoutId) const;

    /// The running generator, or null.
    static std::shared_ptr<MissionsDataGenerator> Current();

    /// Translates every pool row's title and description again, after a language switch.
    void RefreshLocalization();

private:
    gamedata::MissionsConfig _config;
    engine::OrderedMap<std::string, std::shared_ptr<MissionPoolItemData>> _missions;
    std::vector<std::shared_ptr<MissionPoolItemData>> _allPoolRows;
    engine::OrderedMap<std::string, MissionLayoutItemPtr> _layouts;
    engine::OrderedMap<std::string, std::shared_ptr<MissionRewardList>> _rewardLists;
    engine::OrderedMap<std::string, SeasonItemPtr> _seasons;
    std::vector<SeasonItemPtr> _seasonList;
    engine::OrderedMap<std::string, std::vector<gamedata::SerializedPerkPool>> _perkPools;
    engine::OrderedMap<std::string, std::vector<MissionFreeRewardOverride>> MissionFreeRewardOverrides;
    bool _listening = false;
};

}  // namespace game::missions
