#pragma once

#include <string>

#include "engine/async/routine.h"
#include "engine/reflect/reflect.h"
#include "events/modifiers/modifier_displayer.h"

namespace game {

/// One of the two perk cards of the perk selection page: a modifier card that plays its idle or
/// selected clip, and whose selection shows a tooltip that hides itself after a while or at a
/// second tap. Main thread only.
class ChoosableLobbyModifierUI : public ModifierDisplayer {
public:
    /// Selecting while the tooltip shows only hides the tooltip.
    void Select(bool isSelect);
    void HideTooltip();
    void OnTooltipLifetimeFinished();

    bool IsTooltipAlive() const { return _isTooltipAlive; }
    bool IsSelected() const { return _isSelected; }

    std::string _idleAnimationClip;
    std::string _selectedAnimationClip;
    std::string hideToolTip;
    /// Seconds a selected card's tooltip stays up.
    float tooltipLifetime = 2.0f;

private:
    REFLECT(ChoosableLobbyModifierUI);

    void PlayOnly(const std::string& clip);
    static engine::Routine HideAfterLifetime(ChoosableLobbyModifierUI* self, float seconds);

    bool _isTooltipAlive = false;
    bool _isSelected = false;
    engine::Routine _hideSequence;
};

}  // namespace game
