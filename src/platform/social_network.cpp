#include "platform/social_network.h"

#include "engine/async/task.h"
#include "engine/base/log.h"
#include "engine/time/clock.h"
#include "engine/web/web_request.h"
#include "platform/credential_store.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace platform {
namespace {

using nlohmann::json;

constexpr const char* kEmitter = "SocialNetwork";
constexpr const char* kNetworkUrl = "http://quorvane.localhost/network/";
constexpr int kTimeoutSeconds = 20;

struct State {
    bool initialized = false;
    bool sessionRead = false;
    std::optional<SocialNetworkAccessToken> token;
    SocialNetwork::LoginPrompt prompt;
    // Bumped by Reset, so that an answer to a request made before it changes nothing.
    uint64_t generation = 0;
};

State& Current() {
    static State state;
    return state;
}

json TokenJson(const SocialNetworkAccessToken& token) {
    return {{"tokenString", token.tokenString},
            {"userId", token.userId},
            {"permissions", token.permissions},
            {"expirationTime", token.expirationTime}};
}

std::optional<SocialNetworkAccessToken> TokenOf(const json& value, bool fromNetwork) {
    if (!value.is_object()) return std::nullopt;
    SocialNetworkAccessToken token;
    const char* tokenKey = fromNetwork ? "accessToken" : "tokenString";
    const auto text = value.find(tokenKey);
    const auto user = value.find("userId");
    if (text == value.end() || !text->is_string() || text->get<std::string>().empty() ||
        user == value.end() || !user->is_string())
        return std::nullopt;
    token.tokenString = text->get<std::string>();
    token.userId = user->get<std::string>();
    if (const auto permissions = value.find("permissions");
        permissions != value.end() && permissions->is_array()) {
        for (const json& permission : *permissions) {
            if (permission.is_string()) token.permissions.push_back(permission.get<std::string>());
        }
    }
    if (fromNetwork) {
        const auto expires = value.find("expiresIn");
        // The expiry is the device's guess; the network decides.
        token.expirationTime =
            expires != value.end() && expires->is_number_integer()
                ? (engine::Clock::UtcNowTicks() - engine::Clock::UnixEpochTicks) / 10'000'000 +
                      expires->get<int64_t>()
                : 0;
    } else {
        const auto expires = value.find("expirationTime");
        if (expires != value.end() && expires->is_number_integer())
            token.expirationTime = expires->get<int64_t>();
    }
    return token;
}

void KeepToken(std::optional<SocialNetworkAccessToken> token) {
    State& state = Current();
    state.token = std::move(token);
    state.sessionRead = true;
    if (state.token) {
        CredentialStore::Save(SocialNetwork::SessionCredential, TokenJson(*state.token).dump());
    } else {
        CredentialStore::Delete(SocialNetwork::SessionCredential);
    }
}

std::string ErrorOf(const engine::WebResponse& response) {
    const json body = json::parse(response.body, nullptr, false);
    if (body.is_object() && body.contains("error") && body["error"].is_object() &&
        body["error"].value("message", json()).is_string())
        return body["error"]["message"].get<std::string>();
    if (!response.error.empty()) return response.error;
    return fmt::format("The social network answered {}", response.status);
}

void Ask(uint64_t generation, std::vector<std::string> permissions, std::string refusal,
         std::function<void(SocialNetworkLoginResult)> done);

engine::Task<void> LogIn(uint64_t generation, std::vector<std::string> permissions,
                         SocialNetworkCredentials credentials,
                         std::function<void(SocialNetworkLoginResult)> done) {
    const json body = {{"login", credentials.login},
                       {"password", credentials.password},
                       {"permissions", permissions}};
    engine::WebRequest request = engine::WebRequest::Post(std::string(kNetworkUrl) + "login",
                                                          body.dump(), "application/json");
    request.SetTimeout(kTimeoutSeconds);
    const engine::WebResponse response = co_await request.Send();
    if (generation != Current().generation) co_return;
    SocialNetworkLoginResult result;
    if (response.status == 401) {
        // The account was refused: the dialog comes back, saying so.
        Ask(generation, std::move(permissions), ErrorOf(response), std::move(done));
        co_return;
    }
    if (response.IsSuccess() && response.status == 200) {
        result.accessToken = TokenOf(json::parse(response.body, nullptr, false), true);
        if (!result.accessToken) result.error = "The social network's answer holds no token";
    } else {
        result.error = ErrorOf(response);
    }
    if (result.accessToken) KeepToken(result.accessToken);
    done(std::move(result));
}

engine::Task<void> Refresh(uint64_t generation, SocialNetworkAccessToken token,
                           std::function<void(SocialNetworkLoginResult)> done) {
    engine::WebRequest request =
        engine::WebRequest::Post(std::string(kNetworkUrl) + "refresh", "{}", "application/json");
    request.SetHeader("Authorization", "Bearer " + token.tokenString);
    request.SetTimeout(kTimeoutSeconds);
    const engine::WebResponse response = co_await request.Send();
    if (generation != Current().generation) co_return;
    SocialNetworkLoginResult result;
    if (response.IsSuccess() && response.status == 200) {
        result.accessToken = TokenOf(json::parse(response.body, nullptr, false), true);
        if (result.accessToken) KeepToken(result.accessToken);
    }
    if (!result.accessToken) {
        result.error = ErrorOf(response);
        // A token the network refuses is of no use any more; one it could not be asked about
        // stays current.
        if (response.status == 401 || response.status == 403) KeepToken(std::nullopt);
    }
    done(std::move(result));
}

engine::Task<void> Revoke(std::string tokenString) {
    engine::WebRequest request =
        engine::WebRequest::Post(std::string(kNetworkUrl) + "logout", "{}", "application/json");
    request.SetHeader("Authorization", "Bearer " + tokenString);
    request.SetTimeout(kTimeoutSeconds);
    const engine::WebResponse response = co_await request.Send();
    if (!response.IsSuccess() || response.status != 200)
        engine::Log::Warning("[LogOut] the network did not revoke the token: " + ErrorOf(response),
                             kEmitter);
}

void Background(engine::Task<void> task) {
    task.OnDone([task] {
        if (!task.IsFaulted()) return;
        try {
            std::rethrow_exception(task.Error());
        } catch (const std::exception& error) {
            engine::Log::Exception(error, kEmitter);
        }
    });
}

void Ask(uint64_t generation, std::vector<std::string> permissions, std::string refusal,
         std::function<void(SocialNetworkLoginResult)> done) {
    State& state = Current();
    if (!state.prompt) {
        done(SocialNetworkLoginResult{true, {}, std::nullopt});
        return;
    }
    state.prompt(permissions, std::move(refusal),
                 [generation, permissions, done](std::optional<SocialNetworkCredentials> typed) {
                     if (generation != Current().generation) return;
                     if (!typed || typed->login.empty()) {
                         done(SocialNetworkLoginResult{true, {}, std::nullopt});
                         return;
                     }
                     Background(LogIn(generation, permissions, std::move(*typed), done));
                 });
}

}  // namespace

