#include "analytics/partners/bridges/partner_sdks.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "engine/app/loop.h"
#include "engine/async/scheduler.h"
#include "engine/async/task_end.h"
#include "engine/base/log.h"
#include "engine/reflect/json.h"
#include "engine/reflect/type_registry.h"
#include "engine/web/web_request.h"

namespace pellwick::analytics::partner_sdks {

namespace {

using nlohmann::json;

constexpr const char* kPartners = "http://quorvane.localhost/partners/";
constexpr size_t kListRoom = 4096;

// A refusal is only noted, as an SDK keeps no promise.
void NoteRefusal(std::string_view partner, std::string_view kind,
                 const engine::WebResponse& response) {
    if (response.IsSuccess() && response.status == 200) return;
    engine::Log::Warning(
        fmt::format("The {} partner refused a {} ({})", partner, kind, response.status),
        "PartnerSdk");
}

// Sends one call to a partner's stand-in.
engine::Task<engine::WebResponse> Post(std::string partner, std::string kind, std::string body) {
    engine::WebRequest request = engine::WebRequest::Post(kPartners + partner + "/" + kind,
                                                          std::move(body), "application/json");
    const engine::Task<engine::WebResponse> sent = request.Send();
    // The answer moves out of its task: awaiting it would copy its body and headers.
    co_await engine::Ended(sent);
    if (!sent.IsSucceeded()) co_return co_await sent;
    engine::WebResponse response = std::move(*sent.State()->value);
    NoteRefusal(partner, kind, response);
    co_return response;
}

// Sends a list of events in the request kept for them, which this holds until its answer has
// come: an SDK that goes meanwhile loses none of it. The answer is read where it lies, as
// awaiting the task would copy it.
engine::Task<void> SendKept(std::shared_ptr<engine::WebRequest> request) {
    const engine::Task<engine::WebResponse> sent = request->Resend();
    co_await engine::Ended(sent);
    NoteRefusal("product_analytics", "events", sent.Result());
}

void Send(const std::string& partner, const std::string& kind, const json& body) {
    Post(partner, kind, body.dump());
}

void AppendValue(std::string& out, const std::string& text) { engine::AppendJsonString(out, text); }

void AppendValue(std::string& out, int64_t number) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    out.append(digits, end);
}

// As a JSON writer writes a floating-point number: the shortest text that reads back the same,
// with a fraction when it has none, and null when it is not finite.
void AppendValue(std::string& out, double number) {
    if (!std::isfinite(number)) {
        out += "null";
        return;
    }
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    const std::string_view text(digits, size_t(end - digits));
    out += text;
    if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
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
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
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
    // Room for a frame's usual events, made with the first of them.
    if (_logged.capacity() < kListRoom) _logged.reserve(kListRoom);
    _logged += _logged.empty() ? R"({"events":[)" : ",";
    _logged += R"({"name":)";
    engine::AppendJsonString(_logged, name);
    _logged += R"(,"parameters":[)";
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (i > 0) _logged += ',';
        _logged += R"({"name":)";
        engine::AppendJsonString(_logged, parameters[i].name);
        _logged += R"(,"value":)";
        std::visit([this](const auto& held) { AppendValue(_logged, held); }, parameters[i].value);
        _logged += '}';
    }
    _logged += "]}";
    if (_sendScheduled) return;
    _sendScheduled = true;
    if (!_listeningToQuit) {
        engine::Loop::Quitting().Add(this, &StandInProductAnalyticsSdk::SendLoggedEvents);
        _listeningToQuit = true;
    }
    const engine::Ref<StandInProductAnalyticsSdk> self = this;
    engine::Scheduler::Add(
        engine::FramePhase::EndOfFrame, [] { return true; },
        [self] {
            if (self) self->SendLoggedEvents();
        });
}

void StandInProductAnalyticsSdk::SendLoggedEvents() {
    _sendScheduled = false;
    if (_logged.empty()) return;
    _logged += "]}";
    if (!_eventsRequest) {
        _eventsRequest = std::make_shared<engine::WebRequest>(engine::WebRequest::Post(
            std::string(kPartners) + "product_analytics/events", {}, "application/json"));
    }
    // The kept request takes a copy into its room, and the list keeps its own for the next
    // frame's events. While the last list is still on its way, this one goes in a request of
    // its own.
    if (!_eventsRequest->IsSent() || _eventsRequest->IsDone()) {
        _eventsRequest->CopyBody(_logged, "application/json");
        SendKept(_eventsRequest);
    } else {
        Post("product_analytics", "events", _logged);
    }
    _logged.clear();
}

void StandInProductAnalyticsSdk::OnDestroyed() {
    SendLoggedEvents();
    if (_listeningToQuit)
        engine::Loop::Quitting().Remove(this, &StandInProductAnalyticsSdk::SendLoggedEvents);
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
