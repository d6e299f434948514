// The catalogue's life with the main scene and the context sets every event shares.
#include <fmt/format.h>

#include "analytics/analytics_records.h"
#include "analytics/catalogue/catalogue_names.h"
#include "analytics/catalogue/catalogue_reach.h"
#include "analytics/partners/attribution/conversion_events_service.h"
#include "analytics/performance/game_performance_tracker.h"
#include "collection/coach_icons/coach_icon_inventory_manager.h"
#include "collection/emoji/emoji_inventory_manager.h"
#include "collection/halloffame/hof_analytics.h"
#include "collection/halloffame/hof_manager.h"
#include "collection/skins/skin_service.h"
#include "core/analytics/custom_analytics_manager.h"
#include "core/events/event_bus_scriptable.h"
#include "core/events/power_grind_events.h"
#include "core/liveevents/live_event_calls.h"
#include "data/inventory/player_inventory_service.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "events/core/event_center_manager.h"
#include "events/core/game_event.h"
#include "events/rolling/rolling_timer.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_event.h"
#include "gadgets/equipment_manager.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/general_config.h"
#include "inventory/currencies/currency.h"
#include "inventory/currencies/currency_manager.h"
#include "inventory/resources/inventory_resource.h"
#include "progression/training/power_training_container.h"
#include "progression/training/training_manager.h"
#include "progression/trophyroad/endless/endless_cycle_manager.h"
#include "progression/trophyroad/endless/island_data.h"
#include "progression/trophyroad/league.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "progression/trophyroad/weekly/weekly_theme.h"
#include "progression/trophyroad/weekly/weekly_theme_manager.h"
#include "race/runtime/characters/emoji_display.h"
#include "race/simulation/permaboost/permaboost_factory.h"
#include "social/game/friend_list_manager.h"
#include "social/game/notification_synchronizer.h"
#include "social/game/quorvane_social_service.h"
#include "tournaments/tournament.h"
#include "tournaments/tournament_event.h"
#include "tournaments/tournament_manager.h"
#include "ui/flow/localization/language_settings_manager.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {

using namespace analytics_catalogue;
using pellwick::analytics::ParamValue;

namespace analytics_catalogue {

// A name that arrives before the service has finished its start is dropped; nothing here keeps it
// to be triggered later.
void TriggerConversion(const std::string& name) {
    using pellwick::analytics::conversion_events::ConversionEventsService;
    if (auto* conversions = StartedService<ConversionEventsService>())
        conversions->TriggerCustomByName(name);
}

}  // namespace analytics_catalogue

