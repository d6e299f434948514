#pragma once

#include <string>
#include <vector>

#include "engine/object/ref.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"

namespace engine {
class Transform;
namespace ui {
class RectTransform;
}
}  // namespace engine

namespace pellwick::extensions {

/// Tests and queries on scene objects. Main thread only.
class SceneObjectExtensions {
public:
    /// Absent, or destroyed (from the moment its destruction starts).
    static bool IsDestroyed(const engine::Ref<engine::SceneObject>& o);
    /// The objects of the direct children, in child order.
    static std::vector<engine::SceneObject*> GetChildren(const engine::SceneObject& o);
    /// Puts the object and every descendant on the layer.
    static void SetLayerToAllChildren(engine::SceneObject& o, int layerNumber);
    /// Changes the object's own active flag only when it differs; a destroyed object is left.
    static void SetActiveIfNeeded(const engine::Ref<engine::SceneObject>& o, bool active);
    /// Alive and neither "not editable" (8) nor "hidden and never saved" (61): an object of
    /// the scene rather than one the tooling keeps for itself.
    static bool IsSceneObject(const engine::Ref<engine::SceneObject>& o);
    /// The object's transform when it is a rect transform, or null.
    static engine::ui::RectTransform* GetRectTransform(const engine::SceneObject& o);
    /// The names from the root down to the object, joined by "/".
    static std::string GetHierarchyName(const engine::SceneObject& o);
    static std::string GetHierarchyName(const engine::Transform& t);
};

/// Component presence on a scene object.
class SceneObjectUtils {
public:
    template <class T>
    static bool HasComponent(const engine::SceneObject& o) {
        return o.GetComponent<T>() != nullptr;
    }
    template <class T>
    static bool HasComponent(const engine::Component& c) {
        return HasComponent<T>(c.GetSceneObject());
    }
};

}  // namespace pellwick::extensions
