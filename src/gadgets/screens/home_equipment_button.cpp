/*
 * Keeps the home screen's gadget button in step with the player's equipment: name, icon, level,
 * background, lock state and an upgrade notification. `OnStart` prepares the level prefix,
 * subscribes to the upgrade, pick and inventory events and draws the first state; after that each
 * event handler redraws the parts its event can affect. `_subscribed` guards against a double
 * subscription and also tells `OnEnable` whether the start has been done. A click opens the
 * equipment page.
 */
#include "gadgets/screens/home_equipment_button.h"

#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/animation/animator.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_event.h"
#include "gadgets/equipment_rarity_specs.h"
#include "inventory/inventory_events.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {
namespace {

// Returns null while no bus owner is running, so callers check the result before they add or
// remove a listener.
events::EventBus* Bus() {
    auto* owner = RunningManager<events::EventBusScriptable>();
    return owner ? &owner->GetEventBus() : nullptr;
}

}  // namespace

void HomeEquipmentButton::OnStart() {
    // Must come before the first `SetInfos`, which builds the level text from this translated
    // prefix.
    _localizedEquipmentLevelPrefix = uiflow::Localize::Translate(_equipmentLevelPrefix);
    if (!_subscribed) {
        if (EquipmentEvent* upgrade = OnUpgradeItemEvent.Get())
            upgrade->AddListener(this, &HomeEquipmentButton::OnUpgradeItem);
        if (EquipmentEvent* pick = OnPickItemEvent.Get())
            pick->AddListener(this, &HomeEquipmentButton::OnPickItem);
        if (events::EventBus* bus = Bus())
            bus->AddListener(this, &HomeEquipmentButton::OnAfterInventoryAdd);
        _subscribed = true;
    }
    // May be null, in which case the call below refreshes only the lock state.
    _currentEquipment = Equipments() ? Equipments()->CurrentEquipment() : nullptr;
    SetInfos(_currentEquipment);
    SetNotification();
}

void HomeEquipmentButton::OnEnable() {
    // An enable that comes before `OnStart` does nothing, since the prefix is not translated yet
    // and `OnStart` draws the button itself. Later enables pick up changes made while the button
    // was disabled.
    if (!_subscribed) return;
    SetInfos();
    SetNotification();
}

void HomeEquipmentButton::OnDestroy() {
    // The event assets outlive the main scene; a reload must not leave this button on them.
    Unsubscribe();
    engine::Behaviour::OnDestroy();
}

// Mirrors the subscriptions made in `OnStart`; a listener added there needs its removal here. The
// flag makes a second call, or a call on a button that never started, harmless.
void HomeEquipmentButton::Unsubscribe() {
    if (!_subscribed) return;
    if (EquipmentEvent* upgrade = OnUpgradeItemEvent.Get())
        upgrade->RemoveListener(this, &HomeEquipmentButton::OnUpgradeItem);
    if (EquipmentEvent* pick = OnPickItemEvent.Get())
        pick->RemoveListener(this, &HomeEquipmentButton::OnPickItem);
    if (events::EventBus* bus = Bus())
        bus->RemoveListener(this, &HomeEquipmentButton::OnAfterInventoryAdd);
    _subscribed = false;
}

// Reads the current gadget again from the manager. If there is none, the remembered gadget and the
// whole display, lock state included, stay unchanged.
void HomeEquipmentButton::SetInfos() {
    if (!Equipments()) return;
    if (auto current = Equipments()->CurrentEquipment()) {
        _currentEquipment = current;
        SetInfos(current);
    }
}

void HomeEquipmentButton::SetInfos(const std::shared_ptr<Equipment>& equipment) {
    // Set before the null check, so the lock state follows the number of owned gadgets even when
    // there is no gadget to show.
    SetIsUnlocked(Equipments() && Equipments()->TotalOwnedEquipment() > 0);
    if (!equipment) return;
    if (engine::ui::Text* name = _equipmentName.Get())
        name->SetText(equipment->LocalizedDisplayName());
    if (engine::ui::Image* icon = _equipmentIcon.Get()) icon->SetSprite(equipment->Icon());
    if (engine::ui::Text* level = _equipmentLevel.Get()) {
        // With a prefix of "Lv" and level 7 the label reads "Lv 7".
        level->SetText(_localizedEquipmentLevelPrefix + " " +
                       std::to_string(equipment->ItemLevel()));
    }
    if (engine::ui::Image* background = _bgImg.Get()) {
        if (const EquipmentRaritySpecs* rarity = equipment->equipmentRarity())
            background->SetSprite(rarity->unlockedBg);
    }
}

