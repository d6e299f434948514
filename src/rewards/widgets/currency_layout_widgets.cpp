/*
 * Drives small interface pieces that show currencies: icon bumps, a sliding holder, rows that
 * resize to their counters, and labels fed by events. Most of them are flow behaviours that do
 * their work in OnOpen and OnClose under the id of a linked config. The row widgets wait in a
 * routine before measuring and remember the last count, so an unchanged row is left alone. The
 * labels that subscribe to a currency or an event bus track this with a flag, so that adding and
 * removing the listener stay paired.
 */
#include "rewards/widgets/currency_layout_widgets.h"

#include <algorithm>

#include "core/events/event_bus_scriptable.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "inventory/currencies/currency.h"
#include "inventory/currencies/refreshable_currency.h"
#include "race/runtime/collectibles/race_collectibles.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {

using uiflow::UIFlowManager;
using uiflow::UIIds;

namespace {

constexpr float SLIDE_SECONDS = 0.7f;
constexpr float SLIDE_HEIGHT = 300;
constexpr float TICKET_WIDTH = 300;

// A widget without a config reports None instead of dereferencing a null reference.
UIIds IdOf(const engine::Ref<uiflow::UIConfig>& config) {
    return config ? config->Id() : UIIds::None;
}

}  // namespace

// ---- The bump of an icon ------------------------------------------------------------------------

void QuickBumperUi::Bump() {
    const double now = engine::Clock::Time();
    // A skipped bump does not move _lastBumpTime, so a steady stream still bumps. With a delay of
    // 0.05, calls at 0, 0.03 and 0.06 seconds run the first and the third.
    if (now - _lastBumpTime < minBumpDelay) return;
    engine::Transform& transform = GetTransform();
    // Stops the previous bump first, or two sequences would write the same scale. The icon may be
    // left partly grown, which the next lines deal with.
    engine::animation::Sequence::KillAll(GetSceneObject());
    const float force = std::clamp(bumpResetForce, 0.0f, 1.0f);
    const glm::vec3 scale = transform.LocalScale();
    // Moves the scale part of the way back to 1 so that a repeated bump is still visible. At scale
    // 1.3 and force 0.7 it becomes 1.3 + 0.7 * (1 - 1.3) = 1.09; force 1 resets fully and force 0
    // keeps the scale.
    transform.SetLocalScale(scale + force * (glm::vec3(1, 1, 1) - scale));
    engine::animation::Sequence::Create(GetSceneObject())
        .Append(engine::animation::Tweens::LocalScale(transform, glm::vec3(bumpScale), 0.05f))
        .Append(engine::animation::Tweens::LocalScale(transform, glm::vec3(1, 1, 1), 0.17f));
    _lastBumpTime = now;
}

REGISTER_TYPE(QuickBumperUi, engine::Behaviour) {
    type.Field("bumpScale", &QuickBumperUi::bumpScale);
    type.Field("bumpResetForce", &QuickBumperUi::bumpResetForce);
    type.Field("minBumpDelay", &QuickBumperUi::minBumpDelay);
    type.Method("Bump", &QuickBumperUi::Bump);
}

// ---- The sliding holder -------------------------------------------------------------------------

UIIds CurrencyUiFlowElement::Id() const { return IdOf(currencyUiConfig); }

// The resting place is read from the scene once, before any slide moves the holder. The hidden
// place lies 300 units above it, so a resting y of -40 hides at 260.
void CurrencyUiFlowElement::Start() {
    if (!holder) return;
    _defaultLocalPosition = holder->LocalPosition();
    _hideLocalPosition = _defaultLocalPosition + glm::vec3(0, SLIDE_HEIGHT, 0);
}

// Clearing the handle as well as killing the sequence makes a later IsActive check see no slide in
// progress.
void CurrencyUiFlowElement::KillCloseTween() {
    if (_closeTweenAnimation.IsActive()) _closeTweenAnimation.Kill();
    _closeTweenAnimation = {};
}

