#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/managers/manager.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"

namespace game::social {

/// Data attached to a link when it is activated; the links from outside carry the empty ones.
struct DeepLinkEventArgs {
    virtual ~DeepLinkEventArgs() = default;
};

/// The arguments of a player's links: the game-server user id of the player they show.
struct ProfileEventArgs : DeepLinkEventArgs {
    static constexpr const char* SocialIdParameterName = "socialId";
    std::string socialId;
};

struct DeepLinkUrlParameter {
    std::string parameterName;
    /// In a kind's settings, the value written when the caller gives none.
    std::string parameterValue;
    /// Written as a path segment instead of a query parameter.
    bool isPath = false;
    /// Never written by the game, yet required when matching.
    bool otaOnly = false;
    /// Texts removed from the value before it is written.
    std::vector<std::string> sanitizedCharacters;
};

/// A link as its scheme, host and parameters.
struct DeepLinkUrl {
    std::string scheme = "quorvane";
    std::string host = "link";
    std::vector<DeepLinkUrlParameter> parameters;
    std::shared_ptr<const DeepLinkEventArgs> eventArgs;

    bool IsValid() const { return !scheme.empty() && !host.empty(); }
    /// The first parameter of that name (exact comparison).
    bool TryGetParameter(const std::string& parameterName,
                         const DeepLinkUrlParameter*& parameter) const;
};

/// A kind of link the game writes and reacts to: the address it matches, another address that
/// leads to the game for the links it writes, and the event raised with each matched link.
class DeepLink : public engine::Object {
public:
    const DeepLinkUrl& Url() const { return baseUrl; }
    const DeepLinkUrl& AliasUrl() const { return aliasUrl; }
    engine::Signal<const DeepLinkUrl&>& OnLinkActivated() { return _onLinkActivated; }

    /// Same scheme and host as the base address, and every parameter it lists present.
    bool Matches(const DeepLinkUrl& url) const;
    void Activate(const DeepLinkUrl& url) { _onLinkActivated.Invoke(url); }

    DeepLinkUrl baseUrl;
    /// Unset (no scheme or host) unless the kind has another address.
    DeepLinkUrl aliasUrl{"", "", {}, nullptr};

private:
    engine::Signal<const DeepLinkUrl&> _onLinkActivated;
};

/// Writes and reads the text of links.
class DeepLinkHelper {
public:
    /// The kind's alias address when valid, else its base, with the given values in place of
    /// the defaults; characters a URI may not hold are percent-encoded.
    static std::string Serialize(const DeepLink& deepLink,
                                 const std::map<std::string, std::string>& inputParameters);
    /// None for a text that is not an absolute URI. Parameters come from the query in order of
    /// first appearance, a repeated name's values joined with ","; the path is not read.
    static std::optional<DeepLinkUrl> Deserialize(const std::string& url);
};

/// Builds the text of one kind for its arguments.
template <class TArgs>
class DeepLinkGenerator {
public:
    explicit DeepLinkGenerator(TArgs args) : _args(std::move(args)) {}
    virtual ~DeepLinkGenerator() = default;
    virtual std::string GenerateUrl(const DeepLink& deepLink) const = 0;

protected:
    TArgs _args;
};

/// The add-friend link of a player: "socialId" is the player's user id.
class AddFriendDeepLinkGenerator : public DeepLinkGenerator<ProfileEventArgs> {
public:
    using DeepLinkGenerator::DeepLinkGenerator;
    std::string GenerateUrl(const DeepLink& deepLink) const override;
};

/// Takes the links the platform hands over (at launch, while the game runs, or deferred through
/// the attribution partner), matches each to the first registered kind it fits, holds it until
/// the game has finished starting (one per kind, the first kept), then raises the kind's event.
/// A data-asset manager; main thread only.
class DeepLinkManager : public AScriptableManager {
public:
    void OnDeepLinkActivated(const std::string& url);
    void OnDeepLinkActivatedAdjust(const std::string& url);
    void OnDeepLinkActivated(const std::string& url,
                             std::shared_ptr<const DeepLinkEventArgs> eventArgs);
    void OnGameStarted();
    void ProcessPendingDeepLink();
    /// Handles `deeplinkUrl` as a platform link, then empties it.
    void ForceDeepLink();

    bool IsGameStarted() const { return _isGameStarted; }
    size_t PendingCount() const { return pendingDeepLinks.size(); }

    std::vector<engine::Ref<DeepLink>> _registeredDeepLinks;
    std::string deeplinkUrl;

    void DoDestroy() override;

protected:
    void OnStart() override;

private:
    REFLECT(DeepLinkManager);

    void Subscribe(bool subscribe);

    /// Matched links waiting for the start's end, in the order queued.
    std::vector<std::pair<engine::Ref<DeepLink>, DeepLinkUrl>> pendingDeepLinks;
    bool _isGameStarted = false;
};

}  // namespace game::social
