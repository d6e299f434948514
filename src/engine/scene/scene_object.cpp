/*
 * Builds, activates, clones and tears down scene objects. Create gives an object its transform as
 * the first component and links it to a parent or to the active scene's roots. Activity flows down
 * from there: SetActive goes through RefreshActive, which tells components and then children when
 * the combined state changes. Instantiate makes an inactive copy of the tree, fills its fields
 * with references redirected into the copy, and then switches it on. Component callbacks may
 * change the object they run on, so activation and destruction walk handles copied to scratch
 * lists.
 */
#include "engine/scene/scene_object.h"

#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/shared_with_clones.h"
#include "engine/scene/transform.h"

namespace engine {
namespace {

// A list of handles to walk the components by while their callbacks run, from room kept for
// each depth of such walks (a callback may show, hide or destroy other objects): showing,
// hiding or destroying an object allocates nothing once the room has grown. Main thread only,
// as the scene is.
class ScratchComponents {
public:
    // Lifetimes must nest strictly, as locals do: an outer walk holds list 0, and a walk started
    // from one of its callbacks gets list 1.
    ScratchComponents() : list(Room(depth++)) {}
    ~ScratchComponents() {
        list.clear();
        --depth;
    }
    // A copy would lower `depth` a second time and let two walks share one list.
    ScratchComponents(const ScratchComponents&) = delete;
    ScratchComponents& operator=(const ScratchComponents&) = delete;

    std::vector<Ref<Component>>& list;

private:
    static std::vector<Ref<Component>>& Room(size_t at) {
        // Each list has a place of its own, which stays where it is as more are made.
        static auto* room = new std::vector<std::unique_ptr<std::vector<Ref<Component>>>>();
        while (room->size() <= at) room->push_back(std::make_unique<std::vector<Ref<Component>>>());
        return *(*room)[at];
    }
    static inline size_t depth = 0;
};

}  // namespace

SceneObject& SceneObject::Create(std::string name, Transform* parent) {
    return Create(std::move(name), TypeOf<Transform>(), parent);
}

SceneObject& SceneObject::Create(std::string name, const TypeInfo& transformType,
                                 Transform* parent) {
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
    // A child is owned by its parent object and so goes with it, and takes over its scene and
    // active state; a root has no owner and is held in its scene's root list.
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
    // Last, so that the transform wakes with its owner, parent and scene already in place.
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
    ++_componentsVersion;
    // On an active object the component is told at once, before the caller can set anything on it;
    // on an inactive one this waits for RefreshActive.
    if (_activeInHierarchy) component->OnHierarchyActiveChanged(true);
    if (_transform) _transform->OnComponentsChanged();
    return *component;
}

Component* SceneObject::GetComponent(const TypeInfo& type) const {
    for (Component* component : _components) {
        if (component->GetType().IsA(type)) return component;
    }
    return nullptr;
}

void SceneObject::VisitComponents(const SceneObject& root, bool includeInactive,
                                  void (*visit)(Component*, void*), void* context) {
    // An inactive root ends the walk for its whole branch, since nothing below it can be active in
    // the hierarchy.
    if (!includeInactive && !root.ActiveInHierarchy()) return;
    // This goes over the object's own list, so `visit` must not add or remove components on the
    // object being visited.
    for (Component* component : root._components) visit(component, context);
    for (size_t i = 0; i < root._transform->ChildCount(); ++i) {
        if (const Transform* child = root._transform->Child(i))
            VisitComponents(child->GetSceneObject(), includeInactive, visit, context);
    }
}

namespace {
uint64_t tagsVersion = 0;
}  // namespace

void SceneObject::SetTag(std::string tag) {
    if (tag == _tag) return;
    _tag = std::move(tag);
    ++tagsVersion;
}

uint64_t SceneObject::TagsVersion() { return tagsVersion; }

SceneObject* SceneObject::Find(std::string_view path) const {
    Transform* found = _transform->Find(path);
    return found ? &found->GetSceneObject() : nullptr;
}

std::string SceneObject::Path() const {
    // Gathered leaf first and joined once: a deep object costs one string, not one per level.
    std::vector<const SceneObject*> chain;
    size_t length = 0;
    for (const SceneObject* at = this; at;) {
        chain.push_back(at);
        // One extra character per name for the slash: "World" and "Tree" reserve 11, and
        // "World/Tree" uses 10.
        length += at->Name().size() + 1;
        const Transform* parent = at->_transform->Parent();
        at = parent ? &parent->GetSceneObject() : nullptr;
    }
    std::string path;
    path.reserve(length);
    for (auto at = chain.rbegin(); at != chain.rend(); ++at) {
        // The second test keeps the slash after a root with an empty name: its child "A" has the
        // path "/A".
        if (!path.empty() || at != chain.rbegin()) path += '/';
        path += (*at)->Name();
    }
    return path;
}

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    const Transform* parent = _transform->Parent();
    RefreshActive(parent ? parent->GetSceneObject().ActiveInHierarchy() : true);
}