// Finds the most expensive upgrade among the unlocked gadgets and lights the notification if the
// manager says that this one can be bought. With costs 50, 200 and 200, the second gadget becomes
// the candidate and `maxCost` ends at 200.
void HomeEquipmentButton::SetNotification() {
    // Cleared first, so the notification is off if there is no manager and the method returns
    // early.
    if (engine::animation::Animator* animator = _animator.Get()) animator->SetBool("New", false);
    EquipmentManager* manager = Equipments();
    if (!manager) return;
    equipments = manager->GetAllUnlocked();
    maxCost = 0;
    std::shared_ptr<Equipment> candidate;
    for (const auto& gadget : equipments) {
        if (!gadget->CanBeUpgrade()) continue;
        // Ties keep the earlier gadget; a gadget at its top level costs 0 and never qualifies.
        if (gadget->GetCost() > maxCost) {
            maxCost = gadget->GetCost();
            candidate = gadget;
        }
    }
    // Without a candidate the left side is false and the null pointer is never dereferenced.
    const bool lit = candidate && manager->IsBuyableAndUpgradable(*candidate);
    if (engine::animation::Animator* animator = _animator.Get()) animator->SetBool("New", lit);
}

void HomeEquipmentButton::OnUpgradeItem(std::shared_ptr<Equipment> equipment) {
    // Compares pointers, not ids: the texts are redrawn only if the event carries the very object
    // shown here. The notification is refreshed for an upgrade of any gadget, because its cost
    // takes part in the search.
    if (equipment && equipment == _currentEquipment) SetInfos(equipment);
    SetNotification();
}

void HomeEquipmentButton::OnPickItem(std::shared_ptr<Equipment> equipment) {
    // Picking leaves the notification alone, since the search in `SetNotification` does not look
    // at the current gadget. A null pick clears the remembered gadget but keeps the old name, icon
    // and level on display.
    _currentEquipment = equipment;
    SetInfos(equipment);
}

// The event's content is not used; an addition can change both the owned gadgets and what can be
// afforded, so both parts are read afresh.
void HomeEquipmentButton::OnAfterInventoryAdd(AfterInventoryAddEvent) {
    SetInfos();
    SetNotification();
}

void HomeEquipmentButton::SetIsUnlocked(bool unlocked) {
    if (engine::animation::Animator* animator = _animator.Get())
        animator->SetBool("Unlocked", unlocked);
}

void HomeEquipmentButton::OnClick() {
    uiflow::UIConfig* config = nullptr;
    if (!uiflow::UIFlowManager::TryGetConfig(uiflow::UIIds::EquipmentPage, config)) return;
    uiflow::UIFlowManager::OpenElement(*config);
}

REGISTER_TYPE(HomeEquipmentButton, engine::Behaviour) {
    type.FullName("Game.HomeEquipmentButton");
    type.Field("OnUpgradeItemEvent", &HomeEquipmentButton::OnUpgradeItemEvent);
    type.Field("OnPickItemEvent", &HomeEquipmentButton::OnPickItemEvent);
    type.Field("_equipmentName", &HomeEquipmentButton::_equipmentName,
               engine::FieldFlags::Optional);
    type.Field("_equipmentLevel", &HomeEquipmentButton::_equipmentLevel,
               engine::FieldFlags::Optional);
    type.Field("_equipmentIcon", &HomeEquipmentButton::_equipmentIcon,
               engine::FieldFlags::Optional);
    type.Field("_bgImg", &HomeEquipmentButton::_bgImg, engine::FieldFlags::Optional);
    type.Field("_animator", &HomeEquipmentButton::_animator, engine::FieldFlags::Optional);
    type.Field("_equipmentLevelPrefix", &HomeEquipmentButton::_equipmentLevelPrefix,
               engine::FieldFlags::Optional);
    type.Method("OnStart", &HomeEquipmentButton::OnStart);
    type.Method("SetNotification", &HomeEquipmentButton::SetNotification);
    // `SetInfos` is overloaded, so the cast is needed to select the version without parameters.
    type.Method("SetInfos",
                static_cast<void (HomeEquipmentButton::*)()>(&HomeEquipmentButton::SetInfos));
    type.Method("OnClick", &HomeEquipmentButton::OnClick);
}

}  // namespace game
