/*
 * Drives three small widgets around XP. The bar keeps a reference to the XP manager from Start,
 * redraws on its update event and turns the XP total into progress within one level. The token
 * line switches between an obtain and an upgrade caption, prints the amount and opens a tooltip
 * from its button. The popup listener waits for the XP patch popup to close and then asks the
 * manager to add its fill-XP notice. Each widget removes in OnDestroy the handler it added
 * earlier.
 */
#include "inventory/xp/xp_widgets.h"

#include "engine/reflect/type_registry.h"
#include "engine/text/terms.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/slider.h"
#include "inventory/xp/xp_manager.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/tooltip/tooltip.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {

using uiflow::UIFlowManager;
using uiflow::UIIds;

REGISTER_TYPE(XpCurrencyUI, engine::Behaviour) {
    type.Field("slider", &XpCurrencyUI::slider);
    type.Field("text", &XpCurrencyUI::text);
}

REGISTER_TYPE(XpTokenInfo, engine::Behaviour) {
    type.Field("upgradeGivesTextObj", &XpTokenInfo::upgradeGivesTextObj);
    type.Field("obtainGivesTextObj", &XpTokenInfo::obtainGivesTextObj);
    type.Field("xpAmountText", &XpTokenInfo::xpAmountText);
    type.Field("xpButton", &XpTokenInfo::xpButton, engine::Optional);
    type.Field("xpTooltipLoca", &XpTokenInfo::xpTooltipLoca, engine::Optional);
    type.Method("OnXpButtonClicked", &XpTokenInfo::OnXpButtonClicked);
}

REGISTER_TYPE(XpPatchPopup, engine::Behaviour) {}

// ---- The XP bar ------------------------------------------------------------------------------

void XpCurrencyUI::Start() {
    XpManager* xp = XpManager::Instance();
    if (!xp) return;
    _xpManager = engine::Ref<XpManager>(xp);
    xp->OnXpUpdated().Add(this, &XpCurrencyUI::OnXpUpdated);
    // The event reports later changes, so the first drawing is made here by hand.
    OnXpUpdated(xp->CurrentXp());
}

void XpCurrencyUI::OnDestroy() {
    if (_xpManager) _xpManager->OnXpUpdated().Remove(this, &XpCurrencyUI::OnXpUpdated);
}

void XpCurrencyUI::OnXpUpdated(int32_t currentXp) {
    XpManager* xp = _xpManager ? _xpManager.Get() : XpManager::Instance();
    if (!xp) return;
    gamedata::SerializedXpLevelsItem next;
    if (xp->TryGetMaxXpLevel(currentXp, next)) {
        gamedata::SerializedXpLevelsItem previous;
        // When no lower threshold is found, the span starts at 0. With thresholds of 100 and 250
        // and a total of 180 XP, the text reads 80/150 and the slider stands at 180 between 100
        // and 250.
        const int32_t min = xp->TryGetMinXpLevel(currentXp, previous) ? previous.LEVEL_XP : 0;
        SetDisplay(currentXp, min, next.LEVEL_XP);
        return;
    }
    // Past the last threshold the bar is drawn full: with the last level at 1000, SetDisplay(1000,
    // 0, 1000) gives 1000/1000, however much XP there is. An empty level table gives 0/0.
    const auto& levels = xp->Levels();
    const int32_t last = levels.empty() ? 0 : levels.back().LEVEL_XP;
    SetDisplay(last, 0, last);
}

void XpCurrencyUI::SetDisplay(int32_t current, int32_t min, int32_t max) {
    if (text) text->SetText(std::to_string(current - min) + "/" + std::to_string(max - min));
    if (!slider) return;
    // The slider works in total XP, the text in XP since the level began. The limits are set
    // before the value so that the value lands in the new range.
    slider->minValue = static_cast<float>(min);
    slider->maxValue = static_cast<float>(max);
    slider->SetValue(static_cast<float>(current));
}

// ---- The XP token line -----------------------------------------------------------------------

void XpTokenInfo::Awake() {
    if (xpButton) xpButton->onClick.Add(this, &XpTokenInfo::OnXpButtonClicked);
}

void XpTokenInfo::OnDestroy() {
    if (xpButton) xpButton->onClick.Remove(this, &XpTokenInfo::OnXpButtonClicked);
}

void XpTokenInfo::SetObtainAmount(int32_t amount) {
    if (obtainGivesTextObj) obtainGivesTextObj->SetActive(true);
    if (upgradeGivesTextObj) upgradeGivesTextObj->SetActive(false);
    SetAmount(amount);
}

void XpTokenInfo::SetUpgradeAmount(int32_t amount) {
    if (upgradeGivesTextObj) upgradeGivesTextObj->SetActive(true);
    if (obtainGivesTextObj) obtainGivesTextObj->SetActive(false);
    SetAmount(amount);
}

void XpTokenInfo::SetAmount(int32_t amount) {
    if (xpAmountText) xpAmountText->SetText("+" + std::to_string(amount) + ICON_TAG);
}

void XpTokenInfo::OnXpButtonClicked() {
    // Without a known term there is no text to show, and without the button there is nothing to
    // anchor the tip to.
    if (!engine::Terms::Has(xpTooltipLoca) || !xpButton) return;
    auto display = std::make_shared<uiflow::TooltipDisplay>();
    display->tipWidth = 800;
    auto* anchor = dynamic_cast<engine::ui::RectTransform*>(&xpButton->GetTransform());
    uiflow::TooltipHelper::LaunchTip(
        uiflow::TooltipData(uiflow::Localize::Translate(xpTooltipLoca), "", anchor, display));
}

// ---- The XP patch popup ----------------------------------------------------------------------

void XpPatchPopup::Awake() {
    if (!UIFlowManager::ConfigsSet()) return;
    UIFlowManager::AddListener(UIFlowManager::State::Close, UIIds::XpPatchPopup,
                               uiflow::CallbackDelegate(this, &XpPatchPopup::OnPatchPopupClosed));
}

void XpPatchPopup::OnDestroy() {
    if (!UIFlowManager::ConfigsSet()) return;
    // The delegate is built anew here, so its object and method, the state and the id must match
    // those given in Awake.
    UIFlowManager::RemoveListener(
        UIFlowManager::State::Close, UIIds::XpPatchPopup,
        uiflow::CallbackDelegate(this, &XpPatchPopup::OnPatchPopupClosed));
}

void XpPatchPopup::OnPatchPopupClosed(const uiflow::Payload&) {
    if (XpManager* xp = XpManager::Instance()) xp->AddFillXpNotification();
}

}  // namespace game
