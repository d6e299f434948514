/*
 * Drives the bar's live-event button: its bubble, its fade and punch animations, and its click.
 * Awake subscribes to the opening of the main page and of screens in general, and OnDestroy takes
 * both subscriptions back. RefreshBubble asks LiveEventManager for a term and fades the bubble in,
 * while HideBubble cuts the fade and clears the alpha. A click must pass the lock and the online
 * check before it reaches the manager. The UI references are optional, so they are tested before
 * use.
 */
#include "liveevents/live_event_nav_bar_element.h"

#include "core/managers/running_manager.h"
#include "engine/animation/tween.h"
#include "liveevents/live_event_manager.h"

#include "backend/connectivity/online_checker_service.h"
#include "core/managers/game_manager.h"
#include "engine/animation/animator.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "services/core/services_manager.h"
#include "ui/flow/badges/red_dot_ui.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::uiflow {
namespace {

constexpr const char* SQUAD_POWER_CURRENCY = "currency_squadpower";
constexpr const char* NO_CONNECTION_TERM = "PLEASE_CHECK_YOUR_INTERNET_CONNECTION";

}  // namespace

void LiveEventNavBarElement::Awake() {
    NavBarElement::Awake();
    _noConnection = Localize::Translate(NO_CONNECTION_TERM);
    // Registration as a holder is skipped when the currency manager has not started or does not
    // know the currency; the bubble and the click work without it.
    auto* currencies = RunningManager<CurrencyManager>();
    Currency* squadPower = nullptr;
    if (currencies && currencies->IsStarted() &&
        currencies->TryGetCurrencyFromId(SQUAD_POWER_CURRENCY, squadPower) && squadPower) {
        currencies->TryRegisterCurrencyHolder(*squadPower, *this);
    }
    // The key "bubble" names this callback so that OnDestroy can remove it without having the
    // lambda at hand; both places must use the same key.
    UIFlowManager::AddListener(
        UIFlowManager::State::Open, UIIds::MainPage,
        CallbackDelegate(this, "bubble", [this](const Payload&) { RefreshBubble(); }));
    // The bubble speaks over the home page only: another page would lie under it.
    UIFlowManager::openEvent().Add(this, &LiveEventNavBarElement::OnScreenOpen);
}

void LiveEventNavBarElement::OnScreenOpen(UIConfig& config, const Payload&, const AnalyticsParams&,
                                          UIConfig::CloseStrategy) {
    // A config without a layer, or on a layer other than PageLayer, leaves the bubble up.
    const UILayer* layer = config.Layer();
    if (config.Id() != UIIds::MainPage && layer && layer->Id() == UILayerIds::PageLayer)
        HideBubble();
}

void LiveEventNavBarElement::HideBubble() {
    // The fade is stopped first, since a running one would go on raising the alpha after it was
    // set to 0.
    if (_fade.IsActive()) _fade.Kill();
    if (engine::ui::CanvasGroup* bubble = bubbleHolderCanvas.Get()) bubble->SetAlpha(0);
}

void LiveEventNavBarElement::OnDestroy() {
    UIFlowManager::RemoveListener(UIFlowManager::State::Open, UIIds::MainPage,
                                  CallbackDelegate::Named(this, engine::CallbackKey("bubble")));
    UIFlowManager::openEvent().Remove(this, &LiveEventNavBarElement::OnScreenOpen);
    NavBarElement::OnDestroy();
}

void LiveEventNavBarElement::Start() {
    NavBarElement::Start();
    if (engine::ui::CanvasGroup* bubble = bubbleHolderCanvas.Get()) bubble->SetAlpha(0);
    // Covers a main page that is already displayed by now, whose opening the listener may have
    // missed.
    RefreshBubble();
}

void LiveEventNavBarElement::RefreshBubble() {
    UIConfig* shown = nullptr;
    if (!UIFlowManager::TryGetCurrentlyDisplayedConfig(UILayerIds::PageLayer, shown) || !shown ||
        shown->Id() != UIIds::MainPage) {
        HideBubble();
        return;
    }
    liveevents::LiveEventManager* manager = liveevents::LiveEventManager::Instance();
    std::string term;
    if (!manager || !manager->TryGetBubbleText(term)) return;
    if (engine::ui::Text* text = bubbleText.Get()) text->SetText(Localize::Translate(term));
    if (engine::ui::CanvasGroup* bubble = bubbleHolderCanvas.Get()) {
        // The tween's callbacks run after this method has returned, so they hold a Ref and test
        // it. If the group is gone, the getter gives 1, the target value, and the setter does
        // nothing. The fade starts from the present alpha, so from 0.5 it covers the remaining
        // half over the same FADE_DURATION.
        engine::Ref<engine::ui::CanvasGroup> held(bubble);
        _fade = engine::animation::Sequence::Create(*this);
        _fade.Append(
            engine::animation::Tweens::Float([held] { return held ? held->Alpha() : 1.0f; },
                                             [held](float alpha) {
                                                 if (held) held->SetAlpha(alpha);
                                             },
                                             1.0f, FADE_DURATION));
    }
    if (engine::animation::ClipPlayer* animation = bubbleAnimation.Get()) animation->Play();
}

void LiveEventNavBarElement::OnButtonClick() {
    // The order matters: a locked or offline click ends with a message before the bubble and the
    // red dot are cleared, so both remain for a later click.
    if (IsLocked()) {
        FlyText(_flyingTestCondition);
        return;
    }
    auto* online = pellwick::services::ServicesManager::Instance()
                       .GetService<pellwick::backend::connectivity::OnlineCheckerService>();
    if (!online || !online->TryIsOnline()) {
        FlyText(_noConnection);
        return;
    }
    if (engine::ui::CanvasGroup* bubble = bubbleHolderCanvas.Get()) bubble->SetAlpha(0);
    if (engine::SceneObject* dot = redDotUI.Get()) {
        if (auto* badge = dot->GetComponent<RedDotUI>()) badge->Reset();
    }
    if (liveevents::LiveEventManager* manager = liveevents::LiveEventManager::Instance())
        manager->OnNavBarButtonClicked(UIIds::SocialTeasingPage);
}

void LiveEventNavBarElement::ForceUpdate() {
    if (_punch.IsActive()) _punch.Kill();
    engine::Transform& transform = GetTransform();
    // A punch stopped midway can leave the button enlarged, so the scale returns to 1 before the
    // next punch starts from it.
    transform.SetLocalScale({1, 1, 1});
    _punch = engine::animation::Sequence::Create(*this);
    _punch.Append(
        engine::animation::Tweens::PunchScale(transform, {1.2f, 1.2f, 1.2f}, 0.2f, 10, 1));
}

REGISTER_TYPE(LiveEventNavBarElement, NavBarElement) {
    using T = LiveEventNavBarElement;
    type.FullName("Game.Uiflow.LiveEventNavBarElement");
    type.Field("bubbleHolderCanvas", &T::bubbleHolderCanvas, engine::Optional);
    type.Field("bubbleText", &T::bubbleText, engine::Optional);
    type.Field("bubbleAnimation", &T::bubbleAnimation, engine::Optional);
    type.Field("redDotUI", &T::redDotUI, engine::Optional);
}

}  // namespace game::uiflow
