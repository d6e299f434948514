/*
 * Runs the weekly cycle: OnStart picks the theme, builds the popup displayer and the race
 * generator, generates the levels and saves those around the player. Two events drive it
 * afterwards: opening the main page can move it to a new week, and a trophy change saves the
 * neighbouring levels again. The displayer compares the manager's week and year with those stored
 * in the data cache to decide whether a popup is due. Generation and saving work on the same level
 * list, so a new week has to replace the theme, the saves and the levels in that order.
 */
#include "progression/trophyroad/weekly/weekly_theme_manager.h"
#include "ui/flow/popups/popup_chain.h"

#include "core/analytics/custom_analytics_manager.h"
#include "core/data/game_services.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/time/date_extensions.h"
#include "data/cloud/data_cache.h"
#include "data/date/date_service.h"
#include "engine/base/numeric.h"
#include "engine/reflect/json.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/clock.h"
#include "gamedata/game_data_loader.h"
#include "inventory/currencies/currency.h"
#include "inventory/inventory_manager.h"
#include "platform/localization.h"
#include "progression/training/power_training_container.h"
#include "progression/training/training_manager.h"
#include "progression/trophyroad/endless/endless_cycle_manager.h"
#include "progression/trophyroad/trophy_road_data_generator.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "progression/trophyroad/weekly/weekly_theme_open_params.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {

namespace {

using pellwick::logging::ZemLog;
using uiflow::UIFlowManager;
using uiflow::UIIds;

pellwick::data::DataCache* Cache() { return GameServices::DataCache(); }

// The new-week check and the previous-week lookup both read the date here, so they follow the same
// clock.
engine::DateTime LocalDateNow() {
    auto* dates = pellwick::services::ServicesManager::Instance()
                      .GetService<pellwick::data::date::LocalDateService>(true);
    return dates ? dates->Now()
                 : engine::DateTime(engine::Clock::LocalNowTicks(), engine::DateTimeKind::Local);
}

/// The level's text (empty for none) in `room`, as `engine::ToJson` writes it.
std::string_view LevelText(const TrophyRoadLevelPtr& level, std::string& room) {
    room.clear();
    if (level) engine::AppendJsonValue(room, level.get(), engine::TypeOf<TrophyRoadLevel>());
    // The view points into `room` and is valid only until the next call that writes to the same
    // string.
    return room;
}

}  // namespace

engine::DateTime WeeklyThemeManager::LocalNow() { return LocalDateNow(); }

// ---- WeeklyThemePopupDisplayer ----

WeeklyThemePopupDisplayer::WeeklyThemePopupDisplayer(Currency* trophies,
                                                     int32_t masterLeagueMilestone,
                                                     int32_t endMasterLeague,
                                                     WeeklyThemeManager* manager)
    : _trophies(trophies),
      _masterLeagueMilestone(masterLeagueMilestone),
      _endMasterLeague(endMasterLeague),
      _weeklyThemeManager(manager) {}

// The range includes the milestone and excludes the end: with 5000 and 8000, a best of 4999 or
// 8000 gives false and 5000 goes on to the week check. The best value ever reached counts, so
// losing trophies does not take the player out of the range.
bool WeeklyThemePopupDisplayer::MustDisplayWeeklyTheme() const {
    const Currency* trophies = _trophies.Get();
    if (!trophies || !_weeklyThemeManager) return false;
    const int32_t best = trophies->MaxCurrencyReached();
    if (best < _masterLeagueMilestone || best >= _endMasterLeague) return false;
    pellwick::data::DataCache* cache = Cache();
    // ISO weeks start at 1, so the default 0 never equals the picked week, and a player with
    // nothing stored is due a popup.
    const int week = cache ? cache->GetInt(LastWeeklyThemeDisplayedKey, 0) : 0;
    const int year = cache ? cache->GetInt(LastYearThemeDisplayedKey, 0) : 0;
    return week != _weeklyThemeManager->CurrentWeekOfYear() ||
           year != _weeklyThemeManager->CurrentYear();
}

