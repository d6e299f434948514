/*
 * Passes a click on a shortcut button up as a request to move to a frame. The navigator points the
 * bottom shortcut at a frame and displays it; a click raises the shortcut's move event, which the
 * navigator raises again as its own for subscribers to act on. The navigator's Init must run
 * before clicks get through, as it links the two events.
 */
#include "ui/flow/widgets/red_dot_shortcuts.h"

#include <algorithm>
#include <cmath>

#include "core/visual/canvas_group_utility.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets/button.h"

namespace game::uiflow {

using utils::CanvasGroupUtility;

void RedDotButtonShortcut::SetShortcut(int32_t frameIndex) {
    _targetIndex = frameIndex;
    if (engine::ui::Button* target = button.Get()) {
        // Removing first keeps one subscription however often the target changes, so a click asks
        // for one move.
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

// Needs both a visible alpha and interaction, so a group still drawn but not interactable counts
// as not shown, as does an unset group.
bool RedDotButtonShortcut::IsShown() const {
    const engine::ui::CanvasGroup* group = canvasGroup.Get();
    return group && group->Alpha() > 0 && group->Interactable();
}

void RedDotButtonShortcut::OnClickShortcut() { MoveToElement(_targetIndex, true); }

// The sign is dropped, so both directions take equally long. SPEED_REF is distance per second; a
// distance under MIN_MOVE_SECONDS times SPEED_REF takes the minimum.
float RedDotButtonShortcut::MoveSeconds(float distance) {
    return std::max(MIN_MOVE_SECONDS, std::abs(distance) / SPEED_REF);
}

void RedDotButtonShortcut::MoveToElement(int32_t frameIndex, bool animated) {
    onMoveToElement.Invoke(frameIndex, animated);
}

void RedDotShortcutsNavigator::Awake() {
    // Both start hidden; AddNotifAt is what displays the bottom one.
    RemoveNotifTop();
    RemoveNotifBottom();
}

void RedDotShortcutsNavigator::OnDestroy() {
    for (RedDotButtonShortcut* shortcut : {topButtonShortcut.Get(), bottomButtonShortcut.Get()})
        if (shortcut)
            shortcut->onMoveToElement.Remove(this, &RedDotShortcutsNavigator::OnShortcutMove);
    engine::Behaviour::OnDestroy();
}

void RedDotShortcutsNavigator::Init(std::shared_ptr<GalleryInventory> gallery) {
    _galleryInventory = gallery;
    _currentElementIndex = 0;
    for (RedDotButtonShortcut* shortcut : {topButtonShortcut.Get(), bottomButtonShortcut.Get()}) {
        if (!shortcut) continue;
        shortcut->Init(gallery);
        // Init may run again with another gallery; the removal keeps one click from being
        // forwarded twice.
        shortcut->onMoveToElement.Remove(this, &RedDotShortcutsNavigator::OnShortcutMove);
        shortcut->onMoveToElement.Add(this, &RedDotShortcutsNavigator::OnShortcutMove);
    }
}

void RedDotShortcutsNavigator::OnShortcutMove(int32_t frameIndex, bool animated) {
    onMoveToElement.Invoke(frameIndex, animated);
}

void RedDotShortcutsNavigator::AddNotifAt(int32_t frameIndex) {
    // A frame within the view or above it needs no shortcut downward.
    if (frameIndex <= _currentElementIndex) return;
    RedDotButtonShortcut* bottom = bottomButtonShortcut.Get();
    if (!bottom) return;
    // The shortcut holds a single target, so the latest call wins: frame 3 and then frame 7 leave
    // it pointing at 7.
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
