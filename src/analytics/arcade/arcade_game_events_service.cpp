/*
 * Turns the start and end of each play into two analytics events and keeps the best level cleared
 * per mode in the save. StartGame notes the mode, level and play seconds, and EndGame relies on
 * them to update the history and work out the duration, so it belongs after a StartGame. The same
 * noted mode and level are read by SetContext, the setter that AsyncInit registers with the hub.
 * The history is one process-wide object reached through GameModesHistory::Instance, and it is
 * updated even when there is no hub to send to.
 */
#include "analytics/arcade/arcade_game_events_service.h"

#include "analytics/analytics_records.h"
#include "analytics/analytics_service.h"
#include "analytics/tracking/session_tracker_service.h"
#include "data/cloud/data_cache.h"
#include "engine/reflect/type_registry.h"
#include "services/core/services_manager.h"

namespace pellwick::analytics {

namespace {

constexpr const char* kContextKey = "ArcadeGameEventsService";

// Shared with the store, which keeps the history it is handed as its copy of the save: a save
// makes no copy of it.
std::shared_ptr<GameModesHistory>& HistoryInstance() {
    static std::shared_ptr<GameModesHistory> instance;
    return instance;
}

// Looked up on each call and may be null, so callers check it.
data::DataCache* Cache() {
    return services::ServicesManager::Instance().GetService<data::DataCache>(true);
}

}  // namespace

GameModesHistory& GameModesHistory::Instance() {
    auto& instance = HistoryInstance();
    if (instance) return *instance;
    data::DataCache* cache = Cache();
    std::shared_ptr<GameModesHistory> stored =
        cache ? cache->GetObject<GameModesHistory>(CACHE_KEY, nullptr, true) : nullptr;
    // The process works on its own copy of what was read. The pointer is set before Save runs,
    // because Save compares it with `this` to decide whether the object can be shared as it is.
    instance = std::make_shared<GameModesHistory>(stored ? *stored : GameModesHistory{});
    if (!stored) instance->Save();
    return *instance;
}

// References taken from Instance earlier must not be used after this, as the object may be gone.
void GameModesHistory::Forget() { HistoryInstance().reset(); }

GameModeHistory* GameModesHistory::Find(const std::string& mode) {
    for (GameModeHistory& entry : modes) {
        if (entry.name == mode) return &entry;
    }
    return nullptr;
}

int32_t GameModesHistory::StartGame(const std::string& mode) const {
    for (const GameModeHistory& entry : modes) {
        if (entry.name == mode) return entry.lastCleared;
    }
    return -1;
}

// With a best level of 4, a win at level 5 returns 4 and stores 5; a later win at level 3 returns
// 5 and saves nothing. A first win at level 0 or above returns -1, because the new entry starts
// there.
int32_t GameModesHistory::EndGame(const std::string& mode, int32_t level, bool won) {
    GameModeHistory* entry = Find(mode);
    if (!entry) {
        if (!won) return -1;
        // Moving `_nameRoom` in hands its reserved buffer to the new entry, so assigning the name
        // need not allocate when MakeRoomForEnd ran for this mode.
        GameModeHistory added{std::move(_nameRoom), -1};
        added.name.assign(mode);
        modes.push_back(std::move(added));
        // Taken after push_back, which may move the entries and would invalidate an earlier
        // pointer.
        entry = &modes.back();
    }
    const int32_t previous = entry->lastCleared;
    if (won && previous < level) {
        entry->lastCleared = level;
        Save();
    }
    return previous;
}

void GameModesHistory::MakeRoomForEnd(const std::string& mode) {
    if (Find(mode)) return;
    // With three modes stored this gives room for a fourth, so the push_back in EndGame moves
    // nothing.
    modes.reserve(modes.size() + 1);
    _nameRoom.reserve(mode.size());
    engine::TypeOf<GameModeHistory>().Fields();
}

void GameModesHistory::Save() {
    data::DataCache* cache = Cache();
    // Without a cache the change stays in memory only.
    if (!cache) return;
    std::shared_ptr<GameModesHistory> shared = HistoryInstance();
    // An object other than the process's instance is not owned by a shared pointer here, so it is
    // copied rather than wrapped, which would delete it twice.
    if (shared.get() != this) shared = std::make_shared<GameModesHistory>(*this);
    cache->SetObject<GameModesHistory>(CACHE_KEY, std::move(shared), true, true);
}

std::vector<services::ServiceClass> ArcadeGameEventsService::GetDependencyClasses() {
    return {&engine::TypeOf<AnalyticsService>(),
            &engine::TypeOf<tracking::SessionTrackerService>()};
}

engine::Task<services::ServiceInitializationResponse> ArcadeGameEventsService::AsyncInit() {
    auto& locator = services::ServicesManager::Instance();
    _sessionTracker = locator.GetService<tracking::SessionTrackerService>();
    _analytics = locator.GetService<AnalyticsService>();
    // A missing hub does not fail the start; the sends are then skipped.
    if (_analytics) {
        // The setter holds a bare `this`, so the service must outlive its registration. The fixed
        // key makes a repeated start replace the setter instead of adding a second one.
        _analytics->AddEventContextSetter(kContextKey,
                                          [this](AnalyticsObject& record) { SetContext(record); });
    }
    co_return services::ServiceInitializationResponse::Success();
}

// Forgets the current play only: the service references and the history stay, and SetContext adds
// nothing until the next StartGame.
void ArcadeGameEventsService::ResetService() {
    _lastModeNameStarted.reset();
    _lastLevelStarted = -1;
    _timeGameStarted = 0;
}

int32_t ArcadeGameEventsService::PlayTime() const {
    return _sessionTracker ? _sessionTracker->GetTotalPlayTime() : 0;
}

void ArcadeGameEventsService::StartGame(const std::string& mode, int32_t level,
                                        const AnalyticsParameters* customParameters) {
    StartGame(mode, level, std::nullopt, customParameters);
}

void ArcadeGameEventsService::StartGame(const std::string& mode, int32_t level,
                                        const std::optional<std::string>& skinName,
                                        const AnalyticsParameters* customParameters) {
    // The play is noted before the send, so the setter already finds the new mode and level even
    // if it runs within SendEvent.
    _timeGameStarted = PlayTime();
    _lastModeNameStarted = mode;
    _lastLevelStarted = level;
    GameModesHistory& history = GameModesHistory::Instance();
    const int32_t lastCleared = history.StartGame(mode);
    // What the play's end takes, made while it is played.
    history.MakeRoomForEnd(mode);
    UserEvent::MakeRoomForCount(ANALYTICS_EVENT_GAME_ENDED);
    if (!_analytics) return;
    auto parameters = AnalyticsService::ParamDictPool().GetOne();
    (*parameters)[ANALYTICS_PROPERTY_SKIN_NAME] = skinName ? *skinName : std::string("NONE");
    (*parameters)[ANALYTICS_PROPERTY_LAST_CLEARED] = lastCleared;
    // The custom parameters follow the service's own, never over them.
    _analytics->SendEvent(ANALYTICS_EVENT_GAME_STARTED, 1, parameters.get(), customParameters);
    // Given back only after SendEvent returns, since the send reads the set through a raw pointer.
    AnalyticsService::ParamDictPool().ReturnOne(std::move(parameters));
}

void ArcadeGameEventsService::EndGame(COMPLETION_STATUS status, float score,
                                      const std::optional<std::string>& deathItem,
                                      int32_t completionRate,
                                      const AnalyticsParameters* customParameters) {
    // Read before the history is saved. A play started at 120 seconds and ended at 185 reports a
    // time of 65.
    const int32_t now = PlayTime();
    // A static empty string lets the choice below bind to a reference without copying the mode's
    // name.
    static const std::string noMode;
    // The answer is the best level before this play, so a record-breaking win still reports the
    // old one. Mode and level are not cleared here, so events after the end carry them too, until
    // the next start or a reset.
    const int32_t lastCleared = GameModesHistory::Instance().EndGame(
        _lastModeNameStarted ? *_lastModeNameStarted : noMode, _lastLevelStarted,
        status == COMPLETION_STATUS::COMPLETE);
    if (!_analytics) return;
    auto parameters = AnalyticsService::ParamDictPool().GetOne();
    (*parameters)[ANALYTICS_PROPERTY_SCORE] = score;
    (*parameters)[ANALYTICS_PROPERTY_STATUS] = EnumName{
        status == COMPLETION_STATUS::COMPLETE ? std::string("COMPLETE") : std::string("FAIL")};
    (*parameters)[ANALYTICS_PROPERTY_DEATH_ITEM] = deathItem ? *deathItem : std::string("NONE");
    (*parameters)[ANALYTICS_PROPERTY_COMPLETION] = completionRate;
    (*parameters)[ANALYTICS_PROPERTY_TIME] = static_cast<float>(now - _timeGameStarted);
    (*parameters)[ANALYTICS_PROPERTY_LAST_CLEARED] = lastCleared;
    _analytics->SendEvent(ANALYTICS_EVENT_GAME_ENDED, 1, parameters.get(), customParameters);
    AnalyticsService::ParamDictPool().ReturnOne(std::move(parameters));
}

void ArcadeGameEventsService::EndGameSuccess(float score,
                                             const AnalyticsParameters* customParameters) {
    EndGame(COMPLETION_STATUS::COMPLETE, score, std::nullopt, 100, customParameters);
}

// A failed play is always reported with a score of -1; this method takes no score from the caller.
void ArcadeGameEventsService::EndGameFailed(const std::optional<std::string>& deathItem,
                                            int32_t completionRate,
                                            const AnalyticsParameters* customParameters) {
    EndGame(COMPLETION_STATUS::FAIL, -1, deathItem, completionRate, customParameters);
}

// Uses the values held when the hub calls it, not ones captured by the event. Mode and level are
// checked separately; level 0 is a real level and is added, while -1 means none was started.
void ArcadeGameEventsService::SetContext(AnalyticsObject& record) const {
    if (_lastModeNameStarted && !_lastModeNameStarted->empty()) {
        ParametersListExtensions::AddParameter(record.Parameters, ANALYTICS_PROPERTY_MODE,
                                               *_lastModeNameStarted, MODE::KEEP_NEW);
    }
    if (_lastLevelStarted >= 0) {
        ParametersListExtensions::AddParameter(record.Parameters, ANALYTICS_PROPERTY_LEVEL,
                                               _lastLevelStarted, MODE::KEEP_NEW);
    }
}

REGISTER_TYPE(GameModeHistory) {
    type.FullName("Pellwick.Analytics.GameModeHistory");
    type.Field("name", &GameModeHistory::name);
    type.Field("lastCleared", &GameModeHistory::lastCleared);
}

// `_nameRoom` is left out because it is working room, not part of the history.
REGISTER_TYPE(GameModesHistory) {
    type.FullName("Pellwick.Analytics.GameModesHistory");
    type.Field("modes", &GameModesHistory::modes);
}

REGISTER_TYPE(ArcadeGameEventsService, services::Service) {
    type.FullName("Pellwick.Analytics.ArcadeGameEventsService")
        .Interface<services::IServiceWithDependencies>();
}

}  // namespace pellwick::analytics
