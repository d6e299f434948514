/*
 * Drives a canvas group's alpha, interactivity and raycast blocking from one flag, so the three
 * agree after a call. The wider form runs the first and then switches the scene object as well.
 */
#include "core/visual/canvas_group_utility.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"

namespace game::utils {

void CanvasGroupUtility::SetCompleteActive(engine::ui::CanvasGroup& canvasGroup, bool isActive) {
    canvasGroup.SetAlpha(isActive ? 1.0f : 0.0f);
    canvasGroup.SetInteractable(isActive);
    canvasGroup.SetBlocksRaycasts(isActive);
}

void CanvasGroupUtility::SetCompleteActiveAndSetGameObject(engine::ui::CanvasGroup& canvasGroup,
                                                           bool isActive) {
    SetCompleteActive(canvasGroup, isActive);
    canvasGroup.GetSceneObject().SetActive(isActive);
}

}  // namespace game::utils
