// How the tournaments plug into the game: the requirement kinds that read the running
// tournament, the crowns a race of the trophy road wins while a tournament runs, and the home
// page's pending tournament popups.
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "gamedata/requirements/requirement_kind_registry.h"
#include "gamedata/requirements/requirement_kinds.h"
#include "inventory/rewards/leaderboard_reward.h"
#include "progression/trophyroad/win_streak_manager.h"
#include "race/runtime/end_of_race_steps.h"
#include "services/logging/zem_log.h"
#include "tournaments/tournament_leaderboard.h"
#include "tournaments/tournament_manager.h"
#include "tournaments/tournament_registrations.h"
#include "tournaments/tournament_server_calls.h"
#include "ui/flow/popups/popup_chain.h"

namespace game::tournaments {
namespace {

// Can be null; the functions here that use it read a null manager as no tournament at all.
TournamentManager* Manager() { return RunningManager<TournamentManager>(); }

/// The first tournament of the manager, which the requirements read.
TournamentPtr FirstTournament() {
    TournamentManager* manager = Manager();
    // A missing manager and an empty list both come back as null, so the requirements below have
    // one case to test. With several tournaments in the list the others are never looked at here.
    return manager && !manager->Tournaments().empty() ? manager->Tournaments().front() : nullptr;
}

// With no tournament it gives no value instead of a step of 0, so a requirement can tell an absent
// tournament from its first numbers. The other observing kinds below keep the same rule.
class TournamentStep : public gamedata::TournamentStepRequirement {
public:
    using TournamentStepRequirement::TournamentStepRequirement;

protected:
    std::optional<int32_t> Observe(gamedata::RequirementsFactory&) override {
        const TournamentPtr tournament = FirstTournament();
        if (!tournament) return std::nullopt;
        return tournament->CurrentStep();
    }
};

class TournamentDivision : public gamedata::TournamentDivisionRequirement {
public:
    using TournamentDivisionRequirement::TournamentDivisionRequirement;

protected:
    std::optional<int32_t> Observe(gamedata::RequirementsFactory&) override {
        const TournamentPtr tournament = FirstTournament();
        if (!tournament) return std::nullopt;
        return tournament->CurrentDivisionIndex();
    }
};

/// Seconds to the end of the week.
class TournamentRemainingTime : public gamedata::TournamentRemainingTimeRequirement {
public:
    using TournamentRemainingTimeRequirement::TournamentRemainingTimeRequirement;

protected:
    std::optional<int32_t> Observe(gamedata::RequirementsFactory&) override {
        const TournamentPtr tournament = FirstTournament();
        // A tournament without its timer counts as unknown too, not as 0 seconds left, which would
        // read as a week already over.
        if (!tournament || !tournament->TournamentTimer()) return std::nullopt;
        return tournament->TournamentTimer()->TimeLeft();
    }
};

/// Seconds to the end of the running step.
class TournamentStepRemainingTime : public gamedata::TournamentStepRemainingTimeRequirement {
public:
    using TournamentStepRemainingTimeRequirement::TournamentStepRemainingTimeRequirement;

protected:
    std::optional<int32_t> Observe(gamedata::RequirementsFactory&) override {
        const TournamentPtr tournament = FirstTournament();
        if (!tournament || !tournament->CurrentStepTimer()) return std::nullopt;
        return tournament->CurrentStepTimer()->TimeLeft();
    }
};

class IsTournamentActive : public gamedata::IsTournamentActiveRequirement {
public:
    using IsTournamentActiveRequirement::IsTournamentActiveRequirement;

protected:
    // Differs from the kinds around it in two ways. It reads the tournaments in progress instead
    // of the first of the list, so a tournament that is listed but not in progress gives false
    // here while the step and division kinds still observe it. And a missing manager gives a plain
    // false, not an unknown.
    std::optional<bool> Test(gamedata::RequirementsFactory&) override {
        TournamentManager* manager = Manager();
        return manager && !manager->GetCurrentTournamentsInProgress().empty();
    }
};

class TournamentPlayerQualified : public gamedata::TournamentPlayerQualifiedRequirement {
public:
    using TournamentPlayerQualifiedRequirement::TournamentPlayerQualifiedRequirement;

protected:
    std::optional<bool> Test(gamedata::RequirementsFactory&) override {
        const TournamentPtr tournament = FirstTournament();
        if (!tournament) return std::nullopt;
        // The answer is the promoted mark on the local player's ranked entry, as the leaderboard
        // gives it at the moment of the test.
        return tournament->Leaderboard()->LocalPlayerRanked().IsPromoted;
    }
};

engine::Task<bool> OfferPendingTournamentPopup() {
    TournamentManager* manager = Manager();
    if (!manager) co_return false;
    const bool opened = co_await manager->TryOpenPendingTournamentEvents();
    // The stamp is made only when a popup really opened, and only after the wait; an attempt that
    // shows nothing leaves the popup chain's stamp as it was.
    if (opened) uiflow::PopupChain::StampPopup();
    co_return opened;
}

}  // namespace

// Only computes: the race is left unchanged and AddTournamentCrowns does the adding. The streak
// multiplies the place's crowns alone, not the extra ones. If the place pays 10, the streak turns
// that into 20 and a new level pays 5, the race wins 25.
int32_t CrownsForRace(const EndOfRace& race) {
    TournamentManager* manager = Manager();
    if (!race.isMainLeague || !manager || manager->GetCurrentTournamentsInProgress().empty())
        return 0;
    int32_t crowns = 0;
    const LeaderboardReward* table = nullptr;
    if (LeaderboardRewardManager::TryGetLeaderboardById(CROWNS_PER_POSITION_LEADERBOARD_ID, table) &&
        table) {
        // A place the table does not pay gives a null element; the crowns then stay at 0 and
        // nothing is logged.
        if (const LeaderboardRewardElement* element =
                table->GetRewardFromPosition(race.playerPosition, true))
            crowns = WinStreakManager::GetMultipliedValueFromGame(element->resourceQuantity,
                                                                  race.inWinStreak);
    } else {
        // A missing table is logged but does not end the method, so the crowns of a new road level
        // are still paid.
        pellwick::logging::ZemLog::Error(TournamentManager::LOG_EMITTER,
                                         std::string("Couldn't find leaderboard with id : ") +
                                             CROWNS_PER_POSITION_LEADERBOARD_ID);
    }
    ResourcePtr extra;
    // The extra reward is looked up only for a race that reaches a new level. The manager needs no
    // second null test, as the first check has already returned without it.
    if (race.reachesNewLevel && manager->TryGetExtraRewardFromId(NEW_LEVEL_CROWNS_EXTRA_REWARD_ID, extra) &&
        extra)
        crowns += extra->Quantity();
    return crowns;
}

// Adds to the count instead of setting it, so crowns already on the race are kept. For the same
// reason it must run once for each race: a second run would pay the crowns twice.
void AddTournamentCrowns(EndOfRace& race) { race.crownsToAdd += CrownsForRace(race); }

// Reads each tournament's score at the time of the call, so it has to come after the grant;
// earlier it would send a total without this race's crowns. With no tournament in progress the
// loop sends nothing.
void SubmitTournamentScores(EndOfRace& race) {
    TournamentManager* manager = Manager();
    if (!race.isMainLeague || !manager) return;
    // The division's other players see the crowns once they are granted.
    for (const TournamentPtr& tournament : manager->GetCurrentTournamentsInProgress())
        TournamentServerCalls::SubmitScore(tournament, tournament->CurrentScore(), tournament->PlayerStep());
}

}  // namespace game::tournaments

QUORVANE_REQUIREMENT_KIND("Tournament Step", game::tournaments::TournamentStep);
QUORVANE_REQUIREMENT_KIND("Tournament Division", game::tournaments::TournamentDivision);
QUORVANE_REQUIREMENT_KIND("Tournament Remaining Time", game::tournaments::TournamentRemainingTime);
QUORVANE_REQUIREMENT_KIND("Tournament Step Remaining Time",
                          game::tournaments::TournamentStepRemainingTime);
QUORVANE_REQUIREMENT_KIND("Is Tournament Active", game::tournaments::IsTournamentActive);
QUORVANE_REQUIREMENT_KIND("Is Tournament Player Qualified",
                          game::tournaments::TournamentPlayerQualified);
// The two race steps sit in different phases: the crowns join the race in Settle, and the scores
// go out in AfterGrant.
QUORVANE_END_OF_RACE_STEP(Settle, 100, "tournament crowns", &game::tournaments::AddTournamentCrowns);
QUORVANE_END_OF_RACE_STEP(AfterGrant, 150, "tournament scores", &game::tournaments::SubmitTournamentScores);
QUORVANE_AWAITED_HOME_POPUP(100, "pending tournament popups",
                            &game::tournaments::OfferPendingTournamentPopup);