bool SocialNetwork::IsInitialized() { return Current().initialized; }

void SocialNetwork::Init(std::string appId, std::string clientToken, std::string locale) {
    // The desktop's network knows one application and speaks through the game's own dialog; the
    // id, client token and locale are what a phone's SDK would present to it.
    (void)appId;
    (void)clientToken;
    (void)locale;
    Current().initialized = true;
}

void SocialNetwork::LogInWithReadPermissions(std::vector<std::string> permissions,
                                             std::function<void(SocialNetworkLoginResult)> done) {
    Ask(Current().generation, std::move(permissions), {}, std::move(done));
}

std::optional<SocialNetworkAccessToken> SocialNetwork::CurrentAccessToken() {
    State& state = Current();
    if (!state.sessionRead) {
        state.sessionRead = true;
        if (const auto stored = CredentialStore::Load(SessionCredential)) {
            state.token = TokenOf(json::parse(*stored, nullptr, false), false);
            if (!state.token) {
                engine::Log::Warning("The network's stored session is malformed and is dropped",
                                     kEmitter);
                CredentialStore::Delete(SessionCredential);
            }
        }
    }
    return state.token;
}

void SocialNetwork::RefreshCurrentAccessToken(std::function<void(SocialNetworkLoginResult)> done) {
    const std::optional<SocialNetworkAccessToken> token = CurrentAccessToken();
    if (!token) {
        done(SocialNetworkLoginResult{false, "There is no access token to refresh", std::nullopt});
        return;
    }
    Background(Refresh(Current().generation, *token, std::move(done)));
}

void SocialNetwork::LogOut() {
    const std::optional<SocialNetworkAccessToken> token = CurrentAccessToken();
    KeepToken(std::nullopt);
    if (token) Background(Revoke(token->tokenString));
}

void SocialNetwork::InstallLoginPrompt(LoginPrompt prompt) { Current().prompt = std::move(prompt); }

void SocialNetwork::Reset() {
    State& state = Current();
    const uint64_t generation = state.generation + 1;
    LoginPrompt prompt = std::move(state.prompt);
    state = State{};
    state.generation = generation;
    state.prompt = std::move(prompt);
}

}  // namespace platform
