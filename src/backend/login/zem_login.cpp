/*
 * Signs the player in to the back end and keeps the resulting id and token in the device-local
 * store. AsyncInit drives the start: it restores or makes the user, hands PlayerSession a way to
 * renew the token, initialises the external providers, logs in silently, then logs in the
 * providers and links their ids. These steps share `_zemUser` as the working copy, which StoreUser
 * copies to the store. Problems on the way are collected in `_initIssues` and become the details
 * of the start's answer. Logging in and linking use the client and the store that AsyncInit sets,
 * so it has to run first.
 */
#include "backend/login/zem_login.h"

#include "backend/login/player_session.h"

#include <algorithm>
#include <chrono>

#include "analytics/analytics_parameters.h"
#include "analytics/analytics_records.h"
#include "analytics/analytics_service.h"
#include "analytics/tracking/device_id_service.h"
#include "backend/connectivity/online_checker_service.h"
#include "data/data_cache_local.h"
#include "engine/app/loop.h"
#include "engine/async/scheduler.h"
#include "engine/async/when.h"
#include "engine/base/log.h"
#include "engine/object/ref.h"
#include "engine/reflect/json.h"
#include "engine/reflect/type_registry.h"
#include "engine/storage/preferences.h"
#include "platform/device_identity.h"
#include "services/app_id/application_id.h"
#include "services/core/config_getter.h"
#include "services/core/services_manager.h"

