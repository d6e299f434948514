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

/// One holder's hold on the player's input: while any hold is kept, the event system handles no
/// pointer and no key. A hold is given back once, by its own lock (`Release`, or the lock's
/// end), so a screen that gives its hold back cannot undo the hold of another. An empty lock
/// holds nothing; a lock taken before `EventSystem::Reset` holds nothing after it. Move-only.
/// Main thread only.
class InputLock {
public:
    InputLock() = default;
    InputLock(InputLock&& other) noexcept : _id(other._id) { other._id = 0; }
    InputLock& operator=(InputLock&& other) noexcept;
    InputLock(const InputLock&) = delete;
    InputLock& operator=(const InputLock&) = delete;
    ~InputLock() { Release(); }

    /// Gives this lock's hold back; nothing once given back.
    void Release();
    bool Holds() const;

private:
    friend class EventSystem;
    explicit InputLock(uint64_t id) : _id(id) {}
    uint64_t _id = 0;
};

/// Turns the window's input into events on canvas components, through the canvas ray cast: a
/// press, its release, a click when both land on the same handler without a drag between (or
/// when the spot pressed, carried by what was pressed as it moved under the still finger, still
/// shows that handler in front), drags after the pointer moved more than a few pixels, wheel
/// scrolls, and keys to the focused component. Escape is back: it raises `BackPressed`, unless the focused component takes it.
/// Main thread only.
class EventSystem {
public:
    static void Dispatch(const InputEvent& event);
    /// Turns pointer and key handling off until the lock is released (a press held or a drag
    /// under way is forgotten); holds are counted, one per lock.
    [[nodiscard]] static InputLock LockInput();
    /// True while no lock holds input.
    static bool Enabled();
    static int LockCount();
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
    /// Forgets presses, drags, focus and every hold on input (tests, scene changes).
    static void Reset();

    /// Pixels the pointer must move before a press becomes a drag.
    static constexpr float kDragThreshold = 10.0f;
};

}  // namespace engine::ui
