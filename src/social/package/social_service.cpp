/*
 * Starts the social package and reports how far it got. DoInit is the single path: it reads the
 * settings and the configuration, picks and initialises the modules, waits for the online check,
 * logs in, then fetches the profile, and it returns early at the first step that cannot go on.
 * Each run replaces the configuration and module members that the accessors hand out, but keeps
 * the same profile object. An offline run leaves an action with the online checker that starts
 * everything again, and ResetService withdraws it.
 */
#include "social/package/social_service.h"

#include <fmt/format.h>
#include "backend/connectivity/online_checker_service.h"
#include "backend/login/zem_login.h"
#include "backend/remote_settings/remote_settings_service.h"
#include "data/cloud/data_cache.h"
#include "engine/assets/resources.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "extensions/tasks/tasks_extensions.h"
#include "social/package/service_lookup.h"

namespace pellwick::social {

using services::ServiceInitializationResponse;
using services::ServiceStatus;
using Checker = backend::connectivity::OnlineCheckerService;

REGISTER_TYPE(GameServerAuthConfig) {
    type.Field("onlineConfiguration", &GameServerAuthConfig::onlineConfiguration);
}

REGISTER_TYPE(SocialConfig) {
    type.Field("allModules", &SocialConfig::allModules);
    type.Field("forcedConfig", &SocialConfig::forcedConfig, engine::Optional);
}

REGISTER_TYPE(SocialServiceConfig) {
    type.Field("_socialConfig", &SocialServiceConfig::_socialConfig, engine::Optional);
    type.Field("failInitIfServiceFails", &SocialServiceConfig::failInitIfServiceFails);
}

// `_profileType` is declared ahead of `_socialProfile`, so `make` is called on the member once the
// argument has been moved into it. Swapping the two declarations would call an empty function.
ASocialService::ASocialService(ProfileType profileType)
    : _profileType(std::move(profileType)), _socialProfile(_profileType.make()) {}

SocialServiceConfig& ASocialService::GetSocialServiceConfig() {
    if (!_socialServiceConfig) {
        SocialServiceConfig* loaded =
            engine::Resources::Load<SocialServiceConfig>(SocialServiceConfig::PATH);
        // A blank asset has no social config and does not ask for failures to be reported, so
        // DoInit then ends with SUCCESS and the details "Missing social config".
        _socialServiceConfig = loaded ? loaded : &engine::New<SocialServiceConfig>();
    }
    return *_socialServiceConfig;
}

// ServiceLookup hands out a registered service only once it has started well, so DoInit still
// checks each of these for null. The data cache is not listed, and DoInit can do without it.
std::vector<services::ServiceClass> ASocialService::GetDependencyClasses() {
    return {&engine::TypeOf<backend::login::ZemLogin>(), &engine::TypeOf<Checker>(),
            &engine::TypeOf<backend::remote_settings::RemoteSettingsService>()};
}

void ASocialService::ResetService() {
    // Built from the same object and method as the action DoInit passes to DoWhenOnline; change
    // the two together. The checker is null until a first start has looked it up.
    if (_onlineChecker)
        _onlineChecker->CancelDoWhenOnline(Checker::Action(this, &ASocialService::OnOnlineStatus));
}

void ASocialService::OnOnlineStatus() {
    // Nobody awaits this start, so its response is dropped and an exception goes to the background
    // handler.
    extensions::TasksExtensions::HandleBackgroundException(AsyncInit());
}

ServiceInitializationResponse ASocialService::Failure(std::string details) const {
    engine::Log::Info(fmt::format("[AsyncInit] {}", details), LOG_EMITTER);
    // With `_failStatus` false a failed start also answers SUCCESS, and only the details tell it
    // from a full one.
    return ServiceInitializationResponse(
        _failStatus ? ServiceStatus::FAILURE : ServiceStatus::SUCCESS, std::move(details));
}

void ASocialService::PopulateModules(const SocialConfig& config) {
    // GetModule returns the first match in the list, so when two modules fit one role the later
    // one is ignored. A role without a match becomes null, even if an earlier start had filled it.
    _authModule = config.GetModule<AAuthModule>();
    _profileModule = config.GetModule<AProfileModule>();
    _notificationModule = config.GetModule<ANotificationModule>();
    _leaderboardModule = config.GetModule<ALeaderboardModule>();
    _friendModule = config.GetModule<AFriendModule>();
    _requestModule = config.GetModule<ARequestModule>();
}

// Relies on PopulateModules having run, since it looks at `_authModule`. Of the modules only this
// one is checked here; a gap among the others makes InitModules throw.
std::pair<bool, std::string> ASocialService::ValidateConfigs(const SocialConfig* config) const {
    std::string message;
    if (!config)
        message = "Missing social config";
    else if (!_authModule)
        message = "Missing Auth Module";
    if (message.empty()) return {true, {}};
    engine::Log::Error(message, LOG_EMITTER);
    return {false, message};
}

bool ASocialService::InitModules() {
    const std::shared_ptr<const social::OnlineConfiguration> config = _socialConfiguration;
    _socialAnalyticsManager = std::make_shared<SocialAnalyticsManager>(config->EnableAnalytics());
    const auto as = [&config](const auto* part) {
        using Part = std::remove_cv_t<std::remove_pointer_t<decltype(part)>>;
        // The aliasing constructor points at one part but shares ownership of the whole
        // configuration. A module that keeps the pointer therefore keeps its settings alive after
        // the next start has replaced `_socialConfiguration`.
        return std::shared_ptr<const Part>(config, part);
    };
    // Without valid login settings the login is left out and the others still get theirs.
    const bool authValid = config->AuthConfig() != nullptr;
    if (authValid) _authModule->Initialize(as(config->AuthConfig()), _socialAnalyticsManager);
    // The exception is not caught in DoInit, so it reaches whoever awaits the start. Modules are
    // checked one by one: without a friend module, the profile, notification and leaderboard
    // modules are already initialised when it is thrown.
    const auto require = [](auto& module, const char* name) {
        if (!module) throw std::logic_error(std::string("The social config has no ") + name);
    };
    require(_profileModule, "profile module");
    _profileModule->Initialize(as(config->ProfileConfig()), _socialAnalyticsManager);
    require(_notificationModule, "notification module");
    _notificationModule->Initialize(_socialAnalyticsManager);
    require(_leaderboardModule, "leaderboard module");
    _leaderboardModule->UseProfileType(_profileType);
    _leaderboardModule->Initialize(as(config->LeaderboardConfig()), _socialAnalyticsManager);
    require(_friendModule, "friend module");
    _friendModule->Initialize(_socialAnalyticsManager);
    require(_requestModule, "request module");
    _requestModule->Initialize(as(config->RequestConfiguration()), _socialAnalyticsManager);
    return authValid;
}

engine::Task<ServiceInitializationResponse> ASocialService::AsyncInit() {
    co_return co_await DoInit();
}

engine::Task<ServiceInitializationResponse> ASocialService::DoInit() {
    _onlineChecker = ServiceLookup::Get<Checker>();
    auto* remote = ServiceLookup::Get<backend::remote_settings::RemoteSettingsService>();
    SocialServiceConfig& settings = GetSocialServiceConfig();
    SocialConfig* socialConfig = settings.GetSocialConfig();
    if (socialConfig && socialConfig->ForcedConfig()) {
        _socialConfiguration =
            std::make_shared<social::OnlineConfiguration>(*socialConfig->ForcedConfig());
    } else {
        // Without a started remote settings service a default record is used, and InitModules then
        // decides whether its login settings are valid.
        const RemoteSettingsOnline online =
            remote ? remote->GetConfig<RemoteSettingsOnline>() : RemoteSettingsOnline{};
        _socialConfiguration =
            std::make_shared<social::OnlineConfiguration>(online.online_data.CONFIGURATION);
    }
    // Has to be set before the first call to Failure, which reads it to choose the status.
    _failStatus = settings.FailInitIfServiceFails();
    if (!socialConfig) {
        engine::Log::Error("Missing social config", LOG_EMITTER);
        co_return Failure("Missing social config");
    }
    PopulateModules(*socialConfig);
    if (const auto [valid, message] = ValidateConfigs(socialConfig); !valid)
        co_return Failure(message);
    if (!InitModules()) co_return Failure("Invalid game server configuration");
    // Checked after the modules have their settings but before the online check, so a forced
    // offline run registers no restart.
    if (_socialConfiguration->ForceOffline()) co_return Failure("Social service is forced offline");

    // A missing checker counts as offline, but then nothing is registered to start again later.
    // Being offline answers SUCCESS whatever `_failStatus` says.
    if (!_onlineChecker || !co_await _onlineChecker->IsOnline()) {
        if (_onlineChecker)
            _onlineChecker->DoWhenOnline(Checker::Action(this, &ASocialService::OnOnlineStatus));
        engine::Log::Info("[AsyncInit] Client is offline", LOG_EMITTER);
        co_return ServiceInitializationResponse(ServiceStatus::SUCCESS, "Client is offline");
    }
    auto* login = ServiceLookup::Get<backend::login::ZemLogin>();
    if (!login || !login->IsAuthenticated()) co_return Failure("ZemLogin is not authenticated");
    auto* cache = ServiceLookup::Get<data::DataCache>();
    const std::optional<std::string> stored =
        cache ? cache->GetStringFromFile(AUTH_ID_KEY) : std::nullopt;
    // A stored id wins over the current login's: with "A" in the cache and "B" from the login, the
    // player is logged in as "A" and stays on the same account.
    const std::string customId = stored ? *stored : login->GetAuthID();

    const AAuthModule::AuthResponse auth = co_await _authModule->AsyncLogin(customId);
    if (auth.status == AAuthModule::AuthStatus::KO)
        co_return Failure("Failed to log to Auth module");
    if (auth.status != AAuthModule::AuthStatus::OK) co_return Failure("Unknown error");

    const ProfileResponse profile =
        co_await _profileModule->AsyncGetUserProfile(_socialProfile, _profileType);
    if (profile.status == ResponseStatus::KO) co_return Failure("Failed to fetch social profile");
    if (profile.status != ResponseStatus::OK) co_return Failure("Unknown error");
    // Set only once the profile has arrived, so a failed login or fetch leaves the previous id in
    // place.
    _userId = auth.userId.value_or("");
    // The loaded values go into the profile the game already holds, so that whoever keeps it
    // (and the changes it has not sent yet) sees the account that logged in.
    if (profile.user && profile.user != _socialProfile) _socialProfile->CopyValuesFrom(*profile.user);
    // Listeners run before the flag below is set, so during the first successful start they still
    // see IsInitialized() as false.
    _onUserProfileLoaded.Invoke(_socialProfile);
    _isInitialized = true;
    // The id is stored only after login and profile fetch have both succeeded, and an existing
    // entry is not overwritten, so a failed start does not fix an id for later ones.
    if (cache && !cache->HasDataKey(AUTH_ID_KEY))
        cache->SetStringInFile(AUTH_ID_KEY, customId, true, false);
    engine::Log::Info(fmt::format("[AsyncInit] Logged in to the game server as {}", _userId),
                      LOG_EMITTER);
    co_return ServiceInitializationResponse(ServiceStatus::SUCCESS);
}

}  // namespace pellwick::social
