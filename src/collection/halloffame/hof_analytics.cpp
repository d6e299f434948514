/*
 * Collects the hall of fame's progress into parameter sets and passes them on as analytics events,
 * menu openings and popup parameters. Once Subscribe has run, page states and the game bus call in
 * through the singleton; the other reporting methods are called directly. These clear a member
 * set, fill it, in most cases add the player's context, and hand its address to a service or
 * manager looked up at that moment, doing nothing if there is none. A diorama's start date links
 * its events: the first reveal stores it in the data cache, and later events read it back by frame
 * id.
 */
#include "collection/halloffame/hof_analytics.h"

#include <chrono>
#include <ctime>

#include <fmt/format.h>

#include "analytics/analytics_service.h"
#include "analytics/navigation/navigation_events_service.h"
#include "collection/halloffame/hof_manager.h"
#include "collection/halloffame/silhouette_inventory.h"
#include "core/analytics/custom_analytics_manager.h"
#include "core/data/game_services.h"
#include "core/events/event_bus_scriptable.h"
#include "core/events/game_bus.h"
#include "core/gameevents/current_game_event.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "data/cloud/data_cache.h"
#include "engine/base/log.h"
#include "engine/time/clock.h"
#include "events/core/game_event.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/loot/loot_pool_item_selector.h"
#include "inventory/currencies/currency_manager.h"
#include "inventory/perma_boost_inventory.h"
#include "inventory/resources/inventory_resource.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "race/simulation/permaboost/permaboost_factory.h"
#include "services/core/services_manager.h"
#include "ui/flow/localization/language_settings_manager.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {
namespace {

using pellwick::analytics::ParamValue;
using uiflow::UIFlowManager;
using uiflow::UIIds;

constexpr engine::CallbackKey kKey{"hof analytics"};

// Looked up on every call, so no pointer to a service is kept here; the callers test the result
// for null.
template <class S>
S* Service() {
    return pellwick::services::ServicesManager::Instance().GetService<S>(true);
}

// With no analytics service the event is dropped, not queued for later.
void Send(std::string_view name, const HofAnalytics::Params& set) {
    if (auto* analytics = Service<pellwick::analytics::AnalyticsService>())
        analytics->SendEvent(name, 1, &set);
}

// Wraps a member function as a page callback. The lambda keeps only the method pointer and goes
// through Instance(), and the name becomes the callback's key, so adding and removing a listener
// must use the same name.
uiflow::CallbackDelegate Listener(void (HofAnalytics::*method)(const uiflow::Payload&),
                                  std::string_view name) {
    return uiflow::CallbackDelegate(
        engine::Forever, engine::CallbackKey(name),
        [method](const uiflow::Payload& payload) { (HofAnalytics::Instance().*method)(payload); });
}

std::string NowUtcMinutes() {
    // Ticks of 100 ns since the year 1, as the game's clock counts them (a scenario moves it).
    constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;
    // Whole seconds since 1970, the fraction cut off. For example 621'355'968'600'000'000 ticks
    // leave 600'000'000 after the subtraction, which is 60 seconds and prints as 1970-01-01T00:01.
    const std::time_t now =
        static_cast<std::time_t>((engine::Clock::UtcNowTicks() - kUnixEpochTicks) / 10'000'000);
    std::tm utc{};
    // The reentrant form fills the local struct instead of the static one that gmtime shares
    // between callers.
    gmtime_r(&now, &utc);
    char text[32];
    // The text has no seconds and no zone suffix: 10:59:59 is written as 10:59. A four-digit year
    // takes 16 characters and the terminator, well within the buffer.
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M", &utc);
    return text;
}

}  // namespace

// Built on first use and kept until the program ends. The bus and page callbacks come through here
// instead of capturing a pointer.
HofAnalytics& HofAnalytics::Instance() {
    static HofAnalytics instance;
    return instance;
}

// The flag makes a second call harmless. It is set even when the pages or the bus are absent, so
// subscribing again at a later moment takes an Unsubscribe first.
void HofAnalytics::Subscribe() {
    if (_subscribed) return;
    _subscribed = true;
    ListenToPages(true);
    if (events::EventBus* bus = events::GameBus())
        bus->AddListener<FrameResourceReceive>(events::EventListener<FrameResourceReceive>(
            engine::Forever, kKey,
            [](FrameResourceReceive event) { Instance().OnFrameResourceReceive(event); }));
}

