#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/async/task.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"

namespace engine {
class WebRequest;
struct WebResponse;
}  // namespace engine
namespace pellwick::backend::connectivity {
class OnlineCheckerService;
}
namespace pellwick::data::date {
class ADateService;
}
namespace pellwick::data {
class ExponentialBackOffAsync;
enum class AsyncResult : int32_t;
}  // namespace pellwick::data

namespace pellwick::analytics::zemalytics {

/// How a publish ended.
enum class PUB_SUB_RESPONSE : int32_t {
    SUCCESS = 0,
    LOCAL_RETRYABLE_FAILURE = 1,   // the request failed
    GLOBAL_RETRYABLE_FAILURE = 2,  // no valid token yet, or offline
    LOCAL_FATAL_FAILURE = 3,
};

/// Where the analytics back end is: the publish service, its project and the token endpoint
/// with the service account's claims. The deployment's values, in the settings asset
/// "PellwickServices/Analytics/PubSub"; the signing key is the analytics key of the secrets the
/// game shares with its server, never part of the settings.
class PubSubSettings : public engine::Object {
public:
    /// The asset, or null (logged) when it is missing.
    static const PubSubSettings* Instance();

    std::string TopicUrl(std::string_view topic) const;

    std::string publishBaseUrl;
    std::string projectId;
    std::string tokenEndpoint;
    std::string accessScope;
    std::string serviceAccountEmail;
};

/// An access token and its end, in Unix seconds (UTC).
struct TokenMetaData {
    std::string AccessToken;
    int64_t TokenExpiration = 0;

    /// Empty, or fewer than 60 seconds left.
    bool NeedsRefresh(int64_t now) const {
        return AccessToken.empty() || TokenExpiration - now < 60;
    }
};

/// The token endpoint's answer.
struct AccessTokenResponse {
    std::string access_token;
};

/// Obtains access tokens with a signed assertion (the JWT bearer grant).
class GoogleJsonWebToken {
public:
    static constexpr int64_t TokenLifetimeSeconds = 3300;

    /// A token valid until now + 3300, or an empty one when offline, without a key, or when the
    /// endpoint refuses.
    static engine::Task<TokenMetaData> GetAccessToken(
        int64_t now, engine::Ref<backend::connectivity::OnlineCheckerService> checker);
    /// The signed assertion for `now`; none without a key or settings.
    static std::optional<std::string> GetJwt(int64_t now);
    /// Base64 cut at the first "=", with "+" as "-" and "/" as "_".
    static std::string Base64UrlEncode(std::string_view bytes);
    /// Forgets the key read from the shared secrets (tests that change them).
    static void ForgetKey();
};

/// Publishes JSON bodies to topics of the publish service with a token it obtains and renews
/// itself. Owned by the adapter; main thread.
class PubSubClient : public engine::Object {
public:
    /// `dateService` gives the clock; while it is the online date service and that has not
    /// synchronised, the device clock stands in.
    PubSubClient(data::date::ADateService* dateService,
                 engine::Ref<backend::connectivity::OnlineCheckerService> onlineChecker,
                 int maxTokenAttempts);
    ~PubSubClient() override;

    engine::Task<PUB_SUB_RESPONSE> PushMessage(std::string json, std::string endpoint);
    /// A topic whose publishes go through one request kept for it: `PushToTopic` sends it again
    /// with each new body, so that a publish after the first allocates nothing on the game
    /// thread. The number names the topic for `PushToTopic`.
    int KeepTopic(std::string endpoint);
    /// As `PushMessage` to the kept topic; a publish asked while the topic's last one is still
    /// under way goes through a request of its own.
    engine::Task<PUB_SUB_RESPONSE> PushToTopic(std::string json, int topic);
    /// As `PushToTopic` for a body the caller keeps: it is copied into the topic's kept room
    /// before the call returns, so that a body sent again and again allocates nothing.
    engine::Task<PUB_SUB_RESPONSE> PushCopyToTopic(std::string_view json, int topic);
    /// Runs the token loop; ends when it has a token or gave up, and at once while the token it
    /// holds is good for another minute.
    engine::Task<void> FetchToken();
    /// Whether the client follows this clock and asks this checker.
    bool Uses(const data::date::ADateService* dateService,
              const engine::Ref<backend::connectivity::OnlineCheckerService>& checker) const {
        return _dateService == dateService && _onlineChecker == checker;
    }
    /// A token with at least 60 seconds left; otherwise starts a fetch (when none runs).
    bool IsTokenValid();
    const TokenMetaData& Token() const { return _tokenMetaData; }
    const engine::Ref<backend::connectivity::OnlineCheckerService>& OnlineCheckerRef() const {
        return _onlineChecker;
    }
    /// The date service the clock follows now; null for the device clock.
    data::date::ADateService* DateService() const;
    /// The clock's current UTC Unix seconds.
    int64_t Now() const;

private:
    struct KeptTopic;

    engine::Task<bool> RunTokenLoop();
    engine::Task<data::AsyncResult> RetrieveToken();
    /// Publishes the body in a request of its own; a refused token is renewed and the body sent
    /// once more when `renewOnRefusal` says so.
    engine::Task<PUB_SUB_RESPONSE> Publish(std::string json, std::string endpoint,
                                           bool renewOnRefusal);
    /// Keeps how far the service's clock, as its refusal dates it, is ahead of ours.
    void LearnServiceClock(const engine::WebResponse& refusal);
    /// Drops the token, waits for a new one and publishes the body with it, once.
    engine::Task<PUB_SUB_RESPONSE> PublishWithNewToken(std::string json, std::string endpoint);
    /// Logs a publish that failed and forgets a token that the service refused.
    void OnPublishFailed(const engine::WebResponse& response, std::string_view json);
    /// The kept topic; throws std::out_of_range for a number no topic has.
    KeptTopic& TopicAt(int topic);
    /// Whether the topic's last publish is still under way.
    static bool IsRunning(const KeptTopic& kept);
    /// The topic's request, made at its first publish.
    static engine::WebRequest& RequestOf(KeptTopic& kept);
    /// Sends the topic's request with the body it holds.
    engine::Task<PUB_SUB_RESPONSE> SendTopic(int topic);

    std::vector<std::unique_ptr<KeptTopic>> _topics;

    engine::Owned<data::ExponentialBackOffAsync> _fetchTokenBackOff;
    engine::Ref<backend::connectivity::OnlineCheckerService> _onlineChecker;
    data::date::ADateService* _dateService;
    bool _retrievingToken = false;
    std::optional<engine::Task<bool>> _tokenLoop;
    TokenMetaData _tokenMetaData;
    /// Seconds the service's clock is ahead of ours, read from its refusal of a token and used
    /// to date the next token's request only.
    int64_t _renewalSkew = 0;
};

}  // namespace pellwick::analytics::zemalytics
