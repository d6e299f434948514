#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "services/core/service.h"
#include "social/package/auth_module.h"
#include "social/package/friend_module.h"
#include "social/package/leaderboard_module.h"
#include "social/package/notification_module.h"
#include "social/package/request_module.h"
#include "social/package/social_profile.h"

namespace pellwick::backend::connectivity {
class OnlineCheckerService;
}

namespace pellwick::social {

/// A settings asset that holds the game server's configuration by hand. The service never uses
/// one (the configuration always comes from the remote settings), but the social config can name
/// it.
class GameServerAuthConfig : public engine::Object, public IAuthConfig {
public:
    const OnlineConfiguration& OnlineConfiguration() const { return onlineConfiguration; }

    const std::string& Scheme() const override { return onlineConfiguration.Scheme(); }
    const std::string& HostName() const override { return onlineConfiguration.HostName(); }
    int32_t Port() const override { return onlineConfiguration.Port(); }
    const std::string& ServerKey() const override { return onlineConfiguration.ServerKey(); }
    int32_t AuthRetryGlobalDelaySeconds() const override {
        return onlineConfiguration.AuthRetryGlobalDelaySeconds();
    }
    int32_t AuthTimeoutSeconds() const override { return onlineConfiguration.AuthTimeoutSeconds(); }
    int32_t AuthRetryDelayMilliSeconds() const override {
        return onlineConfiguration.AuthRetryDelayMilliSeconds();
    }
    int32_t AuthRetryMaxRetries() const override {
        return onlineConfiguration.AuthRetryMaxRetries();
    }
    int32_t SocketTimeoutSeconds() const override {
        return onlineConfiguration.SocketTimeoutSeconds();
    }
    int32_t SocketRetryDelayMilliSeconds() const override {
        return onlineConfiguration.SocketRetryDelayMilliSeconds();
    }

    social::OnlineConfiguration onlineConfiguration;
};

/// The modules a social service runs, in order.
class SocialConfig : public engine::Object {
public:
    /// The first module that is a T or derives from one; none when no module matches.
    template <class T>
    T* GetModule() const {
        for (const auto& module : allModules) {
            if (auto* found = dynamic_cast<T*>(module.Get())) return found;
        }
        return nullptr;
    }
    /// Always none: the configuration comes from the remote settings, whatever is set here.
    const social::OnlineConfiguration* ForcedConfig() const { return nullptr; }

    std::vector<engine::Ref<AModule>> allModules;
    engine::Ref<GameServerAuthConfig> forcedConfig;
};

/// The social service's settings asset ("Social/SocialServiceConfig").
class SocialServiceConfig : public engine::Object {
public:
    /// Where the application's resources hold it.
    static constexpr const char* PATH = "Social/SocialServiceConfig";

    /// Without a social config, the service cannot start.
    SocialConfig* GetSocialConfig() const { return _socialConfig.Get(); }
    /// FAILURE for a failed start when true; SUCCESS with the failure as details when false.
    bool FailInitIfServiceFails() const { return failInitIfServiceFails; }

    engine::Ref<SocialConfig> _socialConfig;
    bool failInitIfServiceFails = false;
};

/// Where the social package starts: it reads its own settings and the remote "online_data",
/// sets up its six modules (every call they make is reported to analytics), logs the player in
/// to the game server under an id that never changes and fetches the public profile.
/// Offline, it answers success and starts again once the device is online. Every start re-reads
/// the configuration and re-initialises the modules. The game derives its service from
/// SocialService<T>. Main thread.
class ASocialService : public services::Service, public services::IServiceWithDependencies {
public:
    static constexpr const char* LOG_EMITTER = "SocialService";
    static constexpr const char* AUTH_ID_KEY = "SocialCustomId";

    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override;
    std::vector<services::ServiceClass> GetDependencyClasses() override;
    /// Starts AsyncInit again in the background (the device came online).
    void OnOnlineStatus();

    bool IsInitialized() const { return _isInitialized; }
    /// The configuration in force; none before the first start.
    const std::shared_ptr<social::OnlineConfiguration>& SocialConfiguration() const {
        return _socialConfiguration;
    }
    AAuthModule* AuthModule() const { return _authModule.Get(); }
    AProfileModule* ProfileModule() const { return _profileModule.Get(); }
    ALeaderboardModule* LeaderboardModule() const { return _leaderboardModule.Get(); }
    ANotificationModule* NotificationModule() const { return _notificationModule.Get(); }
    AFriendModule* FriendModule() const { return _friendModule.Get(); }
    ARequestModule* RequestModule() const { return _requestModule.Get(); }
    const std::string& UserId() const { return _userId; }
    /// The player's profile: empty until a start loads it.
    const std::shared_ptr<ASocialProfile>& Profile() const { return _socialProfile; }
    /// Raised once per successful start, with the loaded profile.
    engine::Signal<const std::shared_ptr<ASocialProfile>&>& OnUserProfileLoaded() {
        return _onUserProfileLoaded;
    }

    /// The settings asset, loaded on first use and kept; a blank one when none is authored.
    SocialServiceConfig& GetSocialServiceConfig();

protected:
    explicit ASocialService(ProfileType profileType);

private:
    engine::Task<services::ServiceInitializationResponse> DoInit();
    services::ServiceInitializationResponse Failure(std::string details) const;
    void PopulateModules(const SocialConfig& config);
    std::pair<bool, std::string> ValidateConfigs(const SocialConfig* config) const;
    /// Answers false when the login has no valid settings: every other module is initialised.
    bool InitModules();

    ProfileType _profileType;
    engine::Ref<SocialServiceConfig> _socialServiceConfig;
    std::shared_ptr<SocialAnalyticsManager> _socialAnalyticsManager;
    std::shared_ptr<ASocialProfile> _socialProfile;
    engine::Ref<backend::connectivity::OnlineCheckerService> _onlineChecker;
    bool _isInitialized = false;
    engine::Signal<const std::shared_ptr<ASocialProfile>&> _onUserProfileLoaded;
    std::shared_ptr<social::OnlineConfiguration> _socialConfiguration;
    engine::Ref<AAuthModule> _authModule;
    engine::Ref<AProfileModule> _profileModule;
    engine::Ref<ALeaderboardModule> _leaderboardModule;
    engine::Ref<ANotificationModule> _notificationModule;
    engine::Ref<AFriendModule> _friendModule;
    engine::Ref<ARequestModule> _requestModule;
    std::string _userId;
    bool _failStatus = false;
};

/// The social service over the game's profile type T (an ASocialProfile that is registered).
template <class T>
class SocialService : public ASocialService {
public:
    SocialService() : ASocialService(ProfileType::Of<T>()) {}
    /// The player's profile as the game's type.
    std::shared_ptr<T> SocialProfile() const { return std::static_pointer_cast<T>(Profile()); }
};

}  // namespace pellwick::social
