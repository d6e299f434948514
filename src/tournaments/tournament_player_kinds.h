#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "tournaments/tournament.h"
#include "tournaments/tournament_players.h"

namespace pellwick::social {
struct LeaderboardEntry;
}

namespace game::tournaments {

struct RealPlayerEntry;

/// The player of this device: name, skin, icon, crowns and VIP state read live at every access.
class LocalTournamentPlayer : public ATournamentPlayer {
public:
    explicit LocalTournamentPlayer(const TournamentPtr& tournament) : _tournament(tournament) {}

    Kind PlayerKind() const override { return Kind::Local; }
    std::string PlayerName() const override;
    std::string SkinId() const override;
    std::string CoachIconId() const override;
    int32_t CurrentScore() const override {
        const TournamentPtr tournament = _tournament.lock();
        return tournament ? tournament->CurrentScore() : 0;
    }
    bool IsOnline() const override { return true; }
    /// Now, on the device clock.
    int64_t LastActivityTime() const override;
    bool IsVip() const override;

private:
    // The tournament holds its field: the player only refers back to it.
    std::weak_ptr<Tournament> _tournament;
};

/// A real player of the same division, from the game server. It never shows its own name: the
/// name list gives one seeded by the user id, so that the same player always reads the same.
class OnlineTournamentPlayer : public ATournamentPlayer {
public:
    static constexpr const char* COACH_ICON = "coachicon_icon_banana";

    OnlineTournamentPlayer(std::string userId, std::string skinId, int32_t score,
                           int64_t lastOnlineTime, bool isVip);
    /// From a record of the server's answer.
    explicit OnlineTournamentPlayer(const pellwick::social::LeaderboardEntry& entry);
    explicit OnlineTournamentPlayer(const RealPlayerEntry& entry);

    Kind PlayerKind() const override { return Kind::Online; }
    std::string PlayerName() const override { return _playerName; }
    std::string SkinId() const override { return _skinId; }
    std::string CoachIconId() const override { return COACH_ICON; }
    int32_t CurrentScore() const override { return _score; }
    /// Active within the last `OnlineDelayInSeconds` of the server clock; never for a time
    /// ahead of it.
    bool IsOnline() const override;
    int64_t LastActivityTime() const override { return _lastActivityTime; }
    bool IsVip() const override { return _isVip; }

    const std::string& PlayerId() const { return _playerId; }
    void SetPlayerId(std::string id) { _playerId = std::move(id); }

    /// The name the AI name list gives for the user id: one seeded draw of an index.
    static std::string NameForUserId(const std::string& userId);

private:
    std::string _playerId;
    std::string _playerName;
    std::string _skinId;
    int32_t _score = 0;
    int64_t _lastActivityTime = 0;
    bool _isVip = false;
};

/// A copy of a player shown at another score (the leaderboard's older rank).
class DummyTournamentPlayer : public ATournamentPlayer {
public:
    DummyTournamentPlayer(const ATournamentPlayer& source, bool isDummyForPlayer, int32_t score);

    Kind PlayerKind() const override { return Kind::Dummy; }
    std::string PlayerName() const override { return _playerName; }
    std::string SkinId() const override { return _skinId; }
    std::string CoachIconId() const override { return _coachIconId; }
    int32_t CurrentScore() const override { return _score; }
    bool IsOnline() const override { return true; }
    int64_t LastActivityTime() const override { return _lastActivityTime; }
    /// A fresh draw against the AI VIP probability at every read.
    bool IsVip() const override;
    bool IsDummyForPlayer() const { return _isDummyForPlayer; }

private:
    std::string _playerName;
    std::string _skinId;
    std::string _coachIconId;
    int32_t _score = 0;
    int64_t _lastActivityTime = 0;
    bool _isDummyForPlayer = false;
};

/// The filters a division's request may carry, by name.
enum class TournamentFilterKey : int32_t { tournamentDivision = 0, tournamentExpiryTime = 1 };

/// The filters of a request for real players: only the names of `TournamentFilterKey`, the first
/// value of a name kept.
class TournamentFilterWrapper {
public:
    TournamentFilterWrapper() = default;
    explicit TournamentFilterWrapper(const std::map<std::string, std::string>& initial);

    void AddFilter(const std::string& key, const std::string& value);
    /// The value under the key's name; empty without one.
    std::string GetFilter(TournamentFilterKey key) const;
    static const char* KeyName(TournamentFilterKey key);

    std::map<std::string, std::string> filters;
};

/// Gives `count` players of one kind for a step of a tournament.
template <class T>
class ATournamentPlayerProvider {
public:
    virtual ~ATournamentPlayerProvider() = default;
    virtual engine::Task<std::vector<std::shared_ptr<T>>> GetPlayers(
        TournamentPtr tournament, int32_t count, std::optional<int32_t> step, bool finalScores,
        std::optional<int64_t> start) = 0;
};

/// Real players of the player's division from the game server.
class OnlineTournamentPlayerProvider : public ATournamentPlayerProvider<OnlineTournamentPlayer> {
public:
    engine::Task<std::vector<std::shared_ptr<OnlineTournamentPlayer>>> GetPlayers(
        TournamentPtr tournament, int32_t count, std::optional<int32_t> step, bool finalScores,
        std::optional<int64_t> start) override {
        return Fetch(std::move(tournament), count, step, finalScores, start);
    }
    /// The request's filters for a step of the week that starts at `start` (this week's when
    /// none): its division and its end.
    static TournamentFilterWrapper FiltersForStep(const Tournament& tournament, int32_t step,
                                                  std::optional<int64_t> start, int64_t& stepEnd);

private:
    static engine::Task<std::vector<std::shared_ptr<OnlineTournamentPlayer>>> Fetch(
        TournamentPtr tournament, int32_t count, std::optional<int32_t> step, bool finalScores,
        std::optional<int64_t> start);
};

}  // namespace game::tournaments
