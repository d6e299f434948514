#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/managers/manager.h"
#include "engine/reflect/reflect.h"
#include "inventory/resources/inventory_resource.h"
#include "ui/flow/payload.h"
#include "engine/async/task.h"
#include "tournaments/tournament.h"
#include "tournaments/tournament_event.h"

namespace game::tournaments {

class AITournamentPlayerProvider;
class OnlineTournamentPlayerProvider;

/// One tournament per slot of the balancing, built and kept here. The rest of the game asks
/// it if one runs, what a slot holds, what an extra reward id is worth, and who is in a step's
/// field (the player, real coaches, simulated ones). Tournament events wait in its queue, so the
/// home page shows their popups one after another. A plain manager, main thread only.
class TournamentManager : public VIZORManager, public IDestroyableManager {
public:
    static constexpr const char* LOG_EMITTER = "TournamentManager";

    TournamentManager();

    int32_t Priority() const override { return 10; }
    void DoDestroy() override;

    const std::vector<TournamentPtr>& Tournaments() const { return _tournaments; }

    /// Builds the tournaments of the balancing's configuration (of one slot, or all), refreshes
    /// the extra rewards, and sets each built tournament's progression and step from the clock.
    void InitializeTournaments(const std::optional<std::string>& slot = std::nullopt);
    /// `InitializeTournaments` of every slot when none is built; true when it ran.
    bool TryInitializeTournaments();
    void CreateTournaments(const gamedata::TournamentConfig& configuration,
                           const std::optional<std::string>& slot = std::nullopt);
    /// Per slot: the tournament of the slot's saved progression while its requirement holds,
    /// else the first by ascending PRIORITY whose requirement holds; none when none holds.
    std::vector<TournamentData> GetAvailableTournaments(
        const gamedata::TournamentConfig& configuration,
        const std::optional<std::string>& slot = std::nullopt) const;
    void PopulateExtraRewards(const gamedata::TournamentConfig& configuration);
    /// Disposes every tournament and empties the list.
    void ClearTournaments();
    /// The end of a week: drops the tournament, validates it and builds the slot's again.
    void ResetTournament(const TournamentPtr& tournament);

    TournamentPtr GetTournamentForSlot(const std::string& slot) const;
    /// The tournaments within their week, in list order.
    std::vector<TournamentPtr> GetCurrentTournamentsInProgress() const;
    bool TryGetCurrentTournament(TournamentPtr& tournament) const;
    /// The resource of an EXTRA_REWARDS row (the last row of an id wins); false and null for
    /// an unknown id.
    bool TryGetExtraRewardFromId(const std::string& id, ResourcePtr& resource) const;

    /// (int)(ratio * total players) in single precision, toward zero.
    static int32_t GetRealPlayersCount(const Division& division);
    /// The real players asked for beside the local player: the count above within 0 and
    /// total - 1.
    static int32_t RealPlayersToFetch(const Division& division);
    /// The first division of that id in the balancing's tournament configuration.
    static bool TryGetDivisionFromId(const std::string& divisionId, Division& division);
    static std::string GetActiveTournamentId(const Tournament& tournament,
                                             std::optional<int64_t> start = std::nullopt) {
        return tournament.ActiveTournamentId(start);
    }

    /// The unsorted field of `step` (the running one when none): the local player, then the
    /// real players the division asks for, then simulated opponents for the places left.
    static engine::Task<std::vector<TournamentPlayerPtr>> GetTournamentPlayers(
        TournamentPtr tournament, std::optional<int32_t> step, bool finalScores,
        std::optional<int64_t> start);

    /// Queues the event unless one of its kind waits for the same tournament, and tries to
    /// open it at once while the home page shows no popup.
    void OnTournamentEvent(TournamentEvent event);
    /// Opens the popup of the first waiting event that has one (at most one per call); false
    /// while a popup is stacked, offline, or when nothing waits.
    engine::Task<bool> TryOpenPendingTournamentEvents();
    const PendingTournamentEvents& PendingEvents() const { return _pendingEvents; }
    /// The online checker's answer; true without one.
    static bool IsOnline();
    bool IsOnMainPage() const { return _isOnMainPage; }

    /// Whether the running tournament pays `resourceId` as its best reward or, for a chest, as
    /// the best reward one of its divisions shows.
    bool OffersReward(const std::string& resourceId, bool isChest) const;

    /// Developer shortcuts over the running tournaments.
    void IncreaseCurrentScore(int32_t crowns);
    void ForceDivision(bool up);
    void ClearProgression();
    void DisplayFinalLeaderboards();

protected:
    void OnStart() override;

private:
    REFLECT(TournamentManager);

    static bool RequirementHolds(const std::string& requirementId);
    void OnMainPageOpened(const uiflow::Payload& payload);
    void OnMainPageClosed(const uiflow::Payload& payload);
    static AITournamentPlayerProvider& AIProvider();
    static OnlineTournamentPlayerProvider& OnlineProvider();

    std::vector<TournamentPtr> _tournaments;
    std::map<std::string, gamedata::SerializedExtraRewardItem> _extraRewards;
    PendingTournamentEvents _pendingEvents;
    bool _isOnMainPage = false;
    bool _listening = false;
};

}  // namespace game::tournaments