namespace {

// Asks only that the holder be running, not that it has started, so the listeners can be added and
// removed around the holder's own start. Null when there is no holder, which both callers check.
events::EventBus* Bus() {
    auto* holder = RunningManager<events::EventBusScriptable>();
    return holder ? &holder->GetEventBus() : nullptr;
}

TrophyRoadManager* Road() { return Started<TrophyRoadManager>(); }

// An empty result means the count cannot be read yet; a player with no trophies gives 0. The
// callers rely on the difference: they leave the key out for the first and report the second.
std::optional<int32_t> CurrentTrophies() {
    const TrophyRoadManager* road = Road();
    const Currency* trophies = road ? road->Trophies() : nullptr;
    if (!trophies) return std::nullopt;
    return trophies->CurrentValue();
}

std::optional<int32_t> CurrentGems() {
    const CurrencyManager* currencies = Started<CurrencyManager>();
    const Currency* gems = currencies ? currencies->Gems() : nullptr;
    if (!gems) return std::nullopt;
    return gems->CurrentValue();
}

// Also false while no game data is loaded, so the sub-league key is then left out.
bool SubLeagueIconsOn() {
    const auto data = gamedata::GameDataLoader::GetGameData();
    return data && data->GeneralConfig().SubLeagueIcons();
}

/// "language": the stored choice; absent before the player's first.
void WriteLanguage(CustomAnalyticsManager::Params& set) {
    // RunningManager rather than Started: the stored choice is read even from a manager that has
    // not finished its start.
    const auto* languages = RunningManager<uiflow::LanguageSettingsManager>();
    const std::optional<std::string> language =
        languages ? languages->Language() : std::optional<std::string>();
    // The key is written in both cases, so in a set used before, a missing choice replaces an
    // older language instead of leaving it there.
    set[CustomAnalyticsManager::LANGUAGE] =
        language ? ParamValue(*language) : ParamValue(std::monostate{});
}

/// The trophies, gems, language, league and league index of the game and resource contexts.
void WriteProgressKeys(CustomAnalyticsManager::Params& set) {
    if (const auto trophies = CurrentTrophies())
        set[CustomAnalyticsManager::CURRENT_TROPHY_COUNT] = *trophies;
    if (const auto gems = CurrentGems()) set[CustomAnalyticsManager::CURRENT_GEMS_COUNT] = *gems;
    // Written before the early return below, so the language is reported even when the road or its
    // trophies are not ready.
    WriteLanguage(set);
    TrophyRoadManager* road = Road();
    const auto trophies = CurrentTrophies();
    if (!road || !trophies) return;
    // Both league keys are worked out from the current trophy count, so they agree with the count
    // written above.
    set["current_league_id"] = road->GetLeagueIndexFromTrophies(*trophies);
    if (const LeaguePtr league = road->GetLeagueFromTrophies(*trophies))
        set["current_league"] = league->LeagueId();
}

// Writes nothing unless the sub-league icons are switched on in the general config, the road has
// started and a league matches the trophies; a value already under the key then stays.
void WriteSubLeague(CustomAnalyticsManager::Params& set) {
    if (!SubLeagueIconsOn()) return;
    TrophyRoadManager* road = Road();
    const auto trophies = CurrentTrophies();
    if (!road || !trophies) return;
    if (const LeaguePtr league = road->GetLeagueFromTrophies(*trophies))
        set[CustomAnalyticsManager::CURRENT_SUB_LEAGUE] = league->SubLeagueId();
}

/// The generated island level, current island first, whose range holds the trophies. A grant
/// reports itself before the cycle has caught up with it (the islands reload as the counter
/// shows the change), so a large grant or a loss at an island's start can leave the count outside
/// every generated level: then there is none, and the region is sent empty rather than another
/// level's.
TrophyRoadIslandLevelPtr LevelHoldingTrophies(const EndlessCycleManager& endless) {
    const auto trophies = CurrentTrophies();
    if (!trophies) return nullptr;
    // With the current island's levels ending at 5000 and a count of 5200, the first search finds
    // nothing and the next island's levels are searched. An island that has not been generated is
    // skipped.
    for (const auto* island : {&endless.CurrentGeneratedIsland(), &endless.NextGeneratedIsland()}) {
        if (!*island) continue;
        if (auto level = EndlessCycleManager::FindTrophyRoadLevelFromListDichotomy(
                (*island)->Levels(), *trophies))
            return level;
    }
    return nullptr;
}

// One body for both kinds of set: the island keys are texts in each, and `convert` gives the
// prestige the form the set stores. Nothing is written, and nothing already there is removed,
// while the road has not started, the player is not above champion or there is no endless manager.
template <class Set, class Value>
void WriteEndless(Set& set, Value (*convert)(int32_t)) {
    TrophyRoadManager* road = Road();
    if (!road || !road->IsAboveChampion()) return;
    const EndlessCycleManager* endless = road->GetEndlessCycleManager();
    if (!endless) return;
    const auto& island = endless->CurrentGeneratedIsland();
    const std::string islandId = island ? island->IslandID() : std::string();
    const auto level = LevelHoldingTrophies(*endless);
    const auto& cycle = endless->CurrentGeneratedCycle();
    // Without a generated cycle the prestige counts as 0, so the ids below are still written.
    const int32_t prestige = cycle ? cycle->Prestige() : 0;
    set["current_island"] = islandId;
    set["current_island_region"] = level ? level->RegionDataID() : std::string();
    set["cycle_unique_id"] = convert(prestige);
    // The island id alone does not tell one cycle from another, so the prestige is added: island
    // "reef" at prestige 2 gives "reef_2". With neither island nor cycle the text is "_0".
    set["island_unique_id"] = islandId + "_" + std::to_string(prestige);
}

ParamValue AsValue(int32_t number) { return number; }
std::string AsText(int32_t number) { return std::to_string(number); }

/// Writes `value` under `key` unless the set holds the key, as `try_emplace` does, without a
/// text made of the key when it is there.
void PutIfAbsent(CustomAnalyticsManager::Params& set, std::string_view key, int32_t value) {
    if (set.find(key) == set.end()) set[key] = value;
}

// Null until the social service has finished its start and holds a profile.
const social::QuorvaneSocialProfile* OwnSocialProfile() {
    auto* social = StartedService<social::QuorvaneSocialService>();
    const auto profile = social ? social->SocialProfile() : nullptr;
    // The service keeps the profile for the process; the pointer outlives the caller's use.
    return profile.get();
}

}  // namespace

