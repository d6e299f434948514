/*
 * Plays the XP gauge panel, keeps the XP bar current, fills in the XP token line and reacts to the
 * XP patch popup closing. XpManager is the shared source: the widgets read XP totals and level
 * bounds from it, and the panel reports back the amount it showed. A fill is a coroutine that sets
 * the gauge's range, starts its transition and waits, while the gauge calls back into the panel at
 * each bound it reaches. That callback and the coroutine communicate through hasLeveledUp and
 * muteOnSliderComplete, so the gauge must be hooked by Init before a fill opens.
 */
#include "progression/xp/xp_widgets.h"

#include <chrono>
#include <string>

#include "engine/animation/animator.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/terms.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "engine/ui/widgets/slider.h"
#include "rewards/widgets/gauge_widgets.h"
#include "progression/xp/xp_manager.h"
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
    // Optional, which is why Awake, OnDestroy and the click handler each test the button before
    // using it.
    type.Field("xpButton", &XpTokenInfo::xpButton, engine::Optional);
    type.Field("xpTooltipLoca", &XpTokenInfo::xpTooltipLoca, engine::Optional);
    type.Method("OnXpButtonClicked", &XpTokenInfo::OnXpButtonClicked);
}

REGISTER_TYPE(XpPatchPopup, engine::Behaviour) {}

REGISTER_TYPE(FillXp, engine::Behaviour) {
    type.Field("gauge", &FillXp::gauge);
    type.Field("canvas", &FillXp::canvas);
    type.Field("animation", &FillXp::animation, engine::Optional);
    type.Field("secondsCooldown", &FillXp::secondsCooldown);
}

// ---- The fill-XP panel -----------------------------------------------------------------------

namespace {

// Clip constants hold bare names; "XpOpen" becomes "inventory/clips/XpOpen". Playback and the
// length lookup must use the same full path.
std::string XpClip(const char* name) { return std::string("inventory/clips/") + name; }

}  // namespace

void FillXp::Awake() { Show(false, false); }

// Keeps the first manager found. While none exists the reference stays empty, so each later call
// looks again.
XpManager* FillXp::Manager() {
    if (!_lazyXpManager) {
        if (XpManager* xp = XpManager::Instance()) _lazyXpManager = engine::Ref<XpManager>(xp);
    }
    return _lazyXpManager ? _lazyXpManager.Get() : nullptr;
}

void FillXp::Init() {
    if (gauge) gauge->OnSliderComplete = [this] { OnSliderComplete(); };
}

void FillXp::OnOpen() {
    // A second call during a fill changes nothing: the running fill keeps the XP total it read at
    // its start.
    if (_fillingXp.IsRunning()) return;
    _fillingXp = FillRoutine();
}

// Hides through alpha alone and leaves the object active, so touches have to be turned off
// separately or an invisible panel could still catch them.
void FillXp::Show(bool visible, bool takesTouches) {
    if (!canvas) return;
    canvas->SetAlpha(visible ? 1.0f : 0.0f);
    canvas->SetInteractable(takesTouches);
    canvas->SetBlocksRaycasts(takesTouches);
}

engine::Routine FillXp::FillRoutine() {
    XpManager* xp = Manager();
    // Ends before anything is shown, so Close is not reached and the manager receives no amount.
    if (!xp || !gauge) co_return;
    const int32_t acknowledged = xp->PreviousXp();
    const int32_t current = xp->CurrentXp();
    // Both totals are read once, before the first wait. With 120 already shown and 250 now,
    // xpToGive is 130, and that figure is what Close reports.
    xpToGive = current - acknowledged;
    hasLeveledUp = false;
    muteOnSliderComplete = false;
    gamedata::SerializedXpLevelsItem next;
    const bool hasNext = xp->TryGetMaxXpLevel(acknowledged, next);
    // The panel takes touches just when this fill reaches the next level: with that level at 200,
    // a total of 250 does and 180 does not.
    Show(true, hasNext && current >= next.LEVEL_XP);
    gamedata::SerializedXpLevelsItem before;
    // Below the first level there is no lower entry, so the gauge starts from 0.
    const int32_t lower = xp->TryGetMinXpLevel(acknowledged, before) ? before.LEVEL_XP : 0;
    if (hasNext) {
        gauge->SetGaugeValues(acknowledged, lower, next.LEVEL_XP);
        gauge->SetGaugeReward(next);
    } else {
        // Past the last level the gauge is set full, from 0 to the last bound. Muting keeps that
        // full gauge from being treated as a level crossed and playing the level-up clip.
        muteOnSliderComplete = true;
        const auto& levels = xp->Levels();
        const int32_t last = levels.empty() ? 0 : levels.back().LEVEL_XP;
        gauge->SetGaugeValues(last, 0, last);
    }
    if (animation) animation->Play(XpClip(ANIM_OPEN));
    // The range has to be set before the transition starts. OnSliderComplete may move that range
    // while the loop below waits frame by frame.
    gauge->PlayTransition(current);
    while (gauge->IsUpdating()) co_await engine::NextFrame();
    co_await engine::WaitSeconds(std::chrono::duration<double>(secondsCooldown));
    // Read after the waits because OnSliderComplete sets the flag during the transition. The
    // closing clip plays when no level-up was recorded, and its length is waited out so the panel
    // does not vanish midway.
    if (!hasLeveledUp && animation) {
        const std::string clip = XpClip(ANIM_CLOSE);
        animation->Play(clip);
        co_await engine::WaitSeconds(
            std::chrono::duration<double>(engine::animation::ClipPlayer::ClipLength(clip)));
    }
    Close();
}