void WeeklyThemePopupDisplayer::DisplayWeeklyThemeUiFlow() {
    if (!_weeklyThemeManager) return;
    pellwick::data::DataCache* cache = Cache();
    if (cache && cache->GetInt(WeeklyRulesDisplayedKey, 0) > 0) {
        OpenWeeklyThemeWheelPopup(*_weeklyThemeManager);
        return;
    }
    UIFlowManager::OpenElement(UIIds::PopupWeeklyThemeRules,
                               uiflow::Payload::Of(WeeklyThemeRulesOpenParam{true}),
                               uiflow::OpenType::ENQUEUE);
    // Only the rules flag is stored here, not the week or year, so this branch leaves
    // MustDisplayWeeklyTheme true and the next offer in the same week opens the wheel.
    if (cache) cache->SetInt(WeeklyRulesDisplayedKey, 1, true, false);
    OnFirstWeeklyDisplay.Invoke();
}

void WeeklyThemePopupDisplayer::OpenWeeklyThemeWheelPopup(WeeklyThemeManager& manager) {
    UIFlowManager::OpenElement(UIIds::WeeklyThemeWheelPopup,
                               uiflow::Payload::Share(manager.WeeklyTheme()),
                               uiflow::OpenType::ENQUEUE);
    // The week counts as shown once the wheel is queued, whether or not the player has seen it
    // yet. Week and year are stored together because the same week number returns a year later.
    if (pellwick::data::DataCache* cache = Cache()) {
        cache->SetInt(LastWeeklyThemeDisplayedKey, manager.CurrentWeekOfYear(), true, false);
        cache->SetInt(LastYearThemeDisplayedKey, manager.CurrentYear(), true, false);
    }
}

// ---- WeeklyThemeManager ----

std::pair<int32_t, int32_t> WeeklyThemeManager::GetYearAndWeek() {
    // One reading serves both values, so midnight passing between two readings cannot pair the
    // year of one day with the week of the next.
    const engine::DateTime now = LocalDateNow();
    return {now.Year(), DateExtensions::GetWeekOfYear(now)};
}

int32_t WeeklyThemeManager::PreviousWeekOfYear(const engine::DateTime& now, int32_t weeks) {
    const int32_t previous = DateExtensions::GetWeekOfYear(now.AddDays(-7));
    // Shifting to a zero-based week before the modulo keeps the result from 1 to `weeks`: with 52
    // rows, week 52 gives 51 % 52 + 1 = 52, where a plain modulo would give 0. The lower bound of
    // 1 prevents a division by zero on an empty table.
    return (previous - 1) % std::max(weeks, 1) + 1;
}

const WeeklyThemePtr& WeeklyThemeManager::WeeklyTheme() const {
    return _weeklyThemePicker.WeeklyTheme();
}

TrophyRoadManager* WeeklyThemeManager::Road() const { return RunningManager<TrophyRoadManager>(); }

