/*
 * Drives scroll views from code: resets or snaps the content, bumps elements as they come into
 * view, sets a page's starting position and hides rows outside the view. ResetScrollRect moves the
 * content at once or over fixed steps, and reports user drags and its own timed snaps through the
 * same two events. ScrollViewElementBouncer records which elements are visible when it opens, then
 * compares on each scroll change and bumps the newcomers. The page and culling components work on
 * their own, one a frame after being enabled, the other on each update.
 */
#include "ui/widgets/scroll_view_helpers.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "engine/animation/tween.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets/scroll_view.h"
#include "services/logging/zem_log.h"
#include "ui/widgets/curve_behaviours.h"

namespace game::ui {

using engine::animation::Sequence;

// ---- ResetScrollRect ------------------------------------------------------------------------

void ResetScrollRect::Awake() {
    if (!scrollRect) scrollRect = GetSceneObject().GetComponent<engine::ui::ScrollView>();
    if (!scrollRect) return;
    scrollRect->onBeginDrag.Add(this, &ResetScrollRect::OnBeginDrag);
    scrollRect->onEndDrag.Add(this, &ResetScrollRect::OnEndDrag);
}

void ResetScrollRect::OnDestroy() {
    if (!scrollRect) return;
    scrollRect->onBeginDrag.Remove({this, &ResetScrollRect::OnBeginDrag});
    scrollRect->onEndDrag.Remove({this, &ResetScrollRect::OnEndDrag});
}

void ResetScrollRect::OnBeginDrag() {
    _isDragging = true;
    // True marks a drag by the user; SnapToYTimed and SnapRoutine raise the same events with
    // false, so listeners can tell the two apart.
    StartDragEvent.Invoke(true);
}

void ResetScrollRect::OnEndDrag() {
    _isDragging = false;
    EndDragEvent.Invoke(true);
}

void ResetScrollRect::OnEnable() {
    if (resetOnEnable) ResetRoutine();
}

// The timed reset starts at 1 and goes down by `delta` per fixed step. With resetTo 0.5 and delta
// 0.2 the quotient 2.5 is cut to two steps, 0.8 and 0.6, and the last line covers the remainder. A
// delta of zero or less takes no steps and ends at resetTo directly.
engine::Routine ResetScrollRect::ResetRoutine() {
    co_await engine::NextFrame{};
    if (!scrollRect) co_return;
    if (!resetTimed) {
        scrollRect->SetNormalizedPosition({resetTo, resetTo});
        co_return;
    }
    const int steps = delta > 0 ? static_cast<int>((1 - resetTo) / delta) : 0;
    glm::vec2 at{1, 1};
    scrollRect->SetNormalizedPosition(at);
    for (int i = 0; i < steps; ++i) {
        at -= glm::vec2(delta);
        scrollRect->SetNormalizedPosition(at);
        co_await engine::NextFixedStep{};
    }
    scrollRect->SetNormalizedPosition({resetTo, resetTo});
}

void ResetScrollRect::ResetInstantVertical(float value) {
    // A normalized position is relative to the content's size, so pending layout changes are
    // applied before it is set.
    if (layoutVertical) engine::ui::CanvasSystem::UpdateLayout();
    if (scrollRect) scrollRect->SetVerticalNormalizedPosition(value);
}

void ResetScrollRect::GoToElement(engine::ui::RectTransform& target) {
    // Remembered so that the overload without a target, and GetRatio with null, can use it again.
    element = &target;
    SnapTo(target, true);
}

void ResetScrollRect::GoToElement() {
    if (element) SnapTo(*element, true);
}

// Measures both points in the view's own space, so the result does not depend on where the view
// stands or how it is scaled. Content at y 0 and a target at y -300 give 300, which lifts the
// content by that much. Callers check scrollRect and its content first.
glm::vec2 ResetScrollRect::SnapPosition(const engine::ui::RectTransform& target) const {
    const engine::Transform& view = scrollRect->GetTransform();
    const glm::vec3 content = view.InverseTransformPoint(scrollRect->content->Position());
    const glm::vec3 place = view.InverseTransformPoint(target.Position());
    return {content.x - place.x, content.y - place.y};
}

void ResetScrollRect::SnapTo(engine::ui::RectTransform& target, bool updateCanvases) {
    if (!scrollRect || !scrollRect->content) return;
    // Positions are read from the laid-out objects, so a layout change made this frame has to be
    // applied before measuring.
    if (updateCanvases) engine::ui::CanvasSystem::UpdateLayout();
    scrollRect->StopMovement();
    scrollRect->content->SetAnchoredPosition(SnapPosition(target));
}

void ResetScrollRect::AddOffset(float offset) {
    if (scrollRect)
        scrollRect->SetVerticalNormalizedPosition(scrollRect->VerticalNormalizedPosition() +
                                                  offset);
}

void ResetScrollRect::SnapToYTimed(engine::ui::RectTransform& target, float timePer1000,
                                   std::function<void(float)> onDuration) {
    if (!scrollRect || !scrollRect->content) return;
    StartDragEvent.Invoke(false);
    isSnapping = true;
    const glm::vec2 to = SnapPosition(target);
    const float distance = std::abs(to.y - scrollRect->content->Position().y);
    // `timePer1000` is the time for 1000 units: at 0.5, a distance of 2000 takes 1 second. With a
    // fixed step of 0.02 seconds that makes 50 steps of 40 units each.
    const float duration = timePer1000 * distance / 1000;
    if (onDuration) onDuration(duration);
    const int steps =
        static_cast<int>(duration / static_cast<float>(engine::Clock::FixedDeltaTime()));
    targetSet = false;
    isUpwards = to.y > scrollRect->content->AnchoredPosition().y;
    // With no whole step to take, the routine skips its loop and places the content on the target
    // directly.
    SnapRoutine(to, steps, steps > 0 ? distance / static_cast<float>(steps) : 0);
}

engine::Routine ResetScrollRect::SnapRoutine(glm::vec2 target, int steps, float step) {
    engine::ui::RectTransform& content = *scrollRect->content;
    for (int i = 0; i < steps; ++i) {
        const glm::vec2 at = content.AnchoredPosition();
        const glm::vec2 left = target - at;
        const float length = glm::length(left);
        // Landing on the target once it is within one step avoids overshooting, and also avoids
        // dividing by a length of zero.
        content.SetAnchoredPosition(length <= step ? target : at + left / length * step);
        const float normalized = scrollRect->VerticalNormalizedPosition();
        // At either end of the scroll range the snap stops early. Setting targetSet skips the
        // final placement below, which would push the content past that end.
        if (normalized >= 1 || normalized <= 0) {
            targetSet = true;
            break;
        }
        const float y = content.AnchoredPosition().y;
        if (isUpwards ? target.y <= y : target.y >= y) break;
        co_await engine::NextFixedStep{};
    }
    if (!targetSet) content.SetAnchoredPosition(target);
    // Cleared before the event, so a listener that checks it finds the snap finished.
    isSnapping = false;
    EndDragEvent.Invoke(false);
}

// Computes the vertical normalized position that puts the element at the middle of the reference
// height. For one child at -900, 200 tall, with multiplier 0.5, the sum is 1000; spacing 20 and
// reference 1000 make y 510. Content 2020 tall without padding leaves a height of 1020, so the
// ratio is 0.5. The result is not clamped, and 0 is also the answer when a reference is missing.
float ResetScrollRect::GetRatio(engine::ui::RectTransform* target) {
    if (target) element = target;
    if (!element || !layoutVertical || !canvasScaler || !scrollRect || !scrollRect->content)
        return 0;
    const float reference = canvasScaler->referenceResolution.y;
    const float height = scrollRect->content->GetRect().height - reference + float(bottomPadding);
    pellwick::logging::ZemLog::Debug("ResetScrollRect", fmt::format("HEIGHT : {}", height));
    pellwick::logging::ZemLog::Debug(
        "ResetScrollRect", fmt::format("Element anchored pos : {}", element->AnchoredPosition().y));
    std::vector<const engine::ui::RectTransform*> chain;
    const engine::Transform* stop = &layoutVertical->GetTransform();
    // Collects the element and its parents up to, but not including, the layout. Running out of
    // parents means the element is not under the layout, and the check comes before the null
    // pointer is used.
    for (const engine::Transform* at = element.Get(); at != stop; at = at->Parent()) {
        if (!at) throw std::logic_error("the element lies outside the vertical layout");
        chain.push_back(static_cast<const engine::ui::RectTransform*>(at));
    }
    // The sum below works from the outermost parent inwards, since each level needs the height of
    // the one above it.
    std::reverse(chain.begin(), chain.end());
    float sum = 0;
    for (size_t k = 0; k < chain.size(); ++k) {
        const float anchored = chain[k]->AnchoredPosition().y;
        const float size = chain[k]->GetRect().height;
        pellwick::logging::ZemLog::Debug(
            "ResetScrollRect",
            fmt::format("Anchored position : {} {}", chain[k]->GetSceneObject().Name(), anchored));
        sum = k == 0 ? sum - anchored + size * heightMultiplier
                     : sum - (chain[k - 1]->GetRect().height + anchored) + size;
    }
    pellwick::logging::ZemLog::Debug("ResetScrollRect", fmt::format("INVERT POS : {}", sum));
    const float y = sum + layoutVertical->Spacing() * 0.5f - reference * 0.5f;
    pellwick::logging::ZemLog::Debug("ResetScrollRect", fmt::format("ELEMENT Y : {}", y));
    const float ratio = 1 - y / height;
    pellwick::logging::ZemLog::Debug("ResetScrollRect", fmt::format("RATIO : {}", ratio));
    return ratio;
}

// Uses the same formula as GetRatio, with `pos` in place of the summed element position and
// without the bottom padding, and applies the result at once.
void ResetScrollRect::SetFromValue() {
    if (!layoutVertical || !canvasScaler || !scrollRect || !scrollRect->content) return;
    const float reference = canvasScaler->referenceResolution.y;
    const float height = scrollRect->content->GetRect().height - reference;
    const float y = layoutVertical->Spacing() * 0.5f + float(pos) - reference * 0.5f;
    const float ratio = 1 - y / height;
    pellwick::logging::ZemLog::Debug(
        "ResetScrollRect", fmt::format("HEIGHT : {} ELEMENT Y : {} RATIO : {}", height, y, ratio));
    ResetInstantVertical(ratio);
}

void ResetScrollRect::DebugNormalizedPosition() {
    if (!scrollRect) return;
    const glm::vec2 at = scrollRect->NormalizedPosition();
    pellwick::logging::ZemLog::Debug("ResetScrollRect", fmt::format("Horizontal : {}", at.x));
    pellwick::logging::ZemLog::Debug("ResetScrollRect", fmt::format("Vertical : {}", at.y));
}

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

// The order matters: visibility is judged against the threshold, and the first scroll check
// compares with the recorded visibility. Elements in view at opening are thus recorded as visible
// and do not bump.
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

// Stores the world height of the point half the rect's height below its origin, which is the
// bottom edge for a centred pivot. It is measured on opening only, so moving the rect later does
// not shift the threshold.
void ScrollViewElementBouncer::InitBumpVariables() {
    if (!bounceRect) return;
    const glm::vec2 size = bounceRect->GetRect().Size();
    _lowThreshold = bounceRect->TransformPoint({-size.x / 2, -size.y / 2, 0}).y;
}

// Tests the element's upper edge against the lower threshold only: with a threshold of -400, an
// edge at -390 is visible and one at -410 is not. Elements scrolled out at the top still count as
// visible.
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
    // Removing first keeps the handler from being added twice when both an opening and a finished
    // delay lead here.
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

// Without the scale reset, a new element has no visibility record; the first check then reads
// false and bumps it if it is in view. With the reset all elements are recorded as visible, so
// none bumps until it has left the view and come back.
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

// An element without a record counts as enabled, so one that is inactive from the start still gets
// its single pass through the inactive branch.
bool ScrollViewElementBouncer::GetElementEnabledState(const IScrollBounceElement* element) const {
    const auto found = _elementsEnabledState.find(element);
    return found == _elementsEnabledState.end() || found->second;
}

void ScrollViewElementBouncer::Hide(const Element& entry) {
    if (!entry.bump) return;
    // Stopped before the scale is set, since a bump still running could overwrite it.
    entry.bump->StopBehavior();
    entry.bump->GetTransform().SetLocalScale(entry.bump->GetInitialScale());
}

// Compares each element's visibility with its record and acts on the difference. With
// preComputeInvisibleElements the list must run from top to bottom: after the first active element
// below the threshold, the rest are taken as invisible without being measured.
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
                // Elements that appear in the same pass bump in turn: a delay of 0.05 starts them
                // at 0, 0.05 and 0.1 seconds.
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
    // The element may be destroyed during the wait, so the callback holds a reference and checks
    // it again before the bump.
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
        // The vertical part is read back and passed on unchanged, because this call sets both
        // axes.
        scrollRect->SetNormalizedPosition({scrollValue, scrollRect->NormalizedPosition().y});
    }
}