void HofAnalytics::Unsubscribe() {
    if (!_subscribed) return;
    _subscribed = false;
    ListenToPages(false);
    // The listener given for removal has an empty body. What it shares with the one added in
    // Subscribe is the event type, the owner and kKey, so these must stay the same in both places.
    if (events::EventBus* bus = events::GameBus())
        bus->RemoveListener<FrameResourceReceive>(events::EventListener<FrameResourceReceive>(
            engine::Forever, kKey, [](FrameResourceReceive) {}));
}

void HofAnalytics::ListenToPages(bool on) {
    // A game without the hall of fame's screens (a test of the catalogue alone) has no pages to
    // follow.
    uiflow::UIConfig* gallery = nullptr;
    uiflow::UIConfig* diorama = nullptr;
    // Both pages must have a config, otherwise neither is followed. Clearing the flag on this path
    // lets a later call register from scratch once the configs exist.
    if (!UIFlowManager::ConfigsSet() || !UIFlowManager::TryGetConfig(UIIds::GalleryPage, gallery) ||
        !gallery || !UIFlowManager::TryGetConfig(UIIds::DioramaPage, diorama) || !diorama) {
        _pagesListened = false;
        return;
    }
    // Already in the wanted state: without this test a repeated call would register the four
    // callbacks twice.
    if (on == _pagesListened) return;
    // One table serves both adding and removing, so the two directions cannot drift apart in
    // state, page or name. A new row needs a name of its own, since the name is its key.
    const struct {
        uiflow::UIConfig* config;
        UIFlowManager::State state;
        void (HofAnalytics::*method)(const uiflow::Payload&);
        const char* name;
    } listeners[] = {
        {gallery, UIFlowManager::State::Open, &HofAnalytics::OnGalleryPageOpen, "hof gallery open"},
        {gallery, UIFlowManager::State::Close, &HofAnalytics::OnGalleryPageClose,
         "hof gallery close"},
        {diorama, UIFlowManager::State::Open, &HofAnalytics::OnDioramaPageOpen, "hof diorama open"},
        {diorama, UIFlowManager::State::Close, &HofAnalytics::OnDioramaPageClose,
         "hof diorama close"},
    };
    for (const auto& listener : listeners) {
        if (on)
            UIFlowManager::AddListener(listener.state, *listener.config,
                                       Listener(listener.method, listener.name));
        else
            UIFlowManager::RemoveListener(listener.state, *listener.config,
                                          Listener(listener.method, listener.name));
    }
    _pagesListened = on;
}

HofAnalytics::Params& HofAnalytics::AddHofParameters(Params& set) {
    if (const HofManager* hof = HofManager::Instance()) {
        set[TOTAL_DIORAMA_COUNT] = hof->GetTotalFrames(false);
        set[DIORAMA_COMPLETED_COUNT] = hof->GetTotalCompletedFrames(false);
    }
    return set;
}

// Keys that depend on the manager, the boosts or the current event are left out when that source
// is absent; the gallery id is always written. Returns the set it was given, so calls can be
// chained.
HofAnalytics::Params& HofAnalytics::AddOpenParameters(Params& set, const std::string& galleryId) {
    set[GALLERY_ID] = galleryId;
    if (const HofManager* hof = HofManager::Instance()) {
        set[DIORAMA_COMPLETED] = hof->GetCompletedFrames();
        set[DIORAMA_COMPLETED_COUNT] = hof->GetTotalCompletedFrames(false);
        set[TOTAL_GALLERIES_AVAILABLE_COUNT] = static_cast<int32_t>(hof->Galleries().size());
        set[GALLERIES_AVAILABLE] = hof->GetAvailableGalleries(false);
        set[DIORAMA_AVAILABLE] = hof->GetAvailableFrames(false);
        set[TOTAL_DIORAMA_COUNT] = hof->GetTotalFrames(false);
    }
    // The boosts write into a separate map of texts, which is then copied over. A key already in
    // the set takes the boosts' value.
    if (auto boosts = permaboost::PlayerPermaBoostInventory()) {
        engine::OrderedMap<std::string, std::string> texts;
        boosts->AddOpenParametersAnalytics(texts);
        for (const auto& [key, value] : texts) set[key] = value;
    }
    // Three outcomes for the best reward: no current event leaves the key out, an event without
    // one gives a key with no value, otherwise the resource's id is sent.
    if (const auto current = events::CurrentGameEvent::Get()) {
        // Wheel and daily events may have no best reward: the key then goes without a value.
        const auto full = std::dynamic_pointer_cast<events::AGameEvent>(current);
        const ResourcePtr best = full ? full->GetBestReward() : nullptr;
        set[EVENT_BEST_REWARD] =
            best ? ParamValue(best->ResourceId()) : ParamValue(std::monostate{});
        set[GAME_EVENT_ID] = current->Id();
    }
    return set;
}

