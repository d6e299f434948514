/*
 * Slides the knob of a switch between two resting places and colours the track to match the
 * toggle's state. Enabling measures both places, puts the knob at rest and starts listening to the
 * toggle; a value change then runs a slide that advances once a frame. `_isToggling` stays raised
 * for the length of a slide and turns further requests away.
 */
#include "ui/flow/widgets/sliding_toggle.h"

#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets/button.h"
#include "extensions/math/easings.h"

namespace game::uiflow {

using pellwick::extensions::EasingFunctions;
using pellwick::extensions::Easings;

void SlidingToggle::OnEnable() {
    Initialize();
    // A tap on the switch slides its knob too, not only a call from the switch's owner.
    if (toggle) toggle->onValueChanged.Add(this, &SlidingToggle::Toggle);
}

void SlidingToggle::OnDisable() {
    if (toggle) toggle->onValueChanged.RemoveAllOf(this);
    // A slide cut short by the disable ends at its resting place.
    PlaceAtRest();
    // Otherwise only the end of `Slide` makes the toggle interactable again, so a slide cut short
    // would leave it dead to taps. With no slide under way, the setting is left as it was.
    if (_isToggling && toggle) toggle->SetInteractable(true);
    _isToggling = false;
}

void SlidingToggle::Initialize() {
    engine::ui::RectTransform* knob = toggleIndicator.Get();
    if (!knob || !backgroundImage) return;
    _backgroundRectTransform =
        engine::Ref<engine::ui::RectTransform>(&backgroundImage->GetRectTransform());
    // The off place is where the knob was authored, read once: later enables may find the knob
    // at the on place.
    if (!_isInitialized) _offXPosition = knob->AnchoredPosition().x;
    // A track 100 wide with a knob 40 wide gives 60. Measured again at each enable, so a resized
    // track counts from then on.
    _onXPosition = _backgroundRectTransform->Size().x - knob->Size().x;
    _isInitialized = true;
    PlaceAtRest();
}

void SlidingToggle::PlaceAtRest() {
    engine::ui::RectTransform* knob = toggleIndicator.Get();
    if (!knob || !_isInitialized) return;
    // A missing toggle counts as off.
    const bool on = toggle && toggle->IsOn();
    knob->SetAnchoredPosition({on ? _onXPosition : _offXPosition, knob->AnchoredPosition().y});
    if (backgroundImage) backgroundImage->SetColor(on ? onBackgroundColor : offBackgroundColor);
}

void SlidingToggle::Toggle(bool on) {
    if (_isToggling) return;
    // A call may come before the first enable, when neither place has been measured.
    if (!_isInitialized) Initialize();
    // `Slide` uses the knob at once without a test of its own, so a missing one has to be stopped
    // here.
    if (!GetSceneObject().ActiveInHierarchy() || !toggleIndicator) return;
    Slide(on);
}

engine::Routine SlidingToggle::Slide(bool on) {
    _isToggling = true;
    if (toggle) toggle->SetInteractable(false);
    engine::ui::RectTransform* knob = toggleIndicator.Get();
    const glm::vec2 start = knob->AnchoredPosition();
    const float target = on ? _onXPosition : _offXPosition;
    // The full travel between the two places, signed: with off at 4 and on at 60, switching on
    // gives 56 and switching off -56. Halfway through the time, the cubic ease-out stands at
    // 0.875, which puts a knob that started at 4 at 53.
    const float distance = target - (on ? _offXPosition : _onXPosition);
    float elapsed = 0;
    // An `animationTime` of 0 skips the loop, and with it the division, so the knob jumps straight
    // to its target.
    while (elapsed < animationTime) {
        const float eased =
            Easings::Interpolate(elapsed / animationTime, EasingFunctions::CUBIC_EASE_OUT);
        // The knob may be destroyed while the routine waits for the next frame, hence a test on
        // each pass.
        if (toggleIndicator)
            toggleIndicator->SetAnchoredPosition({start.x + eased * distance, start.y});
        co_await engine::NextFrame{};
        elapsed += static_cast<float>(engine::Clock::DeltaTime());
    }
    // The last pass runs with less than the full time elapsed, so the exact place still has to be
    // set.
    if (toggleIndicator) toggleIndicator->SetAnchoredPosition({target, start.y});
    _isToggling = false;
    if (toggle) toggle->SetInteractable(true);
    if (backgroundImage)
        backgroundImage->SetColor(toggle && toggle->IsOn() ? onBackgroundColor
                                                           : offBackgroundColor);
}

REGISTER_TYPE(SlidingToggle, engine::Behaviour) {
    using T = SlidingToggle;
    type.FullName("Game.Uiflow.SlidingToggle");
    type.Field("backgroundImage", &T::backgroundImage);
    type.Field("toggle", &T::toggle);
    type.Field("toggleIndicator", &T::toggleIndicator);
    type.Field("animationTime", &T::animationTime);
    type.Field("onBackgroundColor", &T::onBackgroundColor);
    type.Field("offBackgroundColor", &T::offBackgroundColor);
}

}  // namespace game::uiflow
