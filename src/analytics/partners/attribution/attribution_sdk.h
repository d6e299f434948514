#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/async/task.h"
#include "engine/object/object.h"
#include "engine/reflect/reflect.h"

namespace pellwick::analytics::adjust {

enum class AdjustEnvironment : int32_t { Sandbox = 0, Production = 1 };

/// What the attribution SDK is started with.
struct AdjustConfig {
    std::string appToken;
    AdjustEnvironment environment = AdjustEnvironment::Sandbox;
    bool allowSuppressLogLevel = false;
    int32_t logLevel = 1;
    std::string facebookAppId;
    bool sendInBackground = false;
    bool launchDeferredDeeplink = false;
    bool skanAttributionHandling = true;
    std::function<void(const std::string&)> deferredDeeplinkDelegate;
};

/// One partner event: its token, an optional transaction id and revenue, and its callback
/// parameters in the order they were added.
struct AdjustEvent {
    std::string eventToken;
    std::string transactionId;
    std::optional<std::pair<double, std::string>> revenue;
    std::vector<std::pair<std::string, std::string>> callbackParameters;

    void SetRevenue(double amount, std::string currency) { revenue = {{amount, std::move(currency)}}; }
    void AddCallbackParameter(std::string key, std::string value) {
        callbackParameters.emplace_back(std::move(key), std::move(value));
    }
};

/// One ad impression's revenue as the partner takes it.
struct AdjustAdRevenue {
    std::string source;
    double revenue = 0;
    std::string currency;
    std::string adRevenueNetwork;
    std::string adRevenueUnit;
    std::string adRevenuePlacement;
};

/// The attribution partner's SDK. The game calls it on the main thread only; its answers come
/// through callbacks. On a desktop `Instance` is the stand-in below.
class AttributionSdk {
public:
    virtual ~AttributionSdk() = default;
    static AttributionSdk& Instance();
    /// Replaces the SDK (tests); null restores the stand-in.
    static void Use(AttributionSdk* sdk);

    virtual void Start(const AdjustConfig& config) = 0;
    virtual void IsEnabled(std::function<void(bool)> callback) = 0;
    virtual void TrackEvent(const AdjustEvent& event) = 0;
    virtual void TrackAdRevenue(const AdjustAdRevenue& revenue) = 0;
    virtual void AddGlobalCallbackParameter(const std::string& key, const std::string& value) = 0;
    virtual void RemoveGlobalCallbackParameter(const std::string& key) = 0;
    virtual void GetAdid(std::function<void(const std::string&)> callback) = 0;
    virtual void GetGoogleAdId(std::function<void(const std::string&)> callback) = 0;
};

/// The desktop's attribution SDK: it sends what it is given to the partner's stand-in on the
/// local server, which keeps a record of each call. It counts as enabled once its start is
/// recorded; its device id is derived from the device, and a deferred deep link comes with the
/// start's answer when the partner has one for this install.
class StandInAttributionSdk : public engine::Object, public AttributionSdk {
public:
    static std::string PartnerUrl() { return "http://quorvane.localhost/partners/attribution"; }

    void Start(const AdjustConfig& config) override;
    void IsEnabled(std::function<void(bool)> callback) override { callback(_enabled); }
    void TrackEvent(const AdjustEvent& event) override;
    void TrackAdRevenue(const AdjustAdRevenue& revenue) override;
    void AddGlobalCallbackParameter(const std::string& key, const std::string& value) override;
    void RemoveGlobalCallbackParameter(const std::string& key) override;
    void GetAdid(std::function<void(const std::string&)> callback) override;
    void GetGoogleAdId(std::function<void(const std::string&)> callback) override;

    const std::vector<std::pair<std::string, std::string>>& GlobalParameters() const {
        return _globalParameters;
    }

private:
    REFLECT(StandInAttributionSdk);
    engine::Task<void> SendStart(std::string body, std::function<void(const std::string&)> deeplink);
    engine::Task<void> Send(std::string kind, std::string body);
    std::string GlobalParametersJson() const;

    AdjustConfig _config;
    bool _enabled = false;
    bool _starting = false;
    std::vector<std::pair<std::string, std::string>> _globalParameters;
};

}  // namespace pellwick::analytics::adjust