uiflow::AnalyticsParams HofAnalytics::OpenParameters(const std::string& galleryId) {
    Params set;
    AddOpenParameters(set, galleryId);
    auto flow = std::make_shared<uiflow::AnalyticsMap>();
    // The two maps hold different value types, so visit unpacks each parameter and assigns the
    // alternative it holds, including the empty one of a key without a value.
    for (const auto& [key, value] : set)
        std::visit([&, &name = key](const auto& held) { (*flow)[name] = held; }, value);
    return flow;
}

// Adds to what the set already holds, so callers clear it and fill in their own keys first.
void HofAnalytics::AddContext(Params& set) {
    auto* road = RunningManager<TrophyRoadManager>();
    // A missing trophy road is reported as zero trophies, whereas missing gems leave their key out
    // further down.
    const int32_t trophies = road ? road->GetCurrentTrophiesValue() : 0;
    set[CustomAnalyticsManager::CURRENT_TROPHY_COUNT] = trophies;
    if (const auto* currencies = RunningManager<CurrencyManager>()) {
        if (const Currency* gems = currencies->Gems())
            set[CustomAnalyticsManager::CURRENT_GEMS_COUNT] = gems->CurrentValue();
    }
    const auto* languages = RunningManager<uiflow::LanguageSettingsManager>();
    const std::optional<std::string> language = languages ? languages->Language() : std::nullopt;
    // The language key is always present; it has no value when the language is unknown.
    set[CustomAnalyticsManager::LANGUAGE] =
        language ? ParamValue(*language) : ParamValue(std::monostate{});
    // League, endless and sub-league keys all depend on the trophy road, so without it none of
    // them is added.
    if (road) {
        set["current_league_id"] = road->GetLeagueIndexFromTrophies(trophies);
        const auto league = road->GetLeagueFromTrophies(trophies);
        if (league) set["current_league"] = league->LeagueId();
        if (auto* catalogue = RunningManager<CustomAnalyticsManager>())
            catalogue->FillEndlessAnalytics(set);
        const auto data = gamedata::GameDataLoader::GetGameData();
        if (league && data && data->GeneralConfig().SubLeagueIcons())
            set[CustomAnalyticsManager::CURRENT_SUB_LEAGUE] = league->SubLeagueId();
    }
}

// The provider is attached to these popups only while the page is open, so the same popup opened
// from elsewhere does not carry the gallery's parameters.
void HofAnalytics::OnGalleryPageOpen(const uiflow::Payload&) {
    if (_galleryProvider)
        for (UIIds id : {UIIds::AbilityInfoPopup, UIIds::PopupHofFtueRules})
            UIFlowManager::AddCustomAnalyticsMethod(UIFlowManager::State::Open, id,
                                                    _galleryProvider);
}

// Must list the same popups as the opening does. The provider passed is the current one, so it
// should not be replaced between opening and closing.
void HofAnalytics::OnGalleryPageClose(const uiflow::Payload&) {
    if (_galleryProvider)
        for (UIIds id : {UIIds::AbilityInfoPopup, UIIds::PopupHofFtueRules})
            UIFlowManager::RemoveCustomAnalyticsMethod(UIFlowManager::State::Open, id,
                                                       _galleryProvider);
}

// Same pairing as for the gallery page, with the frame's provider and the redirection popup in
// place of the rules.
void HofAnalytics::OnDioramaPageOpen(const uiflow::Payload&) {
    if (_frameProvider)
        for (UIIds id : {UIIds::AbilityInfoPopup, UIIds::RedirectionPopup})
            UIFlowManager::AddCustomAnalyticsMethod(UIFlowManager::State::Open, id, _frameProvider);
}

void HofAnalytics::OnDioramaPageClose(const uiflow::Payload&) {
    if (_frameProvider)
        for (UIIds id : {UIIds::AbilityInfoPopup, UIIds::RedirectionPopup})
            UIFlowManager::RemoveCustomAnalyticsMethod(UIFlowManager::State::Open, id,
                                                       _frameProvider);
}

