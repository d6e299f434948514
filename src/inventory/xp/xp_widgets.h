#pragma once

#include <cstdint>
#include <string>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"
#include "ui/flow/payload.h"

namespace engine::ui {
class Button;
class Slider;
class Text;
}  // namespace engine::ui

namespace game {

class XpManager;

/// The XP bar: the XP within the current level, as a slider and "gained/needed". It follows the
/// XP manager from its creation to its destruction.
class XpCurrencyUI : public engine::Behaviour {
public:
    /// Shows `currentXp` within its level, or a full bar beyond the last level.
    void OnXpUpdated(int32_t currentXp);
    void SetDisplay(int32_t current, int32_t min, int32_t max);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    REFLECT(XpCurrencyUI);

    engine::Ref<engine::ui::Slider> slider;
    engine::Ref<engine::ui::Text> text;
    engine::Ref<XpManager> _xpManager;
};

/// The line of a redirection popup that says how much XP obtaining an item, or the next upgrade
/// of a gadget, gives; its button explains XP in a tooltip.
class XpTokenInfo : public engine::Behaviour {
public:
    /// The rich-text tag that draws the XP icon.
    static constexpr const char* ICON_TAG = "<sprite name=\"Xp\">";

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
