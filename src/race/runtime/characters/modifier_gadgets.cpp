/*
 * Passes a modifier's requests about gadgets to a table of function pointers that is filled once
 * through Register. Each call tests its own pointer, so an unfilled entry does nothing or gives
 * null, and callers must expect a null result.
 */
#include "race/runtime/characters/modifier_gadgets.h"

#include <stdexcept>

namespace game {
namespace {

ModifierGadgets::Calls& Registered() {
    // Built on first use, because Register runs during static initialisation, when a global in
    // this file might not be constructed yet.
    static ModifierGadgets::Calls calls;
    return calls;
}

}  // namespace

void ModifierGadgets::Register(const Calls& calls) {
    // The hook entry alone marks the table as filled, so a registered set must contain it.
    if (Registered().hook)
        throw std::logic_error("the modifiers' gadget calls are registered twice");
    Registered() = calls;
}

void ModifierGadgets::Hook(CharacterModifier& modifier, GadgetBehaviour& gadget, Hooked& hooked) {
    if (Registered().hook) Registered().hook(modifier, gadget, hooked);
}

void ModifierGadgets::Unhook(CharacterModifier& modifier, const Hooked& hooked) {
    if (Registered().unhook) Registered().unhook(modifier, hooked);
}

const GadgetBehaviourData* ModifierGadgets::DataOf(const GadgetBehaviour& gadget) {
    return Registered().dataOf ? Registered().dataOf(gadget) : nullptr;
}

std::shared_ptr<Equipment> ModifierGadgets::EquipmentOf(const GadgetBehaviourData& data) {
    return Registered().equipmentOf ? Registered().equipmentOf(data) : nullptr;
}

GraphicGadgetBehaviour* ModifierGadgets::GraphicsOf(GadgetBehaviour& gadget) {
    return Registered().graphicsOf ? Registered().graphicsOf(gadget) : nullptr;
}

void ModifierGadgets::ToggleFxs(GraphicGadgetBehaviour& graphics, bool active,
                                const std::vector<engine::Ref<AModifierFx>>& fxs) {
    if (Registered().toggleFxs) Registered().toggleFxs(graphics, active, fxs);
}

}  // namespace game
