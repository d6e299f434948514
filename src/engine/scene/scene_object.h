#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/type_registry.h"
#include "engine/scene/component.h"

namespace engine {

class Scene;
class Transform;

/// What editors and saving may do with an object; stored data keeps the numbers.
enum class HideFlags : uint8_t {
    None = 0,
    HideInHierarchy = 1,
    HideInInspector = 2,
    DontSaveInEditor = 4,
    NotEditable = 8,
    DontSaveInBuild = 16,
    DontUnloadUnusedAsset = 32,
    DontSave = 52,
    HideAndDontSave = 61,
};

/// A thing in a scene: a named node of the hierarchy that holds components. It owns its
/// components and its children; destroying it destroys them. It is active when it and all its
/// parents are.
class SceneObject final : public Object {
public:
    /// A new active object with a Transform, in the active scene, or under `parent`.
    static SceneObject& Create(std::string name, Transform* parent = nullptr);
    /// A new object whose Transform is of `transformType` (a RectTransform for the canvas).
    static SceneObject& Create(std::string name, const TypeInfo& transformType, Transform* parent);

    Transform& GetTransform() const { return *_transform; }
    Scene* GetScene() const { return _scene; }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    int Layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }
    HideFlags GetHideFlags() const { return _hideFlags; }
    void SetHideFlags(HideFlags flags) { _hideFlags = flags; }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag);
    /// Changes whenever any object's tag changes, for what is found by tag and kept.
    static uint64_t TagsVersion();

    template <class T>
    T& AddComponent() {
        return static_cast<T&>(AddComponent(TypeOf<T>()));
    }
    /// Adds a component of a registered type; throws std::invalid_argument for one that is
    /// abstract or not a component.
    Component& AddComponent(const TypeInfo& type);
    const std::vector<Component*>& Components() const { return _components; }
    /// Changes whenever a component is added or removed, for caches of the component list.
    uint32_t ComponentsVersion() const { return _componentsVersion; }

    template <class T>
    T* GetComponent() const;
    Component* GetComponent(const TypeInfo& type) const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    /// A descendant by a path of names joined by "/", or null.
    SceneObject* Find(std::string_view path) const;
    /// The names from the scene root down to this object, joined by "/".
    std::string Path() const;

    /// Copies the object, its components and its descendants under `parent` (or into the active
    /// scene). References between the copied objects point to the copies, and the copy is named
    /// "<name>(Clone)".
    static SceneObject& Instantiate(const SceneObject& original, Transform* parent = nullptr,
                                    bool worldPositionStays = false);
    /// Moves a root object into the scene kept across scene loads.
    static void DontDestroyOnLoad(SceneObject& object);

private:
    REFLECT(SceneObject);
    friend class Transform;
    friend class Scene;
    friend class SceneManager;
    friend class Component;

    SceneObject() = default;
    template <class T, class... Args>
    friend T& New(Args&&...);

    void OnDestroyed() override;
    void RefreshActive(bool parentActive);
    void SetScene(Scene* scene);
    void RemoveComponent(Component* component);
    static const SceneObject* ParentOf(const SceneObject& object);
    // Calls visit(component, context) for the components of `root` and its descendants, depth
    // first in hierarchy order; inactive objects only with `includeInactive`.
    static void VisitComponents(const SceneObject& root, bool includeInactive,
                                void (*visit)(Component*, void*), void* context);

    std::vector<Component*> _components;  // the Transform first
    Transform* _transform = nullptr;
    Scene* _scene = nullptr;
    std::string _tag;
    int _layer = 0;
    uint32_t _componentsVersion = 0;
    HideFlags _hideFlags = HideFlags::None;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
};

// ---- Implementation ----------------------------------------------------------------------

template <class T>
T* SceneObject::GetComponent() const {
    for (Component* component : _components) {
        if (auto* found = dynamic_cast<T*>(component)) return found;
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> found;
    for (Component* component : _components) {
        if (auto* match = dynamic_cast<T*>(component)) found.push_back(match);
    }
    return found;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    const auto all = GetComponentsInChildren<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    VisitComponents(*this, includeInactive, [](Component* component, void* context) {
        if (auto* match = dynamic_cast<T*>(component))
            static_cast<std::vector<T*>*>(context)->push_back(match);
    }, &found);
    return found;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    // This object first, then each parent up to the root, active or not.
    for (const SceneObject* up = this; up; up = ParentOf(*up)) {
        if (T* found = up->GetComponent<T>()) return found;
    }
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return _sceneObject->GetComponent<T>();
}

template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _sceneObject->GetComponentInChildren<T>(includeInactive);
}

template <class T>
T* Component::GetComponentInParent() const {
    return _sceneObject->GetComponentInParent<T>();
}

}  // namespace engine
