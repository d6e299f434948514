/*
 * Steers a running Server through a JSON interface: outages, spoiled answers, delays, the clock,
 * accounts, patches, purchases and pushes, and listings of what was received. HandleControl first
 * asks RefuseControlRequest about host, token and content type, then passes the request to Handle,
 * which matches method and path one after another. Handle validates the fields and calls one
 * Server method for the work. Bad input is reported by throwing, and HandleControl turns the
 * exception's text into a 400 answer. No state lives here; it is all in the Server.
 */
#include "localserver/control.h"
#include "localserver/json_text.h"

#include "localserver/server.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace localserver {
namespace {

using nlohmann::json;

Response Ok() { return Response::Json(200, R"({"ok":true})"); }

Response Refuse(std::string_view why) { return Response::Json(400, json{{"error", why}}.dump()); }

// Nesting is measured on the raw text before parsing, so that a deeply nested body never reaches
// the parser. An empty body counts as {}, so a route then complains about the field it lacks
// rather than about broken JSON.
json Body(const Request& request) {
    if (NestsTooDeep(request.body))
        throw std::invalid_argument(
            fmt::format("The body nests deeper than {} levels", kJsonNestingLimit));
    json body = ParseJson(request.body.empty() ? "{}" : request.body);
    if (!body.is_object()) throw std::invalid_argument("The body must be a JSON object");
    return body;
}

// A required field that is absent or not a text throws. An optional one gives an empty text in
// both cases, so a wrong type goes unreported there.
std::string TextOf(const json& body, const char* name, bool required = true) {
    if (body.contains(name) && body[name].is_string()) return body[name].get<std::string>();
    if (required) throw std::invalid_argument(fmt::format("\"{}\" must be a text", name));
    return {};
}

Response Handle(Server& server, const Request& request) {
    const std::string path = request.Path();
    const std::string& method = request.method;
    // The comma runs the server call first and then returns Ok(); the other one-line routes work
    // the same way.
    if (method == "POST" && path == "/down") return server.SetDown(true), Ok();
    if (method == "POST" && path == "/up") return server.SetDown(false), Ok();
    if (method == "POST" && path == "/answer") {
        const json body = Body(request);
        if (!body.contains("status") || !body["status"].is_number_integer()) {
            throw std::invalid_argument("\"status\" must be an integer");
        }
        const int status = body["status"].get<int>();
        // Zero is let through beside the HTTP range and handed on as it is.
        if (status != 0 && (status < 100 || status > 599))
            throw std::invalid_argument("\"status\" must be 100 to 599, or 0");
        // A missing "contentType" means JSON, but one that is present must be a text; "body" may
        // be left out and is then empty.
        server.SetAnswer(
            TextOf(body, "path"), status, TextOf(body, "body", false),
            body.contains("contentType") ? TextOf(body, "contentType") : "application/json");
        return Ok();
    }
    if (method == "DELETE" && path == "/answer") return server.ClearAnswers(), Ok();
    if (method == "POST" && path == "/delay") {
        const json body = Body(request);
        if (!body.contains("seconds") || !body["seconds"].is_number())
            throw std::invalid_argument("\"seconds\" must be a number");
        const double seconds = body["seconds"].get<double>();
        // Written as a negation so that a NaN, for which both comparisons are false, is refused
        // too. The upper bound also keeps the cast below in range.
        if (!(seconds >= 0 && seconds <= 600))
            throw std::invalid_argument("\"seconds\" must be 0 to 600");
        // Whole milliseconds, the rest cut off: 1.5 gives 1500, 0.0004 gives 0.
        server.SetDelay(TextOf(body, "path"),
                        std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000.0)));
        return Ok();
    }
    if (method == "DELETE" && path == "/delay") return server.ClearDelays(), Ok();
    if (method == "GET" && path == "/clock")
        return Response::Json(200, json{{"now_ms", server.NowMilliseconds()}}.dump());
    if (method == "POST" && path == "/clock") {
        const json body = Body(request);
        int64_t by = 0;
        // Within a century either way, so that the cast and the clock stay defined.
        constexpr double kLongestMove = 100.0 * 366 * 24 * 3600;
        // A numeric "seconds" wins when both are given; with any other type it is passed over and
        // "milliseconds" is tried. Either may be negative, which moves the clock back.
        if (body.contains("seconds") && body["seconds"].is_number()) {
            const double seconds = body["seconds"].get<double>();
            if (!(std::abs(seconds) <= kLongestMove))
                throw std::invalid_argument("\"seconds\" must be within a century");
            by = static_cast<int64_t>(seconds * 1000.0);
        } else if (body.contains("milliseconds") && body["milliseconds"].is_number_integer()) {
            by = body["milliseconds"].get<int64_t>();
            // Turned into a double before std::abs, because the smallest int64_t has no positive
            // counterpart.
            if (std::abs(static_cast<double>(by)) > kLongestMove * 1000.0)
                throw std::invalid_argument("\"milliseconds\" must be within a century");
        } else {
            throw std::invalid_argument("Give \"seconds\" or \"milliseconds\"");
        }
        server.MoveClock(std::chrono::milliseconds(by));
        return Response::Json(200, json{{"now_ms", server.NowMilliseconds()}}.dump());
    }
    if (method == "POST" && path == "/remote") {
        const json body = Body(request);
        // Any JSON value will do, null included, since only its presence is asked. It travels as
        // JSON text, so the text on arrives with its quotes as "on".
        if (!body.contains("value")) throw std::invalid_argument("\"value\" is missing");
        server.SetRemoteValue(TextOf(body, "path"), body["value"].dump());
        return Ok();
    }
    if (method == "DELETE" && path == "/remote") return server.ClearRemoteValues(), Ok();
    if (method == "POST" && path == "/store") {
        const json body = Body(request);
        server.ControlStore(TextOf(body, "action"), TextOf(body, "product"));
        return Ok();
    }
    if (method == "POST" && path == "/network") {
        const json body = Body(request);
        std::vector<std::string> friends;
        if (body.contains("friends")) {
            if (!body["friends"].is_array())
                throw std::invalid_argument("\"friends\" must be a list");
            // The whole list is checked before the account is added, so one bad entry adds
            // nothing. Without "friends" the list is empty.
            for (const json& login : body["friends"]) {
                if (!login.is_string()) throw std::invalid_argument("A friend is a login text");
                friends.push_back(login.get<std::string>());
            }
        }
        server.AddNetworkAccount(TextOf(body, "login"), TextOf(body, "name"),
                                 TextOf(body, "password"), friends);
        return Ok();
    }
    if (method == "POST" && path == "/patch") {
        const json body = Body(request);
        if (!body.contains("patch") || !body["patch"].is_object())
            throw std::invalid_argument("\"patch\" must be an object");
        server.PlaceServerPatch(TextOf(body, "entity"), TextOf(body, "player", false),
                                body["patch"].dump());
        return Ok();
    }
    if (method == "POST" && path == "/notification") {
        const json body = Body(request);
        if (!body.contains("code") || !body["code"].is_number_integer())
            throw std::invalid_argument("\"code\" must be a whole number");
        // "content" may be any JSON and is passed on as text; when absent it becomes an empty
        // object.
        server.PlaceGameNotification(TextOf(body, "userId"), body["code"].get<int>(),
                                     TextOf(body, "subject", false),
                                     body.contains("content") ? body["content"].dump() : "{}");
        return Ok();
    }
    if (method == "POST" && path == "/push") {
        // A push message as the partner's console sends one: a notification part, data texts.
        const json body = Body(request);
        // "from" is written even when not given, then as an empty text.
        json message = {{"from", TextOf(body, "from", false)}};
        // Either field is enough to create the notification part; the other is then an empty text.
        // With neither, the part is left out of the message altogether.
        if (body.contains("title") || body.contains("body"))
            message["notification"] = {{"title", TextOf(body, "title", false)},
                                       {"body", TextOf(body, "body", false)}};
        if (body.contains("link")) message["link"] = TextOf(body, "link");
        json data = json::object();
        if (body.contains("data")) {
            if (!body["data"].is_object()) throw std::invalid_argument("\"data\" must be an object");
            for (const auto& [key, value] : body["data"].items()) {
                // Numbers and flags are not converted: {"level": 3} is refused, {"level": "3"}
                // passes.
                if (!value.is_string()) throw std::invalid_argument("the data's values must be texts");
                data[key] = value;
            }
        }
        // Set even without any data, so the message carries at least an empty object.
        message["data"] = data;
        // Keeps "not given" apart from "empty": an absent field gives no value, a present one must
        // be a text. Requests with both a token and a topic, or with neither, are not refused here
        // but left to SendPush.
        const auto optional = [&](const char* name) -> std::optional<std::string> {
            if (!body.contains(name)) return std::nullopt;
            return TextOf(body, name);
        };
        const int reached = server.SendPush(optional("token"), optional("topic"), message.dump());
        return Response::Json(200, json{{"ok", true}, {"reached", reached}}.dump());
    }
    if (method == "GET" && path == "/patches") {
        const auto entity = request.QueryValue("entity");
        const auto player = request.QueryValue("player");
        if (!entity || !player) throw std::invalid_argument("Give \"entity\" and \"player\"");
        // The returned text becomes the body unchanged, so PatchStates has to produce JSON itself.
        return Response::Json(200, server.PatchStates(*entity, *player));
    }
    if (method == "GET" && path == "/requests") {
        json list = json::array();
        for (const auto& received : server.Requests()) {
            list.push_back(
                {{"method", received.method}, {"path", received.path}, {"body", received.body}});
        }
        return Response::Json(200, list.dump());
    }
    if (method == "DELETE" && path == "/requests") return server.ClearRequests(), Ok();
    if (method == "GET" && path == "/events") {
        json list = json::array();
        for (const auto& event : server.AnalyticsEvents()) {
            // Attributes are parsed so that they appear as nested JSON; "data" stays a text, as it
            // was stored.
            list.push_back({{"topic", event.topic},
                            {"name", event.name},
                            {"attributes", ParseJson(event.attributes)},
                            {"data", event.data}});
        }
        return Response::Json(200, list.dump());
    }
    // Also reached by a known path with the wrong method, such as GET /down.
    return Response::Json(
        404, json{{"error", fmt::format("No control route {} {}", method, path)}}.dump());
}

}  // namespace

