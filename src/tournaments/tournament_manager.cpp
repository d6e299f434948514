/*
 * Builds the tournaments from the balancing data, one per slot at most, and turns their events
 * into popups. On start the manager subscribes to the game bus and the main page, then
 * InitializeTournaments picks a row for each slot, creates the tournaments still lacking and
 * initializes them. Incoming events go into _pendingEvents, and TryOpenPendingTournamentEvents
 * takes them out again, opening at most one popup per call. GetTournamentPlayers is a separate
 * path that fills a step's field with the local player, online players and simulated ones.
 * Creation skips a slot already present in _tournaments, so a rebuild has to remove the old
 * tournament first.
 */
#include "tournaments/tournament_manager.h"

#include <algorithm>

#include "backend/connectivity/online_checker_service.h"
#include "core/events/event_bus_scriptable.h"
#include "core/events/game_bus.h"
#include "core/managers/game_manager.h"
#include "core/managers/plain_managers.h"
#include "core/managers/running_manager.h"
#include "core/time/time_manager.h"
#include "engine/async/scheduler.h"
#include "engine/base/stable_sort.h"
#include "engine/reflect/type_registry.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/requirements/requirements_factory.h"
#include "inventory/currencies/currency_manager.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "missions/mission_events.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "race/opponents/ai_manager.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"
#include "tournaments/tournament_ai.h"
#include "tournaments/tournament_helper.h"
#include "tournaments/tournament_leaderboard.h"
#include "tournaments/tournament_player_kinds.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::tournaments {
namespace {

// Without a running CurrencyManager the answer is true, so TournamentData keeps the resource its
// row names instead of replacing it with the default one. Only a running manager that does not
// know the id makes this false.
bool CurrencyExists(std::string_view resourceId) {
    auto* currencies = RunningManager<CurrencyManager>();
    if (!currencies) return true;
    Currency* currency = nullptr;
    return currencies->TryGetCurrencyFromResourceId(std::string(resourceId), currency);
}

}  // namespace

TournamentManager::TournamentManager() : VIZORManager("TournamentManager") {
    // InitializeTournaments reads its configuration from GameDataLoader, and CurrencyExists,
    // called while the tournaments are built, asks CurrencyManager.
    AddManagerDependency<gamedata::GameDataLoader>();
    AddManagerDependency<AiManager>();
    AddManagerDependency<TimeManager>();
    // The division's real players come through `TournamentServerCalls`, which the social
    // synchronisation installs.
    AddManagerDependency<CurrencyManager>();
}

// The bus listener is added before InitializeTournaments, so an event dispatched while the
// tournaments initialize already reaches the queue.
void TournamentManager::OnStart() {
    if (events::EventBus* bus = events::GameBus())
        bus->AddListener(this, &TournamentManager::OnTournamentEvent);
    // The home page's screens are known once the flow has its configs, before the managers start.
    uiflow::UIFlowManager::AddListener(uiflow::UIFlowManager::State::Open, uiflow::UIIds::MainPage,
                                       uiflow::CallbackDelegate(this, &TournamentManager::OnMainPageOpened));
    uiflow::UIFlowManager::AddListener(uiflow::UIFlowManager::State::Close, uiflow::UIIds::MainPage,
                                       uiflow::CallbackDelegate(this, &TournamentManager::OnMainPageClosed));
    _listening = true;
    // The page may have opened before the listeners above were added, in which case no callback
    // would come. Asking the flow for the present state gives the flag its right first value.
    _isOnMainPage = uiflow::UIFlowManager::IsOpened(uiflow::UIIds::MainPage);
    InitializeTournaments();
    SetIsStarted(true);
}

// The tournaments are disposed even when OnStart never ran, while the listeners are removed only
// if _listening says they were added. Clearing that flag first makes a second call do no more than
// empty an already empty list.
void TournamentManager::DoDestroy() {
    ClearTournaments();
    if (!_listening) return;
    _listening = false;
    if (events::EventBus* bus = events::GameBus())
        bus->RemoveListener(this, &TournamentManager::OnTournamentEvent);
    uiflow::UIFlowManager::RemoveListener(uiflow::UIFlowManager::State::Open, uiflow::UIIds::MainPage,
                                          uiflow::CallbackDelegate(this, &TournamentManager::OnMainPageOpened));
    uiflow::UIFlowManager::RemoveListener(uiflow::UIFlowManager::State::Close, uiflow::UIIds::MainPage,
                                          uiflow::CallbackDelegate(this, &TournamentManager::OnMainPageClosed));
}