// Reserves the room once, as these sets are cleared and filled again for each main scene and not
// made anew.
CustomAnalyticsManager::CustomAnalyticsManager() {
    _startGameAnalyticsDictionary.reserve(49);
    _endGameAnalyticsDictionary.reserve(60);
    _endGameTemplate.reserve(60);
    _characterDataEndGame.reserve(16);
}

CustomAnalyticsManager::~CustomAnalyticsManager() = default;

bool CustomAnalyticsManager::HasHub() { return Hub() != nullptr; }

// An event sent before the hub has finished its start is dropped, not queued. Callers that would
// do costly work to fill a set can ask HasHub first.
void CustomAnalyticsManager::Send(std::string_view eventName, const Params& set) {
    if (auto* hub = Hub()) hub->SendEvent(eventName, 1, &set);
}

// ---- Life with the main scene ----------------------------------------------------------------

void CustomAnalyticsManager::OnStart() {
    // A data asset outlives the scene: what the Part keeps for one main scene starts afresh here.
    _startGameAnalyticsDictionary.clear();
    _endGameAnalyticsDictionary.clear();
    _endGameTemplate.clear();
    // Room for the keys the end adds after the template's (the context, the collections, the
    // social keys) too.
    constexpr size_t kEndSetRoom = 96;
    // Room is asked for after the clear and before the fill, so that the template's own keys
    // already go into the larger storage.
    _endGameTemplate.KeepRoom(kEndSetRoom);
    FillEndGameTemplate(_endGameTemplate);
    // The counts of a popup's events, whose first (a fresh game's first finish) may come in a
    // frame that must not allocate.
    pellwick::analytics::UserEvent::MakeRoomForCount(analytics_catalogue::SHOW_POPUP_EVENT);
    pellwick::analytics::UserEvent::MakeRoomForCount(analytics_catalogue::CLOSE_POPUP_EVENT);
    _characterDataEndGame.clear();
    _emojiAnalytics.clear();
    _cameraAnalytics.clear();
    _collectiblesCount.clear();
    previousGadget.clear();
    // Reset together with the name above: the flag tells whether that name means anything.
    _hasPreviousGadget = false;
    _missingCharacterAlreadyChecked = false;
    _isCurrencyCharacterMissingCached = false;
    // From here TakeFirstReport lets each step through once more, so a step counts as first per
    // start of the main scene, not per process.
    _stepsCompletedThisSession.clear();
    _lazyPermaBoostInventoryManager.reset();
    // Drops the container kept from the last scene, so the next PlayerTrainingContainer call takes
    // a new one from the training manager running then.
    _playerTraining.reset();
    Subscribe();
    // Marked last: code that reaches this manager through Started gets null until the state is
    // reset and the listeners are in place.
    SetIsStarted(true);
}

void CustomAnalyticsManager::DoDestroy() {
    Unsubscribe();
    AScriptableManager::DoDestroy();
}

