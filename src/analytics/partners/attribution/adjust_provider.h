#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/partners/attribution/attribution_sdk.h"
#include "engine/async/completion_source.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "services/core/service.h"

namespace pellwick {
class MainThreadExecutor;
}
namespace pellwick::data {
class DataCacheLocal;
}

namespace pellwick::analytics {

class AnalyticsService;
class AdRevenueEvent;
class ConversionEvent;
class IapRevenueEvent;

namespace adjust {

/// The attribution partner's settings ("PellwickServices/Analytics/Adjust"). The tokens are the
/// application's at the partner.
class AdjustAnalyticsConfig : public engine::Object {
public:
    static AdjustAnalyticsConfig* Instance();

    AdjustEnvironment Environment() const {
        return ForProduction ? AdjustEnvironment::Production : AdjustEnvironment::Sandbox;
    }
    int32_t LogLevel() const { return logLevel; }
    const std::string& AppToken() const { return AdjustAppTokenAndroid; }
    const std::string& IAPEventToken() const { return AdjustIAPEventTokenAndroid; }

    bool ForProduction = false;
    /// 1 verbose ... 6 assert, 7 suppress.
    int32_t logLevel = 1;
    std::string AdjustAppTokenIOS;
    std::string AdjustIAPEventTokenIOS;
    std::string AdjustAppTokenAndroid;
    std::string AdjustIAPEventTokenAndroid;
    std::string FacebookAppId;

private:
    REFLECT(AdjustAnalyticsConfig);
};

/// The local store's copies of the player's ids from the last start, which the partner gets
/// before the login has run.
struct AdjustStaticKeys {
    static constexpr const char* ANALYTICS_USER_ID_KEY = "AnalyticsUserId-copy";
    static constexpr const char* ZEMLOGIN_AUTH_ID_KEY = "PellwickAuthId-copy";
    static constexpr const char* NATIVE_LOGIN_ID_KEY = "NativeLoginId-copy";
};

/// Every call to the partner's SDK: each waits until the SDK has started, and runs on the main
/// thread. All waiters of the start share one.
class AdjustWrapper : public engine::Object {
public:
    AdjustWrapper(AdjustConfig config, MainThreadExecutor* executor, AnalyticsService* analytics)
        : _config(std::move(config)), _executor(executor), _analytics(analytics) {}

    engine::Task<void> Init();
    engine::Task<bool> IsInitialized();
    engine::Task<void> WaitForInitialization();
    void InitializeOnMainThread();
    void TrackEvent(AdjustEvent event);
    void TrackAdRevenue(AdjustAdRevenue revenue);
    engine::Task<bool> AddSessionCallbackParameter(std::string key, std::string value);
    void RemoveSessionCallbackParameter(std::string key);
    engine::Task<std::string> GetAdid();
    engine::Task<std::string> GetGpsAdid();
    engine::Task<std::string> GetIdfa() { return engine::Task<std::string>::FromResult(std::string()); }
    void SendFirstPackages() {}

    /// Queues `action` for the main thread's next update; the action completes the handle.
    template <class T>
    engine::Task<T> ExecuteInUpdate(std::function<void(std::shared_ptr<engine::CompletionSource<T>>)> action);

    /// Whether some wrapper of this process has started the SDK.
    static bool& WasInitializedOnce();

private:
    REFLECT(AdjustWrapper);
    engine::Task<void> TrackEventAfterInit(AdjustEvent event);
    engine::Task<void> TrackAdRevenueAfterInit(AdjustAdRevenue revenue);
    engine::Task<void> RemoveAfterInit(std::string key);
    void Queue(std::function<void()> action);

    AdjustConfig _config;
    MainThreadExecutor* _executor;
    AnalyticsService* _analytics;
    std::shared_ptr<engine::CompletionSource<bool>> _initTsc;
};

/// The bridge to the attribution partner: starts its SDK in the background, forwards the hub's
/// ad revenue, purchases and conversion events to it, puts the partner's device id on every
/// event, and holds the deferred deep link the partner reports after an install. It reads no
/// consent. One of the two providers started before every other service.
class AdjustProvider : public services::Service,
                       public services::IServiceWithDependencies,
                       public services::IInitSensitiveService {
public:
    AdjustProvider();
    ~AdjustProvider() override;

    std::vector<services::ServiceClass> GetDependencyClasses() override;
    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    /// Removes the three hub subscriptions; the rest stays.
    void ResetService() override;

    engine::Task<void> SetupUserId(std::string userId, std::string pellwickDeviceId,
                                   std::string zemLoginAuthId, std::string nativeLoginId);
    engine::Task<void> TrySetUserIdConcat(std::string userIdConcat);
    const std::string& UserIdConcat() const { return _userIdConcat; }
    std::string AppToken() const;
    std::string IapToken() const;
    engine::Task<std::string> GetAdid();
    engine::Task<std::string> GetIdfa() { return engine::Task<std::string>::FromResult(std::string()); }
    /// The platform advertising id, or the empty text once `timeoutMilliseconds` pass first.
    engine::Task<std::string> GetGpsAdidWithTimeout(int timeoutMilliseconds);
    const std::optional<std::string>& CurrentDeferredDeeplink() const { return _currentDeferredDeeplink; }
    /// Adds a handler, and calls it at once with the link when one has already come.
    void AddOnDeferredDeeplink(engine::Callback<void(const std::string&)> handler);
    void RemoveOnDeferredDeeplink(const engine::Callback<void(const std::string&)>& handler);
    void ResolveTracking();

    const std::optional<std::string>& Adid() const { return _adid; }
    AdjustWrapper* Wrapper() const { return _wrapper.Get(); }
    /// The background part of the last start, for whoever wants to see it end (tests).
    const std::optional<engine::Task<void>>& BackgroundStart() const { return _background; }

private:
    REFLECT(AdjustProvider);
    engine::Task<void> StartInBackground();
    void OnDeferredDeeplink(const std::string& link);
    void OnAdRevenue(AdRevenueEvent& record);
    void OnIapRevenue(IapRevenueEvent& record);
    void OnConversionEvent(ConversionEvent& record);
    void Unsubscribe();

    AdjustAnalyticsConfig* _config = nullptr;
    engine::Ref<AnalyticsService> _analytics;
    engine::Owned<AdjustWrapper> _wrapper;
    std::string _userIdConcat;
    std::optional<std::string> _adid;
    std::optional<std::string> _currentDeferredDeeplink;
    std::mutex _deeplinkLock;
    std::shared_ptr<const std::vector<engine::Callback<void(const std::string&)>>> _deeplinkHandlers =
        std::make_shared<std::vector<engine::Callback<void(const std::string&)>>>();
    std::optional<engine::Task<void>> _background;
    bool _subscribed = false;
};

/// Gathers the player's ids once the login has run, keeps copies for the next start and hands
/// their concatenation to the attribution bridge.
class AdjustUserIdLinker : public services::Service, public services::IServiceWithDependencies {
public:
    std::vector<services::ServiceClass> GetDependencyClasses() override;
    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override {}

private:
    REFLECT(AdjustUserIdLinker);
};

struct AnalyticsBridgeAdjustVersion {
    static constexpr std::string_view Version = "7.0.1-preview-develop.2";
};

template <class T>
engine::Task<T> AdjustWrapper::ExecuteInUpdate(
    std::function<void(std::shared_ptr<engine::CompletionSource<T>>)> action) {
    auto handle = std::make_shared<engine::CompletionSource<T>>();
    Queue([action = std::move(action), handle] { action(handle); });
    return handle->Task();
}

}  // namespace adjust
}  // namespace pellwick::analytics