// Recomputes this object's state in the hierarchy and passes a change on to components and
// children. An unchanged state ends it, since what lies below depends on it: switching on a child
// of an inactive parent changes just its own flag until the parent is switched on.
void SceneObject::RefreshActive(bool parentActive) {
    const bool active = parentActive && _activeSelf;
    if (active == _activeInHierarchy) return;
    _activeInHierarchy = active;
    {
        // Components in order; a callback may add or destroy components, so walk by handle.
        const ScratchComponents scratch;
        std::vector<Ref<Component>>& components = scratch.list;
        components.assign(_components.begin(), _components.end());
        for (const Ref<Component>& component : components) {
            // A callback may call SetActive itself. That inner call then tells the components of
            // the newer state, so the outer walk skips the rest instead of sending a stale one.
            // Components added meanwhile are not in this list; AddComponent tells them.
            if (Component* alive = component.Get(); alive && _activeInHierarchy == active) {
                alive->OnHierarchyActiveChanged(active);
            }
        }
    }
    _transform->OnComponentsChanged();
    for (size_t i = 0; i < _transform->ChildCount(); ++i) {
        // Passes the current field and not the local `active`, so children get the newest state if
        // a callback changed it.
        if (Transform* child = _transform->Child(i))
            child->GetSceneObject().RefreshActive(_activeInHierarchy);
    }
}

void SceneObject::SetScene(Scene* scene) {
    _scene = scene;
    for (Transform* child : _transform->Children()) child->GetSceneObject().SetScene(scene);
}

const SceneObject* SceneObject::ParentOf(const SceneObject& object) {
    const Transform* parent = object._transform ? object._transform->Parent() : nullptr;
    return parent ? &parent->GetSceneObject() : nullptr;
}

void SceneObject::RemoveComponent(Component* component) {
    std::erase(_components, component);
    ++_componentsVersion;
    if (_transform && component != _transform) _transform->OnComponentsChanged();
}

namespace {

// Never freed: objects may still be destroyed while the process ends.
std::unordered_set<const SceneObject*>& SharedObjects() {
    static auto* shared = new std::unordered_set<const SceneObject*>();
    return *shared;
}

}  // namespace

void SharedWithClones::Set(SceneObject& object, bool shared) {
    if (shared) {
        SharedObjects().insert(&object);
    } else {
        SharedObjects().erase(&object);
    }
}

bool SharedWithClones::Is(const SceneObject& object) {
    const auto& shared = SharedObjects();
    return !shared.empty() && shared.contains(&object);
}

void SceneObject::OnDestroyed() {
    // The set is keyed by address, so an entry left behind would mark a later object made at the
    // same place as shared.
    SharedObjects().erase(this);
    if (_activeInHierarchy) {
        // Cleared before the callbacks, so that they see the object as inactive and a component
        // added by one of them is not told it is active.
        _activeInHierarchy = false;
        const ScratchComponents scratch;
        std::vector<Ref<Component>>& components = scratch.list;
        components.assign(_components.begin(), _components.end());
        // Reverse order, so that the transform, first in the list, hears of it last.
        for (auto it = components.rbegin(); it != components.rend(); ++it) {
            if (Component* alive = it->Get()) alive->OnHierarchyActiveChanged(false);
        }
    }
    // Leave the parent or the scene; children and components go as owned objects.
    _transform->Detach();
    _components.clear();
}