// Only the flag changes here. Opening the page does not take anything from the queue, so events
// already waiting stay there until another event is accepted or TryOpenPendingTournamentEvents is
// called directly.
void TournamentManager::OnMainPageOpened(const uiflow::Payload&) { _isOnMainPage = true; }
void TournamentManager::OnMainPageClosed(const uiflow::Payload&) { _isOnMainPage = false; }

// Built on first use and then shared by all calls, since GetTournamentPlayers is static and has no
// manager instance to hold a provider. OnlineProvider follows the same pattern.
AITournamentPlayerProvider& TournamentManager::AIProvider() {
    static AITournamentPlayerProvider provider;
    return provider;
}

OnlineTournamentPlayerProvider& TournamentManager::OnlineProvider() {
    static OnlineTournamentPlayerProvider provider;
    return provider;
}

// A missing checker counts as online, so popups are not held back in a setup that has no such
// service.
bool TournamentManager::IsOnline() {
    auto* checker = pellwick::services::ServicesManager::Instance()
                        .GetService<pellwick::backend::connectivity::OnlineCheckerService>(true);
    return !checker || checker->TryIsOnline();
}

// Others may still share ownership of a tournament, so emptying the list alone need not destroy
// it. Dispose is therefore called on each one explicitly before the list lets go.
void TournamentManager::ClearTournaments() {
    for (const TournamentPtr& tournament : _tournaments) tournament->Dispose();
    _tournaments.clear();
}

// The order matters: CreateTournaments skips a slot that still has a tournament, so the old one
// must leave the list before the rebuild. ValidateTournament runs before the rebuild too, because
// the rebuild looks up the slot's saved progression. The new tournament is appended, so with slots
// A, B, C a reset of A gives B, C, A, and TryGetCurrentTournament may then answer B where it
// answered A.
void TournamentManager::ResetTournament(const TournamentPtr& tournament) {
    if (!tournament) return;
    const std::string slot = tournament->Data().Slot;
    tournament->Dispose();
    std::erase(_tournaments, tournament);
    tournament->ValidateTournament();
    InitializeTournaments(slot);
}

// The tournament is taken by value, so the coroutine's own pointer keeps it alive across the
// awaits below. A null tournament gives an empty field, and one without divisions gives the local
// player alone.
engine::Task<std::vector<TournamentPlayerPtr>> TournamentManager::GetTournamentPlayers(
    TournamentPtr tournament, std::optional<int32_t> step, bool finalScores,
    std::optional<int64_t> start) {
    std::vector<TournamentPlayerPtr> field;
    if (!tournament) co_return field;
    field.push_back(std::make_shared<LocalTournamentPlayer>(tournament));
    if (tournament->Divisions().empty()) co_return field;
    const Division division = tournament->PlayerDivisionAtStep(step.value_or(tournament->CurrentStep()));
    // One place is already taken by the local player. With TotalPlayers 30 and RealPlayerRatio
    // 0.5, places is 29 and real is 15. If 12 online players come back, 17 places remain for
    // simulated ones, and 1 + 12 + 17 makes 30 again.
    int32_t places = std::max(division.TotalPlayers - 1, 0);
    const int32_t real = std::clamp(GetRealPlayersCount(division), 0, places);
    const auto online = co_await OnlineProvider().GetPlayers(tournament, real, step, finalScores, start);
    for (const auto& player : online) field.push_back(player);
    // The number received is subtracted, not the number asked for, so simulated players also fill
    // the places of online players who could not be found.
    places -= static_cast<int32_t>(online.size());
    const auto simulated =
        co_await AIProvider().GetPlayers(tournament, places, step, finalScores, start);
    for (const auto& player : simulated) field.push_back(player);
    co_return field;
}

// When the queue refuses the event, nothing is opened either. An accepted event stays queued if
// the main page is closed or a popup is stacked.
void TournamentManager::OnTournamentEvent(TournamentEvent event) {
    if (!_pendingEvents.Enqueue(std::move(event))) return;
    if (!_pendingEvents.Empty() && _isOnMainPage &&
        uiflow::UIFlowManager::GetStackedElementsCount(uiflow::UILayerIds::PopupsLayer) == 0)
        TryOpenPendingTournamentEvents();
}

