#pragma once

#include <optional>
#include <string>

#include "backend/login/zem_login.h"
#include "engine/async/completion_source.h"
#include "engine/object/object.h"

namespace pellwick::backend::login {

/// The package's version text; nothing reads it.
struct Google_play_games_bridgeVersion {
    static constexpr const char* Version = "1.1.0-preview-develop.2";
};

/// The login provider of the platform's games service: signs the player in and hands the
/// games-service user to the login service, which links its id to the player.
class GooglePlayLoginProvider : public engine::Object, public IZemLoginProvider {
public:
    static constexpr const char* ANALYTICS_ATTRIBUTE_NATIVE_LOGIN_ID = "zemlogin_native_login_id";
    static constexpr const char* LOGGED_IN_THIRD_PARTY = "LoggedIn_GooglePlay";
    static constexpr const char* ANALYTICS_LOGIN_POPUP_SHOWN = "has_login_popup";
    static constexpr const char* ProviderName = "GooglePlay";

    bool shouldAutoLogin() const override { return true; }
    std::string Name() const override { return ProviderName; }
    const SocialUser* User() const override { return _user ? &*_user : nullptr; }
    engine::Task<LoginProviderResult> Login() override;
    engine::Task<services::ServiceInitializationResponse> Initialize() override;
    std::vector<services::ServiceClass> GetDependencies() override;
    bool IsLoggedIn() const override { return _user.has_value(); }
    void LogOut() override {}
    void Reset() override;

    /// Signs in when the last sign-in succeeded; answers whether it started one.
    bool TryAutoLogin(engine::Task<LoginProviderResult>& task);

    /// The reasons of the refusals seen, latest last (what "login_native_error" reports).
    const std::vector<std::string>& Refusals() const { return _refusals; }

private:
    void OnAuthenticateThirdPartyResult(bool success, std::string info);
    void OnApplicationFocusChanged(bool hasFocus);
    static void SetThirdPartyLoggedIn(bool loggedIn);

    std::optional<engine::CompletionSource<LoginProviderResult>> _loginTcs;
    std::optional<SocialUser> _user;
    bool _isAuthenticating = false;
    std::vector<std::string> _refusals;
};

}  // namespace pellwick::backend::login
