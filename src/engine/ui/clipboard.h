#pragma once

#include <functional>
#include <string>

namespace engine::ui {

/// The system clipboard as text (UTF-8). Without a window it is a text kept in the process; the
/// application points it at the window's. Main thread only.
class Clipboard {
public:
    static std::string Text();
    static void SetText(const std::string& text);
    /// Reads and writes through these from now on (both null: back to the kept text).
    static void SetBackend(std::function<std::string()> read,
                           std::function<void(const std::string&)> write);
};

}  // namespace engine::ui
