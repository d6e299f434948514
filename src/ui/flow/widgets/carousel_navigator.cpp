/*
 * Keeps a pair of buttons in step with a carousel. The carousel's start, end and children events
 * set which button is active, while a per-update poll of its drag state plays the clips that hide
 * the pair and bring it back. A click goes the other way, through MoveToElement to the carousel,
 * whose start event then switches the buttons. Awake makes the subscriptions and OnDestroy drops
 * them.
 */
#include "ui/flow/widgets/carousel_navigator.h"

#include "engine/animation/animator.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/widgets/button.h"
#include "ui/flow/widgets/carousel.h"

namespace game::uiflow {

void CarouselNavigator::Awake() {
    if (Carousel* strip = carousel.Get()) {
        strip->OnCarouselMoveStart.Add(this, &CarouselNavigator::OnMoveStart);
        strip->OnCarouselMoveEnded.Add(this, &CarouselNavigator::OnMoveEnded);
        // Shares the handler of a finished move, since a changed element count can make the
        // current element the last one without any move.
        strip->OnCarouselChildrenUpdated.Add(this, &CarouselNavigator::OnMoveEnded);
    }
    if (engine::ui::Button* next = nextButton.Get())
        next->onClick.Add(this, &CarouselNavigator::OnNextClick);
    if (engine::ui::Button* prev = prevButton.Get())
        prev->onClick.Add(this, &CarouselNavigator::OnPrevClick);
    // They count as displayed from the start, so this plays nothing.
    DisplayButtons(false);
}

// Mirrors Awake: a subscription added there needs its removal here.
void CarouselNavigator::OnDestroy() {
    if (Carousel* strip = carousel.Get()) {
        strip->OnCarouselMoveStart.RemoveAllOf(this);
        strip->OnCarouselMoveEnded.RemoveAllOf(this);
        strip->OnCarouselChildrenUpdated.RemoveAllOf(this);
    }
    if (engine::ui::Button* next = nextButton.Get()) next->onClick.RemoveAllOf(this);
    if (engine::ui::Button* prev = prevButton.Get()) prev->onClick.RemoveAllOf(this);
}

void CarouselNavigator::MoveToElement(int elementIndex, bool instant) {
    if (Carousel* strip = carousel.Get())
        strip->MoveToElement(elementIndex, instant, NAVIGATION_SPEED, nullptr);
}

// Forced, because DisableInput hid the buttons and a drag may have begun or ended since; the clip
// plays even when the displayed flag already matches.
void CarouselNavigator::EnableInput() {
    _inputIsEnable = true;
    if (carousel && carousel->IsDragging()) {
        HideButtons(true);
    } else {
        DisplayButtons(true);
    }
}

void CarouselNavigator::DisableInput() {
    _inputIsEnable = false;
    HideButtons(true);
}

void CarouselNavigator::SetActive(bool active) {
    if (active) {
        // Unforced, so the buttons stay hidden while input is disabled.
        DisplayButtons(false);
    } else {
        HideButtons(false);
    }
    SetEnabled(active);
}

void CarouselNavigator::OnMoveStart(Carousel*, int index) { UpdateButtons(index); }

void CarouselNavigator::OnMoveEnded(Carousel* moved) {
    if (moved) UpdateButtons(moved->CurrentElementIndex());
}

// Both buttons go inactive on an empty or unset carousel: with count 0, index 0 is neither above 0
// nor below -1. With three elements, index 2 leaves only the previous button.
void CarouselNavigator::UpdateButtons(int index) {
    const int count = carousel ? carousel->ElementCount() : 0;
    if (engine::ui::Button* prev = prevButton.Get()) prev->GetSceneObject().SetActive(index > 0);
    if (engine::ui::Button* next = nextButton.Get())
        next->GetSceneObject().SetActive(index < count - 1);
}

void CarouselNavigator::OnPrevClick() {
    if (!_inputIsEnable || !carousel) return;
    const int current = carousel->CurrentElementIndex();
    if (current > 0) MoveToElement(current - 1, false);
}

void CarouselNavigator::OnNextClick() {
    if (!_inputIsEnable || !carousel) return;
    const int current = carousel->CurrentElementIndex();
    if (current < carousel->ElementCount() - 1) MoveToElement(current + 1, false);
}

void CarouselNavigator::Update() {
    const bool dragging = carousel && carousel->IsDragging();
    // Acts on a change only, so a clip is not restarted on every update. _wasDragging moves on
    // even when disabled input suppresses the display; EnableInput then brings the buttons back.
    if (dragging == _wasDragging) return;
    if (dragging) {
        HideButtons(false);
    } else {
        DisplayButtons(false);
    }
    _wasDragging = dragging;
}

void CarouselNavigator::DisplayButtons(bool force) {
    if (!force && (_navigationButtonsDisplayed || !_inputIsEnable)) return;
    _navigationButtonsDisplayed = true;
    Play(endMoveAnim);
}

void CarouselNavigator::HideButtons(bool force) {
    if (!force && !_navigationButtonsDisplayed) return;
    _navigationButtonsDisplayed = false;
    Play(startMoveAnim);
}

void CarouselNavigator::Play(const std::string& clip) {
    // The displayed flag has already changed by now, so without a player or a clip name the state
    // still follows, though nothing plays.
    engine::animation::ClipPlayer* player = animation.Get();
    if (!player || clip.empty()) return;
    player->Stop();
    player->Play(clip);
}

REGISTER_TYPE(CarouselNavigator, engine::Behaviour) {
    using T = CarouselNavigator;
    type.FullName("Game.Uiflow.CarouselNavigator");
    type.Field("carousel", &T::carousel);
    type.Field("prevButton", &T::prevButton);
    type.Field("nextButton", &T::nextButton);
    type.Field("animation", &T::animation, engine::Optional);
    type.Field("startMoveAnim", &T::startMoveAnim);
    type.Field("endMoveAnim", &T::endMoveAnim);
}

}  // namespace game::uiflow