engine::Task<bool> TournamentManager::TryOpenPendingTournamentEvents() {
    // The rest runs after other work has had its turn, so what OnTournamentEvent checked may no
    // longer hold. The popup stack and the queue are therefore tested again, along with the
    // connection, before an event is taken out.
    co_await engine::Yield();
    if (uiflow::UIFlowManager::GetStackedElementsCount(uiflow::UILayerIds::PopupsLayer) > 0 ||
        !IsOnline() || _pendingEvents.Empty())
        co_return false;
    // From here on the event has left the queue, whether or not a popup follows.
    TournamentEvent event = _pendingEvents.Dequeue();
    // The tournament pointer is tested before HasReachedEndStep dereferences it. Once the step is
    // validated, the next event uses this call's turn: a step end followed by a tournament start
    // opens the start popup at once.
    if (event.EventType == TournamentEventType::TOURNAMENT_STEP_END && event.Tournament &&
        TournamentHelper::HasReachedEndStep(*event.Tournament)) {
        // The end of this step was shown before the game closed: close it without a popup.
        event.Tournament->ValidateStep(event.FinalLeaderboard);
        if (_pendingEvents.Empty()) co_return false;
        event = _pendingEvents.Dequeue();
    }
    // A timer reset has no popup, so it is consumed and the event behind it is taken instead. With
    // a reset and then a tournament start waiting, one call opens the start popup.
    if (event.EventType == TournamentEventType::TOURNAMENT_TIMER_RESET) {
        if (_pendingEvents.Empty()) co_return false;
        event = _pendingEvents.Dequeue();
    }
    switch (event.EventType) {
        case TournamentEventType::TOURNAMENT_END:
        case TournamentEventType::TOURNAMENT_STEP_END: {
            uiflow::UIFlowManager::OpenElement(uiflow::UIIds::PopupTournamentEnd_New,
                                               uiflow::Payload::Of(event), uiflow::OpenType::ENQUEUE);
            // Without a final leaderboard the mission event is still sent, with its rank and
            // promotion count left at their defaults.
            missions::OnTournamentQueuedPopEvent queued;
            if (event.FinalLeaderboard) {
                queued.localPlayerRank = event.FinalLeaderboard->LocalPlayerRank();
                const Division& division = event.FinalLeaderboard->GetDivision();
                // The last division promotes nobody; its count is the best reward's.
                queued.numberOfPromotedPlayers =
                    event.Tournament && TournamentHelper::IsLastDivision(*event.Tournament, division)
                        ? 0
                        : division.NumberOfPromotedPlayers;
            }
            if (events::EventBus* bus = events::GameBus()) {
                // Both events go out after the popup has been handed to the flow, the mission
                // event first. Without a bus the popup still opens and the result is still true.
                bus->DispatchEvent(queued);
                bus->DispatchEvent(OnTournamentQueuedPopEvent{event});
            }
            co_return true;
        }
        case TournamentEventType::TOURNAMENT_START:
            uiflow::UIFlowManager::OpenElement(uiflow::UIIds::PopupTournamentStart_New,
                                               uiflow::Payload::Of(event), uiflow::OpenType::STACK);
            co_return true;
        case TournamentEventType::TOURNAMENT_STEP_START:
            uiflow::UIFlowManager::OpenElement(uiflow::UIIds::PopupTournamentInProgress_New,
                                               uiflow::Payload::Of(event), uiflow::OpenType::STACK);
            co_return true;
        // An event of any other kind has already been dequeued, so it is dropped here without a
        // popup.
        default: co_return false;
    }
}

bool TournamentManager::OffersReward(const std::string& resourceId, bool isChest) const {
    TournamentPtr tournament;
    if (resourceId.empty() || !TryGetCurrentTournament(tournament)) return false;
    // An ordinary reward is compared with the tournament's saved best reward only. A chest is
    // looked for in the best reward of each division, so it can match a division the player is not
    // in.
    if (!isChest) return TournamentHelper::GetSavedBestReward(*tournament).id == resourceId;
    return std::any_of(tournament->Divisions().begin(), tournament->Divisions().end(),
                       [&](const Division& division) {
                           return TournamentHelper::GetDivisionBestReward(*tournament, division).id ==
                                  resourceId;
                       });
}

