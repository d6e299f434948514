/*
 * Paints a gadget's state onto the upgrade button and turns a tap into a purchase. SetEquipment
 * stores the gadget and fills the labels; OnClickUpgrade later works from that stored gadget and
 * sends the tap to ConfirmPurchase, to TriggerCantBuy or to a flying text. TriggerCantBuy leads
 * back to ConfirmPurchase through a callback, so both routes spend in the same place.
 * ConfirmPurchase makes the grant first and then opens the upgrade popup, handing it the token
 * figures read before the grant.
 */
#include "gadgets/screens/equipment_upgrade_button_ui.h"

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "shop/shop_events.h"
#include "shop/shop_manager.h"

#include <fmt/format.h>

#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_event.h"
#include "gadgets/equipment_manager.h"
#include "gadgets/gadget_badge_calls.h"
#include "gadgets/screens/equipment_upgrade_menu.h"
#include "inventory/currencies/currency.h"
#include "inventory/inventory_events.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/resource_kinds.h"
#include "ui/flow/flying_text/flying_text.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {
namespace {

void Show(const std::vector<engine::Ref<engine::SceneObject>>& objects, bool shown) {
    for (const auto& object : objects) {
        if (object) object->SetActive(shown);
    }
}

// Null while no event bus owner is running, so callers have to test the result.
events::EventBus* Bus() {
    auto* owner = RunningManager<events::EventBusScriptable>();
    return owner ? &owner->GetEventBus() : nullptr;
}

}  // namespace

// The tap listener lasts from Awake to OnDestroy, while the upgrade listener below follows
// OnEnable and OnDisable. Each Add or AddListener here has its matching removal in the opposite
// method.
void EquipmentUpgradeButtonUI::Awake() {
    if (engine::ui::Button* button = upgradeButton.Get())
        button->onClick.Add(this, &EquipmentUpgradeButtonUI::OnClickUpgrade);
}

void EquipmentUpgradeButtonUI::OnDestroy() {
    if (engine::ui::Button* button = upgradeButton.Get())
        button->onClick.Remove(this, &EquipmentUpgradeButtonUI::OnClickUpgrade);
    engine::Behaviour::OnDestroy();
}

// Upgrades announced while the button is disabled are not heard here; the labels then stay as they
// were until the next SetEquipment or FillEquipmentInfo.
void EquipmentUpgradeButtonUI::OnEnable() {
    if (EquipmentEvent* event = onUpgradeItemEvent.Get())
        event->AddListener(this, &EquipmentUpgradeButtonUI::OnUpgradeItem);
}

void EquipmentUpgradeButtonUI::OnDisable() {
    if (EquipmentEvent* event = onUpgradeItemEvent.Get())
        event->RemoveListener(this, &EquipmentUpgradeButtonUI::OnUpgradeItem);
}

void EquipmentUpgradeButtonUI::SetEquipment(std::shared_ptr<Equipment> equipment) {
    // A null gadget is ignored, so the previous one stays both shown and purchasable.
    if (!equipment) return;
    _equipment = equipment;
    FillEquipmentInfo(equipment);
}

void EquipmentUpgradeButtonUI::OnUpgradeItem(std::shared_ptr<Equipment> equipment) {
    FillEquipmentInfo(equipment);
}

// A locked gadget hides all four groups. At the top level just the max-level group shows.
// Otherwise the not-max group shows together with exactly one of the upgradable and not-upgradable
// groups, chosen by the tokens alone; gold affects nothing but the colour of the cost.
void EquipmentUpgradeButtonUI::FillEquipmentInfo(const std::shared_ptr<Equipment>& equipment) {
    if (!equipment) return;
    const bool locked = equipment->IsLocked();
    const bool max = equipment->IsMaxLevel();
    const bool tokensOk = equipment->CanBeUpgrade();
    EquipmentManager* manager = EquipmentManager::Instance();
    const bool goldOk = manager && manager->CanBuyEquipment(*equipment);
    Show(upgradableSceneObjects, tokensOk && !locked && !max);
    Show(notUpgradableSceneObjects, !tokensOk && !locked && !max);
    Show(notMaxLevelSceneObjects, !locked && !max);
    Show(maxLevelSceneObjects, !locked && max);
    if (engine::ui::Text* cost = upgradeCostLabel.Get()) {
        cost->SetText(fmt::format("{0}", equipment->GetCost()));
        // Missing tokens win over missing gold: with both short the index is 0, and it is 1 when
        // gold is the one thing lacking. If priceColors has no such entry, the label keeps its
        // present colour.
        const size_t colour = tokensOk && !goldOk ? 1 : 0;
        if (colour < priceColors.size()) cost->SetColor(priceColors[colour]);
    }
}

void EquipmentUpgradeButtonUI::OnClickUpgrade() {
    // The local copy keeps the gadget alive through the calls below, even if the member is
    // replaced meanwhile.
    const std::shared_ptr<Equipment> equipment = _equipment;
    if (!equipment || equipment->IsLocked() || equipment->IsMaxLevel()) return;
    EquipmentManager* manager = EquipmentManager::Instance();
    if (manager && manager->IsBuyableAndUpgradable(*equipment)) {
        ConfirmPurchase(equipment);
    } else if (equipment->CanBeUpgrade()) {
        // Reached when the tokens suffice but the manager refused the purchase or is not there.
        TriggerCantBuy(equipment);
    } else if (events::EventBus* bus = Bus()) {
        bus->DispatchEvent(FlyingTextEvent(uiflow::Localize::Translate("NO_CARDS"), ""));
    }
}