void HofAnalytics::OnFrameResourceReceive(FrameResourceReceive event) {
    SilhouetteReceiveAnalytics(event);
}

// Uses _frameParams, which ShowDioramaAnalytics and SilhouetteRevealedAnalytics also fill.
// Clearing first keeps their keys out of this event.
void HofAnalytics::GoOnVisibleFrameAnalytics(bool usedShortcut, const std::string& frameId) {
    _frameParams.clear();
    _frameParams[USED_SHORT_CUT] = usedShortcut;
    _frameParams[DIORAMA_ID] = frameId;
    if (auto* navigation = Service<pellwick::analytics::NavigationEventsService>())
        navigation->OpenMenu(_hallOfFameViewName, &_frameParams);
}

// Opens the menu under the same view name as the frame version; the id key, gallery or diorama,
// tells the two apart.
void HofAnalytics::GoOnVisibleGalleryAnalytics(bool usedShortcut, const std::string& galleryId) {
    _galleryParams.clear();
    _galleryParams[USED_SHORT_CUT] = usedShortcut;
    _galleryParams[GALLERY_ID] = galleryId;
    if (auto* navigation = Service<pellwick::analytics::NavigationEventsService>())
        navigation->OpenMenu(_hallOfFameViewName, &_galleryParams);
}

// The caller supplies counts and lists ready made; nothing is recomputed here. The open mode is
// fixed to player input.
void HofAnalytics::ShowDioramaAnalytics(const ShowDioramaAnalyticsParameters& parameters) {
    _frameParams.clear();
    _frameParams[DIORAMA_ID] = parameters.dioramaId;
    _frameParams[DIORAMA_REWARD_ID] = parameters.dioramaRewardId;
    _frameParams[DIORAMA_REWARD_TYPE] = parameters.dioramaRewardType;
    _frameParams[IS_DIORAMA_COMPLETED] = parameters.isDioramaCompleted;
    _frameParams[TOTAL_ITEMS_AVAILABLE_COUNT] = parameters.totalItemsAvailableCount;
    _frameParams[ITEMS_COLLECTED] = parameters.itemsCollected;
    _frameParams[TOTAL_ITEMS_COLLECTED_COUNT] = parameters.totalItemsCollectedCount;
    _frameParams[ITEMS_AVAILABLE] = parameters.itemsAvailable;
    _frameParams[OPEN_MODE] = std::string(PLAYER_INPUT);
    AddContext(_frameParams);
    if (auto* catalogue = RunningManager<CustomAnalyticsManager>())
        catalogue->OpenPopUpAnalytics(OBSERVED_FRAME, _hallOfFameViewName,
                                      static_cast<int>(uiflow::UIConfig::AnalyticsType::Action),
                                      &_frameParams);
}

std::string HofAnalytics::FillDioramaRewardType(const FrameInventory& frame) {
    const auto& reward = frame.ParsedData.Reward;
    std::vector<std::string> parts;
    // The order of the tests matters: the reward is checked before its id is read, and the parts
    // are checked for emptiness before front() is called.
    if (!reward ||
        !gamedata::LootPoolItemSelector::TryGetSplitedRewardId(reward->ResourceId(), parts) ||
        parts.empty())
        return {};
    // Only the first part of the split id decides. A kind other than these two gives an empty
    // type, the same as having no reward.
    if (parts.front() == "chest") return "Chest";
    if (parts.front() == "permaboost") return "PermaBoost";
    return {};
}