void CurrencyUiFlowElement::OnOpen(const uiflow::Payload& payload) {
    if (!holder) return;
    const auto* param = payload.TryAs<CurrencyAnimParam>();
    if (param && param->isAnimated) {
        // An opening that interrupts a slide-out continues from where the holder is now. Jumping
        // to the hidden place is only right when no slide-out is running.
        if (_closeTweenAnimation.IsActive()) {
            KillCloseTween();
        } else {
            holder->SetLocalPosition(_hideLocalPosition);
        }
        engine::animation::Sequence::Create(*holder).Append(
            engine::animation::Tweens::LocalMove(*holder, _defaultLocalPosition, SLIDE_SECONDS));
        return;
    }
    // Without an animation request the holder snaps to its resting place, after any slide-out that
    // would keep moving it is stopped.
    KillCloseTween();
    holder->SetLocalPosition(_defaultLocalPosition);
}

void CurrencyUiFlowElement::OnClose(const uiflow::Payload& payload) {
    const auto* param = payload.TryAs<CurrencyAnimParam>();
    // The final close sent by OnSlidOut also arrives here. Its payload is a CloseParam, not a
    // CurrencyAnimParam, so it ends in this branch and does not start another slide.
    if (!param || !param->isAnimated || !holder || !currencyUiConfig) {
        KillCloseTween();
        return;
    }
    uiflow::UIConfig* last = nullptr;
    uiflow::UILayer* layer = currencyUiConfig->Layer();
    // No slide is started when the flow manager already gives this config as the last one closed
    // on its layer.
    if (layer && UIFlowManager::TryGetLastClosedConfig(*layer, last) &&
        last == currencyUiConfig.Get())
        return;
    // It stays on screen while it slides out, then closes for good.
    UIFlowManager::OpenElement(*currencyUiConfig);
    // Created after the element is opened again, because an OnOpen without an animation request
    // kills the close tween. The handle is kept so that a new opening can interrupt the slide.
    _closeTweenAnimation = engine::animation::Sequence::Create(*holder);
    _closeTweenAnimation
        .Append(engine::animation::Tweens::LocalMove(*holder, _hideLocalPosition, SLIDE_SECONDS))
        .OnComplete(engine::Callback<void()>(this, &CurrencyUiFlowElement::OnSlidOut));
}

void CurrencyUiFlowElement::OnSlidOut() {
    // Returns the holder to its resting place before closing, so the next opening does not inherit
    // the hidden position.
    if (holder) holder->SetLocalPosition(_defaultLocalPosition);
    if (currencyUiConfig)
        UIFlowManager::CloseElement(*currencyUiConfig,
                                    uiflow::Payload::Of(CloseParam{currencyUiConfig}));
}

REGISTER_TYPE(CurrencyUiFlowElement, uiflow::AUIFlowBehaviour) {
    type.Field("holder", &CurrencyUiFlowElement::holder);
    type.Field("currencyUiConfig", &CurrencyUiFlowElement::currencyUiConfig);
}

// ---- An event banner's currency -----------------------------------------------------------------

void EventBannerCurrencyUI::Start() {
    if (!linkedCurrency) return;
    // Later changes arrive through this event; the direct UpdateUI call below fills the label with
    // the value held at the start.
    linkedCurrency->OnCurrencyVisualValueChanged().Add(this, &EventBannerCurrencyUI::UpdateUI);
    _listening = true;
    UpdateUI(linkedCurrency->CurrentValue());
}

void EventBannerCurrencyUI::OnDestroy() {
    // Removes the listener only if Start added it, and does so before the base class is torn down,
    // so the currency does not keep calling a destroyed label.
    if (_listening && linkedCurrency)
        linkedCurrency->OnCurrencyVisualValueChanged().Remove(this,
                                                              &EventBannerCurrencyUI::UpdateUI);
    _listening = false;
    AUIFlowBehaviour::OnDestroy();
}

void EventBannerCurrencyUI::OnOpen(const uiflow::Payload&) {
    if (linkedCurrency) UpdateUI(linkedCurrency->CurrentValue());
}

void EventBannerCurrencyUI::UpdateUI(int32_t amount) {
    if (!text || !linkedCurrency) return;
    // Reads the maximum anew on each update, giving for example "3/5".
    text->SetText(std::to_string(amount) + "/" + std::to_string(linkedCurrency->MaxValue()));
}

