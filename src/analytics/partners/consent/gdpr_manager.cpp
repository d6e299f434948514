/*
 * Chooses how the player is asked for privacy consent, shows that popup and sends the stored
 * answer to the back end. AsyncInit reads the remote section, builds one provider from it,
 * replaces the vendor's provider when that fails to start, and then awaits ShowPopUp, which
 * reports a display before the popup and a close after it. SendUserConsent takes the answer from
 * the consent storage, starts an upload in the background and tells the listeners without waiting.
 * GdprAnalytics points to the provider without owning it, so the two have to be made and dropped
 * in the right order.
 */
#include "analytics/partners/consent/gdpr_manager.h"

#include <fmt/format.h>

#include <stdexcept>

#include "analytics/analytics_service.h"
#include "analytics/partners/consent/gdpr_config.h"
#include "analytics/partners/consent/override_consent_provider.h"
#include "analytics/partners/consent/pellwick_gdpr_provider.h"
#include "analytics/partners/consent/user_centrics_provider.h"
#include "backend/connectivity/online_checker_service.h"
#include "backend/remote_settings/remote_settings_service.h"
#include "data/data_cache_local.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/clock.h"
#include "engine/time/date_time.h"
#include "engine/ui/canvas_system.h"
#include "extensions/tasks/tasks_extensions.h"
#include "services/app_id/application_id.h"
#include "services/core/services_manager.h"

