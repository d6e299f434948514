/*
 * Answers pointer questions from the event system and axis questions from values injected through
 * the setters. Press and release are found by comparing the event system's frame stamps with the
 * clock's current frame, so nothing is consumed and repeated calls within a frame agree. The UI
 * hit test is the costly query, so its result is kept in static state together with the frame it
 * was made in.
 */
#include "ui/service/input/game_input.h"

#include <algorithm>

#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/event_system.h"

namespace pellwick::input_system {

namespace {

// Guards the three-element arrays: the setters index them with the id and silently drop one
// outside 0 to 2.
bool ValidButton(int id) { return id >= 0 && id < 3; }

/// The device's own axis: the desktop has no stick or axis keys, so none moves.
float DeviceAxis(std::string_view) { return 0; }

std::vector<engine::ui::RaycastHit>& RaycastResults() {
    // One list is reused for the hit tests: clear() keeps its capacity, so a test with five hits
    // or fewer need not allocate. The contents last only until the next test.
    static std::vector<engine::ui::RaycastHit> results = [] {
        std::vector<engine::ui::RaycastHit> made;
        made.reserve(5);
        return made;
    }();
    return results;
}

}  // namespace

void GameInput::SetMousePosition(glm::vec2 position) { _mousePosition = position; }
void GameInput::SetHorizontalAxis(float value) { _horizontalAxis = value; }
void GameInput::SetVerticalAxis(float value) { _verticalAxis = value; }

void GameInput::SetMouseButtonDown(int id) {
    if (!ValidButton(id)) return;
    _injectedMouseButtonDownFrame[id] = engine::Clock::FrameCount();
    _injectedMouseButton[id] = true;
}

void GameInput::SetMouseButtonUp(int id) {
    if (!ValidButton(id)) return;
    _injectedMouseButtonUpFrame[id] = engine::Clock::FrameCount();
    _injectedMouseButton[id] = false;
}

// Changes the held state alone; the frame stamps belong to SetMouseButtonDown and
// SetMouseButtonUp.
void GameInput::SetMouseButton(int id, bool state) {
    if (ValidButton(id)) _injectedMouseButton[id] = state;
}

float GameInput::GetAxis(std::string_view axisName) {
    if (DisableInput) return 0;
    // Each axis is tested on its own, so a stick pushed straight sideways leaves "Vertical" to the
    // device.
    if (axisName == "Horizontal" && _horizontalAxis != 0) return _horizontalAxis;
    if (axisName == "Vertical" && _verticalAxis != 0) return _verticalAxis;
    return DeviceAxis(axisName);
}

float GameInput::GetAxisRaw(std::string_view axisName) {
    if (DisableInput) return 0;
    if (axisName == "Horizontal" && _horizontalAxis != 0) return _horizontalAxis;
    if (axisName == "Vertical" && _verticalAxis != 0) return _verticalAxis;
    return DeviceAxis(axisName);
}

bool GameInput::GetMouseButtonDown(int id) {
    if (DisableInput || id != 0) return false;
    return engine::ui::EventSystem::PointerDownFrame() == engine::Clock::FrameCount();
}

bool GameInput::GetMouseButtonUp(int id) {
    if (DisableInput || id != 0) return false;
    return engine::ui::EventSystem::PointerUpFrame() == engine::Clock::FrameCount();
}

bool GameInput::GetMouseButton(int id) {
    if (DisableInput || id != 0) return false;
    return engine::ui::EventSystem::PointerHeld();
}

glm::vec2 GameInput::MousePosition() {
    if (DisableInput) return {0, 0};
    return engine::ui::EventSystem::PointerPosition();
}

bool GameInput::IsPointerOverUIElement(bool excludeWorldCanvas) {
    const int64_t frame = engine::Clock::FrameCount();
    if (frame == _lastCheckedMouseOverUIFrame) return _lastCheckedMouseOverUI;
    // Stamped before the early return below, so the answer for a frame without canvases is cached
    // too.
    _lastCheckedMouseOverUIFrame = frame;
    if (engine::ui::Canvas::Live().empty()) return _lastCheckedMouseOverUI = false;
    auto& results = RaycastResults();
    results.clear();
    engine::ui::CanvasSystem::Raycast(MousePosition(), results);
    if (!excludeWorldCanvas) return _lastCheckedMouseOverUI = !results.empty();
    // Canvases here are all drawn over the screen: a hit is at distance 0.
    return _lastCheckedMouseOverUI =
               std::any_of(results.begin(), results.end(),
                           [](const engine::ui::RaycastHit& hit) { return hit.canvas != nullptr; });
}

void GameInput::Reset() {
    DisableRealInput = false;
    DisableInput = false;
    _injectedMouseButtonDownFrame = {};
    _injectedMouseButtonUpFrame = {};
    _injectedMouseButton = {};
    _horizontalAxis = 0;
    _verticalAxis = 0;
    _mousePosition = {0, 0};
    // With the stamp at 0, the next query in a later frame runs a new hit test instead of reusing
    // an old answer.
    _lastCheckedMouseOverUIFrame = 0;
    _lastCheckedMouseOverUI = false;
}

}  // namespace pellwick::input_system