// Throws without game data or a master league, before the manager is marked as started. The picker
// starts first because the displayer reads the week and year through this manager.
void WeeklyThemeManager::OnStart() {
    const auto data = gamedata::GameDataLoader::GetGameData();
    if (!data) throw std::runtime_error("[WeeklyThemeManager] no game data is loaded");
    _weeklyThemePicker.OnStart(data->WeeklyThemeConfig());
    TrophyRoadManager* road = Road();
    LeaguePtr master;
    if (!road || !road->TryGetLeagueFromId(TrophyRoadManager::MASTER_LEAGUE_ID, master))
        throw std::runtime_error("Could not find a league with ID: league_master");
    // A currency set beforehand, by the reflected field or SetTrophies, is kept; the road's own is
    // only the default.
    if (!_trophies) _trophies = road->Trophies();
    _popupDisplayer = std::make_unique<WeeklyThemePopupDisplayer>(
        _trophies.Get(), master->Trophies(), road->ChampionTrophiesValue(), this);
    _weeklyRaceGenerator = std::make_unique<WeeklyRaceGenerator>(master->Trophies());
    // Later weeks generate from these kept configs; OnNewWeek does not fetch the tables again.
    _poolConfigs.trophyRoadConfig = data->TrophyRoadConfig();
    _poolConfigs.trophyRoadRotationConfig = data->TrophyRoadRotationConfig();
    _poolConfigs.racesPoolConfig = data->RacesPoolConfig();
    _poolConfigs.modifiersPoolConfig = data->ModifiersPoolConfig();
    _poolConfigs.levelRotationOverrideConfig = data->LevelRotationOverrideConfig();
    GenerateWeeklyRaces();
    // Starting again rebuilds the parts above, but this flag keeps the callbacks from being
    // registered twice.
    if (!_listening) {
        if (UIFlowManager::ConfigsSet()) {
            UIFlowManager::AddListener(
                UIFlowManager::State::Open, UIIds::MainPage,
                uiflow::CallbackDelegate(this, &WeeklyThemeManager::RefreshWeek), 1);
        }
        if (Currency* trophies = _trophies.Get())
            trophies->OnValueChanged().Add(this, &WeeklyThemeManager::OnTrophiesChanged);
        _listening = true;
    }
    SetIsStarted(true);
}

// Both callbacks hold `this`, so they are removed before the manager goes away. The delegate names
// the same object and method as the one added in OnStart.
void WeeklyThemeManager::OnDestroy() {
    if (_listening) {
        if (UIFlowManager::ConfigsSet()) {
            UIFlowManager::RemoveListener(
                UIFlowManager::State::Open, UIIds::MainPage,
                uiflow::CallbackDelegate(this, &WeeklyThemeManager::RefreshWeek));
        }
        if (Currency* trophies = _trophies.Get())
            trophies->OnValueChanged().Remove(this, &WeeklyThemeManager::OnTrophiesChanged);
        _listening = false;
    }
    AMonoManager::OnDestroy();
}

// A trophy change can move the player to another level, so the saved trio is written again; the
// week's levels themselves stay as generated.
void WeeklyThemeManager::OnTrophiesChanged() { SaveWeeklyRaces(); }

void WeeklyThemeManager::SetTrophies(Currency* trophies) { _trophies = trophies; }

bool WeeklyThemeManager::IsFeatureUnlocked() const {
    pellwick::data::DataCache* cache = Cache();
    // The key's presence is what counts, not its value: storing 0 would still mean unlocked.
    // Without a cache the feature reads as locked.
    return cache && cache->HasDataKey(SAVED_FEATURE_UNLOCKED);
}

void WeeklyThemeManager::UnlockFeature() {
    if (pellwick::data::DataCache* cache = Cache())
        cache->SetInt(SAVED_FEATURE_UNLOCKED, 1, true, false);
}

int32_t WeeklyThemeManager::GetIndexInMasterLevels(const TrophyRoadLevel& level) const {
    for (size_t i = 0; i < _masterLevels.size(); ++i) {
        // Matching on the starting trophies rather than the pointer also finds a level object
        // built separately. The index is into the master levels, not the whole road.
        if (_masterLevels[i]->FromTrophies() == level.FromTrophies())
            return static_cast<int32_t>(i);
    }
    return -1;
}

void WeeklyThemeManager::RefreshWeek(const uiflow::Payload&) {
    if (IsFeatureUnlocked() && IsNewWeek()) OnNewWeek();
}

bool WeeklyThemeManager::IsNewWeek() const {
    const auto [year, week] = GetYearAndWeek();
    // Any difference counts, not only a later date, so a clock set back to an earlier week also
    // starts a new one.
    return year != _weeklyThemePicker.Year() || week != _weeklyThemePicker.WeekOfYear();
}

