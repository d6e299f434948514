#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace game::social {

/// The settings of the social network's importer: its application id, client token, and the
/// hours between two automatic imports.
struct ImporterInitSettings {
    std::string Id;
    std::string Token;
    int32_t autoFetchDelayHours = 24;
};

/// Finds the player's friends on a social network and hands them to the friend list.
class IFriendImporter {
public:
    virtual ~IFriendImporter() = default;
    virtual bool IsConnected() const = 0;
    /// An automatic import happens at most once per the settings' delay.
    virtual void TryImportFriends(bool isAuto) = 0;
    /// Calls `callback` with the held token, only when one is held.
    virtual void CancelConnection(std::function<void(const std::string&)> callback) = 0;
};

/// The importer of a game without the social network: never connected, doing nothing.
class NoFacebookFriendImporter : public IFriendImporter {
public:
    static constexpr const char* LOG_EMITTER = "NoFacebookFriendImporter";

    bool IsConnected() const override { return isConnected; }
    void TryImportFriends(bool) override {}
    void CancelConnection(std::function<void(const std::string&)>) override {}

    bool isConnected = false;
};

struct FacebookName {
    std::string userId;
    std::string facebookName;
};

/// The social-network names of the players the game has met, the first known name of each
/// kept; saved with the player's data under "FacebookNames".
class FacebookNames {
public:
    static constexpr const char* FACEBOOK_NAMES_KEY = "FacebookNames";

    /// The stored names, or a new empty record.
    static std::shared_ptr<FacebookNames> LoadLocal();
    static bool Save(const std::shared_ptr<FacebookNames>& names);

    /// True with the name when the user has a non-empty one.
    bool TryGetValue(const std::string& userId, std::string& name) const;
    /// Keeps the user's first non-empty name: a later one changes nothing.
    void SetValue(const std::string& userId, const std::string& name);

    std::vector<FacebookName> facebookNames;
};

}  // namespace game::social
