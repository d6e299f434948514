/*
 * Fills the lobby's gadget panel from one Equipment and switches its buttons. SetEquipment writes
 * the name and description first, then passes tag and rarity sprites through SetSprite and hands
 * the gadget on to the statistics layout. The button state does not come from the gadget: a caller
 * gives it to SetIsUpgradable or HideUpgradeAndInfo, and the later of those calls decides which
 * buttons are visible. Scene references are tested before use, so a panel may lack some of its
 * parts.
 */
#include "gadgets/screens/equipment_description_lobby_ui.h"

#include "core/resources/resource_asset_center.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "gadgets/equipment.h"
#include "gadgets/screens/stats_layout_ui.h"
#include "inventory/rarity/rarity.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {

void EquipmentDescriptionLobbyUi::SetSprite(engine::ui::Image* image,
                                            const std::string& resourceId) const {
    ResourceAssetCenter* center = _resourceAssetCenter.Get();
    if (!image || !center) return;
    // An id with no sprite leaves the image with the one it had.
    if (const auto* sprite = center->GetSpriteByResourceId(resourceId))
        image->SetSprite(sprite->name);
}

void EquipmentDescriptionLobbyUi::SetEquipment(std::shared_ptr<Equipment> gadget) {
    if (engine::ui::Text* name = _equipmentName.Get())
        name->SetText(gadget ? gadget->LocalizedDisplayName() : std::string());
    if (engine::ui::Text* description = _equipmentDescription.Get())
        description->SetText(gadget ? gadget->LocalizedDescription() : std::string());
    // A null gadget empties the name and description only; tags, images and statistics keep their
    // last content.
    if (!gadget) return;
    const Rarity* rarity = gadget->RarityLink();
    if (engine::ui::Text* label = _equipmentRarityTagLabel.Get(); label && rarity)
        label->SetText(uiflow::Localize::Translate(rarity->LocalizedKey()));
    if (!gadget->TagIds().empty())
        SetSprite(_equipmentRarityTagImage.Get(), gadget->TagIds().front());
    if (engine::ui::Text* label = _equipmentCategoryTagLabel.Get();
        label && !gadget->LocalizedTagValues().empty())
        label->SetText(gadget->LocalizedTagValues().front());
    // The lookup id is the prefix joined to the rarity id, so a rarity id of x asks for
    // modifier_card_x.
    if (rarity) SetSprite(_equipmentCategoryTagImage.Get(), PREFIX + rarity->RarityId());
    if (StatsLayoutUi* stats = _statsLayoutUi.Get()) {
        // The move comes last because the rarity and the tag lists above are read through this
        // pointer.
        stats->SetEquipment(
            uiflow::UIFlowManager::GetOpenedConfigOnLayer(uiflow::UILayerIds::PageLayer),
            std::move(gadget));
    }
}

void EquipmentDescriptionLobbyUi::SetIsUpgradable(bool upgradable) {
    if (engine::SceneObject* mark = _equipmentUpgradeImage.Get()) mark->SetActive(upgradable);
    engine::SceneObject* info = _infoButton.Get();
    engine::SceneObject* upgrade = _upgradeButton.Get();
    // Both buttons are needed here: if one is absent the other keeps its state, though the mark
    // has already been switched.
    if (!info || !upgrade) return;
    info->SetActive(!upgradable);
    upgrade->SetActive(upgradable);
}

// Passing false turns both buttons on, so SetIsUpgradable has to follow where just one should be
// visible.
void EquipmentDescriptionLobbyUi::HideUpgradeAndInfo(bool hide) {
    if (engine::SceneObject* info = _infoButton.Get()) info->SetActive(!hide);
    if (engine::SceneObject* upgrade = _upgradeButton.Get()) upgrade->SetActive(!hide);
}

REGISTER_TYPE(EquipmentDescriptionLobbyUi, engine::Behaviour) {
    using engine::FieldFlags;
    using W = EquipmentDescriptionLobbyUi;
    // The registered names are plain strings, so renaming a C++ member does not rename its entry
    // here.
    type.FullName("Game.EquipmentDescriptionLobbyUi");
    type.Field("_resourceAssetCenter", &W::_resourceAssetCenter, FieldFlags::Optional);
    type.Field("_equipmentName", &W::_equipmentName, FieldFlags::Optional);
    type.Field("_equipmentDescription", &W::_equipmentDescription, FieldFlags::Optional);
    type.Field("_equipmentCategoryTagLabel", &W::_equipmentCategoryTagLabel, FieldFlags::Optional);
    type.Field("_equipmentRarityTagLabel", &W::_equipmentRarityTagLabel, FieldFlags::Optional);
    type.Field("_equipmentCategoryTagImage", &W::_equipmentCategoryTagImage, FieldFlags::Optional);
    type.Field("_equipmentRarityTagImage", &W::_equipmentRarityTagImage, FieldFlags::Optional);
    type.Field("_equipmentUpgradeImage", &W::_equipmentUpgradeImage, FieldFlags::Optional);
    type.Field("_statsLayoutUi", &W::_statsLayoutUi, FieldFlags::Optional);
    type.Field("_infoButton", &W::_infoButton, FieldFlags::Optional);
    type.Field("_upgradeButton", &W::_upgradeButton, FieldFlags::Optional);
}

}  // namespace game
