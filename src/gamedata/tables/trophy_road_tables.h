#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "gamedata/tables/row_set.h"

namespace game {
class IInventoryResource;
}

namespace game::gamedata {

/// A LEAGUES row: one sub-league of a league, with its reward factors.
struct SerializedLeagueItem {
    std::string ID;
    std::optional<std::string> SUB_LEAGUE_ID;
    std::string LEAGUE_NAME_KEY;
    std::string SUB_LEAGUE_NAME_KEY;
    int32_t TROPHIES_MILESTONE = 0;
    int32_t PERCENT_PLAYER_MIN = 0;
    int32_t PERCENT_PLAYER_MAX = 0;
    std::string GADGET_POOL_ID;
    std::string UI_THEME_ID;
    float GADGET_MULTIPLIER = 0;
    float SOFTCURRENCY_MULTIPLIER = 0;
    float TRAINING_MULTIPLIER = 0;
    std::string COACH_ICON_ID;

    const std::string& LeagueId() const { return ID; }
    /// The league's own id when the row names no sub-league.
    const std::string& SubLeagueId() const { return SUB_LEAGUE_ID ? *SUB_LEAGUE_ID : ID; }
    const std::string& LeagueNameKey() const { return LEAGUE_NAME_KEY; }
    const std::string& SubLeagueNameKey() const { return SUB_LEAGUE_NAME_KEY; }
    int32_t TrophiesMilestone() const { return TROPHIES_MILESTONE; }
    int32_t PercentPlayerMin() const { return PERCENT_PLAYER_MIN; }
    int32_t PercentPlayerMax() const { return PERCENT_PLAYER_MAX; }
    const std::string& GadgetPoolId() const { return GADGET_POOL_ID; }
    const std::string& UIThemeId() const { return UI_THEME_ID; }
    float GadgetMultiplier() const { return GADGET_MULTIPLIER; }
    float SoftCurrencyMultiplier() const { return SOFTCURRENCY_MULTIPLIER; }
    float TrainingMultiplier() const { return TRAINING_MULTIPLIER; }
    const std::string& CoachIconId() const { return COACH_ICON_ID; }
};

/// A TROPHY_ROAD_LEVELS row: one level of the road, in road order.
struct SerializedTrophyRoadLevelItem {
    std::string LEAGUE_ID;
    int32_t TROPHIES = 0;
    std::string RACE_ID;
    std::string BIOME_ID;
    int32_t NB_PLAYERS = 0;
    std::string AI_PROFILE_ID;
    int32_t REWARD_QUANTITY = 0;
    std::string REWARD_ID;
    std::string LEADERBOARD_ID;
    std::string MODIFIER_ID;
    std::string EVENT_UNLOCK_ID;
    std::string OVERRIDE_RACE_NAME;
    std::string REWARD_DISPLAY_TYPE;
    std::string FEATURE_UNLOCK;

    const std::string& LeagueId() const { return LEAGUE_ID; }
    int32_t Trophies() const { return TROPHIES; }
    const std::string& RaceId() const { return RACE_ID; }
    const std::string& Biome() const { return BIOME_ID; }
    int32_t NbPlayers() const { return NB_PLAYERS; }
    const std::string& AiProfileId() const { return AI_PROFILE_ID; }
    int32_t RewardQuantity() const { return REWARD_QUANTITY; }
    const std::string& RewardId() const { return REWARD_ID; }
    const std::string& LeaderBoardId() const { return LEADERBOARD_ID; }
    const std::string& ModifierId() const { return MODIFIER_ID; }
    const std::string& OverrideRaceName() const { return OVERRIDE_RACE_NAME; }
    const std::string& RewardDisplayType() const { return REWARD_DISPLAY_TYPE; }
    const std::string& FeatureUnlock() const { return FEATURE_UNLOCK; }
    /// Puts another race in this copy of the level.
    void OverrideParameters(std::string raceId) { RACE_ID = std::move(raceId); }
};

/// The leagues and the road's levels, as read.
struct TrophyRoadConfig {
    SharedList<SerializedLeagueItem> LeagueItems = MakeList<SerializedLeagueItem>();
    SharedList<SerializedTrophyRoadLevelItem> TrophyRoadLevels =
        MakeList<SerializedTrophyRoadLevelItem>();
};

/// The kinds of reward that an extra league multiplier raises.
enum class AdditionalMultiplierType : int32_t { Gadget = 0, SoftCurrency = 1, Training = 2 };

/// An ADDITIONAL_LEAGUE_MULTIPLIERS row: a factor on one kind of reward under a requirement.
struct SerializedAdditionalLeagueMultiplierItem {
    std::string TYPE;
    float VALUE = 0;
    std::string REQUIREMENT_ID;

