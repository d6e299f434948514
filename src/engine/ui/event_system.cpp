/*
 * Sends polled input to the handler interfaces of components under the pointer. Dispatch drops an
 * event while a hold exists; otherwise Down, Move, Up or Scroll takes it, or the focused key
 * handler. Down chooses the receivers by ray cast and keeps them in the one shared State, so later
 * moves and the release go to what was pressed, not to what lies under the pointer by then.
 * LongPress::Update reads the same State, and a long press told there keeps Up from clicking.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/long_press.h"

namespace engine::ui {
namespace {

struct State {
    // The holds on input, by lock; input is handled while there is none.
    std::vector<uint64_t> holds;
    // Starts at 1 because an id of 0 marks an empty lock.
    uint64_t nextHold = 1;
    bool held = false;
    bool dragging = false;
    glm::vec2 position{0, 0};
    glm::vec2 pressPosition{0, 0};
    int64_t downFrame = -1;
    double pressTime = 0;      // real time of the press, for long presses
    bool longPressed = false;  // the press held was told as a long press
    int64_t upFrame = -1;
    int64_t scrollFrame = -1;
    glm::vec2 scroll{0, 0};  // the wheel steps of `scrollFrame`
    float scale = 1;
    Ref<Component> pressed;  // the component given OnPointerDown
    Ref<Component> clickable;
    // The graphic the press hit, and the spot pressed on it in its own space: a finger that
    // stays still keeps pressing that spot, wherever the graphic moves meanwhile.
    Ref<Graphic> pressedGraphic;
    glm::vec2 pressedSpot{0, 0};
    Ref<Component> drag;
    Ref<Component> longPress;
    Ref<Component> focus;
    // A plain pointer that cannot tell whether its object still lives, so it is called only after
    // `focus` has been tested.
    KeyHandler* focusHandler = nullptr;
    Signal<> back;
    Signal<const std::string&> keyPressed;
};

State& S() {
    static State state;
    return state;
}

// Null gives false, so the result of a Ref can be passed unchecked. A component that is no
// Behaviour has no enabled flag and passes on being alive and active.
bool Usable(Component* component) {
    if (!component || !component->IsAlive() || !component->IsActiveInHierarchy()) return false;
    auto* behaviour = dynamic_cast<Behaviour*>(component);
    return !behaviour || behaviour->Enabled();
}

// The nearest component at or above `from` that takes events of the interface H.
template <class H>
Component* Find(Graphic* from) {
    if (!from) return nullptr;
    // Climbs from the graphic's own object to the root. An unusable handler is passed over and
    // does not block, so a press on a disabled button can reach a handler further up.
    for (Transform* t = &from->GetTransform(); t; t = t->Parent()) {
        for (Component* component : t->GetSceneObject().Components()) {
            if (dynamic_cast<H*>(component) && Usable(component)) return component;
        }
    }
    return nullptr;
}

template <class H>
H* As(const Ref<Component>& ref) {
    Component* component = ref.Get();
    return Usable(component) ? dynamic_cast<H*>(component) : nullptr;
}

PointerEvent MakeEvent(glm::vec2 position, Graphic* target) {
    PointerEvent event;
    event.position = position;
    event.pressPosition = S().pressPosition;
    // Measured from the stored position, so Move sends its events before it stores the new one.
    // From (100, 50) to (104, 50) the delta is (4, 0); stored first, it would be zero.
    event.delta = position - S().position;
    event.scale = S().scale;
    event.target = target;
    return event;
}

struct Hit {
    Graphic* graphic = nullptr;
    float scale = 1;
};

glm::vec2 ToCanvas(glm::vec2 screen, float scale) {
    // With a screen 1000 pixels high and a scale of 2, pixel (300, 200) becomes canvas point (150,
    // 400); ToScreen takes it back.
    return {screen.x / scale, (Screen::Size().y - screen.y) / scale};
}

glm::vec2 ToScreen(glm::vec2 canvas, float scale) {
    return {canvas.x * scale, Screen::Size().y - canvas.y * scale};
}

Hit TopHit(glm::vec2 position) {
    // The last layout places the hits; the storage is kept so that pointer moves allocate nothing.
    static std::vector<RaycastHit>& hits = *new std::vector<RaycastHit>;
    CanvasSystem::Raycast(position, hits);
    if (hits.empty()) return {};
    float scale = 1;
    Canvas* canvas = hits.front().canvas;
    // The climb does not stop at the first canvas: the scale that remains is the outermost one's,
    // whatever nested canvases say.
    for (Transform* t = &canvas->GetTransform(); t; t = t->Parent()) {
        if (auto* found = t->GetSceneObject().GetComponent<Canvas>()) scale = found->ScaleFactor();
    }
    return {hits.front().graphic, scale};
}

void Down(glm::vec2 position) {
    State& s = S();
    const Hit hit = TopHit(position);
    s.held = true;
    s.dragging = false;
    // Stored before any event is made, since MakeEvent reads both: the press event has a zero
    // delta and its own press position.
    s.position = s.pressPosition = position;
    s.scale = hit.scale;
    // Each interface is searched for by itself, so one press can give its click to a button and
    // its drag to the list around it.
    s.pressed = Find<PointerDownHandler>(hit.graphic);
    s.clickable = Find<PointerClickHandler>(hit.graphic);
    s.pressedGraphic = hit.graphic;
    if (hit.graphic)
        s.pressedSpot = hit.graphic->GetRectTransform().WorldToLocal(ToCanvas(position, hit.scale));
    s.drag = Find<DragHandler>(hit.graphic);
    s.longPress = Find<LongPressHandler>(hit.graphic);
    s.pressTime = Clock::UnscaledTime();
    s.longPressed = false;
    // A press on the focused component keeps the focus; one elsewhere, even on nothing, ends it.
    // The focus is cleared before the handler is told, so Focused() is already null inside
    // OnFocusLost.
    if (s.focus && s.focus.Get() != s.clickable.Get() && s.focusHandler) {
        KeyHandler* lost = s.focusHandler;
        s.focus.Reset();
        s.focusHandler = nullptr;
        lost->OnFocusLost();
    }
    if (auto* handler = As<PointerDownHandler>(s.pressed))
        handler->OnPointerDown(MakeEvent(position, hit.graphic));
}

void Move(glm::vec2 position) {
    State& s = S();
    if (!s.held) {
        s.position = position;
        return;
    }
    // The distance counts from the press, not from the last move, so slow movement adds up. At
    // exactly 10 pixels it is still a press. Once begun, the drag lasts even if the pointer comes
    // back.
    if (!s.dragging && glm::length(position - s.pressPosition) > EventSystem::kDragThreshold) {
        s.dragging = true;
        if (auto* handler = As<DragHandler>(s.drag))
            handler->OnBeginDrag(MakeEvent(position, nullptr));
    }
    // The move that begins a drag sends OnBeginDrag and then OnDrag, both with the same delta.
    if (s.dragging) {
        if (auto* handler = As<DragHandler>(s.drag)) handler->OnDrag(MakeEvent(position, nullptr));
    }
    s.position = position;
}

// Whether a release that ends no drag clicks what took the press: it lands on that handler, or
// the spot pressed, where the pressed graphic has carried it since (a popup popping in, a row
// that moved), still shows that handler in front. A still finger keeps pressing what it
// pressed, as on a touch screen; what was covered, hidden or turned off meanwhile is not clicked.
bool ReleasedOnPressed(Component* releasedOn) {
    State& s = S();
    Component* clickable = s.clickable.Get();
    if (!clickable) return false;
    if (releasedOn == clickable) return true;
    Graphic* graphic = s.pressedGraphic.Get();
    if (!graphic || !Usable(graphic)) return false;
    const glm::vec4 world = graphic->GetTransform().LocalToWorld() * glm::vec4(s.pressedSpot, 0, 1);
    const Hit now = TopHit(ToScreen({world.x, world.y}, s.scale));
    // Handlers are compared, not graphics: another graphic in front still counts if it leads to
    // the same handler.
    return Find<PointerClickHandler>(now.graphic) == clickable;
}

void Up(glm::vec2 position) {
    State& s = S();
    if (!s.held) return;
    // The last stretch of movement runs first, so a release far from the last move can still
    // become a drag and not a click. It also stores the position, which leaves the release event a
    // zero delta.
    Move(position);
    const PointerEvent event = MakeEvent(position, nullptr);
    if (auto* handler = As<PointerUpHandler>(s.pressed)) handler->OnPointerUp(event);
    if (s.dragging) {
        if (auto* handler = As<DragHandler>(s.drag)) handler->OnEndDrag(event);
    } else if (!s.longPressed) {
        const Hit hit = TopHit(position);
        if (ReleasedOnPressed(Find<PointerClickHandler>(hit.graphic))) {
            if (auto* handler = As<PointerClickHandler>(s.clickable))
                handler->OnPointerClick(MakeEvent(position, hit.graphic));
        }
    }
    s.held = false;
    s.dragging = false;
    s.longPressed = false;
    s.pressed.Reset();
    s.clickable.Reset();
    s.pressedGraphic.Reset();
    s.drag.Reset();
    s.longPress.Reset();
}

void Scroll(const InputEvent& input) {
    State& s = S();
    if (s.scrollFrame != Clock::FrameCount()) {
        s.scrollFrame = Clock::FrameCount();
        s.scroll = {0, 0};
    }
    // Added up before the ray cast, so WheelScroll also reports steps made over no graphic. Two
    // events of (0, 1) in one frame give (0, 2).
    s.scroll += input.scroll;
    const Hit hit = TopHit(input.position);
    S().scale = hit.scale;
    if (auto* component = Find<ScrollHandler>(hit.graphic)) {
        PointerEvent event = MakeEvent(input.position, hit.graphic);
        // MakeEvent has measured a delta from the last pointer position, but a wheel step is no
        // movement.
        event.delta = {0, 0};
        event.scroll = input.scroll;
        dynamic_cast<ScrollHandler*>(component)->OnScroll(event);
    }
}

}  // namespace

glm::vec2 EventSystem::WheelScroll() {
    const State& s = S();
    // Input is polled before the frame begins, so this frame's steps carry the count before it.
    return s.scrollFrame == Clock::FrameCount() - 1 ? s.scroll : glm::vec2(0, 0);
}

glm::vec2 PointerEvent::CanvasPosition() const { return ToCanvas(position, scale); }

void EventSystem::Dispatch(const InputEvent& event) {
    State& s = S();
    if (!s.holds.empty()) return;
    using Kind = InputEvent::Kind;
    switch (event.kind) {
        case Kind::PointerDown:
            s.downFrame = Clock::FrameCount() + 1;
            return Down(event.position);
        case Kind::PointerMove:
            return Move(event.position);
        case Kind::PointerUp:
            // Only the release of a press known here counts; after a lock dropped the press, the
            // old frame number stays.
            if (s.held) s.upFrame = Clock::FrameCount() + 1;
            return Up(event.position);
        case Kind::Scroll:
            return Scroll(event);
        case Kind::KeyDown:
        case Kind::Text:
            if (s.focus && s.focusHandler && Usable(s.focus.Get())) {
                s.focusHandler->OnKey(event);
                return;
            }
            // Text without a usable focus is dropped. A key press goes on to the signals, and
            // Escape raises both, `back` first.
            if (event.kind != Kind::KeyDown) return;
            if (event.key == "Escape") s.back.Invoke();
            s.keyPressed.Invoke(event.key);
            return;
        default:
            return;
    }
}

InputLock& InputLock::operator=(InputLock&& other) noexcept {
    if (this != &other) {
        Release();
        _id = other._id;
        other._id = 0;
    }
    return *this;
}

void InputLock::Release() {
    if (_id == 0) return;
    // Finds nothing after a Reset. Ids are not used twice, so an old lock cannot take away a newer
    // hold.
    std::erase(S().holds, _id);
    _id = 0;
}

bool InputLock::Holds() const {
    return _id != 0 && std::find(S().holds.begin(), S().holds.end(), _id) != S().holds.end();
}

InputLock EventSystem::LockInput() {
    State& s = S();
    // The press ends silently: its handlers get no OnPointerUp or OnEndDrag.
    s.held = false;
    s.dragging = false;
    const uint64_t id = s.nextHold++;
    s.holds.push_back(id);
    return InputLock(id);
}

bool EventSystem::Enabled() { return S().holds.empty(); }

int EventSystem::LockCount() { return static_cast<int>(S().holds.size()); }

void EventSystem::SetFocus(KeyHandler* handler, Component* owner) {
    State& s = S();
    // The old handler is told while Focused() still returns it; setting the same handler again
    // tells nobody.
    if (s.focusHandler && s.focusHandler != handler && s.focus) s.focusHandler->OnFocusLost();
    s.focusHandler = handler;
    s.focus = owner;
}

KeyHandler* EventSystem::Focused() { return S().focus ? S().focusHandler : nullptr; }
bool EventSystem::PointerHeld() { return S().held; }
glm::vec2 EventSystem::PointerPosition() { return S().position; }
int64_t EventSystem::PointerDownFrame() { return S().downFrame; }
int64_t EventSystem::PointerUpFrame() { return S().upFrame; }
Signal<>& EventSystem::BackPressed() { return S().back; }
Signal<const std::string&>& EventSystem::KeyPressed() { return S().keyPressed; }

void LongPress::Update() {
    State& s = S();
    if (!s.holds.empty() || !s.held || s.dragging || s.longPressed) return;
    if (Clock::UnscaledTime() - s.pressTime < kSeconds) return;
    auto* handler = As<LongPressHandler>(s.longPress);
    if (!handler) return;
    // Set only once a handler is found: without one the press stays ordinary and can still click.
    // Once set, it stops further calls for this press.
    s.longPressed = true;
    handler->OnLongPress(MakeEvent(s.position, nullptr));
}

// Calls no handler. Listeners of the signals stay, and `nextHold` keeps counting so that locks
// from before match no new hold.
void EventSystem::Reset() {
    State& s = S();
    s.held = s.dragging = s.longPressed = false;
    s.downFrame = s.upFrame = -1;
    s.pressed.Reset();
    s.clickable.Reset();
    s.pressedGraphic.Reset();
    s.drag.Reset();
    s.longPress.Reset();
    s.focus.Reset();
    s.focusHandler = nullptr;
    s.holds.clear();
}

}  // namespace engine::ui
