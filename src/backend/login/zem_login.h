#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/networking/responses.h"
#include "backend/networking/zem_api_client.h"
#include "backend/remote_settings/module_urls.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "services/core/service.h"

namespace pellwick::backend::connectivity {
class OnlineCheckerService;
}

namespace pellwick::data {
class DataCacheLocal;
}

namespace pellwick::backend::login {

/// The login's settings ("PellwickServices/AccountProgression/ZemLogin").
class ZemLoginSettings : public remote_settings::OverridableRemoteScriptableObject {
public:
    /// The asset, loaded once and kept; null (logged) while it is missing.
    static ZemLoginSettings* Instance();

    bool OfflineMode() const { return _offlineMode; }
    bool PellwickAuthAtInit() const { return _pellwickAuthAtInit && !_offlineMode; }
    int32_t AuthTimeoutSeconds() const { return _authTimeoutSeconds; }
    const std::string* OverridableUrl() const override;
    /// A fixed id and token are never used at run time: answers false and empty texts.
    bool TryOverrideAuth(std::string& authId, std::string& token) const;

    /// Authoring tools: write the asset's id (or token) into the stored user, when there is one.
    void SaveAuthID() const;
    void SaveAuthToken() const;

    void OnAfterDeserialize();

    bool _offlineMode = false;
    bool _pellwickAuthAtInit = true;
    int32_t _authTimeoutSeconds = 10;
    bool _overrideAuthentication = false;
    std::string _authId;
    std::string _authToken;
    /// Registered names of the provider types to create, in order.
    std::vector<std::string> Providers;
};

/// The stored login state.
struct ZemUser {
    enum class InitStatus { Created = 0, Restored = 1, Failed = 2 };
    std::string authToken;
    std::string authId;
    std::vector<std::string> savedAliases;
};

/// The keys of the login's stored state.
struct DataCacheKeys_ZemLogin {
    static constexpr const char* AUTH_USER = "PellwickAuthUser";
    static constexpr const char* AUTH_ID = "PellwickAuthID";
    static constexpr const char* AUTH_TOKEN = "PellwickAuthToken";
    static constexpr const char* SAVED_ALIASES = "AuthAliases";
};

/// What a login or an alias set-up answers: the player's id, session and whether it existed.
struct AuthResponse {
    const std::string& Id() const { return id; }
    const std::string& Token() const { return token; }
    bool UserExists() const { return userExists; }
    /// For logs: the id only, never the token.
    std::string ToString() const { return "id: " + id; }

    std::string id;
    std::string token;
    bool userExists = false;
};

/// What a caller of a login or alias request receives.
class ZemAuthResponse {
public:
    ZemAuthResponse() = default;
    ZemAuthResponse(bool success, std::string userId, std::string token, std::string error,
                    bool userExist)
        : _success(success),
          _userId(std::move(userId)),
          _token(std::move(token)),
          _error(std::move(error)),
          _userExist(userExist) {}
    explicit ZemAuthResponse(const responses::ZemApiResponse<AuthResponse>& response);

    bool success() const { return _success; }
    const std::string& userId() const { return _userId; }
    const std::string& token() const { return _token; }
    const std::string& error() const { return _error; }
    bool UserExists() const { return _userExist; }
    /// For logs, without the token.
    std::string ToString() const;

private:
    bool _success = false;
    std::string _userId;
    std::string _token;
    std::string _error;
    bool _userExist = false;
};

enum class LoginProviderResult { AlreadyLoggedIn = -1, Failed = 0, Success = 1 };

/// A user of an external login provider.
struct SocialUser {
    bool loggedIn = false;
    std::string id;
    std::string userName;
    /// The provider's proof of `id`, sent with it when it is linked to the player.
    std::string idSignature;
};

/// An external login provider (the platform's games service).
class IZemLoginProvider {
public:
    virtual ~IZemLoginProvider() = default;
    virtual bool shouldAutoLogin() const = 0;
    virtual std::string Name() const = 0;
    virtual const SocialUser* User() const = 0;
    virtual engine::Task<LoginProviderResult> Login() = 0;
    virtual engine::Task<services::ServiceInitializationResponse> Initialize() = 0;
    virtual std::vector<services::ServiceClass> GetDependencies() = 0;
    virtual bool IsLoggedIn() const = 0;
    virtual void LogOut() = 0;
    virtual void Reset() = 0;
};

struct ZemLoginProviderIds {
    static constexpr const char* GOOGLE_PLAY = "GooglePlay";
    static constexpr const char* GAME_CENTER = "GameCenter";
    static constexpr const char* NATIVE_LOGIN = "GooglePlay";
};

/// The login back end's client: signed login and player alias.
class ZemLoginAPIClient : public networking::ZemApiClient {
public:
    ZemLoginAPIClient();
    std::string Name() const override { return "ZemLoginAPIClient"; }
    std::string BaseUrl() const override { return _baseUrl; }

