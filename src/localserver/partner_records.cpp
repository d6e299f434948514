/*
 * Takes in crash reports and support sessions, checks them and keeps them in the database. Each of
 * the two request handlers runs inside Guard, picks an action by the path's segments and the
 * method, and hands on the parsed body. A check of the body that fails throws Refusal, which Guard
 * turns into a JSON error, so an action has to finish its checks before it calls respond. A
 * session is open while its row in support_sessions has no matching row in support_session_ends;
 * ending it adds that second row and leaves the first untouched.
 */
#include "localserver/partner_records.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "localserver/context.h"
#include "localserver/database.h"
#include "localserver/json_text.h"

namespace localserver {
namespace {

using nlohmann::json;

// 65536, counted in bytes, for one text or one log line.
constexpr size_t kLongestText = 64 << 10;
// Together with the limit on a line this lets a log hold up to 200 * 65536 = 13107200 bytes of
// text.
constexpr size_t kMostLogLines = 200;
constexpr size_t kMostIssueFields = 64;

// Carries the HTTP status beside the message. It must be thrown on the thread that runs Guard,
// before anything has been answered.
struct Refusal : std::runtime_error {
    Refusal(int http, std::string message) : std::runtime_error(std::move(message)), http(http) {}
    int http;
};

// The inner braces make an object under "error": Error(404, "Not found") gives
// {"error":{"code":404,"message":"Not found"}}.
Response Error(int status, std::string_view message) {
    return Response::Json(status, json{{"error", {{"code", status}, {"message", message}}}}.dump());
}

json Body(const Request& request) {
    // The depth is checked on the raw text first, so a body nested beyond the limit is never
    // turned into a json value.
    if (NestsTooDeep(request.body, 8)) throw Refusal(400, "The body nests too deeply");
    json body = ParseJson(request.body);
    // Callers rely on getting an object: find and value with a key, used on the result, are meant
    // for objects.
    if (body.is_discarded() || !body.is_object())
        throw Refusal(400, "The body must be a JSON object");
    return body;
}

// Reads one text member. Null counts as missing, so an optional member that is absent or null
// gives "", while a number or a list is refused even when the member is optional. A required text
// may still be empty; a caller that minds must test for that itself.
std::string Text(const json& body, const char* name, bool required = true) {
    const auto found = body.find(name);
    if (found == body.end() || found->is_null()) {
        if (required) throw Refusal(400, fmt::format("\"{}\" is missing", name));
        return {};
    }
    if (!found->is_string()) throw Refusal(400, fmt::format("\"{}\" must be a text", name));
    std::string text = found->get<std::string>();
    if (text.size() > kLongestText) throw Refusal(400, fmt::format("\"{}\" is too long", name));
    return text;
}

void CrashReport(Context& context, const json& body, Respond& respond) {
    const std::string kind = Text(body, "kind");
    if (kind != "fatal" && kind != "non_fatal")
        throw Refusal(400, "\"kind\" must be fatal or non_fatal");
    const std::string message = Text(body, "message");
    const std::string stack = Text(body, "stack", false);
    const std::string version = Text(body, "app_version", false);
    const std::string device = Text(body, "device_id", false);
    // The default stands in only for an absent "log". An explicit null stays null and is refused
    // by the next test, unlike the optional texts above.
    const json log = body.value("log", json::array());
    if (!log.is_array() || log.size() > kMostLogLines)
        throw Refusal(400,
                      fmt::format("\"log\" must be a list of at most {} texts", kMostLogLines));
    for (const json& line : log) {
        // is_string has to come first, as get_ref throws on a value of another type.
        if (!line.is_string() || line.get_ref<const std::string&>().size() > kLongestText)
            throw Refusal(400, "\"log\" must hold texts");
    }
    int64_t id = 0;
    // The lambda writes to id and reads the locals by reference, so it has to be done before this
    // function goes on; hence the waiting form of the write.
    context.db.WriteAndWait([&](Connection& connection) {
        connection
            .Prepare(
                "INSERT INTO crash_reports (kind, message, stack, log, app_version, device_id, "
                "received_ms) VALUES (?, ?, ?, ?, ?, ?, ?)")
            .Bind(1, kind)
            .Bind(2, message)
            .Bind(3, stack)
            .Bind(4, log.dump())
            .Bind(5, version)
            .Bind(6, device)
            .Bind(7, context.clock.NowMilliseconds())
            .Run();
        // last_insert_rowid belongs to the connection, so it is asked on the same one, straight
        // after the insert.
        Statement last = connection.Prepare("SELECT last_insert_rowid()");
        if (last.Step()) id = last.Integer(0);
    });
    respond(Response::Json(201, json{{"id", id}}.dump()));
}

// Works in a single pass over the input, so the ampersand of a replacement is not escaped a second
// time. Bytes of multi-byte UTF-8 characters match none of the cases and are copied unchanged.
std::string EscapedHtml(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

void OpenSession(Context& context, const json& body, Respond& respond) {
    const std::string action = Text(body, "action");
    if (action != "faq" && action != "conversation")
        throw Refusal(400, "\"action\" must be faq or conversation");
    const std::string user = Text(body, "userId");
    // Text lets an empty string through, so the user id needs this test of its own.
    if (user.empty()) throw Refusal(400, "\"userId\" must not be empty");
    const std::string name = Text(body, "userName", false);
    const json fields = body.value("customIssueFields", json::object());
    if (!fields.is_object() || fields.size() > kMostIssueFields)
        throw Refusal(400, "\"customIssueFields\" must be an object of at most 64 fields");
    for (const auto& [key, field] : fields.items()) {
        // The order matters: the type is looked up only once the field is known to be an object
        // that has one. SessionPage later reads "value" from the stored fields without checking,
        // and so depends on this test.
        if (!field.is_object() || !field.contains("type") || !field["type"].is_string() ||
            !field.contains("value"))
            throw Refusal(400, fmt::format("the issue field \"{}\" needs a type and a value", key));
    }
    int64_t id = 0;
    context.db.WriteAndWait([&](Connection& connection) {
        connection
            .Prepare(
                "INSERT INTO support_sessions (action, user_id, user_name, fields, "
                "received_ms) VALUES (?, ?, ?, ?, ?)")
            .Bind(1, action)
            .Bind(2, user)
            .Bind(3, name)
            .Bind(4, fields.dump())
            .Bind(5, context.clock.NowMilliseconds())
            .Run();
        Statement last = connection.Prepare("SELECT last_insert_rowid()");
        if (last.Step()) id = last.Integer(0);
    });
    // The answer holds the path of the new session's page: id 7 gives "/support/v1/sessions/7",
    // which HandleSupport routes to SessionPage.
    respond(Response::Json(
        201, json{{"id", id}, {"page", fmt::format("/support/v1/sessions/{}", id)}}.dump()));
}

/// A session's id as its path writes it; none for anything but a short decimal number.
std::optional<int64_t> SessionId(const std::string& idText) {
    // Eighteen digits at most keep stoll from overflowing: 999999999999999999 fits in 64 bits,
    // while some numbers of nineteen digits do not. Signs and spaces are refused, leading zeros
    // are not, so "007" is session 7.
    if (idText.empty() || idText.size() > 18 ||
        idText.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoll(idText);
}

/// Whether the session exists, and whether it has ended.
struct SessionState {
    bool exists = false;
    bool ended = false;
};

// The left join keeps a session that has no end row and gives NULL for the second column. Open
// session 7 gives (7, NULL) and so {true, false}; once ended it gives (7, 7) and so {true, true}.
// No row at all means the id is unknown.
SessionState StateOf(Connection& connection, int64_t id) {
    Statement select = connection.Prepare(
        "SELECT s.id, e.session_id FROM support_sessions s LEFT JOIN support_session_ends e ON "
        "e.session_id = s.id WHERE s.id = ?");
    select.Bind(1, id);
    if (!select.Step()) return {};
    return {true, !select.IsNull(1)};
}

Response SessionStateAnswer(Context& context, const std::string& idText) {
    const std::optional<int64_t> id = SessionId(idText);
    if (!id) return Error(404, "No such session");
    const SessionState state =
        context.db.Read([&](Connection& connection) { return StateOf(connection, *id); });
    if (!state.exists) return Error(404, "No such session");
    return Response::Json(200, json{{"ended", state.ended}}.dump());
}

void EndSession(Context& context, const std::string& idText, Respond& respond) {
    const std::optional<int64_t> id = SessionId(idText);
    if (!id) return respond(Error(404, "No such session"));
    bool exists = false;
    context.db.WriteAndWait([&](Connection& connection) {
        // The session is looked up inside the write, so an unknown id adds no end row and exists
        // is set for the answer below.
        exists = StateOf(connection, *id).exists;
        if (!exists) return;
        // Where an end row for the session conflicts with the new one, OR IGNORE keeps the old row
        // and its earlier time, and the request still succeeds.
        connection
            .Prepare(
                "INSERT OR IGNORE INTO support_session_ends (session_id, ended_ms) VALUES (?, ?)")
            .Bind(1, *id)
            .Bind(2, context.clock.NowMilliseconds())
            .Run();
    });
    if (!exists) return respond(Error(404, "No such session"));
    respond(Response::Json(200, json{{"ended", true}}.dump()));
}

Response SessionPage(Context& context, const std::string& idText) {
    const std::optional<int64_t> id = SessionId(idText);
    if (!id) return Error(404, "No such session");
    struct Row {
        std::string action, user, name, fields;
        bool ended = false;
    };
    const std::optional<Row> row =
        context.db.Read([&](Connection& connection) -> std::optional<Row> {
            // Columns are counted from 0 when read, but parameters from 1 when bound.
            Statement select = connection.Prepare(
                "SELECT action, user_id, user_name, fields FROM support_sessions WHERE id = ?");
            select.Bind(1, *id);
            if (!select.Step()) return std::nullopt;
            return Row{select.Text(0), select.Text(1), select.Text(2), select.Text(3),
                       StateOf(connection, *id).ended};
        });
    if (!row) return Error(404, "No such session");
    std::string page =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Player support</title>"
        "</head><body><h1>";
    // OpenSession admits two actions only, so anything but "faq" is a conversation here.
    page += row->action == "faq" ? "Questions and answers" : "Talk to us";
    // Name, user, field names and values come from the request that opened the session, so each
    // passes through EscapedHtml before it joins the page.
    page += "</h1><p>" + EscapedHtml(row->name) + " (" + EscapedHtml(row->user) + ")</p><table>";
    const json fields = ParseJson(row->fields);
    for (const auto& [key, field] : fields.items()) {
        const json& value = field["value"];
        // A string is shown without its JSON quotes; other values are shown as JSON, so 12 appears
        // as 12 and a list as [1,2].
        page += "<tr><th>" + EscapedHtml(key) + "</th><td>" +
                EscapedHtml(value.is_string() ? value.get<std::string>() : value.dump()) +
                "</td></tr>";
    }
    page += "</table>";
    // The button posts to the path that EndSession serves. The id put there is the parsed number,
    // not the text of the request's path.
    page += row->ended ? "<p>This session has ended.</p>"
                       : fmt::format(
                             "<form method=\"post\" action=\"/support/v1/sessions/{}/end\">"
                             "<button type=\"submit\">End the session</button></form>",
                             *id);
    page += "</body></html>";
    Response response = Response::Text(200, std::move(page));
    response.contentType = "text/html; charset=utf-8";
    return response;
}

template <class Handle>
void Guard(Respond& respond, Handle handle) {
    // The handle runs before Guard returns, which is why the callers' lambdas may capture by
    // reference. Exceptions other than Refusal pass on to the caller.
    try {
        handle();
    } catch (const Refusal& refusal) {
        respond(Error(refusal.http, refusal.what()));
    }
}

}  // namespace

void HandleCrashReports(Context& context, Request request, Respond respond) {
    Guard(respond, [&] {
        // The first segment is not looked at here: "/crashreports/v1/reports" has three, and the
        // tests begin at the second.
        if (request.segments.size() != 3 || request.segments[1] != "v1" ||
            request.segments[2] != "reports")
            return respond(Error(404, "Not found"));
        if (request.method != "POST") return respond(Error(405, "Method not allowed"));
        CrashReport(context, Body(request), respond);
    });
}

void HandleSupport(Context& context, Request request, Respond respond) {
    Guard(respond, [&] {
        if (request.segments.size() < 3 || request.segments[1] != "v1" ||
            request.segments[2] != "sessions")
            return respond(Error(404, "Not found"));
        // Longer paths are sorted out before the bare one. "/support/v1/sessions/7/end" has five
        // segments with the id at index 3. A POST to a path of four segments falls through to the
        // 404 below, not to a 405.
        if (request.segments.size() == 4 && request.method == "GET")
            return respond(SessionPage(context, request.segments[3]));
        if (request.segments.size() == 5 && request.segments[4] == "state") {
            if (request.method != "GET") return respond(Error(405, "Method not allowed"));
            return respond(SessionStateAnswer(context, request.segments[3]));
        }
        if (request.segments.size() == 5 && request.segments[4] == "end") {
            if (request.method != "POST") return respond(Error(405, "Method not allowed"));
            return EndSession(context, request.segments[3], respond);
        }
        if (request.segments.size() != 3) return respond(Error(404, "Not found"));
        if (request.method != "POST") return respond(Error(405, "Method not allowed"));
        OpenSession(context, Body(request), respond);
    });
}

int EndSupportSessions(Context& context) {
    int ended = 0;
    context.db.WriteAndWait([&](Connection& connection) {
        // Closes all open sessions in one statement with one shared time. Sessions that already
        // have an end row are left out, so their times stay.
        Statement insert = connection.Prepare(
            "INSERT INTO support_session_ends (session_id, ended_ms) SELECT id, ? FROM "
            "support_sessions WHERE id NOT IN (SELECT session_id FROM support_session_ends)");
        insert.Bind(1, context.clock.NowMilliseconds()).Run();
        // changes() tells how many rows the connection's latest insert added, so no other write
        // may come between the two. With nothing open the answer is 0.
        Statement changes = connection.Prepare("SELECT changes()");
        if (changes.Step()) ended = int(changes.Integer(0));
    });
    return ended;
}

}  // namespace localserver
