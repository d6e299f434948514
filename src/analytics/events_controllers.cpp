/*
 * Keeps undelivered analytics records in memory and mirrors them as a JSON array in a pending
 * store, so that a later start can send them again. A send queues the record, waits for the
 * analytics service, normalises and raises the record, then takes it off the list. Each change to
 * the list schedules a store for the end of the frame, unless one is due already. The items, their
 * texts and their handed flags are parallel vectors under one lock and have to change together.
 * User properties take a simpler path: one set, stored on change, whose waiting deliveries merge
 * into one.
 */
#include "analytics/events_controllers.h"

#include <algorithm>
#include <type_traits>

#include "analytics/analytics_service.h"
#include "analytics/pending_records_store.h"
#include "backend/staff/staff_flag.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "extensions/tasks/tasks_extensions.h"
#include "services/core/services_manager.h"

namespace pellwick::analytics {

namespace {

using extensions::TasksExtensions;

// All or nothing: a missing key gives an empty list, and so does a list with one bad entry, which
// is also logged.
template <class T>
std::vector<std::shared_ptr<T>> LoadList(PendingRecordsStore& store, const std::string& key) {
    std::vector<std::shared_ptr<T>> records;
    const std::optional<engine::JsonValue> stored = store.Get(key);
    if (!stored) return records;
    try {
        if (!stored->IsArray()) throw std::runtime_error("the pending list is no list");
        for (const engine::JsonValue& item : stored->Items()) {
            // The cast gives null for a record of another kind; throwing keeps nulls out of a list
            // whose entries are dereferenced unchecked.
            auto record = std::dynamic_pointer_cast<T>(AnalyticsObject::FromStored(item));
            if (!record) throw std::runtime_error("a pending record is of another kind");
            records.push_back(std::move(record));
        }
    } catch (const std::exception& error) {
        // An unreadable list counts as none: the queue starts empty.
        engine::Log::Error("Pending analytics records under \"" + key +
                               "\" cannot be read and are dropped: " + error.what(),
                           "AnalyticsService");
        // Entries read before the bad one go too: if the third of five fails, the two already
        // collected are removed.
        records.clear();
    }
    return records;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// AEventsController

template <class T>
AEventsController<T>::AEventsController(AnalyticsService& analytics, PendingRecordsStore& dataCache,
                                        std::string dataCacheKey)
    : _analytics(analytics), _dataCache(dataCache), _dataCacheKey(std::move(dataCacheKey)) {}

// Replaces the list instead of merging into it, so it belongs before the first send.
template <class T>
void AEventsController<T>::ResendStored() {
    {
        std::lock_guard lock(_itemsLock);
        analyticItems = LoadList<T>(_dataCache, _dataCacheKey);
        _storedTexts.clear();
        _storedIds.clear();
        _handed.assign(analyticItems.size(), 0);
        for (const auto& record : analyticItems) _storedIds.push_back(record->Id);
        for (const auto& record : analyticItems)
            _storedTexts.emplace_back(record->ToStored().Write());
    }
    std::vector<std::shared_ptr<T>> snapshot;
    {
        std::lock_guard lock(_itemsLock);
        // Sending works on a copy and without the lock: Send leads to Queue, which takes the same
        // non-recursive mutex, and a finished delivery erases from analyticItems.
        snapshot = analyticItems;
    }
    for (const std::shared_ptr<T>& record : snapshot) {
        TasksExtensions::HandleBackgroundException(Send(record));
    }
}

template <class T>
engine::Task<void> AEventsController<T>::Send(std::shared_ptr<T> record) {
    return Deliver(&_analytics, this->shared_from_this(), std::move(record));
}

// Static, with the controller passed as a shared pointer that the coroutine frame keeps, so the
// controller lives until the delivery ends. An exception on the way ends the task before Dequeue,
// and the record stays listed.
template <class T>
engine::Task<void> AEventsController<T>::Deliver(AnalyticsService* analytics,
                                                 std::shared_ptr<AEventsController> self,
                                                 std::shared_ptr<T> record) {
    // Queued before the first wait, so a store made while the gate is closed includes the record.
    // A resent record is in the list already and is not added twice.
    self->Queue(record);
    co_await analytics->WaitToBeReadyToProcess();
    if (!record->HasBeenNormalized) analytics->NormalizeEvent(*record);
    self->TriggerEvent(*record);
    if constexpr (std::is_same_v<T, UserEvent>) {
        // The providers that make their part on a worker put it away a frame or so later; the
        // record stays listed until then.
        const uint64_t delivery = analytics->LastDelivery();
        if (!analytics->HasLanded(delivery)) {
            // From here the end of a frame leaves the record out, unless the stored list already
            // has it.
            self->MarkHanded(record);
            co_await engine::WaitUntil{
                [analytics, delivery] { return analytics->HasLanded(delivery); }};
        }
    }
    // A record that the stored list holds leaves it only once what the providers stored of it
    // is on disk as well: a kill in between then finds it in one place or both, never in none.
    if (self->IsStored(*record)) co_await engine::WaitUntil{self->_dataCache.WrittenCheck()};
    // Comes last, because Dequeue schedules a store without this record, after which the list can
    // no longer bring it back.
    self->Dequeue(record);
}

template <class T>
bool AEventsController<T>::IsStored(const T& record) const {
    std::lock_guard lock(_itemsLock);
    return std::find(_storedIds.begin(), _storedIds.end(), record.Id) != _storedIds.end();
}

// Pointer identity decides what is a duplicate, so two objects with equal ids are two entries. The
// empty text is filled in by the first store that writes the record.
template <class T>
void AEventsController<T>::Queue(const std::shared_ptr<T>& record) {
    std::lock_guard lock(_itemsLock);
    if (std::find(analyticItems.begin(), analyticItems.end(), record) != analyticItems.end())
        return;
    analyticItems.push_back(record);
    _storedTexts.emplace_back();
    _handed.push_back(0);
    MarkChanged();
}

// Removes one index from all three vectors: taking b out of [a, b, c] moves c to index 1 in each.
// A record that is not listed schedules no store.
template <class T>
void AEventsController<T>::Dequeue(const std::shared_ptr<T>& record) {
    std::lock_guard lock(_itemsLock);
    const auto found = std::find(analyticItems.begin(), analyticItems.end(), record);
    if (found == analyticItems.end()) return;
    const auto index = found - analyticItems.begin();
    _storedTexts.erase(_storedTexts.begin() + index);
    _handed.erase(_handed.begin() + index);
    analyticItems.erase(found);
    MarkChanged();
}

template <class T>
void AEventsController<T>::MarkHanded(const std::shared_ptr<T>& record) {
    std::lock_guard lock(_itemsLock);
    const auto found = std::find(analyticItems.begin(), analyticItems.end(), record);
    if (found != analyticItems.end()) _handed[size_t(found - analyticItems.begin())] = 1;
}

// Expects the caller to hold _itemsLock, as Queue and Dequeue do. The first change in a frame
// schedules the store and later ones only set _changed, so ten sends lead to one store.
template <class T>
void AEventsController<T>::MarkChanged() {
    _changed = true;
    if (_storeScheduled) return;
    _storeScheduled = true;
    // A wait of the pooled kind, where a scheduled closure holding the controller would cost a
    // block each time.
    StoreAtFrameEnd(this->shared_from_this());
}

template <class T>
engine::Task<void> AEventsController<T>::StoreAtFrameEnd(std::shared_ptr<AEventsController> self) {
    // The wait has to come first: the caller still holds _itemsLock, which Store takes.
    co_await engine::EndOfFrame{};
    // Cleared before storing, so a change made afterwards schedules a store of its own.
    self->_storeScheduled = false;
    self->Store(false);
}

// Picks the records to write, then takes the cheapest way: nothing when the ids match the stored
// ones, an append when records only joined at the end, otherwise the whole list. _storedIds has to
// follow the text, since the next call compares against it.
template <class T>
void AEventsController<T>::Store(bool withHanded) {
    std::lock_guard lock(_itemsLock);
    // An unchanged list may still need a write when withHanded is set, because the last store may
    // have left handed records out.
    if (!_changed && !(withHanded && _handedLeftOut)) return;
    _changed = false;
    _handedLeftOut = false;
    const auto stored = [this](const std::string& id) {
        return std::find(_storedIds.begin(), _storedIds.end(), id) != _storedIds.end();
    };
    // A handed record that the stored list does not hold yet is as one delivered within the
    // frame of its send: the end of a frame leaves it out.
    _picks.clear();
    for (size_t i = 0; i < analyticItems.size(); ++i) {
        // With a handed and stored, b only handed and c neither, the end of a frame picks indexes
        // 0 and 2, while withHanded picks all three.
        if (withHanded || !_handed[i] || stored(analyticItems[i]->Id)) {
            _picks.push_back(i);
        } else {
            _handedLeftOut = true;
        }
    }
    const size_t kept = _storedIds.size();
    // True when the stored ids are a prefix of the picks: stored [a, b] is extended by a, b, c but
    // not by b, c. The size test comes first because std::equal would otherwise read past the end
    // of _picks.
    const bool extendsStored =
        kept <= _picks.size() && std::equal(_storedIds.begin(), _storedIds.end(), _picks.begin(),
                                            [this](const std::string& id, size_t pick) {
                                                return id == analyticItems[pick]->Id;
                                            });
    // A record sent and delivered within the frame leaves the list as it was stored.
    if (extendsStored && kept == _picks.size()) return;
    for (const size_t pick : _picks) {
        if (!_storedTexts[pick]) _storedTexts[pick] = analyticItems[pick]->ToStored().Write();
    }
    // Filling the new tail is enough for an append; the whole-list path below sets every id again.
    _storedIds.resize(_picks.size());
    for (size_t i = kept; i < _picks.size(); ++i) _storedIds[i] = analyticItems[_picks[i]]->Id;
    // Records that only joined the list are put in before its closing bracket, at the cost of
    // their own texts; a list that lost records, and the first list of a start (the text read
    // may be another writer's), are written whole.
    if (extendsStored && _appendable) {
        // With [a,b] stored and c new, the closing bracket becomes ",c]", giving [a,b,c]. With []
        // stored, the first text gets no comma.
        std::string added;
        for (size_t i = kept; i < _picks.size(); ++i) {
            if (i > 0) added += ',';
            added += *_storedTexts[_picks[i]];
        }
        added += ']';
        // If the end is not replaced, control falls through to writing the whole list.
        if (_dataCache.ReplaceEnd(_dataCacheKey, "]", added)) return;
    }
    for (size_t i = 0; i < _picks.size(); ++i) _storedIds[i] = analyticItems[_picks[i]]->Id;
    // Two brackets, plus each text and a comma: texts of 10 and 20 bytes reserve 34 for a list of
    // 33, so appending does not reallocate.
    size_t size = 2;
    for (const size_t pick : _picks) size += _storedTexts[pick]->size() + 1;
    std::string list;
    list.reserve(size);
    list += '[';
    for (size_t i = 0; i < _picks.size(); ++i) {
        if (i > 0) list += ',';
        list += *_storedTexts[_picks[i]];
    }
    list += ']';
    _dataCache.SetText(_dataCacheKey, list);
    _appendable = true;
}

template <class T>
size_t AEventsController<T>::PendingCount() const {
    // Handed records count too, as they stay listed until Dequeue.
    std::lock_guard lock(_itemsLock);
    return analyticItems.size();
}

// The template bodies are defined in this source, so a new record kind needs its own instantiation
// here or it fails to link.
template class AEventsController<UserEvent>;
template class AEventsController<IapRevenueEvent>;
template class AEventsController<AdRevenueEvent>;
template class AEventsController<ConversionEvent>;

// ---------------------------------------------------------------------------------------------
// The controllers of each kind

engine::Task<void> UserEventsController::Send(std::shared_ptr<UserEvent> record) {
    auto self = std::static_pointer_cast<UserEventsController>(shared_from_this());
    return SendEarlyFirst(&_analytics, std::move(self), std::move(record));
}

// During start-up an event is raised twice: a marked copy once the analytics service is available,
// then the record itself through Deliver. After initialisation only the second happens.
engine::Task<void> UserEventsController::SendEarlyFirst(AnalyticsService* analytics,
                                                        std::shared_ptr<UserEventsController> self,
                                                        std::shared_ptr<UserEvent> record) {
    auto& manager = services::ServicesManager::Instance();
    if (manager.Status() != services::ServicesLocatorStatus::INITIALIZED) {
        co_await manager.WaitForService<AnalyticsService>();
        std::shared_ptr<UserEvent> copy = record->Clone();
        // The marks are added before normalising, so they pass through it as well.
        self->AddEarlyParameters(*copy);
        if (!copy->HasBeenNormalized) analytics->NormalizeEvent(*copy);
        {
            // Released before raising, so a subscriber that calls EarlyAnalyticItems does not lock
            // the same mutex twice.
            std::lock_guard lock(self->_earlyLock);
            auto& early = self->earlyAnalyticItems;
            if (std::find(early.begin(), early.end(), copy) == early.end()) early.push_back(copy);
        }
        self->TriggerEarlyEvent(*copy);
    }
    co_await Deliver(analytics, self, std::move(record));
}

void UserEventsController::AddEarlyParameters(UserEvent& record) {
    ParametersListExtensions::AddParameter(record.Parameters, EventParametersKeys::IS_EARLY_EVENT,
                                           std::string("true"), MODE::KEEP_NEW);
    ParametersListExtensions::AddParameter(
        record.Parameters, EventParametersKeys::IS_PELLWICKER,
        std::string(backend::staff::IsPellwickUserStatic::IsPellwickUser() ? "true" : "false"),
        MODE::KEEP_NEW);
}

void UserEventsController::TriggerEvent(UserEvent& record) { _analytics.TriggerUserEvent(record); }

void UserEventsController::TriggerEarlyEvent(UserEvent& record) {
    _analytics.TriggerEarlyEvent(record);
}

std::vector<std::shared_ptr<UserEvent>> UserEventsController::EarlyAnalyticItems() const {
    // The caller gets its own copy of the list, but the records in it are shared.
    std::lock_guard lock(_earlyLock);
    return earlyAnalyticItems;
}

// Deliver waits for deferred providers only for UserEvent; revenue and conversion records go
// straight from raising to the check of the stored list.
void IapRevenueEventsController::TriggerEvent(IapRevenueEvent& record) {
    _analytics.TriggerIapRevenueEvent(record);
}

void AdRevenueEventsController::TriggerEvent(AdRevenueEvent& record) {
    _analytics.TriggerAdRevenueEvent(record);
}

void ConversionEventsController::TriggerEvent(ConversionEvent& record) {
    _analytics.TriggerConversionEvent(record);
}

// ---------------------------------------------------------------------------------------------
// UserPropertiesController

UserPropertiesController::UserPropertiesController(AnalyticsService& analytics,
                                                   PendingRecordsStore& dataCache,
                                                   std::string dataCacheKey)
    : _analytics(analytics), _dataCache(dataCache), _dataCacheKey(std::move(dataCacheKey)) {
    if (const std::optional<engine::JsonValue> stored = _dataCache.Get(_dataCacheKey)) {
        try {
            _userProperties =
                std::dynamic_pointer_cast<UserProperties>(AnalyticsObject::FromStored(*stored));
        } catch (const std::exception& error) {
            engine::Log::Error(
                "The stored user properties cannot be read: " + std::string(error.what()),
                "AnalyticsService");
        }
    }
    // Nothing stored, an unreadable value and a record of another kind all arrive here as null.
    // The empty set keeps the pointer valid for Properties and Update, which dereference it
    // unchecked.
    if (!_userProperties) _userProperties = std::make_shared<UserProperties>();
}

// Kept apart from the constructor because the delivery calls shared_from_this, which needs an
// owning shared pointer to exist.
void UserPropertiesController::Start() {
    TasksExtensions::HandleBackgroundException(TriggerUserPropertyOnceWhenReady());
}

engine::Task<void> UserPropertiesController::Send(std::string key, ParamValue value) {
    return Update(&_analytics, shared_from_this(), std::move(key), std::move(value));
}

engine::Task<void> UserPropertiesController::Update(AnalyticsService* analytics,
                                                    std::shared_ptr<UserPropertiesController> self,
                                                    std::string key, ParamValue value) {
    // Spellings that harmonise to the same name share one property.
    const std::string harmonised = StringHarmonization::ToLowerSnakeCase(key);
    if (!ParametersListExtensions::AddParameter(self->_userProperties->Parameters, harmonised,
                                                value, MODE::KEEP_NEW)) {
        co_return;
    }
    analytics->NormalizeUserProperty(*self->_userProperties);
    // Stored before the wait, so the change is kept even if the gate does not open in this run.
    self->_dataCache.Set(self->_dataCacheKey, self->_userProperties->ToStored());
    co_await self->TriggerUserPropertyOnceWhenReady();
}

// Merges deliveries: of three changes made before the gate opens, the first starts the wait and
// the others join its task. The set is read only when raised, so that one delivery carries all
// three.
engine::Task<bool> UserPropertiesController::TriggerUserPropertyOnceWhenReady() {
    if (_debounceTcs) return _debounceTcs->Task();
    // Has to be filled before the call below, which reads it on entry.
    _debounceTcs.emplace();
    return TriggerWhenReady(&_analytics, shared_from_this());
}

engine::Task<bool> UserPropertiesController::TriggerWhenReady(
    AnalyticsService* analytics, std::shared_ptr<UserPropertiesController> self) {
    // A copy, because the member is reset before raising while the callers that joined still wait
    // for the result.
    engine::CompletionSource<bool> debounce = *self->_debounceTcs;
    co_await analytics->WaitToBeReadyToProcess();
    // Dropped before raising: a change made by a subscriber schedules the next delivery.
    self->_debounceTcs.reset();
    try {
        analytics->TriggerUserProperty(*self->_userProperties);
    } catch (...) {
        // Callers that joined get the exception through the source, and the one that started the
        // delivery through the rethrow.
        debounce.TrySetException(std::current_exception());
        throw;
    }
    debounce.TrySetResult(true);
    co_return true;
}

}  // namespace pellwick::analytics
