#include "platform/games_service.h"

#include "platform/device_identity.h"

#include "engine/base/shared_secrets.h"

namespace platform {

namespace {
struct State {
    GamesService::StandIn standIn;
    GamesServiceUser user;
    bool active = false;
};
State& Current() {
    static State state;
    return state;
}
}  // namespace

void GamesService::Activate() { Current().active = true; }

void GamesService::SetDebugLogging(bool) {}

void GamesService::Authenticate(std::function<void(bool success, std::string info)> done) {
    State& state = Current();
    if (!state.standIn.answers) return;
    if (!state.standIn.succeed) {
        state.user = GamesServiceUser();
        done(false, state.standIn.info);
        return;
    }
    state.user.id =
        state.standIn.id.empty() ? "GP_" + DeviceIdentity::DeviceId() : state.standIn.id;
    state.user.userName = state.standIn.userName;
    state.user.authenticated = true;
    // The stand-in vouches with the secrets that it shares with the local back end, as a real
    // service signs the identity it hands the game.
    state.user.idSignature = engine::SharedSecrets::LoadOrCreate().VouchFor(state.user.id);
    done(true, "");
}

const GamesServiceUser& GamesService::LocalUser() { return Current().user; }

void GamesService::SetStandIn(StandIn standIn) { Current().standIn = std::move(standIn); }

void GamesService::Reset() { Current() = State(); }

}  // namespace platform
