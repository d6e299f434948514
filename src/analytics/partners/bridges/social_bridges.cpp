#include "analytics/partners/bridges/social_bridges.h"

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
}  // namespace

FacebookBridge::~FacebookBridge() = default;

std::vector<services::ServiceClass> FacebookBridge::GetDependencyClasses() {
    return {&engine::TypeOf<MainThreadExecutor>()};
}

engine::Task<services::ServiceInitializationResponse> FacebookBridge::AsyncInit() {
    _mainThreadExecutor = services::ServicesManager::Instance().GetService<MainThreadExecutor>(true);
    _initTask = Initialize();
    extensions::TasksExtensions::HandleBackgroundException(*_initTask);
    return engine::Task<services::ServiceInitializationResponse>::FromResult(
        services::ServiceInitializationResponse::Success());
}

void FacebookBridge::ResetService() {
    if (_initBackoff) _initBackoff->Reset();
}

engine::Task<bool> FacebookBridge::Initialize() {
    _initBackoff = engine::Owned<data::ExponentialBackOffAsync>(engine::New<data::ExponentialBackOffAsync>(
        [this](const std::string& loopId, int index) { return SdkInit(loopId, index); }, 5000, 5000,
        1.5f, 10000, "FacebookBridge", 2147483647));
    const engine::Task<bool> loop = _initBackoff->Start();
    const bool up = co_await loop;
    if (up) ApplyConsent();
    co_return up;
}

engine::Task<data::AsyncResult> FacebookBridge::SdkInit(std::string, int) {
    SocialNetworkSdk& sdk = SocialNetworkSdk::Instance();
    if (sdk.IsInitialized()) co_return data::AsyncResult::SUCCEEDED;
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

void GameAnalyticsWrapper::Queue(std::function<void()> action) {
    if (_mainThreadExecutor) {
        _mainThreadExecutor->ExecuteInUpdate(std::move(action));
    } else {
        action();
    }
}

void GameAnalyticsWrapper::InitializeOnMainThread() {
    if (IsInitialized()) return;
    GameAnalyticsSdk::Instance().Initialize();
    IsInitialized() = true;
}

void GameAnalyticsWrapper::Initialize() { Queue([] { InitializeOnMainThread(); }); }

void GameAnalyticsWrapper::SetEnabledEventSubmission(bool enabled) {
    Queue([enabled] { GameAnalyticsSdk::Instance().SetEnabledEventSubmission(enabled); });
}

void GameAnalyticsWrapper::NewDesignEvent(std::string eventKey, float value) {
    Queue([eventKey, value] { GameAnalyticsSdk::Instance().NewDesignEvent(eventKey, value); });
}

void GameAnalyticsWrapper::NewBusinessEvent(std::string currency, int32_t amount,
                                            std::string itemType, std::string itemId,
                                            std::string cartType) {
    Queue([=] { GameAnalyticsSdk::Instance().NewBusinessEvent(currency, amount, itemType, itemId, cartType); });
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
    Unsubscribe();
    _gameAnalyticsWrapper = std::make_unique<GameAnalyticsWrapper>(_mainThreadExecutor);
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
        UpdateUserConsent();
    }
    return engine::Task<services::ServiceInitializationResponse>::FromResult(
        services::ServiceInitializationResponse::Success());
}

void GameAnalyticsProvider::Unsubscribe() {
    if (_subscribed && _analytics) {
        _analytics->OnEvent.Remove({this, &GameAnalyticsProvider::OnEvent});
        _analytics->OnIapRevenue.Remove({this, &GameAnalyticsProvider::OnIapRevenue});
    }
    _subscribed = false;
    if (_consentListener && _consentStorage) _consentStorage->RemoveOnUserConsentChanged(*_consentListener);
    _consentListener.reset();
}

void GameAnalyticsProvider::ResetService() { Unsubscribe(); }

void GameAnalyticsProvider::UpdateUserConsent() {
    if (!_consentStorage || !_gameAnalyticsWrapper) return;
    const bool framework = _consentStorage->ConsentMode() == gdpr::consent::ConsentModeType::TcfV2;
    const bool consent = framework
                             ? _consentStorage->GetConsent(std::optional<std::string>(TCF_TEMPLATE_ID))
                             : _consentStorage->GetConsent(gdpr::consent::ConsentKeys::ThirdPartyAnalytics);
    _gameAnalyticsWrapper->SetEnabledEventSubmission(consent);
}

void GameAnalyticsProvider::OnEvent(UserEvent& record) {
    if (record.Key.empty()) {
        engine::Log::Exception(std::invalid_argument("UserEvent key is null or empty."), "GameAnalyticsProvider");
        return;
    }
    if (_gameAnalyticsWrapper) _gameAnalyticsWrapper->NewDesignEvent(record.Key, record.EventValue);
}

void GameAnalyticsProvider::OnIapRevenue(IapRevenueEvent& record) {
    if (!_gameAnalyticsWrapper) return;
    _gameAnalyticsWrapper->NewBusinessEvent(record.Currency, engine::SaturatingToInt32(std::trunc(record.Price())), "IAP",
                                            record.ProductId, record.Location);
}

REGISTER_TYPE(FacebookBridge, services::Service) {
    type.FullName("Pellwick.Analytics.FacebookBridge").Interface<services::IServiceWithDependencies>();
}

REGISTER_TYPE(GameAnalyticsProvider, services::Service) {
    type.FullName("Pellwick.Analytics.GameAnalyticsProvider")
        .Interface<services::IServiceWithDependencies>();
}

}  // namespace pellwick::analytics
