/*
 * Sends query, form and JSON requests with a bearer token and reports failures as exceptions held
 * in the returned task. The three Send...Request methods let Prepare find the token and the
 * request, fill in the body or query, and hand over to Send, which waits, renews a refused
 * player's token once and turns an unsuccessful result into ApiV2Exception. The member _token is
 * shared by all calls: ReadToken must fill it just before Authorize uses it, and its value cannot
 * be relied on after a wait.
 */
#include "backend/networking/zem_api_v2_client.h"

#include <fmt/format.h>

#include "backend/login/player_session.h"
#include "engine/base/log.h"
#include "engine/web/url_encoding.h"
#include "services/debug_tools/remote_runtime_inspector.h"

namespace pellwick::backend::apiv2 {

namespace {

std::string_view TypeName(AuthenticationType type) {
    switch (type) {
        case AuthenticationType::Member: return "Member";
        case AuthenticationType::Player: return "Player";
        case AuthenticationType::Public: return "Public";
    }
    return "Unknown";
}

std::string_view ResultName(engine::WebResult result) {
    switch (result) {
        case engine::WebResult::InProgress: return "InProgress";
        case engine::WebResult::Success: return "Success";
        case engine::WebResult::ConnectionError: return "ConnectionError";
        case engine::WebResult::ProtocolError: return "ProtocolError";
        case engine::WebResult::DataProcessingError: return "DataProcessingError";
    }
    return "Unknown";
}

/// What the logs put before a line about an answer: "[ZemApiV2Client][Success][POST][url]".
std::string Prefix(const engine::WebResponse& response, engine::WebMethod method,
                   std::string_view url) {
    return fmt::format("[ZemApiV2Client][{}][{}][{}]", ResultName(response.result),
                       engine::WebRequest::MethodName(method), url);
}

/// Starts a send that may fail before anything is sent: the failure ends the task instead of
/// leaving the call.
template <class Start>
engine::Task<networking::ApiRequestPtr> Started(Start&& start) {
    try {
        // The callable runs here, before the function returns, which is why the callers' lambdas
        // may capture their arguments by reference. Without the catch, a missing login found by
        // Prepare would be thrown at the caller rather than when the task is awaited.
        return start();
    } catch (...) {
        return engine::Task<networking::ApiRequestPtr>::FromException(std::current_exception());
    }
}

}  // namespace

// Fills _token for the given type and tells whether a request may go out. A failed read clears it,
// so that a token left by an earlier call of another type is not sent. Public needs no token and
// succeeds with an empty one.
bool ZemApiV2Client::ReadToken(AuthenticationType type) {
    switch (type) {
        case AuthenticationType::Player:
            if (!login::PlayerSession::CopyToken(_token)) _token.clear();
            return !_token.empty();
        case AuthenticationType::Member:
            _token = admin_editor::PellwickAdminSession::GetToken().value_or("");
            return !_token.empty();
        case AuthenticationType::Public:
            _token.clear();
            return true;
    }
    return false;
}

void ZemApiV2Client::Authorize(networking::ApiRequest& request) {
    // A kept request remembers the token its header was built from, so the header is rebuilt only
    // when the token changes. Header and record must be changed together, or a later call would
    // skip a needed update.
    if (request.token && *request.token == _token) return;
    request.request.SetHeader("Authorization", "Bearer " + _token);
    if (!request.token) request.token.emplace();
    request.token->assign(_token);
}

networking::ApiRequestPtr ZemApiV2Client::Prepare(AuthenticationType type, engine::WebMethod method,
                                                  std::string_view url,
                                                  const std::optional<RequestMap>& headers) {
    // Nothing has been taken or sent at this point, so the exception leaves no request to give
    // back.
    if (!ReadToken(type)) {
        const std::string message = "You are not logged in for auth type " +
                                    std::string(TypeName(type)) + ", please login first.";
        engine::Log::Error(message);
        throw ApiV2Exception(message);
    }
    // A request with headers of its own is made for this send alone: a kept one would carry
    // them into the next.
    const bool ownHeaders = headers && !headers->empty();
    RequestPtr request =
        ownHeaders
            ? std::make_shared<networking::ApiRequest>(engine::WebRequest(method, std::string(url)))
            : TakeRequest(method, url);
    Authorize(*request);
    // The caller's headers are set after the authorization, so they are applied last.
    if (ownHeaders) {
        for (const auto& [name, value] : *headers) request->request.SetHeader(name, value);
    }
    return request;
}

// Prepares a request ahead of its first use and gives it back without sending it. Unlike Prepare,
// it accepts a missing login: the header is then left for Prepare to set. Body room is only ever
// enlarged; a request that already has enough is left as it is.
void ZemApiV2Client::KeepJsonRequest(AuthenticationType type, engine::WebMethod method,
                                     std::string_view url, size_t bodyRoom) {
    RequestPtr request = TakeRequest(method, url);
    if (ReadToken(type)) Authorize(*request);
    if (request->request.Body().capacity() < bodyRoom) {
        std::string room;
        room.reserve(bodyRoom);
        request->request.SetBody(std::move(room), "application/json");
    }
    ReturnRequest(std::move(request));
}

engine::Task<networking::ApiRequestPtr> ZemApiV2Client::SendQueryRequest(
    engine::WebMethod method, AuthenticationType type, std::string_view url,
    std::optional<RequestMap> body, std::optional<RequestMap> headers, bool debug) {
    return Started([&] {
        std::string address(url);
        if (body) {
            std::string query;
            // Values are escaped, but keys are written as given and must already fit a URL. A body
            // of a=1 and b=2 appends "?a=1&b=2", so the address passed in should have no query of
            // its own.
            for (const auto& [key, value] : *body) {
                if (!query.empty()) query += "&";
                query += key + "=" + engine::EscapeUrl(value);
            }
            address += "?" + query;
        }
        return Send(Prepare(type, method, address, headers), type, debug);
    });
}

engine::Task<networking::ApiRequestPtr> ZemApiV2Client::SendBodyRequest(
    engine::WebMethod method, AuthenticationType type, std::string_view url,
    std::optional<RequestMap> body, std::optional<RequestMap> headers, bool debug) {
    return Started([&] {
        RequestPtr request = Prepare(type, method, url, headers);
        if (body) {
            request->request.SetBody(engine::EncodeForm(*body),
                                     "application/x-www-form-urlencoded");
        } else {
            // A kept request may still hold the body of its last send, so having no body means
            // clearing it explicitly.
            request->request.CopyBody({}, {});
        }
        return Send(std::move(request), type, debug);
    });
}

engine::Task<networking::ApiRequestPtr> ZemApiV2Client::SendJsonRequest(
    engine::WebMethod method, AuthenticationType type, std::string_view url, std::string_view json,
    const std::optional<RequestMap>& headers, bool debug) {
    if (debug) {
        engine::Log::Info(
            fmt::format("[ZemApiV2Client] Sending json request with body : \"{}\"", json));
    }
    // The text is copied into the request before this call returns, so the caller's view need not
    // live until the answer arrives.
    return Started([&] {
        RequestPtr request = Prepare(type, method, url, headers);
        // An empty text sends no body, and no content type with it.
        request->request.CopyBody(json, json.empty() ? std::string_view() : "application/json");
        return Send(std::move(request), type, debug);
    });
}

engine::Task<networking::ApiRequestPtr> ZemApiV2Client::Send(RequestPtr request,
                                                             AuthenticationType type, bool debug) {
    // Decided before the first wait, because other calls can rewrite _token while this one is
    // suspended.
    const bool playerToken = type == AuthenticationType::Player && !_token.empty();
    // Sent without a coroutine of the base's: an upload in a race makes no frame more.
    engine::Task<engine::WebResponse> sent = StartRequest(request);
    co_await engine::Ended(sent);
    TakeAnswer(*request, sent);
    const engine::WebMethod method = request->request.Method();
    const std::string& url = request->request.Url();
    const auto disposed = [&] {
        ReturnRequest(request);
        return ApiV2Exception(std::string(engine::WebRequest::MethodName(method)) + " request to " +
                              url + " has been disposed");
    };
    if (IsDisposed(request)) throw disposed();
    // The token recorded on the request is the one the server refused; _token may by now belong to
    // another call. The login is awaited only for a player's 401, thanks to the order of the
    // conditions.
    if (playerToken && request->response.status == 401 &&
        co_await login::PlayerSession::RenewRefusedToken(request->token.value_or(""))) {
        DisposeRequest(request);
        // The token is read anew after the login and only the authorization changes: the same
        // request, with its body, is sent a second time. There is no third attempt. Another 401
        // marks the sign-in as refused and then takes the ordinary error path below.
        if (!ReadToken(type)) _token.clear();
        Authorize(*request);
        sent = StartRequest(request);
        co_await engine::Ended(sent);
        TakeAnswer(*request, sent);
        if (IsDisposed(request)) throw disposed();
        if (request->response.status == 401) {
            engine::Log::Error("The server refused the player's token again after a new login, "
                               "for " + url);
            login::PlayerSession::SetSignInRefused(true);
        }
    }
    DisposeRequest(request);
    const engine::WebResponse& response = request->response;
    // The server took the player's session: a refusal told before is over.
    if (playerToken && response.status >= 200 && response.status < 300)
        login::PlayerSession::SetSignInRefused(false);
    if (debug) engine::Log::Info(Prefix(response, method, url) + " Response: " + response.body);
    if (response.result != engine::WebResult::Success) {
        // The transport's text is the fallback. A body such as {"error":{"message":"Name taken"}}
        // replaces it with "Name taken"; a blank body, a missing error or an empty message keeps
        // it. A body that cannot be read ends the task with the reader's own exception, after the
        // request is given back.
        std::string message = response.error;
        try {
            if (response.body.find_first_not_of(" \t\r\n") != std::string::npos) {
                const auto data = engine::FromJson<ErrorData>(response.body, url);
                if (data.error && !data.error->message.empty()) message = data.error->message;
            }
        } catch (...) {
            ReturnRequest(request);
            throw;
        }
        // A protocol error is an answer to this request alone, so the others continue; any other
        // failure cancels them.
        if (response.result != engine::WebResult::ProtocolError) CancelPendingRequests();
        engine::Log::Error(Prefix(response, method, url) + " Returned with an error: " + message);
        ReturnRequest(request);
        throw ApiV2Exception(message);
    }
    // Unlike the failing paths, success does not give the request back: it passes to the caller,
    // who reads the answer from it.
    co_return request;
}

REGISTER_TYPE(Error) {
    type.FullName("Pellwick.Networking.ApiV2.Models.Error")
        .Field("message", &Error::message)
        .Field("stack", &Error::stack);
}
REGISTER_TYPE(ErrorData) {
    type.FullName("Pellwick.Networking.ApiV2.Models.ErrorData").Field("error", &ErrorData::error);
}
REGISTER_TYPE(ZemApiV2Client, networking::AbstractApiClient) {
    type.FullName("Pellwick.Networking.ApiV2.ZemApiV2Client");
}

}  // namespace pellwick::backend::apiv2
