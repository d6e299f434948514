/*
 * Asks the player about ad tracking at start while the question is open, and answers later queries
 * about the consent. AsyncInit obtains a bridge from NativePrivacy, reads its status and, if
 * needed, awaits the question between two analytics events. The answer isn't kept in the service:
 * GetUserConsent goes back to the bridge each time, and IsUserLat builds on that. The replacement
 * bridge maker, the plugin status and the failure switch are process-wide statics.
 */
#include "analytics/partners/privacy/privacy_service.h"

#include <functional>
#include <stdexcept>

#include "analytics/analytics_service.h"
#include "analytics/partners/consent/gdpr_manager.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "services/core/services_manager.h"

namespace pellwick::privacy_service {

namespace {

// Returned by reference so that UseBridge can write the maker and NativePrivacy can read it. The
// static is created on first use, and an empty function means that no replacement was set.
std::function<std::unique_ptr<INativePrivacyBridge>()>& BridgeMaker() {
    static std::function<std::unique_ptr<INativePrivacyBridge>()> make;
    return make;
}

// Looked up anew for each report and possibly null, so the callers test it before use.
analytics::AnalyticsService* Hub() {
    return services::ServicesManager::Instance().GetService<analytics::AnalyticsService>(true);
}

}  // namespace

int& DesktopPrivacyBridge::PluginStatus() {
    static int status = 0;
    return status;
}

bool& DesktopPrivacyBridge::PluginMissing() {
    static bool missing = false;
    return missing;
}

// No standard exception leaves this method: a failure is logged and becomes EngineError, which
// AsyncInit doesn't treat as an open question.
PrivacyUserConsent DesktopPrivacyBridge::GetUserConsent() {
    try {
        if (PluginMissing())
            throw std::runtime_error("the privacy plugin's class com.pellwick.privacyservice.PrivacyNative is missing");
        const int status = PluginStatus();
        // Only these three integers are cast to the enum. A status of 2 passes through unchanged,
        // while 0, the initial value, and 1 both become NotDetermined.
        if (status == -3 || status == 2 || status == 3) return PrivacyUserConsent(status);
        return PrivacyUserConsent::NotDetermined;
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("The privacy status cannot be read: ") + error.what(),
                           "PrivacyService");
        return PrivacyUserConsent::EngineError;
    }
}

// The task is already complete, so awaiting it shows nothing and doesn't wait. With the initial
// status 0 the answer is again NotDetermined, and AsyncInit still reports it as the response.
engine::Task<PrivacyUserConsent> DesktopPrivacyBridge::AskUserConsent() {
    return engine::Task<PrivacyUserConsent>::FromResult(GetUserConsent());
}

// The maker is called for each request, so every call yields a new bridge owned by the caller.
std::unique_ptr<INativePrivacyBridge> NativePrivacy() {
    if (BridgeMaker()) return BridgeMaker()();
    return std::make_unique<DesktopPrivacyBridge>();
}

void PrivacyAnalytics::SendEventShowConsent() {
    if (auto* hub = Hub()) hub->SendEvent(SHOW_EVENT, 1);
}

void PrivacyAnalytics::SendEventConsentResponse(PrivacyUserConsent consent) {
    auto* hub = Hub();
    if (!hub) return;
    // Copied into a string because the event parameter and the user property both use it; the two
    // therefore carry the same name.
    const std::string name(analytics::tracking::ToString(consent));
    auto parameters = analytics::AnalyticsService::ParamDictPool().GetOne();
    (*parameters)[CONSENT_PARAMETER] = analytics::EnumName{name};
    hub->SendEvent(RESPONSE_EVENT, 1, parameters.get());
    analytics::AnalyticsService::ParamDictPool().ReturnOne(std::move(parameters));
    hub->SetUserProperty(USER_PROPERTY, name);
}

void PrivacyCommand::ShowPrivacyManifest() {
    if (auto text = engine::Resources::LoadText("PrivacyManifest/PrivacyInfo.txt")) {
        engine::Log::Info(*text, "PrivacyCommand");
    } else {
        engine::Log::Error("PrivacyManifest/PrivacyInfo not found", "PrivacyCommand");
    }
}

PrivacyService::PrivacyService() = default;
PrivacyService::~PrivacyService() = default;

// Makes the GDPR manager start first, so its question comes before the one asked here.
std::vector<services::ServiceClass> PrivacyService::GetDependencyClasses() {
    return {&engine::TypeOf<gdpr::GDPRManager>()};
}

// Affects only bridges made later; a running service keeps its bridge until AsyncInit runs again.
// Passing an empty function restores the default.
void PrivacyService::UseBridge(std::function<std::unique_ptr<INativePrivacyBridge>()> make) {
    BridgeMaker() = std::move(make);
}

engine::Task<services::ServiceInitializationResponse> PrivacyService::AsyncInit() {
    // The developer command belongs to the in-game editor, which this build never makes
    // available, so it is not created here.
    _nativePrivacyBridge = NativePrivacy();
    const PrivacyUserConsent status = _nativePrivacyBridge->GetUserConsent();
    // Restricted counts as open too, so the player is asked at each start while the status remains
    // one of these two.
    const bool open =
        status == PrivacyUserConsent::NotDetermined || status == PrivacyUserConsent::Restricted;
    if (_nativePrivacyBridge->IsPlatformSupported() && open) {
        PrivacyAnalytics::SendEventShowConsent();
        // The start and end signals enclose only the wait for the player. The shown event goes out
        // before it and the response event after it.
        OnUserInteractionStart().Invoke();
        const PrivacyUserConsent answer = co_await _nativePrivacyBridge->AskUserConsent();
        OnUserInteractionEnd().Invoke();
        PrivacyAnalytics::SendEventConsentResponse(answer);
    }
    co_return services::ServiceInitializationResponse::Success();
}

void PrivacyService::ResetService() {
    // Destroys the scene object that carries the command, not just the command. Clearing the
    // reference afterwards makes a second reset do nothing.
    if (_privacyCommand) engine::Object::Destroy(&_privacyCommand->GetSceneObject());
    _privacyCommand = {};
}

PrivacyUserConsent PrivacyService::GetUserConsent() {
    return _nativePrivacyBridge ? _nativePrivacyBridge->GetUserConsent()
                                : PrivacyUserConsent::NotDetermined;
}

// Anything undecided or unreadable counts as limited: NotDetermined, which is also the result
// before the start, and EngineError both give true.
bool PrivacyService::IsUserLat() {
    const PrivacyUserConsent consent = GetUserConsent();
    return consent != PrivacyUserConsent::Authorized && consent != PrivacyUserConsent::NotSubmitted;
}

REGISTER_TYPE(PrivacyCommand, engine::Behaviour) {
    type.FullName("Pellwick.PrivacyServiceNS.PrivacyCommand")
        .Method("ShowPrivacyManifest", &PrivacyCommand::ShowPrivacyManifest);
}

REGISTER_TYPE(PrivacyService, services::Service) {
    type.FullName(analytics::tracking::PrivacyConsentSource::SERVICE_NAME)
        .Interface<services::IServiceWithDependencies>()
        .Interface<services::IServiceTimeoutOverride>()
        .Interface<services::IUserInteractiveService>();
}

}  // namespace pellwick::privacy_service
