#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <string>

#include "engine/object/ref.h"
#include "engine/object/signal.h"
#include "engine/ui/input_event.h"

namespace engine {
class Component;
}

namespace engine::ui {

class Graphic;

/// One pointer event as a handler receives it. Positions are screen pixels, y down; `scale`
/// turns pixels into canvas units (pixels / scale).
struct PointerEvent {
    glm::vec2 position{0, 0};
    glm::vec2 pressPosition{0, 0};
    glm::vec2 delta{0, 0};   // since the last move
    glm::vec2 scroll{0, 0};  // wheel steps
    float scale = 1;
    Graphic* target = nullptr;  // what the pointer hit

    /// The position in the canvas's units, y up.
    glm::vec2 CanvasPosition() const;
    /// The movement in canvas units, y up.
    glm::vec2 CanvasDelta() const { return {delta.x / scale, -delta.y / scale}; }
};

// The events a component can take; the event system finds the nearest one at or above what the
// pointer hit, among active and enabled components.
class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEvent& event) = 0;
};
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEvent& event) = 0;
};
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEvent& event) = 0;
};
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnBeginDrag(const PointerEvent& event) {}
    virtual void OnDrag(const PointerEvent& event) = 0;
    virtual void OnEndDrag(const PointerEvent& event) {}
};
class ScrollHandler {
public:
    virtual ~ScrollHandler() = default;
    virtual void OnScroll(const PointerEvent& event) = 0;
};
/// A component that takes typed text and keys while it has the focus (an input field).
class KeyHandler {
public:
    virtual ~KeyHandler() = default;
    virtual void OnKey(const InputEvent& event) = 0;
    virtual void OnFocusLost() {}
};

/// Turns the window's input into events on canvas components, through the canvas ray cast: a
/// press, its release, a click when both land on the same handler without a drag between, drags
/// after the pointer moved more than a few pixels, wheel scrolls, and keys to the focused
/// component. Escape is back: it raises `BackPressed`, unless the focused component takes it.
/// Main thread only.
class EventSystem {
public:
    static void Dispatch(const InputEvent& event);
    /// Turns all pointer and key handling off and on (one switch that several states share).
    static void SetEnabled(bool enabled);
    static bool Enabled();
    static void SetFocus(KeyHandler* handler, Component* owner);
    static KeyHandler* Focused();
    /// Whether a pointer is down, and where it is.
    static bool PointerHeld();
    static glm::vec2 PointerPosition();
    /// The frame (engine::Clock::FrameCount) in which the pointer last went down, or up; -1
    /// before the first. Input arrives between frames and belongs to the frame that follows.
    static int64_t PointerDownFrame();
    static int64_t PointerUpFrame();
    /// The wheel steps polled for this frame (y up is away from the player), whatever the
    /// pointer is over: for views that zoom with the wheel outside any canvas.
    static glm::vec2 WheelScroll();
    /// Back (Escape); listeners close the top screen.
    static Signal<>& BackPressed();
    /// Every key pressed that no focused component took, by its name ("Space", "Escape"): for
    /// developer scenes that are driven from the keyboard.
    static Signal<const std::string&>& KeyPressed();
    /// Forgets presses, drags and focus (tests, scene changes).
    static void Reset();

    /// Pixels the pointer must move before a press becomes a drag.
    static constexpr float kDragThreshold = 10.0f;
};

}  // namespace engine::ui
