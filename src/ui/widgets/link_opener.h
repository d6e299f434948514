#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/object/lazy.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace game {
class CustomAnalyticsManager;
}

namespace game::ui {

/// Where links lead by default; a settings asset.
class OpenUrlSettings : public engine::Object {
public:
    std::string defaultUrl;

private:
    REFLECT(OpenUrlSettings);
};

/// What the tracking of one opened link found: the addresses it led through and the last one's
/// host.
struct UrlOpenReport {
    std::vector<std::string> chain;
    std::string host;
    /// The chain as analytics carries it: "a ---> b".
    std::string JoinedChain() const;
};

/// Opens a link with the system's handler and reports "url_open" with the addresses the link
/// redirected through (at most one redirect is followed), the last one's host and the screen it
/// was opened from. The request's own outcome plays no part: an unreachable server still gives
/// a report, with the link alone. A second link drops the first one's tracking.
class OpenURL : public engine::Behaviour {
public:
    void OpenUrlLink(std::string link);
    /// `OpenUrlLink` with the settings' default link.
    void OpenUrl();
    /// The link the settings name.
    std::string DEFAULT_URL() const;
    /// The running (or last) tracking; its result is the report sent, or none when the last
    /// address is not an absolute web address and nothing was sent.
    const engine::Task<std::optional<UrlOpenReport>>& Tracking() const { return _routine; }

    engine::Ref<OpenUrlSettings> settings;

protected:
    void Start() override;

private:
    REFLECT(OpenURL);
    engine::Task<std::optional<UrlOpenReport>> TrackRedirectsAsync(std::string link, int run);

    engine::Lazy<CustomAnalyticsManager> _lazyCustomAnalyticsManager;
    engine::Task<std::optional<UrlOpenReport>> _routine;
    int _run = 0;
    std::optional<std::string> _location = std::string("N/A");
};

/// The host of an absolute web address ("http://host:port/path" gives "host"), or none.
std::optional<std::string> HostOf(const std::string& url);

}  // namespace game::ui
