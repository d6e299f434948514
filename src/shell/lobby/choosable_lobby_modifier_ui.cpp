/*
 * Drives a perk card's selection and its tooltip. Select plays the matching clip and starts a
 * real-time wait; HideTooltip closes the tooltip, either when that wait runs out or when the card
 * is selected again while the tooltip is up. HideTooltip leaves _isSelected as it was, so a card
 * can stay selected with no tooltip showing.
 */
#include "shell/lobby/choosable_lobby_modifier_ui.h"

#include <chrono>

#include "engine/animation/animator.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"

namespace game {

void ChoosableLobbyModifierUI::Select(bool isSelect) {
    if (_isTooltipAlive && isSelect) {
        HideTooltip();
        return;
    }
    _isSelected = isSelect;
    PlayOnly(isSelect ? _selectedAnimationClip : _idleAnimationClip);
    _isTooltipAlive = isSelect;
    // Stopping the earlier wait keeps it from closing a newly opened tooltip too soon. After a
    // deselect a new wait still starts, but it finds no live tooltip and does nothing.
    _hideSequence.Stop();
    _hideSequence = HideAfterLifetime(this, tooltipLifetime);
}

void ChoosableLobbyModifierUI::HideTooltip() {
    PlayOnly(hideToolTip);
    _isTooltipAlive = false;
    _hideSequence.Stop();
}

void ChoosableLobbyModifierUI::OnTooltipLifetimeFinished() {
    if (_isTooltipAlive) HideTooltip();
}

void ChoosableLobbyModifierUI::PlayOnly(const std::string& clip) {
    if (!selfAnimation || clip.empty()) return;
    selfAnimation->Stop();
    selfAnimation->Play(clip);
}

engine::Routine ChoosableLobbyModifierUI::HideAfterLifetime(ChoosableLobbyModifierUI* self,
                                                            float seconds) {
    // Real time: the tooltip must go even while a popup freezes the game clock.
    co_await engine::WaitRealtime(std::chrono::duration<double>(seconds));
    self->OnTooltipLifetimeFinished();
}

REGISTER_TYPE(ChoosableLobbyModifierUI, ModifierDisplayer) {
    type.FullName("Game.ChoosableLobbyModifierUI");
    type.Field("_idleAnimationClip", &ChoosableLobbyModifierUI::_idleAnimationClip);
    type.Field("_selectedAnimationClip", &ChoosableLobbyModifierUI::_selectedAnimationClip);
    type.Field("hideToolTip", &ChoosableLobbyModifierUI::hideToolTip);
    type.Field("tooltipLifetime", &ChoosableLobbyModifierUI::tooltipLifetime, engine::Optional);
}

}  // namespace game
