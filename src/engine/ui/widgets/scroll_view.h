#pragma once

#include <glm/vec2.hpp>

#include "engine/object/signal.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

/// Moves a content rectangle inside a viewport by drags and the wheel. Released, the content
/// glides on (inertia) and slows down; pulled past an end it stretches away with resistance and
/// springs back (elastic), or stops at the end (clamped). Runs on real time, so a popup that
/// freezes the game clock does not freeze a list.
class ScrollView : public Behaviour,
                   public DragHandler,
                   public ScrollHandler,
                   public PointerDownHandler {
public:
    enum class Movement : uint8_t { Unrestricted, Elastic, Clamped };

    /// Where the view is: 0 at the bottom (or left) end, 1 at the top (or right); positions
    /// beyond are accepted and spring back when elastic.
    glm::vec2 NormalizedPosition() const;
    void SetNormalizedPosition(glm::vec2 position);
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float position);
    glm::vec2 Velocity() const { return _velocity; }
    void SetVelocity(glm::vec2 velocity) { _velocity = velocity; }
    void StopMovement() { _velocity = {0, 0}; }
    bool IsDragging() const { return _dragging; }
    /// Moves where the current drag started by `offset`, for a list that shifts its content
    /// under the pointer, so the drag goes on smoothly and the speed sees no jump.
    void ShiftDragStart(glm::vec2 offset) {
        _dragStartContent += offset;
        _previousPosition += offset;
    }

    void OnPointerDown(const PointerEvent& event) override;
    void OnBeginDrag(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    void OnEndDrag(const PointerEvent& event) override;
    void OnScroll(const PointerEvent& event) override;

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // the view's own rectangle when unset
    bool horizontal = false;
    bool vertical = true;
    Movement movementType = Movement::Elastic;
    float elasticity = 0.1f;  // seconds to spring most of the way back
    bool inertia = true;
    float decelerationRate = 0.135f;  // the share of speed left after one second
    float scrollSensitivity = 60;     // canvas units per wheel step
    /// Raised whenever the content moves, by the player or by code (code's moves are heard in
    /// the frame's late update).
    Signal<glm::vec2> onValueChanged;
    /// Raised when the player starts and ends dragging the content.
    Signal<> onBeginDrag;
    Signal<> onEndDrag;

protected:
    void LateUpdate() override;

private:
    REFLECT(ScrollView);
    RectTransform& View() const;
    /// How far the content lies past the ends, per axis (0 inside).
    glm::vec2 Overshoot(glm::vec2 contentPosition) const;
    void MoveContent(glm::vec2 anchoredPosition);
    static float RubberBand(float overshoot, float viewSize);

    glm::vec2 _velocity{0, 0};
    bool _dragging = false;
    glm::vec2 _dragStartContent{0, 0};
    glm::vec2 _dragStartPointer{0, 0};
    glm::vec2 _previousPosition{0, 0};
    glm::vec2 _lastNotified{-1e9f, -1e9f};
    glm::vec2 _lastNotifiedContent{-1e9f, -1e9f};
};

}  // namespace engine::ui
