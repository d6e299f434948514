#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "gamedata/tables/row_set.h"

namespace game::gamedata {

/// A SQUAD_EVENTS row: a calendar live event; rows are equal when every column is.
struct SerializedLiveEvent {
    std::string EVENT_ID;
    std::string DISPLAY_NAME;
    std::string EVENT_DESCRIPTION;
    std::string DISPLAY_POPUP;
    std::string WIDGET;
    std::string THEME_ID;
    std::string RULES_POPUP_ID;
    std::string UI_ELEMENT_ID;
    std::string REWARDS;
    std::string REQUIREMENT_START;
    int32_t START_OFFSET_DAYS = 0;
    int32_t DURATION_HOURS = 0;
    int32_t INTERVAL_DAYS = 0;
    std::string NOTIFS;

    const std::string& EventID() const { return EVENT_ID; }
    const std::string& DisplayName() const { return DISPLAY_NAME; }
    const std::string& EventDescription() const { return EVENT_DESCRIPTION; }
    const std::string& DisplayPopup() const { return DISPLAY_POPUP; }
    const std::string& Widget() const { return WIDGET; }
    const std::string& ThemeID() const { return THEME_ID; }
    const std::string& RulesPopupID() const { return RULES_POPUP_ID; }
    const std::string& UIElementId() const { return UI_ELEMENT_ID; }
    const std::string& Rewards() const { return REWARDS; }
    const std::string& RequirementStart() const { return REQUIREMENT_START; }
    int32_t startOffsetDays() const { return START_OFFSET_DAYS; }
    int32_t DurationHours() const { return DURATION_HOURS; }
    int32_t intervalDays() const { return INTERVAL_DAYS; }
    const std::string& Notifs() const { return NOTIFS; }
    auto Identity() const {
        return std::tie(EVENT_ID, DISPLAY_NAME, EVENT_DESCRIPTION, DISPLAY_POPUP, WIDGET, THEME_ID,
                        RULES_POPUP_ID, UI_ELEMENT_ID, REWARDS, REQUIREMENT_START,
                        START_OFFSET_DAYS, DURATION_HOURS, INTERVAL_DAYS, NOTIFS);
    }
    std::string ToString() const;
};

/// A COMMUNITY_EVENTS row: a live event whose shared gauge follows a curve over time.
struct SerializedCommunityEvent : SerializedLiveEvent {
    std::string PROGRESSION_CURVE;
    const std::string& ProgressionCurveID() const { return PROGRESSION_CURVE; }
    auto Identity() const {
        return std::tuple_cat(SerializedLiveEvent::Identity(), std::tie(PROGRESSION_CURVE));
    }
    std::string ToString() const {
        return SerializedLiveEvent::ToString() + ", ProgressionCurveID: " + PROGRESSION_CURVE;
    }
};

/// A SQUAD_EVENTS_THEMES row: one set of a squad event's screens under a requirement.
struct SerializedLiveEventThemes {
    std::string EVENT_ID;
    std::string PAGE_PREFAB;
    std::string TEAM_LEADERBOARD_PREFAB;
    std::string END_OF_EVENT_PREFAB;
    std::string SOCIAL_TEASING_PREFAB;
    std::string SQUAD_FRIENDS_PREFAB;
    std::string FTUE_RULES_PREFAB;
    std::string SQUAD_INFOS_RULES_PREFAB;
    std::string STAY_IN_TOUCH_PREFAB;
    std::string SQUAD_OFFERS_PREFAB;
    std::string SQUAD_NEW_LIVE_EVENT_PREFAB;
    std::string REQUIREMENTS;
};

/// The screens of one theme set; the empty record stands for no theme.
struct LiveEventThemes {
    std::optional<std::string> PageTemplate;
    std::optional<std::string> TeamLeaderboardTemplate;
    std::optional<std::string> EndOfEventTemplate;
    std::optional<std::string> SocialTeasingTemplate;
    std::optional<std::string> SquadFriendsTemplate;
    std::optional<std::string> FTUERulesTemplate;
    std::optional<std::string> SquadInfoRulesTemplate;
    std::optional<std::string> StayInTouchTemplate;
    std::optional<std::string> SquadOffersTemplate;
    std::optional<std::string> SquadNewLiveEventTemplate;
    std::optional<std::string> Requirements;

    static LiveEventThemes FromRow(const SerializedLiveEventThemes& row);
    bool IsEmpty() const { return !PageTemplate && !Requirements; }
};

/// The theme sets of each squad event, in row order.
class LiveEventThemesConfig {
public:
    LiveEventThemesConfig() = default;
    explicit LiveEventThemesConfig(const std::vector<SerializedLiveEventThemes>& rows);
    /// The first set whose requirement holds; false, with an error and the empty record, when the
    /// event has none or none holds.
    bool TryGetLiveEventThemes(const std::string& eventId, LiveEventThemes& themes) const;
    const TextMap<std::vector<LiveEventThemes>>& ThemesConfig() const { return *_themesConfig; }

private:
    SharedTextMap<std::vector<LiveEventThemes>> _themesConfig =
        std::make_shared<TextMap<std::vector<LiveEventThemes>>>();
};

}  // namespace game::gamedata
