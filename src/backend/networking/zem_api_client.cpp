/*
 * Sends form POSTs to the back end and downloads pictures, turning transport and protocol failures
 * into response values. Exchange drives a request: ExchangeOnce completes the body with
 * authentication and common fields, builds the address, sends the form and sorts the result, and a
 * player's request refused with 401 may go through it once more. A signed request first makes a
 * public request of its own for the server's timestamp. The Outcome that comes back is then either
 * a canned response or text to parse. Entity id, base address, time zone and analytics level are
 * worked out on first use and kept in the client.
 */
#include "backend/networking/zem_api_client.h"

#include "backend/login/player_session.h"
#include "engine/async/workers.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <stdexcept>

#include "analytics/analytics_service.h"
#include "engine/async/task_end.h"
#include "engine/base/bcrypt.h"
#include "engine/base/shared_secrets.h"
#include "engine/reflect/type_registry.h"
#include "engine/storage/preferences.h"
#include "engine/text/guid.h"
#include "engine/web/url_encoding.h"
#include "services/app_id/application_id.h"
#include "services/core/services_manager.h"

namespace pellwick::backend::networking {

using responses::ResponseStatus;
using responses::ZemApiError;
using responses::ZemApiResponse;

namespace {

// The cast to unsigned char is needed because tolower is undefined for negative values, which a
// plain char can hold for bytes above 127. "Request TimeOut" contains "timeout" here. An empty
// text contains nothing, not even an empty part, since the search then returns the end.
bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
    return std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           }) != text.end();
}

// The three administrator types share one cached token, so a login as one of them serves requests
// of the others.
std::string_view TokenCacheKeyForAuthType(AuthType authType) {
    switch (authType) {
        case AuthType::PLAYER: return Constants::PLAYER_AUTH_TOKEN_DATA_CACHE_KEY;
        case AuthType::ADMIN:
        case AuthType::APP_ADMIN:
        case AuthType::ORG_ADMIN: return Constants::MEMBER_AUTH_TOKEN_DATA_CACHE_KEY;
        default: return {};
    }
}

}  // namespace

// Adding 36, which is 24 + 12, keeps the left side of % positive even for the least difference,
// -23, and centres the result on zero. Local 1 and UTC 23 give (1 - 23 + 36) % 24 - 12 = 2, though
// the dates differ. Results run from -12 to 11, so a zone twelve hours ahead comes out as -12: (12
// - 0 + 36) % 24 - 12.
int TimeZoneDiffFromHours(int localHour, int utcHour) {
    return ((localHour - utcHour + 36) % 24) - 12;
}

void AddOwnField(RequestMap& body, const std::string& key, std::string value) {
    // emplace leaves an existing entry untouched and reports false, so a caller's value is never
    // silently replaced; the clash surfaces as an exception instead.
    if (!body.emplace(key, std::move(value)).second) {
        throw std::logic_error("The request body already holds the field '" + key +
                               "', which the client adds itself");
    }
}

ZemApiClient::ZemApiClient() { _uriByRouteCache.reserve(32); }

namespace {

/// The salt is a secret shared with the back end, kept in the shared secrets file. Any thread.
std::string SharedSalt() {
    // A function-local static is initialised once even when several threads arrive together: the
    // others wait for the first. Later calls only copy the string, so a change to the stored
    // secrets is not seen until the process restarts.
    static const std::string salt = engine::SharedSecrets::LoadOrCreate().bcryptSalt;
    return salt;
}

}  // namespace

std::string ZemApiClient::Salt() const { return SharedSalt(); }

const std::string& ZemApiClient::EntityId() {
    // The id is read once and then kept, because BaseUrlWithEntityId and the cached addresses are
    // built from it and must agree with it. Missing settings and an empty id both give "api".
    if (!_entityId) {
        const auto* settings = app_id::ApplicationIdSettings::Instance();
        const std::string entity = settings ? settings->EntityId() : std::string();
        _entityId = entity.empty() ? "api" : entity;
    }
    return *_entityId;
}

const std::string& ZemApiClient::BaseUrlWithEntityId() {
    // Built on first use and not in the constructor, since BaseUrl is virtual and a call during
    // construction would not reach the derived class.
    if (!_baseUrlWithEntityId) _baseUrlWithEntityId = BaseUrl() + "/" + EntityId();
    return *_baseUrlWithEntityId;
}

