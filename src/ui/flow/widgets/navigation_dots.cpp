/*
 * Builds a row of pooled dots and marks one of them as the current page. The controller's Init
 * must run before SetPage, because it fills the list that page indices look up. Each dot copies
 * the look data in its own Init and turns a change of state into one tween sequence over scale and
 * colour.
 */
#include "ui/flow/widgets/navigation_dots.h"

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace game::uiflow {

// ---- NavigationDot ---------------------------------------------------------------------------

void NavigationDot::Init(const NavigationDotsControllerData& data) {
    // Must come first: SetNotCurrent reads scale, colour and duration from this copy.
    _data = data;
    SetNotCurrent();
}

void NavigationDot::SetCurrent() { TweenTo(_data.currentScale, _data.currentColor); }

void NavigationDot::SetNotCurrent() { TweenTo(_data.notCurrentScale, _data.notCurrentColor); }

void NavigationDot::TweenTo(float scale, engine::render::Color color) {
    // A change that interrupts another replaces it, so two sequences do not pull the dot different
    // ways.
    if (_tween.IsActive()) _tween.Kill();
    _tween = engine::animation::Sequence::Create(*this);
    if (engine::ui::RectTransform* dot = dotTransform.Get()) {
        _tween.Join(
            engine::animation::Tweens::LocalScale(*dot, glm::vec3(scale), _data.transitionSpeed));
    }
    if (engine::ui::Image* image = dotImage.Get()) {
        engine::Ref<engine::ui::Image> target(image);
        // The start colour is taken now, so an interrupted change goes on from the colour it had
        // reached. The float runs from 0 to 1 and serves only as the blend share: at 0.5 the dot
        // is halfway between both colours.
        const engine::render::Color from = image->GetColor();
        _tween.Join(engine::animation::Tweens::Float(
            [] { return 0.0f; },
            [target, from, color](float t) {
                if (target) target->SetColor(engine::render::Color::Lerp(from, color, t));
            },
            1.0f, _data.transitionSpeed));
    }
}

REGISTER_TYPE(NavigationDotsControllerData) {
    using T = NavigationDotsControllerData;
    type.FullName("Game.Uiflow.NavigationDotsControllerData");
    type.Field("transitionSpeed", &T::transitionSpeed);
    type.Field("currentScale", &T::currentScale);
    type.Field("notCurrentScale", &T::notCurrentScale);
    type.Field("currentColor", &T::currentColor);
    type.Field("notCurrentColor", &T::notCurrentColor);
}

REGISTER_TYPE(NavigationDot, engine::Behaviour) {
    type.FullName("Game.Uiflow.NavigationDot");
    type.Field("dotTransform", &NavigationDot::dotTransform);
    type.Field("dotImage", &NavigationDot::dotImage);
}

// ---- NavigationDotsController ----------------------------------------------------------------

void NavigationDotsController::Init(int pageCount) {
    if (!navigationDotPrefab) return;
    // The pool is made once; later calls release its dots and take them again.
    if (_navigationDotPool) {
        _navigationDotPool->ReleaseAll();
    } else {
        _navigationDotPool = std::make_unique<pool::ComponentObjectPool<NavigationDot>>(
            navigationDotPrefab->GetSceneObject(), container.Get(), true, 10, 100);
    }
    // Released dots must leave the list and the current slot, or SetPage would tween a dot that is
    // no longer in the row.
    _instantiateNavigationDots.clear();
    _currentNavigationDot = {};
    for (int i = 0; i < pageCount; ++i) {
        NavigationDot& dot = _navigationDotPool->Get(container.Get());
        dot.GetSceneObject().SetName("Dot" + std::to_string(i));
        // A reused dot may still wear the current look; this takes it back.
        dot.Init(data);
        _instantiateNavigationDots.emplace_back(&dot);
    }
}

void NavigationDotsController::SetPage(int pageIndex) {
    if (pageIndex < 0 || static_cast<size_t>(pageIndex) >= _instantiateNavigationDots.size())
        return;
    // When the page is already current, the second tween replaces the first, so the dot still ends
    // with the current look.
    if (NavigationDot* previous = _currentNavigationDot.Get()) previous->SetNotCurrent();
    _currentNavigationDot = _instantiateNavigationDots[static_cast<size_t>(pageIndex)];
    if (NavigationDot* current = _currentNavigationDot.Get()) current->SetCurrent();
}

void NavigationDotsController::OnDestroy() { _navigationDotPool.reset(); }

REGISTER_TYPE(NavigationDotsController, engine::Behaviour) {
    using T = NavigationDotsController;
    type.FullName("Game.Uiflow.NavigationDotsController");
    type.Field("navigationDotPrefab", &T::navigationDotPrefab);
    type.Field("container", &T::container);
    type.Field("data", &T::data);
}

}  // namespace game::uiflow
