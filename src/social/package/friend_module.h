#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/time/date_time.h"
#include "social/package/module.h"
#include "social/package/social_profile.h"

namespace platform::gameserver {
struct Friend;
}

namespace pellwick::social {

class GameServerAuthModule;
class GameServerProfileModule;
class GameServerNotificationModule;
class GameServerRequestModule;

enum class SocialFriendStatus : int32_t {
    None = 0,
    Friend = 1,
    InviteSent = 2,
    InviteReceived = 3,
    Blocked = 4
};

/// A relation of the friend graph and when it last changed.
struct SocialFriendState {
    SocialFriendStatus status = SocialFriendStatus::None;
    engine::DateTime lastUpdate;
};

enum class FriendRequestType : int32_t { Added = 0, Blocked = 1 };

struct FriendsResponse {
    ResponseStatus status = ResponseStatus::OK;
    std::optional<std::string> errorMessage;
};

template <class T>
struct FriendListResponse {
    ResponseStatus status = ResponseStatus::OK;
    std::vector<std::pair<std::shared_ptr<T>, SocialFriendState>> friendlist;
    std::optional<std::string> errorMessage;
};

template <class T>
struct FriendsListResponse {
    std::vector<std::shared_ptr<T>> friends;
};

struct FriendRequest {
    std::string userId;
    bool autoAccept = false;
};

/// The answer of an added friend; `friend` is a keyword here, not in the JSON.
template <class T>
struct AddFriendResponse {
    std::shared_ptr<T> friend_;
};

/// The game server's own friend graph and the link to a social-network account. Outcomes are in
/// the answers; no operation fails its task for an ordinary failure.
class AFriendModule : public AModule {
public:
    virtual engine::Task<FriendsResponse> AddFriends(
        std::vector<std::shared_ptr<ASocialProfile>> friendProfiles) = 0;
    virtual engine::Task<FriendsResponse> DeleteFriends(
        std::vector<std::shared_ptr<ASocialProfile>> friendProfiles) = 0;
    /// `import` unset leaves the client's default.
    virtual engine::Task<RequestResponse> LinkFacebook(std::string userToken,
                                                       std::optional<bool> import = {}) = 0;
    virtual engine::Task<RequestResponse> UnLinkFacebook(std::string userToken) = 0;
};

class GameServerFriendModule : public AFriendModule {
public:
    engine::Task<FriendsResponse> AddFriends(
        std::vector<std::shared_ptr<ASocialProfile>> friendProfiles) override;
    engine::Task<FriendsResponse> DeleteFriends(
        std::vector<std::shared_ptr<ASocialProfile>> friendProfiles) override;
    engine::Task<RequestResponse> LinkFacebook(std::string userToken,
                                               std::optional<bool> import = {}) override;
    engine::Task<RequestResponse> UnLinkFacebook(std::string userToken) override;

    /// The relation a friend record of the client stands for.
    static SocialFriendState GetSocialFriendState(const platform::gameserver::Friend& record);

private:
    REFLECT(GameServerFriendModule);

    engine::Task<FriendsResponse> ChangeFriends(
        std::vector<std::shared_ptr<ASocialProfile>> profiles, bool add);

    engine::Ref<GameServerAuthModule> _gameServerAuthModule;
    engine::Ref<GameServerProfileModule> _gameServerProfileModule;
    engine::Ref<GameServerNotificationModule> _gameServerNotificationModule;
    engine::Ref<GameServerRequestModule> _gameServerRequestModule;
};

}  // namespace pellwick::social
