#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/object/ref.h"
#include "services/core/service.h"

namespace pellwick::gdpr::consent {
class ConsentStorage;
}

namespace pellwick::analytics::crashlytics_bridge {

class CrashlyticsBridgeDebug;

/// An exception as the crash partner records it: the message and the stack text taken where it
/// was logged, not where this object was made.
class CrashlyticsException : public std::runtime_error {
public:
    CrashlyticsException(const std::string& message, std::string stackTrace)
        : std::runtime_error(message), _stackTrace(std::move(stackTrace)) {}
    const std::string& StackTrace() const { return _stackTrace; }

private:
    std::string _stackTrace;
};

/// Connects the crash-reporting partner to the game: every exception that reaches the log
/// becomes a non-fatal report with its stack, a fatal crash becomes a report sent at the next
/// start, and under the vendor consent mode the player's consent switches the collection. A
/// service of the process; the log is watched on every thread and the reports are made on the
/// main thread.
class CrashlyticsService : public services::Service, public services::IServiceWithDependencies {
public:
    /// The consent platform's id of the crash-reporting service.
    static constexpr const char* CONSENT_TEMPLATE_ID = "cE0B0wy4Z";
    /// Where the partner takes reports.
    static constexpr const char* REPORTS_URL = "http://quorvane.localhost/crashreports/v1/reports";

    ~CrashlyticsService() override;

    std::vector<services::ServiceClass> GetDependencyClasses() override;
    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override;

    /// The log's handler: an entry of the exception kind is recorded, every other is not.
    void HandleException(const std::string& logText, const std::string& stackTrace,
                         bool isException);
    void OnUserConsentChanged();

private:
    engine::Task<bool> WaitToBeReady();
    engine::Task<void> InitCrashlytics();
    void Unsubscribe();

    engine::Ref<gdpr::consent::ConsentStorage> _consentStorage;
    std::optional<int> _consentListener;
    std::optional<int> _logSink;
    /// Present only where the developer overlay is available.
    engine::Ref<CrashlyticsBridgeDebug> _debug;
};

/// The package versions; nothing reads them.
struct AnalyticsBridgeCrashlyticsVersion {
    static constexpr std::string_view Version = "3.2.7-preview-develop.3";
};
struct CrashlyticsBridgePackageVersion {
    static constexpr std::string_view Version = "1.0.1";
};

}  // namespace pellwick::analytics::crashlytics_bridge
