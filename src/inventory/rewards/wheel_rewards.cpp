/*
 * Forwards each question about a wheel to one process-wide set of function pointers, answering
 * false or null while the pointer it needs is unset.
 */
#include "inventory/rewards/wheel_rewards.h"

#include <stdexcept>

namespace game {
namespace {

WheelRewards::Lookups& Registered() {
    // Built on first use, so a registration made during static initialisation finds it ready.
    static WheelRewards::Lookups lookups;
    return lookups;
}

}  // namespace

void WheelRewards::Register(Lookups lookups) {
    if (Registered().exists) throw std::logic_error("the wheels' look-ups are registered twice");
    Registered() = lookups;
}

bool WheelRewards::Exists(const std::string& wheelId) {
    return Registered().exists && Registered().exists(wheelId);
}

ResourcePtr WheelRewards::Draw(const std::string& wheelId) {
    return Registered().draw ? Registered().draw(wheelId) : nullptr;
}

ResourcePtr WheelRewards::BestReward(const std::string& wheelId) {
    return Registered().best ? Registered().best(wheelId) : nullptr;
}

}  // namespace game
