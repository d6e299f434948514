/*
 * Indexes assets by exact class for lookup, and passes a scene component's lifetime on to a list
 * of assets. `ScriptablesAtStartup` publishes itself and fills its map in `Awake`;
 * `SetScriptables` rebuilds that map. `UpdatableScriptablesManager` turns its own `Awake`,
 * `Update` and `OnDestroy` into `Init`, `DoUpdate` and `Destroy` on each listed asset that is not
 * null.
 */
#include "core/managers/startup_assets.h"

#include "engine/reflect/type_registry.h"
#include "engine/time/clock.h"

namespace game {
namespace {

engine::Ref<ScriptablesAtStartup>& Registered() {
    static engine::Ref<ScriptablesAtStartup> instance;
    return instance;
}

}  // namespace

ScriptablesAtStartup* ScriptablesAtStartup::Instance() { return Registered().Get(); }

void ScriptablesAtStartup::Awake() {
    Registered() = engine::Ref<ScriptablesAtStartup>(this);
    Fill();
}

void ScriptablesAtStartup::SetScriptables(std::vector<engine::Ref<engine::Object>> assets) {
    scriptables = std::move(assets);
    Fill();
}

void ScriptablesAtStartup::Fill() {
    // Clearing first keeps classes that are absent from a replaced list from still being found.
    _typeToScriptable.clear();
    for (const engine::Ref<engine::Object>& asset : scriptables) {
        // The key is the asset's runtime class, so an asset of a class derived from `T` is not
        // found under `T`.
        if (asset) _typeToScriptable[&asset->GetType()] = asset;
    }
}

engine::Object* ScriptablesAtStartup::Find(const engine::TypeInfo& type) const {
    const auto found = _typeToScriptable.find(&type);
    return found == _typeToScriptable.end() ? nullptr : found->second.Get();
}

void AUpdatableScriptable::Init() {
    // The flag follows the work: `IsInit` is still false inside `DoInit`, and stays false if that
    // throws.
    DoInit();
    _isInit = true;
}

void UpdatableScriptablesManager::SetUpdatableScriptables(
    std::vector<engine::Ref<AUpdatableScriptable>> assets) {
    _updatableScriptables = std::move(assets);
}

void UpdatableScriptablesManager::Awake() {
    // Looping over a copy lets an asset's `Init` call `SetUpdatableScriptables` without
    // invalidating the loop; the new list is first used by the next pass.
    for (const auto& asset : std::vector(_updatableScriptables)) {
        if (asset) asset->Init();
    }
}

void UpdatableScriptablesManager::Update() {
    // Read once, so all assets get the same step within a frame.
    const auto seconds = static_cast<float>(engine::Clock::DeltaTime());
    for (const auto& asset : std::vector(_updatableScriptables)) {
        if (asset) asset->DoUpdate(seconds);
    }
}

void UpdatableScriptablesManager::OnDestroy() {
    for (const auto& asset : std::vector(_updatableScriptables)) {
        if (asset) asset->Destroy();
    }
}

REGISTER_TYPE(ScriptablesAtStartup, engine::Behaviour) {
    type.FullName("Game.ScriptablesAtStartup");
    type.Field("scriptables", &ScriptablesAtStartup::scriptables, engine::Optional);
}

REGISTER_TYPE(AUpdatableScriptable, engine::Object) {}

REGISTER_TYPE(UpdatableScriptablesManager, engine::Behaviour) {
    type.FullName("Game.UpdatableScriptablesManager");
    type.Field("_updatableScriptables", &UpdatableScriptablesManager::_updatableScriptables,
               engine::Optional);
}

}  // namespace game
