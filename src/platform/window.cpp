#include "platform/window.h"

#include <SDL.h>
#include <dlfcn.h>
#include <fmt/format.h>
#include <link.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "engine/base/log.h"
#include "platform/session_bus.h"

namespace platform {

struct Window::State {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool pointerDown = false;
    // Off screen, a swap flushes nothing: without a finish per frame the software renderer
    // queues frame after frame and memory climbs.
    void (*finish)() = nullptr;
    bool keepsPictures = false;
};

namespace {

std::string KeyName(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
            return "Escape";
        case SDLK_AC_BACK:
            return "Escape";
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return "Return";
        case SDLK_BACKSPACE:
            return "Backspace";
        case SDLK_DELETE:
            return "Delete";
        case SDLK_LEFT:
            return "Left";
        case SDLK_RIGHT:
            return "Right";
        case SDLK_UP:
            return "Up";
        case SDLK_DOWN:
            return "Down";
        case SDLK_HOME:
            return "Home";
        case SDLK_END:
            return "End";
        case SDLK_TAB:
            return "Tab";
        default:
            return SDL_GetKeyName(key);
    }
}

// SDL connects to the session bus as it starts (for input methods and the screen saver) with
// the bus library's own connect, which waits without end on a bus that accepts and never
// answers, as a frozen desktop session leaves it. A bus that takes no client within this wait is
// hidden from SDL while it starts.
constexpr std::chrono::milliseconds kBusWait{500};
constexpr const char* kBusVariable = "DBUS_SESSION_BUS_ADDRESS";

/// While it lives, the session bus is hidden from SDL when it does not answer: the bus address
/// names a kind of bus that the library refuses at once. The environment is put back after, so
/// that what the game opens later finds the desktop's own.
class SilentBusHidden {
public:
    SilentBusHidden() {
        const std::optional<std::string> address = SessionBusAddress();
        if (!address || BusAttempt::Answers(*address, kBusWait)) return;
        engine::Log::Warning(
            "the session bus did not answer: the window starts without it (no input methods, "
            "and the screen saver is not held off)",
            "Window");
        if (const char* set = std::getenv(kBusVariable)) _previous = set;
        _hidden = true;
        ::setenv(kBusVariable, "disabled:", 1);
    }
    ~SilentBusHidden() {
        if (!_hidden) return;
        if (_previous) {
            ::setenv(kBusVariable, _previous->c_str(), 1);
        } else {
            ::unsetenv(kBusVariable);
        }
    }
    SilentBusHidden(const SilentBusHidden&) = delete;
    SilentBusHidden& operator=(const SilentBusHidden&) = delete;

private:
    bool _hidden = false;
    std::optional<std::string> _previous;
};

/// Keeps the graphics libraries that SDL loaded for the window in the process to its end. SDL
/// unloads them as the window closes; the allocations that Mesa's drivers keep to the end then
/// look unreachable to a sanitizer build's leak checker and are reported as leaks of no known
/// library, which no suppression by name (engine/render/leak_suppressions.cpp) can match. Kept
/// loaded, the drivers' own data still holds them, and a leak of ours still shows.
void KeepGraphicsLibrariesLoaded() {
    constexpr std::string_view kGraphics[] = {"libEGL",   "libGLES",    "libGLX",  "libGL.so",
                                              "libglapi", "libgallium", "_dri.so", "libLLVM"};
    std::vector<std::string> loaded;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* names) {
            if (info->dlpi_name && *info->dlpi_name)
                static_cast<std::vector<std::string>*>(names)->emplace_back(info->dlpi_name);
            return 0;
        },
        &loaded);
    for (const std::string& name : loaded) {
        for (const std::string_view graphics : kGraphics) {
            // The handle is never closed: a library held so stays until the process ends.
            if (name.find(graphics) != std::string::npos)
                dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
        }
    }
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options) {
    if (options.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    {
        const SilentBusHidden hidden;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            throw std::runtime_error(fmt::format("cannot start video: {}", SDL_GetError()));
        }
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                         (options.offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    std::unique_ptr<Window> window(new Window);
    window->_state = std::make_unique<State>();
    window->_offscreen = options.offscreen;
    window->_state->window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         options.width, options.height, flags);
    if (!window->_state->window) {
        throw std::runtime_error(fmt::format("cannot open a window: {}", SDL_GetError()));
    }
    SDL_SetWindowMinimumSize(window->_state->window, 270, 480);
    window->_state->context = SDL_GL_CreateContext(window->_state->window);
    if (!window->_state->context) {
        throw std::runtime_error(
            fmt::format("cannot create an OpenGL ES 3.0 context: {}", SDL_GetError()));
    }
    SDL_GL_MakeCurrent(window->_state->window, window->_state->context);
    KeepGraphicsLibrariesLoaded();
    // Offscreen pictures need no pacing; a visible window waits for the display.
    SDL_GL_SetSwapInterval(options.offscreen ? 0 : 1);
    // The driver is off screen when asked for, and when the environment chooses it headless:
    // its frames are waited for as they are shown, and stay in its single buffer.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (options.offscreen || (driver && std::string_view(driver) == "offscreen")) {
        window->_state->finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
        window->_state->keepsPictures = true;
    }
    SDL_StopTextInput();
    return window;
}