void UICulling::Awake() {
    // Before the link: a row made while its screen is open opens at once, and must start
    // checking then.
    hasUpdate = true;
    UIFlowComponent::Awake();
    GetReferences();
}

// Fills in just the references that are still unset, so those assigned in data win. The container
// falls back to a scroll view found among the parents.
void UICulling::GetReferences() {
    if (!_canvasGroup) _canvasGroup = GetSceneObject().GetComponent<engine::ui::CanvasGroup>();
    if (!_rectTransform && GetTransform().IsRectTransform())
        _rectTransform = static_cast<engine::ui::RectTransform*>(&GetTransform());
    if (!_container) {
        if (auto* view = GetSceneObject().GetComponentInParent<engine::ui::ScrollView>())
            _container = static_cast<engine::ui::RectTransform*>(&view->GetTransform());
    }
}

// Packs left, top, right and bottom into x, y, z and w. Two opposite corners describe the box
// fully only while the rect is not rotated.
glm::vec4 UICulling::GetBox(const engine::ui::RectTransform& rect) const {
    _corners = rect.WorldCorners();
    // Corners come in the order BL, TL, TR, BR: [1] is top-left and [3] bottom-right.
    return {_corners[1].x, _corners[1].y, _corners[3].x, _corners[3].y};
}