// A second call first takes the old listeners off, so no event is handled twice. Sources that are
// not there at this moment are passed over and are not tried again until the next call.
void CustomAnalyticsManager::Subscribe() {
    if (_subscribed) Unsubscribe();
    _subscribed = true;
    if (EquipmentManager* gadgets = RunningManager<EquipmentManager>()) {
        if (EquipmentEvent* upgraded = gadgets->OnEquipmentUpgradedEvent())
            upgraded->AddListener(this, &CustomAnalyticsManager::OnUpgradeEquipmentAnalytics);
        if (EquipmentEvent* unlocked = gadgets->OnEquipmentUnlockedEvent())
            unlocked->AddListener(this, &CustomAnalyticsManager::UnlockEquipment);
    }
    // The training manager reports its starts and ends to the catalogue itself (with the pack's
    // figures), so its channels are not heard here as well.
    if (SkinService* skins = StartedService<SkinService>()) {
        skins->onSkinUnlocked.Add(this, &CustomAnalyticsManager::UnlockSkin);
        skins->onSkinEquipped.Add(this, &CustomAnalyticsManager::ChangeSkin);
    }
    if (events::EventBus* bus = Bus()) {
        bus->AddListener(this, &CustomAnalyticsManager::UpdateEmojiAnalyticsDictionary);
        bus->AddListener(this, &CustomAnalyticsManager::OnTournamentEventReceive);
        bus->AddListener(this, &CustomAnalyticsManager::StartNewPowerGrindEvent);
    }
    // A lambda cannot be compared with another, so the pair of this object and the number 1 is
    // what names the listener. Unsubscribe must pass the same pair to remove it, and the lambda
    // holds `this`, so the removal has to come before the object goes.
    uiflow::UIFlowManager::openEvent().Add(
        this, 1,
        [this](uiflow::UIConfig& config, const uiflow::Payload&, const uiflow::AnalyticsParams&,
               uiflow::UIConfig::CloseStrategy) {
            // A config without a layer counts as no page.
            const uiflow::UILayer* layer = config.Layer();
            UIFlowManagerOnOpenEvent(config.Name(),
                                     layer && layer->Id() == uiflow::UILayerIds::PageLayer);
        });
    HofAnalytics::Instance().Subscribe();
}

// Mirrors Subscribe, and each handler added there needs its removal here. The managers are looked
// up afresh rather than remembered, so one that has gone since is passed over instead of being
// reached through an old pointer.
void CustomAnalyticsManager::Unsubscribe() {
    if (!_subscribed) return;
    _subscribed = false;
    HofAnalytics::Instance().Unsubscribe();
    if (EquipmentManager* gadgets = RunningManager<EquipmentManager>()) {
        if (EquipmentEvent* upgraded = gadgets->OnEquipmentUpgradedEvent())
            upgraded->RemoveListener(this, &CustomAnalyticsManager::OnUpgradeEquipmentAnalytics);
        if (EquipmentEvent* unlocked = gadgets->OnEquipmentUnlockedEvent())
            unlocked->RemoveListener(this, &CustomAnalyticsManager::UnlockEquipment);
    }
    if (SkinService* skins = StartedService<SkinService>()) {
        skins->onSkinUnlocked.Remove(this, &CustomAnalyticsManager::UnlockSkin);
        skins->onSkinEquipped.Remove(this, &CustomAnalyticsManager::ChangeSkin);
    }
    if (events::EventBus* bus = Bus()) {
        bus->RemoveListener(this, &CustomAnalyticsManager::UpdateEmojiAnalyticsDictionary);
        bus->RemoveListener(this, &CustomAnalyticsManager::OnTournamentEventReceive);
        bus->RemoveListener(this, &CustomAnalyticsManager::StartNewPowerGrindEvent);
    }
    uiflow::UIFlowManager::openEvent().Remove(this, 1);
}

void CustomAnalyticsManager::UIFlowManagerOnOpenEvent(const std::string& assetName,
                                                      bool isPageLayer) {
    // Only a page changes the tracker's context; something opened on another layer leaves the
    // measurements under the page beneath it.
    if (!isPageLayer) return;
    using pellwick::analytics::performance::GamePerformanceTracker;
    if (auto* tracker = StartedService<GamePerformanceTracker>()) tracker->SetNewContext(assetName);
}

// ---- Wrappers ---------------------------------------------------------------------------------

void CustomAnalyticsManager::CustomEventAnalyticsWrapper(std::string_view eventName, Params* set) {
    // Without a set the method borrows one from the pool and calls itself with it. The borrowed
    // set goes back to the pool as the scope ends, after the event has been handed to the hub.
    if (!set) {
        PooledParams created;
        CustomEventAnalyticsWrapper(eventName, &*created);
        return;
    }
    // The context comes after the caller's own keys and mostly assigns, so where both write a key
    // such as "total_power_level" the context wins.
    PushEventAnalytics(*set);
    Send(eventName, *set);
}

void CustomAnalyticsManager::CustomResourceEventAnalyticsWrapper(std::string_view eventName,
                                                                 Params& set) {
    // Differs from PushEventAnalytics in the training levels: here a level the caller has written
    // is kept, and the run, swim, climb and fly levels and the weekly theme are added too.
    FillResourceContext(set, true);
    AddSocialParameters(set);
    AddLiveOpsParameters(&set);
    Send(eventName, set);
}

