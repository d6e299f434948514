/*
 * Serves authored assets by id and passes inventory gains on to the matching currency asset.
 * OnStart registers the instance and subscribes to the event bus, and DoDestroy takes the
 * subscription back. The lookups keep no tables here: they ask the asset types and the rarity
 * manager at each call.
 */
#include "gadgets/scriptable_manager.h"

#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/reflect/type_registry.h"
#include "gadgets/equipment_rarity_specs.h"
#include "gadgets/visuals/visual_gadget_so.h"
#include "inventory/currencies/currency.h"
#include "inventory/currencies/currency_manager.h"
#include "inventory/inventory_events.h"
#include "inventory/rarity/rarity.h"

namespace game {
namespace {

engine::Ref<ScriptableManager>& Registered() {
    static engine::Ref<ScriptableManager> instance;
    return instance;
}

// Null while no bus owner is running, so each caller tests the result.
events::EventBus* Bus() {
    auto* owner = RunningManager<events::EventBusScriptable>();
    return owner ? &owner->GetEventBus() : nullptr;
}

}  // namespace

ScriptableManager* ScriptableManager::Instance() { return Registered().Get(); }

void ScriptableManager::OnStart() {
    Registered() = engine::Ref<ScriptableManager>(this);
    if (auto* bus = Bus()) {
        bus->AddListener(this, &ScriptableManager::OnInventoryItemAdded);
        // Set only when a bus was there to subscribe to, so that DoDestroy removes just what was
        // added.
        _listening = true;
    }
    SetIsStarted(true);
}

void ScriptableManager::OnInventoryItemAdded(InventoryItemAddedEvent event) {
    if (!event.resource) return;
    CurrencyManager* currencies = CurrencyManager::Instance();
    if (!currencies) return;
    // A resource that matches no currency is passed over, since other items are announced by the
    // same event.
    if (Currency* currency = currencies->GetCurrencyFromResource(*event.resource))
        currency->OnAddCurrency(event.resource->Quantity());
}

VisualGadgetSO* ScriptableManager::IdToVisualGadgetSO(std::string_view stringId) const {
    return VisualGadgetSO::FindByStringId(stringId);
}

VisualGadgetSO* ScriptableManager::GetEquipmentById(int32_t id) const {
    // A linear walk in the order of All; should two assets share an id, the first one wins.
    for (const auto& visual : VisualGadgetSO::All()) {
        if (visual->UniqueId() == id) return visual.Get();
    }
    return nullptr;
}

bool ScriptableManager::TryGetEmojiRarity(std::string_view id, const Rarity*& rarity) {
    const RarityManager* rarities = RarityManager::Instance();
    // The output is written on failure too, so a caller's earlier value never survives a lookup
    // that found nothing.
    rarity = rarities ? rarities->GetRarity(id) : nullptr;
    return rarity != nullptr;
}

EquipmentRaritySpecs* ScriptableManager::GetEquipmentRarityById(std::string_view id) const {
    return EquipmentRaritySpecs::FindById(id);
}

void ScriptableManager::DoDestroy() {
    AScriptableManager::DoDestroy();
    if (!_listening) return;
    if (auto* bus = Bus()) bus->RemoveListener(this, &ScriptableManager::OnInventoryItemAdded);
    // Cleared even when the bus is already gone, so a second call stops at the check above.
    _listening = false;
}

REGISTER_TYPE(ScriptableManager, AScriptableManager) {
    type.FullName("Game.ScriptableManager");
    type.Field("_currencies", &ScriptableManager::_currencies, engine::FieldFlags::Optional);
}

}  // namespace game
