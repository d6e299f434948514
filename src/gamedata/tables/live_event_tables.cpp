/*
 * Binds the live event, community event and theme columns to row fields, and picks the theme set
 * an event shows. Theme rows pass through FromRow into lists keyed by event id, which
 * TryGetLiveEventThemes walks in row order, asking the current RequirementsFactory about each set.
 * Copies of a LiveEventThemesConfig share one map through its shared pointer.
 */
#include "gamedata/tables/live_event_tables.h"

#include <fmt/format.h>

#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "gamedata/balancing_check.h"
#include "gamedata/requirements/requirements_factory.h"

namespace game::gamedata {

namespace {

// R is the row type whose members are bound and Builder is deduced from the registration's `type`,
// so the list can serve any row with these members.
template <class R, class Builder>
void LiveEventColumns(Builder& type) {
    type.Field("EVENT_ID", &R::EVENT_ID).Field("DISPLAY_NAME", &R::DISPLAY_NAME);
    type.Field("EVENT_DESCRIPTION", &R::EVENT_DESCRIPTION)
        .Field("DISPLAY_POPUP", &R::DISPLAY_POPUP);
    type.Field("WIDGET", &R::WIDGET).Field("THEME_ID", &R::THEME_ID);
    type.Field("RULES_POPUP_ID", &R::RULES_POPUP_ID).Field("UI_ELEMENT_ID", &R::UI_ELEMENT_ID);
    type.Field("REWARDS", &R::REWARDS).Field("REQUIREMENT_START", &R::REQUIREMENT_START);
    type.Field("START_OFFSET_DAYS", &R::START_OFFSET_DAYS)
        .Field("DURATION_HOURS", &R::DURATION_HOURS);
    type.Field("INTERVAL_DAYS", &R::INTERVAL_DAYS).Field("NOTIFS", &R::NOTIFS);
}

}  // namespace

REGISTER_TYPE(SerializedLiveEvent) { LiveEventColumns<SerializedLiveEvent>(type); }

// Only the curve column is bound here; the live event columns belong to the base type named as the
// second argument.
REGISTER_TYPE(SerializedCommunityEvent, SerializedLiveEvent) {
    type.Field("PROGRESSION_CURVE", &SerializedCommunityEvent::PROGRESSION_CURVE);
    // A community event of no length is never in progress: it shows nothing and pays nothing
    // (the shipped one is such).
    DeclareColumn<SerializedCommunityEvent>("DURATION_HOURS", ColumnMeaning::ZeroMeansSomething);
}

REGISTER_TYPE(SerializedLiveEventThemes) {
    using R = SerializedLiveEventThemes;
    type.Field("EVENT_ID", &R::EVENT_ID).Field("PAGE_PREFAB", &R::PAGE_PREFAB);
    type.Field("TEAM_LEADERBOARD_PREFAB", &R::TEAM_LEADERBOARD_PREFAB);
    type.Field("END_OF_EVENT_PREFAB", &R::END_OF_EVENT_PREFAB);
    type.Field("SOCIAL_TEASING_PREFAB", &R::SOCIAL_TEASING_PREFAB);
    type.Field("SQUAD_FRIENDS_PREFAB", &R::SQUAD_FRIENDS_PREFAB);
    type.Field("FTUE_RULES_PREFAB", &R::FTUE_RULES_PREFAB);
    type.Field("SQUAD_INFOS_RULES_PREFAB", &R::SQUAD_INFOS_RULES_PREFAB);
    type.Field("STAY_IN_TOUCH_PREFAB", &R::STAY_IN_TOUCH_PREFAB);
    type.Field("SQUAD_OFFERS_PREFAB", &R::SQUAD_OFFERS_PREFAB);
    type.Field("SQUAD_NEW_LIVE_EVENT_PREFAB", &R::SQUAD_NEW_LIVE_EVENT_PREFAB);
    type.Field("REQUIREMENTS", &R::REQUIREMENTS);
}

// Placeholders are filled by position, so text and arguments must be reordered together; THEME_ID
// comes next to last here, unlike in the struct. SerializedCommunityEvent::ToString appends its
// curve to this text.
std::string SerializedLiveEvent::ToString() const {
    return fmt::format(
        "SerializedLiveEvent EventID: {}, DisplayName: {}, EventDescription: {}, DisplayPopup: {}, "
        "Widget: {}, "
        "RulesPopupID: {}, UIElementId: {}, Rewards: {}, RequirementStart: {}, startOffsetDays: "
        "{}, "
        "DurationHours: {}, intervalDays: {}, ThemeID: {}, Notifs: {}",
        EVENT_ID, DISPLAY_NAME, EVENT_DESCRIPTION, DISPLAY_POPUP, WIDGET, RULES_POPUP_ID,
        UI_ELEMENT_ID, REWARDS, REQUIREMENT_START, START_OFFSET_DAYS, DURATION_HOURS, INTERVAL_DAYS,
        THEME_ID, NOTIFS);
}

// Fills the aggregate by position, and since each member is an optional string, two swapped lines
// would still compile. EVENT_ID is left out because it becomes the map key. An empty column still
// gives an optional that holds a value, so IsEmpty is false for any record built here.
LiveEventThemes LiveEventThemes::FromRow(const SerializedLiveEventThemes& row) {
    return LiveEventThemes{row.PAGE_PREFAB,
                           row.TEAM_LEADERBOARD_PREFAB,
                           row.END_OF_EVENT_PREFAB,
                           row.SOCIAL_TEASING_PREFAB,
                           row.SQUAD_FRIENDS_PREFAB,
                           row.FTUE_RULES_PREFAB,
                           row.SQUAD_INFOS_RULES_PREFAB,
                           row.STAY_IN_TOUCH_PREFAB,
                           row.SQUAD_OFFERS_PREFAB,
                           row.SQUAD_NEW_LIVE_EVENT_PREFAB,
                           row.REQUIREMENTS};
}

LiveEventThemesConfig::LiveEventThemesConfig(const std::vector<SerializedLiveEventThemes>& rows) {
    for (const auto& row : rows)
        (*_themesConfig)[row.EVENT_ID].push_back(LiveEventThemes::FromRow(row));
}

bool LiveEventThemesConfig::TryGetLiveEventThemes(const std::string& eventId,
                                                  LiveEventThemes& themes) const {
    // Cleared first so that both failing paths hand back the empty record, not what the caller had
    // in it.
    themes = {};
    const auto found = _themesConfig->find(eventId);
    if (found == _themesConfig->end() || found->second.empty()) {
        engine::Log::Error("EventId " + eventId +
                           " not found in LiveEventThemesConfig, or themes count is 0");
        return false;
    }
    const auto factory = RequirementsFactory::Current();
    for (const auto& set : found->second) {
        // Without a factory no requirement is checked and the first set wins. With one, if the
        // first of three sets fails and the other two hold, the second is returned.
        if (factory && !factory->IsValid(set.Requirements)) continue;
        themes = set;
        return true;
    }
    engine::Log::Error("No valid theme found for eventId " + eventId);
    return false;
}

}  // namespace game::gamedata
