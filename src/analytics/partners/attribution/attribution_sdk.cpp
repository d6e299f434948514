#include "analytics/partners/attribution/attribution_sdk.h"

#include <nlohmann/json.hpp>

#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/digest.h"
#include "engine/web/web_request.h"
#include "platform/device_identity.h"

namespace pellwick::analytics::adjust {

namespace {

using nlohmann::json;

AttributionSdk*& Chosen() {
    static AttributionSdk* chosen = nullptr;
    return chosen;
}

constexpr const char* kEmitter = "AttributionSdk";

}  // namespace

AttributionSdk& AttributionSdk::Instance() {
    if (Chosen()) return *Chosen();
    static engine::Ref<StandInAttributionSdk> standIn;
    if (!standIn) {
        standIn = &engine::New<StandInAttributionSdk>();
        standIn->SetOutlivesScenes();
    }
    return *standIn;
}

void AttributionSdk::Use(AttributionSdk* sdk) { Chosen() = sdk; }

void StandInAttributionSdk::Start(const AdjustConfig& config) {
    if (_starting || _enabled) return;
    _starting = true;
    _config = config;
    const json body = {{"appToken", config.appToken},
                       {"environment", config.environment == AdjustEnvironment::Production
                                           ? "production"
                                           : "sandbox"},
                       {"logLevel", config.logLevel},
                       {"allowSuppressLogLevel", config.allowSuppressLogLevel},
                       {"facebookAppId", config.facebookAppId},
                       {"sendInBackground", config.sendInBackground},
                       {"launchDeferredDeeplink", config.launchDeferredDeeplink}};
    SendStart(body.dump(), config.deferredDeeplinkDelegate);
}

engine::Task<void> StandInAttributionSdk::SendStart(
    std::string body, std::function<void(const std::string&)> deeplink) {
    // The partner's start is retried until it is recorded, as the SDK keeps its first session
    // until its server takes it.
    for (int attempt = 0;; ++attempt) {
        engine::WebRequest request =
            engine::WebRequest::Post(PartnerUrl() + "/start", body, "application/json");
        const engine::WebResponse response = co_await request.Send();
        if (response.IsSuccess() && response.status == 200) {
            _enabled = true;
            _starting = false;
            const json answer = json::parse(response.body, nullptr, false);
            if (answer.is_object() && answer.contains("deeplink") && answer["deeplink"].is_string() &&
                deeplink) {
                deeplink(answer["deeplink"].get<std::string>());
            }
            co_return;
        }
        if (attempt == 0)
            engine::Log::Warning("The attribution partner did not take the start; retrying", kEmitter);
        co_await engine::DelayRealtime(std::chrono::seconds(5));
    }
}

engine::Task<void> StandInAttributionSdk::Send(std::string kind, std::string body) {
    engine::WebRequest request =
        engine::WebRequest::Post(PartnerUrl() + "/" + kind, std::move(body), "application/json");
    const engine::WebResponse response = co_await request.Send();
    if (!response.IsSuccess() || response.status != 200)
        engine::Log::Warning("The attribution partner refused a " + kind + " (" +
                                 std::to_string(response.status) + ")",
                             kEmitter);
}

std::string StandInAttributionSdk::GlobalParametersJson() const {
    json parameters = json::object();
    for (const auto& [key, value] : _globalParameters) parameters[key] = value;
    return parameters.dump();
}

void StandInAttributionSdk::TrackEvent(const AdjustEvent& event) {
    json body = {{"eventToken", event.eventToken}};
    if (!event.transactionId.empty()) body["transactionId"] = event.transactionId;
    if (event.revenue) {
        body["revenue"] = event.revenue->first;
        body["currency"] = event.revenue->second;
    }
    json callback = json::object();
    for (const auto& [key, value] : event.callbackParameters) callback[key] = value;
    body["callbackParameters"] = callback;
    body["globalParameters"] = json::parse(GlobalParametersJson());
    Send("event", body.dump());
}

void StandInAttributionSdk::TrackAdRevenue(const AdjustAdRevenue& revenue) {
    const json body = {{"source", revenue.source},
                       {"revenue", revenue.revenue},
                       {"currency", revenue.currency},
                       {"network", revenue.adRevenueNetwork},
                       {"unit", revenue.adRevenueUnit},
                       {"placement", revenue.adRevenuePlacement}};
    Send("ad_revenue", body.dump());
}

void StandInAttributionSdk::AddGlobalCallbackParameter(const std::string& key,
                                                       const std::string& value) {
    for (auto& [existing, stored] : _globalParameters) {
        if (existing == key) {
            stored = value;
            Send("global_parameter", json{{"key", key}, {"value", value}}.dump());
            return;
        }
    }
    _globalParameters.emplace_back(key, value);
    Send("global_parameter", json{{"key", key}, {"value", value}}.dump());
}

void StandInAttributionSdk::RemoveGlobalCallbackParameter(const std::string& key) {
    std::erase_if(_globalParameters, [&](const auto& entry) { return entry.first == key; });
    Send("global_parameter_removed", json{{"key", key}}.dump());
}

void StandInAttributionSdk::GetAdid(std::function<void(const std::string&)> callback) {
    // A stable id per device, as the partner gives each install one.
    const std::string digest = engine::ToHex(engine::Sha256("attribution:" + platform::DeviceIdentity::DeviceId()));
    callback(_enabled ? digest.substr(0, 32) : std::string());
}

void StandInAttributionSdk::GetGoogleAdId(std::function<void(const std::string&)> callback) {
    // A desktop has no platform advertising id.
    callback(std::string());
}

REGISTER_TYPE(StandInAttributionSdk, engine::Object) {
    type.FullName("Pellwick.Analytics.StandInAttributionSdk");
}

}  // namespace pellwick::analytics::adjust
