#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

/// An access token of the social network: what lets the game server read the player's friends
/// there. A credential: never logged, shown or uploaded.
struct SocialNetworkAccessToken {
    std::string tokenString;
    /// The player's id on the network.
    std::string userId;
    std::vector<std::string> permissions;
    /// Unix seconds.
    int64_t expirationTime = 0;
};

/// How a log-in or a token refresh ended. `accessToken` is set on success.
struct SocialNetworkLoginResult {
    bool cancelled = false;
    /// Empty unless it failed; says why, without the token or the password.
    std::string error;
    std::optional<SocialNetworkAccessToken> accessToken;
};

/// What the player typed into the network's log-in dialog.
struct SocialNetworkCredentials {
    std::string login;
    std::string password;
};

/// The social network's SDK: initialisation, log-in with read permissions, the current access
/// token and its refresh. On the desktop it is a stand-in that the local server plays (its
/// accounts under /network/): the log-in shows the network's dialog, through the prompt that the
/// game installs, and sends what the player typed to the network, which answers a token; the
/// SDK keeps its current token in the device's credential store, as a phone's SDK keeps it, so
/// that it lasts from one start to the next. Every callback comes on the main thread, once.
class SocialNetwork {
public:
    static bool IsInitialized();
    /// The application's id and client token on the network, and the locale of the network's
    /// dialogs. A second call changes nothing.
    static void Init(std::string appId, std::string clientToken, std::string locale);

    /// Asks the player for their account and logs in asking for the permissions. Cancelled when
    /// the player closes the dialog, or when no dialog can be shown; an error when the network
    /// refuses the account or cannot be reached.
    static void LogInWithReadPermissions(std::vector<std::string> permissions,
                                         std::function<void(SocialNetworkLoginResult)> done);
    /// The token of the last log-in or refresh; none after a log-out or a refused refresh.
    static std::optional<SocialNetworkAccessToken> CurrentAccessToken();
    /// Trades the current token for a new one. Without a current token, or when the network
    /// refuses it, the result has an error and the SDK forgets its token.
    static void RefreshCurrentAccessToken(std::function<void(SocialNetworkLoginResult)> done);
    /// Forgets the current token, and tells the network to revoke it.
    static void LogOut();

    /// Shows the network's log-in dialog with the permissions asked for, and why the last try
    /// was refused (empty at first); `answer` gets what the player typed, or none when they
    /// closed it. A refused account shows the dialog again, as the network's own does.
    using LoginPrompt =
        std::function<void(std::vector<std::string> permissions, std::string refusal,
                           std::function<void(std::optional<SocialNetworkCredentials>)> answer)>;
    /// The dialog's face, which the game's screens provide. Null removes it.
    static void InstallLoginPrompt(LoginPrompt prompt);

    /// The credential under which the SDK keeps its token.
    static constexpr const char* SessionCredential = "network.session";
    /// Forgets the initialisation and the token in memory (tests).
    static void Reset();
};

}  // namespace platform
