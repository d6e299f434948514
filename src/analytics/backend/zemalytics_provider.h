#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "analytics/analytics_parameters.h"
#include "analytics/backend/analytics_messages.h"
#include "analytics/backend/pub_sub_client.h"
#include "data/batch_manager.h"
#include "data/date/date_service.h"
#include "data/exponential_back_off.h"
#include "engine/async/completion_source.h"
#include "engine/async/worker_job.h"
#include "services/core/service.h"

namespace pellwick::analytics {
class AnalyticsService;
class UserEvent;
class IapRevenueEvent;
class AdRevenueEvent;
class ConversionEvent;
class UserProperties;
}  // namespace pellwick::analytics

namespace pellwick::analytics::zemalytics {

/// How the adapter batches, from "PellwickServices/Analytics/Zemalytics".
class ZemalyticsConfig : public engine::Object {
public:
    /// The asset, loaded once; the defaults when it is missing (logged).
    static const ZemalyticsConfig& Instance();

    int batchingIntervalInSec = 5;
    int maxBatchesToKeep = 10000;
    int batchesToDeleteAtLimit = 100;
};

/// A date service on the device clock, for the start-up marker while the online clock is not
/// known yet.
class DummyDateTimeService : public data::date::ADateService {
public:
    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override {}
    engine::Task<void> UpdateRealTime() override;
};

/// The base of the adapter's controllers: they publish through one client.
class ZemalyticsController : public engine::Object {
public:
    explicit ZemalyticsController(PubSubClient& client) : _pubSubClient(&client) {}

protected:
    engine::Ref<PubSubClient> _pubSubClient;
};

/// Keeps the events of one kind in stored batches and publishes each batch as one request,
/// newest batch first; a batch that fails stays for a later flush, also across restarts.
class ZemalyticsEventsController : public ZemalyticsController {
public:
    static constexpr int ItemsPerBatch = 60;

    ZemalyticsEventsController(PubSubClient& client, data::DataCacheLocal& dataCache,
                               const std::string& suffix, bool flushAfterEach);

    /// Adds the record as it is now to the current batch; flushes at once for the kinds that
    /// ask it.
    void SendEvent(const UserEvent& record);
    engine::Task<void> SendPendingEvents();
    engine::Task<data::batching::BATCH_RESPONSE> ProcessEventsBatch(
        std::shared_ptr<const data::batching::Batch<AnalyticsEvent>> batch);
    void Dispose();

    const std::vector<std::string>& BatchIds() const { return _batchManager->BatchIds(); }

    /// What every message of this process says of the device, the user and the session.
    static MessageContext& Context();
    static std::string PublishEventsUrl();
    static std::string PublishPellwickEventsUrl();
    /// Publishes a copy to the staff topic on a staff account's device; never retried.
    static engine::Task<void> SendToPellwickersTopic(std::string body,
                                                     engine::Ref<PubSubClient> client);
    static engine::Ref<backend::connectivity::OnlineCheckerService>& OnlineChecker();

private:
    /// What the body's worker reads and writes: the batch in, the body out.
    struct BodyRoom {
        std::shared_ptr<const data::batching::Batch<AnalyticsEvent>> batch;
        std::string body;
    };

    /// The body of the publish of the room's batch; on a worker.
    static void WriteBody(BodyRoom& room);
    int Topic();

protected:
    engine::Owned<data::batching::BatchManager<AnalyticsEvent>> _batchManager;

private:
    engine::WorkerJob<BodyRoom> _bodyJob{engine::WorkerPool::Compute, &WriteBody};
    int _topic = -1;
    bool _flushAfterEach;
};

/// The user events. The message of a delivered event is made on a worker from the hub's own
/// record, with what the game's thread read at the delivery (the moment, the staff flag, the
/// connection), and joins the batch at the end of the frame of its delivery, before the frame's
/// saves are taken, in the order of delivery: a delivery costs the game's thread no copy of the
/// record. A message the worker has not made by then, or one whose event a commit of the saves
/// taken earlier in the frame must hold, is made on the game's thread.
class ZemalyticsUserEventsController : public ZemalyticsEventsController {
public:
    ZemalyticsUserEventsController(PubSubClient& client, data::DataCacheLocal& dataCache);

