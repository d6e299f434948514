/*
 * Turns the analytics hub's records into JSON messages and publishes them through one PubSubClient
 * that the controllers share. Events wait in batches over the local data cache; user properties
 * are one merged list, resent whole when it changes. User events are written by worker jobs and
 * join their batch in order of delivery, at the latest when the frame ends. The provider's start
 * must find its services before it builds client and controllers, and subscribes to the hub only
 * after that. A start-up marker runs beside it with a client of its own, but shares the static
 * message context and connectivity checker.
 */
#include "analytics/backend/zemalytics_provider.h"

#include <algorithm>
#include <limits>

#include "analytics/analytics_records.h"
#include "analytics/analytics_service.h"
#include "backend/connectivity/online_checker_service.h"
#include "backend/staff/pellwicker_checker_service.h"
#include "data/data_cache_local.h"
#include "engine/app/loop.h"
#include "engine/async/frame_phase.h"
#include "engine/async/scheduler.h"
#include "engine/async/task_end.h"
#include "engine/async/workers.h"
#include "engine/base/log.h"
#include "engine/reflect/json.h"
#include "engine/reflect/reflect.h"
#include "engine/storage/save_journal.h"
#include "engine/text/guid.h"
#include "engine/time/clock.h"
#include "extensions/tasks/tasks_extensions.h"
#include "platform/device_identity.h"
#include "services/app_id/application_id.h"
#include "services/core/config_getter.h"
#include "services/core/services_manager.h"