const std::string& ZemApiClient::TimeZoneDiff() {
    // The difference is taken once and kept, so a client that lives through a clock change or a
    // journey goes on sending its first value. Both hours come from the same instant, which stops
    // an hour boundary from falling between the two readings.
    if (!_timeZoneDiff) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        std::tm utc{};
        localtime_r(&now, &local);
        gmtime_r(&now, &utc);
        _timeZoneDiff = std::to_string(TimeZoneDiffFromHours(local.tm_hour, utc.tm_hour));
    }
    return *_timeZoneDiff;
}

AnalyticsLevels ZemApiClient::CurrentAnalyticsLevel() {
    // DefaultAnalyticsLevel is virtual too, hence the late read; an override is asked once per
    // client.
    if (!_currentAnalyticsLevel) _currentAnalyticsLevel = DefaultAnalyticsLevel();
    return *_currentAnalyticsLevel;
}

std::optional<ZemApiClient::Outcome> ZemApiClient::TryAddTokenToBody(AuthType authType,
                                                                    const std::string& route,
                                                                    RequestMap& body) {
    // The token is read from the preferences for each request, so one stored by a later login is
    // picked up without telling the client. With no token the caller gets AUTH_REQUIRED and
    // nothing is sent.
    const std::string token = engine::Preferences::GetString(TokenCacheKeyForAuthType(authType));
    if (token.empty()) {
        engine::Log::Error("Failed to send request to " + route +
                           ", as you are not authenticated!\nPlease wait for ZemLogin service to "
                           "be initialized before issuing this request.");
        Outcome outcome;
        outcome.canned = ResponseStatus::AUTH_REQUIRED;
        outcome.errors.emplace_back(route, std::string(Constants::TOKEN_NOT_FOUND_ERROR_MESSAGE));
        return outcome;
    }
    AddOwnField(body, "token", token);
    return std::nullopt;
}

// Signs the body with a bcrypt hash of its "id" followed by a fresh server timestamp, then adds
// both hash and timestamp. An empty optional means the request may be sent; an Outcome means it
// must not. The body is passed by pointer and used again after the waits, so it has to outlive
// this task: ExchangeOnce keeps it in its own frame while awaiting.
engine::Task<std::optional<ZemApiClient::Outcome>> ZemApiClient::TryMeetSignedRequestBody(
    std::string route, RequestMap* body) {
    const auto id = body->find("id");
    if (id == body->end()) {
        engine::Log::Error("Failed to send signed request to " + route +
                           ", as no 'id' has been found to sign the request with!");
        Outcome outcome;
        outcome.canned = ResponseStatus::ID_REQUIRED;
        outcome.errors.emplace_back(route, std::string(Constants::AUTH_ID_NOT_FOUND_ERROR_MESSAGE));
        co_return outcome;
    }
    const std::string idText = id->second;
    // This goes back through Exchange, but as PUBLIC, for which TryUpdateBodyForAuthType adds
    // nothing, so the nesting stops after one level.
    const ZemApiResponse<TimestampData> stamp =
        co_await SendRequest<TimestampData>(AuthType::PUBLIC, "timestamp");
    if (stamp.Status() == ResponseStatus::SUCCESS && stamp.Data()) {
        const std::string timestamp = std::to_string(stamp.Data()->Timestamp());
        // A hash costs tens of milliseconds, and the first reach of the shared secrets may
        // make them: both run on a worker, so that the frames go on meanwhile. Not the disk's,
        // where it would wait behind the saves of the start and hold them up in turn.
        const std::string phrase = idText + timestamp;
        // The worker's lambda holds its own copy of the phrase. For id "42" and timestamp
        // 1700000000 the phrase is "421700000000", with no separator. The same timestamp text is
        // put in the body below, so the signature and the field belong together.
        const std::optional<std::string> signature =
            co_await engine::Workers::Run<std::optional<std::string>>(
                engine::WorkerPool::Compute,
                [phrase] { return engine::BcryptHash(phrase, SharedSalt()); });
        if (!signature) throw std::runtime_error("The bcrypt salt of signed requests is malformed");
        AddOwnField(*body, "signature", *signature);
        AddOwnField(*body, "timestamp", timestamp);
        co_return std::nullopt;
    }
    engine::Log::Error("Failed to send signed request to " + route +
                       " because timestamp request failed with response:\n" + stamp.ToString());
    Outcome outcome;
    outcome.canned = ResponseStatus::RETRY;
    outcome.errors.emplace_back(route, std::string(Constants::TIMESTAMP_REQUEST_ERROR_MESSAGE));
    // The errors of the timestamp request follow this route's own error, so the caller sees the
    // refused request first and its cause after it.
    if (stamp.Errors()) {
        outcome.errors.insert(outcome.errors.end(), stamp.Errors()->begin(), stamp.Errors()->end());
    }
    co_return outcome;
}

