#pragma once

#include <memory>
#include <vector>

#include "core/pooling/component_object_pool.h"
#include "engine/animation/tween.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/scene/behaviour.h"

namespace engine {
class Transform;
}
namespace engine::ui {
class Image;
class RectTransform;
}  // namespace engine::ui

namespace game::uiflow {

/// How navigation dots look: the current page's dot and the others, and how long a change
/// takes.
struct NavigationDotsControllerData {
    float transitionSpeed = 0.2f;  // seconds
    float currentScale = 1.3f;
    float notCurrentScale = 1;
    engine::render::Color currentColor = engine::render::Color::Rgb(0xFFC933);
    engine::render::Color notCurrentColor = engine::render::Color::Rgb(0xFFFFFF, 0.6f);
};

/// One dot of a paged view; it tweens its scale and colour between the current look and the
/// other one.
class NavigationDot : public engine::Behaviour {
public:
    /// Takes the look and shows the not-current one.
    void Init(const NavigationDotsControllerData& data);
    void SetCurrent();
    void SetNotCurrent();

    engine::Ref<engine::ui::RectTransform> dotTransform;
    engine::Ref<engine::ui::Image> dotImage;

private:
    REFLECT(NavigationDot);
    void TweenTo(float scale, engine::render::Color color);

    NavigationDotsControllerData _data;
    engine::animation::Sequence _tween;
};

/// A row of navigation dots, one a page, taken from a pool of copies of `navigationDotPrefab`
/// (an inactive template) under `container`.
class NavigationDotsController : public engine::Behaviour {
public:
    /// One dot per page, none current; a second call gives the earlier dots back first.
    void Init(int pageCount);
    /// The dot of that page becomes current and the previous one not; an index without a dot
    /// changes nothing.
    void SetPage(int pageIndex);
    const std::vector<engine::Ref<NavigationDot>>& Dots() const {
        return _instantiateNavigationDots;
    }

    engine::Ref<NavigationDot> navigationDotPrefab;
    engine::Ref<engine::Transform> container;
    NavigationDotsControllerData data;

protected:
    void OnDestroy() override;

private:
    REFLECT(NavigationDotsController);

    std::unique_ptr<pool::ComponentObjectPool<NavigationDot>> _navigationDotPool;
    std::vector<engine::Ref<NavigationDot>> _instantiateNavigationDots;
    engine::Ref<NavigationDot> _currentNavigationDot;
};

}  // namespace game::uiflow