void CustomAnalyticsManager::SocialEventsWrapper(std::string_view eventName, Params* set) {
    if (!set) {
        PooledParams created;
        SocialEventsWrapper(eventName, &*created);
        return;
    }
    // Adds only the social keys and leaves the context and the sending to
    // CustomEventAnalyticsWrapper; a Send here as well would report the event twice.
    AddSocialParameters(*set);
    CustomEventAnalyticsWrapper(eventName, set);
}

// ---- Context sets -----------------------------------------------------------------------------

void CustomAnalyticsManager::PushEventAnalytics(Params& set) {
    WriteProgressKeys(set);
    FillEndlessAnalytics(set);
    WriteSubLeague(set);
    // The container comes back with its levels just read from the inventory, so the power is that
    // of this moment. Without the training manager the key is left out, not sent as 0.
    if (auto* container = PlayerTrainingContainer())
        set["total_power_level"] = GetChampPowerLevel(container);
    AddCollectionCountParameters(set);
    AddLiveOpsParameters(&set);
}

// Fills a set for a resource event that someone else sends: no sub-league, social or live-ops
// keys. A standard exception is logged and goes no further, so the caller can go on with the keys
// written before it.
void CustomAnalyticsManager::PopulateResourceEventParams(Params* set) {
    if (!set) return;
    try {
        FillResourceContext(*set, false);
    } catch (const std::exception& error) {
        engine::Log::Exception(error, LOG_EMITTER);
    }
}

void CustomAnalyticsManager::FillResourceContext(Params& set, bool withSubLeague) {
    WriteProgressKeys(set);
    FillEndlessAnalytics(set);
    if (withSubLeague) WriteSubLeague(set);
    if (auto* container = PlayerTrainingContainer()) {
        // The caller's figure has precedence: a set that already says 12 for "player_run_level"
        // keeps 12 though the container now says 13. The level is worked out before the check, so
        // a key that is present saves no reading.
        PutIfAbsent(set, "total_power_level", GetChampPowerLevel(container));
        PutIfAbsent(set, "player_run_level", GetChampRunLevel(*container));
        PutIfAbsent(set, "player_swim_level", GetChampSwimLevel(*container));
        PutIfAbsent(set, "player_climb_level", GetChampClimbLevel(*container));
        PutIfAbsent(set, "player_fly_level", GetChampFlyLevel(*container));
    }
    AddWeeklyThemeIfNotPresent(set);
    AddCollectionCountParameters(set);
}

// The two overloads differ only in how the prestige is stored: 3 as a number here, "3" as a text
// in the one below.
void CustomAnalyticsManager::FillEndlessAnalytics(Params& set) { WriteEndless(set, &AsValue); }

void CustomAnalyticsManager::FillEndlessAnalytics(TextParams& set) { WriteEndless(set, &AsText); }

// Empties the island and its region only; the cycle and unique island ids stay as the set holds
// them.
void CustomAnalyticsManager::ClearEndlessAnalytics(Params& set) {
    set["current_island"] = std::string();
    set["current_island_region"] = std::string();
}

// Each pair of counts is written only when its source has started. A missing pair therefore means
// "not known yet", while 0 means that the player owns none.
void CustomAnalyticsManager::AddCollectionCountParameters(Params& set) {
    if (const auto* emojis = Started<emoji::EmojiInventoryManager>()) {
        set["total_emoji_count"] = emojis->TotalEmojiCount();
        set["emoji_count"] = static_cast<int32_t>(emojis->OwnedEmojis().size());
    }
    if (const auto* gadgets = Started<EquipmentManager>()) {
        set["total_gadget_count"] = gadgets->TotalEquipment();
        set["gadget_count"] = gadgets->TotalOwnedEquipment();
    }
    const auto* skins = StartedService<SkinService>();
    const auto* inventory = StartedService<pellwick::data::inventory::PlayerInventoryService>();
    if (skins && inventory) {
        int32_t available = 0;
        int32_t owned = 0;
        // The counts have separate conditions: the total takes the skins available to players, the
        // other takes every listed skin with a quantity above 0, available or not. Of three skins,
        // two available and all owned, they are 2 and 3.
        for (const SkinPtr& skin : skins->AllSkins()) {
            if (skin->AvailableForPlayers()) ++available;
        }
        for (const SkinPtr& skin : skins->AllSkins()) {
            if (inventory->GetQuantity(skin->SkinId()) > 0) ++owned;
        }
        set["total_skin_count"] = available;
        set["skin_count"] = owned;
    }
    if (const auto* icons = Started<CoachIconInventoryManager>()) {
        set["total_coachicon_count"] = icons->TotalCoachIcons();
        set["coachicon_count"] = icons->TotalOwnedCoachIcons();
    }
}

