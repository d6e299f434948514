#include "backend/networking/zem_api_v2_client.h"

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

engine::WebMethod MethodOf(std::string_view method) {
    if (method == "GET") return engine::WebMethod::Get;
    if (method == "DELETE") return engine::WebMethod::Delete;
    if (method == "PUT") return engine::WebMethod::Put;
    if (method == "PATCH") return engine::WebMethod::Patch;
    return engine::WebMethod::Post;
}

}  // namespace

engine::WebRequest ZemApiV2Client::CreateWebRequest(AuthenticationType type, engine::WebMethod method,
                                                    std::string url) {
    engine::WebRequest request(method, std::move(url));
    std::string token;
    if (type == AuthenticationType::Player) {
        token = login::PlayerSession::GetToken().value_or("");
    } else if (type == AuthenticationType::Member) {
        token = admin_editor::PellwickAdminSession::GetToken().value_or("");
    }
    if (type == AuthenticationType::Public || !token.empty()) {
        request.SetHeader("Authorization", "Bearer " + token);
        return request;
    }
    const std::string message = "You are not logged in for auth type " + std::string(TypeName(type)) +
                                ", please login first.";
    engine::Log::Error(message);
    throw ApiV2Exception(message);
}

engine::Task<std::string> ZemApiV2Client::SendQueryRequest(std::string method, AuthenticationType type,
                                                           std::string url,
                                                           std::optional<RequestMap> body,
                                                           std::optional<RequestMap> headers,
                                                           bool debug) {
    if (body) {
        std::string query;
        for (const auto& [key, value] : *body) {
            if (!query.empty()) query += "&";
            query += key + "=" + engine::EscapeUrl(value);
        }
        url += "?" + query;
    }
    auto make = [type, verb = MethodOf(method), url] { return CreateWebRequest(type, verb, url); };
    co_return co_await Send(std::move(make), type, std::move(method), std::move(url),
                            std::move(headers), debug);
}

engine::Task<std::string> ZemApiV2Client::SendBodyRequest(std::string method, AuthenticationType type,
                                                          std::string url,
                                                          std::optional<RequestMap> body,
                                                          std::optional<RequestMap> headers,
                                                          bool debug) {
    auto make = [type, verb = MethodOf(method), url, body = std::move(body)] {
        engine::WebRequest request = CreateWebRequest(type, verb, url);
        if (body) request.SetBody(engine::EncodeForm(*body), "application/x-www-form-urlencoded");
        return request;
    };
    co_return co_await Send(std::move(make), type, std::move(method), std::move(url),
                            std::move(headers), debug);
}

engine::Task<std::string> ZemApiV2Client::SendJsonRequest(std::string method, AuthenticationType type,
                                                          std::string url, std::string json,
                                                          std::optional<RequestMap> headers,
                                                          bool debug) {
    if (debug) engine::Log::Info("[ZemApiV2Client] Sending json request with body : \"" + json + "\"");
    auto make = [type, verb = MethodOf(method), url, json = std::move(json)] {
        engine::WebRequest request = CreateWebRequest(type, verb, url);
        if (!json.empty()) request.SetBody(json, "application/json");
        return request;
    };
    co_return co_await Send(std::move(make), type, std::move(method), std::move(url),
                            std::move(headers), debug);
}

namespace {

engine::WebRequest Build(const std::function<engine::WebRequest()>& make,
                         const std::optional<RequestMap>& headers) {
    engine::WebRequest web = make();
    if (headers) {
        for (const auto& [name, value] : *headers) web.SetHeader(name, value);
    }
    return web;
}

}  // namespace

engine::Task<std::string> ZemApiV2Client::Send(std::function<engine::WebRequest()> make,
                                               AuthenticationType type, std::string method,
                                               std::string url, std::optional<RequestMap> headers,
                                               bool debug) {
    const std::string token =
        type == AuthenticationType::Player ? login::PlayerSession::GetToken().value_or("") : "";
    auto request = std::make_shared<networking::ApiRequest>(Build(make, headers));
    co_await AbstractApiClient::SendRequest(request);
    if (IsDisposed(request)) throw ApiV2Exception(method + " request to " + url + " has been disposed");
    if (!token.empty() && request->response.status == 401 &&
        co_await login::PlayerSession::RenewRefusedToken(token)) {
        DisposeRequest(request);
        request = std::make_shared<networking::ApiRequest>(Build(make, headers));
        co_await AbstractApiClient::SendRequest(request);
        if (IsDisposed(request))
            throw ApiV2Exception(method + " request to " + url + " has been disposed");
        if (request->response.status == 401) {
            engine::Log::Error("The server refused the player's token again after a new login, "
                               "for " + url);
            login::PlayerSession::SetSignInRefused(true);
        }
    }
    const engine::WebResponse response = request->response;
    DisposeRequest(request);
    // The server took the player's session: a refusal told before is over.
    if (!token.empty() && response.status >= 200 && response.status < 300)
        login::PlayerSession::SetSignInRefused(false);
    const std::string prefix = "[ZemApiV2Client][" + std::string(ResultName(response.result)) + "][" +
                               method + "][" + url + "]";
    if (debug) engine::Log::Info(prefix + " Response: " + response.body);
    if (response.result != engine::WebResult::Success) {
        std::string message = response.error;
        if (response.body.find_first_not_of(" \t\r\n") != std::string::npos) {
            const auto data = engine::FromJson<ErrorData>(response.body, url);
            if (data.error && !data.error->message.empty()) message = data.error->message;
        }
        if (response.result != engine::WebResult::ProtocolError) CancelPendingRequests();
        engine::Log::Error(prefix + " Returned with an error: " + message);
        throw ApiV2Exception(message);
    }
    co_return response.body;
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
