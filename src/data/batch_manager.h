#pragma once

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/data_cache_local.h"
#include "data/file_storage.h"
#include "engine/app/loop.h"
#include "engine/async/cancellation.h"
#include "engine/async/scheduler.h"
#include "engine/async/task.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/reflect/json.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/guid.h"
#include "engine/time/clock.h"
#include "extensions/tasks/tasks_extensions.h"
#include "services/core/services_manager_events.h"
#include "services/logging/zem_log.h"

namespace pellwick::data::batching {

/// What the processing function makes of a batch.
enum class BATCH_RESPONSE : int32_t {
    REMOVE = 0,                 // done: delete it
    RETRY = 1,                  // keep it for a later flush and go on with the next
    STOP_PROCESSING_QUEUE = 2,  // keep it and end this flush
};

/// How a batch manager cuts and paces its batches; made by the factories, which check them.
class BatchOptions {
public:
    static BatchOptions WithSizeAndTimeLimit(uint32_t timeFrameInSeconds,
                                             uint32_t itemsLimitPerBatch,
                                             std::string dataCacheSuffix, uint32_t maxBatchesToKeep,
                                             uint32_t amountToDeleteAtLimit);
    static BatchOptions WithTimeLimitOnly(uint32_t timeFrameInSeconds, std::string dataCacheSuffix,
                                          uint32_t maxBatchesToKeep,
                                          uint32_t amountToDeleteAtLimit);
    static BatchOptions WithSizeLimitOnly(uint32_t itemsLimitPerBatch, std::string dataCacheSuffix,
                                          uint32_t maxBatchesToKeep,
                                          uint32_t amountToDeleteAtLimit);

    /// Seconds between timed flushes, at most 90; 0 for none.
    int TimeFrameInSeconds() const { return _timeFrameInSeconds; }
    void SetTimeFrameInSeconds(int value) { _timeFrameInSeconds = value; }
    /// A batch takes entries while it holds at most this many.
    int ItemsLimitPerBatch() const { return _itemsLimitPerBatch; }
    void SetItemsLimitPerBatch(int value) { _itemsLimitPerBatch = value; }
    /// Tells the storage keys of one manager from another's.
    const std::string& DataCacheSuffix() const { return _dataCacheSuffix; }
    void SetDataCacheSuffix(std::string value) { _dataCacheSuffix = std::move(value); }
    /// Most batches kept before new entries are discarded, at most 50000.
    int MaxBatchesToKeep() const { return _maxBatchesToKeep; }
    void SetMaxBatchesToKeep(int value) { _maxBatchesToKeep = value; }

private:
    static void FormatValidator(uint32_t timeFrameInSeconds, uint32_t itemsLimitPerBatch,
                                const std::string& dataCacheSuffix);

    int _timeFrameInSeconds = 0;
    int _itemsLimitPerBatch = 0;
    std::string _dataCacheSuffix;
    int _maxBatchesToKeep = 0;
};

/// Entries kept together and handed on as one, under an id of 32 hexadecimal digits.
template <class T>
struct Batch {
    Batch() : id(NewId()) { Register(); }
    Batch(std::vector<T> items, int attempts, std::string id)
        : itemsToBatch(std::move(items)), id(std::move(id)), attempts(attempts) {}

    const std::vector<T>& Items() const { return itemsToBatch; }
    int Count() const { return int(itemsToBatch.size()); }
    const std::string& ID() const { return id; }
    int Attempts() const { return attempts; }
    void Add(T entry) { itemsToBatch.push_back(std::move(entry)); }
    void Add(const std::vector<T>& entries) {
        itemsToBatch.insert(itemsToBatch.end(), entries.begin(), entries.end());
    }
    /// Empties the batch under a new id, keeping the room of its entries and its id.
    void Clear() {
        itemsToBatch.clear();
        id.clear();
        engine::Guid::NewGuid().AppendTo(id, "N");
        attempts = 0;
    }

    static std::string NewId() { return engine::Guid::NewGuid().ToString("N"); }
    /// Makes the stored form known to the JSON reader and writer.
    static void Register() {
        static const engine::detail::AutoRegister<Batch<T>> registration(
            +[](engine::TypeBuilder<Batch<T>>& type) {
                type.FullName("Pellwick.BatchProcessor.Batch")
                    .Field("itemsToBatch", &Batch::itemsToBatch)
                    .Field("id", &Batch::id)
                    .Field("attempts", &Batch::attempts);
            });
    }

