#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "analytics/analytics_records.h"
#include "engine/async/completion_source.h"
#include "engine/async/task.h"

namespace pellwick::analytics {

class AnalyticsService;
class PendingRecordsStore;

/// Keeps the records of one kind that are not yet delivered, stored whole under its key; each
/// record waits at the hub's gate, is normalised and raised to the providers, and only then
/// leaves the list: once the providers that finish their part on a worker have put it away
/// (`AnalyticsService::AddDeferredProvider`), a frame or so later. The list is stored once at
/// the end of a frame in which it changed (and at once, whole, on `StorePending`). A record
/// raised to the providers is left out of the end of a frame's store while they finish, as a
/// record delivered within the frame of its send is, so that neither is ever written; records
/// that only joined the list cost their own texts, not the list's. The store puts the text on
/// disk half a second later either way. A record of the stored list leaves it once the store
/// has put on disk what the providers made of it. Created by the hub's start; records stored at
/// an earlier end are sent again, once each, with their first id. Main thread.
template <class T>
class AEventsController : public std::enable_shared_from_this<AEventsController<T>> {
public:
    AEventsController(AnalyticsService& analytics, PendingRecordsStore& dataCache,
                      std::string dataCacheKey);
    virtual ~AEventsController() = default;

    /// Loads the stored list and sends each record in it again.
    void ResendStored();
    /// Queues one record; the task ends after delivery.
    virtual engine::Task<void> Send(std::shared_ptr<T> record);
    virtual void TriggerEvent(T& record) = 0;

    size_t PendingCount() const;
    /// Stores the list now, with the records that the providers are finishing, when it differs
    /// from what was last stored.
    void StorePending() { Store(true); }

protected:
    static engine::Task<void> Deliver(AnalyticsService* analytics,
                                      std::shared_ptr<AEventsController> self,
                                      std::shared_ptr<T> record);
    /// Whether the list as last stored holds the record.
    bool IsStored(const T& record) const;
    void Queue(const std::shared_ptr<T>& record);
    void Dequeue(const std::shared_ptr<T>& record);
    /// Marks a record raised to the providers, which wait only for their deferred part.
    void MarkHanded(const std::shared_ptr<T>& record);
    void MarkChanged();
    static engine::Task<void> StoreAtFrameEnd(std::shared_ptr<AEventsController> self);
    void Store(bool withHanded);

    AnalyticsService& _analytics;
    PendingRecordsStore& _dataCache;
    std::string _dataCacheKey;
    mutable std::mutex _itemsLock;
    std::vector<std::shared_ptr<T>> analyticItems;
    // The stored text of each pending record, made the first time the list is stored with it: a
    // record does not change while it waits, so the list is stored without writing every
    // record again.
    std::vector<std::optional<std::string>> _storedTexts;
    std::vector<char> _handed;            // per pending record: raised to the providers
    std::vector<std::string> _storedIds;  // the records of the list as last stored
    std::vector<size_t> _picks;           // the records a store writes; room kept
    bool _changed = false;
    bool _handedLeftOut = false;  // the last store left handed records out
    bool _storeScheduled = false;
    bool _appendable = false;  // the stored text is the list as this controller last stored it
};

/// User events, with a marked early copy raised at once while the services are still starting.
class UserEventsController : public AEventsController<UserEvent> {
public:
    using AEventsController::AEventsController;

    engine::Task<void> Send(std::shared_ptr<UserEvent> record) override;
    void TriggerEvent(UserEvent& record) override;
    void TriggerEarlyEvent(UserEvent& record);
    /// Marks a copy as early.
    void AddEarlyParameters(UserEvent& record);

    std::vector<std::shared_ptr<UserEvent>> EarlyAnalyticItems() const;

private:
    static engine::Task<void> SendEarlyFirst(AnalyticsService* analytics,
                                             std::shared_ptr<UserEventsController> self,
                                             std::shared_ptr<UserEvent> record);

    mutable std::mutex _earlyLock;
    std::vector<std::shared_ptr<UserEvent>> earlyAnalyticItems;
};

class IapRevenueEventsController : public AEventsController<IapRevenueEvent> {
public:
    using AEventsController::AEventsController;
    void TriggerEvent(IapRevenueEvent& record) override;
};

class AdRevenueEventsController : public AEventsController<AdRevenueEvent> {
public:
    using AEventsController::AEventsController;
    void TriggerEvent(AdRevenueEvent& record) override;
};

class ConversionEventsController : public AEventsController<ConversionEvent> {
public:
    using AEventsController::AEventsController;
    void TriggerEvent(ConversionEvent& record) override;
};

/// The player's one set of properties, stored on every change and raised whole at most once per
/// opening of the gate.
class UserPropertiesController : public std::enable_shared_from_this<UserPropertiesController> {
public:
    UserPropertiesController(AnalyticsService& analytics, PendingRecordsStore& dataCache,
                             std::string dataCacheKey);

    /// Starts the first delivery of the loaded set.
    void Start();
    /// Sets one property; a change is stored and delivered with the whole set.
    engine::Task<void> Send(std::string key, ParamValue value);
    /// True once the set was raised; joins a delivery that is already waiting.
    engine::Task<bool> TriggerUserPropertyOnceWhenReady();

    const UserProperties& Properties() const { return *_userProperties; }

private:
    static engine::Task<bool> TriggerWhenReady(AnalyticsService* analytics,
                                               std::shared_ptr<UserPropertiesController> self);
    static engine::Task<void> Update(AnalyticsService* analytics,
                                     std::shared_ptr<UserPropertiesController> self,
                                     std::string key, ParamValue value);

    AnalyticsService& _analytics;
    PendingRecordsStore& _dataCache;
    std::string _dataCacheKey;
    std::shared_ptr<UserProperties> _userProperties;
    std::optional<engine::CompletionSource<bool>> _debounceTcs;
};

}  // namespace pellwick::analytics