REGISTER_TYPE(EventBannerCurrencyUI, uiflow::AUIFlowBehaviour) {
    type.Field("uIIds", &EventBannerCurrencyUI::uIIds);
    type.Field("text", &EventBannerCurrencyUI::text);
    type.Field("linkedCurrency", &EventBannerCurrencyUI::linkedCurrency);
}

// ---- Rows that fit their visible counters -------------------------------------------------------

UIIds DynamicCurrenciesLayoutGroup::Id() const { return IdOf(linkedConfig); }

void DynamicCurrenciesLayoutGroup::Awake() {
    // When no rect is assigned, the object's own transform is used if it is one; otherwise the
    // reference stays null and Resize leaves the width alone.
    if (!rectTransform)
        rectTransform = engine::Ref<engine::ui::RectTransform>(
            dynamic_cast<engine::ui::RectTransform*>(&GetTransform()));
    // A positive baseSize set in the scene is kept. Otherwise the row's current width becomes the
    // upper limit, taken before Resize can narrow it.
    if (rectTransform && baseSize <= 0) baseSize = rectTransform->Size().x;
    AUIFlowBehaviour::Awake();
}

void DynamicCurrenciesLayoutGroup::OnOpen(const uiflow::Payload&) {
    if (!Enabled()) return;
    // Stops a resize still waiting from an earlier opening, so that only the latest one measures
    // the row.
    _routine.Stop();
    _routine = Resize();
}

engine::Routine DynamicCurrenciesLayoutGroup::Resize() {
    // Waits a frame so that counters changed during the same opening are measured in their new
    // state.
    co_await engine::NextFrame();
    _newChildCount = 0;
    for (const auto& group : toCheckCanvasGroups) {
        // A counter must be both active and not fully transparent; a null entry in the list is
        // skipped.
        if (group && group->Alpha() > 0 && group->GetSceneObject().ActiveSelf()) ++_newChildCount;
    }
    // The count starts at 0, so a first opening with no visible counters keeps the width from the
    // scene.
    if (_newChildCount == _childCount || !rectTransform) co_return;
    // With a size of 375.2 and a baseSize of 1000, two counters give 750.4, while three would need
    // 1125.6 and are held at 1000.
    const float width = std::min(size * static_cast<float>(_newChildCount), baseSize);
    rectTransform->SetSizeDelta({width, rectTransform->SizeDelta().y});
    _childCount = _newChildCount;
}

REGISTER_TYPE(DynamicCurrenciesLayoutGroup, uiflow::AUIFlowBehaviour) {
    using T = DynamicCurrenciesLayoutGroup;
    type.Field("linkedConfig", &T::linkedConfig);
    type.Field("size", &T::size);
    type.Field("toCheckCanvasGroups", &T::toCheckCanvasGroups);
    type.Field("rectTransform", &T::rectTransform, engine::Optional);
    type.Field("baseSize", &T::baseSize);
}

UIIds DynamicTicketLayoutElement::Id() const { return IdOf(linkedConfig); }

void DynamicTicketLayoutElement::OnOpen(const uiflow::Payload&) {
    _routine.Stop();
    _routine = Resize();
}

// Looks at the direct children and, for each, at its first child only. A child without children
// counts as soon as it is active itself.
int32_t DynamicTicketLayoutElement::CountActiveChildren() const {
    int32_t count = 0;
    for (engine::Transform* child : GetTransform().Children()) {
        if (!child->GetSceneObject().ActiveSelf()) continue;
        const auto grandChildren = child->Children();
        // A counter with a body counts when its body shows.
        if (!grandChildren.empty() && !grandChildren.front()->GetSceneObject().ActiveSelf())
            continue;
        ++count;
    }
    return count;
}

engine::Routine DynamicTicketLayoutElement::Resize() {
    // Two frames pass before counting, one more than in the currency row above.
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    _currentChildCount = CountActiveChildren();
    if (_currentChildCount == _previousChildCount || !selfLayoutElement) co_return;
    // Both widths grow with the count: three active counters ask for 900 preferred and a flexible
    // share of 3.
    selfLayoutElement->SetPreferredWidth(TICKET_WIDTH * static_cast<float>(_currentChildCount));
    selfLayoutElement->SetFlexibleWidth(static_cast<float>(_currentChildCount));
    _previousChildCount = _currentChildCount;
}

