#pragma once

#include <string>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::animation {
class ClipPlayer;
}
namespace engine::ui {
class Button;
}

namespace game::uiflow {

class Carousel;

/// Previous and next buttons for a carousel: each click moves it one element, the previous
/// button shows only past the first element and the next one only before the last, switching
/// as a move starts; both slide away (`startMoveAnim`) while the player drags and come back
/// (`endMoveAnim`) when the drag ends.
class CarouselNavigator : public engine::Behaviour {
public:
    /// Canvas units per second of the buttons' moves.
    static constexpr float NAVIGATION_SPEED = 8000;

    /// Moves the carousel to an element, at once when `instant`, else at NAVIGATION_SPEED.
    void MoveToElement(int elementIndex, bool instant);
    void EnableInput();
    /// Also hides the buttons.
    void DisableInput();
    /// Shows (active) or hides the buttons, then enables or disables the navigator.
    void SetActive(bool active);
    bool ButtonsDisplayed() const { return _navigationButtonsDisplayed; }

    engine::Ref<Carousel> carousel;
    engine::Ref<engine::ui::Button> prevButton;
    engine::Ref<engine::ui::Button> nextButton;
    engine::Ref<engine::animation::ClipPlayer> animation;
    std::string startMoveAnim;  // clip addresses of `animation`
    std::string endMoveAnim;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    REFLECT(CarouselNavigator);

    void OnMoveStart(Carousel* moved, int index);
    void OnMoveEnded(Carousel* moved);
    void UpdateButtons(int index);
    void OnPrevClick();
    void OnNextClick();
    void DisplayButtons(bool force);
    void HideButtons(bool force);
    void Play(const std::string& clip);

    bool _wasDragging = false;
    bool _navigationButtonsDisplayed = true;
    bool _inputIsEnable = true;
};

}  // namespace game::uiflow
