#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/partners/consent/gdpr_manager.h"
#include "engine/async/completion_source.h"
#include "engine/object/object.h"
#include "engine/scene/behaviour.h"

namespace engine::ui {
class Text;
}

namespace pellwick::gdpr::user_centrics_popup {

// ---- The consent-management SDK as the provider sees it ---------------------------------

/// Whether the SDK says consent must be asked now.
struct ReadyStatus {
    bool shouldCollectConsent = false;
};

/// One partner service of the vendor's notice and the player's answer for it.
struct ServiceConsent {
    std::string templateId;
    bool status = false;
    std::string dataProcessor;
    std::string version;
    bool isEssential = false;
};

enum class UsercentricsUserInteraction : int32_t { AcceptAll = 0, DenyAll = 1, Granular = 2, NoInteraction = 3 };

struct ConsentResponse {
    UsercentricsUserInteraction userInteraction = UsercentricsUserInteraction::NoInteraction;
    std::vector<ServiceConsent> consents;
};

struct TcfData {
    std::string tcString;
};

struct SdkOptions {
    int timeoutMillis = 10000;
    bool debugMode = false;
    bool consentMediation = false;
    bool disableSystemBackButton = false;
    std::string statusBarColor;
    std::string networkMode = "WORLD";
    /// Known once the SDK is ready.
    std::string defaultLanguage;
    std::string version;
};

/// The look of the first layer, as the provider asks for it.
struct BannerSettings {
    std::string headerImageUrl;
    float headerImageHeight = 150;
    std::string acceptAllBackground = "#6ece6b";
    std::string moreBackground = "#FAFAFA";
    std::string overlayColor = "#009EFB";
    std::string layerBackground = "#ffffff";
    int cornerRadius = 30;
};

/// The consent-management SDK of the framework's version 2: one instance for the process.
/// Its callbacks may come on any thread; on a desktop they come on the game's.
class ConsentSdk {
public:
    virtual ~ConsentSdk() = default;
    /// The SDK the game uses: the desktop stand-in unless a test chose another.
    static ConsentSdk& Instance();
    static void Use(ConsentSdk* sdk);

    virtual void SetSettingsId(const std::string& settingsId) = 0;
    virtual void SetOptions(const SdkOptions& options) = 0;
    virtual const SdkOptions& Options() const = 0;
    virtual void Initialize(std::function<void(const ReadyStatus&)> onReady,
                            std::function<void(const std::string&)> onError) = 0;
    virtual void ShowFirstLayer(const BannerSettings& settings,
                                std::function<void(const ConsentResponse&)> onDismiss) = 0;
    virtual void ShowSecondLayer(std::function<void(const ConsentResponse&)> onDismiss) = 0;
    virtual void GetTCFData(std::function<void(const TcfData&)> callback) = 0;
};

/// The desktop's consent SDK. Its notice (the services and the version) comes from the vendor's
/// stand-in on the local server, which also encodes each answer as a consent string. It keeps
/// its own record of the last string, so it asks again only on a device that never answered.
/// Its two layers are dialogs of its own, drawn over everything.
class StandInConsentSdk : public engine::Object, public ConsentSdk {
public:
    static constexpr const char* STORED_TC_STRING_KEY = "ConsentSdk.tcString";
    /// The address of the vendor's service (its start, its consent strings).
    static std::string VendorUrl();

    void SetSettingsId(const std::string& settingsId) override { _settingsId = settingsId; }
    void SetOptions(const SdkOptions& options) override { _options = options; }
    const SdkOptions& Options() const override { return _options; }
    void Initialize(std::function<void(const ReadyStatus&)> onReady,
                    std::function<void(const std::string&)> onError) override;
    void ShowFirstLayer(const BannerSettings& settings,
                        std::function<void(const ConsentResponse&)> onDismiss) override;
    void ShowSecondLayer(std::function<void(const ConsentResponse&)> onDismiss) override;
    void GetTCFData(std::function<void(const TcfData&)> callback) override;

    /// Called by the dialog with the player's answer.
    void Dismiss(const ConsentResponse& response);
    const std::vector<ServiceConsent>& Services() const { return _services; }

private:
    REFLECT(StandInConsentSdk);
    engine::Task<void> Start(std::function<void(const ReadyStatus&)> onReady,
                             std::function<void(const std::string&)> onError);
    engine::Task<void> Encode(std::vector<ServiceConsent> consents,
                              std::function<void(const TcfData&)> callback);
    void OpenDialog(bool secondLayer, std::function<void(const ConsentResponse&)> onDismiss);

