/*
 * Ties the columns of seven trophy road tables to their row fields and implements the two lookups
 * that need more than a plain list. Extra league multipliers are sorted by kind when loaded, and
 * their requirements are tested on each query, so an answer can change while the data stays the
 * same. Weekly level overrides are stored by week and then by exact trophy count, with one row at
 * most for each pair.
 */
#include "gamedata/tables/trophy_road_tables.h"

#include <stdexcept>

#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/unicode.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/live_ops.h"
#include "gamedata/requirements/requirements_factory.h"

namespace game::gamedata {

REGISTER_TYPE(SerializedLeagueItem) {
    using R = SerializedLeagueItem;
    // SUB_LEAGUE_ID is optional. When it is absent, SubLeagueId() falls back to ID; a value that
    // is present is returned even if it is empty.
    type.Field("ID", &R::ID).Field("SUB_LEAGUE_ID", &R::SUB_LEAGUE_ID);
    type.Field("LEAGUE_NAME_KEY", &R::LEAGUE_NAME_KEY)
        .Field("SUB_LEAGUE_NAME_KEY", &R::SUB_LEAGUE_NAME_KEY);
    type.Field("TROPHIES_MILESTONE", &R::TROPHIES_MILESTONE);
    type.Field("PERCENT_PLAYER_MIN", &R::PERCENT_PLAYER_MIN)
        .Field("PERCENT_PLAYER_MAX", &R::PERCENT_PLAYER_MAX);
    type.Field("GADGET_POOL_ID", &R::GADGET_POOL_ID).Field("UI_THEME_ID", &R::UI_THEME_ID);
    type.Field("GADGET_MULTIPLIER", &R::GADGET_MULTIPLIER);
    type.Field("SOFTCURRENCY_MULTIPLIER", &R::SOFTCURRENCY_MULTIPLIER);
    type.Field("TRAINING_MULTIPLIER", &R::TRAINING_MULTIPLIER)
        .Field("COACH_ICON_ID", &R::COACH_ICON_ID);
}

REGISTER_TYPE(SerializedTrophyRoadLevelItem) {
    using R = SerializedTrophyRoadLevelItem;
    type.Field("LEAGUE_ID", &R::LEAGUE_ID)
        .Field("TROPHIES", &R::TROPHIES)
        .Field("RACE_ID", &R::RACE_ID);
    type.Field("BIOME_ID", &R::BIOME_ID).Field("NB_PLAYERS", &R::NB_PLAYERS);
    type.Field("AI_PROFILE_ID", &R::AI_PROFILE_ID).Field("REWARD_QUANTITY", &R::REWARD_QUANTITY);
    type.Field("REWARD_ID", &R::REWARD_ID).Field("LEADERBOARD_ID", &R::LEADERBOARD_ID);
    type.Field("MODIFIER_ID", &R::MODIFIER_ID).Field("EVENT_UNLOCK_ID", &R::EVENT_UNLOCK_ID);
    type.Field("OVERRIDE_RACE_NAME", &R::OVERRIDE_RACE_NAME);
    type.Field("REWARD_DISPLAY_TYPE", &R::REWARD_DISPLAY_TYPE)
        .Field("FEATURE_UNLOCK", &R::FEATURE_UNLOCK);
}

REGISTER_TYPE(SerializedAdditionalLeagueMultiplierItem) {
    using R = SerializedAdditionalLeagueMultiplierItem;
    type.Field("TYPE", &R::TYPE)
        .Field("VALUE", &R::VALUE)
        .Field("REQUIREMENT_ID", &R::REQUIREMENT_ID);
}

REGISTER_TYPE(SerializedTrophyRoadRotationItem) {
    using R = SerializedTrophyRoadRotationItem;
    type.Field("TROPHY_ROAD_ROTATION_ID", &R::TROPHY_ROAD_ROTATION_ID)
        .Field("THEME_ID", &R::THEME_ID);
    type.Field("WEIGHT", &R::WEIGHT).Field("RACE_POOL_ID", &R::RACE_POOL_ID);
    type.Field("MODIFIER_POOL_ID", &R::MODIFIER_POOL_ID)
        .Field("REQUIREMENT_ID", &R::REQUIREMENT_ID);
}

REGISTER_TYPE(SerializedLevelRotationOverrideItem) {
    using R = SerializedLevelRotationOverrideItem;
    // WEEK and TROPHIES together form the key under which LevelRotationContainer stores the row.
    type.Field("WEEK", &R::WEEK).Field("LEAGUE_ID", &R::LEAGUE_ID).Field("TROPHIES", &R::TROPHIES);
    type.Field("RACE_ID", &R::RACE_ID).Field("AI_PROFILE_ID", &R::AI_PROFILE_ID);
    type.Field("REWARD_QUANTITY", &R::REWARD_QUANTITY).Field("REWARD_ID", &R::REWARD_ID);
    type.Field("LEADERBOARD_ID", &R::LEADERBOARD_ID).Field("MODIFIER_ID", &R::MODIFIER_ID);
    type.Field("EVENT_UNLOCK_ID", &R::EVENT_UNLOCK_ID)
        .Field("OVERRIDE_RACE_NAME", &R::OVERRIDE_RACE_NAME);
    type.Field("REWARD_DISPLAY_TYPE", &R::REWARD_DISPLAY_TYPE).Field("BIOME_ID", &R::BIOME_ID);
    type.Field("NB_PLAYERS", &R::NB_PLAYERS);
}

REGISTER_TYPE(SerializedWeeklyThemeItem) {
    using R = SerializedWeeklyThemeItem;
    type.Field("WEEK_ID", &R::WEEK_ID)
        .Field("TYPE_ID", &R::TYPE_ID)
        .Field("BIOME_POOL_ID", &R::BIOME_POOL_ID);
}

REGISTER_TYPE(SerializedHomeBackgroundConditionItem) {
    using R = SerializedHomeBackgroundConditionItem;
    type.Field("REQUIREMENT_ID", &R::REQUIREMENT_ID).Field("BACKGROUND_ID", &R::BACKGROUND_ID);
    type.Field("THEME", &R::THEME);
}

// Three-way comparison on VALUE alone; type and requirement are ignored. A value of 1.5 against 2
// gives -1, and any row against null gives 1.
int SerializedAdditionalLeagueMultiplierItem::CompareTo(
    const SerializedAdditionalLeagueMultiplierItem* other) const {
    if (other == this) return 0;
    if (!other) return 1;
    return VALUE < other->VALUE ? -1 : (other->VALUE < VALUE ? 1 : 0);
}

namespace {

// Turns the table's text into a kind, ignoring letter case, so "softcurrency" is accepted. A new
// kind needs a line here, or its rows are dropped by the constructor below.
std::optional<AdditionalMultiplierType> MultiplierTypeNamed(const std::string& text) {
    if (engine::EqualsIgnoreCase(text, "Gadget")) return AdditionalMultiplierType::Gadget;
    if (engine::EqualsIgnoreCase(text, "SoftCurrency"))
        return AdditionalMultiplierType::SoftCurrency;
    if (engine::EqualsIgnoreCase(text, "Training")) return AdditionalMultiplierType::Training;
    return std::nullopt;
}

}  // namespace

// Files each row under its kind and keeps table order inside the kind. GetLeagueMultiplier depends
// on that order, because later rows take precedence.
AdditionalLeagueMultipliersConfig::AdditionalLeagueMultipliersConfig(
    const std::vector<SerializedAdditionalLeagueMultiplierItem>& rows) {
    for (const auto& row : rows) {
        const auto type = MultiplierTypeNamed(row.TYPE);
        // An unknown kind costs only its own row: it is logged and loading goes on with the next
        // one.
        if (!type) {
            engine::Log::Error("Could not find enum for AdditionalMultiplierType with value " +
                               row.TYPE);
            continue;
        }
        (*_additionalMultipliers)[*type].push_back(row);
    }
}

// Picks a single row and returns its value; the factors of several matching rows are not combined.
float AdditionalLeagueMultipliersConfig::GetLeagueMultiplier(AdditionalMultiplierType type) const {
    // find adds nothing. The index operator would insert an empty list even from this const
    // method, since the map sits behind a shared pointer.
    const auto rows = _additionalMultipliers->find(type);
    if (rows == _additionalMultipliers->end() || rows->second.empty()) return 1;
    const auto factory = RequirementsFactory::Current();
    // Walks from the last row to the first. With rows 1.5 (requirement A), 2 (requirement B) and 3
    // (no requirement), the 3 is skipped; the result is 2 if B holds, 1.5 if only A holds, and 1
    // if neither does.
    for (auto row = rows->second.rbegin(); row != rows->second.rend(); ++row) {
        if (row->REQUIREMENT_ID.empty()) continue;
        // When there is no current factory the test is skipped and the row is accepted.
        if (factory && !factory->IsValid(row->REQUIREMENT_ID)) continue;
        return row->VALUE;
    }
    // 1 is the neutral factor, so a caller can multiply by the result without a special case.
    return 1;
}

const std::map<AdditionalMultiplierType, std::string>&
AdditionalLeagueMultipliersConfig::LocalizationKeys() {
    // Built once on the first call and kept for the life of the program, which makes the returned
    // reference lasting.
    static const std::map<AdditionalMultiplierType, std::string> keys = {
        {AdditionalMultiplierType::Gadget, "MULTIPLIER_GADGET_NAME"},
        {AdditionalMultiplierType::SoftCurrency, "MULTIPLIER_SOFT_CURRENCY_NAME"},
        {AdditionalMultiplierType::Training, "MULTIPLIER_TRAINING_NAME"},
    };
    return keys;
}

void LevelRotationContainer::Add(const SerializedLevelRotationOverrideItem& row) {
    // Creates the week's inner map when its first row arrives.
    auto& week = _levelRotationConfig[row.WEEK];
    // The first row stays stored when a duplicate arrives. Two rows for week 3 and 200 trophies
    // make the second call throw, while 200 trophies in week 4 is a separate entry.
    if (!week.try_emplace(row.TROPHIES, row).second) {
        throw std::runtime_error("a second row for week " + std::to_string(row.WEEK) + " and " +
                                 std::to_string(row.TROPHIES) + " trophies");
    }
}

// Matches the trophy count exactly: a row at 200 is not found for 250.
bool LevelRotationContainer::ContainsTrophies(int32_t week, int32_t trophies) const {
    const auto found = _levelRotationConfig.find(week);
    return found != _levelRotationConfig.end() && found->second.contains(trophies);
}

bool LevelRotationContainer::TryGetLevelRotationOverrideItem(
    int32_t week, int32_t trophies, SerializedLevelRotationOverrideItem& row) const {
    // Clears the output before searching, so a caller that reuses one variable does not see the
    // previous level after a miss.
    row = {};
    const auto found = _levelRotationConfig.find(week);
    if (found == _levelRotationConfig.end()) return false;
    const auto level = found->second.find(trophies);
    if (level == found->second.end()) return false;
    // Hands out a copy, so changes the caller makes do not reach the stored override.
    row = level->second;
    return true;
}

}  // namespace game::gamedata
