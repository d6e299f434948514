#include "engine/scene/scene_object.h"

#include <stdexcept>
#include <unordered_map>

#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/transform.h"

namespace engine {

SceneObject& SceneObject::Create(std::string name, Transform* parent) {
    return Create(std::move(name), TypeOf<Transform>(), parent);
}

SceneObject& SceneObject::Create(std::string name, const TypeInfo& transformType, Transform* parent) {
    if (!transformType.IsA(TypeOf<Transform>()) || transformType.IsAbstract()) {
        throw std::invalid_argument("not a transform type: " + transformType.FullName());
    }
    SceneObject& object = New<SceneObject>();
    object.SetName(std::move(name));
    auto* transform = static_cast<Transform*>(static_cast<Object*>(transformType.Create()));
    transform->_sceneObject = &object;
    transform->SetOwner(&object);
    object._transform = transform;
    object._components.push_back(transform);
    if (parent) {
        object._scene = parent->GetSceneObject().GetScene();
        transform->_parent = parent;
        parent->_children.push_back(Ref<Transform>(transform));
        object.SetOwner(&parent->GetSceneObject());
        object._activeInHierarchy = parent->GetSceneObject().ActiveInHierarchy();
    } else {
        object._scene = SceneManager::ActiveScene();
        if (object._scene) object._scene->AddRoot(object);
    }
    if (object._activeInHierarchy) transform->RunAwake();
    return object;
}

Component& SceneObject::AddComponent(const TypeInfo& type) {
    if (!type.IsA(TypeOf<Component>()) || type.IsAbstract()) {
        throw std::invalid_argument("not a component type that can be made: " + type.FullName());
    }
    if (type.IsA(TypeOf<Transform>())) throw std::invalid_argument("an object has one transform");
    auto* component = static_cast<Component*>(static_cast<Object*>(type.Create()));
    component->_sceneObject = this;
    component->SetOwner(this);
    _components.push_back(component);
    if (_activeInHierarchy) component->OnHierarchyActiveChanged(true);
    return *component;
}

Component* SceneObject::GetComponent(const TypeInfo& type) const {
    for (Component* component : _components) {
        if (component->GetType().IsA(type)) return component;
    }
    return nullptr;
}

void SceneObject::CollectComponents(const SceneObject& root, const TypeInfo& type, bool includeInactive,
                                    std::vector<Component*>& found) {
    if (!includeInactive && !root.ActiveInHierarchy()) return;
    for (Component* component : root._components) {
        if (component->GetType().IsA(type)) found.push_back(component);
    }
    for (Transform* child : root._transform->Children()) {
        CollectComponents(child->GetSceneObject(), type, includeInactive, found);
    }
}

SceneObject* SceneObject::Find(std::string_view path) const {
    Transform* found = _transform->Find(path);
    return found ? &found->GetSceneObject() : nullptr;
}

std::string SceneObject::Path() const {
    const Transform* parent = _transform->Parent();
    return parent ? parent->GetSceneObject().Path() + "/" + Name() : Name();
}

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    const Transform* parent = _transform->Parent();
    RefreshActive(parent ? parent->GetSceneObject().ActiveInHierarchy() : true);
}

void SceneObject::RefreshActive(bool parentActive) {
    const bool active = parentActive && _activeSelf;
    if (active == _activeInHierarchy) return;
    _activeInHierarchy = active;
    // Components in order; a callback may add or destroy components, so walk by handle.
    std::vector<Ref<Component>> components(_components.begin(), _components.end());
    for (const Ref<Component>& component : components) {
        if (Component* alive = component.Get(); alive && _activeInHierarchy == active) {
            alive->OnHierarchyActiveChanged(active);
        }
    }
    for (Transform* child : _transform->Children()) child->GetSceneObject().RefreshActive(_activeInHierarchy);
}

void SceneObject::SetScene(Scene* scene) {
    _scene = scene;
    for (Transform* child : _transform->Children()) child->GetSceneObject().SetScene(scene);
}

void SceneObject::RemoveComponent(Component* component) { std::erase(_components, component); }

void SceneObject::OnDestroyed() {
    if (_activeInHierarchy) {
        _activeInHierarchy = false;
        std::vector<Ref<Component>> components(_components.begin(), _components.end());
        for (auto it = components.rbegin(); it != components.rend(); ++it) {
            if (Component* alive = it->Get()) alive->OnHierarchyActiveChanged(false);
        }
    }
    // Leave the parent or the scene; children and components go as owned objects.
    _transform->Detach();
    _components.clear();
}

void SceneObject::DontDestroyOnLoad(SceneObject& object) {
    if (object._transform->Parent()) {
        Log::Warning("DontDestroyOnLoad only works for root objects", "SceneObject");
        return;
    }
    SceneManager::MoveToScene(object, SceneManager::PersistentScene());
}

REGISTER_TYPE(SceneObject, Object) {
    type.FullName("SceneObject")
        .Field("active", &SceneObject::_activeSelf)
        .Field("layer", &SceneObject::_layer)
        .Field("tag", &SceneObject::_tag);
}

}  // namespace engine
