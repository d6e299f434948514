/*
 * Tracks which interface elements are on screen and tells each one through its own setter. The
 * plain checkers ask their provider for the elements and test each rectangle; the scroll view
 * versions add a listener that repeats the test once the content has moved far enough. The
 * component at the end is one such element and answers by enabling or disabling other behaviours.
 */
#include "ui/flow/visibility/visibility_checker.h"

#include <cmath>

#include "engine/reflect/type_registry.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets/scroll_view.h"
#include "extensions/scene/rect_transform_extensions.h"

namespace game::uiflow {

using pellwick::extensions::ShellRectTransformExtensions;

void VisibilityChecker::UpdateSeenOnScreen() {
    if (!_getVisibilityCheckerElements) return;
    for (IVisibilityCheckerElement* element : _getVisibilityCheckerElements()) {
        // Seen elements are skipped before the geometry test, which makes the mark stick:
        // scrolling away cannot clear it, only the reset can.
        if (!element || element->HasBeenSeenOnScreen()) continue;
        element->SetHasBeenSeenOnScreen(
            ShellRectTransformExtensions::IsFullyVisible(element->VisibilityRectTransform()));
    }
}

void VisibilityChecker::ResetSeenOnScreenForAllElements() {
    if (!_getVisibilityCheckerElements) return;
    for (IVisibilityCheckerElement* element : _getVisibilityCheckerElements()) {
        if (element) element->SetHasBeenSeenOnScreen(false);
    }
}

void PartialVisibilityChecker::UpdateSeenOnScreen() {
    if (!_getVisibilityCheckerElements) return;
    for (IPartialVisibilityCheckerElement* element : _getVisibilityCheckerElements()) {
        if (element)
            element->SetIsOnScreen(
                ShellRectTransformExtensions::IsVisible(element->VisibilityRectTransform()));
    }
}

void PartialVisibilityChecker::ResetSeenOnScreenForAllElements() {
    if (!_getVisibilityCheckerElements) return;
    for (IPartialVisibilityCheckerElement* element : _getVisibilityCheckerElements()) {
        // For a PartialVisibilityComponentDesactivator this does more than clear a flag: it
        // disables its behaviours until a later update finds it visible.
        if (element) element->SetIsOnScreen(false);
    }
}

template <class Checker>
ScrollViewCheckerBase<Checker>::ScrollViewCheckerBase(typename Checker::Provider provider,
                                                      engine::ui::ScrollView* scrollRect,
                                                      float scrollStepToUpdate)
    : Checker(std::move(provider)),
      _scrollStepToUpdate(scrollStepToUpdate),
      _scrollRect(scrollRect) {}

template <class Checker>
void ScrollViewCheckerBase<Checker>::RegisterScrollEvent() {
    _lastScrollPos = std::numeric_limits<float>::infinity();
    engine::ui::ScrollView* view = _scrollRect.Get();
    if (!view) return;
    // Makes a second registration replace the first, so the view never holds two listeners for
    // this checker. The callback captures a raw this, which is why the destructor unregisters too.
    UnregisterScrollEvent();
    view->onValueChanged.Add(engine::Forever, engine::CallbackKey(this),
                             [this](glm::vec2) { CheckVisibilityAndUpdateScrollPos(); });
    _registered = true;
}

template <class Checker>
void ScrollViewCheckerBase<Checker>::UnregisterScrollEvent() {
    if (!_registered) return;
    _registered = false;
    if (engine::ui::ScrollView* view = _scrollRect.Get())
        view->onValueChanged.Remove(engine::Forever, engine::CallbackKey(this));
}

template <class Checker>
void ScrollViewCheckerBase<Checker>::CheckVisibilityAndUpdateScrollPos() {
    engine::ui::ScrollView* view = _scrollRect.Get();
    if (!view || !view->content) return;
    // Only vertical movement counts. With a step of 50 and a last check at 100, y = 130 is skipped
    // and y = 150 runs, since the comparison is strict.
    const float y = view->content->LocalPosition().y;
    // Infinity minus a position stays infinite, so the first check after a registration runs.
    if (std::abs(_lastScrollPos - y) < _scrollStepToUpdate) return;
    _lastScrollPos = y;
    this->UpdateSeenOnScreen();
}

// The template bodies live in this source file, so other files can link only against the checkers
// instantiated here. A new checker type needs its own line.
template class ScrollViewCheckerBase<VisibilityChecker>;
template class ScrollViewCheckerBase<PartialVisibilityChecker>;

engine::ui::RectTransform* PartialVisibilityComponentDesactivator::VisibilityRectTransform() {
    return _visibilityRectTransform.Get();
}

void PartialVisibilityComponentDesactivator::SetIsOnScreen(bool onScreen) {
    // Repeated checks with the same answer stop here, so a behaviour that other code switched
    // meanwhile is left alone until visibility changes.
    if (onScreen == _hasBeenSeenOnScreen) return;
    for (const engine::Ref<engine::Behaviour>& behaviour : behaviours) {
        if (engine::Behaviour* target = behaviour.Get()) target->SetEnabled(onScreen);
    }
    _hasBeenSeenOnScreen = onScreen;
}

void PartialVisibilityComponentDesactivator::Awake() {
    if (!_visibilityRectTransform)
        _visibilityRectTransform = dynamic_cast<engine::ui::RectTransform*>(&GetTransform());
    // The flag starts false, so this call passes the guard in SetIsOnScreen and really enables the
    // behaviours.
    SetIsOnScreen(true);
}

REGISTER_TYPE(PartialVisibilityComponentDesactivator, engine::Behaviour) {
    type.Field("behaviours", &PartialVisibilityComponentDesactivator::behaviours,
               engine::Optional);
    type.Field("_visibilityRectTransform",
               &PartialVisibilityComponentDesactivator::_visibilityRectTransform, engine::Optional);
}

}  // namespace game::uiflow