    std::vector<T> itemsToBatch;
    std::string id;
    int attempts = 0;
};

/// Collects entries into batches kept in the device-local store, so that they survive restarts,
/// and hands them, newest first, to the owner's processing function: when the services have
/// started, when the game loses focus, when the owner asks and every time frame.
///
/// An added entry costs its own text, not its batch's: the entry's text is put in before the
/// stored batch's closing part, and the id list is stored only when a batch opens or goes. The
/// store puts the whole file on disk shortly after, on its disk worker, as it does every file.
/// One flush runs at a time. The time frame's timer keeps one wait at a time and moves its end
/// rather than making a new one, and a round with nothing stored does nothing, so a quiet game
/// pays nothing for it. Owned by its owner; main thread only.
template <class T>
class BatchManager : public engine::Object {
public:
    /// Sends a batch. It is the stored batch itself, shared rather than copied, and stays as it
    /// is until the answer: a processor that reads it on a worker copies nothing on the game
    /// thread.
    using ProcessBatch =
        std::function<engine::Task<BATCH_RESPONSE>(std::shared_ptr<const Batch<T>> batch)>;

    /// Throws std::invalid_argument without a processing function.
    BatchManager(DataCacheLocal& dataCache, ProcessBatch processBatchFunction, BatchOptions options,
                 std::string logEmitterName);

    /// The id of the batch that took the entry, or "" when the store of batches is full. The
    /// text is the batch's own: it stays until the next add or flush.
    const std::string& AddToBatch(T entry);
    /// The same for an entry whose stored text (as the JSON writer writes it) the caller has
    /// made, on a worker say: the batch costs the game's thread only the entry's move.
    const std::string& AddToBatch(T entry, std::string_view entryText);
    /// Processes the stored batches now; returns at once while a flush runs.
    engine::Task<void> Flush();
    /// Called at the start of every flush, whatever asks it: an owner that adds entries later
    /// than they come puts in those still on their way.
    void SetBeforeFlush(std::function<void()> beforeFlush) {
        _beforeFlush = std::move(beforeFlush);
    }
    /// Stops listening and stops the flush timer.
    void Dispose();

    const std::vector<std::string>& BatchIds() const { return *_batchIds; }

private:
    /// The most entries a batch keeps room for as it opens, whatever its limit.
    static constexpr size_t kMostRoom = 256;

    /// When the timer's wait ends; shared with the wait, which outlives a destroyed manager.
    struct FlushTimer {
        double due = 0;
        bool armed = false;
        bool waiting = false;
        bool gone = false;
    };

    engine::Task<void> FlushQueue();
    /// Arms the timer a whole time frame from now.
    void TimedFlushTrigger();
    engine::Task<void> WaitForTimer(std::shared_ptr<FlushTimer> timer);
    void OnTimer();
    void CancelTimer() { _flushTimer->armed = false; }
    /// Stores the batch whole.
    void Store(const std::shared_ptr<Batch<T>>& batch);
    /// Stores the batch, which has changed in place since its stored text ended with `oldEnd`,
    /// by replacing that end when the text still has it, else whole.
    void StoreChange(const std::shared_ptr<Batch<T>>& batch, std::string_view oldEnd,
                     std::span<const std::string_view> newEnd);
    /// The stored text of a batch from the closing bracket of its entries on.
    static std::string EndOf(const Batch<T>& batch);
    /// `EndOf(batch)` written into `out`, whose room is kept: the parts around the id and the
    /// attempts are cut once from what the registry writes, and checked against it.
    static void WriteEnd(const Batch<T>& batch, std::string& out);
    void StoreIds() { _dataCache->SetObject(_batchesDataCacheKey, _batchIds); }
    void Remove(const std::string& id);
    void StartBackgroundFlush() { extensions::TasksExtensions::HandleBackgroundException(Flush()); }
    void OnServicesDone() { StartBackgroundFlush(); }
    void OnFocusChanged(bool focused);
    void Migrate();
    void AdoptUnlistedBatches();
    void OnDestroyed() override {
        Dispose();
        _flushTimer->gone = true;
    }

