/*
 * Picks the answer for a parsed request from its path, mostly from the first segment. The listener
 * first shows RefuseBeforeBody the head alone; a request it lets through comes back whole to
 * RouteRequest. Routes that need no waiting build a Response here and pass it to the callback,
 * while the others take over both request and callback and answer in their own time. A new route
 * needs a branch in RouteRequest and its first segment in one of the two sets in RefuseBeforeBody,
 * or it gets a 404 before it is reached.
 */
#include "localserver/router.h"

#include "localserver/analytics_routes.h"
#include "localserver/backend_routes.h"
#include "localserver/chat_routes.h"
#include "localserver/content_files.h"
#include "localserver/context.h"
#include "localserver/network_routes.h"
#include "localserver/partner_records.h"
#include "localserver/partner_routes.h"
#include "localserver/push_partner.h"
#include "localserver/remote_settings.h"
#include "localserver/snapshot_routes.h"
#include "localserver/store_routes.h"

#include <arpa/inet.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <set>

#include <nlohmann/json.hpp>

namespace localserver {
namespace {

using nlohmann::json;

// What the geolocation route answers for any address: this machine has no real location, so
// it reports one fixed place, the way a geolocation service reports the address it was asked.
json GeolocationOf(const std::string& address) {
    // nlohmann reads this list as an object only while every entry is a pair that starts with a
    // string; one entry of another shape would turn the whole answer into an array.
    return {
        {"geoplugin_request", address},
        {"geoplugin_status", 200},
        {"geoplugin_delay", "1ms"},
        {"geoplugin_credit", "Quorvane local server"},
        {"geoplugin_city", "Paris"},
        {"geoplugin_region", "Ile-de-France"},
        {"geoplugin_regionCode", "IDF"},
        {"geoplugin_regionName", "Ile-de-France"},
        {"geoplugin_areaCode", ""},
        {"geoplugin_dmaCode", ""},
        {"geoplugin_countryCode", "FR"},
        {"geoplugin_countryName", "France"},
        {"geoplugin_inEU", 1},
        {"geoplugin_euVATrate", 20},
        {"geoplugin_continentCode", "EU"},
        {"geoplugin_continentName", "Europe"},
        {"geoplugin_latitude", "48.8566"},
        {"geoplugin_longitude", "2.3522"},
        {"geoplugin_locationAccuracyRadius", "100"},
        {"geoplugin_timezone", "Europe/Paris"},
        {"geoplugin_currencyCode", "EUR"},
        {"geoplugin_currencySymbol", "&#8364;"},
        {"geoplugin_currencySymbol_UTF8", "\u20ac"},
        {"geoplugin_currencyConverter", 1},
    };
}

// inet_pton returns 1 only for a complete numeric address, so host names and the empty string
// fail. The 16 bytes fit the larger case, IPv6; IPv4 writes 4.
bool IsAddress(const std::string& text) {
    unsigned char buffer[16];
    return inet_pton(AF_INET, text.c_str(), buffer) == 1 ||
           inet_pton(AF_INET6, text.c_str(), buffer) == 1;
}

// Counts on the caller for the first segment and checks only the second, which lets RouteRequest
// serve the short path "/json.gp" through it as well.
Response Geolocation(const Request& request) {
    if (request.segments.size() != 2 || request.segments[1] != "json.gp")
        return Response::Text(404, "Not found");
    // A missing "ip" becomes the empty string and so ends in the 400 below; the caller's own
    // address is not used in its place.
    const std::string address = request.QueryValue("ip").value_or("");
    if (!IsAddress(address))
        return Response::Text(400, fmt::format("Not an IP address: \"{}\"", address));
    return Response::Json(200, GeolocationOf(address).dump());
}

}  // namespace

// Gives the SHA-256 of the token as 64 lowercase hex digits. Each byte is padded to two digits (10
// becomes "0a"), so equal tokens give equal texts of a fixed length.
std::string TokenDigest(std::string_view token) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(token.data()), token.size(), digest);
    std::string text;
    for (unsigned char byte : digest) text += fmt::format("{:02x}", byte);
    return text;
}

