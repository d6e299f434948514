#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/analytics_parameters.h"
#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "services/core/service.h"

namespace pellwick::data {
class DataCache;
}

namespace pellwick::analytics {

class AnalyticsService;
class AnalyticsObject;
namespace tracking {
class SessionTrackerService;
}

struct Arcade_game_analyticsVersion {
    static constexpr const char* Version = "1.0.8";
};

/// The best level cleared in one game mode.
struct GameModeHistory {
    std::string name;
    /// -1 until a play of the mode is won.
    int32_t lastCleared = -1;
};

/// The best level cleared per game mode, saved in the cloud save under
/// "ArcadeGameEventsService.LastAvailableLevelByMode". One instance per process, read on first
/// use and kept through service resets.
struct GameModesHistory {
    static constexpr const char* CACHE_KEY = "ArcadeGameEventsService.LastAvailableLevelByMode";

    /// In the order the modes were first won.
    std::vector<GameModeHistory> modes;

    /// The process's history: read from the cloud save at the first call, or made empty and
    /// stored at once when the save holds none.
    static GameModesHistory& Instance();
    /// Drops the process's history, so that the next `Instance` reads the save again (tests and
    /// an account reset).
    static void Forget();

    /// The mode's last cleared level, or -1 when it was never won.
    int32_t StartGame(const std::string& mode) const;
    /// Records the end of a play and answers the mode's last cleared level before it. A won play
    /// above that level raises it and saves the history; a lost play in a mode never won
    /// creates nothing.
    int32_t EndGame(const std::string& mode, int32_t level, bool won);
    /// Makes ahead the room that the end of a play of `mode` takes when it raises the mode's
    /// level: the mode's entry and the listing of its fields. Changes and saves nothing.
    void MakeRoomForEnd(const std::string& mode);
    void Save();

private:
    GameModeHistory* Find(const std::string& mode);

    /// Room for the name of the next mode won for the first time; not saved.
    std::string _nameRoom;
};

/// Reports each play of a game mode as "start game" and "end game", with its play seconds and
/// the best level cleared before it, and adds the current mode and level to every event the hub
/// sends. Play times are total in-focus seconds from the session tracker. A service of the
/// process, reset in place. Main thread only.
class ArcadeGameEventsService : public services::Service,
                                public services::IServiceWithDependencies {
public:
    enum class COMPLETION_STATUS { FAIL = 0, COMPLETE = 1 };

    static constexpr const char* ANALYTICS_EVENT_GAME_STARTED = "start game";
    static constexpr const char* ANALYTICS_EVENT_GAME_ENDED = "end game";
    static constexpr const char* ANALYTICS_PROPERTY_MODE = "mode";
    static constexpr const char* ANALYTICS_PROPERTY_LEVEL = "level";
    static constexpr const char* ANALYTICS_PROPERTY_SKIN_NAME = "skin name";
    static constexpr const char* ANALYTICS_PROPERTY_LAST_CLEARED = "last_cleared";
    static constexpr const char* ANALYTICS_PROPERTY_SCORE = "score";
    static constexpr const char* ANALYTICS_PROPERTY_STATUS = "status";
    static constexpr const char* ANALYTICS_PROPERTY_DEATH_ITEM = "death_item";
    static constexpr const char* ANALYTICS_PROPERTY_COMPLETION = "completion";
    static constexpr const char* ANALYTICS_PROPERTY_TIME = "time";

    std::vector<services::ServiceClass> GetDependencyClasses() override;
    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override;

    /// "start game": "skin name" (or "NONE") and "last_cleared" first, then each custom
    /// parameter whose key is not already there.
    void StartGame(const std::string& mode, int32_t level,
                   const AnalyticsParameters* customParameters = nullptr);
    void StartGame(const std::string& mode, int32_t level,
                   const std::optional<std::string>& skinName,
                   const AnalyticsParameters* customParameters);
    /// "end game" of the last started play; the service's keys win over custom ones.
    void EndGame(COMPLETION_STATUS status, float score, const std::optional<std::string>& deathItem,
                 int32_t completionRate, const AnalyticsParameters* customParameters = nullptr);
    void EndGameSuccess(float score, const AnalyticsParameters* customParameters = nullptr);
    void EndGameFailed(const std::optional<std::string>& deathItem, int32_t completionRate,
                       const AnalyticsParameters* customParameters = nullptr);

    const std::optional<std::string>& LastModeStarted() const { return _lastModeNameStarted; }
    int32_t LastLevelStarted() const { return _lastLevelStarted; }

private:
    REFLECT(ArcadeGameEventsService);
    int32_t PlayTime() const;
    void SetContext(AnalyticsObject& record) const;

    engine::Ref<AnalyticsService> _analytics;
    engine::Ref<tracking::SessionTrackerService> _sessionTracker;
    std::optional<std::string> _lastModeNameStarted;
    int32_t _lastLevelStarted = -1;
    int32_t _timeGameStarted = 0;
};

}  // namespace pellwick::analytics
