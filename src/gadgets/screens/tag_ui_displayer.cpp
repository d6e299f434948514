/*
 * Shows the first tag of a gadget, taking the text from its translated tag values and the icon
 * from the resource centre by tag id. Text and icon are set independently, so a missing widget on
 * one side does not keep the other from updating.
 */
#include "gadgets/screens/tag_ui_displayer.h"

#include "core/resources/resource_asset_center.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "gadgets/equipment.h"

namespace game::uiflow {

// ---- TagUIDisplayer --------------------------------------------------------------------------

void TagUIDisplayer::SetTagFromEquipment(const Equipment& equipment) {
    // Both lists are read at their front below, which is undefined on an empty container, so one
    // empty list is enough to turn back.
    if (equipment.TagIds().empty() || equipment.LocalizedTagValues().empty()) {
        engine::Log::Warning("[TagUIDisplayer.SetTagFromEquipment] Equipment " + equipment.Name() +
                                 " has no tagIds or tagValues",
                             "TagUIDisplayer");
        return;
    }
    if (engine::ui::Text* label = tagText.Get())
        label->SetText(equipment.LocalizedTagValues().front());
    ResourceAssetCenter* center = resourceAssetCenter.Get();
    const engine::render::Sprite* sprite =
        center ? center->GetSpriteByResourceId(equipment.TagIds().front()) : nullptr;
    // Without a centre or a sprite for the id the name set is empty, so the icon of the previous
    // gadget's tag is not kept.
    if (engine::ui::Image* icon = tagImg.Get())
        icon->SetSprite(sprite ? sprite->name : std::string());
}

REGISTER_TYPE(TagUIDisplayer, engine::Behaviour) {
    using T = TagUIDisplayer;
    type.FullName("Game.Uiflow.TagUIDisplayer");
    type.Field("tagImg", &T::tagImg);
    type.Field("tagText", &T::tagText);
    type.Field("resourceAssetCenter", &T::resourceAssetCenter);
}

}  // namespace game::uiflow