// GetCurrentTournamentsInProgress returns its own vector, so the loop walks a snapshot and a
// change to _tournaments during a call does not disturb it.
void TournamentManager::IncreaseCurrentScore(int32_t crowns) {
    for (const TournamentPtr& tournament : GetCurrentTournamentsInProgress())
        tournament->IncreaseTournamentScore(crowns);
}

void TournamentManager::ForceDivision(bool up) {
    for (const TournamentPtr& tournament : GetCurrentTournamentsInProgress()) tournament->ForceDivision(up);
}

// Covers each tournament in the list, whether or not its week is running, unlike the score and
// division shortcuts above. DisplayFinalLeaderboards does the same.
void TournamentManager::ClearProgression() {
    for (const TournamentPtr& tournament : _tournaments) tournament->ClearProgression();
}

void TournamentManager::DisplayFinalLeaderboards() {
    for (const TournamentPtr& tournament : _tournaments) tournament->DisplayLeaderboardForEveryStep();
}

// No requirement id means no condition, so the row is open. With an id but no factory to judge it
// the answer is false, which keeps the row from being chosen.
bool TournamentManager::RequirementHolds(const std::string& requirementId) {
    if (requirementId.empty()) return true;
    const auto factory = gamedata::RequirementsFactory::Current();
    return factory && factory->IsValid(std::optional<std::string>(requirementId));
}

std::vector<TournamentData> TournamentManager::GetAvailableTournaments(
    const gamedata::TournamentConfig& configuration, const std::optional<std::string>& slot) const {
    std::vector<TournamentData> chosen;
    if (!configuration.Tournaments) return chosen;
    for (const auto& [slotName, rows] : *configuration.Tournaments) {
        if (slot && *slot != slotName) continue;
        const std::shared_ptr<TournamentProgression> saved =
            Tournament::TournamentSlotProgression(slotName);
        const gamedata::SerializedTournamentItem* pick = nullptr;
        // Saved progress outranks priority. If the player has begun a row of PRIORITY 2, it is
        // kept while its requirement holds, even when a row of PRIORITY 1 is also open. A saved id
        // no longer among the rows falls through to the priority search.
        if (saved) {
            const auto kept = std::find_if(rows.begin(), rows.end(), [&](const auto& row) {
                return row.TOURNAMENT_ID == saved->tournamentId;
            });
            if (kept != rows.end() && RequirementHolds(kept->REQUIREMENT_ID)) pick = &*kept;
        }
        // Declared outside the block below because pick may point into it until the row has been
        // copied into chosen. Moving it inside would leave pick dangling.
        std::vector<gamedata::SerializedTournamentItem> byPriority;
        if (!pick) {
            byPriority = rows;
            // The sort is stable, so rows of equal PRIORITY keep their configuration order and the
            // earlier one wins. It works on a copy, as the configuration is const.
            engine::StableSort(byPriority, [](const auto& a, const auto& b) {
                return a.PRIORITY < b.PRIORITY;
            });
            for (const auto& row : byPriority) {
                if (RequirementHolds(row.REQUIREMENT_ID)) {
                    pick = &row;
                    break;
                }
            }
        }
        if (pick) chosen.emplace_back(*pick, &CurrencyExists);
    }
    return chosen;
}

void TournamentManager::CreateTournaments(const gamedata::TournamentConfig& configuration,
                                          const std::optional<std::string>& slot) {
    for (TournamentData& data : GetAvailableTournaments(configuration, slot)) {
        // An existing tournament is left untouched, which lets this run again without making
        // duplicates.
        if (GetTournamentForSlot(data.Slot)) continue;
        auto tournament =
            std::make_shared<Tournament>(std::move(data), configuration, Tournament::ConfiguredSchedule());
        // A tournament without divisions or steps is discarded here, so the rest of the manager
        // can rely on listed tournaments having had both when they were created.
        if (!tournament->Divisions().empty() && tournament->NumberOfSteps() > 0)
            _tournaments.push_back(std::move(tournament));
    }
}