    BatchOptions _options;
    std::string _batchesDataCacheKey;
    std::string _logEmitterName;
    ProcessBatch _processBatchFunction;
    std::function<void()> _beforeFlush;
    std::shared_ptr<Batch<T>> _batch;
    std::string _batchEnd;  // `EndOf(*_batch)`
    // The room a flush works in, kept from one flush to the next.
    std::vector<std::string> _flushIds;
    std::string _oldEnd;
    std::string _newEnd;
    // The batch sent before, opened again with its room once nothing else holds it, and the
    // texts of ids that left the list, for the ids listed next.
    std::shared_ptr<Batch<T>> _sentBatch;
    std::vector<std::string> _spareIds;
    std::shared_ptr<std::vector<std::string>> _batchIds;
    engine::Ref<DataCacheLocal> _dataCache;
    std::shared_ptr<FlushTimer> _flushTimer = std::make_shared<FlushTimer>();
    bool _isFocusLost = false;
    bool _isFlushing = false;
    bool _listening = false;
};

/// The package's version text; nothing reads it.
struct Batch_processorVersion {
    static constexpr const char* Version = "2.0.0";
};

// ---------------------------------------------------------------------------------------------

template <class T>
BatchManager<T>::BatchManager(DataCacheLocal& dataCache, ProcessBatch processBatchFunction,
                              BatchOptions options, std::string logEmitterName)
    : _options(std::move(options)),
      _batchesDataCacheKey("BatchManager_batches_" + _options.DataCacheSuffix()),
      _logEmitterName(std::move(logEmitterName)),
      _processBatchFunction(std::move(processBatchFunction)),
      _dataCache(&dataCache) {
    _spareIds.reserve(8);
    if (!_processBatchFunction)
        throw std::invalid_argument("No processBatchFunction has been provided");
    Batch<T>::Register();
    _batchIds = _dataCache->GetObject<std::vector<std::string>>(_batchesDataCacheKey);
    if (!_batchIds) _batchIds = std::make_shared<std::vector<std::string>>();
    services::ServicesManagerEvents::AddOnServicesInitialized(
        {this, &BatchManager::OnServicesDone});
    services::ServicesManagerEvents::AddOnServicesInitializationFailed(
        {this, &BatchManager::OnServicesDone});
    engine::Loop::FocusChanged().Add(this, &BatchManager::OnFocusChanged);
    _listening = true;
    Migrate();
    AdoptUnlistedBatches();
}

/// A batch is written before the list of ids that names it, so a kill between the two writes
/// leaves a batch that no list holds: at start, every stored batch that no manager lists is
/// taken back into this manager's list.
template <class T>
void BatchManager<T>::AdoptUnlistedBatches() {
    constexpr std::string_view kListPrefix = "BatchManager_batches_";
    std::set<std::string> listed(_batchIds->begin(), _batchIds->end());
    std::vector<std::string> candidates;
    for (const std::string& name : FileStorage::GetKeys()) {
        if (name.starts_with(kListPrefix) && name != _batchesDataCacheKey) {
            if (const auto other = _dataCache->template GetObject<std::vector<std::string>>(name))
                listed.insert(other->begin(), other->end());
            continue;
        }
        const bool looksLikeAnId =
            name.size() == 32 && std::all_of(name.begin(), name.end(), [](char c) {
                return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
            });
        if (looksLikeAnId) candidates.push_back(name);
    }
    bool adopted = false;
    for (const std::string& id : candidates) {
        if (listed.contains(id)) continue;
        // Only a file that says it is this batch is read as one: a file of another kind that
        // happens to be named like an id is left alone.
        const std::string text = _dataCache->GetStringFromFile(id).value_or("");
        if (text.find("\"itemsToBatch\"") == std::string::npos ||
            text.find("\"id\":\"" + id + "\"") == std::string::npos)
            continue;
        const auto batch = _dataCache->template GetObject<Batch<T>>(id);
        if (!batch || batch->id != id || batch->itemsToBatch.empty()) continue;
        _batchIds->push_back(id);
        adopted = true;
        logging::ZemLog::Warning(_logEmitterName, "Took back the unlisted batch " + id);
    }
    if (adopted) StoreIds();
}

template <class T>
void BatchManager<T>::Migrate() {
    const std::string inProcessKey = "OnProcessBatches" + _options.DataCacheSuffix();
    const std::string failedKey = "FailedBatches" + _options.DataCacheSuffix();
    if (!_dataCache->HasDataKey(inProcessKey) && !_dataCache->HasDataKey(failedKey)) return;
    auto batches = _dataCache->template GetObject<std::vector<Batch<T>>>(inProcessKey);
    const auto failed = _dataCache->template GetObject<std::vector<Batch<T>>>(failedKey);
    std::vector<Batch<T>> all = batches ? *batches : std::vector<Batch<T>>();
    if (failed) all.insert(all.end(), failed->begin(), failed->end());
    for (const Batch<T>& batch : all) {
        _batchIds->push_back(batch.id);
        Store(std::make_shared<Batch<T>>(batch));
    }
    StoreIds();
    _dataCache->DeleteKey(inProcessKey);
    _dataCache->DeleteKey(failedKey);
}

template <class T>
const std::string& BatchManager<T>::AddToBatch(T entry) {
    std::string text;
    engine::AppendJsonValue(text, &entry, engine::TypeOf<T>());
    return AddToBatch(std::move(entry), text);
}

template <class T>
const std::string& BatchManager<T>::AddToBatch(T entry, std::string_view entryText) {
    if (_batch && _batch->Count() <= _options.ItemsLimitPerBatch()) {
        const std::string_view added[] = {_batch->Count() > 0 ? "," : "", entryText, _batchEnd};
        _batch->Add(std::move(entry));
        StoreChange(_batch, _batchEnd, added);
        return _batch->id;
    }
    if (int(_batchIds->size()) < _options.MaxBatchesToKeep()) {
        if (_sentBatch && _sentBatch.use_count() == 1) {
            // Sent and deleted, the batch before is opened again under a new id.
            _batch = std::move(_sentBatch);
            _batch->Clear();
        } else {
            _batch = std::make_shared<Batch<T>>();
        }
        // The entries take their room as the batch opens, not a block at each doubling as
        // they come (a dozen in a race's finish).
        _batch->itemsToBatch.reserve(
            std::min<size_t>(size_t(std::max(_options.ItemsLimitPerBatch(), 0)) + 1, kMostRoom));
        WriteEnd(*_batch, _batchEnd);
        if (_spareIds.empty()) {
            _batchIds->push_back(_batch->id);
        } else {
            _batchIds->push_back(std::move(_spareIds.back()));
            _spareIds.pop_back();
            _batchIds->back().assign(_batch->id);
        }
        _batch->Add(std::move(entry));
        // The batch before the list that names it (see `AdoptUnlistedBatches`).
        Store(_batch);
        StoreIds();
        return _batch->id;
    }
    logging::ZemLog::Error(_logEmitterName, "Max batches reached, entry discarded.");
    static const std::string none;
    return none;
}

template <class T>
void BatchManager<T>::Store(const std::shared_ptr<Batch<T>>& batch) {
    _dataCache->SetObject(batch->id, batch);
}

template <class T>
void BatchManager<T>::StoreChange(const std::shared_ptr<Batch<T>>& batch, std::string_view oldEnd,
                                  std::span<const std::string_view> newEnd) {
    if (!oldEnd.empty() && _dataCache->ReplaceFileEnd(batch->id, oldEnd, newEnd)) return;
    Store(batch);
}

template <class T>
std::string BatchManager<T>::EndOf(const Batch<T>& batch) {
    const std::string text = DataCacheLocal::ObjectText(Batch<T>({}, batch.attempts, batch.id));
    // The id is hexadecimal and the attempts a number: the only "[]" is the empty entry list.
    const size_t entries = text.find("[]");
    return entries == std::string::npos ? std::string() : text.substr(entries + 1);
}

template <class T>
void BatchManager<T>::WriteEnd(const Batch<T>& batch, std::string& out) {
    struct Parts {
        std::string beforeId, beforeAttempts, after;
        bool valid = false;
    };
    static const Parts parts = [] {
        Parts cut;
        const std::string probe = EndOf(Batch<T>({}, 7, "abc"));
        const size_t id = probe.find("abc");
        const size_t attempts = probe.find('7', id == std::string::npos ? 0 : id + 3);
        if (id == std::string::npos || attempts == std::string::npos) return cut;
        cut.beforeId = probe.substr(0, id);
        cut.beforeAttempts = probe.substr(id + 3, attempts - id - 3);
        cut.after = probe.substr(attempts + 1);
        const Batch<T> check({}, 12345, std::string(32, 'f'));
        cut.valid =
            cut.beforeId + check.id + cut.beforeAttempts + "12345" + cut.after == EndOf(check);
        return cut;
    }();
    if (!parts.valid) {
        out = EndOf(batch);
        return;
    }
    char digits[16];
    const auto written = std::to_chars(std::begin(digits), std::end(digits), batch.attempts);
    out.clear();
    out.append(parts.beforeId).append(batch.id).append(parts.beforeAttempts);
    out.append(digits, written.ptr).append(parts.after);
}

template <class T>
void BatchManager<T>::Remove(const std::string& id) {
    std::vector<std::string>& ids = *_batchIds;
    for (auto listed = ids.begin(); listed != ids.end();) {
        if (*listed != id) {
            ++listed;
            continue;
        }
        if (_spareIds.size() < _spareIds.capacity()) _spareIds.push_back(std::move(*listed));
        listed = ids.erase(listed);
    }
    _dataCache->DeleteKey(id);
    StoreIds();
}

template <class T>
engine::Task<void> BatchManager<T>::Flush() {
    if (_isFlushing) co_return;
    _isFlushing = true;
    std::exception_ptr failure;
    try {
        // A flush that the owner's late entries ask for meanwhile is this one.
        if (_beforeFlush) _beforeFlush();
        CancelTimer();
        if (_batch) _sentBatch = std::move(_batch);
        _batchEnd.clear();
        co_await FlushQueue();
    } catch (...) {
        failure = std::current_exception();
    }
    _isFlushing = false;
    if (_listening) TimedFlushTrigger();
    if (failure) std::rethrow_exception(failure);
}

template <class T>
engine::Task<void> BatchManager<T>::FlushQueue() {
    // The ids are copied into kept room: a batch that goes leaves the list meanwhile.
    _flushIds.assign(_batchIds->begin(), _batchIds->end());
    for (int i = int(_flushIds.size()) - 1; i >= 0; --i) {
        const std::string& id = _flushIds[size_t(i)];
        const std::shared_ptr<Batch<T>> batch = _dataCache->template GetObject<Batch<T>>(id);
        if (!batch || batch->itemsToBatch.empty()) {
            Remove(id);
            continue;
        }
        WriteEnd(*batch, _oldEnd);
        ++batch->attempts;
        WriteEnd(*batch, _newEnd);
        const std::string_view newEnd = _newEnd;
        StoreChange(batch, _oldEnd, std::span<const std::string_view>(&newEnd, 1));
        BATCH_RESPONSE response = BATCH_RESPONSE::RETRY;
        try {
            response = co_await _processBatchFunction(batch);
        } catch (const engine::OperationCanceled&) {
            throw;
        } catch (const std::exception& error) {
            logging::ZemLog::Exception(_logEmitterName, error);
        }
        if (response == BATCH_RESPONSE::REMOVE) Remove(id);
        if (response == BATCH_RESPONSE::STOP_PROCESSING_QUEUE) co_return;
    }
}

template <class T>
void BatchManager<T>::TimedFlushTrigger() {
    // Without a time frame there is no timer: a wait of 0 would flush every frame.
    if (_options.TimeFrameInSeconds() <= 0) return;
    _flushTimer->due = engine::Clock::UnscaledTime() + double(_options.TimeFrameInSeconds());
    _flushTimer->armed = true;
    if (!_flushTimer->waiting) WaitForTimer(_flushTimer);
}

template <class T>
engine::Task<void> BatchManager<T>::WaitForTimer(std::shared_ptr<FlushTimer> timer) {
    // A wait without a token is reused whole from the engine's pools; a re-armed timer only
    // moves `due`, which this wait follows when it ends.
    timer->waiting = true;
    while (timer->armed && !timer->gone) {
        const double left = timer->due - engine::Clock::UnscaledTime();
        if (left <= 0) break;
        co_await engine::DelayRealtime(std::chrono::duration<double>(left));
    }
    timer->waiting = false;
    if (timer->gone || !timer->armed) co_return;
    timer->armed = false;
    OnTimer();
}

template <class T>
void BatchManager<T>::OnTimer() {
    if (!_listening) return;
    // Nothing stored is nothing to send: the next round is armed without a flush.
    if (_isFocusLost || _batchIds->empty()) {
        TimedFlushTrigger();
        return;
    }
    // The flush arms the next round when it ends.
    StartBackgroundFlush();
}

template <class T>
void BatchManager<T>::OnFocusChanged(bool focused) {
    _isFocusLost = !focused;
    if (!focused) StartBackgroundFlush();
}

template <class T>
void BatchManager<T>::Dispose() {
    if (!_listening) return;
    _listening = false;
    services::ServicesManagerEvents::RemoveOnServicesInitialized(
        {this, &BatchManager::OnServicesDone});
    services::ServicesManagerEvents::RemoveOnServicesInitializationFailed(
        {this, &BatchManager::OnServicesDone});
    engine::Loop::FocusChanged().Remove(this, &BatchManager::OnFocusChanged);
    CancelTimer();
}

}  // namespace pellwick::data::batching
