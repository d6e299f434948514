#include "ui/widgets/scroll_view_helpers.h"

#include "engine/animation/tween.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets/scroll_view.h"
#include "ui/widgets/curve_behaviours.h"

namespace game::ui {

using engine::animation::Sequence;

// ---- ScrollViewElementBouncer ---------------------------------------------------------------

void ScrollViewElementBouncer::SetElements(const std::vector<IScrollBounceElement*>& elements) {
    _elements.clear();
    for (IScrollBounceElement* element : elements) {
        Element entry;
        entry.element = element;
        if (element) {
            entry.rect = &element->GetRectTransform();
            entry.bump = element->GetBumpBehaviour();
        }
        _elements.push_back(entry);
    }
}

void ScrollViewElementBouncer::OnOpen(const std::vector<IScrollBounceElement*>& elements) {
    SetElements(elements);
    InitBumpVariables();
    InitVisibilityDictionary();
    if (ShouldDisableCheckForDelay()) {
        DisableCheckForDelay();
    } else {
        Listen();
    }
}

void ScrollViewElementBouncer::InitBumpVariables() {
    if (!bounceRect) return;
    const glm::vec2 size = bounceRect->GetRect().Size();
    _lowThreshold = bounceRect->TransformPoint({-size.x / 2, -size.y / 2, 0}).y;
}

bool ScrollViewElementBouncer::IsVisible(const engine::ui::RectTransform& rect) const {
    const glm::vec2 size = rect.GetRect().Size();
    return rect.TransformPoint({size.x / 2, size.y / 2, 0}).y > _lowThreshold;
}

void ScrollViewElementBouncer::InitVisibilityDictionary() {
    _elementsVisibility.clear();
    for (const Element& entry : _elements) {
        if (!entry.rect) continue;
        const bool visible = IsVisible(*entry.rect);
        _elementsVisibility[entry.element] = visible;
        if (entry.bump)
            entry.bump->GetTransform().SetLocalScale(visible ? entry.bump->GetFinalScale()
                                                             : entry.bump->GetInitialScale());
    }
}

bool ScrollViewElementBouncer::ShouldDisableCheckForDelay() const {
    return disableCheckForASmallDelayOnContentChange && disableCheckDelay > 0;
}

void ScrollViewElementBouncer::Listen() {
    if (!scrollRect) return;
    StopListening();
    scrollRect->onValueChanged.Add(this, &ScrollViewElementBouncer::OnDragging);
}

void ScrollViewElementBouncer::StopListening() {
    if (scrollRect)
        scrollRect->onValueChanged.Remove({this, &ScrollViewElementBouncer::OnDragging});
}

void ScrollViewElementBouncer::DisableCheckForDelay() {
    StopListening();
    // Belongs to the bouncer: it ends with it and with OnClose.
    Sequence::Create(*this)
        .SetUnscaled()
        .AppendInterval(disableCheckDelay)
        .OnComplete({this, &ScrollViewElementBouncer::Listen});
}

void ScrollViewElementBouncer::UpdateElements(const std::vector<IScrollBounceElement*>& elements) {
    SetElements(elements);
    if (ShouldDisableCheckForDelay()) DisableCheckForDelay();
    if (resetItemsScaleOnContentChange) ResetAllElementsVisible();
}

void ScrollViewElementBouncer::ResetAllElementsVisible() {
    for (const Element& entry : _elements) {
        if (!entry.element) continue;
        _elementsVisibility[entry.element] = true;
        if (entry.bump && entry.bump->GetTransform().IsRectTransform())
            entry.bump->GetTransform().SetLocalScale(entry.bump->GetFinalScale());
    }
}

void ScrollViewElementBouncer::ResetElementsBounce() {
    for (const Element& entry : _elements)
        if (entry.bump && entry.bump->GetTransform().IsRectTransform())
            entry.bump->GetTransform().SetLocalScale(entry.bump->GetFinalScale());
}

void ScrollViewElementBouncer::OnClose() {
    StopListening();
    // Bumps still waiting for their turn would run on a closed page.
    Sequence::KillAll(*this);
}

void ScrollViewElementBouncer::OnDragging(glm::vec2) { BounceElementsIfNeeded(); }

bool ScrollViewElementBouncer::GetElementEnabledState(const IScrollBounceElement* element) const {
    const auto found = _elementsEnabledState.find(element);
    return found == _elementsEnabledState.end() || found->second;
}

void ScrollViewElementBouncer::Hide(const Element& entry) {
    if (!entry.bump) return;
    entry.bump->StopBehavior();
    entry.bump->GetTransform().SetLocalScale(entry.bump->GetInitialScale());
}

void ScrollViewElementBouncer::BounceElementsIfNeeded() {
    int count = 0;
    bool below = false;
    for (const Element& entry : _elements) {
        if (!entry.rect) continue;
        if (entry.rect->GetSceneObject().ActiveInHierarchy()) {
            _elementsEnabledState[entry.element] = true;
            bool& recorded = _elementsVisibility[entry.element];
            if (below && preComputeInvisibleElements) {
                if (recorded) {
                    recorded = false;
                    Hide(entry);
                }
                continue;
            }
            const bool visible = IsVisible(*entry.rect);
            if (visible && !recorded) {
                if (shouldDelayBumpsOnSameFrame) {
                    BumpElement(entry.bump, delayBetweenBumpsOnSameFrame * float(count));
                    ++count;
                } else {
                    BumpElement(entry.bump, 0);
                }
            }
            if (!visible) below = true;
            if (visible != recorded) {
                recorded = visible;
                if (!visible) Hide(entry);
            }
        } else if (GetElementEnabledState(entry.element)) {
            _elementsVisibility[entry.element] = true;
            _elementsEnabledState[entry.element] = false;
            if (entry.bump) entry.rect->SetLocalScale(entry.bump->GetFinalScale());
        }
    }
}

void ScrollViewElementBouncer::BumpElement(const engine::Ref<BumpBehaviour>& bump, float delay) {
    if (!bump) return;
    if (delay <= 0) {
        BumpElementAndHapticIfNeeded(*bump);
        return;
    }
    BumpBehaviour* target = bump.Get();
    Sequence::Create(*this).SetUnscaled().AppendInterval(delay).OnComplete(
        {this, engine::CallbackKey(target), [this, bump] {
             if (bump) BumpElementAndHapticIfNeeded(*bump);
         }});
}

void ScrollViewElementBouncer::BumpElementAndHapticIfNeeded(BumpBehaviour& bump) {
    bump.TriggerBehavior();
    if (hapticEnabled) haptic::HapticManager::SetHaptic(hapticFeedbackType);
}

// ---- UIFlowScrollablePage and UICulling -----------------------------------------------------

void UIFlowScrollablePage::OnEnable() { ApplyRoutine(); }

engine::Routine UIFlowScrollablePage::ApplyRoutine() {
    co_await engine::NextFrame{};
    if (!scrollRect) co_return;
    if (isVertical) {
        scrollRect->SetVerticalNormalizedPosition(scrollValue);
    } else {
        scrollRect->SetNormalizedPosition({scrollValue, scrollRect->NormalizedPosition().y});
    }
}

void UICulling::GetReferences() {
    if (!_canvasGroup) _canvasGroup = GetSceneObject().GetComponent<engine::ui::CanvasGroup>();
    if (!_rectTransform && GetTransform().IsRectTransform())
        _rectTransform = static_cast<engine::ui::RectTransform*>(&GetTransform());
    if (!_container) {
        if (auto* view = GetSceneObject().GetComponentInParent<engine::ui::ScrollView>())
            _container = static_cast<engine::ui::RectTransform*>(&view->GetTransform());
    }
}

glm::vec4 UICulling::GetBox(const engine::ui::RectTransform& rect) const {
    const std::array<glm::vec3, 4> corners = rect.WorldCorners();
    // Bottom-left, top-left, top-right, bottom-right.
    return {corners[1].x, corners[1].y, corners[3].x, corners[3].y};
}

bool UICulling::AreIntersecting(glm::vec4 a, glm::vec4 b) {
    return a.y > b.w && a.x < b.z && a.z > b.x && a.w < b.y;
}

void UICulling::OnUpdate() {
    if (!_container) {
        SetEnabled(false);
        return;
    }
    if (!_canvasGroup || !_rectTransform) return;
    const float alpha = AreIntersecting(GetBox(*_container), GetBox(*_rectTransform)) ? 1.f : 0.f;
    if (_canvasGroup->Alpha() != alpha) _canvasGroup->SetAlpha(alpha);
}

REGISTER_TYPE(ScrollViewElementBouncer, engine::Behaviour) {
    using S = ScrollViewElementBouncer;
    type.Field("scrollRect", &S::scrollRect, engine::Optional);
    type.Field("bounceRect", &S::bounceRect, engine::Optional);
    type.Field("shouldDelayBumpsOnSameFrame", &S::shouldDelayBumpsOnSameFrame);
    type.Field("delayBetweenBumpsOnSameFrame", &S::delayBetweenBumpsOnSameFrame);
    type.Field("hapticEnabled", &S::hapticEnabled);
    type.Field("disableCheckForASmallDelayOnContentChange",
               &S::disableCheckForASmallDelayOnContentChange);
    type.Field("disableCheckDelay", &S::disableCheckDelay);
    type.Field("resetItemsScaleOnContentChange", &S::resetItemsScaleOnContentChange);
    type.Field("preComputeInvisibleElements", &S::preComputeInvisibleElements);
}

REGISTER_TYPE(UIFlowScrollablePage, engine::Behaviour) {
    type.Field("scrollRect", &UIFlowScrollablePage::scrollRect, engine::Optional);
    type.Field("isVertical", &UIFlowScrollablePage::isVertical);
    type.Field("scrollValue", &UIFlowScrollablePage::scrollValue);
}

REGISTER_TYPE(UICulling, engine::Behaviour) {
    type.Field("_container", &UICulling::_container, engine::Optional);
    type.Field("_rectTransform", &UICulling::_rectTransform, engine::Optional);
    type.Field("_canvasGroup", &UICulling::_canvasGroup, engine::Optional);
}

}  // namespace game::ui
