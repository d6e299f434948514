/*
 * Declares the row types of the tournament tables and the two configs that hold them after
 * loading. Each row keeps its columns as public fields for the type registry and offers read
 * accessors beside them. A parameters struct carries the raw rows into the matching config
 * constructor, which groups, indexes or sorts them. Configs reach their containers through shared
 * pointers, so copying a config gives a second handle on the same data, not a separate copy.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gamedata/tables/reward_tables.h"
#include "gamedata/tables/row_set.h"

namespace game::gamedata {

/// A TOURNAMENTS row: a tournament that can run in its slot.
struct SerializedTournamentItem {
    std::string TOURNAMENT_ID;
    // Key of TournamentConfig::Tournaments. Slots may repeat across rows, so the map holds a
    // vector per key: T1 and T2 in slot A are both found under A.
    std::string TOURNAMENT_SLOT;
    std::string DISPLAY_NAME_KEY;
    std::string DESCRIPTION_KEY;
    std::string TOURNAMENT_RESOURCE;
    std::string REQUIREMENT_ID;
    // Not used when the config is built; grouping looks at the slot alone. Code that wants
    // tournaments ranked within a slot has to compare this itself.
    int32_t PRIORITY = 0;
    std::string TOURNAMENT_THEME;
    std::string BEST_REWARD_POOL_ID;
    int32_t BEST_REWARD_MIN_POSITION = 0;

    // The text accessors return references into the row, so a result must not outlive the row it
    // came from.
    const std::string& TournamentID() const { return TOURNAMENT_ID; }
    const std::string& TournamentSlot() const { return TOURNAMENT_SLOT; }
    const std::string& DisplayNameKey() const { return DISPLAY_NAME_KEY; }
    const std::string& DescriptionKey() const { return DESCRIPTION_KEY; }
    const std::string& TournamentResource() const { return TOURNAMENT_RESOURCE; }
    const std::string& RequirementID() const { return REQUIREMENT_ID; }
    int32_t Priority() const { return PRIORITY; }
    const std::string& TournamentTheme() const { return TOURNAMENT_THEME; }
    const std::string& BestRewardPoolID() const { return BEST_REWARD_POOL_ID; }
    int32_t BestRewardMinPosition() const { return BEST_REWARD_MIN_POSITION; }
};

/// A TOURNAMENT_DIVISIONS row: one division of a tournament's ladder.
struct SerializedTournamentDivisionItem {
    std::string TOURNAMENT_DIVISION_ID;
    // Position data only: TournamentConfig groups divisions by tournament and does not sort on
    // this number. A reader that depends on ladder order must use it explicitly.
    int32_t TOURNAMENT_DIVISION_ORDER = 0;
    // Key of TournamentConfig::Divisions. Divisions are therefore looked up by the tournament's
    // id, not by their own TOURNAMENT_DIVISION_ID.
    std::string LINKED_TOURNAMENT_ID;
    int32_t TOTAL_PLAYERS = 0;
    int32_t PROMOTED_PLAYERS = 0;
    std::string REWARD_LEADERBOARD_ID;
    std::string AI_GROUP_ID;
    float REAL_PLAYERS_RATIO = 0;
    std::string DIVISION_THEME;
    std::string DIVISION_NAME_KEY;
    std::string DIVISION_DESCRIPTION_KEY;

    const std::string& TournamentDivisionID() const { return TOURNAMENT_DIVISION_ID; }
    int32_t TournamentDivisionOrder() const { return TOURNAMENT_DIVISION_ORDER; }
    const std::string& LinkedTournamentID() const { return LINKED_TOURNAMENT_ID; }
    int32_t TotalPlayers() const { return TOTAL_PLAYERS; }
    int32_t PromotedPlayers() const { return PROMOTED_PLAYERS; }
    const std::string& RewardLeaderboardID() const { return REWARD_LEADERBOARD_ID; }
    const std::string& AiGroupID() const { return AI_GROUP_ID; }
    float RealPlayersRatio() const { return REAL_PLAYERS_RATIO; }
    const std::string& DivisionTheme() const { return DIVISION_THEME; }
    const std::string& DivisionNameKey() const { return DIVISION_NAME_KEY; }
    const std::string& DivisionDescriptionKey() const { return DIVISION_DESCRIPTION_KEY; }
};

/// An EXTRA_REWARDS row: a reward that other rows name by id.
struct SerializedExtraRewardItem {
    std::string EXTRA_REWARD_ID;
    std::string DISPLAY_NAME;
    int32_t QUANTITY = 0;
    std::string REWARD_ID;
    const std::string& ExtraRewardId() const { return EXTRA_REWARD_ID; }
    const std::string& DisplayName() const { return DISPLAY_NAME; }
    int32_t Quantity() const { return QUANTITY; }
    const std::string& RewardID() const { return REWARD_ID; }
};

/// A TOURNAMENT_NOTIFICATIONS row: a notification planned inside a tournament step.
struct SerializedTournamentNotification {
    // First sort key of the notifications; HOURS_AFTER decides only between rows of the same step.
    int32_t STEP_ID = 0;
    int32_t HOURS_AFTER = 0;
    // Takes no part in the ordering, and neither do the two text keys.
    float SHOW_TO = 0;
    std::string TITLE_KEY;
    std::string DESC_KEY;
    int32_t StepID() const { return STEP_ID; }
    int32_t HoursAfter() const { return HOURS_AFTER; }
    float ShowTo() const { return SHOW_TO; }
    const std::string& TitleKey() const { return TITLE_KEY; }
    const std::string& DescKey() const { return DESC_KEY; }
    /// Earlier step first, then earlier hour.
    friend bool operator<(const SerializedTournamentNotification& a,
                          const SerializedTournamentNotification& b) {
        // Hours count only inside one step: (step 1, hour 30) comes before (step 2, hour 0). Rows
        // equal in both numbers are not less than each other in either direction, even if their
        // texts differ, which keeps this a valid order for sorting.
        return a.STEP_ID != b.STEP_ID ? a.STEP_ID < b.STEP_ID : a.HOURS_AFTER < b.HOURS_AFTER;
    }
};

/// A TOURNAMENT_AI_GROUP row: one weighted profile of a group.
struct SerializedTournamentAIGroupItem {
    // Repeats on each row of the same group, and is the key of TournamentAIConfig::AIGroups. A
    // group with three profiles is three rows under one key.
    std::string TOURNAMENT_AI_GROUP_ID;
    std::string TOURNAMENT_AI_PROFILE_ID;
    // A float here, while the weights of the obtainable values are whole numbers.
    float WEIGHT = 0;
    const std::string& TournamentAIGroupID() const { return TOURNAMENT_AI_GROUP_ID; }
    const std::string& TournamentAIProfileID() const { return TOURNAMENT_AI_PROFILE_ID; }
    float Weight() const { return WEIGHT; }
};

/// A TOURNAMENT_AI_PROFILE row: how a simulated opponent plays; each pair is inclusive.
struct SerializedTournamentAIProfileItem {
    // Optional so that a row without an id can be told apart from one that has it. The
    // TournamentAIConfig constructor indexes only rows whose id is present and not empty.
    std::optional<std::string> PROFILE_ID;
    // This type registers no step after reading, so the minimum and maximum values reach the
    // config as the table gives them, without being reordered or clamped.
    int32_t DAILY_SESSION_MIN = 0;
    int32_t DAILY_SESSION_MAX = 0;
    int32_t VALUE_PER_SESSION_MIN = 0;
    int32_t VALUE_PER_SESSION_MAX = 0;
    int32_t SECONDS_PER_VALUE_INCREMENT_MIN = 0;
    int32_t SECONDS_PER_VALUE_INCREMENT_MAX = 0;
    float SKIP_DAY_PROBABILITY = 0;
    std::string OBTAINABLE_VALUES_LIST_ID;
    std::string SESSION_START_PROBABILITY_CURVE_ID;

    // Goes through KeyOf because the field is optional, unlike the other text accessors, which
    // return their field directly.
    const std::string& ProfileID() const { return KeyOf(PROFILE_ID); }
    int32_t DailySessionMin() const { return DAILY_SESSION_MIN; }
    int32_t DailySessionMax() const { return DAILY_SESSION_MAX; }
    int32_t ValuePerSessionMin() const { return VALUE_PER_SESSION_MIN; }
    int32_t ValuePerSessionMax() const { return VALUE_PER_SESSION_MAX; }
    int32_t SecondsPerValueIncrementMin() const { return SECONDS_PER_VALUE_INCREMENT_MIN; }
    int32_t SecondsPerValueIncrementMax() const { return SECONDS_PER_VALUE_INCREMENT_MAX; }
    float SkipDayProbability() const { return SKIP_DAY_PROBABILITY; }
    const std::string& ObtainableValuesListID() const { return OBTAINABLE_VALUES_LIST_ID; }
    const std::string& SessionStartProbabilityCurveID() const {
        return SESSION_START_PROBABILITY_CURVE_ID;
    }
};

/// A TOURNAMENT_AI_OBTAINABLE_VALUES row: one weighted score gain of a list.
struct SerializedTournamentAIObtainableValuesItem {
    // Repeats on each row of the same list, and is the key of
    // TournamentAIConfig::AIObtainableValues.
    std::string LIST_ID;
    int32_t VALUE = 0;
    int32_t WEIGHT = 0;
    const std::string& ListID() const { return LIST_ID; }
    int32_t Value() const { return VALUE; }
    int32_t Weight() const { return WEIGHT; }
};

// Plain input for the TournamentConfig constructor, which takes it by const reference and leaves
// the caller's vectors unchanged.
struct TournamentConfigParameters {
    std::vector<SerializedTournamentItem> tournaments;
    std::vector<SerializedTournamentDivisionItem> divisions;
    std::vector<SerializedLeaderboardContentItem> leaderboardContent;
    std::vector<SerializedExtraRewardItem> extraRewards;
    std::vector<SerializedTournamentNotification> notifications;
};

/// The tournaments by slot, their divisions by tournament, and their rewards and notifications.
struct TournamentConfig {
    // Leaves the config with empty maps rather than null pointers, thanks to the member
    // initializers below, so it can be searched before any data is loaded.
    TournamentConfig() = default;
    explicit TournamentConfig(const TournamentConfigParameters& parameters);
    // Slot to the tournaments that name it. The constructor replaces the contents of this map, not
    // the pointer.
    SharedTextMap<std::vector<SerializedTournamentItem>> Tournaments =
        std::make_shared<TextMap<std::vector<SerializedTournamentItem>>>();
    SharedTextMap<std::vector<SerializedTournamentDivisionItem>> Divisions =
        std::make_shared<TextMap<std::vector<SerializedTournamentDivisionItem>>>();
    // This default applies only to a default-built config. The constructor that takes parameters
    // names this list in its initializer list, which overrides the default; the same goes for the
    // next two lists.
    SharedList<SerializedLeaderboardContentItem> LeaderboardContent =
        MakeList<SerializedLeaderboardContentItem>();
    SharedList<SerializedExtraRewardItem> ExtraRewards = MakeList<SerializedExtraRewardItem>();
    /// By step, then by hour.
    SharedList<SerializedTournamentNotification> Notifications =
        MakeList<SerializedTournamentNotification>();
};

// Plain input for the TournamentAIConfig constructor. Profiles may contain rows without an id or
// with a repeated id; the constructor sorts that out.
struct TournamentAIConfigParameters {
    std::vector<SerializedTournamentAIGroupItem> aiGroups;
    std::vector<SerializedTournamentAIProfileItem> aiProfiles;
    std::vector<SerializedTournamentAIObtainableValuesItem> aiObtainableValues;
};

/// The simulated tournament players: groups, profiles (first row of an id wins) and values.
struct TournamentAIConfig {
    TournamentAIConfig() = default;
    explicit TournamentAIConfig(const TournamentAIConfigParameters& parameters);
    SharedTextMap<std::vector<SerializedTournamentAIGroupItem>> AIGroups =
        std::make_shared<TextMap<std::vector<SerializedTournamentAIGroupItem>>>();
    // Holds one row per id, while the maps beside it hold a vector, because a profile is a single
    // row and groups and value lists span several.
    SharedTextMap<SerializedTournamentAIProfileItem> AIProfiles =
        std::make_shared<TextMap<SerializedTournamentAIProfileItem>>();
    SharedTextMap<std::vector<SerializedTournamentAIObtainableValuesItem>> AIObtainableValues =
        std::make_shared<TextMap<std::vector<SerializedTournamentAIObtainableValuesItem>>>();
};

}  // namespace game::gamedata