namespace pellwick::backend::login {

using responses::ResponseStatus;
using services::ServiceInitializationResponse;
using services::ServiceStatus;

namespace {

constexpr const char* kEmitter = "ZemLogin";

/// The server answered the login with a client error (a bad signature, an unknown player): a
/// refusal, unlike a missing connection or a server fault.
bool IsRefusal(const responses::ZemApiResponse<AuthResponse>& answer) {
    // An answer that failed without an error list gives no proof of a refusal and counts as none.
    if (answer.Status() == ResponseStatus::SUCCESS || !answer.Errors()) return false;
    for (const responses::ZemApiError& error : *answer.Errors()) {
        // One client error in the list is enough: 401 alone, or 503 followed by 404, is a refusal,
        // while 503 alone is not.
        if (error.HttpStatus() >= 400 && error.HttpStatus() < 500) return true;
    }
    return false;
}

// May answer null; the callers here then leave analytics out and carry on.
analytics::AnalyticsService* Analytics() {
    return services::ServicesManager::Instance().GetService<analytics::AnalyticsService>(true);
}

/// A record stored wrapped: {"value": ...}.
struct WrappedUser {
    ZemUser value;
};
struct WrappedAliases {
    std::vector<std::string> value;
};

// Removes all trailing slashes: "host/api//" becomes "host/api", and a text of slashes only
// becomes empty.
void TrimUrl(std::string& url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
}

}  // namespace

// ---- Settings --------------------------------------------------------------------------------

ZemLoginSettings* ZemLoginSettings::Instance() {
    static engine::Ref<ZemLoginSettings> kept;
    if (!kept) {
        kept = services::ConfigGetter::GetConfigOrCreateInEditor<ZemLoginSettings>(
            "PellwickServices/AccountProgression", "ZemLogin");
    }
    return kept.Get();
}

// Points into `moduleUrls` rather than at a copy, so the result lasts no longer than that object.
// Null means there is no override to offer.
const std::string* ZemLoginSettings::OverridableUrl() const {
    if (!moduleUrls) return nullptr;
    return &moduleUrls->zem_login;
}

bool ZemLoginSettings::TryOverrideAuth(std::string& authId, std::string& token) const {
    authId.clear();
    token.clear();
    return false;
}

namespace {
/// The authoring tools' edit of the stored user, when the store is registered and holds one.
void EditStoredUser(void (*edit)(ZemUser&, const ZemLoginSettings&),
                    const ZemLoginSettings& settings) {
    auto* store = services::ServicesManager::Instance().GetService<data::DataCacheLocal>(true);
    if (!store) return;
    const std::shared_ptr<ZemUser> user =
        store->GetObject<ZemUser>(DataCacheKeys_ZemLogin::AUTH_USER);
    if (!user) return;
    edit(*user, settings);
    // The store gets a fresh copy. A ZemLogin already running keeps its own `_zemUser` and sees
    // the edit only when it next reads the store.
    store->SetObject(DataCacheKeys_ZemLogin::AUTH_USER, std::make_shared<ZemUser>(*user));
    store->Save();
}
}  // namespace

void ZemLoginSettings::SaveAuthID() const {
    // The lambda captures nothing, so that it converts to the plain function pointer
    // EditStoredUser takes; the settings reach it as an argument.
    EditStoredUser(
        [](ZemUser& user, const ZemLoginSettings& settings) { user.authId = settings._authId; },
        *this);
}

void ZemLoginSettings::SaveAuthToken() const {
    EditStoredUser([](ZemUser& user,
                      const ZemLoginSettings& settings) { user.authToken = settings._authToken; },
                   *this);
}

// Runs after the asset's fields are read, as registered below, so both addresses are trimmed
// before OnEnable is called.
void ZemLoginSettings::OnAfterDeserialize() {
    TrimUrl(ProdUrl);
    TrimUrl(DevUrl);
    OnEnable();
}

// ---- Answers ---------------------------------------------------------------------------------

ZemAuthResponse::ZemAuthResponse(const responses::ZemApiResponse<AuthResponse>& response)
    : _success(response.Status() == ResponseStatus::SUCCESS),
      _error(response.GetJsonErrorString().value_or("Unknown error")) {
    // Without data the id and token stay empty even on a success; ZemLogin checks for that before
    // it takes over an identity. The error text falls back to "Unknown error" whatever the status,
    // so success() decides the outcome, not error().
    if (const auto& data = response.Data()) {
        _userId = data->id;
        _token = data->token;
        _userExist = data->userExists;
    }
}

std::string ZemAuthResponse::ToString() const {
    return std::string("success: ") + (_success ? "true" : "false") + ", userId: " + _userId +
           ", error: " + _error;
}

// ---- Client ----------------------------------------------------------------------------------

ZemLoginAPIClient::ZemLoginAPIClient() {
    const ZemLoginSettings* settings = ZemLoginSettings::Instance();
    _baseUrl = settings ? settings->BaseUrl() : std::string();
    Timeout = 2;
}

engine::Task<ZemAuthResponse> ZemLoginAPIClient::Auth(std::string authId) {
    networking::RequestMap body = GetRequestBody();
    body["id"] = authId;
    const auto answer = co_await SendRequest<AuthResponse>(networking::AuthType::SIGNED,
                                                           "player/login", std::move(body));
    // Only the login marks the sign-in as refused; a failed alias request leaves the mark alone.
    // ZemLogin::Auth clears it once an answer brings a full identity.
    if (IsRefusal(answer)) PlayerSession::SetSignInRefused(true);
    co_return ZemAuthResponse(answer);
}

engine::Task<ZemAuthResponse> ZemLoginAPIClient::Alias(std::string alias,
                                                       std::string aliasSignature) {
    networking::RequestMap body = GetRequestBody();
    body["alias"] = alias;
    body["aliasSignature"] = aliasSignature;
    const auto answer = co_await SendRequest<AuthResponse>(networking::AuthType::PLAYER,
                                                           "alias/setup", std::move(body));
    co_return ZemAuthResponse(answer);
}

// ---- Service ---------------------------------------------------------------------------------

ZemLogin::ZemLogin() {
    const ZemLoginSettings* settings = ZemLoginSettings::Instance();
    if (!settings) return;
    // Without providers the service still works: the loops over `_providers` do nothing and only
    // the silent login remains.
    if (settings->Providers.empty()) {
        engine::Log::Error("There are no providers in the list of registered providers.", kEmitter);
        return;
    }
    // The providers are created here and not in AsyncInit, so that GetDependencyClasses can
    // already include what they need. The order of the list is kept, and it is also the order of
    // logging in and linking.
    for (const std::string& name : settings->Providers) {
        // A settings entry may be the full name or the short registered name; the full name is
        // tried first. An entry that matches no concrete object type is logged and skipped, and
        // the rest are still created.
        const engine::TypeInfo* type = engine::TypeRegistry::FindByFullName(name);
        if (!type) type = engine::TypeRegistry::Find(name);
        if (!type || type->IsAbstract() || !type->IsObject()) {
            engine::Log::Error("Type missing in providers " + name, kEmitter);
            continue;
        }
        auto* object = static_cast<engine::Object*>(type->Create());
        // A registered type need not be a provider. One that does not implement the interface is
        // destroyed again, since nothing would keep it.
        if (auto* provider = dynamic_cast<IZemLoginProvider*>(object)) {
            object->SetOwner(this);
            _providers.push_back(provider);
        } else {
            engine::Object::DestroyImmediate(object);
        }
    }
}

// The service's own needs come first, then those of each provider. A class that both name appears
// twice in the result.
std::vector<services::ServiceClass> ZemLogin::GetDependencyClasses() {
    std::vector<services::ServiceClass> classes = {
        &engine::TypeOf<analytics::AnalyticsService>(),
        &engine::TypeOf<app_id::ApplicationIdService>(), &engine::TypeOf<data::DataCacheLocal>(),
        &engine::TypeOf<analytics::tracking::DeviceIdService>(),
        &engine::TypeOf<connectivity::OnlineCheckerService>()};
    for (IZemLoginProvider* provider : _providers) {
        for (services::ServiceClass dependency : provider->GetDependencies()) {
            classes.push_back(dependency);
        }
    }
    return classes;
}

void ZemLogin::UseDataCacheLocal(data::DataCacheLocal* store) { _dataCacheLocal = store; }

int32_t ZemLogin::AuthTimeoutSeconds() const {
    const ZemLoginSettings* settings = ZemLoginSettings::Instance();
    // The fallback of 10 equals the default of the settings field.
    return settings ? settings->AuthTimeoutSeconds() : 10;
}

// Both parts are needed: a new user has an id from the start but no token, and so is not
// authenticated until a login succeeds.
bool ZemLogin::IsAuthenticated() const {
    return !_zemUser.authToken.empty() && !_zemUser.authId.empty();
}

engine::Task<ServiceInitializationResponse> ZemLogin::AsyncInit() {
    const ZemLoginSettings* settings = ZemLoginSettings::Instance();
    if (!settings) throw std::runtime_error("The login has no settings asset");
    if (!_dataCacheLocal)
        _dataCacheLocal =
            services::ServicesManager::Instance().GetService<data::DataCacheLocal>(true);
    if (!_dataCacheLocal) throw std::runtime_error("The login needs the device-local store");
    // The former client joins the list before idle ones are dropped, so one with no request
    // pending goes at once, and one still waiting for an answer stays until a later start.
    if (_apiClient) _formerClients.push_back(_apiClient);
    std::erase_if(_formerClients,
                  [](const auto& client) { return client && client->PendingCount() == 0; });
    _apiClient = &engine::New<ZemLoginAPIClient>();
    _apiClient->SetOwner(this);
    _initIssues.clear();
    // A user read back as it was stored writes nothing.
    const bool storedAsRead = _dataCacheLocal->HasDataKey(DataCacheKeys_ZemLogin::AUTH_USER) &&
                              !_dataCacheLocal->HasDataKey(DataCacheKeys_ZemLogin::AUTH_ID) &&
                              !engine::Preferences::HasKey(DataCacheKeys_ZemLogin::AUTH_USER);
    // The older keys had to be looked up before this call, because it deletes them while moving
    // the user. Restored covers a moved user as well, so the status alone would not tell that
    // there is something to write.
    if (InitZemUser() == ZemUser::InitStatus::Created || !storedAsRead) {
        // Written while the sign-in goes on: a kill before it is on disk leaves the saves as
        // they were, from which the next start makes or moves the same user again.
        _dataCacheLocal->SaveSoon();
    }
    const engine::Ref<ZemLogin> self = this;
    // Set before the first request of this start, so that a token refused during the sign-in can
    // already be renewed. It also detaches PlayerSession from a renewal begun under an earlier
    // start. When `self` is empty the renewal answers false.
    PlayerSession::SetRenewal(
        [self]() { return self ? self->SignInAgain() : engine::Task<bool>::FromResult(false); });
    // The returned status is not used. What counts is whether an identity is there afterwards: a
    // stored token makes the start a success even while offline, and offline mode succeeds without
    // one.
    co_await InitializeAndAuthorizeProviders();
    const ServiceStatus status = !IsAuthenticated() && !settings->OfflineMode()
                                     ? ServiceStatus::FAILURE
                                     : ServiceStatus::SUCCESS;
    if (analytics::AnalyticsService* analytics = Analytics()) {
        const engine::Ref<ZemLogin> self = this;
        // The id is read at each event instead of being captured, so events after an alias changed
        // the id carry the new one. Events made while the id is empty get no parameter.
        analytics->AddEventContextSetter(kEmitter, [self](analytics::AnalyticsObject& event) {
            if (!self || self->GetAuthID().empty()) return;
            analytics::ParametersListExtensions::AddParameter(
                event.Parameters, ANALYTICS_ATTRIBUTE_AUTH_ID, self->GetAuthID(),
                analytics::MODE::KEEP_NEW);
        });
    }
    std::string details;
    // Issues are joined with ";", as in "GooglePlay_TIMED_OUT;ALIASING_TIMED_OUT". No issue gives
    // an empty text.
    for (const std::string& issue : _initIssues) details += (details.empty() ? "" : ";") + issue;
    co_return ServiceInitializationResponse(status, details);
}

// Looks for a user in three places, and the first one present wins: the separate keys, the record
// in the store, the record in the preferences. If none yields an id, one is made from the device.
// Changes stay in the store's memory, and AsyncInit asks for the write. Needs `_dataCacheLocal`,
// which AsyncInit has checked.
ZemUser::InitStatus ZemLogin::InitZemUser() {
    data::DataCacheLocal& store = *_dataCacheLocal;
    _zemUser = ZemUser();
    if (store.HasDataKey(DataCacheKeys_ZemLogin::AUTH_ID)) {
        // The layout of older versions: three separate keys.
        _zemUser.authId = store.GetString(DataCacheKeys_ZemLogin::AUTH_ID);
        _zemUser.authToken = store.GetString(DataCacheKeys_ZemLogin::AUTH_TOKEN);
        const std::string aliases = store.GetString(DataCacheKeys_ZemLogin::SAVED_ALIASES);
        std::string error;
        // The aliases may be wrapped JSON text, such as {"value":["a1"]}, or a list kept as an
        // object. If neither can be read the list stays empty, and Alias sends the links again.
        if (auto read = engine::TryFromJson<WrappedAliases>(
                aliases, &error, DataCacheKeys_ZemLogin::SAVED_ALIASES)) {
            _zemUser.savedAliases = std::move(read->value);
        } else if (const auto listed = store.GetObject<std::vector<std::string>>(
                       DataCacheKeys_ZemLogin::SAVED_ALIASES)) {
            _zemUser.savedAliases = *listed;
        }
        // AUTH_ID has to go, or the next start would take this branch again and ignore the newer
        // record. AUTH_TOKEN is not deleted, because StoreUser writes that key in the current
        // layout too.
        store.DeleteKey(DataCacheKeys_ZemLogin::AUTH_ID);
        store.DeleteKey(DataCacheKeys_ZemLogin::SAVED_ALIASES);
        StoreUser();
    } else if (const std::shared_ptr<ZemUser> stored =
                   store.GetObject<ZemUser>(DataCacheKeys_ZemLogin::AUTH_USER)) {
        _zemUser = *stored;
    } else if (engine::Preferences::HasKey(DataCacheKeys_ZemLogin::AUTH_USER)) {
        // Earlier builds kept the record in the preferences: it moves to the store.
        const std::string text = engine::Preferences::GetString(DataCacheKeys_ZemLogin::AUTH_USER);
        // The key is removed whether or not its text can be read. An unreadable record leaves the
        // id empty, and a new one is made below.
        engine::Preferences::DeleteKey(DataCacheKeys_ZemLogin::AUTH_USER);
        std::string error;
        if (auto read =
                engine::TryFromJson<WrappedUser>(text, &error, DataCacheKeys_ZemLogin::AUTH_USER)) {
            _zemUser = std::move(read->value);
            StoreUser();
        } else if (!error.empty()) {
            engine::Log::Error("The stored user cannot be read; a new one is made: " + error,
                               kEmitter);
        }
    }
    // This one test serves all the sources, so a record found without an id also gets the
    // device's.
    if (!_zemUser.authId.empty()) return ZemUser::InitStatus::Restored;
    const auto* devices =
        services::ServicesManager::Instance().GetService<analytics::tracking::DeviceIdService>(
            true);
    // The device service's identifier is preferred, and the platform's stands in when the service
    // is absent or has none.
    _zemUser.authId = devices && devices->DeviceIdentifier() ? *devices->DeviceIdentifier()
                                                             : platform::DeviceIdentity::DeviceId();
    StoreUser();
    return ZemUser::InitStatus::Created;
}

void ZemLogin::StoreUser() {
    data::DataCacheLocal& store = *_dataCacheLocal;
    // The store receives a copy, so later changes to `_zemUser` reach it only through another
    // StoreUser. The token is also written under its own key, which has to change together with
    // the record.
    store.SetObject(DataCacheKeys_ZemLogin::AUTH_USER, std::make_shared<ZemUser>(_zemUser));
    store.SetString(DataCacheKeys_ZemLogin::AUTH_TOKEN, _zemUser.authToken);
    if (analytics::AnalyticsService* analytics = Analytics()) {
        analytics->SetUserProperty(ANALYTICS_ATTRIBUTE_AUTH_ID, _zemUser.authId);
    }
}

void ZemLogin::SaveUser() {
    StoreUser();
    _dataCacheLocal->SaveSoon();
}

void ZemLogin::ClearUser() {
    // The working copy is emptied first, so the player counts as signed out even when AsyncInit
    // has not yet provided a store.
    _zemUser = ZemUser();
    if (!_dataCacheLocal) return;
    _dataCacheLocal->DeleteKey(DataCacheKeys_ZemLogin::AUTH_USER);
    // The token goes too, or the clients would go on acting as the former player.
    _dataCacheLocal->DeleteKey(DataCacheKeys_ZemLogin::AUTH_TOKEN);
    _dataCacheLocal->Save();
}

// Answers from the stored identity without a request when there is one, so a caller who wants a
// new token has to clear the old one first, as SignInAgain does.
engine::Task<ZemAuthResponse> ZemLogin::Auth() {
    if (IsAuthenticated()) {
        co_return ZemAuthResponse(true, _zemUser.authId, _zemUser.authToken, {}, false);
    }
    // AsyncInit may replace `_apiClient` while this waits, and the local reference keeps hold of
    // the client that sent the request.
    const engine::Ref<ZemLoginAPIClient> client = _apiClient;
    ZemAuthResponse answer = co_await client->Auth(_zemUser.authId);
    // The server's id replaces the one that was sent, so the device's id may serve only for the
    // first login. Until an answer holds both parts, the stored user is not touched.
    if (answer.success() && !answer.userId().empty() && !answer.token().empty()) {
        _zemUser.authToken = answer.token();
        _zemUser.authId = answer.userId();
        SaveUser();
        PlayerSession::SetSignInRefused(false);
        co_return answer;
    }
    if (answer.success()) {
        // A success without an identity would leave the player with none: it counts as a failure.
        answer = ZemAuthResponse(false, answer.userId(), {},
                                 "The login answer holds no id or token", answer.UserExists());
    }
    // Logs the ids and the error but leaves the token out.
    engine::Log::Error("Auth - Authentication failed, _authID:" + _zemUser.authId +
                           ". Response: " + answer.ToString(),
                       kEmitter);
    co_return answer;
}

engine::Task<bool> ZemLogin::SignInAgain() {
    engine::Log::Warning("The server refused the stored token; signing in again", kEmitter);
    // Has to come before Auth, which would otherwise hand back the refused token as a success. The
    // id stays, so the same player signs in. Saving at once also keeps the refused token out of
    // the store if the login fails.
    _zemUser.authToken.clear();
    SaveUser();
    const ZemAuthResponse answer = co_await Auth();
    co_return answer.success();
}

engine::Task<ServiceStatus> ZemLogin::SilentAuthAsync() {
    const auto seconds = std::chrono::duration<double>(AuthTimeoutSeconds());
    engine::Task<void> delay = engine::DelayRealtime(seconds);
    engine::Task<ZemAuthResponse> auth = Auth();
    // Ends at whichever comes first. Nothing here cancels a login that is too slow.
    co_await engine::WhenAny({delay, auth});
    // Asks whether the login is done, not which task ended the wait, so an answer that arrives
    // together with the delay still counts.
    if (!auth.IsCompleted()) {
        _initIssues.emplace_back("SILENT_AUTH_TIMED_OUT");
        co_return ServiceStatus::FAILURE;
    }
    const ZemAuthResponse& answer = auth.Result();
    if (!answer.success()) {
        _initIssues.push_back(answer.error().empty() ? "Failed Silent Auth" : answer.error());
        co_return ServiceStatus::FAILURE;
    }
    co_return ServiceStatus::SUCCESS;
}

engine::Task<ServiceStatus> ZemLogin::InitializeAndAuthorizeProviders() {
    // Providers are initialised one after another and before the offline check, so they are ready
    // in offline mode too.
    for (IZemLoginProvider* provider : _providers) co_await provider->Initialize();
    const ZemLoginSettings* settings = ZemLoginSettings::Instance();
    if (settings && settings->OfflineMode()) co_return ServiceStatus::SUCCESS;
    connectivity::OnlineCheckerService* checker =
        _onlineChecker
            ? _onlineChecker
            : services::ServicesManager::Instance().GetService<connectivity::OnlineCheckerService>(
                  true);
    // Without a checker the login is tried, and a failed connection fails it.
    if (checker && !co_await checker->IsOnline()) {
        _initIssues.emplace_back(
            "Client is offline. The service will fail if no auth token found cached.");
        // Success only means that the login was skipped. AsyncInit still fails the start if no
        // stored token is there.
        co_return ServiceStatus::SUCCESS;
    }
    // Linking is sent as the player, so it needs the identity this step obtains. A failed login
    // therefore ends the sequence before any provider is asked.
    if (co_await SilentAuthAsync() == ServiceStatus::FAILURE) co_return ServiceStatus::FAILURE;
    co_await TryAutoLoginThirdParty();
    co_await AutoAlias();
    co_return ServiceStatus::SUCCESS;
}

// Counts in steps of 0.1 s and adds a step only if the game has focus at its end. With 10 seconds
// that is about 100 focused steps, and half a minute in a sign-in screen adds nothing. Zero or
// less ends at once.
engine::Task<void> ZemLogin::TimeoutTask(float seconds) {
    float counted = 0;
    while (counted < seconds) {
        co_await engine::DelayRealtime(std::chrono::milliseconds(100));
        // Time spent outside the game (in a sign-in screen) does not count.
        if (engine::Loop::HasFocus()) counted += 0.1f;
    }
}

engine::Task<void> ZemLogin::TryAutoLoginThirdParty() {
    // One deadline covers all providers together: with 10 s in total, a first provider that takes
    // 4 leaves 6 for the next.
    engine::Task<void> deadline = TimeoutTask(float(AuthTimeoutSeconds()));
    OnUserInteractionStart().Invoke();
    for (IZemLoginProvider* provider : _providers) {
        if (!provider->shouldAutoLogin()) continue;
        engine::Task<LoginProviderResult> login;
        try {
            login = provider->Login();
        } catch (const std::exception& error) {
            // A provider that throws while starting its login is noted and passed over, so the
            // others still get their turn and the closing signal is still sent.
            _initIssues.emplace_back(error.what());
            continue;
        }
        // The login's result is not read here. AutoAlias asks each provider afterwards whether it
        // is logged in, which also includes those that were logged in before.
        co_await engine::WhenAny({deadline, login});
        if (deadline.IsCompleted()) _initIssues.push_back(provider->Name() + "_TIMED_OUT");
    }
    OnUserInteractionEnd().Invoke();
}

engine::Task<void> ZemLogin::AutoAlias() {
    for (IZemLoginProvider* provider : _providers) {
        if (!provider->IsLoggedIn() || !provider->User()) continue;
        // Links one at a time, because each success may replace the id and token the next request
        // relies on. A failure is recorded by Alias and does not stop the rest.
        co_await Alias(provider->User()->id, provider->User()->idSignature);
    }
}

engine::Task<bool> ZemLogin::Alias(std::string userId, std::string signature) {
    // Links already made are remembered with the user, so later starts answer true here without a
    // request.
    if (std::find(_zemUser.savedAliases.begin(), _zemUser.savedAliases.end(), userId) !=
        _zemUser.savedAliases.end()) {
        co_return true;
    }
    engine::Task<void> delay =
        engine::DelayRealtime(std::chrono::duration<double>(AuthTimeoutSeconds()));
    engine::Task<ZemAuthResponse> request;
    // Catches only what is thrown while the request is being started. An error during the request
    // stays in the task and is dealt with after the wait.
    try {
        request = _apiClient->Alias(userId, std::move(signature));
    } catch (const std::exception& error) {
        _initIssues.emplace_back(error.what());
        co_return false;
    }
    co_await engine::WhenAny({request, delay});
    if (!request.IsCompleted()) {
        _initIssues.emplace_back("ALIASING_TIMED_OUT");
        co_return false;
    }
    if (request.IsFaulted() || request.IsCanceled()) {
        std::string message = "Alias request failed";
        try {
            // Called only for the exception it throws, whose text replaces the general message.
            request.Result();
        } catch (const std::exception& error) {
            message = error.what();
        }
        _initIssues.push_back(message);
        co_return false;
    }
    const ZemAuthResponse& answer = request.Result();
    if (!answer.success() || answer.userId().empty() || answer.token().empty()) {
        // A success without an identity changes nothing: the stored user stays as it is.
        _initIssues.emplace_back("FAILED_SAVING_ALIAS");
        engine::Log::Error(
            "Alias - Alias failed, _authID:" + _zemUser.authId + ". Response: " + answer.ToString(),
            kEmitter);
        co_return false;
    }
    _zemUser.authToken = answer.token();
    // Compared before the id is overwritten on the next line, or the change could not be seen.
    // With "a" stored and "b" answered, listeners are told "b".
    const bool changed = answer.userId() != _zemUser.authId;
    _zemUser.authId = answer.userId();
    if (answer.UserExists()) IsUserReinstall = true;
    if (changed) {
        _initIssues.emplace_back("ALIAS_CHANGED_AUTH_ID");
        // Listeners find the new id and token through the getters, but the store still holds the
        // former user until SaveUser below.
        _onAuthIDChangedAfterAlias.Invoke(_zemUser.authId);
    }
    // Remembered only after a success, so a link that failed or timed out is tried again the next
    // time.
    _zemUser.savedAliases.push_back(userId);
    SaveUser();
    co_return true;
}

// Compares with what Name() answers, not with the type names listed in the settings.
IZemLoginProvider* ZemLogin::FindProvider(const std::string& name) const {
    for (IZemLoginProvider* provider : _providers) {
        if (provider->Name() == name) return provider;
    }
    return nullptr;
}

engine::Task<bool> ZemLogin::LoginThirdParty(std::string providerName) {
    IZemLoginProvider* provider = FindProvider(providerName);
    if (!provider) {
        engine::Log::Error("Missing provider " + providerName, kEmitter);
        co_return false;
    }
    co_return co_await LoginThirdParty(provider);
}

// A provider that was already logged in answers true without linking. A new login is linked to the
// player and succeeds only if the link does. Unlike the automatic login, the wait for the provider
// has no time limit here.
engine::Task<bool> ZemLogin::LoginThirdParty(IZemLoginProvider* provider) {
    const LoginProviderResult result = co_await provider->Login();
    if (result == LoginProviderResult::AlreadyLoggedIn) co_return true;
    if (result == LoginProviderResult::Success && provider->User()) {
        co_return co_await Alias(provider->User()->id, provider->User()->idSignature);
    }
    co_return false;
}

bool ZemLogin::IsLoggedThirdParty(const std::string& providerName) const {
    const IZemLoginProvider* provider = FindProvider(providerName);
    return provider && provider->IsLoggedIn();
}

// An unknown provider and a known one without a user both give none, and neither is logged.
std::optional<std::string> ZemLogin::GetSocialIdThirdParty(const std::string& providerName) const {
    const IZemLoginProvider* provider = FindProvider(providerName);
    if (!provider || !provider->User()) return std::nullopt;
    return provider->User()->id;
}

const SocialUser* ZemLogin::GetThirdPartyUser(const std::string& providerName) const {
    const IZemLoginProvider* provider = FindProvider(providerName);
    if (!provider) {
        engine::Log::Error("Missing provider " + providerName, kEmitter);
        return nullptr;
    }
    // Null for a known provider without a user, which unlike a missing one is not logged. The user
    // belongs to the provider.
    return provider->User();
}

// ---- Registration ----------------------------------------------------------------------------

REGISTER_TYPE(ZemLoginSettings, remote_settings::OverridableRemoteScriptableObject) {
    // The quoted field names are the keys the asset is read by, so they have to match its data,
    // not the C++ members.
    type.FullName("Pellwick.PellwickLogin.ZemLoginSettings")
        .Field("_offlineMode", &ZemLoginSettings::_offlineMode)
        .Field("_pellwickAuthAtInit", &ZemLoginSettings::_pellwickAuthAtInit)
        .Field("_authTimeoutSeconds", &ZemLoginSettings::_authTimeoutSeconds)
        .Field("_overrideAuthentication", &ZemLoginSettings::_overrideAuthentication)
        .Field("_authId", &ZemLoginSettings::_authId)
        .Field("_authToken", &ZemLoginSettings::_authToken)
        .Field("Providers", &ZemLoginSettings::Providers)
        .AfterRead(&ZemLoginSettings::OnAfterDeserialize);
}
REGISTER_TYPE(ZemUser) {
    // These names are also the keys of the JSON records InitZemUser moves from the preferences.
    // With `authId` renamed, such a record would load without an id and the player would get the
    // device's instead.
    type.FullName("Pellwick.PellwickLogin.ZemUser")
        .Field("authToken", &ZemUser::authToken)
        .Field("authId", &ZemUser::authId)
        .Field("savedAliases", &ZemUser::savedAliases);
}
REGISTER_TYPE(WrappedUser) { type.Field("value", &WrappedUser::value); }
REGISTER_TYPE(WrappedAliases) { type.Field("value", &WrappedAliases::value); }
REGISTER_TYPE(AuthResponse) {
    // The names follow the server's answer to both the login and the alias request.
    type.FullName("Pellwick.PellwickLogin.AuthResponse")
        .Field("id", &AuthResponse::id)
        .Field("token", &AuthResponse::token)
        .Field("userExists", &AuthResponse::userExists);
}
REGISTER_TYPE(ZemLoginAPIClient, networking::ZemApiClient) {
    type.FullName("Pellwick.PellwickLogin.ZemLoginAPIClient");
}
REGISTER_TYPE(ZemLogin, services::Service) {
    type.FullName("Pellwick.PellwickLogin.ZemLogin")
        .Interface<services::IServiceWithDependencies>()
        .Interface<services::IServiceTimeoutOverride>()
        .Interface<services::IUserInteractiveService>();
}

}  // namespace pellwick::backend::login