// Joins the ids of the live event calls, then those the event center has in progress, in that
// order; an id in both appears twice. With no ids the key is not touched, so a "live_ops" value
// written earlier stays.
void CustomAnalyticsManager::AddLiveOpsParameters(Params* set) {
    if (!set) return;
    Params& target = *set;
    std::vector<std::string> ids = LiveEventCalls::AvailableEventIds();
    if (const auto* center = Started<events::EventCenterManager>()) {
        for (const std::string& id : center->GetInProgressLiveOpsEventIds()) ids.push_back(id);
    }
    if (ids.empty()) return;
    // The text is built in place under its key, and it may still hold the value of an earlier
    // report, hence the clear before anything is added.
    std::string& joined = pellwick::analytics::TextParameter(target, "live_ops");
    joined.clear();
    for (size_t i = 0; i < ids.size(); ++i) {
        // The separator goes before each id but the first, so the list neither starts nor ends
        // with one.
        if (i) joined += SEPARATOR;
        joined += ids[i];
    }
}

// Returns the set it was given, so that a call can be passed on as an argument.
CustomAnalyticsManager::Params& CustomAnalyticsManager::AddSocialParameters(Params& set) {
    if (const auto* profile = OwnSocialProfile()) {
        // A profile without a user id writes an empty value, so no id from an earlier use of the
        // set is sent with it.
        if (profile->userId)
            pellwick::analytics::TextParameter(set, SOCIAL_ID_PARAM).assign(*profile->userId);
        else
            set[SOCIAL_ID_PARAM] = std::monostate{};
        if (const auto* friends = Started<social::FriendListManager>())
            set[FRIENDS_COUNT_PARAM] = friends->NumberOfFriends();
        set[NEW_INVITEES_COUNT_PARAM] = profile->referredFriendsCount;
    }
    // Looked up outside the profile's block because this key is written in any case: false while
    // the friend list has not started.
    const auto* friends = Started<social::FriendListManager>();
    set[FB_CONNECTED_PARAM] = friends && friends->IsFBConnected();
    return set;
}

void CustomAnalyticsManager::AddWeeklyThemeIfNotPresent(Params& set) {
    TrophyRoadManager* road = Road();
    // Events sent while the game starts, before the road has, carry no theme yet: the road is
    // there, only not ready.
    if (!road && RunningManager<TrophyRoadManager>()) return;
    WeeklyThemeManager* weekly = road ? road->GetWeeklyThemeManager() : nullptr;
    // The early return above has dealt with a road that is running but not ready, so a null road
    // here means that none is running.
    if (!road || !weekly) {
        engine::Log::Warning(std::string("[CustomAnalyticsManager.AddWeeklyThemeIfNotPresent] ") +
                                 (road ? "WeeklyThemeManager" : "TrophyRoadManager") + " is null",
                             LOG_EMITTER);
        return;
    }
    const LeaguePtr league = road->WeeklyThemeLeague();
    // Measured against the highest trophy count reached, not the current one, so a player who
    // falls back below the league still reports the theme.
    if (!league || !league->IsUnlocked(road->GetMaxTrophiesValueReached())) return;
    // try_emplace keeps a theme the set already names.
    if (const auto& theme = weekly->WeeklyTheme())
        set.try_emplace(WEEKLY_THEME_KEY, theme->TagId());
}

