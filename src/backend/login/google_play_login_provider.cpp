/*
 * Signs the player in with the platform's games service and turns its callback into a result that
 * can be awaited. Login creates a completion source, starts the sign-in and waits;
 * OnAuthenticateThirdPartyResult judges the answer, stores the user or the refusal and completes
 * the source, after which Login cleans up. A call made while a sign-in is pending shares its
 * source instead of starting a second one. The outcome also goes into a preference, which decides
 * whether TryAutoLogin signs in later.
 */
#include "backend/login/google_play_login_provider.h"

#include "analytics/analytics_parameters.h"
#include "analytics/analytics_service.h"
#include "data/data_cache_local.h"
#include "engine/app/loop.h"
#include "engine/base/log.h"
#include "engine/object/ref.h"
#include "engine/reflect/type_registry.h"
#include "engine/storage/preferences.h"
#include "platform/games_service.h"
#include "services/core/services_manager.h"

namespace pellwick::backend::login {

namespace {
// The result may be null, and each use checks for that, so a login can complete without analytics.
analytics::AnalyticsService* Analytics() {
    return services::ServicesManager::Instance().GetService<analytics::AnalyticsService>(true);
}
}  // namespace

std::vector<services::ServiceClass> GooglePlayLoginProvider::GetDependencies() {
    return {&engine::TypeOf<data::DataCacheLocal>(),
            &engine::TypeOf<analytics::AnalyticsService>()};
}

engine::Task<services::ServiceInitializationResponse> GooglePlayLoginProvider::Initialize() {
    return engine::Task<services::ServiceInitializationResponse>::FromResult(
        services::ServiceInitializationResponse::Success());
}

engine::Task<LoginProviderResult> GooglePlayLoginProvider::Login() {
    if (_loginTcs) co_return co_await _loginTcs->Task();
    _loginTcs.emplace();
    // Reset can clear _loginTcs while this call is suspended, so the task is taken now and awaited
    // through the local.
    const engine::Task<LoginProviderResult> pending = _loginTcs->Task();
    if (_user) {
        _loginTcs->TrySetResult(LoginProviderResult::AlreadyLoggedIn);
        SetThirdPartyLoggedIn(true);
        co_return LoginProviderResult::AlreadyLoggedIn;
    }
    platform::GamesService::SetDebugLogging(true);
    platform::GamesService::Activate();
    _isAuthenticating = true;
    // The flag and the handler must be in place before Authenticate, or a popup that takes the
    // focus at once would go unnoticed.
    engine::Loop::FocusChanged().Add(this, &GooglePlayLoginProvider::OnApplicationFocusChanged);
    const engine::Ref<GooglePlayLoginProvider> self = this;
    platform::GamesService::Authenticate([self](bool success, std::string info) {
        if (self) self->OnAuthenticateThirdPartyResult(success, std::move(info));
    });
    LoginProviderResult result = LoginProviderResult::Failed;
    try {
        result = co_await pending;
    } catch (...) {
        // Reset ends a pending login by cancelling it, which arrives here as an exception. Without
        // this cleanup the handler would stay registered and the next Login would add it a second
        // time.
        _isAuthenticating = false;
        engine::Loop::FocusChanged().Remove(this,
                                            &GooglePlayLoginProvider::OnApplicationFocusChanged);
        throw;
    }
    _isAuthenticating = false;
    engine::Loop::FocusChanged().Remove(this, &GooglePlayLoginProvider::OnApplicationFocusChanged);
    // Clearing the source lets a new attempt start after a failure; after a success, the stored
    // user answers the next call.
    _loginTcs.reset();
    co_return result;
}

void GooglePlayLoginProvider::OnAuthenticateThirdPartyResult(bool success, std::string info) {
    const platform::GamesServiceUser& local = platform::GamesService::LocalUser();
    std::optional<std::string> reason;
    // A reported success is still refused when the user is a placeholder, and the first match
    // gives the reason. For example, id "1000" with the name "Lerpz" is refused, while "1000" with
    // another name passes.
    if (!success) {
        reason = info;
    } else if (local.id == "Unavailable Player Identification") {
        reason = "Unavailable Player Identification";
    } else if (local.id == "1000" && local.userName == "Lerpz") {
        reason = "The platform's built-in test user cannot sign in";
    } else if (local.id.empty()) {
        reason = "Empty User ID";
    } else if (local.id == "UnknownID") {
        reason = "Unknown User ID";
    }
    if (!reason) {
        SetThirdPartyLoggedIn(true);
        _user = SocialUser{local.authenticated, local.id, local.userName, local.idSignature};
        if (auto* analytics = Analytics())
            analytics->SetUserProperty(ANALYTICS_ATTRIBUTE_NATIVE_LOGIN_ID, local.id);
        // Completed last, so a caller that resumes on Success already finds the user stored. The
        // source may be gone if Reset ran before the answer came.
        if (_loginTcs) _loginTcs->TrySetResult(LoginProviderResult::Success);
        return;
    }
    // Clearing the preference keeps TryAutoLogin from trying again until another sign-in has
    // succeeded.
    SetThirdPartyLoggedIn(false);
    engine::Log::Error("SubLoginNative - Failed, info: " + *reason, "GooglePlayLoginProvider");
    _refusals.push_back(*reason);
    if (auto* analytics = Analytics()) {
        analytics::AnalyticsParameters parameters;
        parameters["reason"] = *reason;
        parameters["item_id"] = local.id;
        analytics->SendEvent("login_native_error", 1, &parameters);
    }
    if (_loginTcs) _loginTcs->TrySetResult(LoginProviderResult::Failed);
}

void GooglePlayLoginProvider::OnApplicationFocusChanged(bool hasFocus) {
    // Losing the focus during a sign-in is taken to mean that the login popup is showing; focus
    // changes at other times are ignored.
    if (hasFocus || !_isAuthenticating) return;
    engine::Log::Info("SubLoginNative - Show Login Popup");
    if (auto* analytics = Analytics()) analytics->SendEvent(ANALYTICS_LOGIN_POPUP_SHOWN, 1);
}

void GooglePlayLoginProvider::Reset() {
    _user.reset();
    // Cancelling before the source is dropped wakes a waiting Login, which would otherwise never
    // resume. The preference is left alone, so a later automatic login remains possible.
    if (_loginTcs && !_loginTcs->IsDone()) _loginTcs->TrySetCanceled();
    _loginTcs.reset();
}

bool GooglePlayLoginProvider::TryAutoLogin(engine::Task<LoginProviderResult>& task) {
    // A preference that was never written reads as 0, so a first run does not sign in by itself.
    // In that case the caller's task is left untouched.
    if (engine::Preferences::GetInt(LOGGED_IN_THIRD_PARTY, 0) == 0) return false;
    task = Login();
    return true;
}

void GooglePlayLoginProvider::SetThirdPartyLoggedIn(bool loggedIn) {
    engine::Preferences::SetInt(LOGGED_IN_THIRD_PARTY, loggedIn ? 1 : 0);
}

REGISTER_TYPE(GooglePlayLoginProvider, engine::Object) {
    type.FullName("Pellwick.PellwickLogin.GooglePlayLoginProvider");
}

}  // namespace pellwick::backend::login