// Boxes that merely touch do not intersect: a container from 0 to 100 in height and a row from -50
// to 0 share an edge, and the row is hidden.
bool UICulling::AreIntersecting(glm::vec4 a, glm::vec4 b) {
    return a.y > b.w && a.x < b.z && a.z > b.x && a.w < b.y;
}

void UICulling::OnUpdate() {
    // With no container there is nothing to test against, so the component switches itself off
    // instead of checking each frame.
    if (!_container) {
        SetEnabled(false);
        return;
    }
    if (!_canvasGroup || !_rectTransform) return;
    const float alpha = AreIntersecting(GetBox(*_container), GetBox(*_rectTransform)) ? 1.f : 0.f;
    // Hiding goes through alpha and leaves the object active, so this check goes on and can show
    // the row again. Alpha is written only when it changes.
    if (_canvasGroup->Alpha() != alpha) _canvasGroup->SetAlpha(alpha);
}

REGISTER_TYPE(ResetScrollRect, engine::Behaviour) {
    using R = ResetScrollRect;
    type.Field("scrollRect", &R::scrollRect, engine::Optional);
    type.Field("resetTo", &R::resetTo);
    type.Field("delta", &R::delta);
    type.Field("resetTimed", &R::resetTimed);
    type.Field("element", &R::element, engine::Optional);
    type.Field("layoutVertical", &R::layoutVertical, engine::Optional);
    type.Field("canvasScaler", &R::canvasScaler, engine::Optional);
    type.Field("resetOnEnable", &R::resetOnEnable);
    type.Field("heightMultiplier", &R::heightMultiplier);
    type.Field("bottomPadding", &R::bottomPadding);
    // Read by SetFromValue alone.
    type.Field("pos", &R::pos);
    type.Method("ResetVertical", &R::ResetVertical);
    type.Method("SetFromValue", &R::SetFromValue);
    type.Method("DebugNormalizedPosition", &R::DebugNormalizedPosition);
}

REGISTER_TYPE(ScrollViewElementBouncer, engine::Behaviour) {
    using S = ScrollViewElementBouncer;
    type.Field("scrollRect", &S::scrollRect, engine::Optional);
    // Without this rect the threshold is not measured on opening.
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

REGISTER_TYPE(UICulling, uiflow::UIFlowComponent) {
    type.Field("_container", &UICulling::_container, engine::Optional);
    type.Field("_rectTransform", &UICulling::_rectTransform, engine::Optional);
    type.Field("_canvasGroup", &UICulling::_canvasGroup, engine::Optional);
}

}  // namespace game::ui
