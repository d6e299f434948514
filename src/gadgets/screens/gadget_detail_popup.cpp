/*
 * Fills a popup with one gadget and closes it again. Opening turns the payload into a shared
 * gadget, either directly or by looking its id up in the equipment manager, and hands it to
 * `SetEquipment`, which stores it and pushes it into the linked widgets. Ownership decides whether
 * the upgrade button or the locked notice is visible. Closing goes through the flow manager with
 * the same id the popup reports for itself.
 */
#include "gadgets/screens/gadget_detail_popup.h"

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_manager.h"
#include "gadgets/screens/equipment_slot_ui.h"
#include "gadgets/screens/equipment_upgrade_button_ui.h"
#include "gadgets/screens/stats_layout_ui.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {

void GadgetDetailPopup::Awake() {
    uiflow::AUIFlowBehaviour::Awake();
    if (engine::ui::Button* close = closeButton.Get())
        close->onClick.Add(this, &GadgetDetailPopup::OnCloseClick);
}

void GadgetDetailPopup::OnOpen(const uiflow::Payload& payload) {
    // The two payload forms are tried in turn. A plain `Equipment` carries no shared pointer to
    // keep, so its id is used to get one from the manager. Any other payload leaves the popup's
    // contents as they were.
    if (const auto* equipment = payload.TryAs<std::shared_ptr<Equipment>>()) {
        SetEquipment(*equipment);
    } else if (const Equipment* shared = payload.TryAs<Equipment>()) {
        // A payload sharing the gadget itself, as the lobby sends it.
        if (EquipmentManager* manager = EquipmentManager::Instance())
            SetEquipment(manager->GetEquipmentByStringId(shared->UniqueStringId()));
    }
}

void GadgetDetailPopup::SetEquipment(std::shared_ptr<Equipment> equipment) {
    _equipment = std::move(equipment);
    // A null gadget is still stored, so `CurrentEquipment` returns null afterwards, but the
    // widgets keep what they last showed.
    if (!_equipment) return;
    if (EquipmentSlotUI* card = slot.Get()) card->Init(_equipment);
    if (engine::ui::Text* name = nameText.Get()) name->SetText(_equipment->LocalizedDisplayName());
    if (engine::ui::Text* rarity = rarityText.Get()) {
        // Without a linked rarity the text comes from the gadget itself, and the label keeps the
        // colour it already has.
        const Rarity* linked = _equipment->RarityLink();
        rarity->SetText(linked ? uiflow::Localize::Translate(linked->LocalizedKey())
                               : _equipment->LocalizedItemRarity());
        if (linked) rarity->SetColor(linked->RarityColor());
    }
    if (engine::ui::Text* description = descriptionText.Get())
        description->SetText(_equipment->LocalizedDescription());
    uiflow::UIConfig* config = nullptr;
    uiflow::UIFlowManager::TryGetConfig(Id(), config);
    if (StatsLayoutUi* layout = stats.Get()) layout->SetEquipment(config, _equipment);
    // Drives two opposite switches: an owned gadget shows the upgrade button and hides the locked
    // notice, a locked one does the reverse. The button is given the gadget only when it is shown.
    const bool owned = !_equipment->IsLocked();
    if (EquipmentUpgradeButtonUI* upgrade = upgradeButton.Get()) {
        upgrade->GetSceneObject().SetActive(owned);
        if (owned) upgrade->SetEquipment(_equipment);
    }
    if (engine::SceneObject* info = lockedInfo.Get()) info->SetActive(!owned);
}

void GadgetDetailPopup::OnCloseClick() {
    uiflow::UIFlowManager::CloseElement(uiflow::UIIds::RedirectionPopup);
}

REGISTER_TYPE(GadgetDetailPopup, uiflow::AUIFlowBehaviour) {
    using engine::FieldFlags;
    type.FullName("Game.GadgetDetailPopup");
    type.Field("slot", &GadgetDetailPopup::slot);
    type.Field("nameText", &GadgetDetailPopup::nameText);
    type.Field("rarityText", &GadgetDetailPopup::rarityText, FieldFlags::Optional);
    type.Field("descriptionText", &GadgetDetailPopup::descriptionText);
    type.Field("upgradeButton", &GadgetDetailPopup::upgradeButton);
    type.Field("lockedInfo", &GadgetDetailPopup::lockedInfo, FieldFlags::Optional);
    type.Field("stats", &GadgetDetailPopup::stats, engine::FieldFlags::Optional);
    type.Field("closeButton", &GadgetDetailPopup::closeButton, FieldFlags::Optional);
    type.Method("OnCloseClick", &GadgetDetailPopup::OnCloseClick);
}

}  // namespace game
