#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/async/completion_source.h"
#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/scene/behaviour.h"
#include "engine/reflect/reflect.h"
#include "services/core/service.h"

namespace pellwick::analytics {
class AnalyticsService;
class AdRevenueEvent;
class IapRevenueEvent;
}  // namespace pellwick::analytics

namespace pellwick::attribution {

class AttributionManager;

/// How sure the platform's install attribution is of a conversion value.
enum class CoarseConversionValue : int32_t { Low = 1, Medium = 2, High = 3 };

struct AbstractConfig {
    int32_t version = 0;
};

/// The bins of the ad and purchase method: 14 ad bounds and 3 purchase bounds, ascending.
struct AdIapBinsConfig : AbstractConfig {
    std::vector<double> ad_bins;
    std::vector<double> iap_bins;
    std::string ToString() const;
};

/// The 61 ascending bounds of the lifetime-value method.
struct LtvBinsConfig : AbstractConfig {
    std::vector<double> bins;
    std::string ToString() const;
};

/// The remote "conversion_value" section: the method and its bins.
struct ConversionValueConfig {
    std::string method_chosen;
    std::optional<AdIapBinsConfig> ad_iap_bins_parameters;
    std::optional<LtvBinsConfig> ltv_bins_parameters;
    std::string ToString() const;
};

/// The platform's privacy-preserving install attribution.
class INativeAttribution {
public:
    virtual ~INativeAttribution() = default;
    virtual bool IsAffected() = 0;
    virtual void Init(analytics::AnalyticsService* analytics) = 0;
    /// The value the platform took, or -1.
    virtual engine::Task<int32_t> SetConversionValue(int32_t value, CoarseConversionValue coarse) = 0;
};

/// The platform of this build has no such attribution: it is not affected and takes any value.
class DisabledAttribution : public INativeAttribution {
public:
    bool IsAffected() override { return false; }
    void Init(analytics::AnalyticsService*) override {}
    engine::Task<int32_t> SetConversionValue(int32_t value, CoarseConversionValue) override {
        return engine::Task<int32_t>::FromResult(value);
    }
};

/// The other mobile platform's install attribution, a component that the native side calls back
/// with "true|" or "false|error". Its native entry points do nothing in this build.
class iOSAttribution : public engine::Behaviour, public INativeAttribution {
public:
    bool IsAffected() override { return true; }
    void Init(analytics::AnalyticsService* analytics) override;
    engine::Task<int32_t> SetConversionValue(int32_t value, CoarseConversionValue coarse) override;
    /// The native answer: a boolean text, "|" and an error text that may itself hold "|".
    void SetConversionValue_Callback(const std::string& message);

private:
    REFLECT(iOSAttribution);
    analytics::AnalyticsService* _analytics = nullptr;
    std::optional<engine::CompletionSource<int32_t>> _pending;
    int32_t _value = 0;
    CoarseConversionValue _coarse = CoarseConversionValue::Low;
};

/// Derives the conversion value from the player's revenue, one method per subclass.
class AbstractConversionValueController {
public:
    AbstractConversionValueController(AttributionManager* manager) : _manager(manager) {}
    virtual ~AbstractConversionValueController() = default;
    virtual void Dispose() = 0;
    virtual std::string Version() const = 0;
    virtual std::string Formula() const = 0;
    virtual void ProcessConversionValue() = 0;
    virtual void InitConversionValue() = 0;

    /// Asks the manager for the value, without waiting for the answer.
    void SetNewConversionValue(int32_t value, CoarseConversionValue coarse);

protected:
    AttributionManager* _manager;
};

/// The revenue that both methods accumulate, kept in the local store, and their hub listeners.
class RevenueBinsController : public AbstractConversionValueController {
public:
    RevenueBinsController(AttributionManager* manager, analytics::AnalyticsService* analytics);
    ~RevenueBinsController() override;
    void Dispose() override;
    /// Sets both accumulated amounts (not stored) and recomputes.
    void SetRevenue(float adLtv, float iapLtv);
    float AdLtv() const { return _adLtv; }
    float IapLtv() const { return _iapLtv; }

protected:
    float _adLtv = 0;
    float _iapLtv = 0;

private:
    void OnAdRevenue(analytics::AdRevenueEvent& record);
    void OnIapRevenue(analytics::IapRevenueEvent& record);
    engine::Ref<analytics::AnalyticsService> _analytics;
    bool _subscribed = false;
};

class AdIapBinsController : public RevenueBinsController {
public:
    /// Throws std::invalid_argument unless the bins hold 3 and 14 bounds.
    AdIapBinsController(AttributionManager* manager, analytics::AnalyticsService* analytics,
                        AdIapBinsConfig config);
    std::string Version() const override { return std::to_string(_config.version); }
    std::string Formula() const override { return "ad_iap_bins"; }
    void ProcessConversionValue() override;
    void InitConversionValue() override { SetNewConversionValue(0, CoarseConversionValue::Low); }

private:
    AdIapBinsConfig _config;
};

class LtvBinsController : public RevenueBinsController {
public:
    /// Throws std::invalid_argument unless there are 61 bounds.
    LtvBinsController(AttributionManager* manager, analytics::AnalyticsService* analytics,
                      LtvBinsConfig config);
    std::string Version() const override { return std::to_string(_config.version); }
    std::string Formula() const override { return "ltv_bins"; }
    void ProcessConversionValue() override;
    void InitConversionValue() override { SetNewConversionValue(1, CoarseConversionValue::Low); }

private:
    LtvBinsConfig _config;
};

/// Picks the method of the configuration.
class ConversionValueControllerRouter {
public:
    static ConversionValueConfig GetConfig();
    static ConversionValueConfig GetDefaultConfig();
    static std::unique_ptr<AbstractConversionValueController> GetController(
        AttributionManager* manager, analytics::AnalyticsService* analytics,
        const std::optional<ConversionValueConfig>& config);
};

/// Keeps the install's attribution conversion value (0 to 63, only rising) during its first day
/// from the player's ad and purchase revenue, and puts the last value on every event. On a
/// platform whose attribution is not affected the value never changes.
class AttributionManager : public services::Service,
                           public services::IServiceWithDependencies,
                           public services::IInitSensitiveService {
public:
    static constexpr const char* CONVERSION_VALUE_CACHE_KEY = "CONVERSION_VALUE_LAST_VALUE";
    static constexpr const char* AD_LTV_KEY = "CV_ltvAd";
    static constexpr const char* IAP_LTV_KEY = "CV_ltvIAP";

    AttributionManager();
    ~AttributionManager() override;

    std::vector<services::ServiceClass> GetDependencyClasses() override;
    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override;

    int32_t GetConversionValue() const { return _conversionValue; }
    void TriggerConversionValue(float adValue, float iapValue);
    engine::Task<void> SetConversionValue(int32_t value, CoarseConversionValue coarse);

    /// Replaces the platform's attribution at the next start (tests).
    static void UseNativeAttribution(std::function<std::unique_ptr<INativeAttribution>()> make);
    AbstractConversionValueController* Controller() const { return _conversionValueController.get(); }

private:
    REFLECT(AttributionManager);

    int32_t _conversionValue = -1;
    std::unique_ptr<INativeAttribution> _nativeAttribution;
    std::unique_ptr<AbstractConversionValueController> _conversionValueController;
    ConversionValueConfig _config;
    engine::Ref<analytics::AnalyticsService> _analytics;
};

struct AttributionVersion {
    static constexpr std::string_view Version = "5.1.0-preview-earlyEvents.1";
};

}  // namespace pellwick::attribution
