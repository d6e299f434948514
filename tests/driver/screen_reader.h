#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace driver {

/// One open screen as the player sees it.
struct OpenScreen {
    std::string id;
    std::vector<std::string> texts;      // visible texts, top to bottom
    std::vector<std::string> tappables;  // object paths that take a tap
};

/// Reads what is on screen in the game of this process. Main thread only.
class ScreenReader {
public:
    static std::vector<OpenScreen> OpenScreens();
    static bool IsOpen(const std::string& id);
    static bool ShowsText(const std::string& text);
    /// How many visible texts, each drawn once whatever screen holds it, equal `text`.
    static size_t CountText(const std::string& text);
    /// Whether a visible text holds `part` anywhere in it.
    static bool ShowsTextContaining(const std::string& part);
    /// A digest of everything drawn on the canvases (what, where, in which colour, with which
    /// text): two equal digests mean the player saw no change.
    static uint64_t Signature();
};

}  // namespace driver