Window::~Window() {
    if (!_state) return;
    if (_state->context) SDL_GL_DeleteContext(_state->context);
    if (_state->window) SDL_DestroyWindow(_state->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

glm::ivec2 Window::Size() const {
    glm::ivec2 size;
    SDL_GetWindowSize(_state->window, &size.x, &size.y);
    return size;
}

glm::ivec2 Window::DrawableSize() const {
    glm::ivec2 size;
    SDL_GL_GetDrawableSize(_state->window, &size.x, &size.y);
    return size;
}

float Window::Dpi() const {
    float diagonal = 0;
    const int display = SDL_GetWindowDisplayIndex(_state->window);
    if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0 ||
        diagonal <= 0)
        return 96;
    return diagonal;
}

void Window::Resize(int width, int height) { SDL_SetWindowSize(_state->window, width, height); }

bool Window::KeepsPictures() const { return _state->keepsPictures; }

void Window::Present() {
    SDL_GL_SwapWindow(_state->window);
    if (_state->finish) _state->finish();
}

void Window::PollEvents(std::vector<engine::ui::InputEvent>& events) {
    using Kind = engine::ui::InputEvent::Kind;
    const glm::ivec2 points = Size();
    const glm::ivec2 pixels = DrawableSize();
    const glm::vec2 density = points.x > 0 ? glm::vec2(pixels) / glm::vec2(points) : glm::vec2(1);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        engine::ui::InputEvent out;
        switch (event.type) {
            case SDL_QUIT:
                out.kind = Kind::Quit;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (event.button.button != SDL_BUTTON_LEFT) continue;
                out.kind = event.type == SDL_MOUSEBUTTONDOWN ? Kind::PointerDown : Kind::PointerUp;
                out.position = glm::vec2(event.button.x, event.button.y) * density;
                break;
            case SDL_MOUSEMOTION:
                out.kind = Kind::PointerMove;
                out.position = glm::vec2(event.motion.x, event.motion.y) * density;
                break;
            case SDL_MOUSEWHEEL: {
                out.kind = Kind::Scroll;
                int x = 0, y = 0;
                SDL_GetMouseState(&x, &y);
                out.position = glm::vec2(x, y) * density;
                out.scroll = {static_cast<float>(event.wheel.x), static_cast<float>(event.wheel.y)};
                break;
            }
            case SDL_KEYDOWN:
                out.kind = Kind::KeyDown;
                out.key = KeyName(event.key.keysym.sym);
                out.control = (event.key.keysym.mod & KMOD_CTRL) != 0;
                break;
            case SDL_TEXTINPUT:
                out.kind = Kind::Text;
                out.text = event.text.text;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    out.kind = Kind::Resize;
                    out.position = glm::vec2(DrawableSize());
                } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    out.kind = Kind::FocusLost;
                } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    out.kind = Kind::FocusGained;
                } else {
                    continue;
                }
                break;
            default:
                continue;
        }
        events.push_back(std::move(out));
    }
}

std::string Window::ClipboardText() const {
    char* text = SDL_GetClipboardText();
    std::string copy = text ? text : "";
    SDL_free(text);
    return copy;
}

void Window::SetClipboardText(const std::string& text) { SDL_SetClipboardText(text.c_str()); }

void Window::Minimize() {
    if (!_offscreen) SDL_MinimizeWindow(_state->window);
}

void Window::SetTextInput(bool on) {
    if (on) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

}  // namespace platform
