#include "backend/login/player_session.h"

#include "engine/storage/preferences.h"

namespace pellwick::backend::login {

std::optional<std::string> PlayerSession::GetToken() {
    if (!engine::Preferences::HasKey(PLAYER_TOKEN)) return std::nullopt;
    return engine::Preferences::GetString(PLAYER_TOKEN);
}

void PlayerSession::SetToken(const std::string& token) {
    engine::Preferences::SetString(PLAYER_TOKEN, token);
    engine::Preferences::Save();
}

void PlayerSession::LogOut() {
    engine::Preferences::DeleteKey(PLAYER_TOKEN);
    engine::Preferences::Save();
}

bool PlayerSession::IsLoggedIn() {
    const auto token = GetToken();
    return token && !token->empty();
}

}  // namespace pellwick::backend::login
