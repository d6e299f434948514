#include "analytics/partners/consent/user_centrics_provider.h"

#include <fmt/format.h>

#include "backend/connectivity/online_checker_service.h"
#include "data/data_cache_local.h"
#include "engine/assets/addressables.h"
#include "engine/base/log.h"
#include "engine/reflect/json.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "engine/web/web_request.h"
#include "services/logging/zem_log.h"

namespace pellwick::gdpr::user_centrics_popup {

namespace {

ConsentSdk*& Chosen() {
    static ConsentSdk* chosen = nullptr;
    return chosen;
}

/// What the vendor's stand-in answers at the SDK's start.
struct VendorNotice {
    std::string version;
    std::string language = "en";
    std::vector<ServiceConsent> services;
};

/// The vendor's encoding of one answer.
struct VendorTcString {
    std::string tcString;
};

/// One answer as the SDK sends it for encoding.
struct VendorAnswer {
    // Tells the vendor which notice the answers belong to; it is the same id that Start sends in
    // its query.
    std::string settingsId;
    std::vector<ServiceConsent> consents;
};

constexpr const char* kDialogAddress = "analytics/partners/consent/consent_sdk_dialog";

}  // namespace

ConsentSdk& ConsentSdk::Instance() {
    if (Chosen()) return *Chosen();
    static engine::Ref<StandInConsentSdk> standIn;
    if (!standIn) {
        standIn = &engine::New<StandInConsentSdk>();
        // The SDK holds the service list and the pending callback, which have to last through a
        // scene change.
        standIn->SetOutlivesScenes();
    }
    return *standIn;
}

void ConsentSdk::Use(ConsentSdk* sdk) { Chosen() = sdk; }

std::string StandInConsentSdk::VendorUrl() { return "http://quorvane.localhost/partners/consent"; }

void StandInConsentSdk::Initialize(std::function<void(const ReadyStatus&)> onReady,
                                   std::function<void(const std::string&)> onError) {
    Start(std::move(onReady), std::move(onError));
}

// Each path ends in exactly one callback: onError for a failed request, a status other than 200 or
// malformed JSON, otherwise onReady. The settings id and options are read here, so they must be
// set before Initialize.
engine::Task<void> StandInConsentSdk::Start(std::function<void(const ReadyStatus&)> onReady,
                                            std::function<void(const std::string&)> onError) {
    engine::WebRequest request =
        engine::WebRequest::Get(VendorUrl() + "/start?settingsId=" + _settingsId);
    // The request takes whole seconds, so 5000 ms becomes 5. The lower bound matters for short
    // values: 500 ms would divide down to 0 and is raised to 1.
    request.SetTimeout(std::max(1, _options.timeoutMillis / 1000));
    const engine::WebResponse response = co_await request.Send();
    if (!response.IsSuccess() || response.status != 200) {
        onError(fmt::format("The consent service could not be reached ({} {})", response.status,
                            response.error));
        co_return;
    }
    VendorNotice notice;
    std::string failure;
    if (auto parsed = engine::TryFromJson<VendorNotice>(response.body, &failure)) {
        notice = std::move(*parsed);
    } else {
        onError("The consent service's notice is malformed: " + failure);
        co_return;
    }
    // The services and options are stored before onReady runs, because the provider reads the
    // notice version from Options inside that callback.
    _services = std::move(notice.services);
    _options.version = notice.version;
    _options.defaultLanguage = notice.language;
    const std::string stored =
        pellwick::data::DataCacheLocal::GetStringStatic(STORED_TC_STRING_KEY);
    // Consent is due only when no string was stored by an earlier answer; a new notice version
    // alone does not ask again.
    onReady(ReadyStatus{stored.empty()});
}

void StandInConsentSdk::ShowFirstLayer(const BannerSettings&,
                                       std::function<void(const ConsentResponse&)> onDismiss) {
    OpenDialog(false, std::move(onDismiss));
}

void StandInConsentSdk::ShowSecondLayer(std::function<void(const ConsentResponse&)> onDismiss) {
    OpenDialog(true, std::move(onDismiss));
}

void StandInConsentSdk::OpenDialog(bool secondLayer,
                                   std::function<void(const ConsentResponse&)> onDismiss) {
    // Only one dialog exists at a time, so one that is still open is released before the next is
    // created.
    if (_dialog) engine::Addressables::ReleaseInstance(*_dialog);
    _onDismiss = std::move(onDismiss);
    engine::SceneObject& dialog = engine::Addressables::Instantiate(kDialogAddress);
    engine::SceneObject::DontDestroyOnLoad(dialog);
    _dialog = &dialog;
    if (auto* behaviour = dialog.GetComponent<ConsentSdkDialog>()) behaviour->Open(this, secondLayer);
}

// The answer is remembered before the callback runs, because the provider's callback leads
// straight to GetTCFData, which encodes _lastAnswer.
void StandInConsentSdk::Dismiss(const ConsentResponse& response) {
    if (_dialog) engine::Addressables::ReleaseInstance(*_dialog);
    _dialog = {};
    _lastAnswer = response;
    // The callback is moved out and the member cleared before the call, so a callback that opens
    // another dialog does not have its new handler wiped afterwards.
    auto onDismiss = std::move(_onDismiss);
    _onDismiss = nullptr;
    if (onDismiss) onDismiss(response);
}

// With no answer given yet in this process, an empty list is encoded.
void StandInConsentSdk::GetTCFData(std::function<void(const TcfData&)> callback) {
    Encode(_lastAnswer ? _lastAnswer->consents : std::vector<ServiceConsent>(),
           std::move(callback));
}

// A failed request, an unreadable body and an empty string in the reply all leave tcString empty
// and fall back to the stored string. That may be empty too, if none was ever made. The callback
// runs in either case, since the provider completes the popup's task from it.
engine::Task<void> StandInConsentSdk::Encode(std::vector<ServiceConsent> consents,
                                             std::function<void(const TcfData&)> callback) {
    VendorAnswer answer{_settingsId, std::move(consents)};
    engine::WebRequest request = engine::WebRequest::Post(
        VendorUrl() + "/tcdata", engine::ToJson(answer), "application/json");
    const engine::WebResponse response = co_await request.Send();
    std::string tcString;
    if (response.IsSuccess() && response.status == 200) {
        if (auto parsed = engine::TryFromJson<VendorTcString>(response.body)) tcString = parsed->tcString;
    }
    if (tcString.empty()) {
        // The vendor keeps the last string it made when it cannot make a new one.
        tcString = pellwick::data::DataCacheLocal::GetStringStatic(STORED_TC_STRING_KEY);
        engine::Log::Warning("The consent service gave no consent string; the last one is kept",
                             "StandInConsentSdk");
    } else {
        pellwick::data::DataCacheLocal::SetStringStatic(STORED_TC_STRING_KEY, tcString);
    }
    callback(TcfData{tcString});
}

void ConsentSdkDialog::Open(StandInConsentSdk* sdk, bool second) {
    _sdk = sdk;
    _choices = sdk->Services();
    // Each opening starts with just the essential services on; switches from an earlier answer are
    // not restored.
    for (ServiceConsent& choice : _choices) choice.status = choice.isEssential;
    ShowLayer(second);
}

// The service rows are built only for the second layer, and only if both the template and the
// parent are set. They are rebuilt from _choices, so switches already flipped in this dialog keep
// their state.
void ConsentSdkDialog::ShowLayer(bool second) {
    if (firstLayer) firstLayer->SetActive(!second);
    if (secondLayer) secondLayer->SetActive(second);
    if (!second || !serviceTemplate || !servicesParent) return;
    for (const auto& row : _rows) {
        if (row) engine::Object::Destroy(row.Get());
    }
    _rows.clear();
    for (const ServiceConsent& choice : _choices) {
        // Essential services get no row, as Answer forces them on whatever the player picks.
        if (choice.isEssential) continue;
        engine::SceneObject& row =
            engine::SceneObject::Instantiate(*serviceTemplate, &servicesParent->GetTransform());
        row.SetName("Service_" + choice.templateId);
        row.SetActive(true);
        if (auto* name = row.Find("Name")) {
            if (auto* text = name->GetComponent<engine::ui::Text>()) text->SetText(choice.dataProcessor);
        }
        if (auto* on = row.Find("Switch/On")) on->SetActive(choice.status);
        if (auto* button = row.GetComponentInChildren<engine::ui::Button>()) {
            // The id is copied because the click handler runs long after this loop's reference has
            // ended.
            const std::string id = choice.templateId;
            button->onClick.Add(this, engine::CallbackKey(&row), [this, id] { ToggleService(id); });
        }
        _rows.emplace_back(&row);
    }
}

// Flips the stored choice first and then the mark on its row. The row is found by the name that
// ShowLayer gave it, so the "Service_" prefix has to match in both places.
void ConsentSdkDialog::ToggleService(const std::string& templateId) {
    for (size_t i = 0; i < _choices.size(); ++i) {
        if (_choices[i].templateId != templateId) continue;
        _choices[i].status = !_choices[i].status;
        for (const auto& row : _rows) {
            if (row && row->Name() == "Service_" + templateId) {
                if (auto* on = row->Find("Switch/On")) on->SetActive(_choices[i].status);
            }
        }
    }
}

void ConsentSdkDialog::MoreOptions() { ShowLayer(true); }
void ConsentSdkDialog::AcceptAll() { Answer(UsercentricsUserInteraction::AcceptAll, true, true); }
void ConsentSdkDialog::DenyAll() { Answer(UsercentricsUserInteraction::DenyAll, true, false); }
// The value argument has no effect here: with everything false, the statuses set by the switches
// are kept.
void ConsentSdkDialog::Save() { Answer(UsercentricsUserInteraction::Granular, false, false); }

// Builds the final list from a copy of _choices. The essential rule comes last so that it wins
// over DenyAll: with an essential A and an optional B, DenyAll gives A true and B false.
void ConsentSdkDialog::Answer(UsercentricsUserInteraction kind, bool everything, bool value) {
    ConsentResponse response{kind, _choices};
    for (ServiceConsent& consent : response.consents) {
        if (everything) consent.status = value;
        if (consent.isEssential) consent.status = true;
    }
    // Dismiss releases this dialog, so nothing of it may be used after the call. The response is a
    // local and stays valid throughout.
    if (_sdk) _sdk->Dismiss(response);
}

BannerSettings UserCentricsPopupUI::GetBannerSettings(const remote_config::GdprRemoteConfig& config) {
    BannerSettings settings;
    settings.headerImageUrl = config.firstLayerImageUrl.empty()
                                  ? UserCentricsProvider::DEFAULT_HEADER_IMAGE
                                  : config.firstLayerImageUrl;
    // The remote value scales a base height of 150, so a scale of 1.2 gives 180.
    settings.headerImageHeight = 150 * config.firstLayerImageHeightScale;
    return settings;
}

UserCentricsProvider::UserCentricsProvider(GDPRManager* manager, consent::ConsentStorage* storage,
                                           backend::connectivity::OnlineCheckerService* onlineChecker)
    : AGdprProvider(manager, storage, onlineChecker) {
    // Done in this constructor's body because virtual calls made while the base is being
    // constructed do not reach this class's overrides, such as ConsentMode.
    ApplyConsentMode();
}

std::optional<ConsentResponse>& UserCentricsProvider::LastResponse() {
    static std::optional<ConsentResponse> last;
    return last;
}

// A finished start is returned as it is, even when its result was false. The existing options are
// copied and then changed, so fields not set here, such as the language, keep their values.
engine::Task<bool> UserCentricsProvider::Init() {
    if (_initTask->IsDone()) return _initTask->Task();
    _remoteConfig = remote_config::RemoteSettingsHandler::GetConfig();
    _noticeId = _remoteConfig.userCentricsNoticeId;
    ConsentSdk& sdk = ConsentSdk::Instance();
    sdk.SetSettingsId(_noticeId);
    SdkOptions options = sdk.Options();
    options.timeoutMillis = InitTimeoutMilliseconds;
    options.debugMode = false;
    options.consentMediation = false;
    options.disableSystemBackButton = true;
    options.statusBarColor = "#009EFB";
    options.networkMode = "WORLD";
    sdk.SetOptions(options);
    return Start(this, _alive);
}

// Static, with its own share of the alive flag, because the provider may be destroyed during the
// online check. The init task is copied out before the first wait for the same reason.
engine::Task<bool> UserCentricsProvider::Start(UserCentricsProvider* host,
                                               std::shared_ptr<bool> alive) {
    const auto initTask = host->_initTask;
    bool online = false;
    if (host->OnlineChecker) online = co_await host->OnlineChecker->IsOnline();
    // A count of 1 means that only this coroutine still holds the flag, so the provider is gone
    // and host must not be touched.
    if (alive.use_count() == 1) co_return false;
    if (!online) {
        host->EnsureConsentErrorCase("Client is offline and no consent data found.");
    } else {
        std::weak_ptr<bool> watch = alive;
        ConsentSdk::Instance().Initialize(
            [host, watch](const ReadyStatus& status) {
                if (watch.expired()) return;
                // The popup flag and version are set before the task completes, as code waiting on
                // Init may read them as soon as it resumes.
                host->_shouldShowFirstOpenPopup = status.shouldCollectConsent;
                host->_noticeVersion = ConsentSdk::Instance().Options().version;
                host->_initTask->TrySetResult(true);
            },
            [host, watch](const std::string& error) {
                if (!watch.expired()) host->EnsureConsentErrorCase(error);
            });
    }
    co_return co_await initTask->Task();
}

// A start that failed still counts as a success if a consent string is already stored, since the
// earlier answer can be used. Missing and empty strings are treated alike. The popup flag is not
// changed here.
void UserCentricsProvider::EnsureConsentErrorCase(const std::string& error) {
    if (ConsentStorage->TcfV2Consent().value_or(std::string()).empty()) {
        if (!_initTask->IsDone()) logging::ZemLog::Error("UserCentricsProvider.Init: " + error);
        _initTask->TrySetResult(false);
        return;
    }
    _initTask->TrySetResult(true);
}

engine::Task<void> UserCentricsProvider::ShowFirstOpenPopup() { return Show(true); }

engine::Task<void> UserCentricsProvider::ShowPopup(std::string) { return Show(false); }

// The returned task ends only after the answer has been encoded and handed to storage, not when
// the dialog closes. If the watch has expired by then, the task is canceled so that its waiter
// does not hang.
engine::Task<void> UserCentricsProvider::Show(bool firstLayer) {
    auto shown = std::make_shared<engine::CompletionSource<void>>();
    std::weak_ptr<bool> watch = _alive;
    auto onDismiss = [this, watch, shown](const ConsentResponse& response) {
        if (watch.expired()) {
            shown->TrySetCanceled();
            return;
        }
        OnDismiss(response, shown);
    };
    if (firstLayer) {
        ConsentSdk::Instance().ShowFirstLayer(UserCentricsPopupUI::GetBannerSettings(_remoteConfig),
                                              onDismiss);
    } else {
        ConsentSdk::Instance().ShowSecondLayer(onDismiss);
    }
    return shown->Task();
}

void UserCentricsProvider::OnDismiss(const ConsentResponse& response,
                                     std::shared_ptr<engine::CompletionSource<void>> shown) {
    LastResponse() = response;
    std::weak_ptr<bool> watch = _alive;
    // Copied because encoding waits for the network, and the response reference does not outlive
    // this call.
    const std::vector<ServiceConsent> consents = response.consents;
    ConsentSdk::Instance().GetTCFData([this, watch, shown, consents](const TcfData& data) {
        if (!watch.expired()) SetUserConsent(data.tcString, consents);
        shown->TrySetResult();
    });
}

// Stores 2 for an essential service, 1 for an accepted one and 0 for a refused one. For a repeated
// templateId the first entry counts and later ones are skipped with a warning.
void UserCentricsProvider::SetUserConsent(const std::string& tcString,
                                          const std::vector<ServiceConsent>& consents) {
    consent::ConsentMap map;
    for (const ServiceConsent& service : consents) {
        if (map.find(service.templateId) != map.end()) {
            engine::Log::Warning("Couldn't add " + service.templateId + " to consentMap");
            continue;
        }
        map[service.templateId] = service.isEssential ? 2 : (service.status ? 1 : 0);
    }
    ConsentStorage->SetTcfV2Consent(tcString);
    ConsentStorage->FromDictionary(map);
    // Sent last, so that storage already holds the new string and map when the manager is called.
    if (GdprManager) GdprManager->SendUserConsent(ConsentSdk::Instance().Options().defaultLanguage);
}

// Calls yield once per service of the last answer, and not at all if there was none. The same
// parameters object is overwritten each time, so a receiver that keeps it must take a copy.
void UserCentricsProvider::AppendClosePopupAnalyticsParameters(
    analytics::AnalyticsParameters& parameters,
    const std::function<void(analytics::AnalyticsParameters&)>& yield) {
    const auto& last = LastResponse();
    if (!last) return;
    // Indexed by the enum's value, so the order must follow UsercentricsUserInteraction. The clamp
    // keeps an out-of-range value inside the array.
    static constexpr const char* kKinds[] = {"AcceptAll", "DenyAll", "Granular", "NoInteraction"};
    const std::string kind = kKinds[std::clamp(int(last->userInteraction), 0, 3)];
    for (const ServiceConsent& service : last->consents) {
        AppendAnalyticsParameters(parameters);
        parameters[GdprAnalytics::VENDOR_ID] = service.templateId;
        parameters[GdprAnalytics::VENDOR_NAME] = service.dataProcessor;
        parameters[GdprAnalytics::CONSENT_TYPE] = analytics::EnumName{kind};
        parameters[GdprAnalytics::CONSENT_GIVEN] = service.status;
        parameters[GdprAnalytics::VENDOR_VERSION] = service.version;
        parameters[GdprAnalytics::VENDOR_ESSENTIAL] = service.isEssential;
        yield(parameters);
    }
}

// These field names are the JSON keys both in the notice received and in the answers sent, so
// renaming one changes the exchange with the vendor's service.
REGISTER_TYPE(ServiceConsent) {
    type.FullName("Pellwick.GDPR.UserCentricsPopup.ServiceConsent")
        .Field("templateId", &ServiceConsent::templateId)
        .Field("status", &ServiceConsent::status)
        .Field("dataProcessor", &ServiceConsent::dataProcessor)
        .Field("version", &ServiceConsent::version)
        .Field("isEssential", &ServiceConsent::isEssential);
}

REGISTER_TYPE(VendorNotice) {
    type.FullName("Pellwick.GDPR.UserCentricsPopup.VendorNotice")
        .Field("version", &VendorNotice::version)
        .Field("language", &VendorNotice::language)
        .Field("services", &VendorNotice::services);
}

REGISTER_TYPE(VendorTcString) {
    type.FullName("Pellwick.GDPR.UserCentricsPopup.VendorTcString")
        .Field("tcString", &VendorTcString::tcString);
}

REGISTER_TYPE(VendorAnswer) {
    type.FullName("Pellwick.GDPR.UserCentricsPopup.VendorAnswer")
        .Field("settingsId", &VendorAnswer::settingsId)
        .Field("consents", &VendorAnswer::consents);
}

REGISTER_TYPE(StandInConsentSdk, engine::Object) {
    type.FullName("Pellwick.GDPR.UserCentricsPopup.StandInConsentSdk");
}

// ToggleService is not registered, because ShowLayer connects it to each row in code.
REGISTER_TYPE(ConsentSdkDialog, engine::Behaviour) {
    type.FullName("Pellwick.GDPR.UserCentricsPopup.ConsentSdkDialog")
        .Field("firstLayer", &ConsentSdkDialog::firstLayer)
        .Field("secondLayer", &ConsentSdkDialog::secondLayer)
        .Field("serviceTemplate", &ConsentSdkDialog::serviceTemplate)
        .Field("servicesParent", &ConsentSdkDialog::servicesParent)
        .Method("AcceptAll", &ConsentSdkDialog::AcceptAll)
        .Method("DenyAll", &ConsentSdkDialog::DenyAll)
        .Method("MoreOptions", &ConsentSdkDialog::MoreOptions)
        .Method("Save", &ConsentSdkDialog::Save);
}

}  // namespace pellwick::gdpr::user_centrics_popup
