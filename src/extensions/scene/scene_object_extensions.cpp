/*
 * Helpers that test scene objects, walk their hierarchy and change their layer or active flag. The
 * tests taking a reference go through IsDestroyed before touching the object, while the methods
 * taking a plain reference expect a live one.
 */
#include "extensions/scene/scene_object_extensions.h"

#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"
#include "extensions/scene/transform_utils.h"

namespace pellwick::extensions {

bool SceneObjectExtensions::IsDestroyed(const engine::Ref<engine::SceneObject>& o) {
    return !o || !o->IsAlive();
}

std::vector<engine::SceneObject*> SceneObjectExtensions::GetChildren(const engine::SceneObject& o) {
    // A separate list, so later changes to the hierarchy do not alter it; the pointers do not own
    // the objects.
    std::vector<engine::SceneObject*> children;
    for (engine::Transform* child : o.GetTransform().Children())
        children.push_back(&child->GetSceneObject());
    return children;
}

void SceneObjectExtensions::SetLayerToAllChildren(engine::SceneObject& o, int layerNumber) {
    o.SetLayer(layerNumber);
    TransformUtils::ForAllChildren(o.GetTransform(), [layerNumber](engine::Transform& child) {
        // Each child visited repeats the whole call, which carries the layer down.
        SetLayerToAllChildren(child.GetSceneObject(), layerNumber);
    });
}

void SceneObjectExtensions::SetActiveIfNeeded(const engine::Ref<engine::SceneObject>& o,
                                              bool active) {
    if (IsDestroyed(o)) return;
    if (o->ActiveSelf() != active) o->SetActive(active);
}

bool SceneObjectExtensions::IsSceneObject(const engine::Ref<engine::SceneObject>& o) {
    if (IsDestroyed(o)) return false;
    const engine::HideFlags flags = o->GetHideFlags();
    // Compares the whole value, not single bits, so other flag combinations still count as scene
    // objects.
    return flags != engine::HideFlags::NotEditable && flags != engine::HideFlags::HideAndDontSave;
}

engine::ui::RectTransform* SceneObjectExtensions::GetRectTransform(const engine::SceneObject& o) {
    return dynamic_cast<engine::ui::RectTransform*>(&o.GetTransform());
}

std::string SceneObjectExtensions::GetHierarchyName(const engine::SceneObject& o) {
    return GetHierarchyName(o.GetTransform());
}

std::string SceneObjectExtensions::GetHierarchyName(const engine::Transform& t) {
    const engine::Transform* parent = t.Parent();
    // The root ends the recursion; names are appended on the way back, as in "Root/Panel/Button".
    if (!parent) return t.GetSceneObject().Name();
    return GetHierarchyName(*parent) + "/" + t.GetSceneObject().Name();
}

}  // namespace pellwick::extensions
