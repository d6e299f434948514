#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"

namespace game {

/// The pictures of one gadget and the template of the behaviour a racer carries into a race,
/// matched to the gadget's row by its string id. An authored data asset, read-only at run time.
class VisualGadgetSO : public engine::Object {
public:
    /// Where the visual assets are authored, one file per gadget.
    static constexpr const char* FOLDER = "Gadgets/Visuals";

    int32_t UniqueId() const { return _uniqueId; }
    const std::string& UniqueStringId() const { return _uniqueStringId; }
    /// Sprite addresses: the collection card's art, the small icon and the full-size art.
    const std::string& EquipmentCardIcon() const { return _equipmentCardIcon; }
    const std::string& EquipmentIcon() const { return _equipmentIcon; }
    const std::string& EquipmentFullIcon() const { return _equipmentFullIcon; }
    /// The prefab address of the behaviour template; empty when the gadget has none.
    const std::string& GadgetBehaviour() const { return _gadgetBehaviour; }
    /// The prefab address of the gadget's model, put on the champ's bones.
    const std::string& Model() const { return _model; }

    /// Every visual asset authored, loaded on first call, in file order.
    static const std::vector<engine::Ref<VisualGadgetSO>>& All();
    /// The asset whose string id is `id`; null when none is.
    static VisualGadgetSO* FindByStringId(std::string_view id);

    int32_t _uniqueId = 0;
    std::string _uniqueStringId;
    std::string _equipmentCardIcon;
    std::string _equipmentIcon;
    std::string _equipmentFullIcon;
    std::string _gadgetBehaviour;
    std::string _model;

private:
    REFLECT(VisualGadgetSO);
};

}  // namespace game
