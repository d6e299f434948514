#pragma once

#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/input_event.h"

namespace platform {

struct WindowOptions {
    std::string title = "Quorvane";
    int width = 540;  // logical size; a dense display gets more pixels
    int height = 960;
    /// Draw through SDL's offscreen driver (Mesa's software GL): no display is needed and nothing
    /// is shown. For pictures saved to files.
    bool offscreen = false;
};

/// The game's one window with its OpenGL ES 3.0 context, current on the main thread while the
/// window lives. Portrait, resizable and sharp on a dense display. Main thread only.
class Window {
public:
    /// Opens the window. Throws std::runtime_error when SDL or GL cannot be started.
    static std::unique_ptr<Window> Open(const WindowOptions& options = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Size in screen points.
    glm::ivec2 Size() const;
    /// Size in pixels of what GL draws to: twice Size() on a dense display.
    glm::ivec2 DrawableSize() const;
    /// Sets the logical size (an offscreen window is resized at once).
    void Resize(int width, int height);
    bool Offscreen() const { return _offscreen; }
    /// Whether the window's buffer still holds the last frame after Present, so that the next
    /// one may draw over part of it: SDL's offscreen driver draws into one buffer, which showing
    /// leaves as it is; a window on a display swaps buffers whose content is then undefined.
    bool KeepsPictures() const;
    /// Dots per inch of the display the window is on (96 when the display does not say).
    float Dpi() const;
    /// Shows the frame drawn since the last call.
    void Present();
    /// Appends what happened since the last call, positions in drawable pixels.
    void PollEvents(std::vector<engine::ui::InputEvent>& events);
    /// Clipboard text, as UTF-8.
    std::string ClipboardText() const;
    void SetClipboardText(const std::string& text);
    /// Takes the window off the screen (to the task bar); it comes back when the player picks it.
    void Minimize();
    /// Starts or stops delivering typed text (the on-screen keyboard on devices that have one).
    void SetTextInput(bool on);

private:
    Window() = default;

    struct State;
    std::unique_ptr<State> _state;
    bool _offscreen = false;
};

}  // namespace platform
