/*
 * Runs one tournament for the local player: it derives the current step from a schedule and a
 * clock, keeps the saved progression, and reports changes as events on the game bus. Initialize
 * loads or creates the progression, sets the timers, which compares the saved start and step with
 * the clock, and then loads the players. When a step timer finishes it calls Initialize again, and
 * that comparison leads to the step or tournament end event. ValidateStep closes a step by
 * recording rank and score, resetting the score, saving and initialising anew, while
 * ValidateTournament drops the progression. Objects must be owned by a shared_ptr, since the tasks
 * and the timer handler take shared or weak pointers to them.
 */
#include "tournaments/tournament.h"

#include <algorithm>
#include <stdexcept>

#include "backend/login/zem_login.h"
#include "core/data/game_services.h"
#include "core/events/event_bus_scriptable.h"
#include "core/events/game_bus.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "data/cloud/data_cache.h"
#include "data/date/date_service.h"
#include "engine/reflect/json.h"
#include "engine/time/clock.h"
#include "engine/time/date_time.h"
#include "inventory/currencies/currency.h"
#include "inventory/currencies/currency_manager.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"
#include "social/game/quorvane_social_service.h"
#include "tournaments/tournament_event.h"
#include "tournaments/tournament_helper.h"
#include "tournaments/tournament_leaderboard.h"
#include "tournaments/tournament_manager.h"

