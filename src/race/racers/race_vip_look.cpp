/*
 * Forwards the race's VIP questions to function pointers that Register installs. Each query tests
 * its own pointer first, so a partly filled set works: a missing answer is false, or white for the
 * colour.
 */
#include "race/racers/race_vip_look.h"

#include <stdexcept>

namespace game {
namespace {

// A function-local static is created on first use, so registration also works from another
// source's static initialiser.
RaceVipLook::Calls& Installed() {
    static RaceVipLook::Calls calls;
    return calls;
}

bool& Registered() {
    static bool registered = false;
    return registered;
}

}  // namespace

void RaceVipLook::Register(const Calls& calls) {
    // The flag marks the registration, not the pointers, so even an empty set uses up the single
    // one allowed.
    if (Registered()) throw std::logic_error("RaceVipLook is registered twice");
    Registered() = true;
    Installed() = calls;
}

bool RaceVipLook::IsPlayerVip() { return Installed().isPlayerVip && Installed().isPlayerVip(); }

bool RaceVipLook::IsAIVip(int32_t trophies) {
    return Installed().isAIVip && Installed().isAIVip(trophies);
}

bool RaceVipLook::GoldenNameAvailable() {
    return Installed().goldenNameAvailable && Installed().goldenNameAvailable();
}

bool RaceVipLook::GoldenNameActive() {
    return Installed().goldenNameActive && Installed().goldenNameActive();
}

engine::render::Color32 RaceVipLook::MainColor() {
    return Installed().mainColor ? Installed().mainColor() : engine::render::Color32{255, 255, 255, 255};
}

}  // namespace game
