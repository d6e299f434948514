#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "backend/networking/abstract_api_client.h"
#include "engine/async/task_end.h"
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
///
/// A request without headers of its own is kept by the client once answered and sent again for
/// the next request of the same method and address: its body is copied into the room it keeps,
/// its authorization header is written again only when the token has changed, and its answer
/// is read where it landed, so that a steady flow of uploads allocates nothing on the game's
/// thread. The address and body are read before the send returns; they need not outlive it.
class ZemApiV2Client : public networking::AbstractApiClient {
public:
    template <class T>
    engine::Task<T> SendGetRequest(AuthenticationType type, std::string_view url,
                                   std::optional<RequestMap> body = {},
                                   std::optional<RequestMap> headers = {}, bool debug = false) {
        return Answer<T>(SendQueryRequest(engine::WebMethod::Get, type, url, std::move(body),
                                          std::move(headers), debug));
    }
    template <class T>
    engine::Task<T> SendDeleteRequest(AuthenticationType type, std::string_view url,
                                      std::optional<RequestMap> body,
                                      std::optional<RequestMap> headers = {}, bool debug = false) {
        return Answer<T>(SendQueryRequest(engine::WebMethod::Delete, type, url, std::move(body),
                                          std::move(headers), debug));
    }
    template <class T>
    engine::Task<T> SendPostRequest(AuthenticationType type, std::string_view url,
                                    std::optional<RequestMap> body,
                                    std::optional<RequestMap> headers = {}, bool debug = false) {
        return Answer<T>(SendBodyRequest(engine::WebMethod::Post, type, url, std::move(body),
                                         std::move(headers), debug));
    }
    template <class T>
    engine::Task<T> SendPutRequest(AuthenticationType type, std::string_view url,
                                   std::optional<RequestMap> body,
                                   std::optional<RequestMap> headers = {}, bool debug = false) {
        return Answer<T>(SendBodyRequest(engine::WebMethod::Put, type, url, std::move(body),
                                         std::move(headers), debug));
    }
    template <class T>
    engine::Task<T> SendPatchRequest(AuthenticationType type, std::string_view url,
                                     std::optional<RequestMap> body,
                                     std::optional<RequestMap> headers = {}, bool debug = false) {
        return Answer<T>(SendBodyRequest(engine::WebMethod::Patch, type, url, std::move(body),
                                         std::move(headers), debug));
    }
    template <class T>
    engine::Task<T> SendJsonPostRequest(AuthenticationType type, std::string_view url,
                                        std::string_view json,
                                        std::optional<RequestMap> headers = {},
                                        bool debug = false) {
        return Answer<T>(
            SendJsonRequest(engine::WebMethod::Post, type, url, json, std::move(headers), debug));
    }
    template <class T>
    engine::Task<T> SendJsonPutRequest(AuthenticationType type, std::string_view url,
                                       std::string_view json,
                                       std::optional<RequestMap> headers = {}, bool debug = false) {
        return Answer<T>(
            SendJsonRequest(engine::WebMethod::Put, type, url, json, std::move(headers), debug));
    }
    template <class T>
    engine::Task<T> SendJsonPatchRequest(AuthenticationType type, std::string_view url,
                                         std::string_view json,
                                         std::optional<RequestMap> headers = {},
                                         bool debug = false) {
        return Answer<T>(
            SendJsonRequest(engine::WebMethod::Patch, type, url, json, std::move(headers), debug));
    }

protected:
    ZemApiV2Client() = default;

    /// Makes ahead the request that a JSON send of this method and address will be sent in:
    /// authorized with the token of the moment and with room for a body of `bodyRoom` bytes, so
    /// that its first send allocates no more than the next ones.
    void KeepJsonRequest(AuthenticationType type, engine::WebMethod method, std::string_view url,
                         size_t bodyRoom);

private:
    using RequestPtr = networking::ApiRequestPtr;

    // Each prepares its request before it returns and answers the request holding its answer,
    // or a failed task.
    engine::Task<RequestPtr> SendQueryRequest(engine::WebMethod method, AuthenticationType type,
                                              std::string_view url, std::optional<RequestMap> body,
                                              std::optional<RequestMap> headers, bool debug);
    engine::Task<RequestPtr> SendBodyRequest(engine::WebMethod method, AuthenticationType type,
                                             std::string_view url, std::optional<RequestMap> body,
                                             std::optional<RequestMap> headers, bool debug);
    engine::Task<RequestPtr> SendJsonRequest(engine::WebMethod method, AuthenticationType type,
                                             std::string_view url, std::string_view json,
                                             const std::optional<RequestMap>& headers, bool debug);
    /// The request to send, kept or new, with its bearer header; throws when the player or
    /// member is not logged in.
    RequestPtr Prepare(AuthenticationType type, engine::WebMethod method, std::string_view url,
                       const std::optional<RequestMap>& headers);
    /// Reads the token of `type` into `_token`; false when a player or member has none.
    bool ReadToken(AuthenticationType type);
    /// Writes the authorization header when the request carries another token than `_token`.
    void Authorize(networking::ApiRequest& request);
    /// Sends the prepared request; answers it once a success has landed, throws otherwise (the
    /// request given back). A request refused for the player's token is sent once more after
    /// the login has signed in anew.
    engine::Task<RequestPtr> Send(RequestPtr request, AuthenticationType type, bool debug);

    /// Reads the answer of a request that ended into a T, and gives the request back.
    template <class T>
    engine::Task<T> Answer(engine::Task<RequestPtr> sent) {
        co_await engine::Ended(sent);
        const RequestPtr request = sent.Result();
        std::optional<T> value;
        std::exception_ptr failure;
        try {
            value.emplace(Read<T>(request->response.body));
        } catch (...) {
            failure = std::current_exception();
        }
        ReturnRequest(request);
        if (failure) std::rethrow_exception(failure);
        co_return std::move(*value);
    }

    std::string _token;  // the room the token of each request is read into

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
