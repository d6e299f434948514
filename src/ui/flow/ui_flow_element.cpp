/*
 * Shows and hides one screen through its canvas, canvas group, child canvases and selected
 * behaviours, with an optional delay and animation. `Awake` leaves the screen hidden; `Open`
 * reaches `DoOpen` at once or after a delay, and `Close` reaches `CloseGraphicElement` at once or
 * after the closing animation. Each direction stops the other's pending routine, so the latest
 * call wins. Hiding notes what it switched off in two lists and showing switches those back on,
 * which leaves alone whatever was already off.
 */
#include "ui/flow/ui_flow_element.h"

#include <chrono>

#include "engine/animation/animator.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets/button.h"
#include "ui/flow/ui_flow_manager.h"
#include "ui/flow/ui_flow_pool.h"

namespace game::uiflow {

using CloseStrategy = UIConfig::CloseStrategy;

void UIFlowElement::Awake() {
    if (!_canvasGroup) _canvasGroup = GetComponent<engine::ui::CanvasGroup>();
    if (!_canvas) _canvas = GetComponent<engine::ui::Canvas>();
    // The pool learns of the screen here and forgets it in `OnDestroy`, which also covers a screen
    // destroyed by its own close strategy.
    if (_uiFlowPool) _uiFlowPool->Register(*this);
    if (_canvasGroup) {
        _canvasGroup->SetAlpha(0);
        _canvasGroup->SetBlocksRaycasts(false);
        _canvasGroup->SetInteractable(false);
    }
    if (_canvas) _canvas->SetEnabled(false);
    DisableChildrenCanvas();
    if (_canvas && _uiConfig && _uiConfig->Layer())
        _canvas->SetSortingOrder(_uiConfig->Layer()->layerIndex);
    for (const engine::Ref<engine::ui::Button>& button : _closeButtons) {
        if (button) button->onClick.Add(this, &UIFlowElement::OnCloseButton);
    }
}

void UIFlowElement::OnDestroy() {
    if (_uiFlowPool) _uiFlowPool->UnRegister(*this);
}

void UIFlowElement::OnCloseButton() {
    if (_uiConfig) UIFlowManager::CloseElement(*_uiConfig, {}, CloseStrategy::DEFAULT);
}

void UIFlowElement::Open() {
    // A close still animating would hide the screen that is opening again.
    _pendingClose.Stop();
    // Opening again during the delay restarts the wait: with a delay of 0.5 s, calls at 0 and 0.3
    // s show the screen at 0.8 s.
    _pendingOpen.Stop();
    if (openDelay <= 0) {
        DoOpen();
        return;
    }
    // The object is active during the delay, but a hidden screen still has its canvas and group
    // off, so nothing shows until `DoOpen`.
    GetSceneObject().SetActive(true);
    _pendingOpen = DelayedOpen();
}

engine::Routine UIFlowElement::DelayedOpen() {
    // `openDelay` is in seconds: 0.25 becomes 250 ms, and any fraction of a millisecond is cut
    // off.
    co_await engine::DelayRealtime(std::chrono::milliseconds(static_cast<int>(openDelay * 1000)));
    DoOpen();
}

void UIFlowElement::DoOpen() {
    GetSceneObject().SetActive(true);
    EnableCanvas();
    _shown = true;
    // Listeners run with the canvas already enabled and `_shown` set, but before the opening
    // animation starts.
    onOpenElementEvent.Invoke(*this);
    if (_onOpenAnimator) _onOpenAnimator->SetBool(AnimatorOpen, true);
    if (_openCloseAnimation && !_openClip.empty()) _openCloseAnimation->Play(_openClip);
    for (const engine::Ref<game::ui::TransformBehavior>& behaviour : _transformBehaviorsOnOpen) {
        if (behaviour && behaviour->GetSceneObject().ActiveSelf()) behaviour->TriggerBehavior();
    }
}

void UIFlowElement::Close(CloseStrategy closeStrategy) {
    // A screen closed before its delayed showing stays hidden.
    _pendingOpen.Stop();
    // Raised as the closing begins, while the screen is still visible and before any animation, so
    // listeners must not take it as the end of the closing.
    onCloseElementEvent.Invoke(*this);
    if (_onOpenAnimator) {
        _onOpenAnimator->SetBool(AnimatorOpen, false);
        // With no animation time, or under an inactive parent, the screen skips the wait and is
        // hidden at once below.
        if (_closeAnimationTime > 0 && IsActiveInHierarchy()) {
            _pendingClose.Stop();
            _pendingClose = AnimatedClose();
            return;
        }
    } else if (_openCloseAnimation && !_closeClip.empty()) {
        const bool played = _openCloseAnimation->Play(_closeClip);
        // A clip that did not start gives nothing to wait for, so the screen is hidden straight
        // away.
        if (played && _closeAnimationTime > 0 && IsActiveInHierarchy()) {
            _pendingClose.Stop();
            _pendingClose = AnimatedClose();
            return;
        }
    }
    CloseGraphicElement(closeStrategy);
    DisableChildrenCanvas();
}

engine::Routine UIFlowElement::AnimatedClose() {
    co_await engine::Delay(std::chrono::duration<double>(_closeAnimationTime));
    CloseGraphicElement(CloseStrategy::DEFAULT);
    DisableChildrenCanvas();
}

void UIFlowElement::CloseGraphicElement(CloseStrategy closeStrategy) {
    _shown = false;
    if (_canvasGroup) {
        _canvasGroup->SetAlpha(0);
        _canvasGroup->SetBlocksRaycasts(false);
        _canvasGroup->SetInteractable(false);
    }
    if (_canvas) {
        _canvas->SetEnabled(false);
        // Tied to the canvas, as is the matching call in `EnableCanvas`; a screen without a canvas
        // keeps its behaviours running while hidden.
        DeactivateBehaviours();
    }
    CloseStrategy applied = closeStrategy;
    // `DEFAULT` defers to the config. If there is no config, or it says `DEFAULT` as well, neither
    // branch below applies and the object stays active but hidden.
    if (applied == CloseStrategy::DEFAULT && _uiConfig) applied = _uiConfig->CloseStrategyEnum();
    if (applied == CloseStrategy::DESACTIVATE) {
        GetSceneObject().SetActive(false);
    } else if (applied == CloseStrategy::DESTROY) {
        engine::Object::Destroy(&GetSceneObject());
    }
}

// Goes through the first button's own click, so whatever else listens to that button runs too.
// Does nothing when the list is empty or its first entry is unset.
void UIFlowElement::ClickCloseButton() {
    if (_closeButtons.empty() || !_closeButtons.front()) return;
    _closeButtons.front()->Click();
}

void UIFlowElement::EnableCanvas() {
    if (_canvasGroup) {
        _canvasGroup->SetAlpha(1);
        _canvasGroup->SetBlocksRaycasts(true);
        _canvasGroup->SetInteractable(true);
    }
    if (_canvas) {
        _canvas->SetEnabled(true);
        ReactivateBehaviours();
    }
    for (const engine::Ref<engine::ui::Canvas>& canvas : _disabledChildrenCanvasList) {
        if (canvas) canvas->SetEnabled(true);
    }
}

// Builds the list afresh from the canvases that are on now. With three child canvases of which one
// is already off, two are listed and the next showing enables those two. After the object itself
// has been deactivated none is listed, and the children keep their enabled flags.
void UIFlowElement::DisableChildrenCanvas() {
    _disabledChildrenCanvasList.clear();
    for (engine::ui::Canvas* canvas :
         GetSceneObject().GetComponentsInChildren<engine::ui::Canvas>()) {
        // The screen's own canvas is switched separately by its callers and by `EnableCanvas`.
        if (canvas == _canvas.Get()) continue;
        if (canvas->IsActiveAndEnabled()) {
            canvas->SetEnabled(false);
            _disabledChildrenCanvasList.emplace_back(canvas);
        }
    }
}

void UIFlowElement::DeactivateBehaviours() {
    for (const BehaviourType& kind : UIFlowManager::deactivableBehaviours()) {
        const engine::TypeInfo* type = kind.type();
        if (!type) continue;
        for (engine::Behaviour* behaviour :
             GetSceneObject().GetComponentsInChildren<engine::Behaviour>()) {
            // The `Enabled` test also keeps the list free of duplicates: a behaviour that matches
            // two kinds is switched off by the first and passed over by the second. The element
            // itself is left out even if its type matches.
            if (behaviour == this || !behaviour->Enabled() || !behaviour->GetType().IsA(*type))
                continue;
            behaviour->SetEnabled(false);
            _behaviours.emplace_back(behaviour);
        }
    }
}

void UIFlowElement::ReactivateBehaviours() {
    for (const engine::Ref<engine::Behaviour>& behaviour : _behaviours) {
        if (behaviour) behaviour->SetEnabled(true);
    }
    // Emptied so that a behaviour switched off later for another reason is not turned on by the
    // next showing.
    _behaviours.clear();
}

// The running state, such as `_shown`, the pending routines and the two lists, is not registered;
// it is built up as the screen wakes, opens and closes.
REGISTER_TYPE(UIFlowElement, engine::Behaviour) {
    type.Field("_uiConfig", &UIFlowElement::_uiConfig, engine::Optional);
    type.Field("onOpenElementEvent", &UIFlowElement::onOpenElementEvent, engine::Optional);
    type.Field("onCloseElementEvent", &UIFlowElement::onCloseElementEvent, engine::Optional);
    type.Field("_closeButtons", &UIFlowElement::_closeButtons, engine::Optional);
    type.Field("openDelay", &UIFlowElement::openDelay);
    type.Field("_transformBehaviorsOnOpen", &UIFlowElement::_transformBehaviorsOnOpen,
               engine::Optional);
    type.Field("_onOpenAnimator", &UIFlowElement::_onOpenAnimator, engine::Optional);
    type.Field("_openCloseAnimation", &UIFlowElement::_openCloseAnimation, engine::Optional);
    type.Field("_openClip", &UIFlowElement::_openClip);
    type.Field("_closeClip", &UIFlowElement::_closeClip);
    type.Field("_closeAnimationTime", &UIFlowElement::_closeAnimationTime);
    type.Field("_uiFlowPool", &UIFlowElement::_uiFlowPool, engine::Optional);
    type.Field("_canvasGroup", &UIFlowElement::_canvasGroup, engine::Optional);
    type.Field("_canvas", &UIFlowElement::_canvas, engine::Optional);
}

}  // namespace game::uiflow
