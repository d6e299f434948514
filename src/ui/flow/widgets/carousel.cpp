/*
 * Lays out a container's children in a row and slides the container so that one element at a time
 * is in place. Each frame the pointer state goes from None through PointerDown to Drag; the
 * release picks an element and hands over to MoveToElement, whose routine animates the container
 * and ends in SnapTo. While a move runs, pointer input is dropped and further moves are refused,
 * both through _isMoving.
 */
#include "ui/flow/widgets/carousel.h"

#include <algorithm>
#include <cmath>

#include "core/visual/screen_utility.h"
#include "engine/async/scheduler.h"
#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/rect_transform.h"
#include "ui/service/input/game_input.h"

namespace game::uiflow {
namespace {

using pellwick::input_system::GameInput;

// The least share of the speed a move keeps: a curve that reaches 0 would never end its move.
constexpr float MIN_CURVE_FACTOR = 0.05f;

engine::ui::RectTransform* ChildRect(engine::Transform* child) {
    return dynamic_cast<engine::ui::RectTransform*>(child);
}

// Without a usable curve the speed stays unchanged. A curve value of 0.01 is raised to 0.05, while
// 1.5 passes as it is, since there is no upper limit.
float CurveFactor(const engine::animation::AnimationCurve* curve, float progress) {
    if (!curve || curve->Length() == 0) return 1;
    const float value = curve->Evaluate(progress);
    return std::isnan(value) ? 1 : std::max(value, MIN_CURVE_FACTOR);
}

glm::vec3 PointerPosition() {
    const glm::vec2 position = GameInput::MousePosition();
    return {position.x, position.y, 0};
}

}  // namespace

void Carousel::Awake() {
    UIFlowComponent::Awake();
    Init();
    PositionChildren();
}

void Carousel::Init() {
    // Init scales dragLowerSpeedLength in place, so a second run would multiply it by the DPI
    // again.
    if (_initialised) return;
    _initialised = true;
    _canvasScaler = engine::Ref<engine::ui::CanvasScaler>(
        GetSceneObject().GetComponentInParent<engine::ui::CanvasScaler>());
    _screenDpi = std::max(1.0f, ScreenUtility::GetDpi());
    dragLowerSpeedLength *= _screenDpi;
}

void Carousel::PositionChildren() {
    _carouselElementCount = 0;
    if (!container) return;
    int ignored = 0;
    int index = 0;
    for (engine::Transform* child : container->Children()) {
        engine::ui::RectTransform* rect = ChildRect(child);
        const bool isIgnored =
            !rect || std::any_of(ignoredChildren.begin(), ignoredChildren.end(),
                                 [rect](const auto& skip) { return skip.Get() == rect; });
        if (isIgnored) {
            ++ignored;
            ++index;
            continue;
        }
        // Ignored children take no slot. With five children and the second ignored, the others get
        // slots 0 to 3 and the count is 4. Each offset uses the child's own width, so the spacing
        // is even only if the widths are equal.
        const float slot = static_cast<float>(index - ignored);
        const float width = rect->Size().x;
        rect->SetAnchoredPosition({slot * width + slot * margin, rect->AnchoredPosition().y});
        ++index;
    }
    _carouselElementCount = index - ignored;
}

float Carousel::ElementWidth() const {
    if (!container) return margin;
    const auto children = container->Children();
    if (children.empty()) return margin;
    const size_t at = std::min<size_t>(static_cast<size_t>(std::max(0, _currentElementIndex)),
                                       children.size() - 1);
    engine::ui::RectTransform* rect = ChildRect(children[at]);
    return (rect ? rect->Size().x : 0) + margin;
}

// Later elements need the container further left: with a width of 300 and a margin of 20, index 2
// gives -640.
float Carousel::TargetX(int index) const { return -ElementWidth() * static_cast<float>(index); }

float Carousel::ContainerX() const { return container ? container->AnchoredPosition().x : 0; }

void Carousel::SetContainerX(float x) {
    if (!container) return;
    container->SetAnchoredPosition({x, container->AnchoredPosition().y});
}

void Carousel::RefreshPositionRatio() {
    const float width = ElementWidth();
    // The ratio is a fractional index: x = -480 at a width of 320 gives 1.5, halfway between
    // elements 1 and 2.
    _positionRatio = width > 0 ? -ContainerX() / width : 0;
    OnCarouselMoved.Invoke(this);
}

void Carousel::SetPositionRatio(float ratio) {
    _positionRatio = ratio;
    OnCarouselMoved.Invoke(this);
    SetContainerX(-ElementWidth() * ratio);
}

void Carousel::SnapTo(float x) {
    SetContainerX(x);
    RefreshPositionRatio();
    OnCarouselMoveEnded.Invoke(this);
}

void Carousel::MoveToElement(int index, bool instant, float moveSpeed,
                             const engine::animation::AnimationCurve* curve) {
    if (index < 0 || index >= _carouselElementCount || _carouselElementCount == 0 || _isMoving)
        return;
    // Set before TargetX, because ElementWidth measures the child at the current index.
    _currentElementIndex = index;
    const float target = TargetX(index);
    if (instant) {
        SnapTo(target);
        return;
    }
    OnCarouselMoveStart.Invoke(this, index);
    MoveRoutine(target, moveSpeed < 0 ? speed : moveSpeed, curve ? curve : &moveCurve);
}

// The curve is held by pointer across frames, so it must outlive the move; the carousel's own
// curves do.
engine::Routine Carousel::MoveRoutine(float targetX, float moveSpeed,
                                      const engine::animation::AnimationCurve* curve) {
    _isMoving = true;
    // A routine stopped midway (the screen closed, the component disabled) is not moving.
    struct Clear {
        bool& moving;
        // Disarmed on the normal way out, as this destructor runs after SnapTo and would otherwise
        // clear the flag of a move started by a listener.
        bool armed = true;
        ~Clear() {
            if (armed) moving = false;
        }
    } clear{_isMoving};
    const float total = std::fabs(targetX - ContainerX());
    if (total > 0 && moveSpeed > 0) {
        const float sign = (targetX - ContainerX()) / total;
        float distance = 0;
        while (distance < total) {
            const float step = moveSpeed * static_cast<float>(engine::Clock::UnscaledDeltaTime()) *
                               CurveFactor(curve, distance / total);
            distance += step;
            const float scaleX = container ? container->LocalScale().x : 1;
            SetContainerX(ContainerX() + step * sign * scaleX);
            RefreshPositionRatio();
            // Leaving before the wait lets SnapTo correct an overshoot in the same frame.
            if (distance >= total) break;
            co_await engine::NextFrame{};
        }
    }
    // A listener of the move's end may start the next move: this one is over before it.
    clear.armed = false;
    _isMoving = false;
    SnapTo(targetX);
}

void Carousel::OnUpdate() {
    if (!_inputIsEnable) return;
    if (_isMoving) {
        CancelPointer();
        return;
    }
    if (GameInput::GetMouseButtonDown(0)) {
        HandlePress();
    } else if (GameInput::GetMouseButtonUp(0)) {
        HandleRelease();
    }
    ScrollUpdate();
}

void Carousel::CancelPointer() {
    // A mere press was never announced as a drag, so only Drag reports a stop.
    if (_pointerState == PointerState::Drag) OnCarouselStopDragging.Invoke();
    _prevPointerState = _pointerState;
    _pointerState = PointerState::None;
}

void Carousel::HandlePress() {
    if (_pointerState != PointerState::None) return;
    const float referenceWidth =
        _canvasScaler ? _canvasScaler->referenceResolution.x : engine::ui::Screen::Size().x;
    const float screenWidth = std::max(1.0f, engine::ui::Screen::Size().x);
    // Converts screen pixels to reference units: a reference of 1080 on a screen 2160 wide gives
    // 0.5. Only ratios above 1 get the extra multiplier.
    _xRatio = referenceWidth / screenWidth;
    if (_xRatio > 1) _xRatio *= DRAG_MULTIPLIER;
    _prevPointerPos = _inputDownPos = PointerPosition();
    _prevPointerState = _pointerState;
    _pointerState = PointerState::PointerDown;
}

void Carousel::ScrollUpdate() {
    const glm::vec3 pointer = PointerPosition();
    const float dx = (pointer.x - _prevPointerPos.x) * _xRatio / _screenDpi;
    if (_pointerState == PointerState::Drag) {
        deltaDragX += dx * _screenDpi;
        // Rebuilt from the raw travel each frame, so the border curve bends the whole overshoot
        // once and not an already bent position.
        float x = startDragX + deltaDragX;
        if (HandleBorder()) {
            if (x > _lowerThreshold) {
                x = _lowerThreshold + borderDragCurve.Evaluate(x - _lowerThreshold);
            } else if (x < _upperThreshold) {
                x = _upperThreshold - borderDragCurve.Evaluate(_upperThreshold - x);
            }
        }
        SetContainerX(x);
        RefreshPositionRatio();
        _prevPointerPos = pointer;
    } else if (_pointerState == PointerState::PointerDown && std::fabs(dx) > dragMinMove) {
        // _prevPointerPos has stayed at the press until now, so slow movement adds up towards
        // dragMinMove. It is reset here, so the container does not jump by that distance.
        OnCarouselStartDragging.Invoke();
        _prevPointerState = _pointerState;
        _pointerState = PointerState::Drag;
        _prevPointerPos = pointer;
        startDragX = ContainerX();
        deltaDragX = 0;
        // The upper threshold is the smaller number: four elements of 320 give -960 for the last
        // and 0 for the first.
        _upperThreshold = TargetX(_carouselElementCount - 1);
        _lowerThreshold = 0;
    }
}

void Carousel::HandleRelease() {
    const PointerState before = _pointerState;
    if (_pointerState != PointerState::None) CancelPointer();
    if (before != PointerState::Drag) return;
    const float travelled = (PointerPosition().x - _inputDownPos.x) * _xRatio;
    // With a width of 320 and a coefficient of 0.25, a drag must exceed 80 units to change
    // element, and one release moves by one element at most.
    const float needed = ElementWidth() * dragToElementCoef;
    const int current = _currentElementIndex;
    if (travelled > needed && current > 0) {
        MoveToElement(current - 1, false, -1, &dragCurve);
    } else if (travelled < -needed && current < _carouselElementCount - 1) {
        MoveToElement(current + 1, false, -1, &dragCurve);
    } else if (HandleReleaseOnSameElement()) {
        const float away = std::fabs(TargetX(current) - ContainerX());
        const float share =
            dragLowerSpeedLength > 0 ? std::min(away / dragLowerSpeedLength, 1.0f) : 1.0f;
        // The speed runs from half to full with the distance left: 50 away with a length of 200
        // gives a share of 0.25 and 0.625 of the speed.
        MoveToElement(current, false, speed * (0.5f + 0.5f * share), &dragReleaseSameElementCurve);
    } else {
        MoveToElement(current, false, -1, &dragCurve);
    }
}

void Carousel::DisableInput() {
    _inputIsEnable = false;
    // Ends a drag in progress as a release would, so the container settles on an element instead
    // of stopping between two.
    HandleRelease();
}

void Carousel::SetActive(bool active) {
    if (!active) CancelPointer();
    SetEnabled(active);
}

void Carousel::OnClose() {
    UIFlowComponent::OnClose();
    // MoveToElement refuses to start while this flag is set, so leaving it up would block moves
    // after the screen opens again.
    _isMoving = false;
}

void Carousel::OnDisable() {
    UIFlowComponent::OnDisable();
    _isMoving = false;
}

REGISTER_TYPE(Carousel::PointerState) {
    type.Value("None", Carousel::PointerState::None);
    type.Value("PointerDown", Carousel::PointerState::PointerDown);
    type.Value("Drag", Carousel::PointerState::Drag);
}

REGISTER_TYPE(Carousel, UIFlowComponent) {
    using T = Carousel;
    type.FullName("Game.Uiflow.Carousel");
    type.Field("container", &T::container);
    type.Field("ignoredChildren", &T::ignoredChildren, engine::Optional);
    type.Field("margin", &T::margin);
    type.Field("moveCurve", &T::moveCurve);
    type.Field("dragCurve", &T::dragCurve);
    type.Field("borderDragCurve", &T::borderDragCurve);
    type.Field("dragReleaseSameElementCurve", &T::dragReleaseSameElementCurve);
    type.Field("speed", &T::speed);
    type.Field("dragMinMove", &T::dragMinMove);
    type.Field("dragToElementCoef", &T::dragToElementCoef);
    // Holds the value as set in the data until Init multiplies it by the screen's DPI.
    type.Field("dragLowerSpeedLength", &T::dragLowerSpeedLength);
}

}  // namespace game::uiflow