void EquipmentUpgradeButtonUI::TriggerCantBuy(std::shared_ptr<Equipment> equipment) {
    TransactionEvent* event = cantBuyEvent.Get();
    if (!event) return;
    const Currency* held = gold.Get();
    // With a cost of 500 and 320 gold held, 180 is missing. Without a gold reference the held
    // amount counts as 0, so the whole cost is asked for.
    const int32_t missing = equipment->GetCost() - (held ? held->CurrentValue() : 0);
    // Once the missing gold is bought with gems, the upgrade runs as if it had been affordable,
    // even when the popup that held this button has rebuilt its panel meanwhile.
    event->Invoke(missing, ShopManager::ConvertGoldToGemPrice(missing),
                  [equipment] { ConfirmPurchase(equipment); });
}

void EquipmentUpgradeButtonUI::ConfirmPurchase(std::shared_ptr<Equipment> equipment) {
    if (!equipment) return;
    uiflow::UIFlowManager::CloseElement(uiflow::UIIds::RedirectionPopup);
    // Both are read before anything changes.
    const int32_t milestone = equipment->NextTokenMilestone();
    const int32_t tokens = equipment->CurrentTokenCount();
    const int32_t cost = equipment->GetCost();
    const std::string& id = equipment->UniqueStringId();
    // Both amounts are negated below, so they are checked while still positive. A refusal of
    // either returns before the inventory is touched and before the upgrade popup opens.
    if (!InventoryManager::IsSpendableAmount(cost, "an upgrade of " + id) ||
        !InventoryManager::IsSpendableAmount(milestone, "an upgrade's tokens of " + id))
        return;
    // Spending is written as negative amounts. A cost of 500 and a milestone of 20 give gold -500,
    // upgrades +1, level +1 and tokens -20. Tokens beyond the milestone are not taken: from 25, 5
    // remain.
    std::vector<ResourcePtr> resources = {
        std::make_shared<GoldInventoryResource>(-cost),
        std::make_shared<EquipmentUpgradeInventoryResource>(id, 1),
        std::make_shared<EquipmentLevelInventoryResource>(id, 1),
        std::make_shared<EquipmentTokenInventoryResource>(id, -milestone)};
    InventoryAnalyticsParams analytics;
    analytics.location = ANALYTICS_LOCATION;
    analytics.source = ANALYTICS_SOURCE;
    analytics.costType = "Gold";
    analytics.costValue = static_cast<float>(cost);
    if (InventoryManager* inventory = InventoryManager::Instance())
        inventory->AddResourcesToInventory(resources, RewardsVisibilityParams{}, analytics);
    // The menu treats the gadget's level as already raised, so it must open after the grant. It
    // also can't read the old token figures from the gadget any more, which is why they travel in
    // the payload, in the order of EquipmentUpgradeInfo's fields: count, then milestone.
    EquipmentUpgradeMenu::OpenParam param{equipment, {tokens, milestone}};
    uiflow::UIFlowManager::OpenElement(uiflow::UIIds::EquipmentUpgradePopup,
                                       uiflow::Payload::Of(std::move(param)));
    // Comes after the grant, since the badges depend on the tokens and levels it changes.
    GadgetBadgeCalls::RefreshBar();
}

// The registered names are string literals, so renaming a member does not rename its registration.
REGISTER_TYPE(EquipmentUpgradeButtonUI, engine::Behaviour) {
    using engine::FieldFlags;
    type.FullName("Game.EquipmentUpgradeButtonUI");
    type.Field("upgradeButton", &EquipmentUpgradeButtonUI::upgradeButton);
    type.Field("upgradableSceneObjects", &EquipmentUpgradeButtonUI::upgradableSceneObjects,
               FieldFlags::Optional);
    type.Field("notUpgradableSceneObjects", &EquipmentUpgradeButtonUI::notUpgradableSceneObjects,
               FieldFlags::Optional);
    type.Field("notMaxLevelSceneObjects", &EquipmentUpgradeButtonUI::notMaxLevelSceneObjects,
               FieldFlags::Optional);
    type.Field("maxLevelSceneObjects", &EquipmentUpgradeButtonUI::maxLevelSceneObjects,
               FieldFlags::Optional);
    type.Field("upgradeCostLabel", &EquipmentUpgradeButtonUI::upgradeCostLabel,
               FieldFlags::Optional);
    type.Field("priceColors", &EquipmentUpgradeButtonUI::priceColors, FieldFlags::Optional);
    type.Field("gold", &EquipmentUpgradeButtonUI::gold);
    type.Field("cantBuyEvent", &EquipmentUpgradeButtonUI::cantBuyEvent);
    type.Field("onUpgradeItemEvent", &EquipmentUpgradeButtonUI::onUpgradeItemEvent);
}

}  // namespace game
