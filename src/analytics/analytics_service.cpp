/*
 * Runs the analytics hub as a service: it turns send calls into records, hands them to one
 * controller per kind, and reports session starts and focus changes itself. AsyncInit builds the
 * controllers over the device-local store, resends what was stored and subscribes to engine and
 * session events; the send methods throw until their controller exists. Context setters add to a
 * record just before it is normalized. WaitToBeReadyToProcess holds its caller back until service
 * start-up has ended, and while focus is off. ResetService stores pending records and closes the
 * start-up gate again.
 */
#include "analytics/analytics_service.h"

#include <stdexcept>

#include "analytics/events_controllers.h"
#include "analytics/pending_records_store.h"
#include "data/data_cache_local.h"
#include "engine/app/loop.h"
#include "engine/async/when.h"
#include "engine/reflect/reflect.h"
#include "extensions/tasks/tasks_extensions.h"
#include "services/core/services_manager.h"
#include "services/core/services_manager_events.h"
#include "services/core/session_events.h"

namespace pellwick::analytics {

namespace {

using extensions::TasksExtensions;
using services::ServicesManagerEvents;
using services::SessionEvents;

// For sends that nobody awaits: the caller goes on at once, and the task is handed over here so
// that its exception has somewhere to go.
template <class T>
void Background(const engine::Task<T>& task) {
    TasksExtensions::HandleBackgroundException(task);
}

}  // namespace

// The gate exists from construction, closed, so a wait that begins before start-up has ended
// really does wait.
AnalyticsService::AnalyticsService() : _waitForServicesManagerInit(std::in_place) {}

// The subscriptions hold `this`, so they must be gone before the object is.
AnalyticsService::~AnalyticsService() { Unsubscribe(); }

// AsyncInit fetches this store from the services manager and reports FAILURE without it, so it has
// to be named as a dependency.
std::vector<services::ServiceClass> AnalyticsService::GetDependencyClasses() {
    return {&engine::TypeOf<data::DataCacheLocal>()};
}

engine::Task<services::ServiceInitializationResponse> AnalyticsService::AsyncInit() {
    // The wrapper is made once and kept for a later AsyncInit. The controllers receive it by
    // reference, so it must not be replaced while they live.
    if (!_dataCacheLocal) {
        auto* dataCache = services::ServicesManager::Instance().GetService<data::DataCacheLocal>();
        if (!dataCache) {
            co_return services::ServiceInitializationResponse(
                services::ServiceStatus::FAILURE, "the device-local store has not started");
        }
        _dataCacheLocal = std::make_unique<PendingRecordsStore>(*dataCache);
    }
    PendingRecordsStore& store = *_dataCacheLocal;
    _userEventsController =
        std::make_shared<UserEventsController>(*this, store, PendingUserEventsKey);
    _iapRevenueEventsController =
        std::make_shared<IapRevenueEventsController>(*this, store, PendingIapEventsKey);
    _adRevenueEventsController =
        std::make_shared<AdRevenueEventsController>(*this, store, PendingAdEventsKey);
    _conversionEventsController =
        std::make_shared<ConversionEventsController>(*this, store, PendingConversionEventsKey);
    // Resending begins after the four event controllers are in place, each with a storage key of
    // its own, so one kind does not read back the records of another.
    _userEventsController->ResendStored();
    _iapRevenueEventsController->ResendStored();
    _adRevenueEventsController->ResendStored();
    _conversionEventsController->ResendStored();
    _userPropertiesController =
        std::make_shared<UserPropertiesController>(*this, store, UserPropertiesKey);
    _userPropertiesController->Start();

    // Makes a second AsyncInit harmless: without it the handlers would be registered twice, and
    // the new tokens would overwrite the old ones, leaving no way to remove the first pair.
    Unsubscribe();
    _focusSubscription =
        SessionEvents::AddOnFocusChanged([this](bool focusIsOn) { OnFocusChanged(focusIsOn); });
    _sessionSubscription = SessionEvents::AddOnSessionRestart(
        [this](const std::string& reason) { OnSessionRestart(reason); });
    ServicesManagerEvents::AddOnServicesInitialized({this, &AnalyticsService::OnServicesInitEnded});
    ServicesManagerEvents::AddOnServicesInitializationFailed(
        {this, &AnalyticsService::OnServicesInitEnded});
    engine::Loop::FocusChanged().Add(this, &AnalyticsService::OnEngineFocusChanged);
    engine::Loop::Quitting().Add(this, &AnalyticsService::StorePending);

    // Goes last because it passes through SendEvent, which throws while there is no user event
    // controller.
    SendSessionStart("game launched");
    co_return services::ServiceInitializationResponse::Success();
}

void AnalyticsService::ResetService() {
    // Comes first, while the hub is still whole. The controllers are not dropped here; the next
    // AsyncInit replaces them.
    StorePending();
    Unsubscribe();
    _eventContextSetters.clear();
    _locks.clear();
    // A new closed gate is made just when the old one has been opened. One that is still closed
    // may have waiters, and replacing it would leave them on a gate that nobody opens. Since
    // Unsubscribe removed the handlers that open it, the new one waits for the next AsyncInit to
    // subscribe again.
    if (!_waitForServicesManagerInit) _waitForServicesManagerInit.emplace();
}

// Must mirror the subscriptions in AsyncInit. The two session handlers are lambdas, which cannot
// be compared, so they are removed by token; the others are found by object and method. It also
// runs when nothing is subscribed, as in the first AsyncInit.
void AnalyticsService::Unsubscribe() {
    if (_focusSubscription) SessionEvents::RemoveOnFocusChanged(*_focusSubscription);
    if (_sessionSubscription) SessionEvents::RemoveOnSessionRestart(*_sessionSubscription);
    _focusSubscription.reset();
    _sessionSubscription.reset();
    ServicesManagerEvents::RemoveOnServicesInitialized(
        {this, &AnalyticsService::OnServicesInitEnded});
    ServicesManagerEvents::RemoveOnServicesInitializationFailed(
        {this, &AnalyticsService::OnServicesInitEnded});
    engine::Loop::FocusChanged().Remove(this, &AnalyticsService::OnEngineFocusChanged);
    engine::Loop::Quitting().Remove(this, &AnalyticsService::StorePending);
}

void AnalyticsService::StorePending() {
    // The controllers are tested because ResetService may be called before AsyncInit has made
    // them.
    if (_userEventsController) _userEventsController->StorePending();
    if (_iapRevenueEventsController) _iapRevenueEventsController->StorePending();
    if (_adRevenueEventsController) _adRevenueEventsController->StorePending();
    if (_conversionEventsController) _conversionEventsController->StorePending();
}

// Bound to both the success and the failure of start-up, so a service that fails does not hold
// analytics back for good. Whichever comes first opens the gate, and a later call finds none and
// returns.
void AnalyticsService::OnServicesInitEnded() {
    if (!_waitForServicesManagerInit) return;
    auto gate = *_waitForServicesManagerInit;
    // Emptied before the result is set: a waiter that resumes inside TrySetResult then finds no
    // gate and goes on. The local copy is what keeps the gate usable for that call.
    _waitForServicesManagerInit.reset();
    gate.TrySetResult(true);
}

void AnalyticsService::OnFocusChanged(bool focusIsOn) {
    // Set before any waiter is released, because WaitToBeReadyToProcess reads this state when it
    // goes round its loop again.
    _lastFocusState = focusIsOn ? FOCUS_STATE::ON : FOCUS_STATE::OFF;
    if (focusIsOn && _waitForFocusTcs) {
        auto focus = *_waitForFocusTcs;
        _waitForFocusTcs.reset();
        focus.TrySetResult(FOCUS_STATE::ON);
    }
    SendEvent(focusIsOn ? "gain_focus" : "lose_focus", DEFAULT_VALUE);
}

void AnalyticsService::OnSessionRestart(const std::string& reason) { SendSessionStart(reason); }

void AnalyticsService::SendSessionStart(std::string_view reason) {
    auto parameters = ParamDictPool().GetOne();
    (*parameters)["session_start_reason"] = std::string(reason);
    SendEvent("session_start", DEFAULT_VALUE, parameters.get());
    // The set can go back at once, since the event has already turned the parameters into texts of
    // its own by the time SendEvent returns.
    ParamDictPool().ReturnOne(std::move(parameters));
}

namespace {

/// The hub's pool of parameter sets, each made with room for a report with its context.
class ParameterSetPool : public pooling::GenericPool<AnalyticsParameters> {
public:
    // The callback recycles a set so that entries from one report do not appear in the next.
    ParameterSetPool()
        : GenericPool([](AnalyticsParameters& parameters) { parameters.Recycle(); }, 32) {}

protected:
    Item GetNewInstance() override {
        auto set = std::make_unique<AnalyticsParameters>();
        set->KeepRoom(kRoomyReport);
        return set;
    }

private:
    static constexpr size_t kRoomyReport = 64;
};

}  // namespace

pooling::GenericPool<AnalyticsParameters>& AnalyticsService::ParamDictPool() {
    // Made at first use and shared by every caller from then on; C++ runs this initialization once
    // even if threads arrive together.
    static ParameterSetPool pool;
    return pool;
}

// ---------------------------------------------------------------------------------------------
// Sends

void AnalyticsService::SendEvent(std::string_view eventName, float value,
                                 const AnalyticsParameters* parameters) {
    SendEvent(eventName, value, parameters, nullptr);
}

void AnalyticsService::SendEvent(std::string_view eventName, float value,
                                 const AnalyticsParameters* parameters,
                                 const AnalyticsParameters* after) {
    if (!_userEventsController) throw std::logic_error("the analytics hub has not started");
    // The record is made here, before Send is called. The time, id and occurrence therefore belong
    // to the moment of the call, however late the delivery, and the parameter pointers need to be
    // good just for this call.
    Background(_userEventsController->Send(UserEvent::GetOne(eventName, value, parameters, after)));
}

void AnalyticsService::SendIapEvent(std::string_view transactionId, std::string_view orderId,
                                    std::string_view funnelId, std::string_view productId,
                                    std::string_view location, int32_t quantity,
                                    std::string_view currency, double unitPrice, float revenue,
                                    float iapLtv, bool s2sAdjustRevenue,
                                    const AnalyticsParameters* parameters) {
    if (!_iapRevenueEventsController) throw std::logic_error("the analytics hub has not started");
    // GetOne takes s2sAdjustRevenue before the prices, while this method takes it after them. A
    // bool, a double and a float convert to one another silently, so a mixed-up order would still
    // compile.
    Background(_iapRevenueEventsController->Send(IapRevenueEvent::GetOne(
        transactionId, orderId, funnelId, productId, location, quantity, currency, s2sAdjustRevenue,
        unitPrice, revenue, iapLtv, parameters)));
}

void AnalyticsService::SendAdEvent(std::string_view eventName, std::string_view mediationName,
                                   double revenue, std::string_view currency,
                                   std::string_view networkName, std::string_view adUnitIdentifier,
                                   std::string_view placement,
                                   const AnalyticsParameters* parameters) {
    if (!_adRevenueEventsController) throw std::logic_error("the analytics hub has not started");
    Background(_adRevenueEventsController->Send(
        AdRevenueEvent::GetOne(eventName, mediationName, revenue, currency, networkName,
                               adUnitIdentifier, placement, parameters)));
}

void AnalyticsService::SendConversionEvent(std::string_view adjustEventToken,
                                           std::string_view eventName,
                                           const AnalyticsParameters* parameters) {
    if (!_conversionEventsController) throw std::logic_error("the analytics hub has not started");
    Background(_conversionEventsController->Send(
        ConversionEvent::GetOne(adjustEventToken, eventName, parameters)));
}

void AnalyticsService::SetUserProperty(std::string_view propertyName, const ParamValue& value) {
    if (!_userPropertiesController) throw std::logic_error("the analytics hub has not started");
    // The name is passed as a string of its own, because the task may run on after the caller's
    // view has ended.
    Background(_userPropertiesController->Send(std::string(propertyName), value));
}

// ---------------------------------------------------------------------------------------------
// Context and normalisation

void AnalyticsService::AddEventContextSetter(std::string_view key, ContextSetter setter) {
    // A second setter under the same key replaces the first, so registering again does not add the
    // context twice. ResetService drops these setters, and their owners have to add them again
    // afterwards.
    _eventContextSetters[std::string(key)] = std::move(setter);
}

void AnalyticsService::AddUserPropertyContextSetter(std::string_view key, ContextSetter setter) {
    _userPropertyContextSetters[std::string(key)] = std::move(setter);
}

void AnalyticsService::NormalizeEvent(AnalyticsObject& record) const {
    // Setters run before Normalize so that what they add is treated like the rest: absent values
    // are dropped and keys become lower snake case. For events the id is added at the end; user
    // properties below go without one.
    for (const auto& [key, setter] : _eventContextSetters) setter(record);
    record.Normalize(true);
}

void AnalyticsService::NormalizeUserProperty(AnalyticsObject& record) const {
    for (const auto& [key, setter] : _userPropertyContextSetters) setter(record);
    record.Normalize(false);
}

// ---------------------------------------------------------------------------------------------
// Deferred providers

void AnalyticsService::AddDeferredProvider(const void* key, LandedThrough landedThrough) {
    // The key serves as an identity and is compared, not followed. A provider that registers again
    // gets its check replaced in place, so it is asked once per query.
    for (auto& [held, check] : _deferredProviders) {
        if (held != key) continue;
        check = std::move(landedThrough);
        return;
    }
    _deferredProviders.emplace_back(key, std::move(landedThrough));
}

void AnalyticsService::RemoveDeferredProvider(const void* key) {
    std::erase_if(_deferredProviders, [key](const auto& entry) { return entry.first == key; });
}

// The slowest provider decides. With checks that return 7 and 5, delivery 5 has landed and
// delivery 6 has not. With no deferred provider there is nothing to wait for, and the answer is
// true.
bool AnalyticsService::HasLanded(uint64_t delivery) const {
    for (const auto& [key, landedThrough] : _deferredProviders) {
        if (landedThrough() < delivery) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// The gate

AnalyticsService::Lock AnalyticsService::AddLock() {
    Lock lock;
    _locks.push_back(lock);
    return lock;
}

void AnalyticsService::RemoveLock(Lock& lock) {
    std::erase_if(_locks,
                  [&](const Lock& held) { return held.Task().State() == lock.Task().State(); });
    // Releases whoever waits on this lock. The result can be set once, so removing the same lock a
    // second time throws, while a lock that ResetService has already taken off the list can still
    // be released here.
    if (!lock.TrySetResult(true)) throw std::logic_error("this analytics lock was removed before");
}

engine::Task<void> AnalyticsService::WaitToBeReadyToProcess() {
    while (true) {
        if (_waitForServicesManagerInit) {
            // A copy, because OnServicesInitEnded empties the member while this coroutine is
            // suspended on the gate.
            auto gate = *_waitForServicesManagerInit;
            co_await gate.Task();
        }
        if (_lastFocusState != FOCUS_STATE::OFF) {
            if (_waitForFocusTcs) {
                auto focus = *_waitForFocusTcs;
                _waitForFocusTcs.reset();
                focus.TrySetResult(FOCUS_STATE::ON);
            }
            co_return;
        }
        // Waiters share one focus source, made by the first of them, so a single return of focus
        // releases them together.
        if (!_waitForFocusTcs) _waitForFocusTcs.emplace();
        auto focus = *_waitForFocusTcs;
        co_await focus.Task();
        // Locks are looked at on this path, after a wait for focus. With none held the caller may
        // proceed at once; otherwise the loop starts over after them, since the gate or the focus
        // may have changed in the meantime.
        if (_locks.empty()) co_return;
        std::vector<engine::Task<bool>> locks;
        // The tasks are gathered before the wait because _locks may change during it. A lock added
        // meanwhile is not part of this round.
        for (const Lock& lock : _locks) locks.push_back(lock.Task());
        co_await WaitForLocks(std::move(locks));
    }
}

// Takes the vector by value so that the coroutine owns it across its suspensions. Awaiting one
// after the other is enough: a lock already released passes at once, and the end comes with the
// last one.
engine::Task<void> AnalyticsService::WaitForLocks(std::vector<engine::Task<bool>> locks) {
    for (const engine::Task<bool>& lock : locks) co_await lock;
}

std::vector<std::shared_ptr<UserEvent>> AnalyticsService::EarlyUserEvents() const {
    // Before AsyncInit there is no controller, and the answer is an empty list rather than the
    // exception that the send methods throw. The count below likewise gives 0.
    if (!_userEventsController) return {};
    return _userEventsController->EarlyAnalyticItems();
}

size_t AnalyticsService::PendingUserEventCount() const {
    return _userEventsController ? _userEventsController->PendingCount() : 0;
}

REGISTER_TYPE(AnalyticsService, services::Service) {
    type.FullName("Pellwick.AnalyticsCenter.AnalyticsService")
        .Interface<services::IServiceWithDependencies>()
        .Interface<services::IInitSensitiveService>();
}

}  // namespace pellwick::analytics
