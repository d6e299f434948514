/*
 * Holds one registered function and passes the chosen gadget on to it.
 */
#include "gadgets/player_racer_gadget.h"

#include <stdexcept>
#include <utility>

namespace game {
namespace {

PlayerRacerGadget::Call& Registered() {
    static PlayerRacerGadget::Call call = nullptr;
    return call;
}

}  // namespace

void PlayerRacerGadget::Register(Call call) {
    // Checked before the assignment, so the first call stays in place when a second is refused.
    if (Registered()) throw std::logic_error("the player racer's gadget call is registered twice");
    Registered() = call;
}

void PlayerRacerGadget::Set(std::shared_ptr<Equipment> gadget) {
    if (Registered()) Registered()(std::move(gadget));
}

}  // namespace game
