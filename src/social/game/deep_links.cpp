/*
 * Turns link texts into actions of the game and writes links back out as text. A link comes from
 * the platform, the attribution provider or ForceDeepLink. OnDeepLinkActivated parses it, finds
 * the first registered DeepLink that matches and queues the two in pendingDeepLinks.
 * ProcessPendingDeepLink empties that queue only once OnGameStarted has set _isGameStarted, so
 * links that come earlier wait there. In the other direction, DeepLinkHelper::Serialize builds a
 * text from a DeepLink and a map of values, as AddFriendDeepLinkGenerator does with a social id.
 */
#include "social/game/deep_links.h"

#include <algorithm>

#include "analytics/partners/attribution/adjust_provider.h"
#include "core/managers/game_manager.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/uri.h"
#include "platform/deep_links.h"
#include "social/package/service_lookup.h"

namespace game::social {

namespace {

using pellwick::analytics::adjust::AdjustProvider;

constexpr const char* kEmitter = "DeepLinkManager";

/// A link as the log shows it: its start, with "?" for each byte that is not printable ASCII.
std::string Shown(std::string_view text) {
    constexpr size_t kShown = 120;
    std::string shown;
    // The loop variable is unsigned so that bytes from 0x80 up compare as large numbers. With a
    // signed char they would be negative and pass for control characters.
    for (const unsigned char c : text.substr(0, kShown))
        shown += c < 0x20 || c >= 0x7f ? '?' : char(c);
    // The dots show that something was cut: a text of 120 bytes is shown whole, one of 121 loses
    // its last byte and ends in "...".
    return "\"" + shown + (text.size() > kShown ? "...\"" : "\"");
}

void EraseAll(std::string& value, const std::string& piece) {
    // An empty piece is found at every position and erasing it removes nothing, so without this
    // check the loop would never end.
    if (piece.empty()) return;
    for (size_t at = value.find(piece); at != std::string::npos; at = value.find(piece, at))
        value.erase(at, piece.size());
}

// Looked up anew on each call and null when no provider is registered, so callers test the result.
AdjustProvider* Attribution() { return pellwick::social::ServiceLookup::Get<AdjustProvider>(); }

}  // namespace

// On success the pointer refers into this url's own parameters, so it holds only while that vector
// is unchanged. On failure it is set to null.
bool DeepLinkUrl::TryGetParameter(const std::string& parameterName,
                                  const DeepLinkUrlParameter*& parameter) const {
    for (const DeepLinkUrlParameter& candidate : parameters) {
        if (candidate.parameterName == parameterName) {
            parameter = &candidate;
            return true;
        }
    }
    parameter = nullptr;
    return false;
}

// Parameters are compared by name, not by value, and extra ones in the url are allowed. A base
// link with no parameters therefore matches any url with its scheme and host.
bool DeepLink::Matches(const DeepLinkUrl& url) const {
    if (url.scheme != baseUrl.scheme || url.host != baseUrl.host) return false;
    const DeepLinkUrlParameter* found = nullptr;
    return std::all_of(baseUrl.parameters.begin(), baseUrl.parameters.end(),
                       [&](const DeepLinkUrlParameter& parameter) {
                           return url.TryGetParameter(parameter.parameterName, found);
                       });
}

std::string DeepLinkHelper::Serialize(const DeepLink& deepLink,
                                      const std::map<std::string, std::string>& inputParameters) {
    const DeepLinkUrl& url = deepLink.AliasUrl().IsValid() ? deepLink.AliasUrl() : deepLink.Url();
    std::string path;
    std::string query;
    for (const DeepLinkUrlParameter& parameter : url.parameters) {
        if (parameter.otaOnly) continue;
        const auto given = inputParameters.find(parameter.parameterName);
        std::string value =
            given != inputParameters.end() ? given->second : parameter.parameterValue;
        // Defaults are stripped as well as given values. This comes before the encoding, which
        // could change the characters the pieces are meant to match.
        for (const std::string& piece : parameter.sanitizedCharacters) EraseAll(value, piece);
        if (parameter.isPath) {
            path += engine::PercentEncode(value) + "/";
            continue;
        }
        // The first query parameter written opens with "?" and later ones with "&"; path
        // parameters do not count, as they skip this part.
        query += query.empty() ? "?" : "&";
        query += engine::PercentEncode(parameter.parameterName);
        if (!value.empty()) query += "=" + engine::PercentEncode(value);
    }
    while (!path.empty() && path.back() == '/') path.pop_back();
    std::string text = url.scheme + "://" + url.host;
    if (!path.empty()) text += "/" + path;
    return text + query;
}

// Reads the scheme, host and query. Returns nothing if the text is no absolute URI or if one name
// or value fails to decode, so a link is never half read.
std::optional<DeepLinkUrl> DeepLinkHelper::Deserialize(const std::string& text) {
    const std::optional<engine::UriParts> uri = engine::ParseAbsoluteUri(text);
    if (!uri) return std::nullopt;
    DeepLinkUrl url;
    url.scheme = uri->scheme;
    url.host = uri->host;
    size_t start = 0;
    while (start <= uri->query.size() && !uri->query.empty()) {
        // With no further "&", find gives npos and min turns it into the end of the query. Then
        // start becomes size + 1, which ends the loop.
        const size_t end = std::min(uri->query.find('&', start), uri->query.size());
        const std::string_view pair = std::string_view(uri->query).substr(start, end - start);
        start = end + 1;
        const size_t equals = pair.find('=');
        // A piece without "=" is passed over, including the empty one after a trailing "&".
        if (equals == std::string_view::npos) continue;
        const auto name = engine::FormDecode(pair.substr(0, equals));
        const auto value = engine::FormDecode(pair.substr(equals + 1));
        if (!name || !value) return std::nullopt;
        auto same = std::find_if(url.parameters.begin(), url.parameters.end(),
                                 [&](const auto& p) { return p.parameterName == *name; });
        if (same != url.parameters.end()) {
            // Repeated names are joined in order, so "a=1&a=2" gives one parameter a with the
            // value "1,2".
            same->parameterValue += "," + *value;
        } else {
            DeepLinkUrlParameter parameter;
            parameter.parameterName = *name;
            parameter.parameterValue = *value;
            url.parameters.push_back(std::move(parameter));
        }
    }
    return url;
}

std::string AddFriendDeepLinkGenerator::GenerateUrl(const DeepLink& deepLink) const {
    return DeepLinkHelper::Serialize(deepLink,
                                     {{ProfileEventArgs::SocialIdParameterName, _args.socialId}});
}

void DeepLinkManager::OnStart() {
    _isGameStarted = false;
    pendingDeepLinks.clear();
    // Subscribing comes before the stored links are read. Links handled while _isGameStarted is
    // false are only queued.
    Subscribe(true);
    const std::string& launch = platform::DeepLinks::Current().AbsoluteUrl();
    if (!launch.empty()) OnDeepLinkActivated(launch);
    // Read after the launch link. The queue keeps the first link of a kind, so the launch link
    // wins over a deferred one of the same kind.
    if (AdjustProvider* attribution = Attribution()) {
        const auto& deferred = attribution->CurrentDeferredDeeplink();
        if (deferred && !deferred->empty()) OnDeepLinkActivatedAdjust(*deferred);
    }
    SetIsStarted(true);
}

void DeepLinkManager::DoDestroy() {
    Subscribe(false);
    AScriptableManager::DoDestroy();
}

// Each handler is removed before it is added, so calling this twice with true does not leave it
// bound twice. With false only the removal is done.
void DeepLinkManager::Subscribe(bool subscribe) {
    using Platform = void (DeepLinkManager::*)(const std::string&);
    auto& links = platform::DeepLinks::Current().OnLinkActivated();
    // OnDeepLinkActivated has two overloads, and the cast picks the one that takes just the text.
    links.Remove(this, static_cast<Platform>(&DeepLinkManager::OnDeepLinkActivated));
    if (subscribe) links.Add(this, static_cast<Platform>(&DeepLinkManager::OnDeepLinkActivated));
    if (AdjustProvider* attribution = Attribution()) {
        const engine::Callback<void(const std::string&)> deferred(
            this, &DeepLinkManager::OnDeepLinkActivatedAdjust);
        attribution->RemoveOnDeferredDeeplink(deferred);
        if (subscribe) attribution->AddOnDeferredDeeplink(deferred);
    }
    if (GameManager* game = GameManager::Instance()) {
        game->onStartFinishedEvents.Remove(this, &DeepLinkManager::OnGameStarted);
        if (subscribe) game->onStartFinishedEvents.Add(this, &DeepLinkManager::OnGameStarted);
    }
}

void DeepLinkManager::OnDeepLinkActivated(const std::string& url) {
    OnDeepLinkActivated(url, std::make_shared<const DeepLinkEventArgs>());
}

void DeepLinkManager::OnDeepLinkActivatedAdjust(const std::string& url) {
    OnDeepLinkActivated(url, std::make_shared<const DeepLinkEventArgs>());
}

void DeepLinkManager::OnDeepLinkActivated(const std::string& text,
                                          std::shared_ptr<const DeepLinkEventArgs> eventArgs) {
    std::optional<DeepLinkUrl> url = DeepLinkHelper::Deserialize(text);
    if (!url) {
        engine::Log::Warning("The link " + Shown(text) + " cannot be read; it is dropped",
                             kEmitter);
        return;
    }
    // The first match in registration order wins, so a link with more required parameters has to
    // stand before a broader one with the same scheme and host.
    const auto kind = std::find_if(
        _registeredDeepLinks.begin(), _registeredDeepLinks.end(),
        [&](const engine::Ref<DeepLink>& each) { return each && each->Matches(*url); });
    if (kind == _registeredDeepLinks.end()) {
        engine::Log::Warning("No link of the game matches " + Shown(text) + "; it is dropped",
                             kEmitter);
        return;
    }
    url->eventArgs = std::move(eventArgs);
    // The queue holds one link per kind. If two of the same kind come before the game has started,
    // the first is kept and the second is dropped.
    const bool queued =
        std::any_of(pendingDeepLinks.begin(), pendingDeepLinks.end(),
                    [&](const auto& pending) { return pending.first.Get() == kind->Get(); });
    if (!queued) pendingDeepLinks.emplace_back(*kind, std::move(*url));
    ProcessPendingDeepLink();
}

void DeepLinkManager::OnGameStarted() {
    _isGameStarted = true;
    ProcessPendingDeepLink();
}

void DeepLinkManager::ProcessPendingDeepLink() {
    if (!_isGameStarted || pendingDeepLinks.empty()) return;
    // The queue is moved out before the loop because Activate may lead to a new link being queued,
    // which would upset a loop over pendingDeepLinks itself.
    auto pending = std::move(pendingDeepLinks);
    pendingDeepLinks.clear();
    for (auto& [kind, url] : pending) {
        // The kind is tested again because its object may have gone while the link waited.
        if (kind) kind->Activate(url);
    }
}

// Takes the text out of deeplinkUrl, so the field must be set again before each call. The link
// then goes the usual way and waits if the game has not started.
void DeepLinkManager::ForceDeepLink() {
    const std::string url = std::move(deeplinkUrl);
    deeplinkUrl.clear();
    OnDeepLinkActivated(url);
}

REGISTER_TYPE(DeepLinkUrlParameter) {
    type.Field("parameterName", &DeepLinkUrlParameter::parameterName);
    type.Field("parameterValue", &DeepLinkUrlParameter::parameterValue, engine::Optional);
    type.Field("isPath", &DeepLinkUrlParameter::isPath, engine::Optional);
    type.Field("otaOnly", &DeepLinkUrlParameter::otaOnly, engine::Optional);
    type.Field("sanitizedCharacters", &DeepLinkUrlParameter::sanitizedCharacters, engine::Optional);
}

REGISTER_TYPE(DeepLinkUrl) {
    type.Field("scheme", &DeepLinkUrl::scheme, engine::Optional);
    type.Field("host", &DeepLinkUrl::host, engine::Optional);
    type.Field("parameters", &DeepLinkUrl::parameters, engine::Optional);
}

REGISTER_TYPE(DeepLink) {
    type.FullName("Game.Social.DeepLink");
    type.Field("baseUrl", &DeepLink::baseUrl);
    type.Field("aliasUrl", &DeepLink::aliasUrl, engine::Optional);
}

REGISTER_TYPE(DeepLinkManager, AScriptableManager) {
    type.FullName("Game.Social.DeepLinkManager");
    type.Field("_registeredDeepLinks", &DeepLinkManager::_registeredDeepLinks);
    type.Field("deeplinkUrl", &DeepLinkManager::deeplinkUrl, engine::Optional);
    type.Method("ForceDeepLink", &DeepLinkManager::ForceDeepLink);
}

}  // namespace game::social
