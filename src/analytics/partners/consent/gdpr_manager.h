#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/analytics_parameters.h"
#include "backend/networking/zem_api_client.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/text/guid.h"
#include "services/consent/consent_storage.h"
#include "services/core/service.h"

namespace pellwick::analytics {
class AnalyticsService;
}
namespace pellwick::backend::connectivity {
class OnlineCheckerService;
}

namespace pellwick::gdpr {

class GDPRManager;

/// The consent flows that a test campaign can force through the remote settings.
enum class ConsentTestFlow : int32_t { Regular = 0, NoPopupWithConsent = 1, NoPopupWithoutConsent = 2 };

namespace remote_config {

/// The "gdpr" section of the remote settings: which consent popup to use and how the vendor's
/// first layer looks.
struct GdprRemoteConfig {
    /// The vendor's notice that the device asks for; the shipped value is the game's own.
    std::string userCentricsNoticeId = "qvLocalNotice1";
    bool usePellwickCmp = true;
    std::string firstLayerImageUrl;
    float firstLayerImageHeightScale = 1;
    ConsentTestFlow consentTestFlow = ConsentTestFlow::Regular;

    std::string ToString() const;
};

/// The remote settings document, of which only the consent section is read.
struct RemoteSettingsData {
    GdprRemoteConfig gdpr;
    std::string ToString() const { return "GDPR: " + gdpr.ToString(); }
};

/// Reads the consent section once per process: the first answer is kept for every later call,
/// also across a reset of the remote settings.
class RemoteSettingsHandler {
public:
    static GdprRemoteConfig GetConfig();
    /// Keeps a section as if it had been read (tests); none forgets it, so the next call reads.
    static void Keep(std::optional<GdprRemoteConfig> config);
};

}  // namespace remote_config

namespace api_client {

/// The answer data of the consent route: nothing beyond the status.
struct GdprConsent {};

/// The client of the back end's consent route, whose base address is a setting of its own.
class GdprConsentClient : public backend::networking::ZemApiClient {
public:
    GdprConsentClient();
    std::string Name() const override { return "GdprConsentClient"; }
    std::string BaseUrl() const override { return _baseUrl; }

    /// Uploads one answer. Ends with true, or fails with "Failed to get data, response: ...".
    /// `tcfString` empty leaves its field out.
    engine::Task<bool> SendData(std::string consent, std::string gdprProvider,
                                std::string noticeId, std::string noticeVersion,
                                std::string language, std::string tcfString);

private:
    REFLECT(GdprConsentClient);
    std::string _baseUrl;
};

}  // namespace api_client

/// The base of the consent providers: one way of asking the player and storing the answer.
/// Making a provider switches the consent storage to the provider's mode.
class AGdprProvider {
public:
    AGdprProvider(GDPRManager* manager, consent::ConsentStorage* storage,
                  backend::connectivity::OnlineCheckerService* onlineChecker);
    virtual ~AGdprProvider() = default;

    virtual std::string ProviderName() const = 0;
    virtual std::string NoticeVersion() const = 0;
    virtual void SetNoticeVersion(std::string version) = 0;
    virtual std::string NoticeId() const = 0;
    virtual void SetNoticeId(std::string id) = 0;
    virtual consent::ConsentModeType ConsentMode() const = 0;
    virtual engine::Task<bool> Init() = 0;
    virtual engine::Task<void> ShowFirstOpenPopup() = 0;
    virtual engine::Task<void> ShowPopup(std::string location) = 0;
    virtual engine::Task<bool> NeedsFirstPopup() = 0;
    virtual bool IsPortrait() const;
    /// Calls `yield` once per close event, each time with `parameters` filled for it.
    virtual void AppendClosePopupAnalyticsParameters(
        analytics::AnalyticsParameters& parameters,
        const std::function<void(analytics::AnalyticsParameters&)>& yield) = 0;

    /// The display id, provider name and notice version that every popup event carries.
    void AppendAnalyticsParameters(analytics::AnalyticsParameters& parameters) const;
    /// Draws the id of a new popup display.
    void SetDisplayId() { _cmpDisplayId = engine::Guid::NewGuid(); }
    const engine::Guid& DisplayId() const { return _cmpDisplayId; }

protected:
    consent::ConsentStorage* ConsentStorage;
    GDPRManager* GdprManager;
    backend::connectivity::OnlineCheckerService* OnlineChecker;

