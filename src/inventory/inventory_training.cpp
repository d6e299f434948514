/*
 * Keeps one table of function pointers that `Register` fills and both queries read, testing a
 * pointer before calling through it.
 */
#include "inventory/inventory_training.h"

#include <stdexcept>

namespace game {
namespace {

InventoryTraining::Calls& Registered() {
    static InventoryTraining::Calls calls;
    return calls;
}

}  // namespace

void InventoryTraining::Register(const Calls& calls) {
    if (Registered().cardPoints)
        throw std::logic_error("the inventory's training calls are registered twice");
    Registered() = calls;
}

ResourcePtr InventoryTraining::CardPoints(const IInventoryResource& card) {
    return Registered().cardPoints ? Registered().cardPoints(card) : nullptr;
}

std::optional<InventoryTraining::PlayerPower> InventoryTraining::GetPlayerPower() {
    // None has two causes: no call is registered, or the registered call itself returns none.
    return Registered().playerPower ? Registered().playerPower() : std::nullopt;
}

}  // namespace game
