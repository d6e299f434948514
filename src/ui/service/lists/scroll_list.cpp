/*
 * Keeps a list of elements copied from one hidden template, with handles to them in `_elements`.
 * `Awake` hides the template, and adding an element copies it under the container, or under the
 * list itself if there is none. Removing an element takes its handle out and destroys the object.
 */
#include "ui/service/lists/scroll_list.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/transform.h"

namespace pellwick::ui {

void ScrollList::Awake() {
    if (!_replicationTemplate) return;
    _replicationTemplate->SetActive(false);
    // Moved beside the list, so that the template is not one of its children.
    _replicationTemplate->GetTransform().SetParent(GetTransform().Parent(), false);
}

engine::SceneObject& ScrollList::Copy() {
    engine::SceneObject& element = engine::SceneObject::Instantiate(
        *_replicationTemplate, _container ? &_container->GetTransform() : &GetTransform(), false);
    // The template is inactive since `Awake`, and so is its copy.
    element.SetActive(true);
    return element;
}

engine::SceneObject& ScrollList::AddElement() {
    engine::SceneObject& element = Copy();
    _elements.emplace_back(&element);
    return element;
}

engine::SceneObject& ScrollList::AddElementAt(int index) {
    engine::SceneObject& element = Copy();
    const int at = std::clamp(index, 0, Count());
    element.GetTransform().SetSiblingIndex(index);
    _elements.insert(_elements.begin() + at, engine::Ref<engine::SceneObject>(&element));
    return element;
}

void ScrollList::RemoveElement(engine::SceneObject* element) {
    if (!element) return;
    std::erase(_elements, engine::Ref<engine::SceneObject>(element));
    engine::Object::Destroy(element);
}

engine::SceneObject* ScrollList::GetElementAt(int index) const {
    if (index < 0 || index >= Count()) {
        engine::Log::Error("Index out of bounds");
        return nullptr;
    }
    return _elements[static_cast<size_t>(index)].Get();
}

// A bad index gives null, which `RemoveElement` ignores.
void ScrollList::RemoveElementAt(int index) { RemoveElement(GetElementAt(index)); }

void ScrollList::Clear() {
    for (const auto& element : _elements) {
        // An element may already have been destroyed elsewhere.
        if (element) engine::Object::Destroy(element.Get());
    }
    _elements.clear();
}

REGISTER_TYPE(ScrollList, engine::Behaviour) {
    type.Field("_replicationTemplate", &ScrollList::_replicationTemplate);
    type.Field("_container", &ScrollList::_container);
}

}  // namespace pellwick::ui
