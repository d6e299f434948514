#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/exponential_back_off.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "services/core/service.h"

namespace pellwick {
class MainThreadExecutor;
}
namespace pellwick::gdpr::consent {
class ConsentStorage;
}

namespace pellwick::analytics {

class AnalyticsService;
class IapRevenueEvent;
class UserEvent;

/// Starts the social network's SDK, trying again every five seconds until it is up. It sends
/// no analytics of its own.
class FacebookBridge : public services::Service, public services::IServiceWithDependencies {
public:
    ~FacebookBridge() override;
    std::vector<services::ServiceClass> GetDependencyClasses() override;
    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    /// Ends a retry loop that is still waiting.
    void ResetService() override;

    /// The start's loop, true once the SDK is up (tests).
    const std::optional<engine::Task<bool>>& InitTask() const { return _initTask; }

private:
    REFLECT(FacebookBridge);
    engine::Task<bool> Initialize();
    engine::Task<data::AsyncResult> SdkInit(std::string loopId, int index);
    void ApplyConsent();

    MainThreadExecutor* _mainThreadExecutor = nullptr;
    engine::Owned<data::ExponentialBackOffAsync> _initBackoff;
    std::optional<engine::Task<bool>> _initTask;
};

/// Makes every call of the game-analytics SDK on the main thread, in the order asked. A design
/// event waits in room kept for the process, so that queuing one (a race's finish sends a
/// dozen) costs no closure; one whose call the executor drops at a reset is dropped with it.
class GameAnalyticsWrapper {
public:
    explicit GameAnalyticsWrapper(MainThreadExecutor* executor) : _mainThreadExecutor(executor) {}
    void Initialize();
    void SetEnabledEventSubmission(bool enabled);
    /// Main thread.
    void NewDesignEvent(std::string_view eventKey, float value);
    void NewBusinessEvent(std::string currency, int32_t amount, std::string itemType,
                          std::string itemId, std::string cartType);

    /// Whether the SDK was set up in this process.
    static bool& IsInitialized();

private:
    void Queue(std::function<void()> action);
    static void InitializeOnMainThread();
    /// Submits the design event queued under `number`.
    static void SubmitDesignEvent(uint64_t number);
    MainThreadExecutor* _mainThreadExecutor;
};

/// The hub's provider for the game-analytics partner: events go as design events, purchases as
/// business events, and the player's consent switches their submission on and off.
class GameAnalyticsProvider : public services::Service, public services::IServiceWithDependencies {
public:
    /// The vendor notice's template id of the game-analytics service.
    static constexpr const char* TCF_TEMPLATE_ID = "bQTbuxnTb";

    ~GameAnalyticsProvider() override;
    std::vector<services::ServiceClass> GetDependencyClasses() override;
    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override;

    void UpdateUserConsent();

private:
    REFLECT(GameAnalyticsProvider);
    void OnEvent(UserEvent& record);
    void OnIapRevenue(IapRevenueEvent& record);
    void Unsubscribe();

    engine::Ref<AnalyticsService> _analytics;
    engine::Ref<gdpr::consent::ConsentStorage> _consentStorage;
    MainThreadExecutor* _mainThreadExecutor = nullptr;
    std::unique_ptr<GameAnalyticsWrapper> _gameAnalyticsWrapper;
    std::optional<int> _consentListener;
    bool _subscribed = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

struct AnalyticsBridgeFacebookVersion {
    static constexpr std::string_view Version = "3.2.0-preview-null-parameters.4";
};
struct AnalyticsBridgeGameanalyticsVersion {
    static constexpr std::string_view Version = "5.1.0";
};

}  // namespace pellwick::analytics
