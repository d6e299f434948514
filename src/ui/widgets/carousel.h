#pragma once

#include <vector>

#include "engine/animation/animation_curve.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/event_system.h"

namespace engine::ui {
class RectTransform;
}

namespace game::ui {

/// A row of elements of one width, dragged sideways by the player's finger; released,
/// it glides to the previous, the next or the same element. Code moves it to an element,
/// instantly or animated, or places it at a fractional element index, and a second carousel
/// can follow it through the moved event. Elements are the container's children, laid out by
/// `PositionChildren`; the container's anchored x is the carousel's position. Moves run on
/// unscaled time, so a popup that freezes the game clock does not freeze the strip.
class Carousel : public engine::Behaviour, public engine::ui::DragHandler {
public:
    /// Lays the container's children out by index, `margin` apart, and counts them.
    void PositionChildren();
    /// Moves to an element: at once when `instant`, else at `speed` (-1 keeps the carousel's)
    /// shaped by `curve` (none: `moveCurve`). Does nothing while a move runs or for an index out
    /// of range.
    void MoveToElement(int index, bool instant, float speed = -1,
                       const engine::animation::AnimationCurve* curve = nullptr);
    /// Places the strip at a fractional element index (0 is the first element).
    void SetPositionRatio(float ratio);
    void EnableInput() { _inputIsEnable = true; }
    /// Also ends a drag in progress, with its snap.
    void DisableInput();

    int ElementCount() const { return _carouselElementCount; }
    int CurrentElementIndex() const { return _currentElementIndex; }
    bool IsMoving() const { return _isMoving; }
    bool IsDragging() const { return _dragging; }
    float PositionRatio() const { return _positionRatio; }
    /// The width of one element plus the margin, in canvas units.
    float ElementWidth() const;
    float Speed() const { return speed; }
    void SetSpeed(float value) { speed = value; }

    void OnBeginDrag(const engine::ui::PointerEvent& event) override;
    void OnDrag(const engine::ui::PointerEvent& event) override;
    void OnEndDrag(const engine::ui::PointerEvent& event) override;

    engine::Ref<engine::ui::RectTransform> container;
    float margin = 0;
    engine::animation::AnimationCurve moveCurve;
    engine::animation::AnimationCurve dragCurve;
    /// Canvas units per second, times the curve's value at the move's progress.
    float speed = 10;
    /// The share of an element's width a drag must travel to change element.
    float dragToElementCoef = 0.5f;

    engine::Signal<> onCarouselStartDragging;
    engine::Signal<> onCarouselStopDragging;
    engine::Signal<Carousel*, int> onCarouselMoveStart;
    engine::Signal<Carousel*> onCarouselMoved;
    engine::Signal<Carousel*> onCarouselMoveEnded;

protected:
    void Update() override;

private:
    REFLECT(Carousel);

    float TargetX(int index) const;
    float ContainerX() const;
    void SetContainerX(float x);
    void RefreshPositionRatio();
    void EndMove();

    int _carouselElementCount = 0;
    int _currentElementIndex = 0;
    bool _inputIsEnable = true;
    bool _dragging = false;
    float _startDragX = 0;
    float _deltaDragX = 0;
    float _positionRatio = 0;
    bool _isMoving = false;
    float _moveFrom = 0;
    float _moveTo = 0;
    float _moveSpeed = 0;
    const engine::animation::AnimationCurve* _moveCurve = nullptr;
};

}  // namespace game::ui
