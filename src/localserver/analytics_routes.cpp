/*
 * Takes in analytics messages through an OAuth-style token endpoint and a Pub/Sub-style publish
 * call. HandleAccessToken checks a signed JWT and stores the digest of a fresh token with its
 * expiry in analytics_tokens; HandlePublish then accepts a batch only when its bearer token has an
 * unexpired row in that table. A publish is validated in full before its write is handed to the
 * database, and the 200 is sent from the write's completion callback, so it follows the storing.
 * DecodeBase64 serves both halves: the parts of the JWT and the data of the messages.
 */
#include "localserver/analytics_routes.h"
#include "localserver/json_text.h"

#include "engine/base/shared_secrets.h"
#include "localserver/context.h"
#include "localserver/database.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace localserver {
namespace {

using nlohmann::json;

// Used twice: as the longest span between an assertion's iat and exp, and as the lifetime of the
// access token given for it. The refusal text in CheckAssertion says "an hour", so change both
// together.
constexpr int64_t kTokenLifetimeSeconds = 3600;
constexpr int64_t kAllowedSkewSeconds = 300;
// The refusal text in HandlePublish spells this limit out as 1000 and has to follow a change here.
constexpr size_t kMostMessages = 1000;
// Publishing to a topic that is not in this list answers 404, before the method or the token is
// looked at.
constexpr std::string_view kTopics[] = {"user_events", "user_events_pellwickers",
                                        "user_properties"};

Response OAuthError(int status, std::string_view error, std::string_view description) {
    return Response::Json(status,
                          json{{"error", error}, {"error_description", description}}.dump());
}

// The number goes into "code" and the name into "status": a refusal with 404 and NOT_FOUND gives
// {"error":{"code":404,"message":"...","status":"NOT_FOUND"}}.
Response CloudError(int status, std::string_view code, std::string_view message) {
    return Response::Json(
        status, json{{"error", {{"code", status}, {"message", message}, {"status", code}}}}.dump());
}

bool VerifyRs256(const std::string& publicKeyPem, std::string_view signedPart,
                 std::string_view signature) {
    // The memory BIO reads the caller's string without copying it, so publicKeyPem must stay alive
    // until the key is parsed.
    BIO* bio = BIO_new_mem_buf(publicKeyPem.data(), static_cast<int>(publicKeyPem.size()));
    EVP_PKEY* key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    // A PEM text that does not parse gives no key, and the signature then counts as invalid
    // instead of raising an error.
    if (key == nullptr) return false;
    EVP_MD_CTX* digest = EVP_MD_CTX_new();
    // OpenSSL answers 1 for success and 0 or a negative number for a mismatch or an error, so both
    // calls are compared with 1; a plain truth test would take a negative error for success.
    bool valid = EVP_DigestVerifyInit(digest, nullptr, EVP_sha256(), nullptr, key) == 1 &&
                 EVP_DigestVerify(digest, reinterpret_cast<const unsigned char*>(signature.data()),
                                  signature.size(),
                                  reinterpret_cast<const unsigned char*>(signedPart.data()),
                                  signedPart.size()) == 1;
    EVP_MD_CTX_free(digest);
    EVP_PKEY_free(key);
    return valid;
}

// Answers the reason an assertion is refused, or none when it is good.
std::optional<std::string> CheckAssertion(const Context& context, const std::string& assertion) {
    // A compact JWT has exactly two dots. For "aa.bb.cc", first is 2 and second is 5, so the
    // header is characters 0-1, the claims 3-4 and the signature starts at 6. A missing dot or a
    // third one is refused here, which keeps the substr arithmetic below in range.
    const size_t first = assertion.find('.');
    const size_t second = first == std::string::npos ? first : assertion.find('.', first + 1);
    if (second == std::string::npos || assertion.find('.', second + 1) != std::string::npos) {
        return "The assertion is not a signed JWT";
    }
    const auto header = DecodeBase64(std::string_view(assertion).substr(0, first));
    const auto claimsText =
        DecodeBase64(std::string_view(assertion).substr(first + 1, second - first - 1));
    const auto signature = DecodeBase64(std::string_view(assertion).substr(second + 1));
    if (!header || !claimsText || !signature) return "The assertion is not base64url";
    const json head = ParseJson(*header);
    const json claims = ParseJson(*claimsText);
    if (!head.is_object() || !claims.is_object()) return "The assertion is not JSON";
    // The algorithm is pinned before the signature is checked, so the token's own header cannot
    // choose another way of verifying.
    if (head.value("alg", "") != "RS256") return "The assertion must be signed with RS256";
    // The signature covers the encoded text up to the second dot exactly as it was sent, not the
    // decoded JSON. The claims are judged only after this check holds.
    if (!VerifyRs256(context.Secrets().analyticsPublicKeyPem,
                     std::string_view(assertion).substr(0, second), *signature)) {
        return "Invalid JWT Signature.";
    }
    // A claim that is missing or is not a string reads as empty, so the checks below treat both
    // cases alike.
    auto text = [&](const char* name) {
        return claims.contains(name) && claims[name].is_string() ? claims[name].get<std::string>()
                                                                 : "";
    };
    if (text("iss").empty()) return "The assertion has no issuer";
    if (text("scope").empty()) return "The assertion has no scope";
    const std::string audience = text("aud");
    constexpr std::string_view kPath = "/oauth2/v4/token";
    // Only the end of the audience is compared, so the server may be reached under any scheme,
    // host or port. The size test comes first because the subtraction would wrap around for a
    // shorter text.
    if (audience.size() < kPath.size() ||
        audience.compare(audience.size() - kPath.size(), kPath.size(), kPath) != 0) {
        return "The assertion's audience is not this token endpoint";
    }
    if (!claims.contains("iat") || !claims["iat"].is_number_integer() || !claims.contains("exp") ||
        !claims["exp"].is_number_integer()) {
        return "The assertion needs integer iat and exp";
    }
    const int64_t now = context.clock.NowSeconds();
    const int64_t issued = claims["iat"].get<int64_t>();
    const int64_t expires = claims["exp"].get<int64_t>();
    // An assertion is already expired in the second that exp names. Together with the span check
    // below this bounds iat from behind too: exp is later than now and at most 3600 seconds after
    // iat, so iat lies less than 3600 seconds in the past.
    if (expires <= now) return "The assertion has expired";
    // A client clock that runs ahead is tolerated by up to 300 seconds; 301 seconds ahead is
    // refused.
    if (issued > now + kAllowedSkewSeconds) return "The assertion was issued in the future";
    if (expires - issued > kTokenLifetimeSeconds) return "The assertion lives longer than an hour";
    return std::nullopt;
}

bool AccessTokenValid(Context& context, const Request& request) {
    const std::string header = request.Header("authorization").value_or("");
    // "Bearer " is 7 characters, so a header of 7 holds no token. The upper bound turns away
    // oversized headers before anything is hashed or looked up.
    if (header.rfind("Bearer ", 0) != 0 || header.size() <= 7 || header.size() > 200) return false;
    const std::string token = header.substr(7);
    const int64_t now = context.clock.NowSeconds();
    return context.db.Read([&](Connection& connection) {
        Statement find =
            connection.Prepare("SELECT expires_s FROM analytics_tokens WHERE token = ?");
        // The table holds digests, so the sent token is hashed the same way as when it was
        // inserted. The expiry is read only when a row was found, and a token stops working in the
        // second it expires.
        return find.Bind(1, TokenDigest(token)).Step() && find.Integer(0) > now;
    });
}

}  // namespace

