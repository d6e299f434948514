#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "backend/networking/abstract_api_client.h"
#include "engine/reflect/json.h"
#include "engine/reflect/type_registry.h"

namespace pellwick::backend::apiv2 {

using networking::RequestMap;

/// Whose bearer token a second-version request carries.
enum class AuthenticationType : int32_t { Member = 0, Player = 1, Public = 2 };

/// What the server said went wrong, with its trace.
struct Error {
    std::string message;
    std::string stack;
};
/// The body of an error answer: {"error": {"message": ..., "stack": ...}}.
struct ErrorData {
    std::optional<Error> error;
};
/// Wraps T so that a document whose root is an array can be read.
template <class T>
struct RawData {
    T data{};
};

/// A second-version request that failed: not logged in, disposed, or refused.
class ApiV2Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Speaks version two of the back end's protocol: full addresses, a bearer token,
/// GET and DELETE bodies as queries, others as forms or JSON. It answers the parsed data and
/// throws ApiV2Exception on every failure. A connection failure disposes the client's other
/// requests in flight; an error status from the server does not.
class ZemApiV2Client : public networking::AbstractApiClient {
public:
    template <class T>
    engine::Task<T> SendGetRequest(AuthenticationType type, std::string url,
                                   std::optional<RequestMap> body = {},
                                   std::optional<RequestMap> headers = {}, bool debug = false) {
        co_return Read<T>(co_await SendQueryRequest("GET", type, std::move(url), std::move(body),
                                                    std::move(headers), debug));
    }
    template <class T>
    engine::Task<T> SendDeleteRequest(AuthenticationType type, std::string url,
                                      std::optional<RequestMap> body,
                                      std::optional<RequestMap> headers = {}, bool debug = false) {
        co_return Read<T>(co_await SendQueryRequest("DELETE", type, std::move(url), std::move(body),
                                                    std::move(headers), debug));
    }
    template <class T>
    engine::Task<T> SendPostRequest(AuthenticationType type, std::string url,
                                    std::optional<RequestMap> body,
                                    std::optional<RequestMap> headers = {}, bool debug = false) {
        co_return Read<T>(co_await SendBodyRequest("POST", type, std::move(url), std::move(body),
                                                   std::move(headers), debug));
    }
    template <class T>
    engine::Task<T> SendPutRequest(AuthenticationType type, std::string url,
                                   std::optional<RequestMap> body,
                                   std::optional<RequestMap> headers = {}, bool debug = false) {
        co_return Read<T>(co_await SendBodyRequest("PUT", type, std::move(url), std::move(body),
                                                   std::move(headers), debug));
    }
    template <class T>
    engine::Task<T> SendPatchRequest(AuthenticationType type, std::string url,
                                     std::optional<RequestMap> body,
                                     std::optional<RequestMap> headers = {}, bool debug = false) {
        co_return Read<T>(co_await SendBodyRequest("PATCH", type, std::move(url), std::move(body),
                                                   std::move(headers), debug));
    }
    template <class T>
    engine::Task<T> SendJsonPostRequest(AuthenticationType type, std::string url, std::string json,
                                        std::optional<RequestMap> headers = {}, bool debug = false) {
        co_return Read<T>(co_await SendJsonRequest("POST", type, std::move(url), std::move(json),
                                                   std::move(headers), debug));
    }
    template <class T>
    engine::Task<T> SendJsonPutRequest(AuthenticationType type, std::string url, std::string json,
                                       std::optional<RequestMap> headers = {}, bool debug = false) {
        co_return Read<T>(co_await SendJsonRequest("PUT", type, std::move(url), std::move(json),
                                                   std::move(headers), debug));
    }
    template <class T>
    engine::Task<T> SendJsonPatchRequest(AuthenticationType type, std::string url, std::string json,
                                         std::optional<RequestMap> headers = {}, bool debug = false) {
        co_return Read<T>(co_await SendJsonRequest("PATCH", type, std::move(url), std::move(json),
                                                   std::move(headers), debug));
    }

protected:
    ZemApiV2Client() = default;

private:
    engine::Task<std::string> SendQueryRequest(std::string method, AuthenticationType type,
                                               std::string url, std::optional<RequestMap> body,
                                               std::optional<RequestMap> headers, bool debug);
    engine::Task<std::string> SendBodyRequest(std::string method, AuthenticationType type,
                                              std::string url, std::optional<RequestMap> body,
                                              std::optional<RequestMap> headers, bool debug);
    engine::Task<std::string> SendJsonRequest(std::string method, AuthenticationType type,
                                              std::string url, std::string json,
                                              std::optional<RequestMap> headers, bool debug);
    /// Makes the request with its bearer header; throws when the player or member is not
    /// logged in.
    static engine::WebRequest CreateWebRequest(AuthenticationType type, engine::WebMethod method,
                                               std::string url);
    /// Sends the request `make` builds; answers the text of a success, throws otherwise. A
    /// request refused for the player's token is built and sent once more after the login has
    /// signed in anew.
    engine::Task<std::string> Send(std::function<engine::WebRequest()> make, AuthenticationType type,
                                   std::string method, std::string url,
                                   std::optional<RequestMap> headers, bool debug);

    template <class T>
    static T Read(const std::string& text) {
        // An empty answer (a deletion's) reads as no record: the type's defaults.
        if (text.find_first_not_of(" \t\r\n") == std::string::npos) return T{};
        if (!text.empty() && text.front() == '[') {
            static const engine::detail::AutoRegister<RawData<T>> registration(
                +[](engine::TypeBuilder<RawData<T>>& type) {
                    type.FullName("Pellwick.Networking.ApiV2.Models.RawData<" +
                                  engine::TypeOf<T>().FullName() + ">")
                        .Field("data", &RawData<T>::data);
                });
            return engine::FromJson<RawData<T>>("{\"data\":" + text + "}", "answer").data;
        }
        return engine::FromJson<T>(text, "answer");
    }
};

}  // namespace pellwick::backend::apiv2
