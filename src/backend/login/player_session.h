#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/async/task.h"
#include "engine/object/signal.h"

namespace pellwick::backend::login {

/// The player's session token as the login service stores it, for the clients that send it.
class PlayerSession {
public:
    static constexpr const char* PLAYER_TOKEN = "PellwickAuthToken";

    /// The stored token, or none.
    static std::optional<std::string> GetToken();
    /// Writes the stored token into `into`, reusing its room; false, leaving it as it was, when
    /// none is stored.
    static bool CopyToken(std::string& into);
    static void SetToken(const std::string& token);
    /// Deletes the token and saves.
    static void LogOut();
    static bool IsLoggedIn();

    /// Clears a token the server refused and signs in again with the same identity; answers
    /// whether a new token is stored. Set by the login service.
    using Renewal = std::function<engine::Task<bool>()>;
    static void SetRenewal(Renewal renewal);
    /// For a request whose token `refused` the server answered 401: renews the token once for
    /// all the requests refused meanwhile, and answers whether the request may be sent again
    /// with the stored token. False without a renewal, or when signing in again failed.
    static engine::Task<bool> RenewRefusedToken(std::string refused);

    /// Whether the server refuses the player's sign-in: it answered a new login with an error,
    /// or refused a request again after a new login. A connection failure is no refusal. Cleared
    /// by a login the server accepts.
    static bool SignInRefused();
    static void SetSignInRefused(bool refused);
    /// Told each time the sign-in turns refused, so that the player hears of it. Main thread.
    static engine::Signal<>& SignInRefusals();
};

}  // namespace pellwick::backend::login
