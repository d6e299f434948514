/*
 * Receives what partner SDKs send and keeps it as rows of partner_records, which PartnerRecords
 * reads back in order. HandlePartner checks the path's names, gives "consent" to its own branch,
 * and sends the rest to Store or, for a list, to StoreEvents. Bad requests throw PartnerRefusal
 * while the handler is still running, and the handler answers them. A good request is answered
 * later, from the completion callback of the database write, so the callbacks own copies of all
 * they use.
 */
#include "localserver/partner_routes.h"

#include "localserver/context.h"
#include "localserver/database.h"
#include "localserver/json_text.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <openssl/sha.h>

#include <stdexcept>

namespace localserver {
namespace {

using nlohmann::json;

constexpr size_t kLongestName = 32;
// Limits the entries of "consents" in a consent answer; the notice itself offers four services.
constexpr size_t kMostServices = 64;
// Of one list of events sent at once.
constexpr size_t kMostEvents = 10000;

// Has to be thrown before the write is queued: the catch in HandlePartner covers the handler's own
// run, not the callbacks.
struct PartnerRefusal : std::runtime_error {
    PartnerRefusal(int http, std::string message)
        : std::runtime_error(std::move(message)), http(http) {}
    int http;
};

// Accepts 1 to 32 lower-case letters, digits and underscores: "ads_2" passes, "Ads" and "ads-2" do
// not. Partner and kind both go through it before they are stored.
bool IsName(const std::string& text) {
    if (text.empty() || text.size() > kLongestName) return false;
    for (char c : text) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
}

// The parsed object serves for checking. Store is given request.body instead, so a single record
// keeps the bytes as they were sent.
json Body(const Request& request) {
    if (NestsTooDeep(request.body)) throw PartnerRefusal(400, "The body nests too deeply");
    json body = ParseJson(request.body);
    if (body.is_discarded() || !body.is_object())
        throw PartnerRefusal(400, "The body must be a JSON object");
    return body;
}

// The vendor's notice: the partner services it asks about. The game-analytics service's
// template id is the one the game's bridge looks for.
json ConsentNotice() {
    const auto service = [](const char* id, const char* processor, bool essential) {
        // The status starts out equal to isEssential: essential services are on in the notice, the
        // others off until the player chooses.
        return json{{"templateId", id},
                    {"dataProcessor", processor},
                    {"version", "1.0.0"},
                    {"isEssential", essential},
                    {"status", essential}};
    };
    return {{"version", "3.1.0"},
            {"language", "en"},
            {"services", json::array({service("qvEssential1", "Quorvane", true),
                                      service("bQTbuxnTb", "GameAnalytics", false),
                                      service("qvAdsMed01", "Ad mediation", false),
                                      service("qvCrash001", "Crash reports", false)})}};
}

// A consent string of the vendor: the answer's services and choices, hashed and written in
// base64url so that the game keeps it whole without reading it.
std::string EncodeConsent(const json& answer) {
    // dump writes an object's members sorted by key and without spaces, so two bodies that differ
    // only in layout or member order give the same string. The order of a list still counts.
    const std::string text = answer.dump();
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    static const char* kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string encoded = "CQ";
    // Each of the 32 digest bytes gives one character, chosen by its low six bits: byte 251 gives
    // 251 & 63 = 59, the character '7'. With the prefix the result is 34 characters long. The top
    // two bits are dropped, so the digest cannot be read back from it.
    for (unsigned char byte : digest) encoded += kAlphabet[byte & 63];
    return encoded;
}

void Store(Context& context, const std::string& partner, const std::string& kind, std::string body,
           Respond respond, json answer) {
    // Taken before the write is queued, so the row holds the time of receipt, not the time of the
    // insert.
    const int64_t now = context.clock.NowMilliseconds();
    context.db.Write(
        [partner, kind, body = std::move(body), now](Connection& connection) {
            connection
                .Prepare(
                    "INSERT INTO partner_records (partner, kind, body, received_ms) VALUES "
                    "(?, ?, ?, ?)")
                .Bind(1, partner)
                .Bind(2, kind)
                .Bind(3, body)
                .Bind(4, now)
                .Run();
        },
        [respond = std::move(respond), answer = std::move(answer)](std::exception_ptr error) {
            // A null error means that the write went through; otherwise the client gets a 500 and
            // not the prepared answer.
            if (error) return respond(Response::Json(500, json{{"error", "not stored"}}.dump()));
            respond(Response::Json(200, answer.dump()));
        });
}

// A list of events sent at once, {"events": [...]}: each is recorded on its own as an "event",
// in the list's order, as if it had come alone.
void StoreEvents(Context& context, const std::string& partner, const json& body, Respond respond) {
    // A missing "events", a value that is not a list and a list that is too long share one
    // refusal. An empty list is accepted: it adds no rows and is answered with ok.
    const auto found = body.find("events");
    if (found == body.end() || !found->is_array() || found->size() > kMostEvents)
        throw PartnerRefusal(
            400, fmt::format("\"events\" must be a list of at most {} events", kMostEvents));
    std::vector<std::string> events;
    events.reserve(found->size());
    // The whole list is checked before the write is queued, so one bad event among many refuses
    // the request and stores none of them.
    for (const json& event : *found) {
        if (!event.is_object()) throw PartnerRefusal(400, "Each of \"events\" must be an object");
        events.push_back(event.dump());
    }
    // One time serves the whole list, so received_ms cannot tell its events apart; their order
    // rests on the row ids, by which PartnerRecords sorts.
    const int64_t now = context.clock.NowMilliseconds();
    context.db.Write(
        [partner, events = std::move(events), now](Connection& connection) {
            for (const std::string& event : events) {
                connection
                    .Prepare(
                        "INSERT INTO partner_records (partner, kind, body, received_ms) "
                        "VALUES (?, ?, ?, ?)")
                    .Bind(1, partner)
                    .Bind(2, "event")
                    .Bind(3, event)
                    .Bind(4, now)
                    .Run();
            }
        },
        [respond = std::move(respond)](std::exception_ptr error) {
            if (error) return respond(Response::Json(500, json{{"error", "not stored"}}.dump()));
            respond(Response::Json(200, json{{"ok", true}}.dump()));
        });
}

// Takes the answer by reference: a refusal thrown here is answered by the caller.
void Consent(Context& context, const Request& request, const Respond& respond) {
    // A path of any other length gives an empty kind, which matches neither branch and ends in the
    // 404. A known kind with the wrong method ends there too, not in a 405.
    const std::string kind = request.segments.size() == 3 ? request.segments[2] : "";
    if (kind == "start" && request.method == "GET")
        return respond(Response::Json(200, ConsentNotice().dump()));
    if (kind == "tcdata" && request.method == "POST") {
        json answer = Body(request);
        // Only the list and its length are checked, not the entries. The tests run left to right,
        // so "consents" is looked up once it is known to exist.
        if (!answer.contains("consents") || !answer["consents"].is_array() ||
            answer["consents"].size() > kMostServices)
            throw PartnerRefusal(400, "\"consents\" must be a list of services");
        const std::string tcString = EncodeConsent(answer);
        return Store(context, "consent", "tcdata", request.body, respond,
                     json{{"tcString", tcString}});
    }
    throw PartnerRefusal(404, "Not found");
}

}  // namespace

void HandlePartner(Context& context, Request request, Respond respond) {
    try {
        if (request.segments.size() < 2 || !IsName(request.segments[1]))
            throw PartnerRefusal(404, "Not found");
        const std::string& partner = request.segments[1];
        // Comes before the general rules, so nothing under "consent" is recorded as an ordinary
        // kind.
        if (partner == "consent") return Consent(context, request, respond);
        if (request.segments.size() != 3 || !IsName(request.segments[2]))
            throw PartnerRefusal(404, "Not found");
        if (request.method != "POST") throw PartnerRefusal(405, "Method not allowed");
        const json body = Body(request);
        // StoreEvents can still refuse the list, so it gets a copy of respond and leaves this one
        // usable for the catch below. Store throws no PartnerRefusal, so there the callback can be
        // moved.
        if (request.segments[2] == "events") return StoreEvents(context, partner, body, respond);
        Store(context, partner, request.segments[2], request.body, std::move(respond),
              json{{"ok", true}});
    } catch (const PartnerRefusal& refusal) {
        respond(Response::Json(refusal.http, json{{"error", refusal.what()}}.dump()));
    }
}

std::vector<PartnerRecord> PartnerRecords(Context& context, const std::string& partner) {
    return context.db.Read([&](Connection& connection) {
        std::vector<PartnerRecord> records;
        // An empty name picks the query without a placeholder, and the bind below must be skipped
        // for it in the same way.
        Statement all = connection.Prepare(
            partner.empty()
                ? "SELECT partner, kind, body FROM partner_records ORDER BY id"
                : "SELECT partner, kind, body FROM partner_records WHERE partner = ? ORDER BY id");
        if (!partner.empty()) all.Bind(1, partner);
        while (all.Step()) records.push_back({all.Text(0), all.Text(1), all.Text(2)});
        return records;
    });
}

}  // namespace localserver
