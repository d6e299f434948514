#pragma once

namespace engine::ui {
class CanvasGroup;
}

namespace game::utils {

/// Shows or hides a part of a screen through its canvas group in one call.
class CanvasGroupUtility {
public:
    /// Opaque, usable and hit when `isActive`; invisible and click-through otherwise.
    static void SetCompleteActive(engine::ui::CanvasGroup& canvasGroup, bool isActive);
    /// The same, and the group's scene object activated or deactivated with it.
    static void SetCompleteActiveAndSetGameObject(engine::ui::CanvasGroup& canvasGroup,
                                                  bool isActive);
};

}  // namespace game::utils
