#include "ui/flow/widgets/red_dot_shortcuts.h"

#include "core/visual/canvas_group_utility.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets/button.h"

namespace game::uiflow {

using utils::CanvasGroupUtility;

void RedDotButtonShortcut::SetShortcut(int32_t frameIndex) {
    _targetIndex = frameIndex;
    if (engine::ui::Button* target = button.Get()) {
        target->onClick.Remove(this, &RedDotButtonShortcut::OnClickShortcut);
        target->onClick.Add(this, &RedDotButtonShortcut::OnClickShortcut);
    }
}

void RedDotButtonShortcut::Display() {
    if (engine::ui::CanvasGroup* group = canvasGroup.Get())
        CanvasGroupUtility::SetCompleteActive(*group, true);
}

void RedDotButtonShortcut::Hide() {
    if (engine::ui::CanvasGroup* group = canvasGroup.Get())
        CanvasGroupUtility::SetCompleteActive(*group, false);
}

bool RedDotButtonShortcut::IsShown() const {
    const engine::ui::CanvasGroup* group = canvasGroup.Get();
    return group && group->Alpha() > 0 && group->Interactable();
}

void RedDotButtonShortcut::OnClickShortcut() { MoveToElement(_targetIndex, true); }

void RedDotButtonShortcut::MoveToElement(int32_t, bool) {
    // TODO(collection): scroll the diorama page to the frame, at a speed derived from SPEED_REF.
}

void RedDotShortcutsNavigator::Awake() {
    RemoveNotifTop();
    RemoveNotifBottom();
}

void RedDotShortcutsNavigator::Init(std::shared_ptr<GalleryInventory> gallery) {
    _galleryInventory = gallery;
    if (RedDotButtonShortcut* top = topButtonShortcut.Get()) top->Init(gallery);
    if (RedDotButtonShortcut* bottom = bottomButtonShortcut.Get()) bottom->Init(gallery);
}

void RedDotShortcutsNavigator::AddNotifAt(int32_t frameIndex) {
    if (frameIndex >= _currentElementIndex) return;
    RedDotButtonShortcut* bottom = bottomButtonShortcut.Get();
    if (!bottom) return;
    bottom->SetShortcut(frameIndex);
    bottom->Display();
}

void RedDotShortcutsNavigator::RemoveNotifBottom() {
    if (RedDotButtonShortcut* bottom = bottomButtonShortcut.Get()) bottom->Hide();
}

void RedDotShortcutsNavigator::RemoveNotifTop() {
    if (RedDotButtonShortcut* top = topButtonShortcut.Get()) top->Hide();
}

REGISTER_TYPE(RedDotButtonShortcut, engine::Behaviour) {
    type.FullName("Game.Uiflow.RedDotButtonShortcut");
    type.Field("button", &RedDotButtonShortcut::button);
    type.Field("canvasGroup", &RedDotButtonShortcut::canvasGroup);
}

REGISTER_TYPE(RedDotShortcutsNavigator, engine::Behaviour) {
    type.FullName("Game.Uiflow.RedDotShortcutsNavigator");
    type.Field("topButtonShortcut", &RedDotShortcutsNavigator::topButtonShortcut);
    type.Field("bottomButtonShortcut", &RedDotShortcutsNavigator::bottomButtonShortcut);
}

}  // namespace game::uiflow