// Sends the reveal event each time, preceded by a start or an end event when the count calls for
// it. With 5 silhouettes, count 1 sends start then reveal, counts 2 to 4 send reveal alone, and
// count 5 sends end then reveal.
void HofAnalytics::SilhouetteRevealedAnalytics(
    const SilhouetteRevealedAnalyticsParameters& parameters) {
    _frameParams.clear();
    _frameParams[DIORAMA_ID] = parameters.dioramaId;
    _frameParams[DIORAMA_REWARD_ID] = parameters.dioramaRewardId;
    _frameParams[DIORAMA_REWARD_TYPE] = parameters.dioramaRewardType;
    AddContext(_frameParams);
    std::string start;
    if (parameters.revealedSilhouetteCount == 1) {
        // Sent before the date is saved, so the start event carries no start date; the reveal
        // event below picks it up.
        Send(START_DIORAMA, _frameParams);
        SaveStartDateByFrame(parameters.dioramaId);
    } else if (parameters.revealedSilhouetteCount == parameters.totalSilhouetteCount) {
        if (TryGetStartDateByFrame(parameters.dioramaId, start))
            _frameParams[DIORAMA_START_DATE] = start;
        Send(END_DIORAMA, _frameParams);
    }
    // Covers the reveals that did not get the date in the end branch, the first one included,
    // whose date has just been saved.
    if (!_frameParams.contains(DIORAMA_START_DATE) &&
        TryGetStartDateByFrame(parameters.dioramaId, start))
        _frameParams[DIORAMA_START_DATE] = start;
    const auto& item =
        parameters.silhouetteInventory ? parameters.silhouetteInventory->Resource() : nullptr;
    // Silhouette keys are added only now, after any start or end event has been sent without them.
    _frameParams[SILHOUETTE_ID] = item ? item->ResourceId() : std::string();
    _frameParams[REVEALED_SILHOUETTE_COUNT] = parameters.revealedSilhouetteCount;
    _frameParams[TOTAL_SILHOUETTE_COUNT] = parameters.totalSilhouetteCount;
    Send(SILHOUETTE_REVEAL, _frameParams);
}

void HofAnalytics::SilhouetteReceiveAnalytics(const FrameResourceReceive& event) {
    if (!event.linkedFrame) return;
    const auto& silhouettes = event.linkedFrame->Silhouettes();
    // Counting starts at one, so a frame with 2 silhouettes out of 5 no longer hidden reports 3.
    int32_t received = 1;
    for (const auto& silhouette : silhouettes) {
        if (silhouette && silhouette->State() != SilhouetteState::Hidden) ++received;
    }
    std::string start;
    const bool started = TryGetStartDateByFrame(event.linkedFrame->ParsedData.Id, start);
    _silhouetteParams.clear();
    _silhouetteParams[DIORAMA_ID] = event.linkedFrame->ParsedData.Id;
    _silhouetteParams[SILHOUETTE_ID] =
        event.addedResource ? event.addedResource->ResourceId() : std::string();
    _silhouetteParams[TOTAL_SILHOUETTE_COUNT] = static_cast<int32_t>(silhouettes.size());
    _silhouetteParams[RECEIVED_SILHOUETTE_COUNT] = received;
    AddContext(_silhouetteParams);
    // A frame with no stored date sends the not-started marker, whereas the reveal event leaves
    // the key out.
    _silhouetteParams[DIORAMA_START_DATE] = started ? start : std::string(NOT_STARTED);
    Send(SILHOUETTE_RECEIVE, _silhouetteParams);
}

// Refreshes the whole map from the cache before searching it, with the copy in memory as the
// fallback; without a cache the copy alone answers. On failure startDate is left untouched.
bool HofAnalytics::TryGetStartDateByFrame(const std::string& frameId, std::string& startDate) {
    if (pellwick::data::DataCache* cache = GameServices::DataCache()) {
        auto fallback =
            std::make_shared<engine::OrderedMap<std::string, std::string>>(_startDateByFrameId);
        if (auto stored = cache->GetDictionary<std::string, std::string>(
                START_DATE_BY_COLLECTION_SET_KEY, fallback))
            _startDateByFrameId = *stored;
    }
    const auto found = _startDateByFrameId.find(frameId);
    if (found == _startDateByFrameId.end()) return false;
    startDate = found->second;
    return true;
}

void HofAnalytics::SaveStartDateByFrame(const std::string& frameId) {
    std::string stored;
    // The first date wins: a second save is logged and ignored. The lookup also reloads the map,
    // so the dictionary written below keeps the other frames' stored dates.
    if (TryGetStartDateByFrame(frameId, stored)) {
        engine::Log::Error(
            "You are trying to set a start time for a frame that was already started " + frameId +
                " (start time = " + stored + ")",
            "HofAnalytics");
        return;
    }
    _startDateByFrameId[frameId] = NowUtcMinutes();
    if (pellwick::data::DataCache* cache = GameServices::DataCache())
        cache->SetDictionary<std::string, std::string>(
            START_DATE_BY_COLLECTION_SET_KEY,
            std::make_shared<engine::OrderedMap<std::string, std::string>>(_startDateByFrameId),
            true);
}

}  // namespace game
