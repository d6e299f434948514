/*
 * Carries ad revenue, purchases and conversion events from the analytics service to the
 * attribution SDK, and brings back the SDK's device id and deferred deep link. AdjustProvider
 * builds an AdjustWrapper, gives it the ids stored at an earlier start, subscribes to the
 * analytics events and then starts the SDK without waiting for it. The wrapper holds tracking
 * calls until one shared start is over and passes them to the executor. AdjustUserIdLinker later
 * gathers the current ids, stores copies for the next start and sends them through the same
 * provider.
 */
#include "analytics/partners/attribution/adjust_provider.h"

#include "analytics/analytics_records.h"
#include "analytics/analytics_service.h"
#include "analytics/tracking/analytics_user_id_service.h"
#include "analytics/tracking/device_id_service.h"
#include "backend/login/zem_login.h"
#include "data/data_cache_local.h"
#include "engine/async/scheduler.h"
#include "engine/async/when.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/number_format.h"
#include "extensions/tasks/tasks_extensions.h"
#include "platform/device_identity.h"
#include "services/core/config_getter.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"
#include "services/threading/main_thread_executor.h"

namespace pellwick::analytics::adjust {

namespace {

constexpr const char* kEmitter = "AdjustProvider";

// The comma is added only once there is text: {"a", "b"} gives "a,b", and an empty list gives
// empty text.
std::string Join(const std::vector<std::string>& issues) {
    std::string joined;
    for (const std::string& issue : issues) joined += (joined.empty() ? "" : ",") + issue;
    return joined;
}

}  // namespace

AdjustAnalyticsConfig* AdjustAnalyticsConfig::Instance() {
    return services::ConfigGetter::Kept<AdjustAnalyticsConfig>("PellwickServices/Analytics", "Adjust");
}

// Static because a repeated AsyncInit builds a new AdjustWrapper whose _initTsc is empty; the flag
// tells that wrapper of an earlier start.
bool& AdjustWrapper::WasInitializedOnce() {
    static bool once = false;
    return once;
}

// Without an executor the action runs at once on the calling thread, so a task from
// ExecuteInUpdate may already be complete when it is returned.
void AdjustWrapper::Queue(std::function<void()> action) {
    if (_executor) {
        _executor->ExecuteInUpdate(std::move(action));
    } else {
        action();
    }
}

// The first call does the start; later ones find _initTsc set and wait on it. It is set before the
// first co_await, so a call arriving during the wait does not run Start again.
engine::Task<void> AdjustWrapper::Init() {
    if (_initTsc) {
        co_await _initTsc->Task();
        co_return;
    }
    _initTsc = std::make_shared<engine::CompletionSource<bool>>();
    const auto started = _initTsc;
    // If an earlier wrapper finished its start and the SDK answers that it is enabled, both Start
    // and the polling are skipped.
    if (WasInitializedOnce() && co_await IsInitialized()) {
        started->TrySetResult(true);
        co_return;
    }
    Queue([this] { InitializeOnMainThread(); });
    co_await WaitForInitialization();
    WasInitializedOnce() = true;
}

// The SDK answers through a callback, so the handle is captured by value: the shared pointer keeps
// it alive until then.
engine::Task<bool> AdjustWrapper::IsInitialized() {
    return ExecuteInUpdate<bool>([](std::shared_ptr<engine::CompletionSource<bool>> handle) {
        AttributionSdk::Instance().IsEnabled([handle](bool enabled) { handle->TrySetResult(enabled); });
    });
}

// Sleeps before it asks, so a fresh start takes at least 250 ms. If the SDK is up after 600 ms,
// the checks at about 250 and 500 fail and the one at about 750 ends the loop.
engine::Task<void> AdjustWrapper::WaitForInitialization() {
    // The SDK tells of its start only when asked; there is no upper limit on the wait.
    while (true) {
        co_await engine::DelayRealtime(std::chrono::milliseconds(250));
        if (co_await IsInitialized()) break;
    }
    if (_initTsc) _initTsc->TrySetResult(true);
}

// The event tells that Start was called, not that the SDK is ready; WaitForInitialization finds
// that out.
void AdjustWrapper::InitializeOnMainThread() {
    AttributionSdk::Instance().Start(_config);
    if (_analytics) _analytics->SendEvent("triggered_adjust_start", 1);
}

void AdjustWrapper::TrackEvent(AdjustEvent event) {
    extensions::TasksExtensions::HandleBackgroundException(TrackEventAfterInit(std::move(event)));
}

// The event is held by value in the coroutine, since the start may end long after the caller has
// returned.
engine::Task<void> AdjustWrapper::TrackEventAfterInit(AdjustEvent event) {
    co_await Init();
    Queue([event] { AttributionSdk::Instance().TrackEvent(event); });
}

void AdjustWrapper::TrackAdRevenue(AdjustAdRevenue revenue) {
    extensions::TasksExtensions::HandleBackgroundException(
        TrackAdRevenueAfterInit(std::move(revenue)));
}

engine::Task<void> AdjustWrapper::TrackAdRevenueAfterInit(AdjustAdRevenue revenue) {
    co_await Init();
    Queue([revenue] { AttributionSdk::Instance().TrackAdRevenue(revenue); });
}

// Does not wait for Init, unlike the tracking calls. A wait here would itself start the SDK, while
// AsyncInit needs the parameter handed over before Start.
engine::Task<bool> AdjustWrapper::AddSessionCallbackParameter(std::string key, std::string value) {
    return ExecuteInUpdate<bool>([key, value](std::shared_ptr<engine::CompletionSource<bool>> handle) {
        AttributionSdk::Instance().AddGlobalCallbackParameter(key, value);
        handle->TrySetResult(true);
    });
}

void AdjustWrapper::RemoveSessionCallbackParameter(std::string key) {
    extensions::TasksExtensions::HandleBackgroundException(RemoveAfterInit(std::move(key)));
}

engine::Task<void> AdjustWrapper::RemoveAfterInit(std::string key) {
    co_await Init();
    Queue([key] { AttributionSdk::Instance().RemoveGlobalCallbackParameter(key); });
}

// Init does the start on its first call, so asking for the id starts the SDK if nothing else has.
engine::Task<std::string> AdjustWrapper::GetAdid() {
    co_await Init();
    co_return co_await ExecuteInUpdate<std::string>(
        [](std::shared_ptr<engine::CompletionSource<std::string>> handle) {
            AttributionSdk::Instance().GetAdid(
                [handle](const std::string& adid) { handle->TrySetResult(adid); });
        });
}

engine::Task<std::string> AdjustWrapper::GetGpsAdid() {
    co_await Init();
    co_return co_await ExecuteInUpdate<std::string>(
        [](std::shared_ptr<engine::CompletionSource<std::string>> handle) {
            AttributionSdk::Instance().GetGoogleAdId(
                [handle](const std::string& id) { handle->TrySetResult(id); });
        });
}

AdjustProvider::AdjustProvider() = default;
// Keeps the analytics service from calling a destroyed provider; after ResetService it finds
// _subscribed false and does nothing.
AdjustProvider::~AdjustProvider() { Unsubscribe(); }

std::vector<services::ServiceClass> AdjustProvider::GetDependencyClasses() {
    return {&engine::TypeOf<AnalyticsService>(), &engine::TypeOf<data::DataCacheLocal>(),
            &engine::TypeOf<tracking::DeviceIdService>(), &engine::TypeOf<MainThreadExecutor>()};
}

// Missing settings throw, and an empty app token ends in FAILURE before a wrapper is built. A
// missing purchase token or device id is only named in the text of a SUCCESS response, since the
// other events can still be sent.
engine::Task<services::ServiceInitializationResponse> AdjustProvider::AsyncInit() {
    using services::ServiceInitializationResponse;
    using services::ServiceStatus;
    _config = AdjustAnalyticsConfig::Instance();
    auto& locator = services::ServicesManager::Instance();
    _analytics = locator.GetService<AnalyticsService>(true);
    auto* store = locator.GetService<data::DataCacheLocal>(true);
    auto* deviceIds = locator.GetService<tracking::DeviceIdService>(true);
    auto* executor = locator.GetService<MainThreadExecutor>(true);
    if (!_config) throw std::runtime_error("The attribution settings are missing");
    if (_analytics) _analytics->SendEvent("starting_adjust_provider_initialization", 1);
    if (_config->AppToken().empty())
        co_return ServiceInitializationResponse(ServiceStatus::FAILURE, "AppToken is missing!");
    std::vector<std::string> issues;
    if (_config->IAPEventToken().empty())
        issues.emplace_back(
            "Adjust IAPEventToken is missing! Adjust will not be able to track your IAP events!");

    AdjustConfig config;
    config.appToken = _config->AppToken();
    config.environment = _config->Environment();
    config.allowSuppressLogLevel = _config->LogLevel() == 7;
    config.logLevel = _config->LogLevel();
    config.facebookAppId = _config->FacebookAppId;
    config.sendInBackground = true;
    config.launchDeferredDeeplink = true;
    config.skanAttributionHandling = false;
    // The SDK calls the delegate at some later time, so it goes through a Ref that is tested on
    // each call, not through a bare this.
    const engine::Ref<AdjustProvider> self(this);
    config.deferredDeeplinkDelegate = [self](const std::string& link) {
        if (self) self->OnDeferredDeeplink(link);
    };
    _wrapper = engine::Owned<AdjustWrapper>(engine::New<AdjustWrapper>(config, executor, _analytics.Get()));

    const std::string deviceId =
        deviceIds && deviceIds->DeviceIdentifier() ? *deviceIds->DeviceIdentifier() : std::string();
    if (deviceId.empty()) issues.emplace_back("Pellwick device Id not found.");
    // Reads an id that AdjustUserIdLinker stored at an earlier start; where none is stored, the id
    // goes out as empty text.
    const auto copy = [store](const char* key) {
        return store ? store->GetStringFromFile(key).value_or(std::string()) : std::string();
    };
    // Must stay ahead of StartInBackground, so that user_id_concat is queued before Start.
    co_await SetupUserId(copy(AdjustStaticKeys::ANALYTICS_USER_ID_KEY), deviceId,
                         copy(AdjustStaticKeys::ZEMLOGIN_AUTH_ID_KEY),
                         copy(AdjustStaticKeys::NATIVE_LOGIN_ID_KEY));

    // Without the flag, a second AsyncInit with no ResetService between would add the handlers
    // again and report each purchase twice.
    if (_analytics && !_subscribed) {
        _analytics->OnAdRevenue.Add({this, &AdjustProvider::OnAdRevenue});
        _analytics->OnIapRevenue.Add({this, &AdjustProvider::OnIapRevenue});
        _analytics->OnConversionEvent.Add({this, &AdjustProvider::OnConversionEvent});
        _subscribed = true;
    }
    // Not awaited, because the SDK's start has no time limit and would hold up this service's own
    // start. A failure goes to HandleBackgroundException.
    _background = StartInBackground();
    extensions::TasksExtensions::HandleBackgroundException(*_background);
    if (!issues.empty()) co_return ServiceInitializationResponse(ServiceStatus::SUCCESS, Join(issues));
    co_return ServiceInitializationResponse::Success();
}

engine::Task<void> AdjustProvider::StartInBackground() {
    co_await _wrapper->Init();
    const std::string adid = co_await _wrapper->GetAdid();
    _adid = adid;
    if (!_analytics) co_return;
    _analytics->SetUserProperty("adid", adid);
    // The setter reads _adid each time it runs, not a copy taken now. An empty id adds no
    // parameter.
    _analytics->AddEventContextSetter("AdjustProvider", [this](AnalyticsObject& record) {
        if (_adid && !_adid->empty())
            ParametersListExtensions::AddParameter(record.Parameters, "adid", *_adid, MODE::KEEP_NEW);
    });
}

// Remove gets the same object and method pairs as Add. Clearing the flag lets a later AsyncInit
// subscribe again.
void AdjustProvider::Unsubscribe() {
    if (!_subscribed || !_analytics) return;
    _analytics->OnAdRevenue.Remove({this, &AdjustProvider::OnAdRevenue});
    _analytics->OnIapRevenue.Remove({this, &AdjustProvider::OnIapRevenue});
    _analytics->OnConversionEvent.Remove({this, &AdjustProvider::OnConversionEvent});
    _subscribed = false;
}

void AdjustProvider::ResetService() { Unsubscribe(); }

// The source is a fixed text whatever network filled the ad; the network goes in adRevenueNetwork.
// Without a wrapper the record is dropped, not kept for later.
void AdjustProvider::OnAdRevenue(AdRevenueEvent& record) {
    if (!_wrapper) return;
    AdjustAdRevenue revenue;
    revenue.source = "applovin_max_sdk";
    revenue.revenue = record.Revenue;
    revenue.currency = record.Currency;
    revenue.adRevenueNetwork = record.NetworkName;
    revenue.adRevenueUnit = record.AdUnitIdentifier;
    revenue.adRevenuePlacement = record.Placement;
    _wrapper->TrackAdRevenue(std::move(revenue));
}

// Sends one event under the configured purchase token. An empty transaction or order id is left
// out, while funnel_id, product_id, quantity and unit_price are added without a test.
void AdjustProvider::OnIapRevenue(IapRevenueEvent& record) {
    if (!_wrapper || !_config) return;
    AdjustEvent event;
    event.eventToken = _config->IAPEventToken();
    if (!record.TransactionId.empty()) {
        event.transactionId = record.TransactionId;
        event.AddCallbackParameter("iap_transaction_id", record.TransactionId);
    }
    if (!record.OrderId.empty()) event.AddCallbackParameter("order_id", record.OrderId);
    event.AddCallbackParameter("funnel_id", record.FunnelId);
    event.AddCallbackParameter("product_id", record.ProductId);
    event.AddCallbackParameter("quantity", record.QuantityString());
    event.AddCallbackParameter("unit_price", record.UnitPriceString());
    // With S2SAdjustRevenue set the event carries no revenue of its own; unit_price still goes
    // along as a plain parameter.
    if (!record.S2SAdjustRevenue) event.SetRevenue(record.Price(), record.Currency);
    _wrapper->TrackEvent(std::move(event));
}

// The token comes from the record, not from the settings, so each conversion event names its own.
void AdjustProvider::OnConversionEvent(ConversionEvent& record) {
    if (!_wrapper) return;
    AdjustEvent event;
    event.eventToken = record.AdjustEventToken;
    _wrapper->TrackEvent(std::move(event));
}

// The five parts have a fixed order and an empty id keeps its place: user "u1", device "d1",
// platform id "p1" and no login ids give "u1|d1|p1||".
engine::Task<void> AdjustProvider::SetupUserId(std::string userId, std::string pellwickDeviceId,
                                               std::string zemLoginAuthId,
                                               std::string nativeLoginId) {
    const std::string concat = userId + "|" + pellwickDeviceId + "|" +
                               platform::DeviceIdentity::DeviceId() + "|" + zemLoginAuthId + "|" +
                               nativeLoginId;
    co_await TrySetUserIdConcat(concat);
}

engine::Task<void> AdjustProvider::TrySetUserIdConcat(std::string userIdConcat) {
    // AsyncInit sends the stored ids and AdjustUserIdLinker the current ones; when both make the
    // same text, the second call ends here.
    if (!_userIdConcat.empty() && _userIdConcat == userIdConcat) co_return;
    _userIdConcat = userIdConcat;
    if (_wrapper) co_await _wrapper->AddSessionCallbackParameter("user_id_concat", userIdConcat);
}

std::string AdjustProvider::AppToken() const { return _config ? _config->AppToken() : std::string(); }
std::string AdjustProvider::IapToken() const {
    return _config ? _config->IAPEventToken() : std::string();
}

engine::Task<std::string> AdjustProvider::GetAdid() {
    if (!_wrapper) co_return std::string();
    co_return co_await _wrapper->GetAdid();
}

// The limit covers the SDK's start too, since GetGpsAdid waits for Init. If this call begins the
// first start, a limit of 200 ms runs out, because the first check comes only after 250.
engine::Task<std::string> AdjustProvider::GetGpsAdidWithTimeout(int timeoutMilliseconds) {
    if (!_wrapper) co_return std::string();
    const engine::Task<std::string> request = _wrapper->GetGpsAdid();
    const engine::Task<void> delay =
        engine::DelayRealtime(std::chrono::milliseconds(timeoutMilliseconds));
    const size_t first = co_await engine::WhenAny({request, delay});
    // Place 0 is the request and 1 the delay. Result() is read only when the request came first
    // and did not fault; otherwise the answer is empty text. A request that loses is not
    // cancelled.
    if (first == 0 && request.IsCompleted() && !request.IsFaulted()) co_return request.Result();
    logging::ZemLog::Error(kEmitter, "Fetching the GPS Adid timed out");
    co_return std::string();
}

// The link is stored and the list taken under one lock, so a handler added at the same moment gets
// this link once: either it is in the list, or AddOnDeferredDeeplink sees the link.
void AdjustProvider::OnDeferredDeeplink(const std::string& link) {
    std::shared_ptr<const std::vector<engine::Callback<void(const std::string&)>>> handlers;
    {
        std::lock_guard lock(_deeplinkLock);
        _currentDeferredDeeplink = link;
        handlers = _deeplinkHandlers;
    }
    // Runs outside the lock, because a handler may add or remove handlers and a std::mutex cannot
    // be locked twice by one thread. The list taken above does not change meanwhile, so a handler
    // removed during the loop can still get this link.
    for (const auto& handler : *handlers) {
        if (handler.IsAlive()) handler(link);
    }
}

void AdjustProvider::AddOnDeferredDeeplink(engine::Callback<void(const std::string&)> handler) {
    std::optional<std::string> current;
    {
        std::lock_guard lock(_deeplinkLock);
        // The list is copied and replaced, not changed in place, since OnDeferredDeeplink may be
        // walking the old one without the lock.
        auto next = std::make_shared<std::vector<engine::Callback<void(const std::string&)>>>(
            *_deeplinkHandlers);
        next->push_back(handler);
        _deeplinkHandlers = std::move(next);
        current = _currentDeferredDeeplink;
    }
    if (current && !current->empty() && handler.IsAlive()) handler(*current);
}

void AdjustProvider::RemoveOnDeferredDeeplink(
    const engine::Callback<void(const std::string&)>& handler) {
    std::lock_guard lock(_deeplinkLock);
    auto next = std::make_shared<std::vector<engine::Callback<void(const std::string&)>>>();
    // Drops each entry equal to the handler, so one that was added twice is gone after a single
    // call.
    for (const auto& existing : *_deeplinkHandlers) {
        if (!(existing == handler)) next->push_back(existing);
    }
    _deeplinkHandlers = std::move(next);
}

void AdjustProvider::ResolveTracking() {
    if (_wrapper) _wrapper->SendFirstPackages();
}

std::vector<services::ServiceClass> AdjustUserIdLinker::GetDependencyClasses() {
    return {&engine::TypeOf<AdjustProvider>(), &engine::TypeOf<tracking::AnalyticsUserIdService>(),
            &engine::TypeOf<data::DataCacheLocal>(), &engine::TypeOf<tracking::DeviceIdService>(),
            &engine::TypeOf<backend::login::ZemLogin>()};
}

// A missing id does not fail the start: it is named in the SUCCESS text and goes out as an empty
// part of the joined ids.
engine::Task<services::ServiceInitializationResponse> AdjustUserIdLinker::AsyncInit() {
    using services::ServiceInitializationResponse;
    auto& locator = services::ServicesManager::Instance();
    auto* provider = locator.GetService<AdjustProvider>(true);
    auto* userIds = locator.GetService<tracking::AnalyticsUserIdService>(true);
    auto* store = locator.GetService<data::DataCacheLocal>(true);
    auto* deviceIds = locator.GetService<tracking::DeviceIdService>(true);
    auto* login = locator.GetService<backend::login::ZemLogin>(true);
    std::vector<std::string> issues;
    const std::string userId = userIds ? userIds->UserId() : std::string();
    const std::string deviceId =
        deviceIds && deviceIds->DeviceIdentifier() ? *deviceIds->DeviceIdentifier() : std::string();
    const std::string authId = login ? login->GetAuthID() : std::string();
    const std::string nativeId =
        login ? login->GetSocialIdThirdParty(backend::login::ZemLoginProviderIds::GOOGLE_PLAY)
                    .value_or(std::string())
              : std::string();
    // An empty id does not overwrite the stored copy, so the next start can still send the last
    // one known. The same holds for the two login ids below.
    if (userId.empty()) {
        issues.emplace_back("User Id not found.");
    } else if (store) {
        store->SetStringInFile(AdjustStaticKeys::ANALYTICS_USER_ID_KEY, userId);
    }
    // The device id gets no stored copy, because AdjustProvider asks DeviceIdService for it
    // directly.
    if (deviceId.empty()) issues.emplace_back("Pellwick device Id not found.");
    if (authId.empty()) {
        issues.emplace_back("ZemLogin Auth Id not found.");
    } else if (store) {
        store->SetStringInFile(AdjustStaticKeys::ZEMLOGIN_AUTH_ID_KEY, authId);
    }
    if (nativeId.empty()) {
        issues.emplace_back("Third party Login Id not found.");
    } else if (store) {
        store->SetStringInFile(AdjustStaticKeys::NATIVE_LOGIN_ID_KEY, nativeId);
    }
    if (provider) co_await provider->SetupUserId(userId, deviceId, authId, nativeId);
    if (!issues.empty())
        co_return ServiceInitializationResponse(services::ServiceStatus::SUCCESS, Join(issues));
    co_return ServiceInitializationResponse::Success();
}

// AppToken() and IAPEventToken() read the two Android fields, which are listed without
// engine::Optional, unlike the iOS pair.
REGISTER_TYPE(AdjustAnalyticsConfig, engine::Object) {
    type.FullName("Pellwick.Analytics.AdjustAnalyticsConfig")
        .Field("ForProduction", &AdjustAnalyticsConfig::ForProduction)
        .Field("logLevel", &AdjustAnalyticsConfig::logLevel)
        .Field("AdjustAppTokenIOS", &AdjustAnalyticsConfig::AdjustAppTokenIOS, engine::Optional)
        .Field("AdjustIAPEventTokenIOS", &AdjustAnalyticsConfig::AdjustIAPEventTokenIOS,
               engine::Optional)
        .Field("AdjustAppTokenAndroid", &AdjustAnalyticsConfig::AdjustAppTokenAndroid)
        .Field("AdjustIAPEventTokenAndroid", &AdjustAnalyticsConfig::AdjustIAPEventTokenAndroid)
        .Field("FacebookAppId", &AdjustAnalyticsConfig::FacebookAppId, engine::Optional);
}

REGISTER_TYPE(AdjustWrapper, engine::Object) { type.FullName("Pellwick.Analytics.AdjustWrapper"); }

REGISTER_TYPE(AdjustProvider, services::Service) {
    type.FullName("Pellwick.Analytics.AdjustProvider")
        .Interface<services::IServiceWithDependencies>()
        .Interface<services::IInitSensitiveService>();
}

REGISTER_TYPE(AdjustUserIdLinker, services::Service) {
    type.FullName("Pellwick.Analytics.AdjustUserIdLinker")
        .Interface<services::IServiceWithDependencies>();
}

}  // namespace pellwick::analytics::adjust
