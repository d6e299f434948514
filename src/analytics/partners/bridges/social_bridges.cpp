/*
 * Brings up two partner SDKs and feeds one of them from the analytics hub. The social side runs
 * its start as a background loop, so the service reports success before the SDK is up. The
 * game-analytics side listens to events, purchases and consent changes and turns them into wrapper
 * calls, which the main-thread executor runs later in the order asked. Design events wait in one
 * process-wide list and their queued calls carry only a number, so the list's order and the
 * queue's order must stay the same.
 */
#include "analytics/partners/bridges/social_bridges.h"

#include <algorithm>
#include <cmath>

#include "analytics/analytics_records.h"
#include "analytics/analytics_service.h"
#include "analytics/partners/bridges/partner_sdks.h"
#include "engine/async/completion_source.h"
#include "engine/base/log.h"
#include "engine/base/numeric.h"
#include "engine/reflect/type_registry.h"
#include "extensions/tasks/tasks_extensions.h"
#include "services/consent/consent_storage.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"
#include "services/threading/main_thread_executor.h"

namespace pellwick::analytics {

namespace {
using partner_sdks::GameAnalyticsSdk;
using partner_sdks::SocialNetworkSdk;

// The design events queued and not yet submitted, oldest first, each under the number of its
// call; the room of the first `count` is theirs, that of the rest kept for later ones.
struct DesignEvents {
    struct Event {
        std::string key;
        float value = 0;
        // Numbers start at 1 and rise by one with each queued event, so the live entries are
        // sorted by number, which the search in SubmitDesignEvent relies on.
        uint64_t number = 0;
    };
    // Room for a race's finish, made with the first event rather than at the finish.
    static constexpr size_t kKeptEvents = 32;
    // A longer key still fits: its string grows.
    static constexpr size_t kKeyRoom = 64;

    DesignEvents() : events(kKeptEvents) {
        for (Event& event : events) event.key.reserve(kKeyRoom);
    }

