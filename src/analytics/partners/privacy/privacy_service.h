#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "analytics/tracking/idfa_manager.h"
#include "engine/object/ref.h"
#include "engine/scene/behaviour.h"
#include "services/core/service.h"

namespace pellwick::privacy_service {

using PrivacyUserConsent = analytics::tracking::PrivacyUserConsent;

/// The platform's privacy plugin: whether it can ask the player about ad tracking, the
/// question, and the current answer.
class INativePrivacyBridge {
public:
    virtual ~INativePrivacyBridge() = default;
    virtual bool IsPlatformSupported() = 0;
    virtual engine::Task<PrivacyUserConsent> AskUserConsent() = 0;
    virtual PrivacyUserConsent GetUserConsent() = 0;
};

/// The phone's plugin as the desktop plays it: it shows no dialog, and the status it reports
/// is the one the platform holds for the game (undecided on a desktop, where nothing tracks).
/// The plugin's integers map as on the phone: -3, 2 and 3 pass, every other one is undecided;
/// a failing call reads as an engine error.
class DesktopPrivacyBridge : public INativePrivacyBridge {
public:
    /// What the plugin answers; a test or the developer tools set another.
    static int& PluginStatus();
    /// Makes the plugin's call fail, as a missing plugin class would (tests).
    static bool& PluginMissing();

    bool IsPlatformSupported() override { return true; }
    engine::Task<PrivacyUserConsent> AskUserConsent() override;
    PrivacyUserConsent GetUserConsent() override;
};

/// For platforms without a question of their own: tracking counts as authorised.
class DisabledPrivacyBridge : public INativePrivacyBridge {
public:
    bool IsPlatformSupported() override { return false; }
    engine::Task<PrivacyUserConsent> AskUserConsent() override {
        return engine::Task<PrivacyUserConsent>::FromResult(PrivacyUserConsent::Authorized);
    }
    PrivacyUserConsent GetUserConsent() override { return PrivacyUserConsent::Authorized; }
};

/// The bridge of the platform the game runs on.
std::unique_ptr<INativePrivacyBridge> NativePrivacy();

/// Reports the privacy question and its answer to analytics.
class PrivacyAnalytics {
public:
    static constexpr const char* SHOW_EVENT = "privacy consent shown";
    static constexpr const char* RESPONSE_EVENT = "privacy consent response";
    static constexpr const char* USER_PROPERTY = "privacy consent";
    static constexpr const char* CONSENT_PARAMETER = "consent";

    static void SendEventShowConsent();
    static void SendEventConsentResponse(PrivacyUserConsent consent);
};

/// The developer command that prints the application's privacy manifest.
class PrivacyCommand : public engine::Behaviour {
public:
    void ShowPrivacyManifest();

private:
    REFLECT(PrivacyCommand);
};

/// Reads the platform's ad-tracking consent and reports the question once at start while it is
/// still open. Starts after the consent popup; without a start time-out. Main thread.
class PrivacyService : public services::Service,
                       public services::IUserInteractiveService,
                       public services::IServiceTimeoutOverride,
                       public services::IServiceWithDependencies,
                       public analytics::tracking::PrivacyConsentSource {
public:
    PrivacyService();
    ~PrivacyService() override;

    std::vector<services::ServiceClass> GetDependencyClasses() override;
    int32_t InitTimeoutDelay() override { return -1; }
    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    /// Removes the developer command; the bridge stays.
    void ResetService() override;

    /// The bridge's answer, asked anew each time; `NotDetermined` before the start.
    PrivacyUserConsent GetUserConsent() override;
    /// Ad tracking is limited unless the answer is `Authorized` or `NotSubmitted`.
    bool IsUserLat();

    /// Replaces the platform's bridge at the next start (tests).
    static void UseBridge(std::function<std::unique_ptr<INativePrivacyBridge>()> make);

private:
    REFLECT(PrivacyService);
    std::unique_ptr<INativePrivacyBridge> _nativePrivacyBridge;
    engine::Ref<PrivacyCommand> _privacyCommand;
};

struct PrivacyServiceVersion {
    static constexpr std::string_view Version = "1.4.7-preview-develop.1";
};

}  // namespace pellwick::privacy_service
