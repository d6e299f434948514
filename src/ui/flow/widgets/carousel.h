#pragma once

#include <glm/vec3.hpp>
#include <vector>

#include "engine/animation/animation_curve.h"
#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/ui/event_system.h"
#include "ui/flow/components/ui_flow_component.h"

namespace engine::ui {
class CanvasScaler;
class RectTransform;
}  // namespace engine::ui

namespace game::uiflow {

class Carousel;

using CarouselStartDragging = engine::Signal<>;
using CarouselStopDragging = engine::Signal<>;
using CarouselMoveEndedDelegate = engine::Signal<Carousel*>;
using CarouselMoveStartDelegate = engine::Signal<Carousel*, int>;
using CarouselChildrenUpdatedDelegate = engine::Signal<Carousel*>;
using CarouselMovedUpdatedDelegate = engine::Signal<Carousel*>;

/// A row of elements of one width that the player drags sideways; let go, it settles on the
/// neighbour on either side or back where it was, and stretches elastically beyond its ends. Code
/// moves it to an element, instantly or animated, or places it at a fractional element index; its
/// events let a second carousel or other widgets follow it.
///
/// The elements are the container's children (less `ignoredChildren`), laid out by
/// `PositionChildren`; the container's anchored x is the position. The pointer is polled once
/// per update while the linked screen is open: a press anywhere becomes a drag once it has
/// travelled `dragMinMove` inches, scaled by the canvas's reference width. Moves run on
/// unscaled time, so a popup that freezes the game clock does not freeze the strip; closing the
/// screen or disabling the component ends a move where it is.
class Carousel : public UIFlowComponent, public engine::ui::DragHandler {
public:
    enum class PointerState : int32_t { None = 0, PointerDown = 1, Drag = 2 };

    Carousel() { hasUpdate = true; }

    /// Finds the canvas scaler above, and reads the screen's dots per inch. Called on wake.
    void Init();
    /// Lays the children out by slot, `margin` apart, and counts the elements.
    void PositionChildren();
    /// Moves to an element: at once when `instant` (raising moved, then move ended, within the
    /// call), else at `speed` (-1: the carousel's) shaped by `curve` (none: `moveCurve`).
    /// Ignored for an index out of range, an empty carousel or while a move runs.
    void MoveToElement(int index, bool instant, float speed = -1,
                       const engine::animation::AnimationCurve* curve = nullptr);
    /// Places the strip at a fractional element index (0 is the first element); the moved event
    /// fires before the container moves.
    void SetPositionRatio(float ratio);
    /// Takes effect at the next `PositionChildren`.
    void SetMargin(float value) { margin = value; }
    void EnableInput() { _inputIsEnable = true; }
    /// Also releases the pointer, so that a drag in progress ends with its snap.
    void DisableInput();
    /// Deactivating ends any pointer state first (a drag raises stop dragging).
    void SetActive(bool active);
    /// The screen closed: a move in progress ends where it is.
    void OnClose() override;

    int ElementCount() const { return _carouselElementCount; }
    int CurrentElementIndex() const { return _currentElementIndex; }
    bool IsMoving() const { return _isMoving; }
    bool IsDragging() const { return _pointerState == PointerState::Drag; }
    bool WasDragging() const { return _prevPointerState == PointerState::Drag; }
    float PositionRatio() const { return _positionRatio; }
    const engine::animation::AnimationCurve& DragCurve() const { return dragCurve; }
    bool HandleBorder() const { return borderDragCurve.Length() > 0; }
    bool HandleReleaseOnSameElement() const { return dragReleaseSameElementCurve.Length() > 0; }
    /// The width of the current element plus the margin, in canvas units.
    float ElementWidth() const;
    float Speed() const { return speed; }
    void SetSpeed(float value) { speed = value; }

    // The strip takes the drag gestures over its area, so that nothing under it scrolls too;
    // its own drag is read from the pointer in `OnUpdate`.
    void OnBeginDrag(const engine::ui::PointerEvent&) override {}
    void OnDrag(const engine::ui::PointerEvent&) override {}
    void OnEndDrag(const engine::ui::PointerEvent&) override {}

    CarouselStartDragging OnCarouselStartDragging;
    CarouselStopDragging OnCarouselStopDragging;
    CarouselMoveEndedDelegate OnCarouselMoveEnded;
    CarouselMoveStartDelegate OnCarouselMoveStart;
    /// For subscribers that follow the children; the carousel itself never raises it.
    CarouselChildrenUpdatedDelegate OnCarouselChildrenUpdated;
    CarouselMovedUpdatedDelegate OnCarouselMoved;

    engine::Ref<engine::ui::RectTransform> container;
    std::vector<engine::Ref<engine::ui::RectTransform>> ignoredChildren;
    float margin = 0;
    engine::animation::AnimationCurve moveCurve;
    engine::animation::AnimationCurve dragCurve;
    engine::animation::AnimationCurve borderDragCurve;
    engine::animation::AnimationCurve dragReleaseSameElementCurve;
    /// Canvas units per second, times the curve's value at the move's progress.
    float speed = 10;
    /// Inches of scaled pointer travel that turn a press into a drag.
    float dragMinMove = 0.5f;
    /// The share of an element's width a drag must travel to change element.
    float dragToElementCoef = 0.5f;
    /// Inches, made canvas units by `Init`: under it a same-element return slows down.
    float dragLowerSpeedLength = 300;

    /// Drags are sped up by this on screens narrower than the canvas's reference width.
    static constexpr float DRAG_MULTIPLIER = 1.23f;

protected:
    void Awake() override;
    void OnUpdate() override;
    void OnDisable() override;

private:
    REFLECT(Carousel);

    float TargetX(int index) const;
    float ContainerX() const;
    void SetContainerX(float x);
    void RefreshPositionRatio();
    void SnapTo(float x);
    void CancelPointer();
    void HandlePress();
    void HandleRelease();
    void ScrollUpdate();
    engine::Routine MoveRoutine(float targetX, float moveSpeed,
                                const engine::animation::AnimationCurve* curve);

    int _carouselElementCount = 0;
    int _currentElementIndex = 0;
    float _lowerThreshold = 0;
    float _upperThreshold = 0;
    bool _isMoving = false;
    PointerState _pointerState = PointerState::None;
    PointerState _prevPointerState = PointerState::None;
    glm::vec3 _prevPointerPos{0};
    glm::vec3 _inputDownPos{0};
    float startDragX = 0;
    float deltaDragX = 0;
    bool _inputIsEnable = true;
    engine::Ref<engine::ui::CanvasScaler> _canvasScaler;
    float _xRatio = 1;
    float _screenDpi = 1;
    float _positionRatio = 0;
    bool _initialised = false;
};

}  // namespace game::uiflow
