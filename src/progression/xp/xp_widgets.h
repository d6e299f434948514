#pragma once

#include <cstdint>
#include <string>

#include "engine/async/routine.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"
#include "ui/flow/payload.h"

namespace engine::animation {
class ClipPlayer;
}
namespace engine::ui {
class Button;
class CanvasGroup;
class Slider;
class Text;
}  // namespace engine::ui

namespace game {

class MagneticGauge;
class XpManager;

/// The panel that fills the XP gauge with what the player earned since it was last shown,
/// starting at the XP already shown and climbing one level at a time to today's XP, and tells the
/// XP manager how much it showed when it closes. One fill runs at a time.
class FillXp : public engine::Behaviour {
public:
    // Clips of the XP clips folder, by name.
    static constexpr const char* ANIM_OPEN = "XpOpen";
    static constexpr const char* ANIM_CLOSE = "XpClose";
    static constexpr const char* ANIM_ON_LEVEL_UP = "OnLevelUp";

    /// Hooks the gauge's completion; once, from the XP manager's start.
    void Init();
    /// Starts a fill unless one runs.
    void OnOpen();
    /// The gauge reached its upper bound: a level was crossed.
    void OnSliderComplete();
    bool IsFilling() const { return _fillingXp.IsRunning(); }
    bool HasLeveledUp() const { return hasLeveledUp; }
    int32_t XpToGive() const { return xpToGive; }

protected:
    void Awake() override;

private:
    REFLECT(FillXp);

    engine::Routine FillRoutine();
    void Show(bool visible, bool takesTouches);
    void Close();
    XpManager* Manager();

    engine::Ref<MagneticGauge> gauge;
    engine::Ref<engine::ui::CanvasGroup> canvas;
    engine::Ref<engine::animation::ClipPlayer> animation;
    float secondsCooldown = 1.5f;
    engine::Ref<XpManager> _lazyXpManager;
    engine::Routine _fillingXp;
    bool hasLeveledUp = false;
    bool muteOnSliderComplete = false;
    int32_t xpToGive = 0;
};

/// The XP bar: the XP within the current level, as a slider and "gained/needed". It follows the
/// XP manager from its creation to its destruction.
class XpCurrencyUI : public engine::Behaviour {
public:
    /// Shows `currentXp` within its level, or a full bar beyond the last level.
    void OnXpUpdated(int32_t currentXp);
    void SetDisplay(int32_t current, int32_t min, int32_t max);

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    REFLECT(XpCurrencyUI);

    void TryFollowManager();

    engine::Ref<engine::ui::Slider> slider;
    engine::Ref<engine::ui::Text> text;
    engine::Ref<XpManager> _xpManager;
};

/// In a redirection popup, the line telling the XP an item brings when obtained, or a gadget's
/// next upgrade brings; its button explains XP in a tooltip.
class XpTokenInfo : public engine::Behaviour {
public:
    /// The rich-text tag that draws the XP icon.
    static constexpr const char* ICON_TAG = "<sprite name=\"core/xp_star\">";

    void SetObtainAmount(int32_t amount);
    void SetUpgradeAmount(int32_t amount);
    /// "+" then the amount and the XP icon.
    void SetAmount(int32_t amount);
    void OnXpButtonClicked();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(XpTokenInfo);

    engine::Ref<engine::SceneObject> upgradeGivesTextObj;
    engine::Ref<engine::SceneObject> obtainGivesTextObj;
    engine::Ref<engine::ui::Text> xpAmountText;
    engine::Ref<engine::ui::Button> xpButton;
    std::string xpTooltipLoca = "XP_TOKENS_TOOLTIP";
};

/// Asks the XP manager to announce new XP each time the XP patch popup closes.
class XpPatchPopup : public engine::Behaviour {
protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(XpPatchPopup);

    void OnPatchPopupClosed(const uiflow::Payload& payload);
};

}  // namespace game
