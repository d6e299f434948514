/*
 * Carries out friend changes and Facebook linking as calls to the game-server client, and
 * translates the client's friend records into the game's own states. The operations share one
 * path: ConnectionOf takes the connection of the last login, AsyncGetSession supplies a session,
 * and the client call follows with it, so a login must have succeeded first. Ordinary failures are
 * caught and written into the answer, while a cancellation leaves the task as an exception.
 */
#include "social/package/friend_module.h"

#include "platform/game_server/game_server_client.h"
#include "social/package/auth_module.h"
#include "social/package/notification_module.h"
#include "social/package/request_module.h"

namespace pellwick::social {

namespace gs = platform::gameserver;

REGISTER_TYPE(AFriendModule, AModule) {}

REGISTER_TYPE(GameServerFriendModule, AFriendModule) {
    type.Field("_gameServerAuthModule", &GameServerFriendModule::_gameServerAuthModule);
    type.Field("_gameServerProfileModule", &GameServerFriendModule::_gameServerProfileModule,
               engine::Optional);
    type.Field("_gameServerNotificationModule",
               &GameServerFriendModule::_gameServerNotificationModule, engine::Optional);
    type.Field("_gameServerRequestModule", &GameServerFriendModule::_gameServerRequestModule,
               engine::Optional);
}

namespace {

// Returns its own shared_ptr, so the connection outlives the caller's awaits even if a later login
// puts another one in the module. A null module and a missing login end in the same exception,
// which becomes a failed answer because the callers are inside their try block here.
std::shared_ptr<GameServerConnection> ConnectionOf(const engine::Ref<GameServerAuthModule>& auth) {
    const std::shared_ptr<GameServerConnection> connection =
        auth ? auth->GameServerConnection() : nullptr;
    if (!connection) throw std::logic_error("The game server needs a login first");
    return connection;
}

}  // namespace

engine::Task<FriendsResponse> GameServerFriendModule::AddFriends(
    std::vector<std::shared_ptr<ASocialProfile>> friendProfiles) {
    co_return co_await ChangeFriends(std::move(friendProfiles), true);
}

engine::Task<FriendsResponse> GameServerFriendModule::DeleteFriends(
    std::vector<std::shared_ptr<ASocialProfile>> friendProfiles) {
    co_return co_await ChangeFriends(std::move(friendProfiles), false);
}

// AddFriends and DeleteFriends differ only in the client call picked by `add`. The answer starts
// as OK, the default of FriendsResponse, so only a failure has to change it.
engine::Task<FriendsResponse> GameServerFriendModule::ChangeFriends(
    std::vector<std::shared_ptr<ASocialProfile>> profiles, bool add) {
    FriendsResponse response;
    std::exception_ptr failure;
    try {
        const auto connection = ConnectionOf(_gameServerAuthModule);
        const auto session = co_await connection->AsyncGetSession();
        std::vector<std::string> ids;
        for (const auto& profile : profiles)
            ids.push_back(profile ? profile->userId.value_or("") : "");
        if (add) {
            co_await connection->Client()->AddFriendsAsync(session, ids);
        } else {
            co_await connection->Client()->DeleteFriendsAsync(session, ids);
        }
    } catch (const engine::OperationCanceled&) {
        // This handler must stand before the catch-all, which would otherwise turn a cancelled
        // task into a KO answer.
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        response.status = ResponseStatus::KO;
        response.errorMessage = RequestResponseExtension::ErrorText(failure);
    }
    co_return response;
}

engine::Task<RequestResponse> GameServerFriendModule::LinkFacebook(std::string userToken,
                                                                   std::optional<bool> import) {
    RequestResponse response;
    std::exception_ptr failure;
    try {
        const auto connection = ConnectionOf(_gameServerAuthModule);
        const auto session = co_await connection->AsyncGetSession();
        co_await connection->Client()->LinkFacebookAsync(session, userToken, import);
        response.status = ResponseStatus::OK;
    } catch (const engine::OperationCanceled&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    // Only the message: the status stays KO and the code 0.
    if (failure) response.message = RequestResponseExtension::ErrorText(failure);
    co_return response;
}

engine::Task<RequestResponse> GameServerFriendModule::UnLinkFacebook(std::string userToken) {
    RequestResponse response;
    std::exception_ptr failure;
    try {
        const auto connection = ConnectionOf(_gameServerAuthModule);
        const auto session = co_await connection->AsyncGetSession();
        co_await connection->Client()->UnlinkFacebookAsync(session, userToken);
        response.status = ResponseStatus::OK;
    } catch (const engine::OperationCanceled&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    // Unlike LinkFacebook, which fills in the message alone, this hands the answer to
    // FromException to describe the failure.
    if (failure) RequestResponseExtension::FromException(response, failure);
    co_return response;
}

// The client's numbers sit one below those of SocialFriendStatus, so a plain cast would be wrong:
// record state 2 becomes InviteReceived, whose value is 3, where a cast would give InviteSent. A
// number outside 0 to 3 becomes None.
SocialFriendState GameServerFriendModule::GetSocialFriendState(const gs::Friend& record) {
    SocialFriendState state;
    switch (record.state) {
        case 0:
            state.status = SocialFriendStatus::Friend;
            break;
        case 1:
            state.status = SocialFriendStatus::InviteSent;
            break;
        case 2:
            state.status = SocialFriendStatus::InviteReceived;
            break;
        case 3:
            state.status = SocialFriendStatus::Blocked;
            break;
        default:
            state.status = SocialFriendStatus::None;
            break;
    }
    // A time that does not parse leaves lastUpdate at its default, and the status still stands.
    if (const auto time = engine::DateTime::Parse(record.updateTime, engine::ZoneRule::ToLocal))
        state.lastUpdate = *time;
    return state;
}

}  // namespace pellwick::social
