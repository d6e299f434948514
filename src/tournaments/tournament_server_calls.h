#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "social/game/quorvane_social_service.h"
#include "tournaments/tournament.h"

namespace game::tournaments {

/// One real player of a division's step, as the game server answers: the profile, the place
/// and the score.
struct RealPlayerEntry {
    social::QuorvaneSocialProfile profile;
    int32_t position = 0;
    int32_t score = 0;
};

/// The tournament leaderboards of the game server, which the social synchronisation above the
/// tournaments answers: it installs the two calls once, as the program starts (a second install
/// stops the program). Until then a step has no real players and scores are not sent.
class TournamentServerCalls {
public:
    using Fetch = engine::Task<std::vector<RealPlayerEntry>> (*)(
        TournamentPtr tournament, int32_t step, int32_t count,
        std::map<std::string, std::string> filters, int64_t stepEnd);
    using Submit = engine::Task<bool> (*)(TournamentPtr tournament, int32_t score, int32_t step);

    static void Install(Fetch fetch, Submit submit);
    static bool IsInstalled();
    /// At most `count` real players of the step's division; none without the calls.
    static engine::Task<std::vector<RealPlayerEntry>> FetchRealPlayers(
        TournamentPtr tournament, int32_t step, int32_t count,
        std::map<std::string, std::string> filters, int64_t stepEnd);
    /// Sends the player's score of the step; false without the calls.
    static engine::Task<bool> SubmitScore(TournamentPtr tournament, int32_t score, int32_t step);
};

}  // namespace game::tournaments