namespace game::tournaments {

using pellwick::logging::ZemLog;

namespace {

// Empty when there is no trophy road manager or no current league; a new progression then starts
// without a league id.
std::string CurrentLeagueId() {
    auto* road = RunningManager<TrophyRoadManager>();
    const LeaguePtr league = road ? road->GetCurrentLeague() : nullptr;
    return league ? league->LeagueId() : std::string();
}

}  // namespace

// Uses the tournament's own clock, so the timers and the step calculation cannot disagree about
// the time.
int64_t TournamentClockTimer::Now() { return Tournament::Now(); }

Tournament::Tournament(TournamentData data, const gamedata::TournamentConfig& configuration,
                       TournamentSchedule schedule)
    : _data(std::move(data)), _schedule(std::move(schedule)) {
    // The result is ignored: a tournament may exist without divisions, and TrySetDivisions can be
    // called again with another configuration.
    TrySetDivisions(configuration);
}

bool Tournament::TrySetDivisions(const gamedata::TournamentConfig& configuration) {
    // Replaces the earlier divisions even when the configuration has none for this id.
    _divisions = DivisionsOf(configuration, _data.Id);
    return !_divisions.empty();
}

Tournament::~Tournament() = default;

std::string Tournament::LoginAuthId() {
    auto* login = pellwick::services::ServicesManager::Instance()
                      .GetService<pellwick::backend::login::ZemLogin>(true);
    return login ? login->GetAuthID() : std::string();
}

TournamentSchedule Tournament::ConfiguredSchedule() {
    TournamentSchedule schedule;
    auto* social = pellwick::services::ServicesManager::Instance()
                       .GetService<social::QuorvaneSocialService>(true);
    // Without the social service or its configuration, the schedule's default values are returned.
    if (!social || !social->SocialConfiguration()) return schedule;
    const auto& configuration = *social->SocialConfiguration();
    schedule.startDay = configuration.TournamentStartDay();
    schedule.startHour = configuration.TournamentStartHour();
    schedule.startMin = configuration.TournamentStartMin();
    schedule.stepDurationHours = configuration.TournamentStepDurationHours();
    schedule.stepNumber = configuration.TournamentStepNumber();
    return schedule;
}

// Seconds since the Unix epoch, from the online date service when there is one and from the device
// clock otherwise.
int64_t Tournament::Now() {
    auto* online = pellwick::services::ServicesManager::Instance()
                       .GetService<pellwick::data::date::OnlineDateService>(true);
    if (online) return online->TimestampSecondsUtc();
    // Turns clock ticks into seconds since the Unix epoch, the same unit that the online service
    // gives.
    return engine::Clock::UtcNowTicks() / engine::kTicksPerSecond -
           engine::DateTime::UnixEpoch().Ticks() / engine::kTicksPerSecond;
}

bool Tournament::IsInProgress() const {
    const int64_t start = TimerStartTime();
    const int64_t duration = _schedule.TotalDuration();
    const int64_t now = Now();
    // The start is excluded and the end included; a duration below 1 means no end. With start 1000
    // and duration 600, the tournament runs for 1001 to 1600, but not at 1000 or 1601.
    return start < now && (duration < 1 || now <= start + duration);
}

int32_t Tournament::PlayerStep() const {
    // The saved step wins over the clock's. The two differ once a step has ended on the clock but
    // the player's record has not moved on, and the player still counts as being in the old one.
    return _progression ? _progression->currentStep : _currentStep;
}

int32_t Tournament::CurrentDivisionIndex() const {
    // The namespace is spelled out because the member of the same name would otherwise hide the
    // free function.
    return tournaments::CurrentDivisionIndex(_progression.get(), _divisions.size());
}

Division Tournament::PlayerDivision() const {
    // Callers either check for divisions first or catch this exception.
    if (_divisions.empty()) throw std::runtime_error("No division found for player");
    const int32_t index = CurrentDivisionIndex();
    // An index outside the list falls back to the first division, with warnings, instead of
    // failing.
    if (index >= 0 && index < static_cast<int32_t>(_divisions.size()))
        return _divisions[static_cast<size_t>(index)];
    ZemLog::Warning(LOG_EMITTER, "Could not find player division for tournament: " + _data.Id +
                                     " with index " + std::to_string(index));
    ZemLog::Warning(LOG_EMITTER, "Returning the first division found");
    return _divisions.front();
}

Division Tournament::PlayerDivisionAtStep(int32_t step) const {
    TournamentStepProgression entry;
    if (_progression && _progression->TryGetStepProgression(step, entry) && entry.div > 0 &&
        entry.div < static_cast<int32_t>(_divisions.size()))
        return _divisions[static_cast<size_t>(entry.div)];
    return PlayerDivision();
}

std::shared_ptr<TournamentProgression> Tournament::TournamentSlotProgression(
    const std::string& slot) {
    pellwick::data::DataCache* cache = GameServices::DataCache();
    if (!cache) return nullptr;
    try {
        // The key depends on the slot, not on the tournament id. An unreadable record is logged
        // and treated like a missing one, so FetchPlayerProgression then creates a new record and
        // saves it over the old.
        return cache->GetObject<TournamentProgression>(DataProgressionKey(slot));
    } catch (const std::exception& error) {
        ZemLog::Error(LOG_EMITTER, "the saved progression " + DataProgressionKey(slot) +
                                       " cannot be read: " + error.what());
        return nullptr;
    }
}

// Replaces _progression with the cached record, so changes that were not saved are lost. The
// result is true only when a new record was created, which Initialize uses to send the start
// event.
bool Tournament::FetchPlayerProgression(const std::string& leagueId) {
    _progression = TournamentSlotProgression(_data.Slot);
    if (_progression) {
        // A record that lost its entries still needs one per step.
        while (static_cast<int32_t>(_progression->stepProgressions.size()) < NumberOfSteps())
            _progression->stepProgressions.emplace_back();
        return false;
    }
    _progression = std::make_shared<TournamentProgression>(_data.Id, leagueId,
                                                           TournamentStartTime(), NumberOfSteps());
    // Saved at once, so the next fetch finds this record and does not report another new start.
    SavePlayerProgression(false);
    return true;
}

void Tournament::SavePlayerProgression(bool saveOnline) {
    pellwick::data::DataCache* cache = GameServices::DataCache();
    if (!cache || !_progression) return;
    // The cache receives a copy, so later changes to _progression do not reach it until the next
    // save.
    cache->SetObject(DataProgressionKey(_data.Slot),
                     std::make_shared<TournamentProgression>(*_progression), saveOnline);
}

// Drops both the saved record and the one in memory; the next Initialize then creates a new one.
void Tournament::ClearProgression() {
    if (pellwick::data::DataCache* cache = GameServices::DataCache())
        cache->DeleteKey(DataProgressionKey(_data.Slot));
    _progression.reset();
}

// Rebuilds the tournament timer and compares the saved progression with the clock. The returned
// value tells which boundary was crossed; the matching end event has already been requested by
// then.
Tournament::ClockChange Tournament::InitializeTimers() {
    const int64_t start = TournamentStartTime();
    _timerStart = start;
    // The old timer is stopped before its owner is replaced.
    if (_tournamentTimer) _tournamentTimer->Stop();
    auto& week = engine::New<TournamentClockTimer>();
    week.SetStartTime(start);
    week.SetDuration(_schedule.TotalDuration());
    _tournamentTimer = engine::Owned<TournamentClockTimer>(week);
    week.Start();
    // Only makes sure that a step timer object exists. It is not started here, and StartStepTimer
    // replaces it once the current step is known.
    if (!_stepTimer) {
        auto& step = engine::New<TournamentClockTimer>();
        step.SetStartTime(StepStartTime(_currentStep));
        step.SetDuration(StepDuration());
        _stepTimer = engine::Owned<TournamentClockTimer>(step);
    }
    _currentStep = _schedule.StepAt(Now(), start);
    // Without a progression there is nothing to compare, so only the timers and the current step
    // are updated.
    if (!_progression) return ClockChange::None;
    // A negative step marks a record with no step yet. It takes the clock's step, so a player who
    // joins in step 2 is not treated as having missed steps 0 and 1.
    if (_progression->currentStep < 0) {
        _progression->SetCurrentStep(_currentStep);
        SavePlayerProgression(false);
    }
    // Checked before the steps, because step numbers repeat: last week's step 2 and this week's
    // step 2 look the same. The saved start is passed on so that the final leaderboard is built
    // for the old period, and no step timer is started.
    if (_progression->startTime != start) {
        SwitchToCurrentStep(_progression->startTime);
        return ClockChange::Week;
    }
    // A schedule shorter than the week leaves steps past its last one until the next weekly
    // start; those end nothing and pay nothing, and no step timer runs over them.
    if (_currentStep != _progression->currentStep) {
        // The step that ends is the saved one: with saved step 1 and clock step 3, a single event
        // goes out, for step 1. The record itself is not changed here.
        if (_progression->currentStep >= 0 && _progression->currentStep < NumberOfSteps()) {
            SwitchToCurrentStep();
            return ClockChange::Step;
        }
        return ClockChange::None;
    }
    // Both steps agree, so the running step gets its timer. With three steps, 0 to 2 get one and 3
    // does not.
    if (_currentStep >= 0 && _currentStep < NumberOfSteps()) StartStepTimer();
    return ClockChange::None;
}

void Tournament::StartStepTimer() {
    // An earlier timer is stopped first, so that it cannot call Initialize for a step that has
    // been replaced.
    if (_stepTimer) _stepTimer->Stop();
    auto& step = engine::New<TournamentClockTimer>();
    step.SetStartTime(StepStartTime(_currentStep));
    step.SetDuration(StepDuration());
    // The timer may be dropped by the handler it calls: the handler holds only the tournament.
    step.FinishedEvent.Add(&step, "step end",
                           [weak = std::weak_ptr<Tournament>(weak_from_this())] {
                               // The lock fails when the tournament is already gone, and the
                               // handler then does nothing.
                               if (const TournamentPtr tournament = weak.lock())
                                   tournament->Initialize(true);
                           });
    _stepTimer = engine::Owned<TournamentClockTimer>(step);
    // Started last, once the handler is attached and the timer has its owner.
    step.Start();
}

engine::Task<void> Tournament::Initialize(bool timerReset) {
    try {
        // Must come before InitializeTimers, which compares the loaded record with the clock.
        const bool created = FetchPlayerProgression(CurrentLeagueId());
        InitializeTimers();
        const std::vector<TournamentPlayerPtr> players =
            co_await TournamentManager::GetTournamentPlayers(shared_from_this(), std::nullopt,
                                                             false, std::nullopt);
        // Replaces the previous players, so running Initialize again does not pile them up. The
        // two events below go out after this, when the new players are in place.
        AddPlayers(players);
        if (timerReset) DispatchTournamentEvent(TournamentEventType::TOURNAMENT_TIMER_RESET);
        if (created) DispatchTournamentEvent(TournamentEventType::TOURNAMENT_START);
    } catch (const std::exception& error) {
        // Errors end here, in the log, because the step timer and ValidateStep do not await this
        // task and would not see them.
        ZemLog::Error(LOG_EMITTER, "ERROR AT Tournament.Initialize(" +
                                       std::string(timerReset ? "True" : "False") + ") | " +
                                       _data.Id + ": " + error.what());
    }
}

// Only requests the end event; no step is changed here. A start time means that the whole period
// is over, and its absence that a single step is.
void Tournament::SwitchToCurrentStep(std::optional<int64_t> start) {
    if (!_progression) return;
    DispatchTournamentEvent(start ? TournamentEventType::TOURNAMENT_END
                                  : TournamentEventType::TOURNAMENT_STEP_END,
                            _progression->currentStep, start);
}

engine::Task<void> Tournament::DispatchTournamentEvent(TournamentEventType type,
                                                       std::optional<int32_t> step,
                                                       std::optional<int64_t> start) {
    // Fixed before the await, so the event describes the step as it was at the call. The event's
    // StepIdx gets the original argument instead, and stays empty when the caller named no step.
    const int32_t eventStep = step.value_or(PlayerStep());
    const std::string what = "ERROR AT Tournament.DispatchTournamentEvent(" +
                             std::to_string(static_cast<int32_t>(type)) + ") | " + _data.Id + ": ";
    try {
        TournamentEvent event;
        // Building the final leaderboard also makes it the tournament's current one, and can send
        // a rank update before this event.
        event.FinalLeaderboard =
            co_await GetLeaderboardAtStep(shared_from_this(), eventStep, true, start);
        event.EventType = type;
        event.Tournament = shared_from_this();
        // PlayerDivision throws without divisions, so that case gets an empty division.
        event.ReachedDivision = _divisions.empty() ? Division() : PlayerDivisionAtStep(eventStep);
        event.TournamentStartTime = start;
        event.StepIdx = step;
        if (events::EventBus* bus = events::GameBus()) bus->DispatchEvent(event);
    } catch (const std::exception& error) {
        ZemLog::Error(LOG_EMITTER, what + error.what());
    }
}

engine::Task<TournamentLeaderboardPtr> Tournament::GetLeaderboardAtStep(
    TournamentPtr tournament, std::optional<int32_t> step, bool finalScores,
    std::optional<int64_t> start) {
    // The tournament comes in as a shared pointer, which keeps it alive while the sort is awaited.
    auto leaderboard = std::make_shared<TournamentLeaderboard>(tournament, step, start);
    co_await leaderboard->SortPlayers(finalScores);
    // Must run before the assignment below, because it compares the new ranking with the previous
    // _leaderboard.
    tournament->OnLeaderboardSorted(leaderboard);
    tournament->_leaderboard = leaderboard;
    co_return leaderboard;
}

TournamentLeaderboardPtr Tournament::Leaderboard() {
    // Created on first request and not sorted here; a sorted one takes its place through
    // GetLeaderboardAtStep.
    if (!_leaderboard) _leaderboard = std::make_shared<TournamentLeaderboard>(shared_from_this());
    return _leaderboard;
}

// Announces the local player's rank only when it differs from the previous leaderboard's: going
// from 5 to 3 sends an event, staying at 3 does not. The first leaderboard has nothing to compare
// with and sends none.
void Tournament::OnLeaderboardSorted(const TournamentLeaderboardPtr& sorted) {
    if (!sorted || !_leaderboard) return;
    const RankedTournamentPlayer local = sorted->LocalPlayerRanked();
    if (local.Rank == _leaderboard->LocalPlayerRanked().Rank) return;
    TournamentRankUpdateEvent update;
    update.tournamentPlayer = local;
    update.totalPlayers = static_cast<int32_t>(sorted->RankedTournamentPlayers().size());
    update.divisionId = _divisions.empty() ? std::string() : PlayerDivision().Id;
    if (events::EventBus* bus = events::GameBus()) bus->DispatchEvent(update);
}

// Without a final leaderboard the rank is passed as 0. The score is read from the inventory at
// this moment, so this must run before the score is reset.
bool Tournament::ProcessPlayerNextStep(const TournamentLeaderboardPtr& finalLeaderboard) {
    const int32_t rank = finalLeaderboard ? finalLeaderboard->LocalPlayerRanked().Rank : 0;
    return ProcessPlayerNextStep(rank, CurrentScore());
}

void Tournament::ValidateStep(const TournamentLeaderboardPtr& finalLeaderboard) {
    // The order matters: the step is recorded while the score still holds its value, and only then
    // is the score reset.
    ProcessPlayerNextStep(finalLeaderboard);
    ResetTournamentScore();
    // Must come before Initialize, which reads the progression back from the cache and would
    // otherwise lose the step just recorded.
    SavePlayerProgression(false);
    // False because no timer ended here, so no timer reset event is sent.
    Initialize(false);
    TournamentHelper::SetNecessaryInformation(*this);
    TournamentHelper::SetReachedEndStep(*this, false);
    DispatchTournamentEvent(TournamentEventType::TOURNAMENT_STEP_START);
}

void Tournament::OnTournamentStarted() {
    DispatchTournamentEvent(TournamentEventType::TOURNAMENT_START);
}

// Does more than log: each leaderboard built here replaces the current one and can send a rank
// update. Steps are awaited one after another, so the log follows step order.
engine::Task<void> Tournament::DisplayLeaderboardForEveryStep() {
    for (int32_t step = 0; step < NumberOfSteps(); ++step) {
        const TournamentLeaderboardPtr board =
            co_await GetLeaderboardAtStep(shared_from_this(), step, true, std::nullopt);
        ZemLog::Info(LOG_EMITTER, board->ToString());
    }
}

// Stops the timers but keeps the objects and the saved progression.
void Tournament::Dispose() {
    if (_tournamentTimer) _tournamentTimer->Stop();
    if (_stepTimer) _stepTimer->Stop();
}

// The score is the amount of the tournament's resource that the player holds, not a field of the
// progression.
int32_t Tournament::CurrentScore() const {
    auto* currencies = RunningManager<CurrencyManager>();
    Currency* currency = nullptr;
    if (currencies && currencies->TryGetCurrencyFromResourceId(_data.TournamentResource, currency) &&
        currency)
        return currency->CurrentValue();
    // A currency that the currency manager does not list is still held under its resource id.
    auto* inventory = RunningManager<InventoryManager>();
    return inventory ? inventory->GetQuantity(_data.TournamentResource) : 0;
}

void Tournament::IncreaseTournamentScore(int32_t increment) {
    auto* inventory = RunningManager<InventoryManager>();
    // Negative amounts are allowed, and ResetTournamentScore depends on them; zero changes nothing
    // and is skipped.
    if (!inventory || increment == 0) return;
    std::vector<ResourcePtr> resources = {
        InventoryResourceFactory::ResourceFromResourceId(_data.TournamentResource, increment)};
    if (!resources.front()) return;
    inventory->AddResourcesToInventory(resources, {}, {});
}

// Adds the negated score: 120 held means adding -120. A score of 0 ends in the early return above.
void Tournament::ResetTournamentScore() { IncreaseTournamentScore(-CurrentScore()); }

bool Tournament::HasNextStep(int32_t localRank, Division& next) const {
    try {
        // PlayerDivision throws without divisions; the handler below turns that into a warning and
        // the answer that there is no next step.
        return tournaments::HasNextStep(_divisions, PlayerDivision(), _currentStep,
                                        NumberOfSteps(), localRank, next);
    } catch (const std::exception& error) {
        ZemLog::Warning(LOG_EMITTER, error.what());
        return false;
    }
}

bool Tournament::ProcessPlayerNextStep(int32_t localRank, int32_t localScore) {
    if (!_progression) return false;
    try {
        // Works with _currentStep, the clock's step as of the last InitializeTimers, and changes
        // the progression in memory only. Saving is up to the caller, as ValidateStep does.
        RecordStepEnd(*_progression, _divisions, PlayerDivision(), _currentStep, NumberOfSteps(),
                      localRank, localScore);
        return true;
    } catch (const std::exception& error) {
        ZemLog::Warning(LOG_EMITTER, error.what());
        return false;
    }
}

void Tournament::AddPlayers(const std::vector<TournamentPlayerPtr>& players) {
    _players.clear();
    for (const TournamentPlayerPtr& player : players) AddPlayer(player);
}

void Tournament::AddPlayer(TournamentPlayerPtr player) {
    if (!player) return;
    // Only the first local player is kept, so a list that names the player twice does not rank
    // them twice. Other players are not checked for duplicates.
    if (player->IsLocal() &&
        std::any_of(_players.begin(), _players.end(), [](const auto& p) { return p->IsLocal(); }))
        return;
    _players.push_back(std::move(player));
}

std::optional<LeaderboardRewardElement> Tournament::GetDivisionRewardAtRank(
    const Division& division, int32_t rank) const {
    return TournamentHelper::GetRewardAtPosition(division, rank);
}

// Closes the whole tournament: progression, score, end flag and best reward are all reset. Unlike
// ValidateStep it records nothing and does not initialise again.
void Tournament::ValidateTournament() {
    ClearProgression();
    ResetTournamentScore();
    TournamentHelper::SetNecessaryInformation(*this);
    TournamentHelper::SetReachedEndStep(*this, false);
    TournamentHelper::ResetBestReward(*this);
}

// Remembers the trophies held at the first request, stored under the tournament seed: if that was
// 340, the answer stays 340 when the player later has 500.
int32_t Tournament::GetTournamentStartTrophies(const std::string& authId) const {
    pellwick::data::DataCache* cache = GameServices::DataCache();
    if (!cache) return 0;
    const std::string key = START_TROPHIES_KEY + std::to_string(GetSeed(authId));
    // A stored 0 cannot be told from a missing value, so a player who started with 0 trophies is
    // read from the inventory again.
    if (const int stored = cache->GetInt(key); stored != 0) return stored;
    auto* inventory = RunningManager<InventoryManager>();
    const int32_t trophies = inventory ? inventory->GetQuantity("currency_trophies") : 0;
    cache->SetInt(key, trophies, true);
    return trophies;
}

void Tournament::ForceDivision(bool up) {
    TournamentStepProgression entry;
    if (!_progression || _divisions.empty() ||
        !_progression->TryGetStepProgression(_currentStep, entry))
        return;
    // Moves one division and stops at the ends of the list: with three divisions, index 2 stays 2
    // going up and 0 stays 0 going down.
    entry.div = std::clamp(entry.div + (up ? 1 : -1), 0, static_cast<int32_t>(_divisions.size()) - 1);
    // The entry is a local copy, so it has to be written back before the save. Only the current
    // step's entry changes.
    _progression->SetStepProgression(_currentStep, entry);
    SavePlayerProgression(false);
}

// Gives the same seed on every later call for a period by keeping it in the cache. Passing a start
// time asks for the seed of that period instead of the current one.
int32_t Tournament::GetSeed(const std::string& authId, std::optional<int64_t> start) const {
    pellwick::data::DataCache* cache = GameServices::DataCache();
    const std::string key = SEED_KEY_PREFIX + ActiveTournamentId(start);
    if (cache) {
        // 0 stands for not stored, so a seed that comes out as 0 is computed again on each call.
        if (const int stored = cache->GetInt(key); stored != 0) return stored;
    }
    const int32_t seed = TournamentSeed(authId, start.value_or(TimerStartTime()), _data.Id);
    if (cache) cache->SetInt(key, seed, true);
    return seed;
}

}  // namespace game::tournaments
