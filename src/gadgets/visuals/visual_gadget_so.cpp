/*
 * Loads the authored visual assets of the gadgets once and finds them by string id. The list lives
 * in one registry for the whole program, filled on the first request and refilled when one of its
 * assets has gone. Lookups go through that list, so the first of them may load the folder.
 */
#include "gadgets/visuals/visual_gadget_so.h"

#include <algorithm>

#include "engine/assets/resources.h"
#include "engine/reflect/type_registry.h"

namespace game {
namespace {

struct Registry {
    std::vector<engine::Ref<VisualGadgetSO>> visuals;
    bool loaded = false;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

const std::vector<engine::Ref<VisualGadgetSO>>& VisualGadgetSO::All() {
    Registry& registry = TheRegistry();
    // One reference turned null is enough to reload the whole list, which refills the same vector:
    // do not keep iterators into it across calls.
    const bool gone = std::any_of(registry.visuals.begin(), registry.visuals.end(),
                                  [](const auto& visual) { return !visual; });
    if (registry.loaded && !gone) return registry.visuals;
    registry.visuals.clear();
    for (engine::Object* loaded :
         engine::Resources::LoadAll(FOLDER, engine::TypeOf<VisualGadgetSO>())) {
        // The cast relies on LoadAll being asked for this type only.
        registry.visuals.emplace_back(static_cast<VisualGadgetSO*>(loaded));
    }
    // Set even when nothing was found, so an empty folder is not searched again on each call.
    registry.loaded = true;
    return registry.visuals;
}

// The match is exact, and of two assets with the same id the first in the list wins.
VisualGadgetSO* VisualGadgetSO::FindByStringId(std::string_view id) {
    for (const auto& visual : All()) {
        if (visual->_uniqueStringId == id) return visual.Get();
    }
    return nullptr;
}

REGISTER_TYPE(VisualGadgetSO, engine::Object) {
    type.FullName("Game.VisualGadgetSO");
    type.Field("_uniqueId", &VisualGadgetSO::_uniqueId);
    type.Field("_uniqueStringId", &VisualGadgetSO::_uniqueStringId);
    type.Field("_equipmentCardIcon", &VisualGadgetSO::_equipmentCardIcon);
    type.Field("_equipmentIcon", &VisualGadgetSO::_equipmentIcon);
    type.Field("_equipmentFullIcon", &VisualGadgetSO::_equipmentFullIcon);
    type.Field("_gadgetBehaviour", &VisualGadgetSO::_gadgetBehaviour, engine::FieldFlags::Optional);
    type.Field("_model", &VisualGadgetSO::_model, engine::FieldFlags::Optional);
}

}  // namespace game
