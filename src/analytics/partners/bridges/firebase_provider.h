#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/analytics_parameters.h"
#include "analytics/partners/bridges/partner_sdks.h"
#include "engine/async/completion_source.h"
#include "engine/async/worker_job.h"
#include "engine/reflect/reflect.h"
#include "services/core/service.h"

namespace pellwick::analytics {
class AnalyticsObject;
class AnalyticsService;
class AdRevenueEvent;
class ConversionEvent;
class IapRevenueEvent;
class UserEvent;
}  // namespace pellwick::analytics

namespace pellwick::firebase {

/// Asks the product-analytics SDK once per process whether it can run, and publishes the answer
/// as a status that its bridges await. Its own start holds the others for a second at most.
class FirebaseInitializerService : public services::Service {
public:
    static constexpr int WarningTimeoutSeconds = 1;

    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    /// The status survives a reset.
    void ResetService() override {}

    /// The status, or none before the first start: the shared success or failure response.
    std::optional<engine::Task<services::ServiceInitializationResponse>> StatusTask() const;

private:
    REFLECT(FirebaseInitializerService);
    void InitializeFirebase();
    std::shared_ptr<engine::CompletionSource<services::ServiceInitializationResponse>> _tcs;
};

}  // namespace pellwick::firebase

namespace pellwick::analytics::firebase {

/// The hub's provider for the product-analytics partner: every event, purchase, ad revenue and
/// conversion is logged with typed parameters once the SDK is known to run. What the SDK is
/// given is made on a worker from the hub's own record and logged at the start of a frame
/// after, in the order of delivery. It grants the SDK its storage consents without reading the
/// consent storage.
class FirebaseProvider : public services::Service, public services::IServiceWithDependencies {
public:
    static constexpr size_t ParametersLimit = 25;

    ~FirebaseProvider() override;
    std::vector<services::ServiceClass> GetDependencyClasses() override;
    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override;

    engine::Task<bool> WaitToBeReady();
    static std::vector<partner_sdks::Parameter> ConvertIntoFirebaseParameters(
        const AttributeList& parameters, float eventValue);
    static std::string CleanEventName(std::string_view name);

    /// The background part of the last start (tests).
    const std::optional<engine::Task<void>>& Initialization() const { return _initialization; }

private:
    REFLECT(FirebaseProvider);
    engine::Task<void> InitializeFirebase();
    void OnEvent(UserEvent& record);
    void OnIapRevenue(IapRevenueEvent& record);
    void OnAdRevenue(AdRevenueEvent& record);
    void OnConversionEvent(ConversionEvent& record);
    engine::Task<void> SendEvent(std::string name, std::vector<partner_sdks::Parameter> parameters);
    void Unsubscribe();

    enum class Kind { Event, Purchase, AdRevenue, Conversion };
    /// A delivered record, shared with the hub, and what the SDK is given for it.
    struct Handed {
        std::shared_ptr<const AnalyticsObject> record;
        Kind kind = Kind::Event;
    };
    struct Logged {
        std::string name;
        std::vector<partner_sdks::Parameter> parameters;
    };
    /// What the worker reads and writes: the records in, what the SDK is given out.
    struct LogRoom {
        std::vector<Handed> handed;
        std::vector<Logged> logged;
        std::atomic<bool> made{false};  // set by the worker once the whole list is made
    };
    void Hand(AnalyticsObject& record, Kind kind);
    engine::Task<void> LogHanded();
    /// Gives the SDK, on this thread, what it is given for each of the records, and empties the
    /// list.
    void LogHere(std::vector<Handed>& records);
    /// Gives the SDK, on this thread, what it is given for every record still on its way.
    void LogNow();
    static void WriteLogged(LogRoom& room);
    /// Gives the SDK what the worker made for the running records.
    void LogMade(LogRoom& room);
    static void MakeLogged(const AnalyticsObject& record, Kind kind, Logged& logged);
    void OnDestroyed() override;

    engine::WorkerJob<LogRoom> _logJob{engine::WorkerPool::Compute, &WriteLogged};
    std::vector<Handed> _running;  // the records of the worker's run, in order
    std::vector<Handed> _waiting;  // the records delivered while a run is under way
    bool _logging = false;

    engine::Ref<AnalyticsService> _analytics;
    std::optional<engine::Task<void>> _initialization;
    bool _subscribed = false;
};

struct AnalyticsBridgeFirebaseVersion {
    static constexpr std::string_view Version = "5.2.0-preview-develop.3";
};
struct Firebase_initializerVersion {
    static constexpr std::string_view Version = "1.4.7-preview-develop.2";
};

}  // namespace pellwick::analytics::firebase
