#pragma once

#include <vector>

#include "engine/object/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"

namespace game::ui {

/// Copies of one UI component under a home parent, handed out and taken back by alpha alone:
/// a copy is never switched off or destroyed by the pool, so it keeps its layout, and once the
/// pool has grown to the most copies used at once nothing more is made. Main thread only.
template <class T>
class UIComponentPool {
public:
    /// Makes `startingCount` hidden copies of `originalTemplate` under `homeParent` at once.
    UIComponentPool(T& originalTemplate, engine::Transform& homeParent, int startingCount = 0)
        : _originalTemplate(&originalTemplate), _homeParent(&homeParent) {
        for (int i = 0; i < startingCount; ++i) _containers.push_back(CreateNewContainer());
    }

    /// A shown copy, now busy: the first free one that still exists, else a new one.
    T& GetNew() {
        for (ComponentContainer& container : _containers) {
            if (container.IsBusy || !container.PooledComponent) continue;
            if (!container.IsInitialized) container.Initialize();
            return container.Take();
        }
        _containers.push_back(CreateNewContainer());
        return _containers.back().Take();
    }

    /// Hides `copy` and makes it free again; a copy the pool did not make is ignored.
    void Free(const T& copy) {
        for (ComponentContainer& container : _containers) {
            if (container.PooledComponent.Get() != &copy) continue;
            container.IsBusy = false;
            if (container.CanvasGroup) container.CanvasGroup->SetAlpha(0);
        }
    }

    size_t Count() const { return _containers.size(); }

private:
    struct ComponentContainer {
        bool IsBusy = false;
        engine::Ref<T> PooledComponent;
        engine::Ref<engine::ui::CanvasGroup> CanvasGroup;
        bool IsInitialized = false;

        void Initialize() {
            IsBusy = false;
            engine::SceneObject& object = PooledComponent->GetSceneObject();
            object.SetActive(true);
            CanvasGroup = object.template GetComponent<engine::ui::CanvasGroup>();
            if (CanvasGroup) CanvasGroup->SetAlpha(0);
            IsInitialized = true;
        }
        T& Take() {
            IsBusy = true;
            if (CanvasGroup) CanvasGroup->SetAlpha(1);
            return *PooledComponent;
        }
    };

    ComponentContainer CreateNewContainer() {
        engine::SceneObject& copy = engine::SceneObject::Instantiate(
            _originalTemplate->GetSceneObject(), _homeParent.Get());
        ComponentContainer container;
        container.PooledComponent = copy.template GetComponent<T>();
        container.Initialize();
        return container;
    }

    std::vector<ComponentContainer> _containers;
    engine::Ref<T> _originalTemplate;
    engine::Ref<engine::Transform> _homeParent;
};

}  // namespace game::ui