REGISTER_TYPE(DynamicTicketLayoutElement, uiflow::AUIFlowBehaviour) {
    type.Field("linkedConfig", &DynamicTicketLayoutElement::linkedConfig);
    type.Field("selfLayoutElement", &DynamicTicketLayoutElement::selfLayoutElement);
}

// ---- Temporary currencies -----------------------------------------------------------------------

UIIds TemporaryCurrencyDisplayHandler::Id() const { return IdOf(linkedConfig); }

void TemporaryCurrencyDisplayHandler::OnOpen(const uiflow::Payload&) {
    // A missing currency is treated like one that cannot be displayed, so everything is hidden.
    const bool shown = temporaryCurrency && temporaryCurrency->CouldBeDisplayed();
    if (temporaryCurrencyMainHolder) temporaryCurrencyMainHolder->SetActive(shown);
    // A hidden counter is also taken out of the layout, so it leaves no gap in its row.
    if (layoutElement) layoutElement->SetIgnoreLayout(!shown);
    if (holderObject) holderObject->SetActive(shown);
}

REGISTER_TYPE(TemporaryCurrencyDisplayHandler, uiflow::AUIFlowBehaviour) {
    using T = TemporaryCurrencyDisplayHandler;
    type.Field("linkedConfig", &T::linkedConfig);
    type.Field("temporaryCurrency", &T::temporaryCurrency);
    type.Field("temporaryCurrencyMainHolder", &T::temporaryCurrencyMainHolder);
    type.Field("layoutElement", &T::layoutElement, engine::Optional);
    type.Field("holderObject", &T::holderObject, engine::Optional);
}

// ---- Race labels --------------------------------------------------------------------------------

void CollectibleQuantityUIController::UpdateQuantity(int32_t quantity) {
    // The stored quantity starts at 1, so a first call with 1 leaves the label's existing text as
    // it is.
    if (quantity == _quantity) return;
    _quantity = quantity;
    if (text) text->SetText("+" + std::to_string(quantity));
}

REGISTER_TYPE(CollectibleQuantityUIController, ACollectibleQuantityDisplay) {
    type.Field("text", &CollectibleQuantityUIController::text);
}

void CurrencyUpdator::OnOpen(const uiflow::Payload&) {
    // The flag keeps a second opening without a close between from adding the listener twice. The
    // label restarts at "0" on every opening.
    if (eventBusScriptable && !_listening) {
        eventBusScriptable->GetEventBus().AddListener(this, &CurrencyUpdator::UpdateCurrency);
        _listening = true;
    }
    if (text) text->SetText("0");
}

void CurrencyUpdator::OnClose(const uiflow::Payload&) {
    if (_listening && eventBusScriptable)
        eventBusScriptable->GetEventBus().RemoveListener(this, &CurrencyUpdator::UpdateCurrency);
    _listening = false;
}

void CurrencyUpdator::OnDestroy() {
    // Reuses the close path to drop the listener when the object is destroyed while open. OnClose
    // ignores its payload, and after a normal close the cleared flag makes this call harmless.
    OnClose({});
    AUIFlowBehaviour::OnDestroy();
}

void CurrencyUpdator::UpdateCurrency(CollectibleGameplayCollectEvent event) {
    // Shows the value carried by the event as it is; nothing is summed here. The text is set
    // before currencyChanged is invoked, so its handlers run with the new count on the label.
    if (text) text->SetText(std::to_string(event.collectibleValue));
    currencyChanged.Invoke(*this, "currencyChanged");
}

REGISTER_TYPE(CurrencyUpdator, uiflow::AUIFlowBehaviour) {
    type.Field("eventBusScriptable", &CurrencyUpdator::eventBusScriptable);
    type.Field("currencyChanged", &CurrencyUpdator::currencyChanged);
    type.Field("text", &CurrencyUpdator::text);
    type.Field("uiConfigId", &CurrencyUpdator::uiConfigId);
}

}  // namespace game