// Asks in a fixed order: host (403), token (401), then content type (415). The first failure
// decides the answer, so a wrong host is refused before the token is even compared.
std::optional<Response> RefuseControlRequest(const Server& server, const Request& request) {
    // Only a local tool that can read the token file may steer the server: a web page cannot
    // send the header, nor reach it under a foreign host name by rebinding one.
    std::string host = request.Header("host").value_or("");
    // Cuts off the port. An IPv6 host has colons of its own and is cut after the bracket:
    // "[::1]:8080" becomes "[::1]", and "localhost:8080" becomes "localhost". Without a closing
    // bracket nothing is left, and the host is refused.
    if (host.rfind('[', 0) == 0) {
        host = host.substr(0, host.find(']') + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    // Host names do not depend on case, so "LocalHost" has to match too.
    std::transform(host.begin(), host.end(), host.begin(), ::tolower);
    // The suffix ".localhost" is 10 characters long, so the size check demands a name in front of
    // it.
    const bool loopback = host == "127.0.0.1" || host == "[::1]" || host == "localhost" ||
                          (host.size() > 10 && host.ends_with(".localhost"));
    if (!loopback)
        return Response::Json(403, json{{"error", "The host must be a loopback name"}}.dump());
    const std::string expected = "Bearer " + server.ControlToken();
    const std::string given = request.Header("authorization").value_or("");
    // Collects differences instead of stopping at the first, so that the time taken does not tell
    // how many leading characters were right. Starting from the XOR of the lengths makes a token
    // that is merely a prefix fail as well.
    unsigned difference = given.size() ^ expected.size();
    for (size_t i = 0; i < std::min(given.size(), expected.size()); ++i)
        difference |= static_cast<unsigned char>(given[i] ^ expected[i]);
    if (difference != 0)
        return Response::Json(401, json{{"error", "The control token is missing or wrong"}}.dump());
    // Compares the beginning only, so "application/json; charset=utf-8" passes. Methods other than
    // POST need no content type.
    if (request.method == "POST" &&
        request.Header("content-type").value_or("").rfind("application/json", 0) != 0)
        return Response::Json(415, json{{"error", "Send application/json"}}.dump());
    return std::nullopt;
}

void HandleControl(Server& server, const Request& request, const Respond& respond) {
    if (auto refused = RefuseControlRequest(server, request)) return respond(std::move(*refused));
    // Catches errors from the Server calls too, not just those of field checks; they are answered
    // with 400 in the same way.
    try {
        respond(Handle(server, request));
    } catch (const std::exception& error) {
        respond(Refuse(error.what()));
    }
}

}  // namespace localserver