engine::Task<std::optional<ZemApiClient::Outcome>> ZemApiClient::TryUpdateBodyForAuthType(
    AuthType authType, std::string route, RequestMap* body) {
    switch (authType) {
        case AuthType::PLAYER:
        case AuthType::ADMIN:
        case AuthType::APP_ADMIN:
        case AuthType::ORG_ADMIN: co_return TryAddTokenToBody(authType, route, *body);
        case AuthType::SIGNED: co_return co_await TryMeetSignedRequestBody(route, body);
        case AuthType::PUBLIC: co_return std::nullopt;
    }
    // Reached only for a value that none of the cases names; it is sent without authentication
    // fields, as PUBLIC is.
    co_return std::nullopt;
}

// Without application settings the version is empty and PrepareForm leaves it out of the form,
// while the build number is still sent as "0". A caller's body that already has one of these four
// keys makes AddOwnField throw.
void ZemApiClient::AddCommonBodyEntries(RequestMap& body) {
    const auto* settings = app_id::ApplicationIdSettings::Instance();
    AddOwnField(body, "platform", Platform());
    AddOwnField(body, "app_version", settings ? settings->Version() : std::string());
    AddOwnField(body, "appBuildNumber", std::to_string(settings ? settings->BuildNumber() : 0));
    AddOwnField(body, "timezoneDiff", TimeZoneDiff());
}

std::string ZemApiClient::GetUriFromCache(AuthType authType, const std::string& route,
                                          const RequestMap& body) {
    const std::string segment(ToStringForUrl(authType));
    // The override is not cached, because the cache is keyed by route and authentication type
    // alone: a stored address would send later requests to the wrong entity. With base B and
    // "entityId" 7 the result is B/7/segment/route. An empty or own id gives the usual address.
    // The field is only read here, so it also stays in the form.
    if (const auto entity = body.find("entityId"); entity != body.end()) {
        // Another entity is addressed for this request only.
        const std::string base = entity->second.empty() || entity->second == EntityId()
                                     ? BaseUrlWithEntityId()
                                     : BaseUrl() + "/" + entity->second;
        return base + "/" + segment + "/" + route;
    }
    const std::string& base = BaseUrlWithEntityId();
    // The lock covers both the lookup and the filling of a slot. The address is returned by value,
    // so the caller's string does not depend on the map once the lock is released.
    std::lock_guard guard(_uriLock);
    auto& byAuth = _uriByRouteCache[route];
    // A route's first use makes one empty slot for each authentication type, so the index below
    // must stay under GetEnumCount().
    if (byAuth.empty()) byAuth.resize(size_t(GetEnumCount()));
    std::optional<std::string>& uri = byAuth[size_t(authType)];
    if (!uri) uri = base + "/" + segment + "/" + route;
    return *uri;
}

engine::Task<ZemApiClient::Outcome> ZemApiClient::Exchange(AuthType authType, std::string route,
                                                           std::optional<RequestMap> given) {
    if (authType != AuthType::PLAYER) co_return co_await ExchangeOnce(authType, route, std::move(given));
    // Read before sending, so that RenewRefusedToken is told of the token held when the request
    // went out and not of one that another login has stored in the meantime.
    const std::string token = login::PlayerSession::GetToken().value_or("");
    // The copy is taken before ExchangeOnce consumes the body and adds its fields. Repeating with
    // the completed body would make AddOwnField throw on "token".
    std::optional<RequestMap> again = given;
    Outcome outcome = co_await ExchangeOnce(authType, route, std::move(given));
    // Canned outcomes leave httpStatus at 0, so only a real 401 answer goes on to the renewal. A
    // 2xx answer clears the refused mark; other statuses, such as 500, say nothing about the
    // session and leave it as it was.
    if (outcome.canned || outcome.httpStatus != 401 || token.empty()) {
        if (!token.empty() && outcome.httpStatus >= 200 && outcome.httpStatus < 300)
            login::PlayerSession::SetSignInRefused(false);
        co_return outcome;
    }
    // If no renewal took place, the first 401 is handed on as the answer. Otherwise the request is
    // repeated exactly once, and a second 401 marks the sign-in as refused instead of looping.
    if (!co_await login::PlayerSession::RenewRefusedToken(token)) co_return outcome;
    outcome = co_await ExchangeOnce(authType, route, std::move(again));
    if (outcome.httpStatus == 401) {
        engine::Log::Error("The server refused the player's token again after a new login, for " +
                           route);
        login::PlayerSession::SetSignInRefused(true);
    } else if (outcome.httpStatus >= 200 && outcome.httpStatus < 300) {
        login::PlayerSession::SetSignInRefused(false);
    }
    co_return outcome;
}