// Collects 6 bits per character and emits a byte whenever at least 8 are waiting. "QQ" is 16 and
// 16: 12 bits holding 1040, of which the top 8 are 65, so the result is "A" and 4 bits are left
// over. Empty text, or padding alone, decodes to an empty string, which is not the same as none.
std::optional<std::string> DecodeBase64(std::string_view text) {
    while (!text.empty() && text.back() == '=') text.remove_suffix(1);
    std::string out;
    out.reserve(text.size() * 3 / 4);
    uint32_t buffer = 0;
    int bits = 0;
    for (const char c : text) {
        int value;
        if (c >= 'A' && c <= 'Z')
            value = c - 'A';
        else if (c >= 'a' && c <= 'z')
            value = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            value = c - '0' + 52;
        else if (c == '+' || c == '-')
            value = 62;
        else if (c == '/' || c == '_')
            value = 63;
        else
            return std::nullopt;
        // Older bits may fall off the top of the 32-bit buffer; no more than 12 bits are ever
        // pending, so those have been emitted already.
        buffer = (buffer << 6) | static_cast<uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    // Leftover bits number 0, 2 or 4 after a complete text. Six mean that a lone last character
    // remains, which cannot make a byte, so a text such as "A" or "QUJDR" is refused. The value of
    // shorter leftovers is ignored.
    if (bits >= 6) return std::nullopt;
    return out;
}

// Checks run from the method to the form, the grant type and then the assertion, and the first
// failure answers. The token text exists only in this request and its answer; the database gets
// its digest.
void HandleAccessToken(Context& context, Request request, Respond respond) {
    if (request.method != "POST") return respond(OAuthError(405, "invalid_request", "Use POST"));
    const auto form = DecodeForm(request.body);
    if (!form) return respond(OAuthError(400, "invalid_request", "Malformed form body"));
    std::string grant;
    std::string assertion;
    // If a field is repeated, the last value wins.
    for (const auto& [key, value] : *form) {
        if (key == "grant_type") grant = value;
        if (key == "assertion") assertion = value;
    }
    if (grant != "urn:ietf:params:oauth:grant-type:jwt-bearer") {
        return respond(OAuthError(400, "unsupported_grant_type", "Invalid grant_type: " + grant));
    }
    if (assertion.empty())
        return respond(OAuthError(400, "invalid_request", "Missing required parameter: assertion"));
    if (const auto reason = CheckAssertion(context, assertion)) {
        return respond(OAuthError(400, "invalid_grant", *reason));
    }
    const std::string token = NewToken();
    const int64_t expires = context.clock.NowSeconds() + kTokenLifetimeSeconds;
    // The answer waits for the write, so a client does not receive a token that the publish route
    // cannot find yet. Both lambdas hold copies and do not rely on this function's locals.
    context.db.Write(
        [token, expires](Connection& connection) {
            connection.Prepare("INSERT INTO analytics_tokens VALUES (?, ?)")
                .Bind(1, TokenDigest(token))
                .Bind(2, expires)
                .Run();
        },
        [respond, token](std::exception_ptr error) {
            if (error)
                return respond(OAuthError(500, "server_error", "The token could not be stored"));
            respond(Response::Json(200, json{{"access_token", token},
                                             {"expires_in", kTokenLifetimeSeconds},
                                             {"token_type", "Bearer"}}
                                            .dump()));
        });
}

void HandlePublish(Context& context, Request request, Respond respond) {
    // pubsub v1 projects PROJECT topics TOPIC:publish
    const auto& s = request.segments;
    constexpr std::string_view kAction = ":publish";
    // The path has six segments, and the action hangs on the last one after a colon.
    // "user_events:publish" is 19 characters, less 8 for the action, which leaves the 11 of
    // "user_events". A segment that is only ":publish" has no topic and is refused. The project
    // segment is not compared with anything.
    if (s.size() != 6 || s[1] != "v1" || s[2] != "projects" || s[4] != "topics" ||
        s[5].size() <= kAction.size() ||
        s[5].compare(s[5].size() - kAction.size(), kAction.size(), kAction) != 0) {
        return respond(CloudError(404, "NOT_FOUND", "Resource not found"));
    }
    const std::string topic = s[5].substr(0, s[5].size() - kAction.size());
    if (std::find(std::begin(kTopics), std::end(kTopics), topic) == std::end(kTopics)) {
        return respond(
            CloudError(404, "NOT_FOUND", fmt::format("Resource not found (resource={}).", topic)));
    }
    if (request.method != "POST") return respond(CloudError(405, "METHOD_NOT_ALLOWED", "Use POST"));
    if (!AccessTokenValid(context, request)) {
        return respond(
            CloudError(401, "UNAUTHENTICATED", "Request had invalid authentication credentials."));
    }
    const json body = ParseJson(request.body);
    if (!body.is_object() || !body.contains("messages") || !body["messages"].is_array() ||
        body["messages"].empty() || body["messages"].size() > kMostMessages) {
        return respond(CloudError(400, "INVALID_ARGUMENT", "The body needs 1 to 1000 messages"));
    }
    struct Message {
        std::string name;
        std::string attributes;
        std::string data;
        std::optional<std::string> id;  // names the message; a second one of the id is dropped
    };
    // The messages are checked and converted here, before the write starts, so one bad message
    // refuses the batch and nothing of it is stored.
    std::vector<Message> messages;
    for (const json& message : body["messages"]) {
        if (!message.is_object())
            return respond(CloudError(400, "INVALID_ARGUMENT", "A message must be an object"));
        json attributes = message.value("attributes", json::object());
        if (!attributes.is_object())
            return respond(CloudError(400, "INVALID_ARGUMENT", "attributes must be an object"));
        // Since attributes are proved to be strings here, the typed reads of "name" and "id"
        // further down cannot fail on their type.
        for (const auto& [key, value] : attributes.items()) {
            if (!value.is_string())
                return respond(
                    CloudError(400, "INVALID_ARGUMENT", "Attribute " + key + " is not a text"));
        }
        std::string data;
        if (message.contains("data")) {
            if (!message["data"].is_string())
                return respond(CloudError(400, "INVALID_ARGUMENT", "data must be base64 text"));
            const auto decoded = DecodeBase64(message["data"].get<std::string>());
            if (!decoded)
                return respond(CloudError(400, "INVALID_ARGUMENT", "data is not valid base64"));
            data = *decoded;
        }
        if (data.empty() && attributes.empty()) {
            return respond(
                CloudError(400, "INVALID_ARGUMENT", "A message needs data or attributes"));
        }
        // The name attribute wins; the "name" inside the data is the fallback. Data that is not a
        // JSON object simply supplies no name.
        std::string name = attributes.value("name", "");
        const json parsed = ParseJson(data);
        if (name.empty() && parsed.is_object()) name = parsed.value("name", "");
        // The early copy that the game sends of an event while it starts shares the event's id
        // and is a message of its own.
        std::optional<std::string> id;
        // The flag is compared with the text "true", not with a JSON boolean. An early event with
        // id "42" is stored as "42/early", so the later full event "42" is not dropped as its
        // duplicate.
        if (attributes.contains("id")) {
            id = attributes["id"].get<std::string>();
            if (parsed.is_object() && parsed.value("is_early_event", json()) == "true")
                *id += "/early";
        }
        messages.push_back({name, attributes.dump(), data, std::move(id)});
    }
    const int64_t now = context.clock.NowMilliseconds();
    // Shared between the job that fills it and the callback that reads it once the write has
    // ended.
    auto ids = std::make_shared<json>(json::array());
    const std::string stored = request.body;
    context.db.Write(
        [=](Connection& connection) {
            connection
                .Prepare(
                    "INSERT INTO analytics_batches (topic, body, received_ms) VALUES (?, ?, ?)")
                .Bind(1, topic)
                .Bind(2, stored)
                .Bind(3, now)
                .Run();
            // The batch's row id has to be read before the loop, because a message insert changes
            // what last_insert_rowid() answers.
            int64_t batch = 0;
            {
                Statement last = connection.Prepare("SELECT last_insert_rowid()");
                if (last.Step()) batch = last.Integer(0);
            }
            for (const auto& message : messages) {
                Statement insert = connection.Prepare(
                    "INSERT OR IGNORE INTO analytics_messages "
                    "(batch, topic, name, attributes, data, message_id) VALUES (?, ?, ?, ?, ?, ?)");
                insert.Bind(1, batch)
                    .Bind(2, topic)
                    .Bind(3, message.name)
                    .Bind(4, message.attributes)
                    .Bind(5, message.data);
                // Without an id the sixth parameter stays unbound, which SQLite stores as NULL.
                // NULLs do not collide in a unique index, so messages without an id are not merged
                // with one another.
                if (message.id) insert.Bind(6, *message.id);
                insert.Run();
                // A message stored before answers with the id it was stored under.
                Statement stored = connection.Prepare(
                    message.id ? "SELECT id FROM analytics_messages WHERE topic = ? AND "
                                 "message_id = ?"
                               : "SELECT last_insert_rowid()");
                if (message.id) stored.Bind(1, topic).Bind(2, *message.id);
                if (stored.Step()) ids->push_back(std::to_string(stored.Integer(0)));
            }
        },
        [respond, ids](std::exception_ptr error) {
            if (error)
                return respond(CloudError(500, "INTERNAL", "The messages could not be stored"));
            respond(Response::Json(200, json{{"messageIds", *ids}}.dump()));
        });
}

}  // namespace localserver
