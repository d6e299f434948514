/*
 * Lays equal-width elements in a row and slides their container along x: 0 shows the first element
 * and more negative values show later ones. `PositionChildren` must run first, because moves and
 * drags are refused while the element count is 0. A drag writes the container's x directly, and
 * its release hands over to `MoveToElement`, which records the move that `Update` then carries out
 * frame by frame. Drags and animated moves exclude each other at their start through `_isMoving`.
 */
#include "ui/widgets/carousel.h"

#include <algorithm>
#include <cmath>

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/ui/rect_transform.h"

namespace game::ui {

namespace {

// A slowest share of the speed, so that a curve that falls to zero still ends its move.
constexpr float MIN_SPEED_SHARE = 0.05f;
// Past either end a drag moves the strip this share of the pointer's travel.
constexpr float BORDER_RESISTANCE = 0.35f;

engine::ui::RectTransform* ChildRect(engine::Transform* child) {
    return dynamic_cast<engine::ui::RectTransform*>(child);
}

}  // namespace

void Carousel::PositionChildren() {
    _carouselElementCount = 0;
    if (!container) return;
    int slot = 0;
    for (engine::Transform* child : container->Children()) {
        engine::ui::RectTransform* rect = ChildRect(child);
        if (!rect) continue;
        const float width = rect->Size().x;
        const glm::vec2 at = rect->AnchoredPosition();
        // Each child's own width is multiplied by its slot, so the spacing is even only when
        // widths match: width 300 and margin 20 give x = 0, 320, 640.
        rect->SetAnchoredPosition({slot * width + slot * margin, at.y});
        ++slot;
    }
    _carouselElementCount = slot;
    // The inner `max` keeps the upper bound at 0 for an empty row, since `std::clamp` requires low
    // <= high.
    _currentElementIndex = std::clamp(_currentElementIndex, 0, std::max(0, slot - 1));
}

float Carousel::ElementWidth() const {
    if (!container) return margin;
    const auto children = container->Children();
    if (children.empty()) return margin;
    const size_t index = std::min<size_t>(std::max(0, _currentElementIndex), children.size() - 1);
    engine::ui::RectTransform* rect = ChildRect(children[index]);
    return (rect ? rect->Size().x : 0) + margin;
}

float Carousel::TargetX(int index) const { return -ElementWidth() * static_cast<float>(index); }

float Carousel::ContainerX() const { return container ? container->AnchoredPosition().x : 0; }

void Carousel::SetContainerX(float x) {
    if (!container) return;
    container->SetAnchoredPosition({x, container->AnchoredPosition().y});
}

void Carousel::RefreshPositionRatio() {
    const float width = ElementWidth();
    // The inverse of `TargetX`: with a step of 320, x = -480 gives 1.5. A zero step would divide
    // by zero, so it yields 0.
    _positionRatio = width > 0 ? -ContainerX() / width : 0;
    onCarouselMoved.Invoke(this);
}

void Carousel::SetPositionRatio(float ratio) {
    // Stored before the signal so that listeners read the new ratio; the container moves after
    // they return. `_currentElementIndex` stays as it was.
    _positionRatio = ratio;
    onCarouselMoved.Invoke(this);
    SetContainerX(-ElementWidth() * ratio);
}

void Carousel::MoveToElement(int index, bool instant, float moveSpeed,
                             const engine::animation::AnimationCurve* curve) {
    if (_isMoving || index < 0 || index >= _carouselElementCount) return;
    _currentElementIndex = index;
    if (instant) {
        SetContainerX(TargetX(index));
        RefreshPositionRatio();
        return;
    }
    _moveFrom = ContainerX();
    _moveTo = TargetX(index);
    _moveSpeed = moveSpeed < 0 ? speed : moveSpeed;
    // Only the address is kept, so a curve passed in must outlive the move.
    _moveCurve = curve ? curve : &moveCurve;
    _isMoving = true;
    onCarouselMoveStart.Invoke(this, index);
}

void Carousel::Update() {
    if (!_isMoving) return;
    const float distance = std::fabs(_moveTo - _moveFrom);
    const float x = ContainerX();
    // Gliding to the element already in place has no distance to divide by; it ends here, on the
    // first update after its start event.
    if (distance <= 0 || _moveSpeed <= 0) {
        SetContainerX(_moveTo);
        EndMove();
        return;
    }
    // Progress comes from the distance covered, not from time, so the curve shapes speed. From 0
    // to -320 at x = -80 it is 0.25; a curve value of 0.5 there halves the speed.
    const float progress = std::clamp(std::fabs(x - _moveFrom) / distance, 0.0f, 1.0f);
    float share = _moveCurve && _moveCurve->Length() > 0 ? _moveCurve->Evaluate(progress) : 1.0f;
    share = std::max(share, MIN_SPEED_SHARE);
    const float step = _moveSpeed * share * static_cast<float>(engine::Clock::UnscaledDeltaTime());
    const float direction = _moveTo > _moveFrom ? 1.0f : -1.0f;
    const float next = x + direction * step;
    const bool arrived = direction > 0 ? next >= _moveTo : next <= _moveTo;
    SetContainerX(arrived ? _moveTo : next);
    RefreshPositionRatio();
    if (arrived) EndMove();
}

void Carousel::EndMove() {
    // Cleared before the signals, so a listener can start the next move from the ended event.
    _isMoving = false;
    RefreshPositionRatio();
    onCarouselMoveEnded.Invoke(this);
}

void Carousel::DisableInput() {
    _inputIsEnable = false;
    if (_dragging) OnEndDrag({});
}

void Carousel::OnBeginDrag(const engine::ui::PointerEvent&) {
    if (!_inputIsEnable || _isMoving || _carouselElementCount == 0) return;
    _dragging = true;
    _startDragX = ContainerX();
    _deltaDragX = 0;
    onCarouselStartDragging.Invoke();
}

void Carousel::OnDrag(const engine::ui::PointerEvent& event) {
    if (!_dragging) return;
    _deltaDragX += event.CanvasDelta().x;
    // Rebuilt from the raw travel each time, so the resistance below never compounds: a raw x of
    // 100 shows as 35, and dragging back follows the same path.
    float x = _startDragX + _deltaDragX;
    const float lower = 0;
    const float upper = TargetX(_carouselElementCount - 1);
    if (x > lower) x = lower + (x - lower) * BORDER_RESISTANCE;
    if (x < upper) x = upper - (upper - x) * BORDER_RESISTANCE;
    SetContainerX(x);
    RefreshPositionRatio();
}

void Carousel::OnEndDrag(const engine::ui::PointerEvent&) {
    if (!_dragging) return;
    // Cleared before the signal, so a listener that calls `DisableInput` does not end the drag
    // twice.
    _dragging = false;
    onCarouselStopDragging.Invoke();
    const float threshold = ElementWidth() * dragToElementCoef;
    int target = _currentElementIndex;
    // One drag changes the index by one at most, however long. With a step of 320 and a
    // coefficient of 0.5, travel of -160 goes to the next element and -159 glides back.
    if (_deltaDragX <= -threshold) ++target;
    if (_deltaDragX >= threshold) --target;
    target = std::clamp(target, 0, std::max(0, _carouselElementCount - 1));
    MoveToElement(target, false, -1, dragCurve.Length() > 0 ? &dragCurve : nullptr);
}

REGISTER_TYPE(Carousel, engine::Behaviour) {
    using T = Carousel;
    type.Field("container", &T::container);
    type.Field("margin", &T::margin);
    type.Field("moveCurve", &T::moveCurve);
    type.Field("dragCurve", &T::dragCurve);
    type.Field("speed", &T::speed);
    type.Field("dragToElementCoef", &T::dragToElementCoef);
}

}  // namespace game::ui