// Writes 32 random bytes as 64 hex digits. LoadOrMakeControlToken in server.cpp keeps a stored
// token only if it has 64 characters, so another length here would replace the control token at
// every start.
std::string NewToken() {
    unsigned char bytes[32];
    // On failure the buffer may hold no random bytes at all, so no token is made from it.
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        throw std::runtime_error("No random bytes for a token");
    std::string token;
    for (unsigned char byte : bytes) token += fmt::format("{:02x}", byte);
    return token;
}

/// The pages that links in the game lead to: "/links/trailer" redirects once to its page.
static Response ServeLink(const Request& request) {
    // The segment counts keep the two steps apart: two segments redirect, three give the page, so
    // the redirect cannot lead back to itself.
    if (request.segments.size() == 2 && request.segments[1] == "trailer") {
        Response moved = Response::Text(302, "Moved");
        moved.headers.emplace_back("Location", "/links/trailer/watch");
        return moved;
    }
    if (request.segments.size() == 3 && request.segments[1] == "trailer" &&
        request.segments[2] == "watch") {
        Response page;
        page.contentType = "text/html; charset=utf-8";
        page.body = "<!doctype html><title>Trailer</title><h1>Community event trailer</h1>";
        return page;
    }
    return Response::Text(404, "Not found");
}

/// The desktop ad network: the game's stand-in network begins serving ads once its start
/// answers, and has an ad of a format while that format's fill answers, so spoiled routes play
/// a network that never starts or has nothing to show.
static Response ServeAdNetwork(const Request& request) {
    if (request.segments.size() == 3 && request.segments[1] == "sdk" &&
        request.segments[2] == "start")
        return Response::Json(200, json{{"started", true}}.dump());
    // Whether the network has an ad of a format to serve now.
    static const std::set<std::string> kFormats = {"rewarded", "interstitial", "banner"};
    // "/ads/sdk/fill/banner" answers true, and a format outside the set gets the 404. A refusal to
    // fill comes from Server::SetAnswer, whose answers are looked up before routing.
    if (request.segments.size() == 4 && request.segments[1] == "sdk" &&
        request.segments[2] == "fill" && kFormats.contains(request.segments[3]))
        return Response::Json(200, json{{"fill", true}}.dump());
    return Response::Text(404, "Not found");
}

// Each branch returns, so the callback is used or handed on once and a moved request is not
// touched again.
void RouteRequest(Context& context, Request request, Respond respond) {
    const std::string first = request.segments.empty() ? "" : request.segments[0];
    if (first.empty()) {
        // RefuseBeforeBody makes the same check, but a path with a delay set skips it and still
        // arrives here.
        if (request.method != "GET" && request.method != "HEAD")
            return respond(Response::Text(405, "Method not allowed"));
        // A HEAD here is the connectivity ping; a GET is the address echo.
        return respond(Response::Text(200, request.peer));
    }
    if (first == "backend") return HandleBackend(context, std::move(request), std::move(respond));
    if (first == "remote") return respond(context.remote.Serve(request));
    if (first == "content") return respond(ServeContent(context.contentDir, request));
    if (first == "snapshots")
        return respond(ServeSnapshot(context.contentDir, context.remote, request));
    // Only the exact path matches: "/ip/x" falls through to the 404 at the end, as do other
    // partial matches below.
    if (first == "ip" && request.segments.size() == 1)
        return respond(Response::Text(200, request.peer));
    if (first == "geo") return respond(Geolocation(request));
    if (first == "json.gp" && request.segments.size() == 1) {
        Request located = request;
        // Turns {"json.gp"} into {"geo", "json.gp"}, the form Geolocation expects; the copy keeps
        // the query with its "ip".
        located.segments.insert(located.segments.begin(), "geo");
        return respond(Geolocation(located));
    }
    if (first == "oauth2" && request.segments.size() == 3 && request.segments[1] == "v4" &&
        request.segments[2] == "token") {
        return HandleAccessToken(context, std::move(request), std::move(respond));
    }
    if (first == "pubsub") return HandlePublish(context, std::move(request), std::move(respond));
    if (first == "links") return respond(ServeLink(request));
    if (first == "ads") return respond(ServeAdNetwork(request));
    if (first == "store") return HandleStore(context, std::move(request), std::move(respond));
    if (first == "network") return HandleNetwork(context, std::move(request), std::move(respond));
    if (first == "chat") return respond(ServeChat(context, request));
    if (first == "crashreports")
        return HandleCrashReports(context, std::move(request), std::move(respond));
    if (first == "support") return HandleSupport(context, std::move(request), std::move(respond));
    // The pointer is null until Server::Start sets it and again once Server::Stop clears it; the
    // path then ends in the 404.
    if (first == "push" && context.push) return context.push->Handle(request, std::move(respond));
    if (first == "partners") return HandlePartner(context, std::move(request), std::move(respond));
    respond(Response::Text(404, "Not found"));
}

