/*
 * Answers a small team-chat web API from two constant tables, one of channels and one of users.
 * ServeChat checks the path, the body size and the form, then the token, and after that picks a
 * branch by the third path segment. Its only changing state is one Workspace for the process,
 * locked while a method is answered. Posted messages are echoed and uploads merely measured;
 * neither is kept.
 */
#include "localserver/chat_routes.h"

#include <map>
#include <mutex>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/base/shared_secrets.h"
#include "engine/web/multipart_form.h"
#include "localserver/context.h"

namespace localserver {
namespace {

using nlohmann::json;

constexpr size_t kMaxBody = 4 * 1024 * 1024;

// Held in memory, so joined channels and stamps start over with the process.
struct Workspace {
    std::mutex mutex;
    std::set<std::string> joined{"C0SHARE"};
    long long nextStamp = 1;
};

Workspace& TheWorkspace() {
    static Workspace workspace;
    return workspace;
}

const std::map<std::string, std::string> kChannels = {{"share-logs", "C0SHARE"},
                                                      {"app_quorvane", "C0APP"}};
const std::map<std::string, std::string> kUsers = {{"dev", "U0DEV"}};

Response Answer(json body) { return Response::Json(200, body.dump()); }

Response Failure(const std::string& error) { return Answer({{"ok", false}, {"error", error}}); }

/// A channel by "#name", name, or id; a user by id. Empty when unknown.
std::string Destination(const std::string& target) {
    // The "#" is dropped for the lookup by name alone, while ids are compared with the untouched
    // target: "#share-logs" gives C0SHARE, "#C0SHARE" gives nothing.
    const std::string name = !target.empty() && target[0] == '#' ? target.substr(1) : target;
    if (const auto found = kChannels.find(name); found != kChannels.end()) return found->second;
    for (const auto& [channel, id] : kChannels) {
        if (id == target) return id;
    }
    // Users match by id and not by name: "U0DEV" is found, "dev" is not.
    for (const auto& [user, id] : kUsers) {
        if (id == target) return id;
    }
    return {};
}

}  // namespace

std::string ChatWorkspaceToken(const Context& context) {
    return context.Secrets().VouchFor("chat-workspace");
}

Response ServeChat(const Context& context, const Request& request) {
    if (request.segments.size() != 3 || request.segments[1] != "api")
        return Response::Text(404, "Not found");
    if (request.body.size() > kMaxBody) return Response::Text(413, "Payload too large");
    std::map<std::string, std::string> fields;
    for (auto& [name, value] :
         engine::MultipartForm::Parse(request.body, request.Header("content-type").value_or(""))) {
        // With a repeated field name, emplace keeps the first value.
        fields.emplace(name, value);
    }
    const auto field = [&](const std::string& name) {
        const auto found = fields.find(name);
        return found == fields.end() ? std::string() : found->second;
    };
    // Asked before the token, so a body without a single form field gets 400 rather than
    // "invalid_auth".
    if (fields.empty()) return Response::Text(400, "Expected a multipart form");
    if (field("token") != ChatWorkspaceToken(context)) return Failure("invalid_auth");
    const std::string& method = request.segments[2];
    Workspace& workspace = TheWorkspace();
    // Held until the return, since the branches below read and change the joined set and the stamp
    // counter.
    std::lock_guard lock(workspace.mutex);
    if (method == "chat.postMessage") {
        const std::string destination = Destination(field("channel"));
        if (destination.empty()) return Failure("channel_not_found");
        // Counted, not taken from the clock, so no two messages of one process share a stamp: the
        // first is 1700000001.000100, the next 1700000002.000100.
        const std::string stamp = std::to_string(1700000000 + workspace.nextStamp++) + ".000100";
        return Answer(
            {{"ok", true}, {"channel", destination}, {"ts", stamp}, {"message", field("text")}});
    }
    if (method == "files.upload") {
        const std::string destination = Destination(field("channels"));
        if (destination.empty()) return Failure("channel_not_found");
        // Only ids that begin with C need joining; an upload to the user U0DEV goes through.
        if (destination[0] == 'C' && !workspace.joined.contains(destination))
            return Failure("not_in_channel");
        return Answer({{"ok", true},
                       {"file", {{"name", field("filename")}, {"size", field("content").size()}}}});
    }
    if (method == "users.list") {
        json members = json::array();
        for (const auto& [name, id] : kUsers) members.push_back({{"name", name}, {"id", id}});
        return Answer({{"ok", true}, {"members", members}});
    }
    if (method == "conversations.list") {
        json channels = json::array();
        for (const auto& [name, id] : kChannels) channels.push_back({{"name", name}, {"id", id}});
        return Answer({{"ok", true}, {"channels", channels}});
    }
    if (method == "conversations.join") {
        const std::string destination = Destination(field("channel"));
        if (destination.empty() || destination[0] != 'C') return Failure("channel_not_found");
        // Joining again changes nothing in the set and gets the same answer.
        workspace.joined.insert(destination);
        return Answer({{"ok", true}, {"channel", {{"id", destination}}}});
    }
    return Failure("unknown_method");
}

}  // namespace localserver
