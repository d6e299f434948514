#pragma once

#include "localserver/http_message.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace localserver {

class Connection;
struct Context;

/// The desktop's stand-in for the social network, under /network/: its accounts with their names
/// and friends, and the access tokens it gives the game's login dialog. Every call but the login
/// names its token as "Authorization: Bearer TOKEN", and is refused with 401 when the token is
/// unknown, revoked or out of date:
///
///   POST /network/login {login, password, permissions}
///        {"accessToken", "expiresIn", "userId", "name", "permissions"}, or 401
///   POST /network/refresh                 a new token for the same account and permissions; the
///                                         one sent stops working
///   GET  /network/me                      {"id", "name"}
///   GET  /network/me/friends              {"data": [{"id", "name"}]}: needs "user_friends"
///   POST /network/logout                  the token stops working
///
/// The database keeps passwords as bcrypt hashes and tokens as digests only.
void HandleNetwork(Context& context, Request request, Respond respond);

/// An account of the stand-in network as the game server sees it.
struct NetworkAccount {
    std::string id;
    std::string name;
    /// The permissions the token was given, separated by commas.
    std::string permissions;
};

/// The account a token stands for; none when it is unknown or revoked, or out of date unless
/// `allowExpired` (an unlink may name an old token of the linked account).
std::optional<NetworkAccount> NetworkAccountOfToken(Connection& connection,
                                                    const std::string& token, int64_t nowSeconds,
                                                    bool allowExpired = false);
/// The account's friends on the network, by name.
std::vector<NetworkAccount> NetworkFriendsOf(Connection& connection, const std::string& accountId);
std::optional<NetworkAccount> NetworkAccountOfId(Connection& connection, const std::string& id);

/// Makes an account of the network (the control port's; a person has no other way): its login,
/// shown name, password and the logins of accounts already made that become its friends, both
/// ways. Throws std::invalid_argument for an empty or taken login, an empty password or name,
/// or an unknown friend.
void AddNetworkAccount(Context& context, const std::string& login, const std::string& name,
                       const std::string& password, const std::vector<std::string>& friends);

}  // namespace localserver
