/*
 * Publishes JSON bodies to Pub/Sub topics with a bearer token that it gets by signing a JWT and
 * trading it at the token endpoint. A publish checks the token first: without a usable one it
 * starts a token loop in the background and reports a retryable failure, so the caller has to send
 * the body again later. Token, loop and clock skew are shared by all publishes of a client, and at
 * most one loop is meant to run at a time. A 401 teaches the client the service's clock and
 * repeats the body once with a new token. Kept topics reuse one request each, and a body that
 * finds it busy goes out through a request of its own.
 */
#include "analytics/backend/pub_sub_client.h"

#include "engine/async/task_end.h"
#include "engine/async/workers.h"

#include <vector>

#include "backend/connectivity/online_checker_service.h"
#include "data/date/date_service.h"
#include "data/exponential_back_off.h"
#include "engine/base/log.h"
#include "engine/base/shared_secrets.h"
#include "engine/reflect/json.h"
#include "engine/reflect/reflect.h"
#include "engine/text/base64.h"
#include "engine/text/digest.h"
#include "engine/text/signature.h"
#include "engine/time/clock.h"
#include "engine/time/date_time.h"
#include "engine/web/url_encoding.h"
#include "engine/web/web_request.h"
#include "services/core/config_getter.h"

namespace pellwick::analytics::zemalytics {

namespace {

constexpr const char* kEmitter = "ZemalyticsProvider";
constexpr int kPublishTimeoutSeconds = 10;

using backend::connectivity::OnlineCheckerService;

// The analytics key, read once per process from the secrets shared with the server; a failed
// read is tried again at the next token request.
std::optional<std::string>& Key() {
    static std::optional<std::string> key;
    return key;
}

// Empty when the read throws or the PEM is empty; only the first is logged here. The reference is
// to the process-wide value itself, so ForgetKey empties what a holder sees.
const std::optional<std::string>& LoadKey() {
    if (Key()) return Key();
    try {
        std::string pem = engine::SharedSecrets::LoadOrCreate().analyticsPrivateKeyPem;
        if (!pem.empty()) Key() = std::move(pem);
    } catch (const std::exception& error) {
        engine::Log::Error(std::string("The analytics signing key cannot be read: ") + error.what(),
                           kEmitter);
    }
    return Key();
}

// A missing checker counts as offline, so a client built without one neither fetches tokens nor
// publishes.
bool IsOnline(const engine::Ref<OnlineCheckerService>& checker) {
    return checker && checker->TryIsOnline();
}

}  // namespace

const PubSubSettings* PubSubSettings::Instance() {
    return pellwick::services::ConfigGetter::Kept<PubSubSettings>("PellwickServices/Analytics",
                                                                  "PubSub");
}

// For project "p" and topic "t" the path is /v1/projects/p/topics/t:publish. Nothing is escaped,
// and the base must not end in a slash, or the URL gets two in a row.
std::string PubSubSettings::TopicUrl(std::string_view topic) const {
    return publishBaseUrl + "/v1/projects/" + projectId + "/topics/" + std::string(topic) +
           ":publish";
}

// ---------------------------------------------------------------------------------------------
// Token

std::string GoogleJsonWebToken::Base64UrlEncode(std::string_view bytes) {
    std::string text = engine::Base64Encode(bytes);
    // Padding stands only at the end, so cutting at the first '=' removes it all: the byte "a"
    // encodes to "YQ==" and becomes "YQ". The loop then swaps the two characters that have a
    // meaning in URLs, so "+/8=" ends as "-_8". JWTs require this form.
    if (const size_t pad = text.find('='); pad != std::string::npos) text.resize(pad);
    for (char& c : text) {
        if (c == '+') c = '-';
        if (c == '/') c = '_';
    }
    return text;
}

// Clears only the copy in memory, so the next token request reads the secrets again. A token
// already fetched stays in use.
void GoogleJsonWebToken::ForgetKey() { Key().reset(); }

// Takes now in Unix seconds and returns header.claims.signature, or nothing when the settings, the
// key or the signature is missing.
std::optional<std::string> GoogleJsonWebToken::GetJwt(int64_t now) {
    const PubSubSettings* settings = PubSubSettings::Instance();
    const std::optional<std::string>& key = LoadKey();
    if (!settings || !key) return std::nullopt;
    engine::JsonValue header = engine::JsonValue::MakeObject();
    header.Set("typ", "JWT");
    header.Set("alg", "RS256");
    engine::JsonValue claims = engine::JsonValue::MakeObject();
    claims.Set("iss", settings->serviceAccountEmail);
    claims.Set("scope", settings->accessScope);
    claims.Set("aud", settings->tokenEndpoint);
    claims.Set("iat", now);
    claims.Set("exp", now + TokenLifetimeSeconds);
    // The signature covers these exact characters, dot included, so the text is built once and
    // then both signed and sent. Writing the JSON a second time could change it and void the
    // signature.
    const std::string signedPart =
        Base64UrlEncode(header.Write()) + "." + Base64UrlEncode(claims.Write());
    const auto signature = engine::SignRs256(*key, engine::Bytes(signedPart));
    if (!signature) {
        engine::Log::Error("The analytics signing key is no RSA private key", kEmitter);
        return std::nullopt;
    }
    return signedPart + "." +
           Base64UrlEncode(std::string_view(reinterpret_cast<const char*>(signature->data()),
                                            signature->size()));
}

engine::Task<TokenMetaData> GoogleJsonWebToken::GetAccessToken(
    int64_t now, engine::Ref<OnlineCheckerService> checker) {
    // Every failure in this method ends in an empty TokenMetaData, which RetrieveToken recognises
    // by its empty AccessToken and reports as retryable.
    if (!IsOnline(checker)) co_return TokenMetaData{};
    const PubSubSettings* settings = PubSubSettings::Instance();
    // The first reach of the shared secrets may make them, an RSA key among them: on a worker.
    if (!Key()) co_await engine::Workers::Run<void>(engine::WorkerPool::Disk, [] { LoadKey(); });
    // The worker has finished by now, so a loaded key is found in memory. If its read failed,
    // GetJwt tries once more, on the thread this coroutine resumed on.
    const std::optional<std::string> assertion = GetJwt(now);
    if (!settings || !assertion) co_return TokenMetaData{};
    const std::vector<std::pair<std::string, std::string>> form = {
        {"grant_type", "urn:ietf:params:oauth:grant-type:jwt-bearer"}, {"assertion", *assertion}};
    engine::WebRequest request =
        engine::WebRequest::PostForm(settings->tokenEndpoint, engine::EncodeForm(form));
    request.SetTimeout(10);
    const engine::WebResponse response = co_await request.Send();
    if (!response.IsSuccess()) co_return TokenMetaData{};
    std::string error;
    const auto answer =
        engine::TryFromJson<AccessTokenResponse>(response.body, &error, "the token answer");
    // An answer can parse well and still hold no token; that case has no error text and passes
    // without a log line.
    if (!answer || answer->access_token.empty()) {
        if (!error.empty()) engine::Log::Warning(error, kEmitter);
        co_return TokenMetaData{};
    }
    // The end is counted from the caller's now, taken before the request went out, and matches the
    // exp claim. The lifetime is our constant, not a value from the answer.
    co_return TokenMetaData{answer->access_token, now + TokenLifetimeSeconds};
}

// ---------------------------------------------------------------------------------------------
// Client

PubSubClient::PubSubClient(data::date::ADateService* dateService,
                           engine::Ref<OnlineCheckerService> onlineChecker, int maxTokenAttempts)
    : _onlineChecker(std::move(onlineChecker)), _dateService(dateService) {
    // The operation captures this, so the client must stay at its address while the back-off can
    // still call it.
    _fetchTokenBackOff = engine::MakeOwned<data::ExponentialBackOffAsync>(
        [this](const std::string&, int) { return RetrieveToken(); }, 200, 3000, 1.5f, 10000,
        kEmitter, maxTokenAttempts);
}

// Defined here because the kept topics it destroys are of a type defined in this file.
PubSubClient::~PubSubClient() = default;

// One attempt of the back-off. The token is requested in the service's time and its end converted
// back to ours: with Now() at 1000 and a skew of 120, the JWT is issued at 1120 and the stored end
// is 1000 plus the lifetime.
engine::Task<data::AsyncResult> PubSubClient::RetrieveToken() {
    _retrievingToken = true;
    // Copied before the wait, so that the amount taken off afterwards is the one that was added,
    // whatever happens to the member meanwhile.
    const int64_t skew = _renewalSkew;
    _tokenMetaData = co_await GoogleJsonWebToken::GetAccessToken(Now() + skew, _onlineChecker);
    // The flag stays set while the loop goes on.
    if (_tokenMetaData.AccessToken.empty()) co_return data::AsyncResult::FAILED_RETRYABLE;
    // The token's end on our own clock.
    _tokenMetaData.TokenExpiration -= skew;
    // Cleared on success only, so a failed attempt leaves the skew for the next one.
    _renewalSkew = 0;
    _retrievingToken = false;
    co_return data::AsyncResult::SUCCEEDED;
}

// Null means that Now() should read the device clock. That covers a null service as well, since
// the cast of null is null; a service of another kind is returned as it is.
data::date::ADateService* PubSubClient::DateService() const {
    // The online clock only once it no longer merely continues the device's.
    auto* online = dynamic_cast<data::date::OnlineDateService*>(_dateService);
    if (online && online->OnlineDateSource() == data::date::ONLINE_DATE_SOURCE::EMULATED)
        return nullptr;
    return _dateService;
}

// Whole Unix seconds, as the JWT claims need them. Both branches drop the fraction, so 1.9 seconds
// after the epoch gives 1.
int64_t PubSubClient::Now() const {
    if (data::date::ADateService* clock = DateService()) {
        return int64_t((clock->UtcNow() - engine::DateTime::UnixEpoch()).TotalSeconds());
    }
    return (engine::Clock::UtcNowTicks() - engine::Clock::UnixEpochTicks) /
           engine::Clock::TicksPerSecond;
}

engine::Task<bool> PubSubClient::RunTokenLoop() {
    const bool succeeded = co_await _fetchTokenBackOff->Start();
    // RetrieveToken leaves the flag set when it fails, so a back-off that gave up needs it cleared
    // here. Letting go of the loop then allows the next IsTokenValid or FetchToken to start a new
    // one.
    _retrievingToken = false;
    _tokenLoop.reset();
    co_return succeeded;
}

engine::Task<void> PubSubClient::FetchToken() {
    // A token still good is kept: a new one costs a signature and a request.
    if (!_tokenMetaData.NeedsRefresh(Now())) co_return;
    // A caller that arrives while a loop runs joins it instead of starting a second fetch.
    if (!_tokenLoop) _tokenLoop = RunTokenLoop();
    // RunTokenLoop resets _tokenLoop before it ends, so the wait needs a task object of its own.
    // The loop's result is dropped: callers learn the outcome from the token.
    engine::Task<bool> loop = *_tokenLoop;
    co_await loop;
}

// More than a question: when the token needs a refresh and no fetch is under way, it starts one
// without waiting and still answers false. The publish that asked fails as retryable and a later
// one finds the new token.
bool PubSubClient::IsTokenValid() {
    if (!_tokenMetaData.NeedsRefresh(Now())) return true;
    if (!_retrievingToken && !_tokenLoop) {
        // Set before the loop starts, so a further call sees the fetch as running even before
        // _tokenLoop is assigned.
        _retrievingToken = true;
        _tokenLoop = RunTokenLoop();
    }
    return false;
}

/// A topic's request, made at its first publish and sent again with each body after, with the
/// token it carries.
struct PubSubClient::KeptTopic {
    std::string endpoint;
    std::optional<engine::WebRequest> request;
    // The token in the request's Authorization header at present; empty until the first send.
    std::string token;
};

// A 401 gets here only when the repeat with a new token was refused too, since the first one goes
// to PublishWithNewToken.
void PubSubClient::OnPublishFailed(const engine::WebResponse& response, std::string_view json) {
    engine::Log::Error(fmt::format("Failed to send message to Pub/Sub. [{}][{}] {} // {}",
                                   int(response.result), response.status, response.error, json),
                       kEmitter);
    // A token the service no longer knows (its data was reset) is never good again before its
    // end: the next attempt fetches a new one.
    if (response.status == 401) _tokenMetaData = {};
}

engine::Task<PUB_SUB_RESPONSE> PubSubClient::PushMessage(std::string json, std::string endpoint) {
    return Publish(std::move(json), std::move(endpoint), true);
}

// A global failure means that nothing was sent, for lack of a token or a connection, and other
// messages would fare the same. A local one means that this request was sent and did not succeed.
engine::Task<PUB_SUB_RESPONSE> PubSubClient::Publish(std::string json, std::string endpoint,
                                                     bool renewOnRefusal) {
    if (!IsTokenValid()) co_return PUB_SUB_RESPONSE::GLOBAL_RETRYABLE_FAILURE;
    if (!IsOnline(_onlineChecker)) co_return PUB_SUB_RESPONSE::GLOBAL_RETRYABLE_FAILURE;
    // The body and endpoint are not moved into the request, because the repeat and the failure log
    // below still need them.
    engine::WebRequest request = engine::WebRequest::Post(endpoint, json, "application/json");
    request.SetHeader("Authorization", "Bearer " + _tokenMetaData.AccessToken);
    request.SetTimeout(kPublishTimeoutSeconds);
    const engine::WebResponse response = co_await request.Send();
    if (response.IsSuccess()) co_return PUB_SUB_RESPONSE::SUCCESS;
    // The repeat passes false for renewOnRefusal, which limits a body to one renewal and keeps a
    // service that refuses every token from causing an endless round.
    if (renewOnRefusal && response.status == 401) {
        LearnServiceClock(response);
        co_return co_await PublishWithNewToken(std::move(json), std::move(endpoint));
    }
    OnPublishFailed(response, json);
    co_return PUB_SUB_RESPONSE::LOCAL_RETRYABLE_FAILURE;
}

// Reads the refusal's Date header; without a readable one the skew stays as it was. A service at
// 1120 while Now() is 1000 gives 120, positive when the service is ahead. It has to run before the
// new token is requested, as RetrieveToken takes the skew from here.
void PubSubClient::LearnServiceClock(const engine::WebResponse& refusal) {
    const auto date = refusal.Header("Date");
    const auto service = date ? engine::DateTime::ParseHttpDate(*date) : std::nullopt;
    if (!service) return;
    const int64_t seconds = int64_t((*service - engine::DateTime::UnixEpoch()).TotalSeconds());
    _renewalSkew = seconds - Now();
}

engine::Task<PUB_SUB_RESPONSE> PubSubClient::PublishWithNewToken(std::string json,
                                                                 std::string endpoint) {
    // The service's clock has ended the token before the game's did (a player back after a
    // while, whose clock has not caught up yet): a new token carries the same body once more.
    _tokenMetaData = {};
    // If no token came, the Publish below finds that out through IsTokenValid and returns the
    // global failure.
    co_await FetchToken();
    co_return co_await Publish(std::move(json), std::move(endpoint), false);
}

// The index is the caller's handle. Equal endpoints are not merged, so keeping one twice gives two
// topics with separate requests. Each topic is allocated on its own, so references to it stay
// valid across waits while the vector grows.
int PubSubClient::KeepTopic(std::string endpoint) {
    _topics.push_back(std::make_unique<KeptTopic>());
    _topics.back()->endpoint = std::move(endpoint);
    return int(_topics.size()) - 1;
}

PubSubClient::KeptTopic& PubSubClient::TopicAt(int topic) {
    // The negative case is tested first, as the conversion to size_t would turn it into a huge
    // index.
    if (topic < 0 || size_t(topic) >= _topics.size())
        throw std::out_of_range("no kept Pub/Sub topic " + std::to_string(topic));
    return *_topics[size_t(topic)];
}

// A request not yet made, made but not sent, or already done is free to take a new body.
bool PubSubClient::IsRunning(const KeptTopic& kept) {
    return kept.request && kept.request->IsSent() && !kept.request->IsDone();
}

engine::WebRequest& PubSubClient::RequestOf(KeptTopic& kept) {
    if (!kept.request) {
        kept.request.emplace(engine::WebRequest::Post(kept.endpoint, {}, "application/json"));
        kept.request->SetTimeout(kPublishTimeoutSeconds);
    }
    return *kept.request;
}

// An ordinary function, not a coroutine, so the body is in place before SendTopic starts. The
// catch turns a bad index or a failed set-up into a failed task, so callers meet errors in one
// place, at the await.
engine::Task<PUB_SUB_RESPONSE> PubSubClient::PushToTopic(std::string json, int topic) {
    try {
        KeptTopic& kept = TopicAt(topic);
        if (IsRunning(kept)) return PushMessage(std::move(json), kept.endpoint);
        RequestOf(kept).SetBody(std::move(json));
    } catch (...) {
        return engine::Task<PUB_SUB_RESPONSE>::FromException(std::current_exception());
    }
    return SendTopic(topic);
}

engine::Task<PUB_SUB_RESPONSE> PubSubClient::PushCopyToTopic(std::string_view json, int topic) {
    try {
        KeptTopic& kept = TopicAt(topic);
        // The string is needed because PushMessage's coroutine can outlive the caller's view.
        if (IsRunning(kept)) return PushMessage(std::string(json), kept.endpoint);
        RequestOf(kept).CopyBody(json, "application/json");
    } catch (...) {
        return engine::Task<PUB_SUB_RESPONSE>::FromException(std::current_exception());
    }
    return SendTopic(topic);
}

// Expects the body to be set on the topic's request already. If it returns before sending, the
// body merely stays there until the next push replaces it, so the caller has to push it again.
engine::Task<PUB_SUB_RESPONSE> PubSubClient::SendTopic(int topic) {
    if (!IsTokenValid()) co_return PUB_SUB_RESPONSE::GLOBAL_RETRYABLE_FAILURE;
    if (!IsOnline(_onlineChecker)) co_return PUB_SUB_RESPONSE::GLOBAL_RETRYABLE_FAILURE;
    KeptTopic& kept = TopicAt(topic);
    engine::WebRequest& request = RequestOf(kept);
    // The header is written only when the token has changed since this topic's last send.
    if (kept.token.empty() || kept.token != _tokenMetaData.AccessToken) {
        kept.token = _tokenMetaData.AccessToken;
        request.SetHeader("Authorization", "Bearer " + kept.token);
    }
    const engine::Task<engine::WebResponse> sent = request.Resend();
    co_await engine::Ended(sent);
    // The response is a reference into sent, which therefore has to live to the end of the method.
    const engine::WebResponse& response = sent.Result();
    if (response.IsSuccess()) co_return PUB_SUB_RESPONSE::SUCCESS;
    // Sent again through a request of its own: the topic's may take the next body meanwhile.
    if (response.status == 401) {
        LearnServiceClock(response);
        // The body is taken out as a string before the wait, since the kept request may hold
        // another one by the time the new token arrives.
        co_return co_await PublishWithNewToken(std::string(request.Body()), kept.endpoint);
    }
    OnPublishFailed(response, request.Body());
    co_return PUB_SUB_RESPONSE::LOCAL_RETRYABLE_FAILURE;
}

REGISTER_TYPE(PubSubSettings, engine::Object) {
    type.FullName("Pellwick.Zemalytics.PubSubSettings")
        .Field("publishBaseUrl", &PubSubSettings::publishBaseUrl)
        .Field("projectId", &PubSubSettings::projectId)
        .Field("tokenEndpoint", &PubSubSettings::tokenEndpoint)
        .Field("accessScope", &PubSubSettings::accessScope)
        .Field("serviceAccountEmail", &PubSubSettings::serviceAccountEmail);
}

// Only the token is read from the answer; its other fields, such as a lifetime, are not mapped.
REGISTER_TYPE(AccessTokenResponse) {
    type.Field("access_token", &AccessTokenResponse::access_token);
}

}  // namespace pellwick::analytics::zemalytics
