// The catalogue's reports of progression outside the race: endless islands and cycles, game
// event starts and ends, tournaments, training and the weekly theme.
#include <fmt/format.h>

#include "analytics/catalogue/catalogue_names.h"
#include "analytics/catalogue/catalogue_reach.h"
#include "collection/halloffame/hof_manager.h"
#include "core/analytics/custom_analytics_manager.h"
#include "core/data/game_services.h"
#include "data/cloud/data_cache.h"
#include "data/data_cache_local.h"
#include "events/core/game_event.h"
#include "core/events/power_grind_events.h"
#include "events/core/game_event_kinds.h"
#include "events/core/game_event_state.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/general_config.h"
#include "inventory/currencies/currency.h"
#include "inventory/currencies/currency_manager.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/inventory_resource.h"
#include "missions/mission_context.h"
#include "progression/trophyroad/endless/endless_cycle_manager.h"
#include "progression/trophyroad/endless/island_data.h"
#include "progression/trophyroad/league.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "tournaments/tournament.h"
#include "tournaments/tournament_event.h"
#include "tournaments/tournament_leaderboard.h"
#include "tournaments/tournament_players.h"

namespace game {

using namespace analytics_catalogue;
using pellwick::analytics::ParamValue;

namespace {

// A null answer is an ordinary case: the helpers and reports below test for it and then leave the
// road's keys out instead of failing.
TrophyRoadManager* Road() { return Started<TrophyRoadManager>(); }

// Answers no value, rather than 0, when the road or its trophy currency is null. WriteTrophies can
// then report a real 0 for a player without trophies and leave the key out when the count is not
// known.
std::optional<int32_t> Trophies() {
    const TrophyRoadManager* road = Road();
    const Currency* trophies = road ? road->Trophies() : nullptr;
    return trophies ? std::optional<int32_t>(trophies->CurrentValue()) : std::nullopt;
}

// Leaves the set as it was when the currency manager or the gems are null, so the key is then
// either absent or still holds what the caller put there.
void WriteGems(CustomAnalyticsManager::Params& set) {
    const CurrencyManager* currencies = Started<CurrencyManager>();
    if (const Currency* gems = currencies ? currencies->Gems() : nullptr)
        set[CustomAnalyticsManager::CURRENT_GEMS_COUNT] = gems->CurrentValue();
}

/// "current_league_id", "current_league" and, with sub-league icons, "current_sub_league".
void WriteLeague(CustomAnalyticsManager::Params& set) {
    TrophyRoadManager* road = Road();
    const auto trophies = Trophies();
    if (!road || !trophies) return;
    // The index needs only the trophy count, so it is reported even when no league object is found
    // for that count; the two league names below are not.
    set["current_league_id"] = road->GetLeagueIndexFromTrophies(*trophies);
    const LeaguePtr league = road->GetLeagueFromTrophies(*trophies);
    if (league) set["current_league"] = league->LeagueId();
    // The game data is asked for on each call and may be null. The sub-league is then left out,
    // just as it is when the config has no sub-league icons.
    const auto data = gamedata::GameDataLoader::GetGameData();
    if (league && data && data->GeneralConfig().SubLeagueIcons())
        set[CustomAnalyticsManager::CURRENT_SUB_LEAGUE] = league->SubLeagueId();
}

void WriteTrophies(CustomAnalyticsManager::Params& set) {
    if (const auto trophies = Trophies()) set[CustomAnalyticsManager::CURRENT_TROPHY_COUNT] = *trophies;
}

// Null covers two cases, no road and a road without an endless manager, so callers need a single
// test.
EndlessCycleManager* Endless() {
    TrophyRoadManager* road = Road();
    return road ? road->GetEndlessCycleManager() : nullptr;
}

/// The texts of started and completed events: ids written after a ";" and each ended by one
/// (";e1;e10;"), matched whole. A text saved by an older version holds the ids run together
/// ("e1e10") before any ";": that part can only be tested, and cut, by substring.
struct EventIdList {
    // Whatever stands before the first ";", or the whole text when it has none. It is empty for a
    // list that has only ever been written by Text, since such a text begins with ";".
    std::string legacy;
    // In the order they were stored. Empty entries are dropped while reading; duplicates are kept.
    std::vector<std::string> ids;

