/*
 * Turns game events into mission progress. A mission settles what it counts from its sub-type,
 * mostly in its constructor, then Subscribe attaches handlers that filter an event and pass an
 * amount to the counter in AMission. Most handlers listen on the event bus; the days mission
 * listens to the UI flow instead. Missions that need more than a count write it as JSON in
 * GeneratePayload and read it back in OnFilledPayload, so the key names on both sides must stay
 * equal.
 */
#include "missions/mission_types.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/reflect/json.h"
#include "engine/text/unicode.h"
#include "engine/time/date_time.h"
#include "events/game/game_events.h"
#include "inventory/currencies/currency.h"
#include "inventory/currencies/currency_manager.h"
#include "inventory/currencies/temporary_currency.h"
#include "missions/mission_context.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "race/runtime/characters/character_emoji_displayer.h"
#include "race/runtime/characters/emoji_display.h"
#include "services/logging/zem_log.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::missions {
namespace {

// The mission's listener object is the owner and the key names the subscription, so a mission with
// two subscriptions uses two keys. Without a bus nothing is attached and the mission gets no such
// events.
template <class E, class F>
void Listen(MissionListeners& owner, const char* key, F function) {
    if (events::EventBus* bus = MissionContext::Bus())
        bus->AddListener<E>(events::EventListener<E>(&owner, key, std::move(function)));
}

/// The payload's object, or none (logged) when the text is no JSON object.
std::optional<engine::JsonValue> ReadPayload(const std::string& payload) {
    // Two failures end in the same log line: text that does not parse, and valid JSON of another
    // shape, such as [1]. Callers answer the empty result by starting the mission afresh.
    try {
        engine::JsonValue value = engine::JsonValue::Parse(payload, "mission payload");
        if (value.IsObject()) return value;
    } catch (const std::exception&) {
    }
    pellwick::logging::ZemLog::Error("AMission", "unreadable mission payload: " + payload);
    return std::nullopt;
}

int32_t IntOf(const engine::JsonValue& object, std::string_view key) {
    const engine::JsonValue* value = object.Find(key);
    // A missing key, a value that is no number and a number AsInt64 cannot give all read as 0, so
    // a partial payload still loads.
    return value && value->IsNumber() ? static_cast<int32_t>(value->AsInt64().value_or(0)) : 0;
}

std::string JsonText(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        // A quote or backslash gets a backslash in front: a"b is written as "a\"b".
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

Currency* CurrencyNamed(const std::string& name) {
    CurrencyManager* currencies = MissionContext::Currencies();
    return currencies ? currencies->GetCurrencyFromName(name) : nullptr;
}

int32_t LevelIndex(const TrophyRoadLevelPtr& level) {
    TrophyRoadManager* road = MissionContext::TrophyRoad();
    return road && level ? road->GetLevelIndex(level, false) : 0;
}

// Counts on a different scale from LevelIndex. ReachRaceMission uses this one for its start, its
// end and its updates; mixing the two would shift its progress.
int32_t LevelIndexFromSecondLeague(const TrophyRoadLevelPtr& level) {
    TrophyRoadManager* road = MissionContext::TrophyRoad();
    return road && level ? road->GetLevelIndexFromSecondLeague(level) : 0;
}

}  // namespace

const std::vector<std::pair<std::string, std::set<MissionRaceType>>>& ARaceMission::raceParamToRaceType() {
    using R = MissionRaceType;
    // The daily kind is in two rows: "event" admits it along with the other event races, "daily"
    // admits it alone. Trophy-road races belong to no event filter.
    static const std::vector<std::pair<std::string, std::set<R>>> table{
        {TROPHY_ROAD, {R::TrophyRoad}},
        {EVENT,
         {R::DailyEvent, R::GaugeEvent, R::LevelsEvent, R::BattleRoyaleEvent, R::WheelEvent,
          R::PerkChoiceEvent}},
        {DAILY, {R::DailyEvent}}};
    return table;
}

ARaceMission::ARaceMission(const MissionInitParameters& parameters) : AMission(parameters) {
    // The first filter the sub-type names, in the table's order.
    for (const auto& [filter, raceTypes] : raceParamToRaceType()) {
        // A sub-type that matches no row leaves the filter at ANY and the set absent, which admits
        // every real race kind. WinUsingGadgetMission relies on this, as its sub-type names a
        // rarity.
        if (!engine::EqualsIgnoreCase(MissionSubType(), filter)) continue;
        _filter = filter;
        missionsAllowed = raceTypes;
        break;
    }
}

void ARaceMission::Subscribe() {
    Listen<RaceEndMissionEvent>(Listeners(), "race", [this](RaceEndMissionEvent event) {
        // None is dropped before the filter, so it stays out even when no set is present. With the
        // sub-type "daily", a wheel race then fails the second test.
        if (event.raceType == MissionRaceType::None) return;
        if (missionsAllowed && !missionsAllowed->contains(event.raceType)) return;
        OnFilteredRaceEvent(event);
    });
}

void WinRaceMission::OnFilteredRaceEvent(const RaceEndMissionEvent& event) {
    if (event.hasWon) AddCurrent(1);
}

void PlayRaceMission::OnFilteredRaceEvent(const RaceEndMissionEvent&) { AddCurrent(1); }

void WinRaceRowMission::OnFilteredRaceEvent(const RaceEndMissionEvent& event) {
    // Counts wins in a row: win, win, loss, win leaves 1. The reset is skipped at 0, where there
    // is no streak to break.
    if (event.hasWon) {
        AddCurrent(1);
    } else if (CurrentCount() > 0) {
        ResetCurrent();
    }
}

WinUsingGadgetMission::WinUsingGadgetMission(const MissionInitParameters& parameters)
    : ARaceMission(parameters), _gadgetRarity(engine::ToLower(MissionSubType())) {}

void WinUsingGadgetMission::OnFilteredRaceEvent(const RaceEndMissionEvent& event) {
    if (!event.hasWon || !event.equipmentRarity) return;
    // Both sides are lowercased, the mission's once in the constructor, so letter case in the
    // tables does not matter. A win without equipment was already turned away.
    if (engine::ToLower(*event.equipmentRarity) == _gadgetRarity) AddCurrent(1);
}

void SpinWheelMission::Subscribe() {
    Listen<SpinWheelEvent>(Listeners(), "wheel", [this](SpinWheelEvent event) {
        // Random is the progress type that GetMissionRaceType maps to the wheel; spins in other
        // events, or with no event, add nothing.
        if (event.gameEvent &&
            event.gameEvent->ProgressType() == events::GameEventProgressType::Random)
            AddCurrent(1);
    });
}

SpendCurrencyMission::SpendCurrencyMission(const MissionInitParameters& parameters)
    : AMission(parameters) {
    // The keys are settled here once. An unknown name, or no currency manager, falls back to gold,
    // and to a fixed key if gold cannot be found either.
    Currency* currency = CurrencyNamed(MissionSubType());
    if (!currency) {
        Currency* gold = CurrencyNamed(CurrencyManager::GOLD);
        rewardsIdToSpend.push_back(gold ? gold->UserInventoryKey() : "currency_softcurrency");
    } else if (currency->currencyName == CurrencyManager::TICKETS) {
        // Tickets may also be spent as temporary currencies, so their keys are accepted as well.
        // The list is copied now: a temporary currency added later is not in it.
        if (CurrencyManager* currencies = MissionContext::Currencies()) {
            for (const auto& temporary : currencies->TemporaryCurrencies())
                if (temporary) rewardsIdToSpend.push_back(temporary->UserInventoryKey());
        }
        rewardsIdToSpend.push_back(currency->UserInventoryKey());
    } else {
        rewardsIdToSpend.push_back(currency->UserInventoryKey());
    }
}

void SpendCurrencyMission::Subscribe() {
    Listen<SpendEvent>(Listeners(), "spend", [this](SpendEvent event) {
        if (std::find(rewardsIdToSpend.begin(), rewardsIdToSpend.end(), event.rewardId) !=
            rewardsIdToSpend.end())
            AddCurrent(event.spentCount);
    });
}

CollectCurrencyMission::CollectCurrencyMission(const MissionInitParameters& parameters)
    : AMission(parameters) {
    // Gold, gems and unknown currencies count trophies: the tables were written that way.
    Currency* currency = CurrencyNamed(MissionSubType());
    // The null test must stay first, as the other two read the currency. A gold sub-type thus ends
    // up with the trophies' key, or with the fixed key when trophies cannot be found.
    if (!currency || currency->currencyName == CurrencyManager::GOLD ||
        currency->currencyName == "gems") {
        Currency* trophies = CurrencyNamed(CurrencyManager::TROPHIES);
        rewardIdToCollect = trophies ? trophies->UserInventoryKey() : "currency_trophies";
    } else {
        rewardIdToCollect = currency->UserInventoryKey();
    }
}

void CollectCurrencyMission::Subscribe() {
    Listen<CollectEvent>(Listeners(), "collect", [this](CollectEvent event) {
        if (event.rewardId == rewardIdToCollect) AddCurrent(event.collectCount);
    });
}

void OpenTrainingMission::Subscribe() {
    const bool any = IsAny();
    Listen<OpenTrainingEvent>(Listeners(), "training", [this, any](OpenTrainingEvent event) {
        if (!event.resource) return;
        // The sub-type need only occur within the resource id: "sand" would match
        // "training_sand_2". The quantity is added, so one resource holding 5 counts 5.
        if (!any && !engine::ContainsIgnoreCase(event.resource->ResourceId(), MissionSubType()))
            return;
        AddCurrent(event.resource->Quantity());
    });
}

void DailyDealMission::Subscribe() {
    Listen<DailyDealBoughtEvent>(Listeners(), "deal", [this](DailyDealBoughtEvent) { AddCurrent(1); });
}

void WatchAdMission::Subscribe() {
    Listen<AdWatchedEvent>(Listeners(), "ad", [this](AdWatchedEvent) { AddCurrent(1); });
}

void UseMojisMission::Subscribe() {
    Listen<EmojiDisplayEvent>(Listeners(), "emoji", [this](EmojiDisplayEvent event) {
        // Only remembers that the player showed an emoji; the race's end turns it into progress.
        // Five emojis in one race therefore count once, and opponents' emojis do not count.
        if (event.displayer && event.displayer->IsPlayer()) mojiUsed = true;
    });
    Listen<RaceEndMissionEvent>(Listeners(), "race", [this](RaceEndMissionEvent) {
        // The flag is cleared as it is used, so the next race needs an emoji of its own. No race
        // filter applies here: a race of any kind will do.
        if (!mojiUsed) return;
        mojiUsed = false;
        AddCurrent(1);
    });
}

void ReachRaceMission::OnEmptyPayload() {
    InitCurrent(0);
    TrophyRoadManager* road = MissionContext::TrophyRoad();
    // The goal is relative to where the player stands: at index 12 with a total of 3, the end is
    // 15. Without a trophy road the start is 0.
    _startLevelIndex = road ? LevelIndexFromSecondLeague(road->GetCurrentTrophyRoadLevel()) : 0;
    _endLevelIndex = _startLevelIndex + TotalCount();
}

void ReachRaceMission::OnFilledPayload(const std::string& payload) {
    const auto value = ReadPayload(payload);
    if (!value) {
        OnEmptyPayload();
        return;
    }
    InitCurrent(IntOf(*value, "currentCount"));
    _startLevelIndex = IntOf(*value, "startLevelIndex");
    _endLevelIndex = IntOf(*value, "endLevelIndex");
    // The total comes from the saved bounds rather than the mission's parameters, because the
    // start may have moved down since: 10 and 15 give 5.
    SetTotalCount(_endLevelIndex - _startLevelIndex);
}

std::string ReachRaceMission::GeneratePayload() const {
    return fmt::format(R"({{"currentCount":{},"startLevelIndex":{},"endLevelIndex":{}}})",
                       CurrentCount(), _startLevelIndex, _endLevelIndex);
}

std::string ReachRaceMission::BuildMissionDescription(const std::string& translated) const {
    // Shows the level to reach, not the number of steps: total 3 plus start 12 puts 15 in the
    // text.
    return engine::ReplaceIgnoreCase(translated, REPLACE_PATTERN,
                                     std::to_string(TotalCount() + _startLevelIndex));
}

void ReachRaceMission::Subscribe() {
    Listen<TrophyRoadRaceUpdateEvent>(Listeners(), "road", [this](TrophyRoadRaceUpdateEvent event) {
        if (IsCompleted()) return;
        const int32_t index = LevelIndexFromSecondLeague(event.trophyRoadLevel);
        // A player who falls below the start lowers it while the end stays. From 12 to 15, a drop
        // to 10 makes the total 5 and the progress 0; reaching 13 then gives 3 of 5. The start
        // must be updated first, as both later lines subtract it.
        _startLevelIndex = std::min(_startLevelIndex, index);
        SetTotalCount(_endLevelIndex - _startLevelIndex);
        SetCurrent(index - _startLevelIndex);
    });
}

void DiscoverNewRaceMission::OnEmptyPayload() {
    InitCurrent(0);
    _seenLevelIndex.clear();
    TrophyRoadManager* road = MissionContext::TrophyRoad();
    // The highest level reached so far is the first seen entry, so only levels above it will
    // count.
    if (road) _seenLevelIndex.push_back(LevelIndex(road->GetCurrentMaxTrophyRoadLevel()));
}

void DiscoverNewRaceMission::OnFilledPayload(const std::string& payload) {
    const auto value = ReadPayload(payload);
    if (!value) {
        OnEmptyPayload();
        return;
    }
    InitCurrent(IntOf(*value, "currentCount"));
    _seenLevelIndex.clear();
    if (const engine::JsonValue* seen = value->Find("seenLevelIndex"); seen && seen->IsArray()) {
        // Items that are no numbers are skipped. If the list is missing it stays empty, and the
        // next road update counts whatever its level.
        for (const auto& item : seen->Items())
            if (item.IsNumber()) _seenLevelIndex.push_back(int32_t(item.AsInt64().value_or(0)));
    }
}

std::string DiscoverNewRaceMission::GeneratePayload() const {
    return fmt::format(R"({{"currentCount":{},"seenLevelIndex":[{}]}})", CurrentCount(),
                       fmt::join(_seenLevelIndex, ","));
}

void DiscoverNewRaceMission::Subscribe() {
    Listen<TrophyRoadRaceUpdateEvent>(Listeners(), "road", [this](TrophyRoadRaceUpdateEvent event) {
        if (IsCompleted()) return;
        const int32_t index = LevelIndex(event.trophyRoadLevel);
        // One seen index at or above the new one is enough to refuse it, so only new highs count.
        // With 7 seen, the updates 6, 9, 8 add 1, for the 9.
        for (const int32_t seen : _seenLevelIndex)
            if (seen >= index) return;
        _seenLevelIndex.push_back(index);
        AddCurrent(1);
    });
    // Champion wins carry no level to compare, so each one adds 1 without touching the seen list.
    Listen<ChampionRaceWinEvent>(Listeners(), "champion",
                                 [this](ChampionRaceWinEvent) { AddCurrent(1); });
}

void EarnPowerMission::Subscribe() {
    const bool any = IsAny();
    Listen<PowerUpdateEvent>(Listeners(), "power", [this, any](PowerUpdateEvent event) {
        int32_t sum = 0;
        for (const auto& points : event.trainingInventoryResources) {
            // The terrain must equal the sub-type apart from case, unlike the partial match for
            // training. Matching entries are summed and added in one call: 5 and 8 add 13.
            if (any || engine::EqualsIgnoreCase(points.TerrainId, MissionSubType()))
                sum += points.Quantity;
        }
        AddCurrent(sum);
    });
}

void TournamentPromotionMission::Subscribe() {
    Listen<OnTournamentQueuedPopEvent>(Listeners(), "tournament",
                                       [this](OnTournamentQueuedPopEvent event) {
                                           // With 3 promoted players, ranks 1 to 3 count; a rank
                                           // of 0 or below does not.
                                           if (event.localPlayerRank > 0 &&
                                               event.localPlayerRank <=
                                                   event.numberOfPromotedPlayers)
                                               AddCurrent(1, true);
                                       });
}

void PlayForDaysMission::OnEmptyPayload() {
    InitCurrent(0);
    _daysPlayed.clear();
}

void PlayForDaysMission::OnFilledPayload(const std::string& payload) {
    const auto value = ReadPayload(payload);
    if (!value) {
        OnEmptyPayload();
        return;
    }
    InitCurrent(IntOf(*value, "currentCount"));
    _daysPlayed.clear();
    if (const engine::JsonValue* days = value->Find("daysPlayed"); days && days->IsArray()) {
        // Entries that are no strings are skipped, so such a day would be free to count again.
        for (const auto& item : days->Items())
            if (item.IsString()) _daysPlayed.push_back(item.Text());
    }
}

std::string PlayForDaysMission::GeneratePayload() const {
    std::vector<std::string> quoted;
    for (const auto& day : _daysPlayed) quoted.push_back(JsonText(day));
    return fmt::format(R"({{"currentCount":{},"daysPlayed":[{}]}})", CurrentCount(),
                       fmt::join(quoted, ","));
}

void PlayForDaysMission::OnMainPageOpened() {
    // The date text itself is the key compared with the saved days. A changed format would match
    // none of them, and a day already counted could count twice.
    const std::string today =
        engine::DateTime::FromUnixTimeSeconds(MissionClock::Now()).ToString("dd/MM/yyyy");
    if (std::find(_daysPlayed.begin(), _daysPlayed.end(), today) != _daysPlayed.end()) return;
    if (MissionTimer().IsFinished()) return;
    // The day is kept only once it counted: a home page opened before the connection is
    // known must not spend the day.
    const int32_t before = CurrentCount();
    AddCurrent(1);
    if (CurrentCount() != before) _daysPlayed.push_back(today);
}

void PlayForDaysMission::Subscribe() {
    // This goes through the UI flow, not through Listen, so it is attached even when there is no
    // event bus. The owner is still the mission's listener object.
    uiflow::UIFlowManager::AddListener(
        uiflow::UIFlowManager::State::Open, uiflow::UIIds::MainPage,
        uiflow::CallbackDelegate(&Listeners(), "home",
                                 [this](const uiflow::Payload&) { OnMainPageOpened(); }));
}

}  // namespace game::missions