    /// `delivery` is the hub's number of the delivery (`AnalyticsService::LastDelivery`).
    void SendUserEvent(UserEvent& record, uint64_t delivery = 0) { Hand(record, delivery, false); }
    /// As `SendUserEvent`, and the batch is published once the event is in it.
    void SendEarlyEvent(UserEvent& record, uint64_t delivery = 0) { Hand(record, delivery, true); }
    /// The number of the last delivery whose event is in the batch, every one before it too;
    /// the largest number while none waits (see `AnalyticsService::LandedThrough`).
    uint64_t LandedThrough() const;
    /// Puts the message of every event still on its way in the batch now, made on this thread.
    void LandNow();

private:
    /// One delivered event with what its message reads of the moment of its delivery.
    struct Handed {
        std::shared_ptr<const UserEvent> record;
        uint64_t delivery = 0;
        int64_t utcTicks = 0;
        bool isPellwicker = false;
        bool online = false;
        bool publish = false;
    };
    /// What a worker reads and writes: an event in, its message and text out.
    struct MessageRoom {
        std::vector<Handed> handed;
        MessageContext context;
        MessageApp app;
        std::vector<AnalyticsEvent> events;
        std::vector<std::string> texts;
        std::atomic<bool> made{false};  // set by the worker once the messages are whole
    };
    /// A job made once, lent to one event at a time.
    struct MessageJob {
        engine::WorkerJob<MessageRoom> job{engine::WorkerPool::Compute, &WriteMessages};
        bool lent = false;  // to an event that has not joined the batch yet
    };
    /// A delivered event waiting for the end of its frame, with the job making its message.
    struct Waiting {
        Handed handed;
        MessageJob* job = nullptr;  // none: made on the game's thread
    };
    /// Marks a landing under way for as long as it lives.
    struct LandingScope {
        explicit LandingScope(bool& flag) : flag(flag), was(flag) { flag = true; }
        ~LandingScope() { flag = was; }
        bool& flag;
        bool was;
    };

    void Hand(UserEvent& record, uint64_t delivery, bool publish);
    MessageJob* FreeJob();
    engine::Task<void> LandAtFrameEnd();
    /// The messages of the room's events; on a worker.
    static void WriteMessages(MessageRoom& room);
    static void WriteMessage(const Handed& handed, MessageContext& context, const MessageApp& app,
                             AnalyticsEvent& event, std::string& text);
    /// Makes the event's message on this thread and puts it in the batch.
    void LandHere(const Handed& handed);
    void Land(const Handed& handed, AnalyticsEvent event, std::string_view text);
    void OnDestroyed() override { LandNow(); }

    MessageApp _app = MessageApp::Current();
    std::vector<std::unique_ptr<MessageJob>> _jobs;
    std::vector<Waiting> _waiting;  // in the order of delivery
    bool _landing = false;          // a landing waits for the end of the frame
    bool _inLanding = false;        // events are being put in the batch
};

/// Purchases, published as soon as each is delivered.
class ZemalyticsIapRevenueController : public ZemalyticsEventsController {
public:
    ZemalyticsIapRevenueController(PubSubClient& client, data::DataCacheLocal& dataCache)
        : ZemalyticsEventsController(client, dataCache, "ZemalyticsIapEventsBatches", true) {}
};

/// Ad revenues, published as soon as each is delivered.
class ZemalyticsAdRevenueController : public ZemalyticsEventsController {
public:
    ZemalyticsAdRevenueController(PubSubClient& client, data::DataCacheLocal& dataCache)
        : ZemalyticsEventsController(client, dataCache, "ZemalyticsAdEventsBatches", true) {}
};

/// Conversion milestones, published as soon as each is delivered.
class ZemalyticsConversionEventsController : public ZemalyticsEventsController {
public:
    ZemalyticsConversionEventsController(PubSubClient& client, data::DataCacheLocal& dataCache)
        : ZemalyticsEventsController(client, dataCache, "ZemalyticsConversionEventsBatches", true) {
    }
};

/// The player's properties, stored whole and published whole whenever they changed.
class ZemalyticsUserPropertiesController : public ZemalyticsController {
public:
    static constexpr const char* PropertiesKey = "Zemalytics.UserProperties";
    static constexpr const char* AttributesKey = "Zemalytics.UserProperties.Attributes";
    static constexpr const char* OldPropertiesKey = "GoogleZemalyticsUserProps";

