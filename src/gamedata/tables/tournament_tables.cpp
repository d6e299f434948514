/*
 * Ties the column names of seven tournament tables to the fields of their row types, and builds
 * the two configs from rows that have already been read. The config constructors group rows under
 * a text key, such as a slot, a tournament id or an AI group id, and index AI profiles one per id.
 * Leaderboard content, extra rewards and notifications stay flat lists, with the notifications
 * sorted. Rows refer to each other by id strings, and the constructors do not look those ids up in
 * the other tables.
 */
#include "gamedata/tables/tournament_tables.h"

#include "engine/base/log.h"
#include "engine/base/stable_sort.h"
#include "engine/reflect/type_registry.h"
#include "gamedata/balancing_check.h"

namespace game::gamedata {

// The quoted names are the contract with the table data, while the member pointers are checked by
// the compiler. Renaming a field alone is caught at build time; a changed string is not.
REGISTER_TYPE(SerializedTournamentItem) {
    using R = SerializedTournamentItem;
    // The currency the tournament's points are counted in.
    DeclareColumn<R>("TOURNAMENT_RESOURCE", ColumnMeaning::Currency);
    type.Field("TOURNAMENT_ID", &R::TOURNAMENT_ID).Field("TOURNAMENT_SLOT", &R::TOURNAMENT_SLOT);
    type.Field("DISPLAY_NAME_KEY", &R::DISPLAY_NAME_KEY)
        .Field("DESCRIPTION_KEY", &R::DESCRIPTION_KEY);
    type.Field("TOURNAMENT_RESOURCE", &R::TOURNAMENT_RESOURCE)
        .Field("REQUIREMENT_ID", &R::REQUIREMENT_ID);
    type.Field("PRIORITY", &R::PRIORITY).Field("TOURNAMENT_THEME", &R::TOURNAMENT_THEME);
    type.Field("BEST_REWARD_POOL_ID", &R::BEST_REWARD_POOL_ID);
    type.Field("BEST_REWARD_MIN_POSITION", &R::BEST_REWARD_MIN_POSITION);
}

REGISTER_TYPE(SerializedTournamentDivisionItem) {
    using R = SerializedTournamentDivisionItem;
    type.Field("TOURNAMENT_DIVISION_ID", &R::TOURNAMENT_DIVISION_ID);
    type.Field("TOURNAMENT_DIVISION_ORDER", &R::TOURNAMENT_DIVISION_ORDER);
    type.Field("LINKED_TOURNAMENT_ID", &R::LINKED_TOURNAMENT_ID)
        .Field("TOTAL_PLAYERS", &R::TOTAL_PLAYERS);
    type.Field("PROMOTED_PLAYERS", &R::PROMOTED_PLAYERS);
    type.Field("REWARD_LEADERBOARD_ID", &R::REWARD_LEADERBOARD_ID)
        .Field("AI_GROUP_ID", &R::AI_GROUP_ID);
    type.Field("REAL_PLAYERS_RATIO", &R::REAL_PLAYERS_RATIO)
        .Field("DIVISION_THEME", &R::DIVISION_THEME);
    type.Field("DIVISION_NAME_KEY", &R::DIVISION_NAME_KEY);
    type.Field("DIVISION_DESCRIPTION_KEY", &R::DIVISION_DESCRIPTION_KEY);
}

REGISTER_TYPE(SerializedExtraRewardItem) {
    using R = SerializedExtraRewardItem;
    type.Field("EXTRA_REWARD_ID", &R::EXTRA_REWARD_ID).Field("DISPLAY_NAME", &R::DISPLAY_NAME);
    type.Field("QUANTITY", &R::QUANTITY).Field("REWARD_ID", &R::REWARD_ID);
}

REGISTER_TYPE(SerializedTournamentNotification) {
    using R = SerializedTournamentNotification;
    type.Field("STEP_ID", &R::STEP_ID)
        .Field("HOURS_AFTER", &R::HOURS_AFTER)
        .Field("SHOW_TO", &R::SHOW_TO);
    type.Field("TITLE_KEY", &R::TITLE_KEY).Field("DESC_KEY", &R::DESC_KEY);
}

REGISTER_TYPE(SerializedTournamentAIGroupItem) {
    using R = SerializedTournamentAIGroupItem;
    type.Field("TOURNAMENT_AI_GROUP_ID", &R::TOURNAMENT_AI_GROUP_ID);
    type.Field("TOURNAMENT_AI_PROFILE_ID", &R::TOURNAMENT_AI_PROFILE_ID)
        .Field("WEIGHT", &R::WEIGHT);
}

// PROFILE_ID is the one optional field among the rows registered here, so a row can lack an id.
// TournamentAIConfig filters such rows out when it builds its index.
REGISTER_TYPE(SerializedTournamentAIProfileItem) {
    using R = SerializedTournamentAIProfileItem;
    type.Field("PROFILE_ID", &R::PROFILE_ID).Field("DAILY_SESSION_MIN", &R::DAILY_SESSION_MIN);
    type.Field("DAILY_SESSION_MAX", &R::DAILY_SESSION_MAX);
    type.Field("VALUE_PER_SESSION_MIN", &R::VALUE_PER_SESSION_MIN);
    type.Field("VALUE_PER_SESSION_MAX", &R::VALUE_PER_SESSION_MAX);
    type.Field("SECONDS_PER_VALUE_INCREMENT_MIN", &R::SECONDS_PER_VALUE_INCREMENT_MIN);
    type.Field("SECONDS_PER_VALUE_INCREMENT_MAX", &R::SECONDS_PER_VALUE_INCREMENT_MAX);
    type.Field("SKIP_DAY_PROBABILITY", &R::SKIP_DAY_PROBABILITY);
    type.Field("OBTAINABLE_VALUES_LIST_ID", &R::OBTAINABLE_VALUES_LIST_ID);
    type.Field("SESSION_START_PROBABILITY_CURVE_ID", &R::SESSION_START_PROBABILITY_CURVE_ID);
}

REGISTER_TYPE(SerializedTournamentAIObtainableValuesItem) {
    using R = SerializedTournamentAIObtainableValuesItem;
    type.Field("LIST_ID", &R::LIST_ID).Field("VALUE", &R::VALUE).Field("WEIGHT", &R::WEIGHT);
}

// The initializer list makes the three flat lists. The two maps come from the default member
// initializers in the header, so they already exist when the body assigns through the pointers.
TournamentConfig::TournamentConfig(const TournamentConfigParameters& parameters)
    : LeaderboardContent(MakeList(parameters.leaderboardContent)),
      ExtraRewards(MakeList(parameters.extraRewards)),
      Notifications(MakeList(parameters.notifications)) {
    *Tournaments =
        GroupRows(parameters.tournaments, [](const auto& row) { return row.TOURNAMENT_SLOT; });
    *Divisions =
        GroupRows(parameters.divisions, [](const auto& row) { return row.LINKED_TOURNAMENT_ID; });
    // Uses the row type's operator<, and stability keeps table order for rows with the same step
    // and hour. Rows (step 2, hour 1), (1, 24), (1, 3) end up as (1, 3), (1, 24), (2, 1).
    engine::StableSort(*Notifications, [](const auto& a, const auto& b) { return a < b; });
}

// All three maps come from the header's default initializers, so the body only fills them.
TournamentAIConfig::TournamentAIConfig(const TournamentAIConfigParameters& parameters) {
    *AIGroups =
        GroupRows(parameters.aiGroups, [](const auto& row) { return row.TOURNAMENT_AI_GROUP_ID; });
    for (const auto& row : parameters.aiProfiles) {
        // Both an absent and an empty id are skipped without a log entry. This check must stay
        // first, because the lines below dereference the optional.
        if (!row.PROFILE_ID || row.PROFILE_ID->empty()) continue;
        // try_emplace leaves an existing entry alone, so the first row of an id stays and later
        // ones are only logged. With rows P1, P2, P1 the map holds two profiles and one error is
        // written.
        if (!AIProfiles->try_emplace(*row.PROFILE_ID, row).second)
            engine::Log::Error("AI Profile with id: " + *row.PROFILE_ID + " already exists.");
    }
    *AIObtainableValues =
        GroupRows(parameters.aiObtainableValues, [](const auto& row) { return row.LIST_ID; });
}

}  // namespace game::gamedata
