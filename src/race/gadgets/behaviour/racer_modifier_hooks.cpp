// A racer's modifier, below the in-race gadgets, reaches its gadget's states and graphics
// through these.
#include <memory>
#include <vector>

#include "race/gadgets/behaviour/gadget_behaviour.h"
#include "race/gadgets/behaviour/gadget_states.h"
#include "race/gadgets/graphics/graphic_gadget_behaviour.h"
#include "race/runtime/characters/character_modifier.h"
#include "race/runtime/characters/modifier_gadgets.h"

namespace game {
namespace {

// Collects the gadget's state builders into `hooked` and adds the modifier's enter and leave
// listeners to them. The lambdas hold a bare pointer to the modifier, so `Unhook` has to run
// before the modifier is destroyed.
void Hook(CharacterModifier& modifier, GadgetBehaviour& gadget, ModifierGadgets::Hooked& hooked) {
    CharacterModifier* const listener = &modifier;
    hooked.addSpeed.clear();
    for (auto* state : gadget.GetAllStateBuildersByType<GadgetAddSpeedStateBuilder>()) {
        hooked.addSpeed.emplace_back(state);
        // A builder with no values, or whose first value is below 1, stays in the list but gets no
        // listeners. Values starting at 1.2 are hooked, values starting at 0.8 are not.
        if (!state->IsPositiveAddSpeedState()) continue;
        state->enterStateEvent.Add(listener, "add speed on", [listener](GadgetData entered) {
            listener->OnAddSpeedStateEnter(entered);
        });
        state->leaveStateEvent.Add(listener, "add speed off", [listener](GadgetData left) {
            listener->OnAddSpeedStateLeave(left);
        });
    }
    hooked.useCount.clear();
    for (auto* state : gadget.GetAllStateBuildersByType<GadgetConsumeUseCountStateBuilder>()) {
        hooked.useCount.emplace_back(state);
        state->enterStateEvent.Add(listener, "use count on", [listener](GadgetData entered) {
            listener->OnAddUseCountStateEnter(entered);
        });
        state->leaveStateEvent.Add(listener, "use count off", [listener](GadgetData left) {
            listener->OnAddUseCountStateLeave(left);
        });
    }
}

// Takes off what `Hook` added. An event finds its listener by the modifier's address together with
// the text label, so both must match those used in `Hook` exactly.
void Unhook(CharacterModifier& modifier, const ModifierGadgets::Hooked& hooked) {
    for (const auto& state : hooked.addSpeed) {
        // A reference may be empty by now, and a builder that fails the test for a positive bonus
        // was given no listeners.
        if (!state || !state->IsPositiveAddSpeedState()) continue;
        state->enterStateEvent.Remove(&modifier, "add speed on");
        state->leaveStateEvent.Remove(&modifier, "add speed off");
    }
    for (const auto& state : hooked.useCount) {
        if (!state) continue;
        state->enterStateEvent.Remove(&modifier, "use count on");
        state->leaveStateEvent.Remove(&modifier, "use count off");
    }
}

// Registration happens while the program's statics are initialised. The comma expression drops the
// result of `Register` and yields true, which gives the constant its value.
[[maybe_unused]] const bool registeredModifierGadgets =
    (ModifierGadgets::Register({
         .hook = &Hook,
         .unhook = &Unhook,
         .dataOf = [](const GadgetBehaviour& gadget) -> const GadgetBehaviourData* {
             return gadget.GetGadgetBehaviourData();
         },
         .equipmentOf = [](const GadgetBehaviourData& data) { return data.equipment; },
         .graphicsOf = [](GadgetBehaviour& gadget) { return gadget.GetGraphicGadgetBehaviour(); },
         .toggleFxs =
             [](GraphicGadgetBehaviour& graphics, bool active,
                const std::vector<engine::Ref<AModifierFx>>& fxs) {
                 graphics.ToggleModifierFxs(active, &fxs);
             },
     }),
     true);

}  // namespace
}  // namespace game
