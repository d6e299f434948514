#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/object/ref.h"
#include "services/core/service.h"

namespace pellwick::data {
class DataCacheLocal;
}

namespace pellwick::analytics::tracking {
class SessionTrackerService;
}

namespace pellwick::analytics::tracking {

/// The crash detector's record of the last session.
struct SessionInfo {
    const std::string& SessionId() const { return sessionId; }
    bool HadNaturalOutOfFocus() const { return hadNaturalOutOfFocus; }
    void SetHadNaturalOutOfFocus(bool value) { hadNaturalOutOfFocus = value; }
    /// A new session in focus.
    void ResetSession(std::string identifier) {
        sessionId = std::move(identifier);
        hadNaturalOutOfFocus = false;
    }

    std::string sessionId;
    bool hadNaturalOutOfFocus = false;
};

/// Reports a crash of the previous run. A run that stopped while the game was in front of the
/// player, rather than after it went to the background, cannot have been closed by them, so
/// the next start counts it as a crash. A service of the process; main thread.
class CrashDetectorService : public services::Service, public services::IServiceWithDependencies {
public:
    static constexpr const char* SESSION_INFO_KEY = "session_info";

    ~CrashDetectorService() override;

    std::vector<services::ServiceClass> GetDependencyClasses() override;
    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override;
    /// Stores the current record again, and writes it to disk at once.
    void Save();

private:
    void OnFocusChanged(bool focused);
    void Unsubscribe();

    engine::Ref<data::DataCacheLocal> _dataCache;
    engine::Ref<SessionTrackerService> _sessionTracker;
    std::shared_ptr<SessionInfo> _sessionInfo;
    std::optional<int> _focusSubscription;
};

/// The package version; nothing reads it.
struct CrashDetectorVersion {
    static constexpr std::string_view Version = "1.0.4";
};

}  // namespace pellwick::analytics::tracking