    /// Finishes the construction: the storage takes the provider's mode. Each provider calls it
    /// last in its own constructor, where its mode is known.
    void ApplyConsentMode() { ConsentStorage->SetConsentMode(ConsentMode()); }

private:
    engine::Guid _cmpDisplayId;
};

/// Reports the consent popup's displays and closes to analytics.
class GdprAnalytics {
public:
    static constexpr const char* FIRST_OPEN_LOCATION = "first_open";
    static constexpr const char* DISPLAY_EVENT = "display_cmp_popup";
    static constexpr const char* CLOSE_EVENT = "close_cmp_popup";
    static constexpr const char* LOCATION = "location";
    static constexpr const char* IS_FALLBACK_MODE = "is_fallback_mode";
    static constexpr const char* CMP_VERSION = "cmp_version";
    static constexpr const char* CONSENT_GIVEN = "consent_given";
    static constexpr const char* CMP_PROVIDER = "cmp_provider";
    static constexpr const char* CMP_DISPLAY_ID = "cmp_display_id";
    static constexpr const char* VENDOR_NAME = "vendor_name";
    static constexpr const char* VENDOR_ID = "vendor_id";
    static constexpr const char* PURPOSE_ID = "purpose_id";
    static constexpr const char* CONSENT_TYPE = "consent_type";
    static constexpr const char* VENDOR_VERSION = "vendor_version";
    static constexpr const char* VENDOR_ESSENTIAL = "vendor_essential";

    GdprAnalytics(analytics::AnalyticsService* analytics, AGdprProvider* provider)
        : _analytics(analytics), _provider(provider) {}

    void DisplayPopup(const std::string& location, bool isFallbackMode);
    void ClosePopup(const std::string& location, bool isFallbackMode);

private:
    analytics::AnalyticsService* _analytics;
    AGdprProvider* _provider;
};

/// Asks the player for privacy consent at the first start (or whenever the chosen provider
/// says so), stores the answer in the consent storage, uploads it and reports the popup. The
/// provider is chosen once per start by the remote "gdpr" section: the game's own popup, the
/// vendor's consent SDK (with the own popup as its fallback), or a test flow that answers for
/// the player. Consumers read the consent storage, never this service. A service of the
/// process without a start time-out; the initializer's clock stops while its popup is open.
class GDPRManager : public services::Service,
                    public services::IUserInteractiveService,
                    public services::IServiceTimeoutOverride,
                    public services::IServiceWithDependencies {
public:
    GDPRManager();
    ~GDPRManager() override;

    std::vector<services::ServiceClass> GetDependencyClasses() override;
    int32_t InitTimeoutDelay() override { return -1; }
    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    /// Keeps the provider, the client and the fallback flag.
    void ResetService() override {}

    /// Shows the chosen provider's popup on request (the settings screen passes "settings").
    engine::Task<void> ShowPopUp(std::string location) { return ShowPopUp(std::move(location), false); }
    engine::Task<void> ShowPopUp(std::string location, bool firstOpen);
    /// Called by a provider once it has stored an answer: starts the upload and tells the
    /// listeners.
    void SendUserConsent(const std::string& language);

    engine::Signal<>& OnUserConsentChanged() { return _onUserConsentChanged; }

    AGdprProvider* Provider() const { return _gdprProvider.get(); }
    bool IsFallbackMode() const { return _isFallbackMode; }
    /// The last upload started, for whoever wants to see it end (tests).
    const std::optional<engine::Task<bool>>& LastUpload() const { return _lastUpload; }

private:
    REFLECT(GDPRManager);

    engine::Task<bool> Upload(std::string consent, std::string providerName, std::string noticeId,
                              std::string noticeVersion, std::string language,
                              std::string tcfString);

    engine::Signal<> _onUserConsentChanged;
    analytics::AnalyticsService* _analytics = nullptr;
    consent::ConsentStorage* _consentStorage = nullptr;
    backend::connectivity::OnlineCheckerService* _onlineChecker = nullptr;
    engine::Ref<api_client::GdprConsentClient> _gdprConsentClient;
    std::unique_ptr<AGdprProvider> _gdprProvider;
    std::unique_ptr<GdprAnalytics> _gdprAnalytics;
    bool _isFallbackMode = false;
    std::optional<engine::Task<bool>> _lastUpload;
};

/// The version of the consent package.
struct GdprManagerVersion {
    static constexpr std::string_view Version = "8.8.3-preview-fix-openurl.1";
};

}  // namespace pellwick::gdpr
