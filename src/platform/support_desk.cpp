/*
 * Opens support sessions on the local desk, hands their page to the desktop's opener and polls
 * until they end. The user and language set beforehand go into the next session; the listener is
 * looked up when a session ends, so it can be set or replaced while one is open.
 */
#include "platform/support_desk.h"

#include <nlohmann/json.hpp>

#include "engine/app/url_opener.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/web/web_request.h"

namespace platform {
namespace {

constexpr const char* kEmitter = "SupportDesk";
constexpr const char* kDesk = "http://quorvane.localhost";
// How often, and for how long at most, an open session is watched for its end.
constexpr auto kWatchInterval = std::chrono::seconds(3);
// 28800 rounds, whose three-second waits add up to 86400 seconds, a day; time spent in the
// requests comes on top.
constexpr int kMostWatches = 24 * 3600 / 3;

}  // namespace

SupportDesk& SupportDesk::Instance() {
    static SupportDesk desk;
    return desk;
}

void SupportDesk::Install(std::string appId, std::string domain, std::string) {
    _appId = std::move(appId);
    _domain = std::move(domain);
}

void SupportDesk::Login(std::string userDetailsJson) { _user = std::move(userDetailsJson); }

void SupportDesk::SetLanguage(std::string languageCode) { _language = std::move(languageCode); }

engine::Task<bool> SupportDesk::ShowFAQ(std::string configurationJson) {
    return Open("faq", _user, std::move(configurationJson), _language);
}

engine::Task<bool> SupportDesk::ShowConversation(std::string configurationJson) {
    return Open("conversation", _user, std::move(configurationJson), _language);
}

// Static and given copies, so a Login or SetLanguage during the request does not alter the session
// being opened.
engine::Task<bool> SupportDesk::Open(std::string action, std::string user,
                                     std::string configuration, std::string language) {
    // Parsing without exceptions: malformed user details or configuration just leave their fields
    // out, and the session is still requested.
    const nlohmann::json details = nlohmann::json::parse(user, nullptr, false);
    const nlohmann::json config = nlohmann::json::parse(configuration, nullptr, false);
    nlohmann::json session = {{"action", action}, {"language", language}};
    for (const char* key : {"userId", "userName", "userEmail"}) {
        if (details.is_object() && details.contains(key)) session[key] = details[key];
    }
    if (config.is_object() && config.contains("customIssueFields"))
        session["customIssueFields"] = config["customIssueFields"];
    // Invalid UTF-8 in the player's texts is replaced; by default dump() would throw on it.
    engine::WebRequest request = engine::WebRequest::Post(
        std::string(kDesk) + "/support/v1/sessions",
        session.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
    request.SetTimeout(20);
    const engine::WebResponse response = co_await request.Send();
    const nlohmann::json answer = nlohmann::json::parse(response.body, nullptr, false);
    // Both the status 201 and a page given as a string are required, since the page is what gets
    // opened and watched.
    if (!response.IsSuccess() || response.status != 201 || !answer.is_object() ||
        !answer.contains("page") || !answer["page"].is_string()) {
        engine::Log::Warning("the support desk did not open a session: " + response.body, kEmitter);
        co_return false;
    }
    // A path on the desk, not a full address: "/s/7" is opened under the desk's host and watched
    // at "/s/7/state".
    const std::string page = answer["page"].get<std::string>();
    engine::UrlOpener::Open(std::string(kDesk) + page);
    // Runs on by itself while the game does.
    WatchSession(page + "/state");
    co_return true;
}

engine::Task<void> SupportDesk::WatchSession(std::string statePath) {
    for (int watch = 0; watch < kMostWatches; ++watch) {
        co_await engine::WaitRealtime(kWatchInterval);
        engine::WebRequest request = engine::WebRequest::Get(std::string(kDesk) + statePath);
        request.SetTimeout(10);
        const engine::WebResponse response = co_await request.Send();
        // A desk out of reach is asked again later; one that forgot the session, never.
        if (response.status == 404) co_return;
        if (!response.IsSuccess()) continue;
        const nlohmann::json state = nlohmann::json::parse(response.body, nullptr, false);
        // An unreadable state, or one without "ended", counts as still open and is asked for again
        // after the next wait.
        if (!state.is_object() || !state.value("ended", false)) continue;
        engine::Log::Info("the support session " + statePath + " has ended", kEmitter);
        Instance().Tell(SESSION_ENDED_EVENT);
        co_return;
    }
}

// Without a listener the event is logged and dropped, not kept for one set later.
void SupportDesk::Tell(const std::string& name) {
    if (!_listener) {
        engine::Log::Warning("no listener hears the support desk's " + name, kEmitter);
        return;
    }
    _listener->OnEventOccurred(name, {});
}

}  // namespace platform
