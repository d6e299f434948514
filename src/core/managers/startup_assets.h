#pragma once

#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/behaviour.h"

namespace game {

/// A scene component that enters each data asset of its list under the asset's exact class,
/// so that services can find their configuration assets by class. Of two assets of one class,
/// the later in the list wins. Main thread only.
class ScriptablesAtStartup : public engine::Behaviour {
public:
    /// The component last created, or null.
    static ScriptablesAtStartup* Instance();

    /// The asset registered under exactly `T`: false and null when there is none; an entry
    /// that is not a `T` throws std::bad_cast.
    template <class T>
    bool TryGetScriptable(T*& scriptable) const;

    void SetScriptables(std::vector<engine::Ref<engine::Object>> scriptables);

protected:
    void Awake() override;

private:
    REFLECT(ScriptablesAtStartup);

    void Fill();
    engine::Object* Find(const engine::TypeInfo& type) const;

    std::vector<engine::Ref<engine::Object>> scriptables;
    std::unordered_map<const engine::TypeInfo*, engine::Ref<engine::Object>> _typeToScriptable;
};

/// A data asset that is driven every frame by an `UpdatableScriptablesManager` of the scene.
class AUpdatableScriptable : public engine::Object {
public:
    bool IsInit() const { return _isInit; }
    /// Runs `DoInit` and marks the asset initialised.
    void Init();
    virtual void DoInit() = 0;
    /// `seconds`: the last frame's game time.
    virtual void DoUpdate(float seconds) = 0;
    virtual void Destroy() = 0;

private:
    REFLECT(AUpdatableScriptable);
    friend class UpdatableScriptablesManager;

    bool _isInit = false;
};

/// Initialises its listed assets when it is created, updates them every frame in list order
/// and destroys them with itself.
class UpdatableScriptablesManager : public engine::Behaviour {
public:
    void SetUpdatableScriptables(std::vector<engine::Ref<AUpdatableScriptable>> assets);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    REFLECT(UpdatableScriptablesManager);

    std::vector<engine::Ref<AUpdatableScriptable>> _updatableScriptables;
};

template <class T>
bool ScriptablesAtStartup::TryGetScriptable(T*& scriptable) const {
    scriptable = nullptr;
    engine::Object* found = Find(engine::TypeOf<T>());
    if (!found) return false;
    scriptable = &dynamic_cast<T&>(*found);
    return true;
}

}  // namespace game