    std::string _settingsId;
    SdkOptions _options;
    std::vector<ServiceConsent> _services;
    std::optional<ConsentResponse> _lastAnswer;
    std::function<void(const ConsentResponse&)> _onDismiss;
    engine::Ref<engine::SceneObject> _dialog;
};

/// The stand-in SDK's dialog: the first layer (more options, accept all) and the second (one
/// switch per service that is not essential, deny all, save).
class ConsentSdkDialog : public engine::Behaviour {
public:
    void Open(StandInConsentSdk* sdk, bool secondLayer);
    void AcceptAll();
    void DenyAll();
    void MoreOptions();
    void Save();
    void ToggleService(const std::string& templateId);

private:
    REFLECT(ConsentSdkDialog);
    void ShowLayer(bool second);
    void Answer(UsercentricsUserInteraction kind, bool everything, bool value);

    engine::Ref<engine::SceneObject> firstLayer;
    engine::Ref<engine::SceneObject> secondLayer;
    engine::Ref<engine::SceneObject> serviceTemplate;
    engine::Ref<engine::SceneObject> servicesParent;
    StandInConsentSdk* _sdk = nullptr;
    std::vector<ServiceConsent> _choices;
    std::vector<engine::Ref<engine::SceneObject>> _rows;
};

/// The first layer's style, made from the remote record at each display.
class UserCentricsPopupUI {
public:
    static BannerSettings GetBannerSettings(const remote_config::GdprRemoteConfig& config);
};

// ---- The provider ------------------------------------------------------------------------

/// The consent provider of the vendor's SDK: the storage keeps one value per partner service
/// (2 for an essential one) and the framework's consent string, which is uploaded whole.
class UserCentricsProvider : public AGdprProvider {
public:
    static constexpr int InitTimeoutMilliseconds = 5000;
    /// Where the first layer's header picture comes from when the remote record names none.
    static constexpr const char* DEFAULT_HEADER_IMAGE = "http://quorvane.localhost/links/consent/header.png";

    UserCentricsProvider(GDPRManager* manager, consent::ConsentStorage* storage,
                         backend::connectivity::OnlineCheckerService* onlineChecker);

    std::string ProviderName() const override { return "UserCentrics"; }
    std::string NoticeVersion() const override { return _noticeVersion; }
    void SetNoticeVersion(std::string version) override { _noticeVersion = std::move(version); }
    std::string NoticeId() const override { return _noticeId; }
    void SetNoticeId(std::string id) override { _noticeId = std::move(id); }
    consent::ConsentModeType ConsentMode() const override { return consent::ConsentModeType::TcfV2; }
    engine::Task<bool> Init() override;
    engine::Task<void> ShowFirstOpenPopup() override;
    engine::Task<void> ShowPopup(std::string location) override;
    engine::Task<bool> NeedsFirstPopup() override {
        return engine::Task<bool>::FromResult(_shouldShowFirstOpenPopup);
    }
    void AppendClosePopupAnalyticsParameters(
        analytics::AnalyticsParameters& parameters,
        const std::function<void(analytics::AnalyticsParameters&)>& yield) override;

    void SetUserConsent(const std::string& tcString, const std::vector<ServiceConsent>& consents);
    void EnsureConsentErrorCase(const std::string& error);

    /// The SDK's last answer in this process, whichever provider received it.
    static std::optional<ConsentResponse>& LastResponse();

private:
    static engine::Task<bool> Start(UserCentricsProvider* host, std::shared_ptr<bool> alive);
    engine::Task<void> Show(bool firstLayer);
    void OnDismiss(const ConsentResponse& response,
                   std::shared_ptr<engine::CompletionSource<void>> shown);

    std::string _noticeVersion;
    std::string _noticeId;
    std::shared_ptr<engine::CompletionSource<bool>> _initTask =
        std::make_shared<engine::CompletionSource<bool>>();
    remote_config::GdprRemoteConfig _remoteConfig;
    bool _shouldShowFirstOpenPopup = false;
    /// Ends with the provider, so that a late SDK callback touches nothing of it.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace pellwick::gdpr::user_centrics_popup
