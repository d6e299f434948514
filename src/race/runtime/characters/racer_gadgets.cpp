/*
 * Holds one table of function pointers that the gadgets' source fills in, and forwards a call only
 * when its pointer is set.
 */
#include "race/runtime/characters/racer_gadgets.h"

#include <stdexcept>
#include <utility>

namespace game {
namespace {

// A function-local static is built on first use, so registering from another source's static
// initialiser works whatever the initialisation order.
RacerGadgets::Calls& Registered() {
    static RacerGadgets::Calls calls;
    return calls;
}

}  // namespace

void RacerGadgets::Register(const Calls& calls) {
    if (Registered().equip) throw std::logic_error("the racers' gadget calls are registered twice");
    Registered() = calls;
}

void RacerGadgets::Equip(Character& racer, std::shared_ptr<Equipment> gadget, int32_t level) {
    if (Registered().equip) Registered().equip(racer, std::move(gadget), level);
}

void RacerGadgets::EquipPlayer(Character& racer) {
    if (Registered().equipPlayer) Registered().equipPlayer(racer);
}

void RacerGadgets::UnEquipAll() {
    if (Registered().unequipAll) Registered().unequipAll();
}

void RacerGadgets::Destroy(GadgetBehaviour& behaviour) {
    if (Registered().destroy) Registered().destroy(behaviour);
}

}  // namespace game