void WeeklyThemeManager::OnNewWeek() {
    const auto [year, week] = GetYearAndWeek();
    _weeklyThemePicker.SetWeeklyTheme(year, week);
    // The saves have to go before generation, because a level saved earlier takes the place of a
    // drawn one and would carry last week's race into the new week. GenerateWeeklyRaces then saves
    // the new levels.
    DeleteSavedWeeklyRaces();
    GenerateWeeklyRaces();
    // The old theme comes from the calendar, seven days back, not from the week last played: a
    // player returning after a month reports last week's theme.
    const auto oldTheme = _weeklyThemePicker.FetchWeeklyTheme(
        PreviousWeekOfYear(LocalDateNow(), _weeklyThemePicker.NumberOfWeek()));
    const auto parameters = GenerateAnalyticsParameters(oldTheme, WeeklyTheme());
    auto* analytics = RunningManager<CustomAnalyticsManager>();
    // The week has already changed by this point, so a missing analytics manager costs only the
    // event.
    if (!analytics) return;
    pellwick::analytics::AnalyticsParameters values;
    values["old_theme"] = parameters.OldTheme ? parameters.OldTheme->TagId() : std::string();
    values["new_theme"] =
        parameters.CurrentTheme ? parameters.CurrentTheme->TagId() : std::string();
    values["current_trophy_count"] = parameters.TrophyCount;
    if (InventoryManager* inventory = InventoryManager::Instance())
        values["current_gems_count"] = inventory->GetQuantity("currency_hardcurrency");
    values["language"] = platform::Localization::CurrentLanguage();
    if (parameters.League) {
        values["current_league_id"] = parameters.League->LeagueId();
        values["current_league"] = parameters.League->DisplayName();
    }
    const auto data = gamedata::GameDataLoader::GetGameData();
    if (parameters.SubLeague && data && data->GeneralConfig().SubLeagueIcons())
        values["current_sub_league"] = parameters.SubLeague->SubLeagueId();
    if (TrophyRoadManager* road = Road())
        if (const EndlessCycleManager* endless = road->GetEndlessCycleManager())
            endless->AddEndlessCycleParameters(values);
    values["total_power_level"] = parameters.TotalPower;
    values["player_run_level"] = parameters.RunPower;
    values["player_swim_level"] = parameters.SwimPower;
    values["player_climb_level"] = parameters.ClimbPower;
    values["player_fly_level"] = parameters.FlyPower;
    analytics->SendGeneratedWeekAnalytics(values);
}

WeeklyThemeAnalyticsParameters WeeklyThemeManager::GenerateAnalyticsParameters(
    WeeklyThemePtr oldTheme, WeeklyThemePtr currentTheme) {
    WeeklyThemeAnalyticsParameters parameters;
    parameters.OldTheme = std::move(oldTheme);
    parameters.CurrentTheme = std::move(currentTheme);
    // A manager that is not running leaves its fields at their defaults, zero or null, and the
    // caller leaves out a null league.
    if (TrophyRoadManager* road = Road()) {
        parameters.TrophyCount = road->GetCurrentTrophiesValue();
        parameters.League = road->GetCurrentLeague();
        parameters.SubLeague = road->GetCurrentSubLeague();
    }
    if (auto* trainings = RunningManager<training::TrainingManager>()) {
        upgrader::PowerTrainingContainer& power = trainings->GetPowerTrainingContainer();
        parameters.TotalPower = power.GetPowerLevel();
        parameters.RunPower = power.GetRunTrainingLevel();
        parameters.SwimPower = power.GetSwimTrainingLevel();
        parameters.ClimbPower = power.GetClimbTrainingLevel();
        parameters.FlyPower = power.GetFlyTrainingLevel();
    }
    return parameters;
}

