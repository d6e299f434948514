#include "core/managers/scriptable_manager.h"

#include "engine/reflect/type_registry.h"

namespace game {
namespace {

engine::Ref<ScriptableManager>& Registered() {
    static engine::Ref<ScriptableManager> instance;
    return instance;
}

}  // namespace

ScriptableManager* ScriptableManager::Instance() { return Registered().Get(); }

void ScriptableManager::OnStart() {
    Registered() = engine::Ref<ScriptableManager>(this);
    // TODO(inventory): subscribe to InventoryItemAddedEvent on the game manager's bus (not taking
    // queued events) and credit the item's currency asset with its quantity through the currency
    // manager's GetCurrencyFromResource.
    SetIsStarted(true);
}

void ScriptableManager::DoDestroy() {
    AScriptableManager::DoDestroy();
    // TODO(inventory): unsubscribe from InventoryItemAddedEvent.
}

REGISTER_TYPE(ScriptableManager, AScriptableManager) { type.FullName("Game.ScriptableManager"); }

}  // namespace game
