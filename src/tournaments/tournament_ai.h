#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/time/date_time.h"
#include "engine/time/random.h"
#include "gamedata/tables/tournament_tables.h"
#include "tournaments/tournament.h"
#include "tournaments/tournament_player_kinds.h"

namespace game {
class SkinDto;
}

namespace game::tournaments {

/// One gain of a simulated opponent: `value` crowns at `timestamp` (Unix seconds).
struct Progression {
    int64_t timestamp = 0;
    int32_t value = 0;

    engine::DateTime ReadableTimestamp() const {
        return engine::DateTime::FromUnixTimeSeconds(timestamp);
    }
    friend bool operator<(const Progression& a, const Progression& b) {
        return a.timestamp < b.timestamp;
    }
};

/// A simulated opponent's gains over one step, and its score at the last time asked. The score
/// is kept while the time asked stays strictly between the gains around it.
class TournamentAIProgression {
public:
    void Add(int64_t timestamp, int32_t value) { progressions.push_back({timestamp, value}); }
    /// The sum of the gains at or before `timestamp`.
    void ComputeScore(int64_t timestamp);
    /// Whether the first gain within (from, to] is above 0.
    bool IsActiveInRange(int64_t from, int64_t to) const;
    std::string ToString() const;

    std::vector<Progression> progressions;
    int32_t currentScore = 0;
    int32_t finalScore = 0;
    std::optional<int64_t> previousTimestamp;
    std::optional<int64_t> nextTimestamp;
};

/// A simulated opponent of a tournament step: drawn name, skin, icon and VIP look, and a score
/// that follows its timeline.
class AITournamentPlayer : public ATournamentPlayer {
public:
    AITournamentPlayer(TournamentPtr tournament, std::shared_ptr<TournamentAIProgression> progression,
                       std::string skinId, std::string coachIconId, std::string name,
                       std::string profileId, engine::SubtractiveRandom* vipRandom);

    Kind PlayerKind() const override { return Kind::AI; }
    std::string PlayerName() const override { return _playerName; }
    std::string SkinId() const override { return _skinId; }
    std::string CoachIconId() const override { return _coachIconId; }
    int32_t CurrentScore() const override { return _currentScore; }
    /// Scored within the last `OnlineDelayInSeconds` of the device clock.
    bool IsOnline() const override;
    int64_t LastActivityTime() const override { return 0; }
    bool IsVip() const override { return _isVip; }

    /// The score at `timestamp`.
    void RefreshScore(int64_t timestamp);
    /// Developer shortcut: more crowns.
    void AddResource(int32_t quantity) { _currentScore += quantity; }

    const std::shared_ptr<TournamentAIProgression>& Progression() const { return _progression; }
    const std::string& AiProfileId() const { return _aiProfileId; }

private:
    std::weak_ptr<Tournament> _tournament;
    std::string _playerName;
    std::string _skinId;
    std::string _coachIconId;
    int32_t _currentScore = 0;
    std::shared_ptr<TournamentAIProgression> _progression;
    std::string _aiProfileId;
    bool _isVip = false;
};

using AITournamentPlayerPtr = std::shared_ptr<AITournamentPlayer>;

/// The generation of a step's simulated opponents. Seeded by the tournament's AI seed, so the
/// same player, week and step give the same names, profiles, timelines and VIP looks in every
/// run; skins and coach icons are drawn freely. Not reentrant: one generation at a time, on the
/// main thread.
class TournamentAILogic {
public:
    static constexpr const char* LOG_EMITTER = "TournamentAILogic";

    static std::vector<AITournamentPlayerPtr> GenerateTournamentStepAI(
        const TournamentPtr& tournament, const std::string& aiGroupId, int64_t stepStart,
        int64_t stepEnd, int32_t count, bool finalScores, std::optional<int64_t> start);
    /// One weighted pick of the group's profiles with `random`; false (logged) for an unknown
    /// group or a row without a profile.
    static bool GetTournamentAIProfileId(const std::string& groupId, std::string& profileId,
                                         engine::SubtractiveRandom& random);
    /// The skins unlocked at `trophies`, other than `excluded`, each with its weight.
    static std::vector<std::pair<std::shared_ptr<const SkinDto>, int32_t>>
    GetAllAvailableWeightedSkinsFromTrophies(int32_t trophies, const std::string& excluded);
    /// The timeline of one opponent of the profile over (start, end), scored at the end for a
    /// final leaderboard and now otherwise; none (logged) for an unknown or invalid profile.
    static std::shared_ptr<TournamentAIProgression> GetProgressionForAI(
        const std::string& profileId, int64_t start, int64_t end, engine::SubtractiveRandom& random,
        bool finalScores);
    static void GenerateAIProgression(const gamedata::SerializedTournamentAIProfileItem& profile,
                                      int64_t start, int64_t end, TournamentAIProgression& progression);
    static void ComputeAIProgressionForOneStep(int64_t days,
                                               const gamedata::SerializedTournamentAIProfileItem& profile,
                                               TournamentAIProgression& progression);
    static void ComputeAIProgressionForEachSession(
        const gamedata::SerializedTournamentAIProfileItem& profile, TournamentAIProgression& progression);
    static void ComputeAIProgressionSession(const gamedata::SerializedTournamentAIProfileItem& profile,
                                            TournamentAIProgression& progression);
    /// One weighted pick of a value among the rows with the timeline's generator; none when no
    /// row weighs anything.
    static std::optional<int32_t> GetResourceValueFromObtainableValues(
        const std::vector<gamedata::SerializedTournamentAIObtainableValuesItem>& rows);
    /// The profile's columns that cannot make a timeline (a maximum below its minimum, a
    /// negative count or delay, a probability outside 0 to 1), as "TABLE row ID column NAME";
    /// empty for a sound row.
    static std::string ProfileFault(const gamedata::SerializedTournamentAIProfileItem& profile);

private:
    static inline int64_t _start = 0;
    static inline int64_t _stop = 0;
    static inline int64_t _dayStart = 0;
    static inline engine::SubtractiveRandom* _random = nullptr;
};

/// Simulated opponents by step, generated once per key for the whole process and re-scored at
/// each later request.
class AITournamentPlayerProvider : public ATournamentPlayerProvider<AITournamentPlayer> {
public:
    engine::Task<std::vector<AITournamentPlayerPtr>> GetPlayers(
        TournamentPtr tournament, int32_t count, std::optional<int32_t> step, bool finalScores,
        std::optional<int64_t> start) override {
        return engine::Task<std::vector<AITournamentPlayerPtr>>::FromResult(
            Players(tournament, count, step, finalScores, start));
    }
    static std::vector<AITournamentPlayerPtr> Players(const TournamentPtr& tournament, int32_t count,
                                                      std::optional<int32_t> step, bool finalScores,
                                                      std::optional<int64_t> start);
    /// "seed_group_stepStart_stepEnd_count_finalScores_start".
    static std::string CacheKey(int32_t seed, const std::string& group, int64_t stepStart,
                                int64_t stepEnd, int32_t count, bool finalScores,
                                std::optional<int64_t> start);
    static size_t CacheSize() { return Cache().size(); }

private:
    static std::map<std::string, std::vector<AITournamentPlayerPtr>>& Cache();
};

}  // namespace game::tournaments
