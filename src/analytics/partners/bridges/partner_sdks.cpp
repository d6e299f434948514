#include "analytics/partners/bridges/partner_sdks.h"

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/web/web_request.h"

namespace pellwick::analytics::partner_sdks {

namespace {

using nlohmann::json;

constexpr const char* kPartners = "http://quorvane.localhost/partners/";

// Sends one call to a partner's stand-in; a refusal is only noted, as an SDK keeps no promise.
engine::Task<engine::WebResponse> Post(std::string partner, std::string kind, std::string body) {
    engine::WebRequest request = engine::WebRequest::Post(kPartners + partner + "/" + kind,
                                                          std::move(body), "application/json");
    engine::WebResponse response = co_await request.Send();
    if (!response.IsSuccess() || response.status != 200)
        engine::Log::Warning("The " + partner + " partner refused a " + kind + " (" +
                                 std::to_string(response.status) + ")",
                             "PartnerSdk");
    co_return response;
}

void Send(const std::string& partner, const std::string& kind, const json& body) {
    Post(partner, kind, body.dump());
}

template <class Sdk, class StandIn>
Sdk& InstanceOf(Sdk*& chosen) {
    if (chosen) return *chosen;
    static engine::Ref<StandIn> standIn;
    if (!standIn) {
        standIn = &engine::New<StandIn>();
        standIn->SetOutlivesScenes();
    }
    return *standIn;
}

ProductAnalyticsSdk* gProductAnalytics = nullptr;
SocialNetworkSdk* gSocialNetwork = nullptr;
GameAnalyticsSdk* gGameAnalytics = nullptr;

}  // namespace

ProductAnalyticsSdk& ProductAnalyticsSdk::Instance() {
    return InstanceOf<ProductAnalyticsSdk, StandInProductAnalyticsSdk>(gProductAnalytics);
}
void ProductAnalyticsSdk::Use(ProductAnalyticsSdk* sdk) { gProductAnalytics = sdk; }

std::string_view DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "UnavailableOther";
}

void StandInProductAnalyticsSdk::CheckDependencies(std::function<void(DependencyStatus)> callback) {
    // The desktop build carries everything the SDK needs.
    callback(DependencyStatus::Available);
}

void StandInProductAnalyticsSdk::SetAnalyticsCollectionEnabled(bool enabled) {
    _collectionEnabled = enabled;
    Send("product_analytics", "collection", {{"enabled", enabled}});
}

void StandInProductAnalyticsSdk::SetConsent(const std::map<ConsentType, ConsentStatus>& consent) {
    json body = json::object();
    for (const auto& [type, status] : consent) {
        body[type == ConsentType::AdStorage ? "ad_storage" : "analytics_storage"] =
            status == ConsentStatus::Granted ? "granted" : "denied";
    }
    Send("product_analytics", "consent", body);
}

void StandInProductAnalyticsSdk::LogEvent(const std::string& name,
                                          const std::vector<Parameter>& parameters) {
    // A disabled SDK collects nothing.
    if (!_collectionEnabled) return;
    json list = json::array();
    for (const Parameter& parameter : parameters) {
        json value;
        std::visit([&](const auto& held) { value = held; }, parameter.value);
        list.push_back({{"name", parameter.name}, {"value", value}});
    }
    Send("product_analytics", "event", {{"name", name}, {"parameters", list}});
}

SocialNetworkSdk& SocialNetworkSdk::Instance() {
    return InstanceOf<SocialNetworkSdk, StandInSocialNetworkSdk>(gSocialNetwork);
}
void SocialNetworkSdk::Use(SocialNetworkSdk* sdk) { gSocialNetwork = sdk; }

void StandInSocialNetworkSdk::Init(std::function<void()> onInitComplete) {
    Start(std::move(onInitComplete));
}

engine::Task<void> StandInSocialNetworkSdk::Start(std::function<void()> onInitComplete) {
    const engine::WebResponse response = co_await Post("social_network", "init", "{}");
    // Without an answer the SDK stays down and never calls back; the bridge tries again.
    if (!response.IsSuccess() || response.status != 200) co_return;
    _initialized = true;
    if (onInitComplete) onInitComplete();
}

void StandInSocialNetworkSdk::SetAdvertiserIdCollectionEnabled(bool enabled) {
    Send("social_network", "advertiser_id_collection", {{"enabled", enabled}});
}

void StandInSocialNetworkSdk::SetAutoLogAppEventsEnabled(bool enabled) {
    Send("social_network", "auto_log_app_events", {{"enabled", enabled}});
}

GameAnalyticsSdk& GameAnalyticsSdk::Instance() {
    return InstanceOf<GameAnalyticsSdk, StandInGameAnalyticsSdk>(gGameAnalytics);
}
void GameAnalyticsSdk::Use(GameAnalyticsSdk* sdk) { gGameAnalytics = sdk; }

void StandInGameAnalyticsSdk::Initialize() {
    if (_initialized) return;
    _initialized = true;
    Send("game_analytics", "init", json::object());
}

void StandInGameAnalyticsSdk::SetEnabledEventSubmission(bool enabled) {
    _submission = enabled;
    Send("game_analytics", enabled ? "submission_enabled" : "submission_disabled", json::object());
}

void StandInGameAnalyticsSdk::NewDesignEvent(const std::string& eventId, float value) {
    if (!_initialized || !_submission) return;
    Send("game_analytics", "design", {{"eventId", eventId}, {"value", value}});
}

void StandInGameAnalyticsSdk::NewBusinessEvent(const std::string& currency, int32_t amount,
                                               const std::string& itemType,
                                               const std::string& itemId,
                                               const std::string& cartType) {
    if (!_initialized || !_submission) return;
    Send("game_analytics", "business",
         {{"currency", currency},
          {"amount", amount},
          {"itemType", itemType},
          {"itemId", itemId},
          {"cartType", cartType}});
}

REGISTER_TYPE(StandInProductAnalyticsSdk, engine::Object) {
    type.FullName("Pellwick.Analytics.StandInProductAnalyticsSdk");
}
REGISTER_TYPE(StandInSocialNetworkSdk, engine::Object) {
    type.FullName("Pellwick.Analytics.StandInSocialNetworkSdk");
}
REGISTER_TYPE(StandInGameAnalyticsSdk, engine::Object) {
    type.FullName("Pellwick.Analytics.StandInGameAnalyticsSdk");
}

}  // namespace pellwick::analytics::partner_sdks