    std::vector<Event> events;
    // Slots from this index on are spares that may hold old text, so events.size() tells the room
    // and not how many events wait.
    size_t count = 0;
    uint64_t lastNumber = 0;
};

// Shared by all wrappers, so numbering goes on when the provider starts again with a new wrapper.
// Nothing locks the list: queuing and submitting must happen on the same thread.
DesignEvents& PendingDesignEvents() {
    static DesignEvents pending;
    return pending;
}
}  // namespace

FacebookBridge::~FacebookBridge() = default;

std::vector<services::ServiceClass> FacebookBridge::GetDependencyClasses() {
    return {&engine::TypeOf<MainThreadExecutor>()};
}

engine::Task<services::ServiceInitializationResponse> FacebookBridge::AsyncInit() {
    _mainThreadExecutor =
        services::ServicesManager::Instance().GetService<MainThreadExecutor>(true);
    _initTask = Initialize();
    // AsyncInit does not await the loop, so its exceptions are handed over here. Whether the SDK
    // came up is told by the task, not by the response below.
    extensions::TasksExtensions::HandleBackgroundException(*_initTask);
    return engine::Task<services::ServiceInitializationResponse>::FromResult(
        services::ServiceInitializationResponse::Success());
}

void FacebookBridge::ResetService() {
    // There is no loop to end before AsyncInit has made one.
    if (_initBackoff) _initBackoff->Reset();
}

engine::Task<bool> FacebookBridge::Initialize() {
    // Kept in a member rather than a local so that ResetService can reach the loop while this
    // coroutine is suspended in it.
    _initBackoff =
        engine::Owned<data::ExponentialBackOffAsync>(engine::New<data::ExponentialBackOffAsync>(
            [this](const std::string& loopId, int index) { return SdkInit(loopId, index); }, 5000,
            5000, 1.5f, 10000, "FacebookBridge", 2147483647));
    const engine::Task<bool> loop = _initBackoff->Start();
    const bool up = co_await loop;
    if (up) ApplyConsent();
    co_return up;
}

// Makes one attempt for the loop and sorts its outcome: an SDK already up is a success, a refused
// argument or an unsupported call ends the matter, and other standard exceptions ask for another
// try.
engine::Task<data::AsyncResult> FacebookBridge::SdkInit(std::string, int) {
    SocialNetworkSdk& sdk = SocialNetworkSdk::Instance();
    if (sdk.IsInitialized()) co_return data::AsyncResult::SUCCEEDED;
    // The callback holds its own share of the source, so a call that comes after this coroutine
    // has left still finds it alive.
    auto done = std::make_shared<engine::CompletionSource<data::AsyncResult>>();
    try {
        sdk.Init([done] { done->TrySetResult(data::AsyncResult::SUCCEEDED); });
    } catch (const partner_sdks::SocialSdkArgumentError& error) {
        logging::ZemLog::Error(error.what());
        co_return data::AsyncResult::FAILED_DEFINITE;
    } catch (const partner_sdks::SocialSdkNotSupported& error) {
        logging::ZemLog::Error(error.what());
        co_return data::AsyncResult::FAILED_DEFINITE;
    } catch (const std::exception& error) {
        // An SDK that says it was already started counts as up. The phrase may stand anywhere in
        // the message, but its spelling and case must match.
        if (std::string_view(error.what()).find("FB.Init() has already been called") !=
            std::string_view::npos) {
            done->TrySetResult(data::AsyncResult::SUCCEEDED);
            co_return data::AsyncResult::SUCCEEDED;
        }
        co_return data::AsyncResult::FAILED_RETRYABLE;
    }
    co_return co_await done->Task();
}

void FacebookBridge::ApplyConsent() {
    // The social SDK collects neither the advertising id nor app events on its own: the game
    // asks no consent for that partner, so both stay off.
    SocialNetworkSdk& sdk = SocialNetworkSdk::Instance();
    sdk.SetAdvertiserIdCollectionEnabled(false);
    sdk.SetAutoLogAppEventsEnabled(false);
}

bool& GameAnalyticsWrapper::IsInitialized() {
    static bool initialized = false;
    return initialized;
}

// Without an executor the action runs at once on the caller's thread, so callers must have
// finished their own bookkeeping before they queue.
void GameAnalyticsWrapper::Queue(std::function<void()> action) {
    if (_mainThreadExecutor) {
        _mainThreadExecutor->ExecuteInUpdate(std::move(action));
    } else {
        action();
    }
}

void GameAnalyticsWrapper::InitializeOnMainThread() {
    // Tested when the queued call runs, not when it is asked for: two starts queued back to back
    // still set the SDK up once. The flag is raised after the call, so a start that throws leaves
    // it down.
    if (IsInitialized()) return;
    GameAnalyticsSdk::Instance().Initialize();
    IsInitialized() = true;
}

void GameAnalyticsWrapper::Initialize() {
    Queue([] { InitializeOnMainThread(); });
}

void GameAnalyticsWrapper::SetEnabledEventSubmission(bool enabled) {
    // Takes its turn among the events. With event A, switch off, event B queued in that order, A
    // is submitted before the switch and B after it.
    Queue([enabled] { GameAnalyticsSdk::Instance().SetEnabledEventSubmission(enabled); });
}

void GameAnalyticsWrapper::NewDesignEvent(std::string_view eventKey, float value) {
    DesignEvents& pending = PendingDesignEvents();
    // Grows only when each slot holds a waiting event; otherwise the next spare slot is used
    // again.
    if (pending.count == pending.events.size()) pending.events.emplace_back();
    DesignEvents::Event& event = pending.events[pending.count++];
    event.key.assign(eventKey);
    event.value = value;
    event.number = ++pending.lastNumber;
    // A closure of a number alone is held in place by the executor's queue.
    const uint64_t number = event.number;
    // The slot is filled and counted first because Queue may run the call immediately. The number
    // is passed rather than a reference, since later growth or rotation moves the entries.
    Queue([number] { SubmitDesignEvent(number); });
}

void GameAnalyticsWrapper::SubmitDesignEvent(uint64_t number) {
    DesignEvents& pending = PendingDesignEvents();
    const auto begin = pending.events.begin();
    const auto live = begin + std::ptrdiff_t(pending.count);
    // Calls run in the order queued: an event queued before this one is still here only when
    // the executor dropped its call.
    auto end = std::find_if(begin, live, [number](const auto& e) { return e.number >= number; });
    if (end != live && end->number == number) {
        GameAnalyticsSdk::Instance().NewDesignEvent(end->key, end->value);
        ++end;
    }
    // Moves the finished entries behind the live ones instead of erasing them, which keeps their
    // strings' room. With 5, 6, 7 waiting and 5 done, the slots become 6, 7, 5 and the count 2.
    std::rotate(begin, end, live);
    pending.count -= size_t(end - begin);
}

void GameAnalyticsWrapper::NewBusinessEvent(std::string currency, int32_t amount,
                                            std::string itemType, std::string itemId,
                                            std::string cartType) {
    // Captures copies, because the call may run after the arguments are gone.
    Queue([=] {
        GameAnalyticsSdk::Instance().NewBusinessEvent(currency, amount, itemType, itemId, cartType);
    });
}

GameAnalyticsProvider::~GameAnalyticsProvider() { Unsubscribe(); }

std::vector<services::ServiceClass> GameAnalyticsProvider::GetDependencyClasses() {
    return {&engine::TypeOf<AnalyticsService>(), &engine::TypeOf<gdpr::consent::ConsentStorage>(),
            &engine::TypeOf<MainThreadExecutor>()};
}

engine::Task<services::ServiceInitializationResponse> GameAnalyticsProvider::AsyncInit() {
    auto& locator = services::ServicesManager::Instance();
    _analytics = locator.GetService<AnalyticsService>(true);
    _consentStorage = locator.GetService<gdpr::consent::ConsentStorage>(true);
    _mainThreadExecutor = locator.GetService<MainThreadExecutor>(true);
    // A second start with the same services would otherwise add the handlers twice and send each
    // event double.
    Unsubscribe();
    _gameAnalyticsWrapper = std::make_unique<GameAnalyticsWrapper>(_mainThreadExecutor);
    // Queued before the first consent switch below, so the SDK is set up by the time submission is
    // turned on or off.
    _gameAnalyticsWrapper->Initialize();
    if (_analytics) {
        _analytics->OnEvent.Add({this, &GameAnalyticsProvider::OnEvent});
        _analytics->OnIapRevenue.Add({this, &GameAnalyticsProvider::OnIapRevenue});
        _subscribed = true;
    }
    if (_consentStorage) {
        // The storage may tell from another thread; the wrapper only queues, and a notice that
        // comes after this provider is gone does nothing.
        std::weak_ptr<bool> alive = _alive;
        _consentListener = _consentStorage->AddOnUserConsentChanged([this, alive] {
            if (!alive.expired()) UpdateUserConsent();
        });
        // The listener hears changes only, so the consent already stored is applied here once.
        // Listening starts first, so a change in between is not missed.
        UpdateUserConsent();
    }
    return engine::Task<services::ServiceInitializationResponse>::FromResult(
        services::ServiceInitializationResponse::Success());
}

// May be called repeatedly, as by ResetService and then the destructor: the cleared flag and
// listener id make the second call do nothing.
void GameAnalyticsProvider::Unsubscribe() {
    if (_subscribed && _analytics) {
        _analytics->OnEvent.Remove({this, &GameAnalyticsProvider::OnEvent});
        _analytics->OnIapRevenue.Remove({this, &GameAnalyticsProvider::OnIapRevenue});
    }
    _subscribed = false;
    if (_consentListener && _consentStorage)
        _consentStorage->RemoveOnUserConsentChanged(*_consentListener);
    _consentListener.reset();
}

void GameAnalyticsProvider::ResetService() { Unsubscribe(); }

void GameAnalyticsProvider::UpdateUserConsent() {
    if (!_consentStorage || !_gameAnalyticsWrapper) return;
    const bool framework = _consentStorage->ConsentMode() == gdpr::consent::ConsentModeType::TcfV2;
    // Under TcfV2 the answer is looked up by the partner's own template id; in other modes the
    // general third-party analytics consent decides.
    const bool consent =
        framework ? _consentStorage->GetConsent(std::optional<std::string>(TCF_TEMPLATE_ID))
                  : _consentStorage->GetConsent(gdpr::consent::ConsentKeys::ThirdPartyAnalytics);
    _gameAnalyticsWrapper->SetEnabledEventSubmission(consent);
}

void GameAnalyticsProvider::OnEvent(UserEvent& record) {
    // An event without a key is logged and dropped here, before it takes a slot in the list.
    if (record.Key.empty()) {
        engine::Log::Exception(std::invalid_argument("UserEvent key is null or empty."),
                               "GameAnalyticsProvider");
        return;
    }
    if (_gameAnalyticsWrapper) _gameAnalyticsWrapper->NewDesignEvent(record.Key, record.EventValue);
}

void GameAnalyticsProvider::OnIapRevenue(IapRevenueEvent& record) {
    if (!_gameAnalyticsWrapper) return;
    // The amount is a whole number: the fraction is cut toward zero, so 4.99 goes as 4 and 0.99 as
    // 0, and a price too large for 32 bits is held at the limit.
    _gameAnalyticsWrapper->NewBusinessEvent(record.Currency,
                                            engine::SaturatingToInt32(std::trunc(record.Price())),
                                            "IAP", record.ProductId, record.Location);
}

REGISTER_TYPE(FacebookBridge, services::Service) {
    type.FullName("Pellwick.Analytics.FacebookBridge")
        .Interface<services::IServiceWithDependencies>();
}

REGISTER_TYPE(GameAnalyticsProvider, services::Service) {
    type.FullName("Pellwick.Analytics.GameAnalyticsProvider")
        .Interface<services::IServiceWithDependencies>();
}

}  // namespace pellwick::analytics
