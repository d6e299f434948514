#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace pellwick::input_system {

struct InputserviceVersion {
    static constexpr const char* Version = "0.0.8-preview.2";
};

/// The one place game code reads pointer and axis input. `DisableInput` turns every read off.
/// The on-screen joystick writes the "Horizontal" and "Vertical" axes here; an injected value
/// of exactly 0 lets the device's own axis through. Whether the pointer is over the UI is
/// worked out once a frame, whatever the argument of the later calls in that frame. Buttons
/// are 0 (primary), 1 and 2; the desktop pointer is button 0. Lives for the process; main
/// thread only.
class GameInput {
public:
    static void SetMousePosition(glm::vec2 position);
    static void SetHorizontalAxis(float value);
    static void SetVerticalAxis(float value);
    static void SetMouseButtonDown(int mouseButtonId);
    static void SetMouseButtonUp(int mouseButtonId);
    static void SetMouseButton(int mouseButtonId, bool state);

    static float GetAxis(std::string_view axisName);
    static float GetAxisRaw(std::string_view axisName);
    /// Pressed this frame, released this frame, held.
    static bool GetMouseButtonDown(int mouseButtonId);
    static bool GetMouseButtonUp(int mouseButtonId);
    static bool GetMouseButton(int mouseButtonId);
    /// In pixels, y down as the window reports it; (0, 0) while input is off.
    static glm::vec2 MousePosition();
    /// Whether a canvas graphic that takes taps is under the pointer; with `excludeWorldCanvas`
    /// only screen-space ones count.
    static bool IsPointerOverUIElement(bool excludeWorldCanvas = false);

    /// Back to how the process starts (tests).
    static void Reset();

    static inline bool DisableRealInput = false;
    static inline bool DisableInput = false;

private:
    static inline std::array<int64_t, 3> _injectedMouseButtonDownFrame{};
    static inline std::array<int64_t, 3> _injectedMouseButtonUpFrame{};
    static inline std::array<bool, 3> _injectedMouseButton{};
    static inline float _horizontalAxis = 0;
    static inline float _verticalAxis = 0;
    static inline glm::vec2 _mousePosition{0, 0};
    static inline int64_t _lastCheckedMouseOverUIFrame = 0;
    static inline bool _lastCheckedMouseOverUI = false;
};

}  // namespace pellwick::input_system