// Makes a single attempt. The order matters: authentication comes first, as it may end the attempt
// before anything is sent; the common fields follow; then the address, which depends on the body's
// "entityId". The response is read only after TakeAnswer.
engine::Task<ZemApiClient::Outcome> ZemApiClient::ExchangeOnce(AuthType authType, std::string route,
                                                               std::optional<RequestMap> given) {
    RequestMap body = given ? std::move(*given) : GetRequestBody();
    if (std::optional<Outcome> refused = co_await TryUpdateBodyForAuthType(authType, route, &body)) {
        ReturnRequestBody(std::move(body));
        co_return *refused;
    }
    AddCommonBodyEntries(body);
    const std::string uri = GetUriFromCache(authType, route, body);
    const ApiRequestPtr request = PrepareForm(uri, body);
    ReturnRequestBody(std::move(body));
    const engine::Task<engine::WebResponse> sent = StartRequest(request);
    co_await engine::Ended(sent);
    TakeAnswer(*request, sent);

    Outcome outcome;
    // Marks the outcome as having no answer to read: Parse then gives a retry response with these
    // errors and ignores text and status.
    auto fail = [&](std::string_view message) {
        outcome.canned = ResponseStatus::RETRY;
        outcome.errors.emplace_back(route, std::string(message));
    };
    const engine::WebResponse& response = request->response;
    // Tested ahead of the result, since a disposed request has no answer of its own to judge.
    // Another request's failure can cause this through CancelPendingRequests.
    if (IsDisposed(request)) {
        fail(Constants::REQUEST_DISPOSED_ERROR_MESSAGE);
        CancelPendingRequests();
    } else {
        switch (response.result) {
            case engine::WebResult::Success: break;
            case engine::WebResult::ConnectionError:
            case engine::WebResult::DataProcessingError: {
                const std::string_view message =
                    response.result == engine::WebResult::DataProcessingError
                        ? Constants::DEFAULT_DATA_PROCESSING_ERROR_MESSAGE
                    : ContainsIgnoringCase(response.error, Constants::REQUEST_TIMEOUT_MESSAGE_KW)
                        ? Constants::REQUEST_TIMEOUT_ERROR_MESSAGE
                        : Constants::DEFAULT_CONNECTION_ERROR_MESSAGE;
                engine::Log::Error("Request " + uri + " failed. Message: " + std::string(message));
                fail(message);
                CancelPendingRequests();
                break;
            }
            // The server did answer, so the outcome is not canned and the other requests go on.
            // Text and status are kept below: Exchange needs the 401, and Parse looks for the
            // server's errors in the body.
            case engine::WebResult::ProtocolError:
                engine::Log::Error("Response from " + uri + " returned with an error:\n" +
                                   response.error);
                outcome.protocolError = true;
                break;
            default:
                engine::Log::Error("Response from " + uri + " returned with an error:\n" +
                                   response.error);
                fail(Constants::UNHANDLED_ERROR_MESSAGE);
                CancelPendingRequests();
                break;
        }
    }
    if (!outcome.canned) {
        // Copied out before ReturnRequest, because the request may be used again for the next call
        // to this address.
        outcome.text = response.body;
        outcome.httpStatus = response.status;
    }
    ReturnRequest(request);
    co_return outcome;
}

// The shared _form is filled and copied without a co_await in between, so another call of this
// client cannot resume midway and overwrite it.
ApiRequestPtr ZemApiClient::PrepareForm(const std::string& uri, const RequestMap& body) {
    // Fields with empty values are left out; the form is written into room kept from call to
    // call, then copied into the room the request keeps.
    _form.clear();
    for (const auto& [key, value] : body) {
        if (!value.empty()) engine::AppendFormField(_form, key, value);
    }
    ApiRequestPtr request = TakeRequest(engine::WebMethod::Post, uri);
    request->request.CopyBody(
        _form, _form.empty() ? std::string_view() : "application/x-www-form-urlencoded");
    return request;
}