    const std::string& Type() const { return TYPE; }
    float Value() const { return VALUE; }
    const std::string& RequirementID() const { return REQUIREMENT_ID; }
    /// Orders by value; a missing row orders first.
    int CompareTo(const SerializedAdditionalLeagueMultiplierItem* other) const;
};

/// The extra league multipliers by kind, in table order.
class AdditionalLeagueMultipliersConfig {
public:
    AdditionalLeagueMultipliersConfig() = default;
    explicit AdditionalLeagueMultipliersConfig(
        const std::vector<SerializedAdditionalLeagueMultiplierItem>& rows);

    /// The value of the last row of the kind whose requirement holds; 1 when none does. A row
    /// without requirement never applies.
    float GetLeagueMultiplier(AdditionalMultiplierType type) const;
    /// The terms that name each kind.
    static const std::map<AdditionalMultiplierType, std::string>& LocalizationKeys();
    const std::map<AdditionalMultiplierType, std::vector<SerializedAdditionalLeagueMultiplierItem>>&
    AdditionalMultipliers() const {
        return *_additionalMultipliers;
    }

private:
    std::shared_ptr<
        std::map<AdditionalMultiplierType, std::vector<SerializedAdditionalLeagueMultiplierItem>>>
        _additionalMultipliers =
            std::make_shared<std::map<AdditionalMultiplierType,
                                      std::vector<SerializedAdditionalLeagueMultiplierItem>>>();
};

/// A TROPHY_ROAD_ROTATIONS row: one entry of a weekly rotation list.
struct SerializedTrophyRoadRotationItem {
    SerializedTrophyRoadRotationItem() = default;
    SerializedTrophyRoadRotationItem(std::string id, std::string theme, float weight,
                                     std::string racePool, std::string modifierPool,
                                     std::string requirement)
        : TROPHY_ROAD_ROTATION_ID(std::move(id)),
          THEME_ID(std::move(theme)),
          WEIGHT(weight),
          RACE_POOL_ID(std::move(racePool)),
          MODIFIER_POOL_ID(std::move(modifierPool)),
          REQUIREMENT_ID(std::move(requirement)) {}

    std::string TROPHY_ROAD_ROTATION_ID;
    std::string THEME_ID;
    float WEIGHT = 0;
    std::string RACE_POOL_ID;
    std::string MODIFIER_POOL_ID;
    std::string REQUIREMENT_ID;

    const std::string& Id() const { return TROPHY_ROAD_ROTATION_ID; }
    const std::string& ThemeID() const { return THEME_ID; }
    float Weight() const { return WEIGHT; }
    const std::string& RacePoolID() const { return RACE_POOL_ID; }
    const std::string& ModifierPoolID() const { return MODIFIER_POOL_ID; }
    const std::string& RequirementID() const { return REQUIREMENT_ID; }
};

/// The rotation lists by id, every row kept.
struct TrophyRoadRotationConfig {
    SharedTextMap<std::vector<SerializedTrophyRoadRotationItem>> _trophyRoadRotations =
        std::make_shared<TextMap<std::vector<SerializedTrophyRoadRotationItem>>>();
    const TextMap<std::vector<SerializedTrophyRoadRotationItem>>& TrophyRoadRotations() const {
        return *_trophyRoadRotations;
    }
};

/// A LEVEL_ROTATION_OVERRIDES row: a road level that replaces another in one week.
struct SerializedLevelRotationOverrideItem {
    int32_t WEEK = 0;
    std::string LEAGUE_ID;
    int32_t TROPHIES = 0;
    std::string RACE_ID;
    std::string AI_PROFILE_ID;
    int32_t REWARD_QUANTITY = 0;
    std::string REWARD_ID;
    std::string LEADERBOARD_ID;
    std::string MODIFIER_ID;
    std::string EVENT_UNLOCK_ID;
    std::string OVERRIDE_RACE_NAME;
    std::string REWARD_DISPLAY_TYPE;
    std::string BIOME_ID;
    int32_t NB_PLAYERS = 0;

