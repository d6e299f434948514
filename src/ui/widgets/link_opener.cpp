/*
 * Hands a link to the system and, beside that, sends its own GET for the same address to learn
 * where it redirects. OpenUrlLink starts the coroutine with a fresh run number; the coroutine
 * polls the request, gathers each new address and passes the joined chain, the last host and the
 * screen name to analytics. `_run` is the state they share: a coroutine whose number no longer
 * matches it ends without a report. Start has to run first, since it sets up the manager lookup
 * and the screen name.
 */
#include "ui/widgets/link_opener.h"

#include "core/analytics/custom_analytics_manager.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/web/web_request.h"
#include "services/app_id/app_checker.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_element.h"

namespace game::ui {

std::string UrlOpenReport::JoinedChain() const {
    std::string joined;
    for (const std::string& url : chain) {
        if (!joined.empty()) joined += " ---> ";
        joined += url;
    }
    return joined;
}

std::optional<std::string> HostOf(const std::string& url) {
    const size_t scheme = url.find("://");
    // Both "shop/item" and "://host" give none: a scheme must stand before the separator.
    if (scheme == std::string::npos || scheme == 0) return std::nullopt;
    const size_t start = scheme + 3;
    size_t end = url.find_first_of("/?#", start);
    if (end == std::string::npos) end = url.size();
    std::string authority = url.substr(start, end - start);
    if (const size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    // A bracketed IPv6 literal holds colons itself, so it returns before the port cut: "[::1]:80"
    // gives "[::1]".
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos) return std::nullopt;
        return authority.substr(0, close + 1);
    }
    if (const size_t colon = authority.find(':'); colon != std::string::npos)
        authority.erase(colon);
    if (authority.empty()) return std::nullopt;
    return authority;
}

void OpenURL::Start() {
    _lazyCustomAnalyticsManager = ManagerLookup<CustomAnalyticsManager>();
    // Replaces the initial "N/A": after Start, a link outside a flow element, or under one without
    // a config, carries no screen.
    _location = std::nullopt;
    if (auto* element = GetSceneObject().GetComponentInParent<uiflow::UIFlowElement>())
        if (const uiflow::UIConfig* config = element->GetUIConfig()) _location = config->Name();
}

std::string OpenURL::DEFAULT_URL() const { return settings ? settings->defaultUrl : std::string(); }

void OpenURL::OpenUrl() { OpenUrlLink(DEFAULT_URL()); }

void OpenURL::OpenUrlLink(std::string link) {
    pellwick::app_checker::AppChecker::OpenURL(link);
    // A newer run makes the one still tracking an earlier link end without a report.
    _routine = TrackRedirectsAsync(std::move(link), ++_run);
}

engine::Task<std::optional<UrlOpenReport>> OpenURL::TrackRedirectsAsync(std::string link, int run) {
    engine::WebRequest request = engine::WebRequest::Get(link);
    request.SetRedirectLimit(1);
    engine::Task<engine::WebResponse> sent = request.Send();
    UrlOpenReport report;
    report.chain.push_back(link);
    std::string last = link;
    while (true) {
        // Tested after each yield. Nothing suspends once the loop breaks, so a run that gets past
        // it is still the current one when it reports.
        if (run != _run) co_return std::nullopt;
        if (request.IsDone()) break;
        if (std::string now = request.CurrentUrl(); now != last) {
            last = now;
            report.chain.push_back(std::move(now));
        }
        co_await engine::Yield();
    }
    // An answer that came between two looks still names where it ended.
    if (std::string now = request.CurrentUrl();
        sent.IsCompleted() && sent.Result().result != engine::WebResult::ConnectionError &&
        now != last) {
        last = now;
        report.chain.push_back(std::move(now));
    }
    const std::optional<std::string> host = HostOf(last);
    if (!host) co_return std::nullopt;
    report.host = *host;
    if (CustomAnalyticsManager* analytics = _lazyCustomAnalyticsManager.Get())
        analytics->OpenUrlEvent(report.JoinedChain(), report.host, _location);
    co_return report;
}

REGISTER_TYPE(OpenUrlSettings, engine::Object) {
    type.Field("defaultUrl", &OpenUrlSettings::defaultUrl);
}

REGISTER_TYPE(OpenURL, engine::Behaviour) {
    type.Field("settings", &OpenURL::settings, engine::Optional);
    type.Method("OpenUrl", &OpenURL::OpenUrl);
}

}  // namespace game::ui