namespace pellwick::gdpr {

namespace remote_config {

namespace {
// The one slot that GetConfig and Keep share, made on first use. An empty slot means that nothing
// has been read yet, which is different from a kept section full of default values.
std::optional<GdprRemoteConfig>& Kept() {
    static std::optional<GdprRemoteConfig> kept;
    return kept;
}
}  // namespace

std::string GdprRemoteConfig::ToString() const {
    return fmt::format(
        "userCentricsNoticeId: {}, usePellwickCmp: {}, firstLayerImageUrl: {}, "
        "firstLayerImageHeightScale: {}",
        userCentricsNoticeId, usePellwickCmp ? "True" : "False", firstLayerImageUrl,
        firstLayerImageHeightScale);
}

GdprRemoteConfig RemoteSettingsHandler::GetConfig() {
    if (Kept()) return *Kept();
    RemoteSettingsData data;
    auto* remote = services::ServicesManager::Instance()
                       .GetService<backend::remote_settings::RemoteSettingsService>(true);
    // Without the remote settings service the data keeps the default values of its struct, and
    // those are kept below like a section that was read.
    if (remote) {
        try {
            remote->GetConfigOverwrite(data);
        } catch (const std::exception& error) {
            engine::Log::Error(std::string("The remote section gdpr cannot be read; the defaults "
                                           "apply: ") + error.what(),
                               "GDPRManager");
            // An exception can come after some fields were already filled. Starting again from a
            // new object gives the pure defaults, not a mixture of remote and default values.
            data = RemoteSettingsData();
        }
    }
    // Reached after a good read, a failed read and a missing service alike. A failure is therefore
    // not tried again: the defaults hold until Keep changes the slot.
    Kept() = data.gdpr;
    return data.gdpr;
}

void RemoteSettingsHandler::Keep(std::optional<GdprRemoteConfig> config) { Kept() = std::move(config); }

}  // namespace remote_config

namespace api_client {

GdprConsentClient::GdprConsentClient() {
    // The address is copied once, here. A later change of the setting does not reach a client that
    // already exists; without the config asset the address is empty.
    const GdprConfig* config = GdprConfig::Instance();
    _baseUrl = config ? config->consentApiUrl : std::string();
}

// The strings are taken by value because they must live in the coroutine while it waits for the
// answer; references could outlast the caller's strings.
engine::Task<bool> GdprConsentClient::SendData(std::string consent, std::string gdprProvider,
                                               std::string noticeId, std::string noticeVersion,
                                               std::string language, std::string tcfString) {
    backend::networking::RequestMap body = GetRequestBody();
    body["user_consent"] = consent;
    body["gdpr_provider"] = gdprProvider;
    body["notice_version"] = noticeVersion;
    body["notice_id"] = noticeId;
    // The date is the device's local time while the request is being built, so it follows the
    // device's clock and not the server's.
    body["answer_date"] = engine::DateTime(engine::Clock::LocalNowTicks(), engine::DateTimeKind::Local).ToString("O");
    body["language"] = language;
    if (!tcfString.empty()) body["tcf_string"] = tcfString;
    const auto response = co_await SendRequest<GdprConsent>(
        backend::networking::AuthType::PLAYER, "consent/set", std::move(body));
    // Every status but SUCCESS turns into an exception. The task thus never ends with false, and a
    // caller has to look at its error to notice a failure.
    if (response.Status() != backend::responses::ResponseStatus::SUCCESS)
        throw std::runtime_error("Failed to get data, response: " + response.ToString());
    co_return true;
}

}  // namespace api_client

// The storage's mode is not set here: ConsentMode is pure virtual and cannot be called while the
// base is being constructed. That is why each derived constructor ends with ApplyConsentMode.
AGdprProvider::AGdprProvider(GDPRManager* manager, consent::ConsentStorage* storage,
                             backend::connectivity::OnlineCheckerService* onlineChecker)
    : ConsentStorage(storage), GdprManager(manager), OnlineChecker(onlineChecker) {}

bool AGdprProvider::IsPortrait() const {
    const auto orientation = engine::ui::Screen::GetOrientation();
    return orientation == engine::ui::Screen::Orientation::Portrait ||
           orientation == engine::ui::Screen::Orientation::PortraitUpsideDown;
}

// Only these three keys are written; whatever else the dictionary holds stays. The id is the one
// from the last SetDisplayId, which lets a close event be matched to its display event.
void AGdprProvider::AppendAnalyticsParameters(analytics::AnalyticsParameters& parameters) const {
    parameters[GdprAnalytics::CMP_DISPLAY_ID] = _cmpDisplayId.ToString("N");
    parameters[GdprAnalytics::CMP_PROVIDER] = ProviderName();
    parameters[GdprAnalytics::CMP_VERSION] = NoticeVersion();
}

void GdprAnalytics::DisplayPopup(const std::string& location, bool isFallbackMode) {
    // The new id has to be drawn before the parameters are filled, or this display would be
    // reported under the id of the previous one.
    _provider->SetDisplayId();
    auto parameters = analytics::AnalyticsService::ParamDictPool().GetOne();
    _provider->AppendAnalyticsParameters(*parameters);
    (*parameters)[LOCATION] = location;
    (*parameters)[IS_FALLBACK_MODE] = isFallbackMode;
    // Without analytics nothing is sent, but the id has been drawn and the pooled dictionary still
    // goes back.
    if (_analytics) _analytics->SendEvent(DISPLAY_EVENT, 1, parameters.get());
    analytics::AnalyticsService::ParamDictPool().ReturnOne(std::move(parameters));
}

// The provider decides how many close events there are: if it yields three times, three events go
// out, all from the same pooled dictionary. No new id is drawn, so they carry that of the display.
void GdprAnalytics::ClosePopup(const std::string& location, bool isFallbackMode) {
    auto parameters = analytics::AnalyticsService::ParamDictPool().GetOne();
    _provider->AppendClosePopupAnalyticsParameters(
        *parameters, [&](analytics::AnalyticsParameters& filled) {
            // Location and fallback flag are set at each yield, so they are present whatever the
            // provider did to the dictionary between two events.
            filled[LOCATION] = location;
            filled[IS_FALLBACK_MODE] = isFallbackMode;
            if (_analytics) _analytics->SendEvent(CLOSE_EVENT, 1, &filled);
        });
    analytics::AnalyticsService::ParamDictPool().ReturnOne(std::move(parameters));
}

GDPRManager::GDPRManager() = default;
GDPRManager::~GDPRManager() = default;

// AsyncInit, together with the GetConfig it calls, fetches four of these: analytics, consent
// storage, online checker and remote settings. A new lookup there needs its class in this list.
std::vector<services::ServiceClass> GDPRManager::GetDependencyClasses() {
    return {&engine::TypeOf<analytics::AnalyticsService>(),
            &engine::TypeOf<app_id::ApplicationIdService>(),
            &engine::TypeOf<consent::ConsentStorage>(),
            &engine::TypeOf<data::DataCacheLocal>(),
            &engine::TypeOf<backend::connectivity::OnlineCheckerService>(),
            &engine::TypeOf<backend::remote_settings::RemoteSettingsService>()};
}

engine::Task<services::ServiceInitializationResponse> GDPRManager::AsyncInit() {
    auto& locator = services::ServicesManager::Instance();
    _analytics = locator.GetService<analytics::AnalyticsService>(true);
    _consentStorage = locator.GetService<consent::ConsentStorage>(true);
    _onlineChecker = locator.GetService<backend::connectivity::OnlineCheckerService>(true);
    // Only the storage is indispensable, since no answer could be kept without it. Missing
    // analytics merely silences the popup events.
    if (!_consentStorage) throw std::runtime_error("The consent storage has not started");
    _gdprConsentClient = &engine::New<api_client::GdprConsentClient>();
    _gdprConsentClient->SetOwner(this);

    const remote_config::GdprRemoteConfig config = remote_config::RemoteSettingsHandler::GetConfig();
    // On a repeated start the analytics goes first, because it holds a plain pointer to the
    // provider that the next line destroys.
    _gdprAnalytics.reset();
    _gdprProvider.reset();
    // A test flow applies only while no consent is stored; afterwards the same setting leads to
    // the regular path. This branch leaves _gdprAnalytics null, and ShowPopUp therefore returns
    // without showing anything, also when the settings screen asks for it.
    if (config.consentTestFlow != ConsentTestFlow::Regular && !_consentStorage->HasAnyConsent()) {
        _gdprProvider = std::make_unique<override_consent::OverrideConsentProvider>(
            this, _consentStorage, _onlineChecker, config.consentTestFlow);
        co_await _gdprProvider->Init();
        co_return services::ServiceInitializationResponse::Success();
    }
    if (!config.usePellwickCmp) {
        _gdprProvider = std::make_unique<user_centrics_popup::UserCentricsProvider>(
            this, _consentStorage, _onlineChecker);
    } else {
        _gdprProvider = std::make_unique<pellwick_popup::PellwickGdprProvider>(
            this, _consentStorage, _onlineChecker);
    }
    // Two cases follow from a failed start. If the own popup was chosen, there is nothing to fall
    // back to and the service's start fails. If the vendor's was chosen, the own popup takes its
    // place, and the events carry the fallback flag as true.
    if (!co_await _gdprProvider->Init()) {
        _isFallbackMode = true;
        if (config.usePellwickCmp) throw std::runtime_error("PellwickGdprProvider failed to init.");
        // The new provider is constructed before the old one is destroyed. Its constructor
        // switches the storage to its own mode, replacing the one the vendor's provider had set.
        _gdprProvider = std::make_unique<pellwick_popup::PellwickGdprProvider>(
            this, _consentStorage, _onlineChecker);
        co_await _gdprProvider->Init();
    }
    // Made only once the provider is final; an earlier one would still point to the provider that
    // the fallback destroyed.
    _gdprAnalytics = std::make_unique<GdprAnalytics>(_analytics, _gdprProvider.get());
    // Awaited, so the service counts as started only after the player has closed the first popup,
    // or at once when none is needed.
    co_await ShowPopUp(GdprAnalytics::FIRST_OPEN_LOCATION, true);
    co_return services::ServiceInitializationResponse::Success();
}

engine::Task<void> GDPRManager::ShowPopUp(std::string location, bool firstOpen) {
    if (!_gdprProvider) co_return;
    // Only the first-open call asks the provider whether a popup is needed. A request from the
    // settings goes on to show it even when an answer is already stored.
    if (firstOpen && !co_await _gdprProvider->NeedsFirstPopup()) co_return;
    if (!_gdprAnalytics) co_return;
    _gdprAnalytics->DisplayPopup(location, _isFallbackMode);
    OnUserInteractionStart().Invoke();
    if (firstOpen) {
        co_await _gdprProvider->ShowFirstOpenPopup();
    } else {
        co_await _gdprProvider->ShowPopup(location);
    }
    OnUserInteractionEnd().Invoke();
    // The provider may have been replaced by a new start while the popup was open.
    if (_gdprAnalytics) _gdprAnalytics->ClosePopup(location, _isFallbackMode);
}

void GDPRManager::SendUserConsent(const std::string& language) {
    if (!_consentStorage || !_gdprProvider) return;
    // The framework string is read only in TcfV2 mode. In other modes, or when none is stored, it
    // stays empty and SendData omits its field.
    const bool framework = _consentStorage->ConsentMode() == consent::ConsentModeType::TcfV2;
    const std::string tcfString =
        framework ? _consentStorage->TcfV2Consent().value_or(std::string()) : std::string();
    // The answer is read from the storage now and passed by value, so a change made during the
    // upload does not alter what is sent.
    _lastUpload = Upload(_consentStorage->GetJson(), _gdprProvider->ProviderName(),
                         _gdprProvider->NoticeId(), _gdprProvider->NoticeVersion(), language,
                         tcfString);
    // Nothing retries an upload: a failed one is only noted, and the answer stays stored.
    extensions::TasksExtensions::HandleBackgroundException<bool>(
        *_lastUpload, [](const engine::Task<bool>& upload) {
            // The task holds its error as an exception pointer, and rethrowing is the way to reach
            // the message. Without a stored error the text stays "unknown".
            std::string reason = "unknown";
            try {
                if (upload.Error()) std::rethrow_exception(upload.Error());
            } catch (const std::exception& error) {
                reason = error.what();
            }
            engine::Log::Warning("[SendUserConsent] the consent upload failed: " + reason,
                                 "GDPRManager");
        });
    // Fired as soon as the upload has been started, whatever its outcome: the listeners depend on
    // the stored answer, not on the back end.
    _onUserConsentChanged.Invoke();
}

engine::Task<bool> GDPRManager::Upload(std::string consent, std::string providerName,
                                       std::string noticeId, std::string noticeVersion,
                                       std::string language, std::string tcfString) {
    // Thrown inside the coroutine, so it ends up in the task and is logged like any failed upload
    // instead of reaching the provider that called SendUserConsent.
    if (!_gdprConsentClient) throw std::runtime_error("The consent client is gone");
    co_return co_await _gdprConsentClient->SendData(std::move(consent), std::move(providerName),
                                                    std::move(noticeId), std::move(noticeVersion),
                                                    std::move(language), std::move(tcfString));
}

REGISTER_TYPE(ConsentTestFlow) {
    type.FullName("Pellwick.GDPR.RemoteConfig.ConsentTestFlow")
        .Value("Regular", ConsentTestFlow::Regular)
        .Value("NoPopupWithConsent", ConsentTestFlow::NoPopupWithConsent)
        .Value("NoPopupWithoutConsent", ConsentTestFlow::NoPopupWithoutConsent);
}

// All fields are optional; their defaults stand in the struct's initialisers: own popup, height
// scale 1, regular flow.
REGISTER_TYPE(remote_config::GdprRemoteConfig) {
    type.FullName("Pellwick.GDPR.RemoteConfig.GdprRemoteConfig")
        .Field("userCentricsNoticeId", &remote_config::GdprRemoteConfig::userCentricsNoticeId,
               engine::Optional)
        .Field("usePellwickCmp", &remote_config::GdprRemoteConfig::usePellwickCmp,
               engine::Optional)
        .Field("firstLayerImageUrl", &remote_config::GdprRemoteConfig::firstLayerImageUrl,
               engine::Optional)
        .Field("firstLayerImageHeightScale",
               &remote_config::GdprRemoteConfig::firstLayerImageHeightScale, engine::Optional)
        .Field("consentTestFlow", &remote_config::GdprRemoteConfig::consentTestFlow,
               engine::Optional);
}

REGISTER_TYPE(remote_config::RemoteSettingsData) {
    type.FullName("Pellwick.GDPR.RemoteConfig.RemoteSettingsData")
        .Field("gdpr", &remote_config::RemoteSettingsData::gdpr, engine::Optional);
}

namespace api_client {

REGISTER_TYPE(GdprConsent) { type.FullName("Pellwick.GDPR.ApiClient.GdprConsent"); }

REGISTER_TYPE(GdprConsentClient, backend::networking::ZemApiClient) {
    type.FullName("Pellwick.GDPR.ApiClient.GdprConsentClient");
}

}  // namespace api_client

REGISTER_TYPE(GDPRManager, services::Service) {
    type.FullName("Pellwick.GDPR.GDPRManager")
        .Interface<services::IServiceWithDependencies>()
        .Interface<services::IServiceTimeoutOverride>()
        .Interface<services::IUserInteractiveService>();
}

}  // namespace pellwick::gdpr