void WeeklyThemeManager::GenerateWeeklyRaces() {
    // The generator looks at the last level in this list to find where an override starts and to
    // avoid repeating a race, so last week's levels must not remain in it.
    _masterLevels.clear();
    if (_weeklyRaceGenerator)
        _weeklyRaceGenerator->GenerateWeeklyRaces(_poolConfigs, _masterLevels);
    SaveWeeklyRaces();
}

void WeeklyThemeManager::SaveWeeklyRaces() {
    TrophyRoadManager* road = Road();
    if (!road || road->IsAboveChampion()) return;
    road->ClearSavedTrophyRoadLevel();
    const auto current = road->GetCurrentTrophyRoadLevel(false);
    const int32_t index = road->GetLevelIndex(current);
    const int32_t count = road->GetClassicTRLevelCount();
    // The ends of the road have one neighbour: with 40 levels, index 0 has no previous and index
    // 39 no next.
    const auto previous = index >= 1 ? road->GetTrophyRoadLevelFromIndex(index - 1) : nullptr;
    const auto next = index < count - 1 ? road->GetTrophyRoadLevelFromIndex(index + 1) : nullptr;
    pellwick::data::DataCache* cache = Cache();
    if (!cache) return;
    // The three texts share one buffer, so each must be handed to the cache before the next is
    // written. A missing neighbour still writes its key, so an earlier level does not linger
    // there.
    cache->SetStringInFile(SAVED_CURRENT_WEEKLY_RACE, LevelText(current, _levelText), true, false);
    cache->SetStringInFile(SAVED_PREVIOUS_WEEKLY_RACE, LevelText(previous, _levelText), true,
                           false);
    cache->SetStringInFile(SAVED_NEXT_WEEKLY_RACE, LevelText(next, _levelText), true, false);
}

void WeeklyThemeManager::MakeRoomForSaves() {
    pellwick::data::DataCache* cache = Cache();
    if (!cache) return;
    for (const char* key :
         {SAVED_CURRENT_WEEKLY_RACE, SAVED_PREVIOUS_WEEKLY_RACE, SAVED_NEXT_WEEKLY_RACE})
        cache->MakeRoomForText(key);
    // Room for a level's text twice as long as the current level's.
    TrophyRoadManager* road = Road();
    if (!road) return;
    // The text is built only to measure it and is not stored. If it takes 600 characters, 1200 are
    // reserved, so a longer neighbour can be written later without growing the buffer.
    LevelText(road->GetCurrentTrophyRoadLevel(false), _levelText);
    _levelText.reserve(2 * _levelText.size());
}

void WeeklyThemeManager::DeleteSavedWeeklyRaces() {
    pellwick::data::DataCache* cache = Cache();
    if (!cache) return;
    for (const char* key :
         {SAVED_CURRENT_WEEKLY_RACE, SAVED_PREVIOUS_WEEKLY_RACE, SAVED_NEXT_WEEKLY_RACE})
        cache->SetStringInFile(key, "", true, false);
}

REGISTER_TYPE(WeeklyThemeManager, AMonoManager) {
    type.FullName("Game.WeeklyThemeManager");
    // Optional, because OnStart falls back to the road's currency when the field is unset.
    type.Field("_trophies", &WeeklyThemeManager::_trophies, engine::Optional);
}

namespace {

// Returns true only after asking the displayer to open a popup. The manager is looked up on each
// call, and its displayer is null until OnStart has built it, which counts as nothing to show.
bool OfferWeeklyTheme() {
    auto* weekly = RunningManager<WeeklyThemeManager>();
    WeeklyThemePopupDisplayer* displayer = weekly ? weekly->PopupDisplayer() : nullptr;
    if (!displayer || !displayer->MustDisplayWeeklyTheme()) return false;
    displayer->DisplayWeeklyThemeUiFlow();
    return true;
}

}  // namespace

QUORVANE_HOME_POPUP(Middle, 500, "weekly theme", &OfferWeeklyTheme);

}  // namespace game
