#pragma once

namespace game {

/// Figures of the screen the game is shown on.
class ScreenUtility {
public:
    static constexpr float DEFAULT_DPI = 400;

    /// The screen's dots per inch, or DEFAULT_DPI when the platform reports none.
    static float GetDpi();
};

}  // namespace game
