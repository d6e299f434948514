#pragma once

#include <optional>
#include <string>

namespace pellwick::backend::login {

/// The player's session token as the login service stores it, for the clients that send it.
class PlayerSession {
public:
    static constexpr const char* PLAYER_TOKEN = "PellwickAuthToken";

    /// The stored token, or none.
    static std::optional<std::string> GetToken();
    static void SetToken(const std::string& token);
    /// Deletes the token and saves.
    static void LogOut();
    static bool IsLoggedIn();
};

}  // namespace pellwick::backend::login