    explicit EventIdList(const std::string& text) {
        const size_t first = text.find(';');
        // Without a ";" the position is npos and substr takes everything: "e1e10" becomes the
        // legacy part and no ids are read.
        legacy = text.substr(0, first);
        if (first == std::string::npos) return;
        size_t at = first + 1;
        // For ";e1;e10;" the loop starts at 1, reads "e1", moves to 4, reads "e10" and moves to 8.
        // That equals the size, which substr still accepts: the last turn gets an empty rest,
        // skips it and stops on npos. A last id without a closing ";" is read by that same turn.
        while (at <= text.size()) {
            const size_t end = text.find(';', at);
            std::string id = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
            if (!id.empty()) ids.push_back(std::move(id));
            if (end == std::string::npos) break;
            at = end + 1;
        }
    }

    bool Contains(const std::string& id) const {
        // An empty id has to be turned away first, because find would report it at position 0 of
        // any legacy part and the event would count as held.
        if (id.empty()) return false;
        for (const std::string& held : ids) {
            if (held == id) return true;
        }
        // Reached only when no whole id matched. In ";e10;" the id "e1" is not found, as the ids
        // are compared whole; in the legacy text "e1e10" it is found as a substring.
        return legacy.find(id) != std::string::npos;
    }

    // Writes the form the constructor reads back, so a text can go through both again and again
    // without changing. Legacy "e1e10" with the id "e2" gives "e1e10;e2;". When both parts are
    // empty the answer is an empty text, not a lone ";".
    std::string Text() const {
        if (legacy.empty() && ids.empty()) return {};
        std::string text = legacy + ";";
        for (const std::string& id : ids) text += id + ";";
        return text;
    }
};

// Answers the count as StartNewEvent last stored it and never raises it, so the reports that end
// an event carry the same number as the one that started it. Without a cache the answer is 0.
int32_t TimesPlayed(const std::string& eventId) {
    auto* cache = GameServices::DataCache();
    return cache ? cache->GetInt(CustomAnalyticsManager::timesPlayedPrefix + eventId, 0) : 0;
}

// The first text that is not empty wins, the cache's before the device's. The Store methods below
// write to the cache alone, so the device's copy is only ever read here. When neither holds a text
// the answer is empty, which EventIdList reads as a list without ids.
std::string StoredText(const char* key) {
    if (auto* cache = GameServices::DataCache()) {
        const auto text = cache->GetStringFromFile(key);
        if (text && !text->empty()) return *text;
    }
    // Versions before the cloud save kept the text on the device only.
    if (auto* local = GameServices::DataCacheLocal()) {
        std::string text = local->GetString(key);
        if (!text.empty()) return text;
    }
    return {};
}

// The category is derived from how the event's popup is displayed: all display types other than
// Special count as "Standard". FillRaceEventBranch in the race reports derives the same two texts
// by itself, so a new category has to be added in both places.
std::string CategoryOf(events::AGameEvent& gameEvent) {
    return gameEvent.DisplayInfo().PopupDisplayType == events::DisplayTypeGameEvent::Special
               ? "Special"
               : "Standard";
}

// Answers false, not an unknown, when the hall of fame manager is not there.
bool InHof(const std::string& resourceId) {
    const HofManager* hof = Started<HofManager>();
    return hof && hof->IsInHof(resourceId);
}

}  // namespace

// ---- The started and completed events ---------------------------------------------------------

std::string CustomAnalyticsManager::StartedEvents() const { return StoredText(STARTED_EVENTS_KEY); }

std::string CustomAnalyticsManager::CompletedEvents() const {
    return StoredText(COMPLETED_EVENTS_KEY);
}

// Parses the text anew on each call and keeps nothing between calls, so the answer depends only on
// the two arguments.
bool CustomAnalyticsManager::ContainsEventId(const std::string& text, const std::string& eventId) {
    return EventIdList(text).Contains(eventId);
}

// Does not look whether the id is already held: StartNewEvent and CompleteEvent test with
// ContainsEventId first, and an id appended twice would be written twice. An empty text and "e1"
// give ";e1;".
std::string CustomAnalyticsManager::AppendEventId(const std::string& text,
                                                  const std::string& eventId) {
    EventIdList list(text);
    list.ids.push_back(eventId);
    return list.Text();
}

// Takes out each whole copy of the id, then cuts it from the legacy part as well; otherwise
// ContainsEventId would still find it there after the removal. An id that is not held leaves the
// list's contents unchanged.
std::string CustomAnalyticsManager::RemoveEventId(const std::string& text,
                                                  const std::string& eventId) {
    EventIdList list(text);
    std::erase(list.ids, eventId);
    // find reports an empty text at position 0 and erasing zero characters changes nothing, so
    // without this test the loop below would never end.
    if (!eventId.empty()) {
        // The search begins at the front after each cut and ends when no copy is left: cutting
        // "e2" from "e1e2" leaves "e1".
        for (size_t at; (at = list.legacy.find(eventId)) != std::string::npos;)
            list.legacy.erase(at, eventId.size());
    }
    return list.Text();
}

// Replaces the whole stored text, so callers pass the complete list and not just the new id.
// Without a cache nothing is stored and the caller is not told.
void CustomAnalyticsManager::StoreStartedEvents(const std::string& text) {
    if (auto* cache = GameServices::DataCache()) cache->SetStringInFile(STARTED_EVENTS_KEY, text, true);
}

void CustomAnalyticsManager::StoreCompletedEvents(const std::string& text) {
    if (auto* cache = GameServices::DataCache())
        cache->SetStringInFile(COMPLETED_EVENTS_KEY, text, true);
}

// ---- Game events ------------------------------------------------------------------------------

void CustomAnalyticsManager::FillGameEventKeys(Params& set, events::AGameEvent& gameEvent,
                                               bool withBestReward) {
    set["is_cyclical"] = gameEvent.IsArchetype();
    const ResourcePtr best = gameEvent.GetBestReward();
    // The best reward may be null and is handed on as it is. The ids and the quantities come back
    // as a pair made in one call, so the two keys describe the same rewards.
    const auto [ids, quantities] = GenerateRewardListFromItemModels(best);
    set["rewards_list"] = ids;
    set["rewards_values"] = quantities;
    // CompleteEvent stops here, so its report carries no mode, type, category or best reward from
    // this method; StartNewEvent and EndTimerEvent ask for the rest.
    if (!withBestReward) return;
    set["game_mode"] = std::string(EVENT_MODE);
    set["game_event_type"] = ProgressTypeName(gameEvent.ProgressType());
    set["game_event_category"] = CategoryOf(gameEvent);
    // Wheel and daily events may have no best reward: its keys then go without a value.
    set[EVENT_BEST_REWARD] = best ? ParamValue(best->ResourceId()) : ParamValue(std::monostate{});
    set[EVENT_BEST_REWARD_QUANTITY] =
        best ? ParamValue(best->Quantity()) : ParamValue(std::monostate{});
    // The null test comes first so that the reward is read only when there is one. Unlike the two
    // keys above, this one has a plain value in both cases: no best reward means false.
    set[IS_IN_HOF] = best && InHof(best->ResourceId());
}

// Reports an event's start once, and only while the event stands at its first level. A set passed
// in by the caller is written to directly, which is how StartNewPowerGrindEvent gets its own keys
// into the same report; without one, a local set is used.
void CustomAnalyticsManager::StartNewEvent(events::AGameEvent& gameEvent, Params* given) {
    const std::string started = StartedEvents();
    if (ContainsEventId(started, gameEvent.ID()) || gameEvent.CurrentLevelIndex() != 0) return;
    Params created;
    Params& set = given ? *given : created;
    set["game_event_id"] = gameEvent.ID();
    // The raised count is stored as well as sent. With 2 stored, this start reports 3, and
    // EndTimerEvent and CompleteEvent later read that 3 back without adding to it. Raising it
    // anywhere else would break the match between a start and its end.
    const int32_t timesPlayed = TimesPlayed(gameEvent.ID()) + 1;
    if (auto* cache = GameServices::DataCache())
        cache->SetInt(timesPlayedPrefix + gameEvent.ID(), timesPlayed, true);
    set["times_played"] = timesPlayed;
    FillGameEventKeys(set, gameEvent, true);
    AddEventTimerAnalytics(set, gameEvent);
    AddHofParameters(set);
    CustomEventAnalyticsWrapper("game_event_start", &set);
    // Uses the text read at the top, to which only this id is added. Once it is stored, the test
    // at the top turns away later calls for the event, so this method can be called at each race.
    StoreStartedEvents(AppendEventId(started, gameEvent.ID()));
}

// Ends an event whose time ran out, and only if its start was reported. Taking the id out of the
// started list at the end makes a second call do nothing and lets the same id be started again
// later.
void CustomAnalyticsManager::EndTimerEvent(events::AGameEvent& gameEvent) {
    const std::string started = StartedEvents();
    if (!ContainsEventId(started, gameEvent.ID())) return;
    Params set;
    set["game_event_id"] = gameEvent.ID();
    set["times_played"] = TimesPlayed(gameEvent.ID());
    set["status"] = std::string("TIMEOUT");
    FillGameEventKeys(set, gameEvent, true);
    // The cast cuts the fraction and does not round: a rate of 0.429 is reported as 42.
    set["completion"] = static_cast<int32_t>(gameEvent.CompletionRate() * 100);
    AddHofParameters(set);
    AddEventTimerAnalytics(set, gameEvent);
    // The kind's own keys (a power-grind run's and its gauge's); most kinds add none.
    gameEvent.FillAnalyticsGameEventEnd(set);
    CustomEventAnalyticsWrapper("game_event_end", &set);
    StoreStartedEvents(RemoveEventId(started, gameEvent.ID()));
}

// Guarded by the completed list and the event's own state, not by the started list, so a completed
// event is reported even if its start is not on record.
void CustomAnalyticsManager::CompleteEvent(events::AGameEvent& gameEvent) {
    const std::string completed = CompletedEvents();
    if (ContainsEventId(completed, gameEvent.ID()) || !gameEvent.IsCompleted())
        return;
    Params set;
    set["game_event_id"] = gameEvent.ID();
    set["times_played"] = TimesPlayed(gameEvent.ID());
    set["status"] = std::string("COMPLETE");
    FillGameEventKeys(set, gameEvent, false);
    set["completion"] = static_cast<int32_t>(gameEvent.CompletionRate() * 100);
    AddHofParameters(set);
    AddEventTimerAnalytics(set, gameEvent);
    CustomEventAnalyticsWrapper("game_event_end", &set);
    StoreCompletedEvents(AppendEventId(completed, gameEvent.ID()));
    // The started list is read only now, having played no part above. Without the id in it, a
    // later EndTimerEvent returns at once and the event does not get a second "game_event_end"
    // with the status "TIMEOUT".
    StoreStartedEvents(RemoveEventId(StartedEvents(), gameEvent.ID()));
}

// ---- Endless islands and cycles ---------------------------------------------------------------

void CustomAnalyticsManager::SendStartIslandEventAnalytics(const IslandProgressionItem* progression) {
    // The progression is passed along, but the shared method reads it only for "island_completed";
    // a null pointer is therefore fine here.
    SendIslandEventAnalytics(nullptr, "island_started", progression);
}

void CustomAnalyticsManager::SendEndIslandEventAnalytics(const IslandProgressionItem& progression) {
    SendIslandEventAnalytics(nullptr, "island_completed", &progression);
}

void CustomAnalyticsManager::SendStartCycleEventAnalytics() {
    SendCycleEventAnalytics(nullptr, "cycle_started", nullptr);
}

void CustomAnalyticsManager::SendCompleteCycleEventAnalytics(const IslandProgressionItem& progression) {
    SendCycleEventAnalytics(nullptr, "cycle_completed", &progression);
}

void CustomAnalyticsManager::SendIslandEventAnalytics(Params* given, std::string_view eventName,
                                                      const IslandProgressionItem* progression) {
    Params created;
    Params& set = given ? *given : created;
    // The start date comes from the item the caller passes and belongs to the completed event
    // only; a start report goes without the key.
    if (eventName == "island_completed" && progression)
        set["island_start_date"] = progression->islandStartDate;
    FillEndlessAnalytics(set);
    TrophyRoadManager* road = Road();
    const EndlessCycleManager* endless = Endless();
    // The previous island and the number of cycles are reported only above champion and with an
    // endless manager at hand. Other players still get the gems, league and trophies written
    // further down.
    if (road && road->IsAboveChampion() && endless) {
        set["previous_island"] = endless->PreviousIslandSOID();
        WriteGems(set);
        const auto& island = endless->CurrentGeneratedIsland();
        // The number of cycles is not counted here: it is the quantity the inventory holds of a
        // resource named "island_" followed by the current island's id.
        if (InventoryManager* inventory = Started<InventoryManager>(); inventory && island)
            set["number_of_cycles"] = inventory->GetQuantity("island_" + island->IslandID());
    }
    WriteGems(set);
    WriteLeague(set);
    WriteTrophies(set);
    Send(eventName, set);
}

void CustomAnalyticsManager::SendCycleEventAnalytics(Params* given, std::string_view eventName,
                                                     const IslandProgressionItem* progression) {
    Params created;
    Params& set = given ? *given : created;
    if (eventName == "cycle_completed" && progression)
        set["cycle_start_date"] = progression->cycleStartDate;
    const EndlessCycleManager* endless = Endless();
    std::string islands;
    // Without a generated cycle the list stays an empty text, and its key is sent all the same.
    if (endless && endless->CurrentGeneratedCycle()) {
        // Each id is followed by the separator, the last one too, so a reader of the list has to
        // expect an empty entry at its end.
        for (const auto& island : endless->CurrentGeneratedCycle()->IslandDatasFlow())
            islands += endless->GetAdressableID(island.Get()) + SEPARATOR;
    }
    set["cycle_islands_list"] = islands;
    // With a manager at hand its own date replaces the one written above, and a started cycle gets
    // a date too. The passed item's date stands only when there is no manager.
    if (endless) set["cycle_start_date"] = endless->GetIslandProgressionItem().cycleStartDate;
    WriteGems(set);
    WriteLeague(set);
    FillEndlessAnalytics(set);
    WriteTrophies(set);
    Send(eventName, set);
}

// ---- Tournaments ------------------------------------------------------------------------------

void CustomAnalyticsManager::OnTournamentEventReceive(tournaments::TournamentEvent tournamentEvent) {
    using Type = tournaments::TournamentEventType;
    switch (tournamentEvent.EventType) {
        case Type::TOURNAMENT_START:
            OnStartTournamentAnalytics(tournamentEvent);
            break;
        case Type::TOURNAMENT_END:
            // A tournament's end goes out as two reports made from one event: first the end of the
            // step, then the end of the tournament, both with the player's results.
            OnEndTournamentStepAnalytics(tournamentEvent);
            OnEndTournamentAnalytics(tournamentEvent);
            break;
        case Type::TOURNAMENT_STEP_END:
            OnEndTournamentStepAnalytics(tournamentEvent);
            break;
        case Type::TOURNAMENT_STEP_START:
            OnStartTournamentStepAnalytics(tournamentEvent);
            break;
        default:
            break;
    }
}

void CustomAnalyticsManager::OnStartTournamentAnalytics(const tournaments::TournamentEvent& e) {
    TournamentWrapperAnalytics(e, "start_tournament", false);
}

void CustomAnalyticsManager::OnEndTournamentAnalytics(const tournaments::TournamentEvent& e) {
    TournamentWrapperAnalytics(e, "end_tournament", true);
}

void CustomAnalyticsManager::OnStartTournamentStepAnalytics(const tournaments::TournamentEvent& e) {
    TournamentWrapperAnalytics(e, "start_tournament_step", false);
}

void CustomAnalyticsManager::OnEndTournamentStepAnalytics(const tournaments::TournamentEvent& e) {
    TournamentWrapperAnalytics(e, "end_tournament_step", true);
}

// The four reports above differ only in their name and in whether the player's results are added;
// the rest of their keys come from here. An event without a tournament sends nothing.
void CustomAnalyticsManager::TournamentWrapperAnalytics(
    const tournaments::TournamentEvent& tournamentEvent, std::string_view eventName,
    bool addPlayerResults, Params* given) {
    const tournaments::TournamentPtr& tournament = tournamentEvent.Tournament;
    if (!tournament) return;
    Params created;
    Params& set = given ? *given : created;
    // Points at the local player's entry in the final leaderboard, the first one if there were
    // several. It stays null when the event has no leaderboard or the player is not on it, and
    // each use below allows for that.
    const tournaments::RankedTournamentPlayer* own = nullptr;
    if (tournamentEvent.FinalLeaderboard) {
        for (const auto& ranked : tournamentEvent.FinalLeaderboard->RankedTournamentPlayers()) {
            if (ranked.TournamentPlayer && ranked.TournamentPlayer->IsLocal()) {
                own = &ranked;
                break;
            }
        }
    }
    const std::string& id = tournament->Data().Id;
    const int64_t start = tournament->TimerStartTime();
    const tournaments::Division& division = tournamentEvent.ReachedDivision;
    set["tournament_id"] = id;
    // The start time tells two runs of one tournament apart, and the funnel id narrows that to a
    // division and a step. Id "t1", start 1700, division "gold" and step 2 give "t1_1700" and
    // "t1_1700_gold_2".
    set["tournament_unique_id"] = fmt::format("{}_{}", id, start);
    set["tournament_funnel_id"] =
        fmt::format("{}_{}_{}_{}", id, start, division.Id, tournament->CurrentStep());
    // The step named by the event goes first; the tournament's current one is used only when the
    // event names none.
    set["current_step"] = tournamentEvent.StepIdx.value_or(tournament->CurrentStep());
    set["current_division_name"] = division.Id;
    set["current_division_id"] = tournament->CurrentDivisionIndex();
    set["max_players"] = division.TotalPlayers;
    set["online_players_ratio"] = division.RealPlayerRatio;
    // The end is worked out from equal steps. A start of 1000 with 3 steps of 600 ends at 2800, so
    // at 2500 there are 300 left, and from 2800 on the maximum below holds the answer at 0.
    const int64_t end = start + tournament->StepDuration() * tournament->NumberOfSteps();
    set["time_left"] = static_cast<int32_t>(std::max<int64_t>(0, end - tournaments::Tournament::Now()));
    // The key is sent even when there is no entry for the player, then without a value, so a
    // missing score is not mistaken for 0.
    set["current_value"] = own && own->TournamentPlayer
                               ? ParamValue(own->TournamentPlayer->CurrentScore())
                               : ParamValue(std::monostate{});
    // Rank, reward and promotion go only into the two end reports, and only when the local player
    // was found. Inside, a rank without a reward still sends both reward keys, without values.
    if (addPlayerResults && own) {
        set["current_position"] = own->Rank;
        set["current_reward_id"] =
            own->Reward ? ParamValue(own->Reward->resourceId) : ParamValue(std::monostate{});
        set["current_reward_quantity"] =
            own->Reward ? ParamValue(own->Reward->resourceQuantity) : ParamValue(std::monostate{});
        set["is_promoted"] = own->IsPromoted;
    }
    CustomEventAnalyticsWrapper(eventName, &set);
}

// ---- Training and the weekly theme ------------------------------------------------------------

void CustomAnalyticsManager::StartTrainingAnalytics(const std::string& packId,
                                                    const std::string& rarity,
                                                    int32_t durationSeconds) {
    Params set;
    set["training_pack_id"] = packId;
    set["training_rarity"] = rarity;
    set["training_duration_sec"] = durationSeconds;
    CustomEventAnalyticsWrapper("start_training", &set);
}

void CustomAnalyticsManager::EndTrainingAnalytics(const std::string& packId,
                                                  const std::string& rarity,
                                                  int32_t durationSeconds, bool speedUp,
                                                  bool neverStarted) {
    // A training whose start was never reported gets that report first, with the same pack, rarity
    // and duration, so the end sent below has a start to go with.
    if (neverStarted) StartTrainingAnalytics(packId, rarity, durationSeconds);
    Params set;
    set["training_pack_id"] = packId;
    set["training_rarity"] = rarity;
    set["training_duration_sec"] = durationSeconds;
    set["training_completion"] = std::string(speedUp ? "speed_up" : "normal");
    AddHofParameters(set);
    CustomEventAnalyticsWrapper("end_training", &set);
}

void CustomAnalyticsManager::OnTrainingBagQueued(const std::string& queuedPackId,
                                                 const std::string& mainPackId,
                                                 const std::string& mainTimeLeft,
                                                 const std::string& mainTotalTime,
                                                 int32_t queueingCount) {
    Params set = missions::MissionAnalytics::SeasonParameters(true);
    set["queued_training"] = queuedPackId;
    set["main_training_bag"] = mainPackId;
    set["main_training_time_left"] = mainTimeLeft;
    set["main_training_total_time"] = mainTotalTime;
    // The count includes the bag now being queued. A count of 1 gives "false" and 0 replacements;
    // a count of 3 gives "true" and 2. The flag is sent as text, not as a boolean.
    set["is_replacement"] = std::string(queueingCount > 1 ? "true" : "false");
    set["replacement_count"] = queueingCount - 1;
    CustomResourceEventAnalyticsWrapper("queue_training", set);
}

void CustomAnalyticsManager::SendGeneratedWeekAnalytics(const Params& weeklyParameters) {
    Params set;
    // Works as a filter: only these six keys pass, in this order, and other entries are dropped. A
    // key the caller did not give is left out instead of being sent empty.
    for (const char* key : {"old_theme", "new_theme", "player_run_level", "player_swim_level",
                            "player_climb_level", "player_fly_level"}) {
        if (const auto found = weeklyParameters.find(key); found != weeklyParameters.end())
            set[key] = found->second;
    }
    CustomEventAnalyticsWrapper("theme_change", &set);
}

}  // namespace game
