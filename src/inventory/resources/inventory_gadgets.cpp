/*
 * Passes the inventory's questions about gadgets to the function pointers that the gadgets' source
 * registers once, before any are asked. A pointer that is not set gives null, 0, an empty value or
 * none.
 */
#include "inventory/resources/inventory_gadgets.h"

#include <stdexcept>
#include <utility>

namespace game {
namespace {

InventoryGadgets::Calls& Registered() {
    static InventoryGadgets::Calls calls;
    return calls;
}

}  // namespace

void InventoryGadgets::Register(const Calls& calls) {
    // `find` alone marks the table as taken, so a registration has to set it for a second one to
    // be refused.
    if (Registered().find)
        throw std::logic_error("the inventory's gadget calls are registered twice");
    Registered() = calls;
}

std::shared_ptr<Equipment> InventoryGadgets::Find(const std::string& gadgetId) {
    return Registered().find ? Registered().find(gadgetId) : nullptr;
}

std::shared_ptr<Equipment> InventoryGadgets::FindStarted(const std::string& gadgetId) {
    return Registered().findStarted ? Registered().findStarted(gadgetId) : nullptr;
}

const IRarityItem* InventoryGadgets::RarityItem(const Equipment* gadget) {
    // The registered call takes a reference, so a null gadget is stopped here and the result of
    // Find can be passed on unchecked.
    return gadget && Registered().rarityItem ? Registered().rarityItem(*gadget) : nullptr;
}

int32_t InventoryGadgets::Level(const Equipment& gadget) {
    return Registered().level ? Registered().level(gadget) : 0;
}

std::string InventoryGadgets::LocalizedName(const Equipment& gadget) {
    return Registered().localizedName ? Registered().localizedName(gadget) : std::string();
}

uiflow::Payload InventoryGadgets::Payload(std::shared_ptr<Equipment> gadget) {
    // The caller's share of the gadget is moved on to the payload call, not copied.
    return Registered().payload ? Registered().payload(std::move(gadget)) : uiflow::Payload();
}

std::optional<std::string> InventoryGadgets::StringIdOfNumber(int32_t number) {
    return Registered().stringIdOfNumber ? Registered().stringIdOfNumber(number) : std::nullopt;
}

}  // namespace game
