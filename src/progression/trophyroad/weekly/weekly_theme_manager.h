#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/managers/manager.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/time/date_time.h"
#include "progression/trophyroad/league.h"
#include "progression/trophyroad/trophy_road_level.h"
#include "progression/trophyroad/weekly/weekly_race_generator.h"
#include "progression/trophyroad/weekly/weekly_theme.h"

namespace game::uiflow {
class Payload;
}

namespace game {

class Currency;
class TrophyRoadManager;
class WeeklyThemeManager;

/// What the week's change reports: the two themes, the trophies, the league and the power.
struct WeeklyThemeAnalyticsParameters {
    WeeklyThemePtr OldTheme;
    WeeklyThemePtr CurrentTheme;
    int32_t TrophyCount = 0;
    LeaguePtr League;
    LeaguePtr SubLeague;
    int32_t TotalPower = 0;
    int32_t RunPower = 0;
    int32_t SwimPower = 0;
    int32_t ClimbPower = 0;
    int32_t FlyPower = 0;
};

/// Decides when the week's theme is announced to a player of the master league, and opens the
/// rules popup the first time, the theme wheel after.
class WeeklyThemePopupDisplayer {
public:
    static constexpr const char* LastWeeklyThemeDisplayedKey = "last_weekly_theme_displayed";
    static constexpr const char* LastYearThemeDisplayedKey = "last_year_theme_displayed";
    static constexpr const char* WeeklyRulesDisplayedKey = "weekly_rules_displayed";

    WeeklyThemePopupDisplayer(Currency* trophies, int32_t masterLeagueMilestone,
                              int32_t endMasterLeague, WeeklyThemeManager* manager);

    /// The best trophies lie in the master league and the theme of this week and year was not
    /// shown yet.
    bool MustDisplayWeeklyTheme() const;
    void DisplayWeeklyThemeUiFlow();
    /// Queues the wheel on the week's theme and records the week and year shown.
    static void OpenWeeklyThemeWheelPopup(WeeklyThemeManager& manager);

    engine::Signal<> OnFirstWeeklyDisplay;

private:
    engine::Ref<Currency> _trophies;
    int32_t _masterLeagueMilestone = 0;
    int32_t _endMasterLeague = 0;
    WeeklyThemeManager* _weeklyThemeManager = nullptr;
};

/// The master league's week: its theme, the levels generated for it in place of the fixed
/// master levels, the three levels saved around the player so that the same week keeps the
/// races already seen, and the popup that announces a new theme. The week moves on when the
/// home page opens in a new ISO week (or year) once the feature is unlocked. Main thread only.
class WeeklyThemeManager : public AMonoManager {
public:
    static constexpr const char* SAVED_CURRENT_WEEKLY_RACE = "current_weekly_race";
    static constexpr const char* SAVED_PREVIOUS_WEEKLY_RACE = "previous_weekly_race";
    static constexpr const char* SAVED_NEXT_WEEKLY_RACE = "next_weekly_race";
    static constexpr const char* SAVED_FEATURE_UNLOCKED = "feature_unlocked";
    static constexpr const char* LOG_EMITTER = "WeeklyThemeManager";

    /// The calendar year of the local date and its ISO week (both stored as they are).
    static std::pair<int32_t, int32_t> GetYearAndWeek();
    /// Now, by the local date service (the device clock without it).
    static engine::DateTime LocalNow();
    /// The week, 1 to `weeks`, whose theme the week before `now` showed: the ISO week seven
    /// days earlier, wrapped into the table. The first week of a year thus follows the last
    /// week of the year before, not a week 0 that no table has.
    static int32_t PreviousWeekOfYear(const engine::DateTime& now, int32_t weeks);

    const WeeklyThemePtr& WeeklyTheme() const;
    const WeeklyThemePicker& Picker() const { return _weeklyThemePicker; }
    WeeklyThemePopupDisplayer* PopupDisplayer() const { return _popupDisplayer.get(); }
    const std::vector<TrophyRoadLevelPtr>& MasterTrophyRoadLevels() const { return _masterLevels; }
    int32_t CurrentWeekOfYear() const { return _weeklyThemePicker.WeekOfYear(); }
    int32_t CurrentYear() const { return _weeklyThemePicker.Year(); }
    bool IsFeatureUnlocked() const;
    void UnlockFeature();
    /// The first master level starting where `level` starts; -1 when none does.
    int32_t GetIndexInMasterLevels(const TrophyRoadLevel& level) const;

    /// On each opening of the home page: a new week, once unlocked, regenerates the levels.
    void RefreshWeek(const uiflow::Payload& payload);
    bool IsNewWeek() const;
    void OnNewWeek();
    void GenerateWeeklyRaces();
    /// Saves the current level and its two neighbours; nothing past the road's end.
    void SaveWeeklyRaces();
    void DeleteSavedWeeklyRaces();
    /// Reads the three saved levels ahead, so that `SaveWeeklyRaces` in a frame that must not
    /// allocate (a race's finish moves the trophies) reads no file. Changes nothing stored.
    void MakeRoomForSaves();
    WeeklyThemeAnalyticsParameters GenerateAnalyticsParameters(WeeklyThemePtr oldTheme,
                                                               WeeklyThemePtr currentTheme);

    /// For tests and tools: the scene's trophy currency.
    void SetTrophies(Currency* trophies);

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    REFLECT(WeeklyThemeManager);

    TrophyRoadManager* Road() const;
    void OnTrophiesChanged();

    engine::Ref<Currency> _trophies;
    WeeklyThemePicker _weeklyThemePicker;
    std::unique_ptr<WeeklyThemePopupDisplayer> _popupDisplayer;
    std::unique_ptr<WeeklyRaceGenerator> _weeklyRaceGenerator;
    std::vector<TrophyRoadLevelPtr> _masterLevels;
    /// The room each saved level's text is written into before the store copies it.
    std::string _levelText;
    PoolConfigs _poolConfigs;
    bool _listening = false;
};

}  // namespace game
