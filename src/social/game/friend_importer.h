#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/object/ref.h"

namespace game::social {

class FriendListManager;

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

/// Finds the player's friends through the social network's SDK: a log-in asking for the friend
/// list, whose token the game server reads the friends with ("import_facebook_friends"), and an
/// automatic import at most once per the settings' delay, which refreshes the token first.
///
/// The token is a credential: it lives in the device's credential store under "FBConnection"
/// and nowhere else, and is never logged, shown or uploaded. A token that earlier builds kept
/// in the clear under the same key (in the player's data, or in the device-only store) is moved
/// there on first use and its plain copies are deleted. Lives as long as the friend list manager
/// that makes it; main thread only.
class FacebookFriendImporter : public IFriendImporter {
public:
    static constexpr const char* FRIENDLIST_PERMISSION = "user_friends";
    static constexpr const char* FB_CONNECTION_CACHE_KEY = "FBConnection";
    static constexpr const char* FB_LAST_AUTO_IMPORT_CACHE_KEY = "FBLastAutoImport";
    static constexpr const char* FB_LAST_AUTO_IMPORT_CACHE_KEY_OBJ = "FBLastAutoImport_obj";
    static constexpr const char* LOG_EMITTER = "FacebookFriendImporter";

    /// The stored form of the last automatic import time.
    struct DTO {
        int64_t LastAutoImportTime = 0;
    };

    /// Initialises the SDK with the settings' application id and client token when it is not
    /// yet, and forgets the token whenever the manager reports the network unlinked.
    FacebookFriendImporter(ImporterInitSettings initSettings, FriendListManager* friendListManager);
    ~FacebookFriendImporter() override;

    bool IsConnected() const override { return !Token().empty(); }
    void TryImportFriends(bool isAuto) override;
    void CancelConnection(std::function<void(const std::string&)> callback) override;

    /// Hands the token to the friend list manager's import; keeps it only when that succeeds.
    engine::Task<bool> Import(std::string token, bool isAuto);

    /// The held token; empty when none.
    std::string Token() const;
    /// Keeps the token; an empty one deletes it.
    void SetToken(const std::string& token);
    /// Unix seconds of the last automatic import; 0 when never.
    int64_t LastAutoImportTime() const;
    void SetLastAutoImportTime(int64_t seconds);

private:
    static engine::Task<bool> ImportTask(FacebookFriendImporter* host, std::shared_ptr<bool> alive,
                                         engine::Ref<FriendListManager> manager, std::string token,
                                         bool isAuto);
    void OnFacebookConnectionUpdate(bool isConnected);
    void ImportWithResultToken(const std::string& resultToken, bool isAuto);

    ImporterInitSettings _initSettings;
    engine::Ref<FriendListManager> _friendListManager;
    // Cleared as the importer goes, so that an answer arriving later touches nothing.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    // What the credential store holds, read once: the rows ask for it one by one.
    mutable std::optional<std::string> _token;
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
