#pragma once

#include <memory>
#include <vector>

#include "engine/object/ref.h"

namespace game {

class AModifierFx;
class CharacterModifier;
class Equipment;
class GadgetAddSpeedStateBuilder;
class GadgetBehaviour;
class GadgetBehaviourData;
class GadgetConsumeUseCountStateBuilder;
class GraphicGadgetBehaviour;

/// What a racer's modifier asks of the racer's gadget behaviour, whose states and graphics sit
/// with the in-race gadgets above the race's runtime: their source registers the calls as the
/// program starts (before `main`). Without them a modifier listens to no state, finds no
/// gadget data, graphics or gadget, and lights nothing.
class ModifierGadgets {
public:
    /// The gadget states a modifier listens to, kept so that it can let go of them.
    struct Hooked {
        std::vector<engine::Ref<GadgetAddSpeedStateBuilder>> addSpeed;
        std::vector<engine::Ref<GadgetConsumeUseCountStateBuilder>> useCount;
    };

    struct Calls {
        /// Keeps every add-speed and use-count state of `gadget` in `hooked` and has `modifier`
        /// hear the use-count states and the add-speed states that speed the racer up.
        void (*hook)(CharacterModifier& modifier, GadgetBehaviour& gadget,
                     Hooked& hooked) = nullptr;
        /// Lets go of the states that `hook` listened to.
        void (*unhook)(CharacterModifier& modifier, const Hooked& hooked) = nullptr;
        const GadgetBehaviourData* (*dataOf)(const GadgetBehaviour& gadget) = nullptr;
        std::shared_ptr<Equipment> (*equipmentOf)(const GadgetBehaviourData& data) = nullptr;
        GraphicGadgetBehaviour* (*graphicsOf)(GadgetBehaviour& gadget) = nullptr;
        /// Switches `fxs` on or off on the graphics.
        void (*toggleFxs)(GraphicGadgetBehaviour& graphics, bool active,
                          const std::vector<engine::Ref<AModifierFx>>& fxs) = nullptr;
    };

    /// A second registration throws std::logic_error, which stops such a program as it starts.
    static void Register(const Calls& calls);

    static void Hook(CharacterModifier& modifier, GadgetBehaviour& gadget, Hooked& hooked);
    static void Unhook(CharacterModifier& modifier, const Hooked& hooked);
    static const GadgetBehaviourData* DataOf(const GadgetBehaviour& gadget);
    static std::shared_ptr<Equipment> EquipmentOf(const GadgetBehaviourData& data);
    static GraphicGadgetBehaviour* GraphicsOf(GadgetBehaviour& gadget);
    static void ToggleFxs(GraphicGadgetBehaviour& graphics, bool active,
                          const std::vector<engine::Ref<AModifierFx>>& fxs);
};

}  // namespace game