void CustomAnalyticsManager::AddTournamentIdAnalytics(Params& set) {
    const auto* tournaments = Started<tournaments::TournamentManager>();
    const auto* all = tournaments ? &tournaments->Tournaments() : nullptr;
    // Only the first tournament in the list is reported.
    const tournaments::TournamentPtr tournament = all && !all->empty() ? all->front() : nullptr;
    // Without a tournament the index is -1, which leads to the same branch as an index outside the
    // divisions.
    const int32_t index = tournament ? tournament->CurrentDivisionIndex() : -1;
    // A tournament without divisions (or a progression whose index is out of their range)
    // is reported as no tournament rather than read past its list.
    if (!tournament || index < 0 || index >= static_cast<int32_t>(tournament->Divisions().size())) {
        // The keys are written with empty values rather than skipped, so a set used again does not
        // carry the ids of an earlier tournament.
        for (const char* key : {"tournament_id", "tournament_unique_id", "tournament_funnel_id",
                                "current_division_name"})
            set[key] = std::monostate{};
        return;
    }
    const std::string& id = tournament->Data().Id;
    const int64_t start = tournament->TimerStartTime();
    const std::string& division = tournament->Divisions()[index].Id;
    using pellwick::analytics::TextParameter;
    TextParameter(set, "tournament_id").assign(id);
    // The start time tells two runs of one tournament apart, and the funnel id adds the division
    // and the step. Id "cup", start 1000, division "gold" and step 2 give "cup_1000" and
    // "cup_1000_gold_2".
    std::string& unique = TextParameter(set, "tournament_unique_id");
    unique.clear();
    fmt::format_to(std::back_inserter(unique), "{}_{}", id, start);
    std::string& funnel = TextParameter(set, "tournament_funnel_id");
    funnel.clear();
    fmt::format_to(std::back_inserter(funnel), "{}_{}_{}_{}", id, start, division,
                   tournament->CurrentStep());
    TextParameter(set, "current_division_name").assign(division);
}

void CustomAnalyticsManager::AddEventTimerAnalytics(Params& set, events::AGameEvent& gameEvent) {
    events::RollingTimer* timer = gameEvent.Timer();
    // Loop, live and cyclic timers make an event time-limited. No timer, or one of another kind,
    // does not, and both times are then 0.
    const bool limited = timer && (dynamic_cast<events::LoopTimer*>(timer) ||
                                   dynamic_cast<events::LiveTimer*>(timer) ||
                                   dynamic_cast<events::CyclicTimer*>(timer));
    set["is_time_limited_game_event"] = limited;
    if (!limited) {
        set["game_event_duration"] = 0;
        set["game_event_time_left"] = 0;
        return;
    }
    // Names this event alone. AddLiveOpsParameters, when it runs later on the same set and finds
    // ids, replaces this text with its joined list.
    if (gameEvent.IsLiveOps()) set["live_ops"] = gameEvent.ID();
    set["game_event_duration"] = static_cast<float>(timer->DurationSeconds());
    // An event that is not in progress has 0 seconds left but still reports its full duration.
    if (gameEvent.IsInProgress())
        set["game_event_time_left"] = timer->GetRemainingSeconds();
    else
        set["game_event_time_left"] = 0;
}

void CustomAnalyticsManager::AddHofParameters(Params& set) {
    const HofManager* hof = Started<HofManager>();
    if (!hof) return;
    set["total_diorama_count"] = hof->GetTotalVisibleFrames();
    set["diorama_completed_count"] = hof->GetTotalCompletedFrames(false);
}

std::pair<std::string, std::string> CustomAnalyticsManager::GenerateRewardListFromItemModels(
    const ResourceList& resources) {
    std::pair<std::string, std::string> lists;
    WriteRewardList(resources, lists.first, lists.second);
    return lists;
}

// Writes two lists that match by position: the nth quantity belongs to the nth id. With a comma
// for the separator, 50 "coins", a null entry and 5 "gems" give "coins,gems" and "50,5". The old
// contents of both texts are dropped first, so callers can use them again.
void CustomAnalyticsManager::WriteRewardList(const ResourceList& resources, std::string& ids,
                                             std::string& quantities) {
    ids.clear();
    quantities.clear();
    for (const auto& resource : resources) {
        // A null entry is left out of both lists, which keeps the positions matched.
        if (!resource) continue;
        // Both texts are checked because an id may be empty: after such a first resource `ids` is
        // still empty but `quantities` is not, and the separator is still needed.
        if (!ids.empty() || !quantities.empty()) {
            ids += SEPARATOR;
            quantities += SEPARATOR;
        }
        ids += resource->ResourceId();
        fmt::format_to(std::back_inserter(quantities), "{}", resource->Quantity());
    }
}

std::pair<std::string, std::string> CustomAnalyticsManager::GenerateRewardListFromItemModels(
    const std::shared_ptr<IInventoryResource>& resource) {
    ResourceList list;
    // A null resource gives an empty list, and so two empty texts.
    if (resource) list.push_back(resource);
    return GenerateRewardListFromItemModels(list);
}

