#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <string>

namespace engine::ui {

/// One thing the player did, as the window reports it. Positions are in target pixels, y down.
struct InputEvent {
    enum class Kind : uint8_t {
        PointerDown,
        PointerUp,
        PointerMove,
        Scroll,
        KeyDown,
        Text,
        Resize,
        FocusLost,
        FocusGained,
        Quit,
    };
    Kind kind = Kind::PointerMove;
    glm::vec2 position{0, 0};
    glm::vec2 scroll{0, 0};  // wheel steps, y up is away from the player
    std::string key;       // "Escape", "Return", "Backspace", "Left", "Right", "Tab", "Delete", ...
    std::string text;      // typed UTF-8 text
    bool control = false;  // Control held with the key (copy, paste)
};

}  // namespace engine::ui
