#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/managers/manager.h"
#include "engine/async/task.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "social/game/quorvane_social_service.h"
#include "social/package/synchronizers.h"

namespace pellwick::social {
class ALeaderboardModule;
}
namespace game::tournaments {
class Tournament;
class TournamentFilterWrapper;
}  // namespace game::tournaments

namespace game::social {

/// One real opponent of a tournament step: the profile, its place and its score.
struct TournamentLeaderboardEntry {
    QuorvaneSocialProfile profile;
    int32_t position = 0;
    int32_t score = 0;
};

/// The opponents of one step, by the end of that step (unix seconds; 0 for none).
struct LeaderboardEntries {
    LeaderboardEntries() = default;
    explicit LeaderboardEntries(int64_t expiry) : expiryTime(expiry) {}

    /// Every entry's user id, in order.
    std::vector<std::string> GetIds() const;

    int64_t expiryTime = 0;
    std::vector<TournamentLeaderboardEntry> leaderboardEntries;
};

/// The opponents remembered for the last few step ends of a tournament slot, so that a step
/// brings back the same players after a restart. Saved with the player's data.
struct LeaderboardEntriesHistory {
    static constexpr const char* STORED_OPPONENT_HISTORY_CACHE_KEY =
        "social_tournament.opponent_history_";
    static constexpr int32_t MAX_ENTRIES_STORED = 3;

    static LeaderboardEntriesHistory Load(const std::string& slot);
    /// Keeps the latest step ends only.
    static void Save(const std::string& slot, LeaderboardEntriesHistory history);
    LeaderboardEntries GetFromExpiryTime(int64_t expiryTime) const;
    /// False for a record without expiry or entries, or of a step end already held.
    bool TryAdd(const LeaderboardEntries& entries);

    bool isInit = true;
    std::vector<LeaderboardEntries> history;
};

/// Fetches the real opponents of one tournament step and submits the player's score, each
/// under its throttle; a step's opponents are remembered by its end time.
class TournamentSynchronizer : public std::enable_shared_from_this<TournamentSynchronizer> {
public:
    static constexpr int64_t EXPIRY_BUFFER_IN_SECONDS = 300;
    static constexpr const char* STORED_SCORE_DATA_CACHE_KEY = "social_tournament.score_";
    static constexpr const char* LOG_EMITTER = "TournamentSynchronizer";

    TournamentSynchronizer(const tournaments::Tournament& tournament, int32_t currentStep);

    int32_t StoredScore() const;
    void SetStoredScore(int32_t score) const;
    engine::Task<LeaderboardEntries> FetchTournamentLeaderboard(
        int32_t count, std::map<std::string, std::string> filters, int64_t expiryTime);
    engine::Task<bool> SubmitTournamentLeaderboardScore(int32_t score, int64_t expiryTime);
    void ResetTournamentOpponents();

    bool IsSendingData() const { return _isSendingData; }
    bool IsFetchingData() const { return _isFetchingData; }
    const LeaderboardEntriesHistory& History() const { return _leaderboardEntriesHistory; }

private:
    static int64_t Now();

    LeaderboardEntries _storedOpponentEntries;
    int32_t _currentStep = -1;
    pellwick::social::TimeSynchronizer _fetchSynchronizer{60};
    pellwick::social::TimeSynchronizer _submitSynchronizer{30};
    bool _isSendingData = false;
    bool _isFetchingData = false;
    std::string _tournamentSlot;
    LeaderboardEntriesHistory _leaderboardEntriesHistory;
};

/// The game's door to the tournament leaderboards of the game server: one synchronizer per
/// tournament instance and step. A data-asset manager; main thread only.
class SocialTournamentManager : public AScriptableManager {
public:
    TournamentSynchronizer& GetTournamentSynchronizer(const tournaments::Tournament& tournament,
                                                      int32_t currentStep);
    engine::Task<LeaderboardEntries> FetchTournamentLeaderboard(
        std::shared_ptr<tournaments::Tournament> tournament, int32_t currentStep, int32_t count,
        std::map<std::string, std::string> filters, int64_t stepEndTime);
    engine::Task<bool> SubmitScore(std::shared_ptr<tournaments::Tournament> tournament,
                                   int32_t score, int32_t currentStep);
    void ResetTournamentOpponents(const tournaments::Tournament& tournament);
    /// Hands the tournaments their calls to the game server, once for the program.
    static void InstallServerCalls();

protected:
    void OnStart() override;

private:
    REFLECT(SocialTournamentManager);

    std::map<std::string, std::shared_ptr<TournamentSynchronizer>> _tournamentSynchronizers;
};

// ---- Settings records of the social screens ----------------------------------------------

enum class LeaderboardDisplayType : int32_t { TOP = 0, CLASSIC = 1 };

class ALeaderboardDisplayConfig : public engine::Object {
public:
    int32_t DisplayLimit() const { return displayLimit; }
    LeaderboardDisplayType DisplayType() const { return _displayType; }

    int32_t displayLimit = 0;
    LeaderboardDisplayType _displayType = LeaderboardDisplayType::TOP;
};

class ClassicLeaderboardDisplayConfig : public ALeaderboardDisplayConfig {};

class TopLeaderboardDisplayConfig : public ALeaderboardDisplayConfig {
public:
    int32_t TopLimit() const { return _topLimit; }
    int32_t NoScoreOrInTopLimit() const { return _noScoreOrInTopLimit; }

    int32_t _topLimit = 3;
    int32_t _noScoreOrInTopLimit = 10;
};

class LeaderboardLocationConfig : public engine::Object {
public:
    std::string locationName;
};

/// One stat a profile screen shows: its icon, its title and the text of its value.
class AStatConfig : public engine::Object {
public:
    virtual std::string GetValue(const QuorvaneSocialProfile& profile) const = 0;

    std::string icon;
    std::string localizedTitle;
};

class PowerConfig : public AStatConfig {
public:
    std::string GetValue(const QuorvaneSocialProfile& profile) const override;
};
class TrophiesStatConfig : public AStatConfig {
public:
    std::string GetValue(const QuorvaneSocialProfile& profile) const override;
};
class RacesWonConfig : public AStatConfig {
public:
    std::string GetValue(const QuorvaneSocialProfile&) const override { return "0"; }
};
class RacesLostConfig : public AStatConfig {
public:
    std::string GetValue(const QuorvaneSocialProfile&) const override { return "0"; }
};
class WinRateConfig : public AStatConfig {
public:
    std::string GetValue(const QuorvaneSocialProfile&) const override { return "0%"; }
};

}  // namespace game::social
