#pragma once

#include <vector>

#include "engine/object/ref.h"

namespace engine {

class SceneObject;
class Transform;

/// A piece of behaviour or data on a scene object. It is created with its object and destroyed
/// with it (or alone, by Destroy); it is owned by its scene object.
class Component : public Object {
public:
    SceneObject& GetSceneObject() const { return *_sceneObject; }
    Transform& GetTransform() const;
    /// The object is active and so are all its parents.
    bool IsActiveInHierarchy() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    /// Tells the component that a loader or a clone has set its fields (calls OnFieldsLoaded).
    void NotifyFieldsLoaded() { OnFieldsLoaded(); }

protected:
    Component() = default;

    /// Once, when the component first finds its object active (at creation if it is already).
    virtual void Awake() {}
    /// Once, as the component is destroyed (after OnDisable).
    virtual void OnDestroy() {}
    /// The object became active or inactive in the hierarchy; routines stop on deactivation.
    virtual void OnHierarchyActiveChanged(bool active);
    /// Called after all components of a clone or a loaded prefab are set, before Awake: fix up
    /// state that derives from fields (a Transform's cached matrices, a Behaviour's enabled flag).
    virtual void OnFieldsLoaded() {}

    void OnDestroyed() override;

private:
    friend class SceneObject;
    friend class Behaviour;

    void RunAwake();

    SceneObject* _sceneObject = nullptr;
    bool _awoken = false;
};

}  // namespace engine

// The member templates above need the whole scene object; their definitions come with it, so
// that every file that can call them also instantiates them.
#include "engine/scene/scene_object.h"  // IWYU pragma: export