void SceneObject::DontDestroyOnLoad(SceneObject& object) {
    // MoveToScene would throw for a child; checked here, it ends in a warning and the object stays
    // where it is.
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

namespace engine {
namespace {

struct ClonePair {
    Component* from;
    Component* to;
};

SceneObject& CloneNode(const SceneObject& from, Transform* parent,
                       std::unordered_map<const Object*, Object*>& remap,
                       std::vector<ClonePair>& pairs, bool root) {
    SceneObject& to = SceneObject::Create(from.Name(), from.GetTransform().GetType(), parent);
    // Create gives the copy its parent's active state. Switching the root off means components
    // added below are not told they are active while their fields are still unset, and children
    // made under it inherit that.
    if (root) to.SetActive(false);  // fields first, then Awake
    if (!root) to.SetActive(from.ActiveSelf());
    to.SetLayer(from.Layer());
    to.SetTag(from.Tag());
    remap[&from] = &to;
    remap[&from.GetTransform()] = &to.GetTransform();
    pairs.push_back({&from.GetTransform(), &to.GetTransform()});
    for (Component* component : from.Components()) {
        if (component == &from.GetTransform()) continue;
        Component& copy = to.AddComponent(component->GetType());
        remap[component] = &copy;
        pairs.push_back({component, &copy});
    }
    for (Transform* child : from.GetTransform().Children()) {
        // A shared child gets no copy and no entry in `remap`, so references to it go on naming
        // the original.
        if (SharedWithClones::Is(child->GetSceneObject())) continue;
        CloneNode(child->GetSceneObject(), &to.GetTransform(), remap, pairs, false);
    }
    return to;
}

// Redirects the references held by a copied value (a plain record, a list, or a list of
// records) to the clones of what they named. Objects are held by reference, never copied.
template <class Mapped>
void RemapNested(const TypeInfo& type, void* value, const Mapped& mapped) {
    switch (type.Kind()) {
        case TypeKind::Ref:
            type.RefValue().set(value, mapped(type.RefValue().get(value)));
            return;
        case TypeKind::List: {
            const TypeInfo& element = type.Element();
            const TypeKind kind = element.Kind();
            // Elements of other kinds have nothing to redirect, so a list of plain numbers is not
            // walked.
            if (kind != TypeKind::Ref && kind != TypeKind::List && kind != TypeKind::Record) return;
            const size_t size = type.List().size(value);
            for (size_t i = 0; i < size; ++i)
                RemapNested(element, type.List().at(value, i), mapped);
            return;
        }
        case TypeKind::Record:
            if (type.IsA(TypeOf<Object>())) return;
            for (const FieldInfo* field : type.Fields())
                RemapNested(field->Type(), field->In(value), mapped);
            return;
        default:
            return;
    }
}

void CopyField(const FieldInfo& field, const Component& from, Component& to,
               const std::unordered_map<const Object*, Object*>& remap) {
    const TypeInfo& type = field.Type();
    const auto mapped = [&](Object* target) -> Object* {
        // Null and references to something outside the copied tree come back unchanged.
        const auto found = target ? remap.find(target) : remap.end();
        return found == remap.end() ? target : found->second;
    };
    if (type.Kind() == TypeKind::Ref) {
        type.RefValue().set(field.In(&to), mapped(type.RefValue().get(field.In(&from))));
        return;
    }
    if (type.Kind() == TypeKind::List && type.Element().Kind() == TypeKind::Ref) {
        const TypeInfo& element = type.Element();
        void* source = const_cast<void*>(field.In(&from));
        const size_t size = type.List().size(source);
        type.List().resize(field.In(&to), size);
        for (size_t i = 0; i < size; ++i) {
            element.RefValue().set(type.List().at(field.In(&to), i),
                                   mapped(element.RefValue().get(type.List().at(source, i))));
        }
        return;
    }
    // A field of a type that cannot be copied keeps the value the new component was made with.
    if (!type.CanCopy()) return;
    type.Copy(field.In(&to), field.In(&from));
    // References held inside plain records and their lists point into the copy too.
    RemapNested(type, field.In(&to), mapped);
}

}  // namespace

SceneObject& SceneObject::Instantiate(const SceneObject& original, Transform* parent,
                                      bool worldPositionStays) {
    std::unordered_map<const Object*, Object*> remap;
    std::vector<ClonePair> pairs;
    // The whole tree exists before any field is copied, so a reference can be redirected even to
    // an object that comes later in the tree. If a component on A names A's child B, its copy
    // names the new B.
    SceneObject& clone = CloneNode(original, parent, remap, pairs, true);
    for (const ClonePair& pair : pairs) {
        for (const FieldInfo* field : pair.from->GetType().Fields()) {
            if (field->name == "name") continue;
            CopyField(*field, *pair.from, *pair.to, remap);
        }
        pair.to->SetName(pair.from->Name());
    }
    // A second pass, so each component is notified when the fields of all the others have been
    // copied.
    for (const ClonePair& pair : pairs) pair.to->NotifyFieldsLoaded();
    // Done after the field copy, so that copied transform fields cannot undo it.
    if (parent && worldPositionStays) {
        clone.GetTransform().SetPosition(original.GetTransform().Position());
        clone.GetTransform().SetRotation(original.GetTransform().Rotation());
    }
    clone.SetName(original.Name() + "(Clone)");
    // This must come last: it is where the clone's components can go live, with fields, references
    // and name in place. The clone of an inactive original stays inactive.
    clone.SetActive(original.ActiveSelf());
    return clone;
}

}  // namespace engine
