#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/object/ref.h"
#include "engine/text/version.h"
#include "engine/time/date_time.h"
#include "services/core/service.h"

namespace pellwick::data {
class DataCache;
}
namespace pellwick::data::date {
class OnlineDateService;
}
namespace pellwick::data::timer {
class GameTimerService;
}
namespace pellwick::analytics {
class AnalyticsService;
class AnalyticsObject;
}  // namespace pellwick::analytics

namespace pellwick::analytics::tracking {

/// An application version with its build number.
struct FullVersion {
    std::string version;
    int32_t buildNumber = 0;

    /// The text as a dotted version; 0.0 when it is none.
    engine::Version VersionAsObject() const;
    bool operator==(const FullVersion&) const = default;
};

/// Sessions and play time of the player, kept with the player's data.
struct PlayerActivity {
    std::vector<FullVersion> versionsHistory;  // legacy; emptied once moved to the static data
    int64_t installDateTicks = 0;              // file time: 100 ns since 1601, UTC
    float totalPlaytime = 0;                   // in-focus seconds over all sessions
    int32_t nbSessions = 0;
};

/// What changes rarely: the versions run and the install.
struct PlayerStaticData {
    std::vector<FullVersion> versionHistory;
    int64_t installDateTicks = 0;
    int32_t installCount = 0;  // reinstalls seen

    engine::DateTime InstallDateUtc() const;
    engine::DateTime InstallDate() const;
    /// The lowest version run, the earliest recorded among equals.
    std::optional<FullVersion> InstallVersion() const;
    std::optional<FullVersion> LatestVersion() const;
    /// The version texts and build numbers of those two; empty and 0 without a history.
    std::string InstallVersionText() const;
    int32_t InstallBuildNumber() const;
    std::string LatestInstallVersion() const;
    int32_t LatestBuildNumber() const;
};

/// The one source of the player's sessions: counts them and the in-focus play time, keeps the
/// install date, the date of the last session and the history of versions run, and puts them on
/// every event and on the user's properties. A new session begins at each start, after 600
/// seconds or more out of focus, and when the services are reset for a new session. The last
/// session's date moves on at every loss of focus; it and the install date are also kept as UTC
/// texts, uploaded with the player's data. A service of the process; main thread.
class SessionTrackerService : public services::Service, public services::IServiceWithDependencies {
public:
    static constexpr const char* PLAYER_ACTIVITY_KEY = "SessionTrackerService.PlayerActivity";
    static constexpr const char* PLAYER_STATIC_DATA_KEY = "SessionTrackerService.PlayerStaticData";
    static constexpr float BackgroundTimeoutSeconds = 600;
    static constexpr const char* INSTALL_DATE_KEY = "InstallDateDataCache";
    static constexpr const char* LAST_SESSION_DATE_KEY = "LastSessionDateDataCache";
    /// How the two date texts are written: the invariant general form, always UTC.
    static constexpr const char* DATE_FORMAT = "G";

    SessionTrackerService();
    ~SessionTrackerService() override;

    std::vector<services::ServiceClass> GetDependencyClasses() override;
    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override;

    int32_t SessionNumber();
    const std::string& SessionId() const { return _sessionId; }
    const engine::DateTime& SessionStartDate() const { return _sessionStartDate; }
    const std::vector<FullVersion>& VersionHistory();
    /// Loaded on first use; none when nothing is stored.
    std::shared_ptr<PlayerActivity> GetPlayerActivity();
    /// Stores it at once.
    void SetPlayerActivity(std::shared_ptr<PlayerActivity> activity);
    std::shared_ptr<PlayerStaticData> GetPlayerStaticData();
    void SetPlayerStaticData(std::shared_ptr<PlayerStaticData> data) {
        _staticData = std::move(data);
    }

    /// In-focus seconds of the current session and over all sessions, truncated.
    int32_t GetSessionPlayTime();
    int32_t GetTotalPlayTime();
    engine::DateTime GetInstallDateUtc();
    engine::DateTime GetInstallDate();
    /// When the last session ended: the last loss of focus, of an earlier run until this one
    /// loses focus; the start of the first session before any. UTC; set once the service runs.
    const engine::DateTime& LastSessionDateUtc() const { return _lastSessionDateUtc; }
    /// Whole calendar days from the local install date to today.
    int32_t GetDaysSinceInstall();
    /// Saturated at the 32-bit limit, about 24.8 days after install.
    int32_t GetMillisecondsTimeSinceInstall();

private:
    void GroupPlayerActivityPatch();
    void PlayerStaticDataPatcher();
    void UpdateVersionHistory();
    void UpdateSessionData();
    void ResetSessionData(const std::string& reason);
    void UpdatePlayTime();
    void OnFocusChanged(bool focused);
    void OnForceNewSession() { ResetSessionData("reset_services"); }
    void SetEventContext(AnalyticsObject& record);
    void StoreActivity();
    void StoreStaticData();
    engine::DateTime UtcNow() const;
    void Unsubscribe();
    /// The date stored as text under `key`; otherwise `fallback`, which is written back.
    engine::DateTime LoadDate(const char* key, const engine::DateTime& fallback);
    void StoreDate(const char* key, const engine::DateTime& date);

    engine::Ref<AnalyticsService> _analytics;
    engine::Ref<data::DataCache> _dataCache;
    engine::Ref<data::date::OnlineDateService> _dateService;
    engine::Ref<data::timer::GameTimerService> _gameTimer;
    std::shared_ptr<PlayerActivity> _activity;
    std::shared_ptr<PlayerStaticData> _staticData;

    int _lastFocusState = 0;  // none yet 0, focused 1, unfocused 2
    float _realTimeSinceStartupAtLostFocus = -1;
    float _totalPlayTimeOnVirtualSessionStart = 0;
    float _timeOfPreviousVirtualSessions = 0;
    float _currentSessionTime = 0;
    std::string _sessionId;
    engine::DateTime _sessionStartDate;
    // Both loaded at the start; the install date is the one the service answers from then on.
    std::optional<engine::DateTime> _installDateUtc;
    engine::DateTime _lastSessionDateUtc;
    // The install's date and version as every event carries them, made again only when the
    // date or the player's version history changes.
    std::string _installDateText;
    std::optional<engine::DateTime> _installDateOfText;
    std::string _installVersionText;
    std::optional<std::vector<FullVersion>> _installVersionOfText;
    bool _subscribed = false;
};

/// The session tracker's package version; nothing reads it.
struct SessionTrackerVersion {
    static constexpr std::string_view Version = "1.4.6-preview-develop.1";
};

}  // namespace pellwick::analytics::tracking
