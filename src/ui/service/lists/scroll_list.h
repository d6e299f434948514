#pragma once

#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"

namespace pellwick::ui {

/// A plain list: one element per entry, copied from a template under a container, never
/// recycled. For long lists use `RecyclingScrollList`.
class ScrollList : public engine::Behaviour {
public:
    int Count() const { return static_cast<int>(_elements.size()); }
    engine::SceneObject& AddElement();
    engine::SceneObject& AddElementAt(int index);
    template <class T>
    T* AddElement() {
        return AddElement().GetComponent<T>();
    }
    template <class T>
    T* AddElementAt(int index) {
        return AddElementAt(index).GetComponent<T>();
    }
    void RemoveElement(engine::SceneObject* element);
    void RemoveElementAt(int index);
    /// The element, or null with the error "Index out of bounds".
    engine::SceneObject* GetElementAt(int index) const;
    template <class T>
    T* GetElementAt(int index) const {
        engine::SceneObject* element = GetElementAt(index);
        return element ? element->GetComponent<T>() : nullptr;
    }
    void Clear();

protected:
    void Awake() override;

private:
    REFLECT(ScrollList);
    engine::SceneObject& Copy();

    engine::Ref<engine::SceneObject> _replicationTemplate;
    engine::Ref<engine::SceneObject> _container;
    std::vector<engine::Ref<engine::SceneObject>> _elements;
};

}  // namespace pellwick::ui