    engine::Task<ZemAuthResponse> Auth(std::string authId);
    engine::Task<ZemAuthResponse> Alias(std::string alias, std::string aliasSignature);

private:
    std::string _baseUrl;
};

/// Gives the player an identity on the back end and keeps it for the life of the installation:
/// the stored user, or a new one whose id is the device's; a silent signed login for a session
/// token; and the external providers' ids linked to it.
class ZemLogin : public services::Service,
                 public services::IServiceWithDependencies,
                 public services::IServiceTimeoutOverride,
                 public services::IUserInteractiveService {
public:
    static constexpr const char* ANALYTICS_ATTRIBUTE_AUTH_ID = "zemlogin_auth_id";

    ZemLogin();

    std::vector<services::ServiceClass> GetDependencyClasses() override;
    int32_t InitTimeoutDelay() override { return -1; }
    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override {}

    const std::string& GetAuthID() const { return _zemUser.authId; }
    const std::string& GetAuthToken() const { return _zemUser.authToken; }
    bool IsAuthenticated() const;

    engine::Task<ZemAuthResponse> Auth();
    engine::Task<bool> Alias(std::string userId, std::string signature);
    engine::Task<bool> LoginThirdParty(std::string providerName);
    engine::Task<bool> LoginThirdParty(IZemLoginProvider* provider);
    bool IsLoggedThirdParty(const std::string& providerName) const;
    std::optional<std::string> GetSocialIdThirdParty(const std::string& providerName) const;
    const SocialUser* GetThirdPartyUser(const std::string& providerName) const;

    /// Forgets the player: the stored user and the session token.
    void ClearUser();

    engine::Signal<std::string>& OnAuthIDChangedAfterAlias() { return _onAuthIDChangedAfterAlias; }
    const std::vector<std::string>& InitIssues() const { return _initIssues; }

    /// Uses this online checker instead of the registered one (tests).
    void UseOnlineChecker(connectivity::OnlineCheckerService* checker) { _onlineChecker = checker; }
    /// Uses this device-local store instead of the registered one (tests).
    void UseDataCacheLocal(data::DataCacheLocal* store);

    /// Set when an alias answer said the back-end user existed already.
    bool IsUserReinstall = false;

private:
    /// Reads the stored user, or makes one; what it changes is in the store's memory, for the
    /// caller to save.
    ZemUser::InitStatus InitZemUser();
    /// Puts the user in the device-local store's memory.
    void StoreUser();
    /// Stores the user and asks for its commit, which the requests after it do not wait for:
    /// commits reach the disk in the order they are taken, so nothing saved later is on disk
    /// without it, and a kill before it leaves the user before, signed in again next start.
    void SaveUser();
    /// Drops the token the server refused and signs in again with the same identity.
    engine::Task<bool> SignInAgain();
    IZemLoginProvider* FindProvider(const std::string& name) const;
    engine::Task<services::ServiceStatus> InitializeAndAuthorizeProviders();
    engine::Task<services::ServiceStatus> SilentAuthAsync();
    engine::Task<void> TimeoutTask(float seconds);
    engine::Task<void> TryAutoLoginThirdParty();
    engine::Task<void> AutoAlias();
    int32_t AuthTimeoutSeconds() const;

    connectivity::OnlineCheckerService* _onlineChecker = nullptr;
    engine::Ref<data::DataCacheLocal> _dataCacheLocal;
    engine::Ref<ZemLoginAPIClient> _apiClient;
    /// Clients of earlier starts, kept while their late answers may still arrive.
    std::vector<engine::Ref<ZemLoginAPIClient>> _formerClients;
    engine::Signal<std::string> _onAuthIDChangedAfterAlias;
    std::vector<std::string> _initIssues;
    std::vector<IZemLoginProvider*> _providers;  // objects living for the process
    ZemUser _zemUser;
};

}  // namespace pellwick::backend::login