void FillXp::Close() {
    Show(false, false);
    _fillingXp = {};
    if (XpManager* xp = Manager()) xp->OnCloseFillXp(xpToGive);
}

void FillXp::OnSliderComplete() {
    if (muteOnSliderComplete || !gauge) return;
    XpManager* xp = Manager();
    if (!xp) return;
    if (animation) animation->Play(XpClip(ANIM_ON_LEVEL_UP));
    const int32_t upper = gauge->MaxValue();
    int32_t nextUpper = upper;
    gamedata::SerializedXpLevelsItem next;
    // The bound just reached serves as the XP to look up, which yields the level after it. When
    // there is none, nextUpper stays equal to upper.
    if (xp->TryGetMaxXpLevel(upper, next)) {
        gauge->SetGaugeReward(next);
        nextUpper = next.LEVEL_XP;
    }
    const auto& levels = xp->Levels();
    if (!levels.empty() && nextUpper == levels.back().LEVEL_XP) return;
    // The old upper bound becomes the new lower one: a 100 to 200 range with the next level at 300
    // becomes 200 to 300, keeping the gauge's current value.
    gauge->SetGaugeValues(gauge->CurrentValue(), upper, nextUpper);
    hasLeveledUp = true;
}

// ---- The XP bar ------------------------------------------------------------------------------

void XpCurrencyUI::Start() { TryFollowManager(); }

void XpCurrencyUI::Update() {
    // A bar made before the XP manager started follows it from its start on.
    if (!_xpManager) TryFollowManager();
}

// Subscribes, then pushes the current total once, so the bar is right before the next XP change.
// Setting _xpManager stops Update from calling this again and adding a second subscription.
void XpCurrencyUI::TryFollowManager() {
    XpManager* xp = XpManager::Instance();
    if (!xp) return;
    _xpManager = engine::Ref<XpManager>(xp);
    xp->OnXpUpdated().Add(this, &XpCurrencyUI::OnXpUpdated);
    OnXpUpdated(xp->CurrentXp());
}

void XpCurrencyUI::OnDestroy() {
    if (_xpManager) _xpManager->OnXpUpdated().Remove(this, &XpCurrencyUI::OnXpUpdated);
}

void XpCurrencyUI::OnXpUpdated(int32_t currentXp) {
    // The fallback lets a direct call work before the bar has started following a manager.
    XpManager* xp = _xpManager ? _xpManager.Get() : XpManager::Instance();
    if (!xp) return;
    gamedata::SerializedXpLevelsItem next;
    if (xp->TryGetMaxXpLevel(currentXp, next)) {
        gamedata::SerializedXpLevelsItem previous;
        const int32_t min = xp->TryGetMinXpLevel(currentXp, previous) ? previous.LEVEL_XP : 0;
        SetDisplay(currentXp, min, next.LEVEL_XP);
        return;
    }
    // No higher level exists, so the XP beyond it is not shown: a last level at 500 reads
    // "500/500" with a full slider.
    const auto& levels = xp->Levels();
    const int32_t last = levels.empty() ? 0 : levels.back().LEVEL_XP;
    SetDisplay(last, 0, last);
}

void XpCurrencyUI::SetDisplay(int32_t current, int32_t min, int32_t max) {
    // The text counts from the level's start while the slider keeps absolute XP. For 120 between
    // 100 and 200, the text is "20/100" and the slider stands at 120 on a 100 to 200 range.
    if (text) text->SetText(std::to_string(current - min) + "/" + std::to_string(max - min));
    if (!slider) return;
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
    // The two labels exclude each other, so each setter also turns the other one off; the same
    // line can then be reused for either case.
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
    // The button is needed even when this is called directly, since its transform anchors the
    // tooltip.
    if (!engine::Terms::Has(xpTooltipLoca) || !xpButton) return;
    auto display = std::make_shared<uiflow::TooltipDisplay>();
    display->tipWidth = 800;
    // The cast gives null when the button's transform is not a RectTransform, and that null is
    // passed on as the anchor.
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
    // Must name the same state, popup id and method as Awake, because the delegate is built anew
    // here rather than kept from the registration.
    UIFlowManager::RemoveListener(
        UIFlowManager::State::Close, UIIds::XpPatchPopup,
        uiflow::CallbackDelegate(this, &XpPatchPopup::OnPatchPopupClosed));
}

void XpPatchPopup::OnPatchPopupClosed(const uiflow::Payload&) {
    if (XpManager* xp = XpManager::Instance()) xp->AddFillXpNotification();
}

}  // namespace game
