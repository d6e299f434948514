/*
 * Keeps the player's session token in the preferences and gets it renewed when the server refuses
 * it. The renewal itself comes from outside through SetRenewal, and requests refused at the same
 * time share one run of it. Whether the sign-in itself is refused is kept apart from the token, in
 * memory only.
 */
#include "backend/login/player_session.h"

#include "engine/storage/preferences.h"

namespace pellwick::backend::login {
namespace {

PlayerSession::Renewal renewal;
bool signInRefused = false;
// The renewal under way, which later refusals join.
std::optional<engine::Task<bool>> running;

}  // namespace

std::optional<std::string> PlayerSession::GetToken() {
    if (!engine::Preferences::HasKey(PLAYER_TOKEN)) return std::nullopt;
    return engine::Preferences::GetString(PLAYER_TOKEN);
}

bool PlayerSession::CopyToken(std::string& into) {
    return engine::Preferences::CopyString(PLAYER_TOKEN, into);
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

void PlayerSession::SetRenewal(Renewal given) {
    renewal = std::move(given);
    running.reset();
}

// Two requests refused with "t1" share one renewal. A third, refused with "t1" once "t2" is
// stored, gets true without another sign-in.
engine::Task<bool> PlayerSession::RenewRefusedToken(std::string refused) {
    if (!running || running->IsCompleted()) {
        // A request refused with a token that has been replaced since is simply sent again.
        const std::optional<std::string> current = GetToken();
        if (current && !current->empty() && *current != refused) co_return true;
        if (!renewal) co_return false;
        running = renewal();
    }
    // Awaiting a copy keeps this wait valid when SetRenewal resets `running` meanwhile.
    const engine::Task<bool> renewing = *running;
    co_return co_await renewing;
}

bool PlayerSession::SignInRefused() { return signInRefused; }

void PlayerSession::SetSignInRefused(bool refused) {
    // Only the turn from false to true is signalled. The flag is set before the signal, so a
    // listener that reads it sees true.
    const bool turned = refused && !signInRefused;
    signInRefused = refused;
    if (turned) SignInRefusals().Invoke();
}

engine::Signal<>& PlayerSession::SignInRefusals() {
    static engine::Signal<> refusals;
    return refusals;
}

}  // namespace pellwick::backend::login
