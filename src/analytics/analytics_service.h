#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analytics/analytics_event.h"
#include "analytics/analytics_parameters.h"
#include "analytics/analytics_records.h"
#include "engine/async/completion_source.h"
#include "services/core/service.h"
#include "services/pooling/generic_pool.h"

namespace pellwick::analytics {

class PendingRecordsStore;
class UserEventsController;
class IapRevenueEventsController;
class AdRevenueEventsController;
class ConversionEventsController;
class UserPropertiesController;

/// The application's focus as the hub last saw it.
enum class FOCUS_STATE { UNKNOWN = 0, ON = 1, OFF = 2 };

/// The version of the analytics hub's package.
struct AnalyticsCenterVersion {
    static constexpr std::string_view Version = "7.3.0-preview-develop.3";
};

/// The one entry point for analytics. A send turns into a record that is stored until every
/// provider has received it, also across restarts; records wait until the service framework has
/// ended its start and, after a focus loss, until focus is back and every lock is released.
/// Before delivery the registered context setters decorate the record and it is normalised.
/// A service of the process, reset in place. Main thread.
class AnalyticsService : public services::Service,
                         public services::IServiceWithDependencies,
                         public services::IInitSensitiveService {
public:
    using ContextSetter = std::function<void(AnalyticsObject&)>;
    using Lock = engine::CompletionSource<bool>;

    AnalyticsService();
    ~AnalyticsService() override;

    /// What each of the hub's own events is worth.
    static constexpr float DEFAULT_VALUE = 1;

    // Sends: each returns at once; a failure of the delivery is logged.
    void SendEvent(std::string_view eventName, float value = DEFAULT_VALUE,
                   const AnalyticsParameters* parameters = nullptr);
    /// An event whose parameters are `parameters`, then those of `after` whose keys it does not
    /// hold, without a set made of the two.
    void SendEvent(std::string_view eventName, float value, const AnalyticsParameters* parameters,
                   const AnalyticsParameters* after);
    void SendIapEvent(std::string_view transactionId, std::string_view orderId,
                      std::string_view funnelId, std::string_view productId,
                      std::string_view location, int32_t quantity, std::string_view currency,
                      double unitPrice, float revenue, float iapLtv, bool s2sAdjustRevenue,
                      const AnalyticsParameters* parameters = nullptr);
    void SendAdEvent(std::string_view eventName, std::string_view mediationName, double revenue,
                     std::string_view currency, std::string_view networkName,
                     std::string_view adUnitIdentifier, std::string_view placement,
                     const AnalyticsParameters* parameters = nullptr);
    void SendConversionEvent(std::string_view adjustEventToken, std::string_view eventName,
                             const AnalyticsParameters* parameters = nullptr);
    /// Sets one property of the player; the whole set is delivered once the gate opens, at most
    /// once per opening.
    void SetUserProperty(std::string_view propertyName, const ParamValue& value);

    /// Registers a setter applied to every event before delivery, or replaces the one under
    /// `key` (which keeps its place).
    void AddEventContextSetter(std::string_view key, ContextSetter setter);
    void AddUserPropertyContextSetter(std::string_view key, ContextSetter setter);

    /// A lock that holds records back after a focus loss until it is removed.
    Lock AddLock();
    /// Releases the lock. Removing a handle twice is the caller's error and throws
    /// std::logic_error.
    void RemoveLock(Lock& lock);

    /// Ends when records may be delivered.
    engine::Task<void> WaitToBeReadyToProcess();

    /// The early copies made so far.
    std::vector<std::shared_ptr<UserEvent>> EarlyUserEvents() const;

    // Raise one hub event at once. Each raise of a user event, early or not, is a delivery,
    // numbered from 1.
    void TriggerUserEvent(UserEvent& record) {
        ++_deliveries;
        OnEvent.Invoke(record);
    }
    void TriggerEarlyEvent(UserEvent& record) {
        ++_deliveries;
        OnEarlyEvent.Invoke(record);
    }
    void TriggerIapRevenueEvent(IapRevenueEvent& record) { OnIapRevenue.Invoke(record); }
    void TriggerAdRevenueEvent(AdRevenueEvent& record) { OnAdRevenue.Invoke(record); }
    void TriggerConversionEvent(ConversionEvent& record) { OnConversionEvent.Invoke(record); }
    void TriggerUserProperty(UserProperties& record) { OnUserProperty.Invoke(record); }

    /// How far a provider that finishes its part of a user event's delivery later (on a worker)
    /// has got: the number of the last delivery whose part it has put away, every one before it
    /// too; any number from the last delivery on once it holds nothing back.
    using LandedThrough = std::function<uint64_t()>;
    /// Registers such a provider under `key`, or replaces the one there. The hub keeps a user
    /// event listed (and stored, should the game end meanwhile) until every such provider has
    /// put away its part.
    void AddDeferredProvider(const void* key, LandedThrough landedThrough);
    void RemoveDeferredProvider(const void* key);
    /// The number of the latest delivery of a user event, 0 before the first.
    uint64_t LastDelivery() const { return _deliveries; }
    /// Whether every deferred provider has put away its part of the delivery.
    bool HasLanded(uint64_t delivery) const;

    /// Context setters, then normalisation with the event id.
    void NormalizeEvent(AnalyticsObject& record) const;
    /// User-property setters, then normalisation without the id.
    void NormalizeUserProperty(AnalyticsObject& record) const;

    AnalyticsEvent<UserEvent> OnEvent;
    AnalyticsEvent<UserEvent> OnEarlyEvent;
    AnalyticsEvent<IapRevenueEvent> OnIapRevenue;
    AnalyticsEvent<AdRevenueEvent> OnAdRevenue;
    AnalyticsEvent<ConversionEvent> OnConversionEvent;
    AnalyticsEvent<UserProperties> OnUserProperty;

    /// Parameter sets for callers to fill for a send and give back after it.
    static pooling::GenericPool<AnalyticsParameters>& ParamDictPool();

    static const std::string& SystemSessionId() { return ProcessValues::SystemSessionId(); }
    static bool IsFreshInstall() { return ProcessValues::IsFreshInstall(); }

    /// Records of each kind waiting for delivery (what is stored), for diagnostics and tests.
    size_t PendingUserEventCount() const;
    /// Hands the pending lists that changed in this frame to the store now; otherwise they go at
    /// the end of the frame. Done by itself when focus goes and at quit.
    void StorePending();

    std::vector<services::ServiceClass> GetDependencyClasses() override;
    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override;

    static constexpr const char* PendingUserEventsKey = "AnalyticsCenter.PendingUserEvents";
    static constexpr const char* PendingIapEventsKey = "AnalyticsCenter.PendingIapEvents";
    static constexpr const char* PendingAdEventsKey = "AnalyticsCenter.PendingAdEvents";
    static constexpr const char* PendingConversionEventsKey =
        "AnalyticsCenter.PendingConversionEvents";
    static constexpr const char* UserPropertiesKey = "AnalyticsCenter.UserProperties";

private:
    void OnFocusChanged(bool focusIsOn);
    void OnEngineFocusChanged(bool) { StorePending(); }
    void OnSessionRestart(const std::string& reason);
    void OnServicesInitEnded();
    void SendSessionStart(std::string_view reason);
    void Unsubscribe();
    engine::Task<void> WaitForLocks(std::vector<engine::Task<bool>> locks);

    std::unique_ptr<PendingRecordsStore> _dataCacheLocal;
    std::shared_ptr<UserEventsController> _userEventsController;
    std::shared_ptr<IapRevenueEventsController> _iapRevenueEventsController;
    std::shared_ptr<AdRevenueEventsController> _adRevenueEventsController;
    std::shared_ptr<ConversionEventsController> _conversionEventsController;
    std::shared_ptr<UserPropertiesController> _userPropertiesController;
    engine::OrderedMap<std::string, ContextSetter> _eventContextSetters;
    engine::OrderedMap<std::string, ContextSetter> _userPropertyContextSetters;
    std::vector<Lock> _locks;
    std::vector<std::pair<const void*, LandedThrough>> _deferredProviders;
    uint64_t _deliveries = 0;
    FOCUS_STATE _lastFocusState = FOCUS_STATE::UNKNOWN;
    std::optional<engine::CompletionSource<FOCUS_STATE>> _waitForFocusTcs;
    std::optional<engine::CompletionSource<bool>> _waitForServicesManagerInit;
    std::optional<int> _focusSubscription;
    std::optional<int> _sessionSubscription;
};

}  // namespace pellwick::analytics
