#pragma once

#include <string>

#include "engine/assets/addressables.h"
#include "engine/async/task.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"
#include "ui/flow/payload.h"
#include "ui/flow/ui_flow_behaviours.h"

namespace game::uiflow {

/// Content that a screen makes from an address when it opens: it hears the screen's opening and
/// closing through its host loader.
class IUIFlowAddressableInstance {
public:
    virtual ~IUIFlowAddressableInstance() = default;
    virtual UIIds Id() const = 0;
    virtual void OnOpen(const Payload& payload) = 0;
    virtual void OnClose(const Payload& payload) = 0;
};

/// A screen whose inner content is made from an address at its first opening, under `parent`
/// (the loader itself when unset), while `loadingObject` shows. Later openings reuse the content
/// until `Reset`; every opening and closing is handed on to it. A failed instantiation is
/// logged and the next opening tries again. Main thread only; the instantiation belongs to the
/// loader and ends with it.
class AUIFlowAddressableLoader : public AUIFlowBehaviour {
public:
    void OnOpen(const Payload& payload) override;
    void OnClose(const Payload& payload) override;
    /// Forgets the content and destroys what was made; the next opening makes it again.
    void Reset();

    /// The address of the content for this payload.
    virtual std::string GetPrefabKey(const Payload& payload) const = 0;
    /// Called once the content is made, before its opening.
    virtual void OnInstantiated() {}

    /// The instantiation under way or done: true when the content is there. An invalid task
    /// before the first opening.
    const engine::Task<bool>& LoadHandle() const { return _handle; }
    bool IsInstantiated() const { return _isInstantiated && _instanceObject; }

    engine::Ref<engine::Transform> parent;
    engine::AssetReference defaultAsset;
    engine::Ref<engine::SceneObject> loadingObject;

protected:
    /// The content's component on what was made, or null when it has none.
    virtual IUIFlowAddressableInstance* FindInstance(engine::SceneObject& made) const = 0;
    IUIFlowAddressableInstance* LoadedInstance() const;

private:
    REFLECT(AUIFlowAddressableLoader);

    engine::Task<bool> Instantiate(std::string key, Payload payload);
    void ShowLoading(bool shown);

    engine::Task<bool> _handle;
    bool _isInstantiated = false;
    engine::Ref<engine::SceneObject> _instanceObject;
    engine::Ref<engine::Behaviour> _instance;
};

/// The loader of content whose root holds a `T` (a behaviour that is an
/// `IUIFlowAddressableInstance`).
template <class T>
class UIFlowAddressableLoader : public AUIFlowAddressableLoader {
public:
    /// The content, or null before it is made or after a reset.
    T* Instance() const { return dynamic_cast<T*>(LoadedInstance()); }

protected:
    IUIFlowAddressableInstance* FindInstance(engine::SceneObject& made) const override {
        return made.GetComponent<T>();
    }
};

}  // namespace game::uiflow