// Lends the container kept by this manager; it is made on first use and again when the training
// manager is another one. The pointer is not the caller's to delete and should not be held past
// the call, since OnStart or a change of manager destroys the container.
upgrader::PowerTrainingContainer* CustomAnalyticsManager::PlayerTrainingContainer() {
    training::TrainingManager* training = Started<training::TrainingManager>();
    if (!training) return nullptr;
    // Every level is read again from the inventory, as in a fresh copy of the default.
    if (!_playerTraining || _playerTrainingOf.Get() != training) {
        _playerTraining = training->GetDefaultTrainingContainer();
        _playerTrainingOf = engine::Ref<training::TrainingManager>(training);
    }
    // Done on each call, not just when the container is made: the levels may have changed since
    // the last report.
    if (_playerTraining) _playerTraining->UpdateFromInventory();
    return _playerTraining.get();
}

// Makes a container that belongs to the caller, so later reports, which refresh the kept one, do
// not change its levels.
std::unique_ptr<upgrader::PowerTrainingContainer>
CustomAnalyticsManager::GetPowerTrainingContainer() {
    training::TrainingManager* training = Started<training::TrainingManager>();
    if (!training) return nullptr;
    auto container = training->GetDefaultTrainingContainer();
    if (container) container->UpdateFromInventory();
    return container;
}

int32_t CustomAnalyticsManager::GetChampPowerLevel(upgrader::PowerTrainingContainer* container) {
    training::TrainingManager* training = Started<training::TrainingManager>();
    if (!training) return 0;
    // Holds the container made below until the power has been read from it; `container` itself
    // owns nothing.
    std::unique_ptr<upgrader::PowerTrainingContainer> made;
    if (!container) {
        made = GetPowerTrainingContainer();
        container = made.get();
    }
    return training->GetTotalPower(container);
}

int32_t CustomAnalyticsManager::GetChampRunLevel(const upgrader::PowerTrainingContainer& c) {
    return c.GetRunTrainingLevel();
}
int32_t CustomAnalyticsManager::GetChampSwimLevel(const upgrader::PowerTrainingContainer& c) {
    return c.GetSwimTrainingLevel();
}
int32_t CustomAnalyticsManager::GetChampClimbLevel(const upgrader::PowerTrainingContainer& c) {
    return c.GetClimbTrainingLevel();
}
int32_t CustomAnalyticsManager::GetChampFlyLevel(const upgrader::PowerTrainingContainer& c) {
    return c.GetFlyTrainingLevel();
}

// Turns the asset's number, given as text, into the name the events report. Any other text comes
// back unchanged, so a rarity that is already a name can be passed as well.
std::string CustomAnalyticsManager::GetRarityFromAssetRarity(const std::string& assetRarity) {
    if (assetRarity == "0") return COMMON_RARITY;
    if (assetRarity == "1") return RARE_RARITY;
    if (assetRarity == "2") return EPIC_RARITY;
    if (assetRarity == "3") return LEGENDARY_RARITY;
    return assetRarity;
}

// Asking also records: the first call with a step name gives true, later ones false until OnStart
// clears the list. It should be called only when the report will really be made, as a call made
// just to look uses up the step's first report.
bool CustomAnalyticsManager::TakeFirstReport(const std::string& stepName) {
    for (const std::string& reported : _stepsCompletedThisSession) {
        if (reported == stepName) return false;
    }
    _stepsCompletedThisSession.push_back(stepName);
    return true;
}

// The registered names are texts apart from the member names, so renaming a member leaves the name
// under which its field is known as it was.
REGISTER_TYPE(CustomAnalyticsManager, AScriptableManager) {
    type.FullName("Game.CustomAnalyticsManager");
    type.Field("collectiblesAnalyticsID", &CustomAnalyticsManager::collectiblesAnalyticsID,
               engine::Optional);
    type.Field("_runTerrain", &CustomAnalyticsManager::_runTerrain, engine::Optional);
    type.Field("_swimTerrain", &CustomAnalyticsManager::_swimTerrain, engine::Optional);
    type.Field("_climbTerrain", &CustomAnalyticsManager::_climbTerrain, engine::Optional);
    type.Field("_flyTerrain", &CustomAnalyticsManager::_flyTerrain, engine::Optional);
}

}  // namespace game