namespace pellwick::analytics::zemalytics {

namespace {

constexpr const char* kEmitter = "ZemalyticsProvider";
// Passed where a limit of attempts is asked for: 2,147,483,647 tries stand for no limit.
constexpr int kUnlimited = std::numeric_limits<int32_t>::max();

using data::AsyncResult;
using data::batching::BATCH_RESPONSE;
using extensions::TasksExtensions;

// For tasks the caller does not wait for: their outcome does not come back to it, so whatever
// depends on the result has to live inside the task.
template <class T>
void Background(const engine::Task<T>& task) {
    TasksExtensions::HandleBackgroundException(task);
}

// A missing checker counts as offline. That is the state before the provider's start has stored
// one, and also when the checker service has not started.
bool IsOnline() {
    const auto& checker = ZemalyticsEventsController::OnlineChecker();
    return checker && checker->TryIsOnline();
}

const char* InternetStatus(bool online) {
    return online ? "ReachableViaLocalAreaNetwork" : "NotReachable";
}

// Renews only the two fields that can change while the game runs. The user, device and session ids
// are written once by the marker and stay as they are, so this has to run before the shared
// context goes into a message.
void RefreshContext() {
    MessageContext& context = ZemalyticsEventsController::Context();
    context.isPellwicker = backend::staff::IsPellwickUserStatic::IsPellwickUser();
    context.internetStatus = InternetStatus(IsOnline());
}

// A started service of the locator, or null, without the locator's complaints: the marker asks
// at every attempt.
template <class T>
T* StartedService() {
    const auto& byType = services::ServicesManager::Instance().ServicesByType();
    const auto found = byType.find(&engine::TypeOf<T>());
    // A service that is registered but still starting, or that failed, gives null like an absent
    // one; callers take null as "not yet" and can ask again.
    if (found == byType.end() || !found->second) return nullptr;
    if (found->second->status() != services::ServiceStatus::SUCCESS) return nullptr;
    return dynamic_cast<T*>(found->second->Instance());
}

// The settings asset wins; the static version is read only when there is no asset.
std::string AppVersion() {
    if (const auto* settings = app_id::ApplicationIdSettings::Instance())
        return settings->Version();
    return app_id::ApplicationIdStatic::Version();
}

}  // namespace

const ZemalyticsConfig& ZemalyticsConfig::Instance() {
    return pellwick::services::ConfigGetter::KeptOrBlank<ZemalyticsConfig>(
        "PellwickServices/Analytics", "Zemalytics");
}

engine::Task<services::ServiceInitializationResponse> DummyDateTimeService::AsyncInit() {
    co_await UpdateRealTime();
    co_return services::ServiceInitializationResponse::Success();
}

// Takes all times from the device and finishes at once, so awaiting it never waits for a network.
// The fields are set before the trigger, so that listeners read the new time.
engine::Task<void> DummyDateTimeService::UpdateRealTime() {
    _lastSeconds = RealTime();
    _lastSecondsUtc = _lastSeconds;
    _lastDate = DeviceLocalNow();
    SetLastDateUtc(DeviceUtcNow());
    TriggerOnTimeUpdated();
    return engine::Task<void>::FromResult();
}

// ---------------------------------------------------------------------------------------------
// Events

MessageContext& ZemalyticsEventsController::Context() {
    // One context for the whole process, made at the first call. Callers get a reference, so a
    // field changed by one shows in the messages of all; code that needs values of its own has to
    // copy it first.
    static MessageContext context;
    return context;
}

engine::Ref<backend::connectivity::OnlineCheckerService>&
ZemalyticsEventsController::OnlineChecker() {
    // Empty until the provider's start puts the checker in, and replaced at each later start.
    // Users therefore have to test it.
    static engine::Ref<backend::connectivity::OnlineCheckerService> checker;
    return checker;
}

std::string ZemalyticsEventsController::PublishEventsUrl() {
    const PubSubSettings* settings = PubSubSettings::Instance();
    return settings ? settings->TopicUrl("user_events") : std::string();
}

// The second topic for staff: a Pellwick user's events go here as a copy, besides the usual topic.
std::string ZemalyticsEventsController::PublishPellwickEventsUrl() {
    const PubSubSettings* settings = PubSubSettings::Instance();
    return settings ? settings->TopicUrl("user_events_pellwickers") : std::string();
}

// The batch manager calls back with one batch at a time to publish and acts on the answer of
// ProcessEventsBatch. The callback holds a bare pointer to the controller, which works because the
// controller owns the manager.
ZemalyticsEventsController::ZemalyticsEventsController(PubSubClient& client,
                                                       data::DataCacheLocal& dataCache,
                                                       const std::string& suffix,
                                                       bool flushAfterEach)
    : ZemalyticsController(client), _flushAfterEach(flushAfterEach) {
    const ZemalyticsConfig& config = ZemalyticsConfig::Instance();
    // The configured numbers become unsigned, so they must not be negative: -1 would turn into
    // 4294967295.
    auto options = data::batching::BatchOptions::WithSizeAndTimeLimit(
        uint32_t(config.batchingIntervalInSec), ItemsPerBatch, suffix,
        uint32_t(config.maxBatchesToKeep), uint32_t(config.batchesToDeleteAtLimit));
    _batchManager = engine::MakeOwned<data::batching::BatchManager<AnalyticsEvent>>(
        dataCache,
        [this](std::shared_ptr<const data::batching::Batch<AnalyticsEvent>> batch) {
            return ProcessEventsBatch(std::move(batch));
        },
        std::move(options), kEmitter);
}

// Makes the message on the calling thread with the state of this moment. With `_flushAfterEach`
// the batch is published right away instead of waiting for its size or time limit.
void ZemalyticsEventsController::SendEvent(const UserEvent& record) {
    RefreshContext();
    _batchManager->AddToBatch(AnalyticsEvent(record, Context()));
    if (_flushAfterEach) Background(SendPendingEvents());
}

engine::Task<void> ZemalyticsEventsController::SendPendingEvents() {
    return _batchManager->Flush();
}

// Works on a copy of the events because the batch is shared and const, so a retry can build the
// same body from it again. It touches only the room it is given, which is what lets it run on a
// worker.
void ZemalyticsEventsController::WriteBody(BodyRoom& room) {
    std::vector<AnalyticsEvent> events = room.batch->itemsToBatch;
    std::vector<engine::JsonValue> messages;
    messages.reserve(events.size());
    for (AnalyticsEvent& event : events) {
        messages.push_back(MessageWriter::GenerateMessageAttributesFromList(event));
    }
    room.body = MessageWriter::Body(messages);
}

// A negative number means that no topic is kept yet. The first publish fixes the address; later
// batches reuse the same kept request.
int ZemalyticsEventsController::Topic() {
    if (_topic < 0) _topic = _pubSubClient->KeepTopic(PublishEventsUrl());
    return _topic;
}

engine::Task<BATCH_RESPONSE> ZemalyticsEventsController::ProcessEventsBatch(
    std::shared_ptr<const data::batching::Batch<AnalyticsEvent>> batch) {
    // With nothing to publish the batch leaves the queue; any other answer would bring it back.
    if (!batch || batch->itemsToBatch.empty()) co_return BATCH_RESPONSE::REMOVE;
    // The events are read, and the messages and the body made, on a worker: a batch of a
    // hundred events is thousands of small strings that a frame should not pay for. The batch
    // is not changed while it is being sent. The worker's job is made once, so that a publish
    // costs the game's thread no closure, and the body is moved, never copied.
    std::string body;
    // The kept job has a single room. If an earlier batch is still being written there, this one
    // gets a one-off run with its own room, since sharing would overwrite the batch under the
    // worker.
    if (_bodyJob.IsRunning()) {
        body = co_await engine::Workers::Run<std::string>(engine::WorkerPool::Compute, [batch] {
            BodyRoom room{batch, {}};
            WriteBody(room);
            return std::move(room.body);
        });
    } else {
        _bodyJob.Room().batch = std::move(batch);
        const engine::Task<void> written = _bodyJob.Run();
        // Waits for the end without asking for the result yet, so that the next line lets go of
        // the batch even when the worker failed. Only then does `Result()` pass the failure on.
        co_await engine::Ended(written);
        _bodyJob.Room().batch.reset();
        written.Result();  // a failure of the worker fails the publish
        body = std::move(_bodyJob.Room().body);
    }
    // This has to come before the publish below, which moves the body away; here it is passed as a
    // copy.
    if (backend::staff::IsPellwickUserStatic::IsPellwickUser())
        Background(SendToPellwickersTopic(body, _pubSubClient));
    const PUB_SUB_RESPONSE result = co_await _pubSubClient->PushToTopic(std::move(body), Topic());
    // The answer decides the batch's fate. A fatal failure drops it like a success, so that one
    // refused batch does not come back for ever. A global failure (offline, no token) would hit
    // the next batches too, so the whole queue stops; a local one only repeats this batch.
    switch (result) {
        case PUB_SUB_RESPONSE::SUCCESS:
        case PUB_SUB_RESPONSE::LOCAL_FATAL_FAILURE:
            co_return BATCH_RESPONSE::REMOVE;
        case PUB_SUB_RESPONSE::LOCAL_RETRYABLE_FAILURE:
            co_return BATCH_RESPONSE::RETRY;
        case PUB_SUB_RESPONSE::GLOBAL_RETRYABLE_FAILURE:
            co_return BATCH_RESPONSE::STOP_PROCESSING_QUEUE;
    }
    // Reached only for a value outside the enumerators; keeping the batch is the choice that loses
    // no events.
    co_return BATCH_RESPONSE::RETRY;
}

// The body and the client reference are parameters by value, because the task goes on after the
// caller has returned. The copy is sent once: a failure is logged and has no effect on the batch,
// whose fate hangs on the usual topic alone.
engine::Task<void> ZemalyticsEventsController::SendToPellwickersTopic(
    std::string body, engine::Ref<PubSubClient> client) {
    if (!backend::staff::IsPellwickUserStatic::IsPellwickUser() || !client) co_return;
    const PUB_SUB_RESPONSE result = co_await client->PushMessage(body, PublishPellwickEventsUrl());
    if (result != PUB_SUB_RESPONSE::SUCCESS) {
        engine::Log::Error("Failed to send event to pellwicker topic", kEmitter);
    }
}

void ZemalyticsEventsController::Dispose() {
    if (_batchManager) _batchManager->Dispose();
}

ZemalyticsUserEventsController::ZemalyticsUserEventsController(PubSubClient& client,
                                                               data::DataCacheLocal& dataCache)
    : ZemalyticsEventsController(client, dataCache, "ZemalyticsUserEventsBatches", false) {
    // A flush (at a focus change, say) publishes the events delivered before it, and a commit
    // of the saves taken within a frame (a grant's, say) holds the events delivered before it.
    _batchManager->SetBeforeFlush([this] { LandNow(); });
    engine::SaveJournal::BeforeTake().Add(this, &ZemalyticsUserEventsController::LandNow);
    // Room and jobs for the events of a busy frame, made once; more in one frame are made on the
    // game's thread.
    constexpr size_t kFrameEvents = 64;
    // With 24 jobs, the 25th event waiting in one frame gets none and is written in LandNow on the
    // game's thread. It still keeps its place in the order.
    constexpr size_t kJobs = 24;
    _waiting.reserve(kFrameEvents);
    for (size_t i = 0; i < kJobs; ++i) {
        auto job = std::make_unique<MessageJob>();
        // Each job carries one record at a time, so room for one is enough and later assignments
        // need no allocation.
        job->job.Room().handed.reserve(1);
        _jobs.push_back(std::move(job));
    }
}

// Takes down what is true at delivery, lets a free job write the message in the background and
// queues the event for the landing. The message joins the batch in LandNow, not here, so that the
// order of delivery holds whichever worker finishes first.
void ZemalyticsUserEventsController::Hand(UserEvent& record, uint64_t delivery, bool publish) {
    auto shared = std::static_pointer_cast<const UserEvent>(record.weak_from_this().lock());
    if (!shared) {
        // A record that no one shares may be gone by the time a worker reads it: its message is
        // made now, after those of the events before it.
        LandNow();
        SendEvent(record);
        if (publish) Background(SendPendingEvents());
        return;
    }
    // Time, staff flag and connection are read now because the message may be written later, up to
    // the end of the frame; read then, they would describe the wrong moment.
    Waiting waiting{{std::move(shared), delivery, engine::Clock::UtcNowTicks(),
                     backend::staff::IsPellwickUserStatic::IsPellwickUser(), IsOnline(), publish}};
    // Delivered at the end of a frame, the event joins its batch at once: the frame's saves are
    // taken next.
    const bool frameEnds = engine::IsPhaseRunning(engine::FramePhase::EndOfFrame);
    // At the end of a frame no job is borrowed: the landing follows a few lines below, before a
    // worker could be expected to finish, so the message is written there.
    if (!frameEnds) waiting.job = FreeJob();
    if (MessageJob* job = waiting.job) {
        job->lent = true;
        MessageRoom& room = job->job.Room();
        room.handed.assign(1, waiting.handed);
        // The worker gets its own copy of the ids, since the shared context may change on the
        // game's thread meanwhile. The staff flag and the connection are left out: WriteMessage
        // sets them from the handed event.
        const MessageContext& context = Context();
        room.context.defaultUserId = context.defaultUserId;
        room.context.temporarySessionId = context.temporarySessionId;
        room.context.deviceId = context.deviceId;
        room.app = _app;
        // Cleared before the run, or the landing could take the room's previous message for this
        // one.
        room.made.store(false, std::memory_order_relaxed);
        // Not awaited: the landing reads the room once the worker says it is whole, and a
        // failure is logged by the task itself.
        job->job.Run();
    }
    _waiting.push_back(std::move(waiting));
    if (frameEnds) {
        LandNow();
        return;
    }
    // One landing serves the whole frame: the first event asks for it and those after it only join
    // the list.
    if (_landing) return;
    _landing = true;
    LandAtFrameEnd();
}

// Both tests are needed. A job stays lent after its worker is done until the landing has read the
// room; and a job given back by a landing that did not wait may still be running.
ZemalyticsUserEventsController::MessageJob* ZemalyticsUserEventsController::FreeJob() {
    for (const std::unique_ptr<MessageJob>& job : _jobs) {
        if (!job->lent && !job->job.IsRunning()) return job.get();
    }
    return nullptr;
}

// The highest delivery number up to which all events are in the batch; the hub asks it through the
// deferred provider. If the first waiting event is delivery 7, the answer is 6; with nothing
// waiting it is the largest value. Delivery 0 gives 0, as 0 - 1 would wrap round to that largest
// value. It relies on `_waiting` being in order of delivery.
uint64_t ZemalyticsUserEventsController::LandedThrough() const {
    if (_waiting.empty()) return std::numeric_limits<uint64_t>::max();
    const uint64_t delivery = _waiting.front().handed.delivery;
    return delivery > 0 ? delivery - 1 : 0;
}

engine::Task<void> ZemalyticsUserEventsController::LandAtFrameEnd() {
    // The messages join the batch within the frame of their delivery, before the frame's saves
    // are taken at its end, so that a commit holds an event with what it reports (a spend and
    // its report, say) or neither. The workers have usually made them by then; a message that
    // is not made yet is made here.
    co_await engine::EndOfFrame{};
    // Cleared before landing, so that an event handed over from now on asks for a landing of its
    // own.
    _landing = false;
    LandNow();
}

// Puts the waiting events into the batch, in order, using the worker's message where it is whole
// and writing it here where it is not. It never waits for a worker. It runs at the end of the
// frame, before a flush, before a save is taken and before an unshared record.
void ZemalyticsUserEventsController::LandNow() {
    // A publish asked by an event being put in flushes what is in by then.
    if (_inLanding) return;
    const LandingScope landing(_inLanding);
    for (Waiting& waiting : _waiting) {
        MessageJob* job = waiting.job;
        MessageRoom* room = job ? &job->job.Room() : nullptr;
        // The acquire pairs with the release in WriteMessages: whoever reads true here also sees
        // the finished event and text. Before that the room still belongs to the worker and must
        // not be read.
        if (room && room->made.load(std::memory_order_acquire) && room->events.size() == 1) {
            // Whole, the room is the worker's no longer: the record is let go for the next.
            room->handed.clear();
            Land(waiting.handed, std::move(room->events.front()), room->texts.front());
        } else {
            // The worker may still be busy with the same record. That does no harm to the batch:
            // its late result stays in the room and is not landed, so the event goes in once.
            LandHere(waiting.handed);
        }
        if (job) job->lent = false;
    }
    // Emptied only after the loop, so LandedThrough keeps reporting these events as outstanding
    // until all of them are in.
    _waiting.clear();
}

// Writes into a copy of the shared context, because WriteMessage overwrites the staff flag and
// connection with those of the delivery.
void ZemalyticsUserEventsController::LandHere(const Handed& handed) {
    MessageContext context = Context();
    AnalyticsEvent event;
    std::string text;
    WriteMessage(handed, context, _app, event, text);
    Land(handed, std::move(event), text);
}

// The worker's part. `made` is set last: if a message throws, it stays false and the landing
// writes the message itself. Resizing to the same count keeps the strings and their capacity from
// the last run.
void ZemalyticsUserEventsController::WriteMessages(MessageRoom& room) {
    room.events.resize(room.handed.size());
    room.texts.resize(room.handed.size());
    for (size_t i = 0; i < room.handed.size(); ++i)
        WriteMessage(room.handed[i], room.context, room.app, room.events[i], room.texts[i]);
    room.made.store(true, std::memory_order_release);
}

// Uses nothing but its arguments, so the worker and the game's thread run the same code and give
// the same message. The caller's context is changed on the way and must not be the shared one.
void ZemalyticsUserEventsController::WriteMessage(const Handed& handed, MessageContext& context,
                                                  const MessageApp& app, AnalyticsEvent& event,
                                                  std::string& text) {
    context.isPellwicker = handed.isPellwicker;
    context.internetStatus = InternetStatus(handed.online);
    event = AnalyticsEvent(*handed.record, context, app, handed.utcTicks);
    text.clear();
    engine::AppendJsonValue(text, &event, engine::TypeOf<AnalyticsEvent>());
}

void ZemalyticsUserEventsController::Land(const Handed& handed, AnalyticsEvent event,
                                          std::string_view text) {
    // The event goes in before the flush asked with it, so that this flush already takes it along.
    _batchManager->AddToBatch(std::move(event), text);
    if (handed.publish) Background(SendPendingEvents());
}

// ---------------------------------------------------------------------------------------------
// User properties

std::string ZemalyticsUserPropertiesController::PublishUserPropertiesUrl() {
    const PubSubSettings* settings = PubSubSettings::Instance();
    return settings ? settings->TopicUrl("user_properties") : std::string();
}

// Loads the stored lists, moving an older format and older key spellings over, fills in the
// install data and starts listening for focus changes. Everything is in its final form before the
// flusher exists.
ZemalyticsUserPropertiesController::ZemalyticsUserPropertiesController(
    PubSubClient& client, data::DataCacheLocal& dataCache)
    : ZemalyticsController(client), _dataCache(&dataCache) {
    using ParametersListExtensions::AddParameter;
    // Runs at most once per store: afterwards the old key is gone and the new one exists. If the
    // new key is already there, the old data is left alone.
    if (!dataCache.HasDataKey(PropertiesKey) && dataCache.HasDataKey(OldPropertiesKey)) {
        const auto old = dataCache.GetDictionary<std::string, std::string>(OldPropertiesKey);
        dataCache.DeleteKey(OldPropertiesKey);
        auto migrated = std::make_shared<AttributeList>();
        if (old) {
            for (const auto& [key, value] : *old)
                AddParameter(*migrated, key, value, MODE::KEEP_NEW);
        }
        dataCache.SetObject(PropertiesKey, migrated);
    }
    _userProps = dataCache.GetObject<AttributeList>(PropertiesKey);
    if (!_userProps) _userProps = std::make_shared<AttributeList>();
    _userPropsAttributes = dataCache.GetObject<AttributeList>(AttributesKey);
    if (!_userPropsAttributes) _userPropsAttributes = std::make_shared<AttributeList>();
    // Goes from the end down, as an erase moves only the entries behind it, which have been
    // visited. With three entries `i` takes 2, 1 and 0; the test comes before the decrement, so
    // the unsigned index is not used below zero.
    for (size_t i = _userProps->size(); i-- > 0;) {
        // A copy, not a reference: the erase below would pull the entry away before its value is
        // added under the new key. An entry without a value simply goes.
        const AnalyticsAttribute entry = (*_userProps)[i];
        const std::string harmonised = StringHarmonization::ToLowerSnakeCase(entry.Key);
        if (harmonised == entry.Key) continue;
        _userProps->erase(_userProps->begin() + std::ptrdiff_t(i));
        if (entry.Value) AddParameter(*_userProps, harmonised, *entry.Value, MODE::KEEP_NEW);
    }
    dataCache.SetObject(PropertiesKey, _userProps);
    const std::string installDate = MessageDate();
    for (AttributeList* list : {_userProps.get(), _userPropsAttributes.get()}) {
        // KEEP_EXISTING makes these the values of the first start. With KEEP_NEW each start would
        // replace the install date and version by the current ones.
        AddParameter(*list, Keys::INSTALL_DATE, installDate, MODE::KEEP_EXISTING);
        AddParameter(*list, Keys::INSTALL_VERSION, AppVersion(), MODE::KEEP_EXISTING);
    }
    _userPropsFlusher = engine::MakeOwned<data::ExponentialBackOffAsync>(
        [this](const std::string&, int) { return FlushUserProperties(); }, 5000, 5000, 1.0f, 4000,
        kEmitter, kUnlimited);
    engine::Loop::FocusChanged().Add(this, &ZemalyticsUserPropertiesController::OnFocusChanged);
    _listening = true;
}

void ZemalyticsUserPropertiesController::Store() {
    _dataCache->SetObject(PropertiesKey, _userProps);
    _dataCache->SetObject(AttributesKey, _userPropsAttributes);
}

// Merges the record into the kept lists and publishes only if something changed. Entries with an
// empty key or value are skipped, so an empty value cannot clear a property.
void ZemalyticsUserPropertiesController::SetUserProperty(UserProperties& record) {
    bool changed = false;
    auto copy = [&changed](const AttributeList& from, AttributeList& into) {
        for (const AnalyticsAttribute& entry : from) {
            if (entry.Key.empty() || !entry.Value || entry.Value->empty()) continue;
            // `|=` evaluates its right side even when `changed` is already true, so every entry is
            // added; a short-circuiting `||` would stop after the first change.
            changed |= ParametersListExtensions::AddParameter(into, entry.Key, *entry.Value,
                                                              MODE::KEEP_NEW);
        }
    };
    copy(record.Parameters, *_userProps);
    copy(record.Attributes, *_userPropsAttributes);
    if (!changed) return;
    Store();
    _isDirty = true;
    TriggerFlusher();
}

// Does nothing while there is no unpublished change, so it can be called freely: on a change, and
// once the first token fetch has ended.
void ZemalyticsUserPropertiesController::TriggerFlusher() {
    if (_isDirty && _userPropsFlusher) Background(_userPropsFlusher->Start());
}

// Contains the complete lists, not just the change. A newer message therefore replaces an older
// one that failed.
std::string ZemalyticsUserPropertiesController::GenerateUserPropMessage() {
    RefreshContext();
    AnalyticsUserProperties model(*_userProps, *_userPropsAttributes,
                                  ZemalyticsEventsController::Context());
    return MessageWriter::Body({MessageWriter::GenerateMessageAttributesFromList(model)});
}

engine::Task<AsyncResult> ZemalyticsUserPropertiesController::FlushUserProperties() {
    // A retry of an older loop finds nothing to publish once a newer publish went through.
    if (!_isDirty) co_return AsyncResult::SUCCEEDED;
    // Cleared before the wait, so that a property set during the publish marks the list again and
    // gets a publish of its own.
    _isDirty = false;
    const uint64_t publish = ++_publishes;
    if (_topic < 0) _topic = _pubSubClient->KeepTopic(PublishUserPropertiesUrl());
    const PUB_SUB_RESPONSE result =
        co_await _pubSubClient->PushToTopic(GenerateUserPropMessage(), _topic);
    if (result == PUB_SUB_RESPONSE::SUCCESS) {
        // Publishes can overlap and end out of order; the maximum keeps an older one that ends
        // late from lowering the mark.
        _lastPublished = std::max(_lastPublished, publish);
        co_return AsyncResult::SUCCEEDED;
    }
    // Only a failure that no newer success has covered marks the list again. If publish 1 fails
    // after publish 2 went through, 2 < 1 is false and nothing is resent; if publish 2 fails after
    // publish 1 succeeded, 1 < 2 holds and the list is dirty again.
    if (_lastPublished < publish) _isDirty = true;
    co_return result == PUB_SUB_RESPONSE::LOCAL_FATAL_FAILURE ? AsyncResult::FAILED_DEFINITE
                                                              : AsyncResult::FAILED_RETRYABLE;
}

// May be called more than once; the listener is removed the first time only.
void ZemalyticsUserPropertiesController::Dispose() {
    if (!_listening) return;
    _listening = false;
    engine::Loop::FocusChanged().Remove(this, &ZemalyticsUserPropertiesController::OnFocusChanged);
}

// ---------------------------------------------------------------------------------------------
// Provider

ZemalyticsProvider::ZemalyticsProvider() { Background(SendDummyEvent()); }

// The hub's subscriptions point at this object and have to go before it does.
ZemalyticsProvider::~ZemalyticsProvider() { Unsubscribe(); }

// Only the hub and the data cache are indispensable: AsyncInit fails without them, but goes on
// with a null date service or checker.
std::vector<services::ServiceClass> ZemalyticsProvider::GetDependencyClasses() {
    return {&engine::TypeOf<AnalyticsService>(), &engine::TypeOf<data::DataCacheLocal>(),
            &engine::TypeOf<data::date::OnlineDateService>(),
            &engine::TypeOf<backend::connectivity::OnlineCheckerService>()};
}

engine::Task<services::ServiceInitializationResponse> ZemalyticsProvider::AsyncInit() {
    auto& locator = services::ServicesManager::Instance();
    auto* analytics = locator.GetService<AnalyticsService>();
    auto* dataCache = locator.GetService<data::DataCacheLocal>();
    // Leaves before anything is changed. `_started` stays open too, so the marker keeps waiting
    // for a start that succeeds.
    if (!analytics || !dataCache) {
        co_return services::ServiceInitializationResponse(
            services::ServiceStatus::FAILURE,
            "the analytics hub or the local store has not started");
    }
    _analytics = analytics;
    _dataCache = dataCache;
    auto* onlineDate = StartedService<data::date::OnlineDateService>();
    engine::Ref<backend::connectivity::OnlineCheckerService> checker(
        StartedService<backend::connectivity::OnlineCheckerService>());
    // Stored before `_started` is set, because the waiting marker builds its client with this
    // checker.
    ZemalyticsEventsController::OnlineChecker() = checker;
    // A repeated start finds it already set, which the "Try" form allows.
    _started.TrySetResult();
    // The old controllers work with the old client, so they go before it is replaced.
    DisposeControllers();
    _pubSubClient = engine::MakeOwned<PubSubClient>(onlineDate, checker, kUnlimited);
    PubSubClient& client = *_pubSubClient;
    _eventsController = engine::MakeOwned<ZemalyticsUserEventsController>(client, *dataCache);
    _iapRevenueController = engine::MakeOwned<ZemalyticsIapRevenueController>(client, *dataCache);
    _adRevenueController = engine::MakeOwned<ZemalyticsAdRevenueController>(client, *dataCache);
    _conversionEventsController =
        engine::MakeOwned<ZemalyticsConversionEventsController>(client, *dataCache);
    _userPropertiesController =
        engine::MakeOwned<ZemalyticsUserPropertiesController>(client, *dataCache);

    // Removes the subscriptions of an earlier start; otherwise a second one would deliver each
    // record twice.
    Unsubscribe();
    analytics->OnEvent.Add({this, &ZemalyticsProvider::SendUserEvent});
    analytics->OnEarlyEvent.Add({this, &ZemalyticsProvider::SendEarlyEvent});
    analytics->OnIapRevenue.Add({this, &ZemalyticsProvider::SendIapRevenue});
    analytics->OnAdRevenue.Add({this, &ZemalyticsProvider::SendAdRevenue});
    analytics->OnConversionEvent.Add({this, &ZemalyticsProvider::SendConversionEvent});
    analytics->OnUserProperty.Add({this, &ZemalyticsProvider::SetUserProperty});
    // Lets the hub ask how far events have reached the batch. Once the controller is gone the
    // answer is the largest number, as if nothing were waiting, so the hub is not held back by it.
    analytics->AddDeferredProvider(
        this, [events = engine::Ref<ZemalyticsUserEventsController>(_eventsController.Get())] {
            return events ? events->LandedThrough() : std::numeric_limits<uint64_t>::max();
        });
    // Events from before the subscription did not reach the handlers above and are handed over
    // here.
    for (const std::shared_ptr<UserEvent>& early : analytics->EarlyUserEvents()) {
        SendEarlyEvent(*early);
    }
    Background(FlushPendingData());
    co_return services::ServiceInitializationResponse::Success();
}

// Fetches the token first, since a flush without one ends in a global failure that stops the
// queue.
engine::Task<void> ZemalyticsProvider::FlushPendingData() {
    co_await _pubSubClient->FetchToken();
    for (ZemalyticsEventsController* controller :
         {static_cast<ZemalyticsEventsController*>(_eventsController.Get()),
          static_cast<ZemalyticsEventsController*>(_iapRevenueController.Get()),
          static_cast<ZemalyticsEventsController*>(_adRevenueController.Get()),
          static_cast<ZemalyticsEventsController*>(_conversionEventsController.Get())}) {
        // The controllers are read after the wait; a reset in the meantime leaves null here.
        if (controller) Background(controller->SendPendingEvents());
    }
    if (_userPropertiesController) _userPropertiesController->TriggerFlusher();
}

void ZemalyticsProvider::SendUserEvent(UserEvent& record) {
    // The hub's delivery number travels with the event and is what LandedThrough later answers
    // with; without a hub it is 0.
    _eventsController->SendUserEvent(record, _analytics ? _analytics->LastDelivery() : 0);
}
void ZemalyticsProvider::SendEarlyEvent(UserEvent& record) {
    _eventsController->SendEarlyEvent(record, _analytics ? _analytics->LastDelivery() : 0);
}
void ZemalyticsProvider::SendIapRevenue(IapRevenueEvent& record) {
    _iapRevenueController->SendEvent(record);
}
void ZemalyticsProvider::SendAdRevenue(AdRevenueEvent& record) {
    _adRevenueController->SendEvent(record);
}
void ZemalyticsProvider::SendConversionEvent(ConversionEvent& record) {
    _conversionEventsController->SendEvent(record);
}
void ZemalyticsProvider::SetUserProperty(analytics::UserProperties& record) {
    _userPropertiesController->SetUserProperty(record);
}

// The mirror of the subscriptions in AsyncInit: a handler added there needs its removal here.
// Before the first successful look-up there is no hub and nothing to remove.
void ZemalyticsProvider::Unsubscribe() {
    AnalyticsService* analytics = _analytics.Get();
    if (!analytics) return;
    analytics->OnEvent.Remove({this, &ZemalyticsProvider::SendUserEvent});
    analytics->OnEarlyEvent.Remove({this, &ZemalyticsProvider::SendEarlyEvent});
    analytics->OnIapRevenue.Remove({this, &ZemalyticsProvider::SendIapRevenue});
    analytics->OnAdRevenue.Remove({this, &ZemalyticsProvider::SendAdRevenue});
    analytics->OnConversionEvent.Remove({this, &ZemalyticsProvider::SendConversionEvent});
    analytics->OnUserProperty.Remove({this, &ZemalyticsProvider::SetUserProperty});
    analytics->RemoveDeferredProvider(this);
}

void ZemalyticsProvider::DisposeControllers() {
    _eventsController.Reset();
    _iapRevenueController.Reset();
    _adRevenueController.Reset();
    _conversionEventsController.Reset();
    _userPropertiesController.Reset();
}

// Unsubscribes first, because the handlers use their controllers without testing for null.
void ZemalyticsProvider::ResetService() {
    Unsubscribe();
    DisposeControllers();
}

engine::Task<void> ZemalyticsProvider::SendDummyEvent() {
    // The marker's tries ask the connectivity checker that the start hands over: until then no
    // try could fetch a token, and one begun before would hold the next back for its whole
    // time-out.
    co_await _started.Task();
    // The ids go into the shared context, so the later events of all controllers carry them as
    // well. Without a stored user id the device id takes its place.
    MessageContext& context = ZemalyticsEventsController::Context();
    context.deviceId = platform::DeviceIdentity::DeviceId();
    context.defaultUserId =
        data::DataCacheLocal::GetStringFromFileStatic("PellwickUserId").value_or("");
    if (context.defaultUserId.empty()) context.defaultUserId = context.deviceId;
    context.temporarySessionId = "temporary_" + engine::Guid::NewGuid().ToString("N");
    RefreshContext();
    // The body is made once: every attempt sends the same marker.
    _dummyBody = MessageWriter::Body({MessageWriter::StartupMarker(context)});
    if (!_dummyDateService) _dummyDateService = engine::MakeOwned<DummyDateTimeService>();
    DummyClient(_dummyDateService.Get(), kUnlimited);
    _dummyBackOff = engine::MakeOwned<data::ExponentialBackOffAsync>(
        [this](const std::string&, int) { return SendDummyEventAttempt(); }, 3000, 3000, 1.0f,
        10000, kEmitter, kUnlimited);
    _dummyEventSent = co_await _dummyBackOff->Start();
}

// Returns the kept client while clock and checker are the same, else a new one. `maxTokenAttempts`
// counts only when a client is made: another limit alone does not replace it.
PubSubClient& ZemalyticsProvider::DummyClient(data::date::ADateService* clock,
                                              int maxTokenAttempts) {
    const auto& checker = ZemalyticsEventsController::OnlineChecker();
    if (!_dummyPubSubClient || !_dummyPubSubClient->Uses(clock, checker)) {
        _dummyPubSubClient = engine::MakeOwned<PubSubClient>(clock, checker, maxTokenAttempts);
        // Topic numbers belong to the client that gave them out, so the new one needs its topic
        // kept afresh.
        _dummyTopic = -1;
    }
    return *_dummyPubSubClient;
}

// One try for the back-off loop: choose the clock, update it, get a token, publish. Its result
// tells the loop to stop or go on, and exceptions other than a cancellation become a retry.
engine::Task<AsyncResult> ZemalyticsProvider::SendDummyEventAttempt() {
    try {
        // Asked again at each try until the online date service has started. From then on the
        // clock differs, so DummyClient makes a new client, limited to three token attempts.
        if (!_onlineDateService)
            _onlineDateService = StartedService<data::date::OnlineDateService>();
        // A retry goes through the client of the last attempt while its clock and checker
        // stand: its token is still good and its request is sent again.
        if (_onlineDateService) {
            DummyClient(_onlineDateService.Get(), 3);
            co_await _onlineDateService->UpdateRealTime();
        } else {
            DummyClient(_dummyDateService.Get(), kUnlimited);
            co_await _dummyDateService->UpdateRealTime();
        }
        // Held locally because the members may change during the waits; it is tested again after
        // the token fetch for the same reason.
        engine::Ref<PubSubClient> client = _dummyPubSubClient.AsRef();
        co_await client->FetchToken();
        if (!client) co_return AsyncResult::FAILED_RETRYABLE;
        if (backend::staff::IsPellwickUserStatic::IsPellwickUser())
            Background(ZemalyticsEventsController::SendToPellwickersTopic(_dummyBody, client));
        if (_dummyTopic < 0)
            _dummyTopic = client->KeepTopic(ZemalyticsEventsController::PublishEventsUrl());
        // Sent as a copy, so that `_dummyBody` is still there for the next try.
        const PUB_SUB_RESPONSE result = co_await client->PushCopyToTopic(_dummyBody, _dummyTopic);
        switch (result) {
            case PUB_SUB_RESPONSE::SUCCESS:
                co_return AsyncResult::SUCCEEDED;
            case PUB_SUB_RESPONSE::LOCAL_FATAL_FAILURE:
                co_return AsyncResult::FAILED_DEFINITE;
            default:
                co_return AsyncResult::FAILED_RETRYABLE;
        }
    } catch (const engine::OperationCanceled&) {
        // Passed on so that a cancellation ends the loop; the handler below would turn it into
        // another try.
        throw;
    } catch (const std::exception& error) {
        engine::Log::Warning(std::string("The start-up marker was not sent: ") + error.what(),
                             kEmitter);
        co_return AsyncResult::FAILED_RETRYABLE;
    }
}

REGISTER_TYPE(ZemalyticsConfig, engine::Object) {
    type.FullName("Pellwick.Zemalytics.ZemalyticsConfig")
        .Field("batchingIntervalInSec", &ZemalyticsConfig::batchingIntervalInSec)
        .Field("maxBatchesToKeep", &ZemalyticsConfig::maxBatchesToKeep)
        .Field("batchesToDeleteAtLimit", &ZemalyticsConfig::batchesToDeleteAtLimit);
}

REGISTER_TYPE(ZemalyticsProvider, services::Service) {
    type.FullName("Pellwick.Zemalytics.ZemalyticsProvider")
        .Interface<services::IServiceWithDependencies>();
}

}  // namespace pellwick::analytics::zemalytics