// The whole table is rebuilt even when only one slot is being initialized, since the rewards are
// not tied to slots. With no ExtraRewards in the configuration the table ends up empty.
void TournamentManager::PopulateExtraRewards(const gamedata::TournamentConfig& configuration) {
    _extraRewards.clear();
    if (!configuration.ExtraRewards) return;
    for (const auto& row : *configuration.ExtraRewards) _extraRewards[row.EXTRA_REWARD_ID] = row;
}

void TournamentManager::InitializeTournaments(const std::optional<std::string>& slot) {
    const auto data = gamedata::GameDataLoader::GetGameData();
    if (!data) return;
    CreateTournaments(data->TournamentConfig(), slot);
    PopulateExtraRewards(data->TournamentConfig());
    // This reaches tournaments that existed before the call as well as new ones, so calling it
    // without a slot initializes the whole list again.
    for (const TournamentPtr& tournament : _tournaments) {
        if (slot && tournament->Data().Slot != *slot) continue;
        tournament->Initialize(false);
    }
}

// True means that a build was attempted. The list can still be empty afterwards, for instance when
// there is no game data yet or no requirement holds.
bool TournamentManager::TryInitializeTournaments() {
    if (!_tournaments.empty()) return false;
    InitializeTournaments();
    return true;
}

TournamentPtr TournamentManager::GetTournamentForSlot(const std::string& slot) const {
    for (const TournamentPtr& tournament : _tournaments) {
        if (tournament->Data().Slot == slot) return tournament;
    }
    return nullptr;
}

std::vector<TournamentPtr> TournamentManager::GetCurrentTournamentsInProgress() const {
    std::vector<TournamentPtr> running;
    for (const TournamentPtr& tournament : _tournaments) {
        if (tournament->IsInProgress()) running.push_back(tournament);
    }
    return running;
}

// With several running, the first in list order is the answer. The output is overwritten in either
// case and is null when the result is false.
bool TournamentManager::TryGetCurrentTournament(TournamentPtr& tournament) const {
    const auto running = GetCurrentTournamentsInProgress();
    tournament = running.empty() ? nullptr : running.front();
    return tournament != nullptr;
}

// False covers two cases: an id not in the table, and a row for which the factory gives no
// resource. The output is null in both.
bool TournamentManager::TryGetExtraRewardFromId(const std::string& id,
                                                ResourcePtr& resource) const {
    resource = nullptr;
    const auto found = _extraRewards.find(id);
    if (found == _extraRewards.end()) return false;
    resource = InventoryResourceFactory::ResourceFromResourceId(found->second.REWARD_ID,
                                                                 found->second.QUANTITY);
    return resource != nullptr;
}

// The fraction is dropped: a ratio of 0.25 with 30 players is 7.5 and gives 7. The range test is
// written so that NaN fails it too, because converting NaN or an out-of-range float to an integer
// is undefined; such values give 0.
int32_t TournamentManager::GetRealPlayersCount(const Division& division) {
    const float count = division.RealPlayerRatio * static_cast<float>(division.TotalPlayers);
    if (!(count > -2147483648.0f && count < 2147483648.0f)) return 0;
    return static_cast<int32_t>(count);
}

// The upper bound leaves a place for the local player: a ratio of 1 with 30 players gives 29, not
// 30. The inner max keeps the clamp's bounds in order when TotalPlayers is 0.
int32_t TournamentManager::RealPlayersToFetch(const Division& division) {
    return std::clamp(GetRealPlayersCount(division), 0, std::max(division.TotalPlayers - 1, 0));
}

// The output is reset first, so after a false result it holds a default Division and not the
// caller's earlier value. The search crosses the divisions of all tournaments, so an id used under
// two of them finds whichever comes first.
bool TournamentManager::TryGetDivisionFromId(const std::string& divisionId, Division& division) {
    division = Division();
    const auto data = gamedata::GameDataLoader::GetGameData();
    if (!data || !data->TournamentConfig().Divisions) return false;
    for (const auto& [tournamentId, rows] : *data->TournamentConfig().Divisions) {
        for (const auto& row : rows) {
            if (row.TOURNAMENT_DIVISION_ID == divisionId) {
                division = Division(row);
                return true;
            }
        }
    }
    return false;
}

REGISTER_TYPE(TournamentManager, VIZORManager) {
    type.FullName("Quorvane.Tournaments.TournamentManager");
}

QUORVANE_PLAIN_MANAGER(TournamentManager);

}  // namespace game::tournaments