// An empty result only means that the body may be read; the route can still refuse the request
// later.
std::optional<Response> RefuseBeforeBody(Context& context, const Request& head) {
    const std::string first = head.segments.empty() ? "" : head.segments[0];
    // Both sets are built once and then only read, so the server's threads can share them. The
    // empty string stands for the root path.
    static const std::set<std::string> kReadOnly = {"",    "remote",  "content", "snapshots", "ip",
                                                    "geo", "json.gp", "links",   "ads"};
    // "v2" has no branch in RouteRequest, because Impl::Answer sends its longer paths to the game
    // server. A bare "/v2" passes here and gets its 404 from RouteRequest.
    static const std::set<std::string> kWithBodies = {"backend", "oauth2",       "pubsub",  "v2",
                                                      "store",   "crashreports", "support", "push",
                                                      "chat",    "partners",     "network"};
    if (kReadOnly.contains(first)) {
        if (head.method == "GET" || head.method == "HEAD") return std::nullopt;
        return RefusedBeforeRoute(head.target, 405, "Method not allowed");
    }
    if (!kWithBodies.contains(first)) return RefusedBeforeRoute(head.target, 404, "Not found");
    // The session is checked from the head, so a player-data upload without a valid one is turned
    // away with 401 before its body is read. Methods of routes with bodies are left to their
    // handlers.
    if (first == "backend" && head.segments.size() >= 2 && head.segments[1] == "players-data") {
        if (auto refused = RefusedSession(context, head))
            return RefusedBeforeRoute(head.target, 401, *refused);
    }
    return std::nullopt;
}

// Works from the raw target and not from segments, since a malformed request may have no parsed
// path.
Response RefusedBeforeRoute(const std::string& target, int status, std::string_view message) {
    // Has to be tested before the general "/backend/" prefix, which matches these paths too and
    // would give them the other error form.
    const bool secondVersion = target.rfind("/backend/players-data", 0) == 0;
    if (secondVersion)
        return Response::Json(status,
                              json{{"error", {{"message", message}, {"stack", ""}}}}.dump());
    if (target.rfind("/backend/", 0) == 0) {
        const json error = {{"code", status},
                            {"httpStatus", status},
                            {"message", message},
                            {"text", ""},
                            {"type", "BadRequest"}};
        // json::array makes sure of a list with one error; plain braces around a single json value
        // may just copy it, depending on the compiler.
        return Response::Json(status,
                              json{{"status", -1}, {"errors", json::array({error})}}.dump());
    }
    // Only the numeric code follows the HTTP status; the status text is the same for each refusal.
    if (target.rfind("/pubsub/", 0) == 0) {
        return Response::Json(
            status, json{{"error",
                          {{"code", status}, {"message", message}, {"status", "INVALID_ARGUMENT"}}}}
                        .dump());
    }
    if (target.rfind("/oauth2/", 0) == 0) {
        return Response::Json(
            status, json{{"error", "invalid_request"}, {"error_description", message}}.dump());
    }
    return Response::Text(status, std::string(message));
}

}  // namespace localserver