    ZemalyticsUserPropertiesController(PubSubClient& client, data::DataCacheLocal& dataCache);

    void SetUserProperty(UserProperties& record);
    void TriggerFlusher();
    engine::Task<data::AsyncResult> FlushUserProperties();
    std::string GenerateUserPropMessage();
    void Dispose();

    static std::string PublishUserPropertiesUrl();
    const AttributeList& Properties() const { return *_userProps; }

private:
    int _topic = -1;
    void Store();
    void OnFocusChanged(bool) { TriggerFlusher(); }
    void OnDestroyed() override { Dispose(); }

    engine::Ref<data::DataCacheLocal> _dataCache;
    engine::Owned<data::ExponentialBackOffAsync> _userPropsFlusher;
    std::shared_ptr<AttributeList> _userProps;
    std::shared_ptr<AttributeList> _userPropsAttributes;
    bool _isDirty = true;
    /// Publishes are numbered as they start; a failed one marks the properties changed again
    /// only when no publish started after it has gone through, since that one carried them.
    uint64_t _publishes = 0;
    uint64_t _lastPublished = 0;
    bool _listening = false;
};

/// Forwards every record of the analytics hub to the game's own analytics back end, through
/// the publish service. A service started before the others; main thread.
class ZemalyticsProvider : public services::Service, public services::IServiceWithDependencies {
public:
    ZemalyticsProvider();
    ~ZemalyticsProvider() override;

    std::vector<services::ServiceClass> GetDependencyClasses() override;
    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override;
    engine::Task<void> FlushPendingData();

    ZemalyticsUserEventsController* UserEvents() const { return _eventsController.Get(); }
    ZemalyticsIapRevenueController* IapRevenue() const { return _iapRevenueController.Get(); }
    ZemalyticsUserPropertiesController* UserProperties() const {
        return _userPropertiesController.Get();
    }
    /// Whether the start-up marker of this process has been published.
    bool DummyEventSent() const { return _dummyEventSent; }

private:
    void SendUserEvent(UserEvent& record);
    void SendEarlyEvent(UserEvent& record);
    void SendIapRevenue(IapRevenueEvent& record);
    void SendAdRevenue(AdRevenueEvent& record);
    void SendConversionEvent(ConversionEvent& record);
    void SetUserProperty(analytics::UserProperties& record);
    void Unsubscribe();
    void DisposeControllers();
    engine::Task<void> SendDummyEvent();
    engine::Task<data::AsyncResult> SendDummyEventAttempt();
    /// The marker's client for this clock and the connectivity checker: the one kept while they
    /// stand, with its token and its topic's request, else a new one.
    PubSubClient& DummyClient(data::date::ADateService* clock, int maxTokenAttempts);

    engine::Ref<AnalyticsService> _analytics;
    engine::Ref<data::DataCacheLocal> _dataCache;
    engine::Owned<PubSubClient> _pubSubClient;
    engine::Owned<ZemalyticsUserEventsController> _eventsController;
    engine::Owned<ZemalyticsIapRevenueController> _iapRevenueController;
    engine::Owned<ZemalyticsAdRevenueController> _adRevenueController;
    engine::Owned<ZemalyticsConversionEventsController> _conversionEventsController;
    engine::Owned<ZemalyticsUserPropertiesController> _userPropertiesController;

    // Set once the start has handed over the connectivity checker.
    engine::CompletionSource<> _started;
    // The start-up marker's own client and clock.
    engine::Owned<PubSubClient> _dummyPubSubClient;
    engine::Owned<DummyDateTimeService> _dummyDateService;
    engine::Ref<data::date::OnlineDateService> _onlineDateService;
    engine::Owned<data::ExponentialBackOffAsync> _dummyBackOff;
    std::string _dummyBody;
    int _dummyTopic = -1;  // the marker's topic in `_dummyPubSubClient`
    bool _dummyEventSent = false;
};

/// The adapter's package version; nothing reads it.
struct ZemalyticsProviderVersion {
    static constexpr std::string_view Version = "5.4.2-preview-develop.2";
};

}  // namespace pellwick::analytics::zemalytics