    int32_t Week() const { return WEEK; }
    const std::string& LeagueID() const { return LEAGUE_ID; }
    int32_t Trophies() const { return TROPHIES; }
    const std::string& RaceID() const { return RACE_ID; }
    const std::string& AIProfileID() const { return AI_PROFILE_ID; }
    int32_t RewardQuantity() const { return REWARD_QUANTITY; }
    const std::string& RewardID() const { return REWARD_ID; }
    const std::string& LeaderboardID() const { return LEADERBOARD_ID; }
    const std::string& ModifierID() const { return MODIFIER_ID; }
    const std::string& EventUnlockID() const { return EVENT_UNLOCK_ID; }
    const std::string& OverrideRaceName() const { return OVERRIDE_RACE_NAME; }
    const std::string& RewardDisplayType() const { return REWARD_DISPLAY_TYPE; }
    const std::string& BiomeId() const { return BIOME_ID; }
    int32_t NbPlayers() const { return NB_PLAYERS; }
};

/// The override levels by week, then by trophy count.
class LevelRotationContainer {
public:
    /// Throws for a second row of the same week and trophy count.
    void Add(const SerializedLevelRotationOverrideItem& row);
    bool ContainsWeek(int32_t week) const { return _levelRotationConfig.contains(week); }
    bool ContainsTrophies(int32_t week, int32_t trophies) const;
    /// False, and a row of zeros, when no row has exactly that week and trophy count.
    bool TryGetLevelRotationOverrideItem(int32_t week, int32_t trophies,
                                         SerializedLevelRotationOverrideItem& row) const;

private:
    engine::OrderedMap<int32_t, engine::OrderedMap<int32_t, SerializedLevelRotationOverrideItem>>
        _levelRotationConfig;
};

struct LevelRotationOverrideConfig {
    std::shared_ptr<game::gamedata::LevelRotationContainer> _levelRotationConfig =
        std::make_shared<game::gamedata::LevelRotationContainer>();
    const game::gamedata::LevelRotationContainer& LevelRotationContainer() const {
        return *_levelRotationConfig;
    }
};

/// A MASTER_THEME_CYCLE row: the theme of one week of the cycle.
struct SerializedWeeklyThemeItem {
    SerializedWeeklyThemeItem() = default;
    SerializedWeeklyThemeItem(int32_t week, std::string type, std::string biomePool)
        : WEEK_ID(week), TYPE_ID(std::move(type)), BIOME_POOL_ID(std::move(biomePool)) {}

    int32_t WEEK_ID = 0;
    std::string TYPE_ID;
    std::string BIOME_POOL_ID;

    int32_t WeekId() const { return WEEK_ID; }
    const std::string& TypeId() const { return TYPE_ID; }
    const std::string& BiomePoolId() const { return BIOME_POOL_ID; }
    std::string ToString() const {
        return "Weekly theme(" + std::to_string(WEEK_ID) + "): " + TYPE_ID;
    }
};

/// The weekly themes, a copy of the table.
struct WeeklyThemeConfig {
    std::vector<SerializedWeeklyThemeItem> WeeklyThemeItems;
};

/// A HOME_BACKGROUND_CONDITIONS row: a home background shown under a requirement.
struct SerializedHomeBackgroundConditionItem {
    std::string REQUIREMENT_ID;
    std::string BACKGROUND_ID;
    std::string THEME;
    const std::string& RequirementId() const { return REQUIREMENT_ID; }
    const std::string& BackgroundId() const { return BACKGROUND_ID; }
    const std::string& Theme() const { return THEME; }
    auto Identity() const { return std::tie(REQUIREMENT_ID, BACKGROUND_ID, THEME); }
};

/// The home backgrounds in table order, then the live ones.
struct HomeBackgroundConditionConfig {
    SharedList<SerializedHomeBackgroundConditionItem> HomeBackgroundConditions =
        MakeList<SerializedHomeBackgroundConditionItem>();
    /// Live rows join unless an equal row is there.
    void MergeWithGameData(const std::vector<SerializedHomeBackgroundConditionItem>& rows) {
        for (const auto& row : rows) AddUnique(*HomeBackgroundConditions, row);
    }
};

}  // namespace game::gamedata