// Downloads a picture and reports the steps to analytics. A disposed request or transport failure
// gives a retry response and cancels the other requests; an answer without a picture gives a
// reload response and leaves them running.
engine::Task<ZemApiResponse<DownloadedSprite>> ZemApiClient::GetTexture(std::string uri) {
    std::optional<std::string> requestId;
    if (CurrentAnalyticsLevel() != AnalyticsLevels::None) {
        // One id is shared by the sending event and the success or failure event, which lets the
        // two be matched. With analytics off, no id is made.
        requestId = engine::Guid::NewGuid().ToString();
    }
    SendAnalyticsEvent(AnalyticsLevels::Sending, uri, requestId);
    const ApiRequestPtr request = co_await SendGetTextureRequest(uri);
    const engine::WebResponse& response = request->response;
    std::optional<std::string> failure;
    if (IsDisposed(request)) {
        failure = "Request has been disposed";
    } else if (response.IsSuccess()) {
        SendAnalyticsEvent(AnalyticsLevels::Success, uri, requestId);
    } else {
        failure = response.error;
    }
    if (failure) SendAnalyticsEvent(AnalyticsLevels::Failure, uri, requestId, failure);
    // A protocol error has its failure event sent but passes this test and is settled by the
    // picture check below.
    if (failure && (IsDisposed(request) || response.result != engine::WebResult::ProtocolError)) {
        engine::Log::Error("Response from " + uri + " returned with an error:\n" + *failure);
        CancelPendingRequests();
        DisposeRequest(request);
        co_return ZemApiResponse<DownloadedSprite>::RetryResponse();
    }
    if (!response.image) {
        engine::Log::Error("Failed to download sprite from " + uri + "!\nerror: " + response.error + "\n");
        DisposeRequest(request);
        co_return ZemApiResponse<DownloadedSprite>::ReloadResponse();
    }
    DownloadedSprite sprite{response.image, {}};
    if (const auto tag = response.Header("ETag"); tag && !tag->empty()) {
        // An entity tag comes in quotes: "abc" with its quotes becomes the name abc. Without a tag
        // the name stays empty. The name is copied into the sprite before the request is disposed.
        std::string_view name = *tag;
        while (!name.empty() && name.front() == '"') name.remove_prefix(1);
        while (!name.empty() && name.back() == '"') name.remove_suffix(1);
        sprite.name = std::string(name);
    }
    DisposeRequest(request);
    co_return ZemApiResponse<DownloadedSprite>(std::move(sprite));
}

void ZemApiClient::SendAnalyticsEvent(AnalyticsLevels flag, const std::string& uri,
                                      const std::optional<std::string>& requestId,
                                      const std::optional<std::string>& error) {
    // The flag is tested against the client's level, then chosen by exact value, so callers must
    // pass a single flag; a combination ends in the default branch and sends nothing.
    if (!HasFlagNonAlloc(CurrentAnalyticsLevel(), flag)) return;
    std::string name;
    switch (flag) {
        case AnalyticsLevels::Sending: name = "api_request_send"; break;
        case AnalyticsLevels::Success: name = "api_request_success"; break;
        case AnalyticsLevels::Failure: name = "api_request_fail"; break;
        default:
            engine::Log::Error("Failed to send analytics event for " + uri +
                               "!\nAnalytics level " + std::to_string(int32_t(flag)) +
                               " is not supported!");
            return;
    }
    auto* analytics = services::ServicesManager::Instance().GetService<analytics::AnalyticsService>(true);
    if (!analytics) return;
    analytics::AnalyticsParameters parameters;
    parameters["request_id"] = requestId.value_or("");
    parameters["api_name"] = Name();
    parameters["api_url"] = uri;
    if (error) parameters["error_message"] = *error;
    analytics->SendEvent(name, 1, &parameters);
}

REGISTER_TYPE(TimestampData) {
    type.FullName("Pellwick.Networking.ResponseData.TimestampData").Field("timestamp", &TimestampData::timestamp);
}

REGISTER_TYPE(ZemApiClient, AbstractApiClient) { type.FullName("Pellwick.Networking.ZemApiClient"); }

}  // namespace pellwick::backend::networking
