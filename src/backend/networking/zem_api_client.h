#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend/networking/abstract_api_client.h"
#include "backend/networking/constants.h"
#include "backend/networking/responses.h"
#include "engine/base/log.h"

namespace engine::render {
class Image;
}

namespace pellwick::backend::networking {

/// The data of the "timestamp" route: the server's time, used only as an opaque number.
class TimestampData {
public:
    int64_t Timestamp() const { return timestamp; }
    std::string ToString() const { return "timestamp: " + std::to_string(timestamp); }
    int64_t timestamp = 0;
};

/// A picture downloaded by `GetTexture`, named after its entity tag.
struct DownloadedSprite {
    std::shared_ptr<const engine::render::Image> image;
    std::string name;
};

/// The time-zone difference sent with every first-version request, from the hours of the local
/// and the UTC clock: ((local - utc + 36) mod 24) - 12.
int TimeZoneDiffFromHours(int localHour, int utcHour);

/// The client of the back end's first protocol version. It builds the address from the base,
/// the application's entity id, the authentication segment and the route; adds the
/// authentication fields and four common fields to a form body; and answers a typed response,
/// reporting every failure as a response. One transport failure disposes the client's other
/// requests in flight. A call's request is kept once answered and sent again, with the next
/// call's body, for the next call to the same address.
class ZemApiClient : public AbstractApiClient {
public:
    /// Root address of the back end, with no "/" at its end.
    virtual std::string BaseUrl() const = 0;
    /// The bcrypt salt of signed requests: the one shared with the back end.
    virtual std::string Salt() const;
    virtual AnalyticsLevels DefaultAnalyticsLevel() const { return AnalyticsLevels::None; }

    /// The application's entity id, or "api" when it has none.
    const std::string& EntityId();
    const std::string& BaseUrlWithEntityId();
    static std::string Platform() { return "android"; }
    const std::string& TimeZoneDiff();
    AnalyticsLevels CurrentAnalyticsLevel();

protected:
    ZemApiClient();

    /// One request of the first version; `body` comes from `GetRequestBody`. Faults only when
    /// the body already holds a field the client adds.
    template <class T>
    engine::Task<responses::ZemApiResponse<T>> SendRequest(AuthType authType, std::string route,
                                                           std::optional<RequestMap> body = {});

    engine::Task<responses::ZemApiResponse<DownloadedSprite>> GetTexture(std::string uri);
    void SendAnalyticsEvent(AnalyticsLevels flag, const std::string& uri,
                            const std::optional<std::string>& requestId,
                            const std::optional<std::string>& error = {});

    using AbstractApiClient::SendRequest;

private:
    /// How a request ended before its answer is read.
    struct Outcome {
        /// Set when there is no answer to read: the canned response to give and its errors.
        std::optional<responses::ResponseStatus> canned;
        std::vector<responses::ZemApiError> errors;
        std::string text;
        long httpStatus = 0;
        bool protocolError = false;
    };

    /// Sends the request; one refused for the player's token is sent again once, after the
    /// login has signed in anew.
    engine::Task<Outcome> Exchange(AuthType authType, std::string route,
                                   std::optional<RequestMap> body);
    engine::Task<Outcome> ExchangeOnce(AuthType authType, std::string route,
                                       std::optional<RequestMap> body);
    /// Adds the authentication; answers an outcome when the request must not be sent.
    engine::Task<std::optional<Outcome>> TryUpdateBodyForAuthType(AuthType authType,
                                                                   std::string route,
                                                                   RequestMap* body);
    std::optional<Outcome> TryAddTokenToBody(AuthType authType, const std::string& route,
                                             RequestMap& body);
    engine::Task<std::optional<Outcome>> TryMeetSignedRequestBody(std::string route, RequestMap* body);
    void AddCommonBodyEntries(RequestMap& body);
    /// The request for a form POST of `body` to `uri`: the one kept from the last call to the
    /// same address, or a new one that will be kept.
    ApiRequestPtr PrepareForm(const std::string& uri, const RequestMap& body);
    std::string GetUriFromCache(AuthType authType, const std::string& route, const RequestMap& body);

    template <class T>
    static responses::ZemApiResponse<T> Parse(const std::string& route, const Outcome& outcome);

    std::optional<std::string> _baseUrlWithEntityId;
    std::optional<std::string> _entityId;
    std::optional<std::string> _timeZoneDiff;
    std::optional<AnalyticsLevels> _currentAnalyticsLevel;
    std::string _form;  // the room each call's form body is written into
    std::mutex _uriLock;
    engine::CaseBlindOrderedMap<std::vector<std::optional<std::string>>> _uriByRouteCache;
};

/// Adds a field the client owns; throws std::logic_error when the body already holds it.
void AddOwnField(RequestMap& body, const std::string& key, std::string value);

template <class T>
engine::Task<responses::ZemApiResponse<T>> ZemApiClient::SendRequest(AuthType authType,
                                                                     std::string route,
                                                                     std::optional<RequestMap> body) {
    Outcome outcome = co_await Exchange(authType, route, std::move(body));
    co_return Parse<T>(route, outcome);
}

template <class T>
responses::ZemApiResponse<T> ZemApiClient::Parse(const std::string& route, const Outcome& outcome) {
    using Response = responses::ZemApiResponse<T>;
    using responses::ResponseStatus;
    if (outcome.canned) {
        Response& canned = *outcome.canned == ResponseStatus::AUTH_REQUIRED ? Response::AuthRequiredResponse()
                           : *outcome.canned == ResponseStatus::ID_REQUIRED ? Response::IdRequiredResponse()
                                                                           : Response::RetryResponse();
        return canned.WithErrors(outcome.errors, true);
    }
    std::optional<Response> parsed;
    std::string failure;
    try {
        parsed = Response::Parse(outcome.text, route);
        if (!parsed) failure = "the answer is empty";
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!parsed) {
        engine::Log::Error("Failed to parse response from " + route +
                           "!\nresponseContent: " + MaskTokens(outcome.text) + "\n" + failure);
        return Response::RetryResponse().WithErrorMessage(
            route, std::string(Constants::RESPONSE_PARSE_ERROR_MESSAGE) + ": " + failure, true);
    }
    if (!outcome.protocolError) return *parsed;
    if (parsed->errors && !parsed->errors->empty()) {
        for (responses::ZemApiError& error : *parsed->errors) {
            if (error.httpStatus == 0) error.httpStatus = int32_t(outcome.httpStatus);
        }
        return *parsed;
    }
    return Response::RetryResponse().WithErrorMessage(
        route, std::string(Constants::FAILURE_RESULT_BUT_NO_ERRORS_MESSAGE), true);
}

}  // namespace pellwick::backend::networking
