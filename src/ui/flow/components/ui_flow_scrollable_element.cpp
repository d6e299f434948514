/*
 * Moves a scroll view so that a chosen element comes into place, at once through SnapTo or over
 * time through Glide. The target is given directly, by name or through _selectedDestination, which
 * may wait for the next OnOpen. TargetPosition works out the goal from laid-out positions, so
 * Glide updates the layout before it reads them. Closing notes the place and resets the view; with
 * _keepPlace set, the next opening goes back to that place instead.
 */
#include "ui/flow/components/ui_flow_scrollable_element.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>

#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets/scroll_view.h"

namespace game::uiflow {

using engine::ui::RectTransform;

namespace {

// Trims and lowers a name, so " Shop_Row " and "shop_row" compare equal. The casts to unsigned
// char are needed because isspace and tolower are undefined for other negative values than EOF.
std::string Folded(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    std::string folded(text.substr(begin, end - begin));
    for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

}  // namespace

void UIFlowScrollableElement::Awake() {
    if (!_scrollRect) {
        if (auto* found = GetSceneObject().GetComponentInChildren<engine::ui::ScrollView>())
            _scrollRect = found;
    }
    UIFlowComponent::Awake();
}

float UIFlowScrollableElement::AxisPosition() const {
    const glm::vec2 position = _scrollRect->NormalizedPosition();
    return _scrollDirection == ScrollDirection::Vertical ? position.y : position.x;
}

void UIFlowScrollableElement::SetAxisPosition(float value) {
    glm::vec2 position = _scrollRect->NormalizedPosition();
    (_scrollDirection == ScrollDirection::Vertical ? position.y : position.x) = value;
    _scrollRect->SetNormalizedPosition(position);
}

// The present scroll cancels out, because content and target move together. With the content at y
// 200 and the target at -300 in the view's space the result is 500; scrolled 100 further, 300 and
// -200 give 500 again. The other axis keeps the content's present place.
glm::vec2 UIFlowScrollableElement::TargetPosition(const RectTransform& target) const {
    const engine::Transform& view = _scrollRect->GetTransform();
    const RectTransform& content = *_scrollRect->content;
    const glm::vec3 contentAt = view.InverseTransformPoint(content.Position());
    const glm::vec3 targetAt = view.InverseTransformPoint(target.Position());
    glm::vec2 position = content.AnchoredPosition();
    if (_scrollDirection == ScrollDirection::Vertical) {
        position.y = contentAt.y - targetAt.y;
    } else {
        position.x = contentAt.x - targetAt.x;
    }
    return position;
}

void UIFlowScrollableElement::SnapTo(const RectTransform& target, bool updateCanvas) {
    if (!_scrollRect || !_scrollRect->content) return;
    if (updateCanvas) engine::ui::CanvasSystem::UpdateLayout();
    // Movement left over from a drag would otherwise carry the content away from the goal.
    _scrollRect->StopMovement();
    _scrollRect->content->SetAnchoredPosition(TargetPosition(target));
    onSnapToComplete.Invoke(_selectedDestination.Get());
}

// With _timePerThousand 0.5 and limits of 0.2 and 2 seconds, a distance of 800 takes 0.4, 100
// takes 0.2 and 10000 takes 2. The minimum is applied last and so wins over a smaller maximum.
float UIFlowScrollableElement::GlideSeconds(float distance) const {
    const float seconds =
        std::min(_timePerThousand * std::abs(distance) / 1000, _maximumScrollTime);
    return std::max(seconds, _minimumScrollTime);
}

void UIFlowScrollableElement::SnapToYTimed(const RectTransform& target, float timePerThousand) {
    if (timePerThousand <= 0) {
        SnapTo(target, true);
        return;
    }
    Glide(engine::Ref<RectTransform>(const_cast<RectTransform*>(&target)));
}

engine::Routine UIFlowScrollableElement::Glide(engine::Ref<RectTransform> target) {
    if (!_scrollRect || !_scrollRect->content) co_return;
    _isSnapping = true;
    if (_delay > 0) co_await engine::WaitSeconds(std::chrono::duration<double>(_delay));
    // The open listeners of a screen run before it shows, and a screen that has just built
    // its rows has not been laid out: the goal is read once the rows have their places.
    while (_scrollRect && !_scrollRect->IsActiveInHierarchy()) co_await engine::NextFrame{};
    // Target and view can be gone after the waits above, so they are tested again.
    if (!target || !_scrollRect || !_scrollRect->content) {
        _isSnapping = false;
        co_return;
    }
    engine::ui::CanvasSystem::UpdateLayout();
    RectTransform& content = *_scrollRect->content;
    const glm::vec2 base = content.AnchoredPosition();
    const glm::vec2 goal = TargetPosition(*target);
    // The length follows the vertical distance whatever the axis, as the shipped screens do.
    const float duration = GlideSeconds(goal.y - base.y);
    const double step = engine::Clock::FixedDeltaTime();
    // A duration of 0.4 with fixed steps of 0.02 gives 20 steps; with none the loop is skipped and
    // the content goes straight to the goal.
    const int steps = step > 0 ? static_cast<int>(duration / step) : 0;
    targetSet = false;
    for (int i = 0; i < steps; ++i) {
        const float share = easingCurve.Evaluate(static_cast<float>(i) / static_cast<float>(steps));
        content.SetAnchoredPosition(base + (goal - base) * share);
        const float position = AxisPosition();
        // More than 0.02 past either end of the scroll range the glide stops where it is, and
        // targetSet keeps the goal from being applied below.
        if (position < -0.02f || position > 1.02f) {
            targetSet = true;
            break;
        }
        co_await engine::NextFixedStep{};
    }
    // With 20 steps the curve is last read at 19/20, not at 1, so the goal itself is set here.
    if (!targetSet) content.SetAnchoredPosition(goal);
    onSnapToComplete.Invoke(_selectedDestination.Get());
    _scrollRect->StopMovement();
    _selectedDestination = {};
    _isSnapping = false;
}

void UIFlowScrollableElement::SnapToElement(RectTransform* element, bool timed) {
    // Stored before moving, as the completion event reports it; null just drops the selection.
    _selectedDestination = element;
    if (!element) return;
    if (timed) {
        SnapToYTimed(*element, _timePerThousand);
    } else {
        SnapTo(*element, true);
    }
}

void UIFlowScrollableElement::SnapToElement(std::string_view elementName) {
    if (RectTransform* found = GetDestinationByName(elementName))
        SnapToYTimed(*found, _timePerThousand);
}

void UIFlowScrollableElement::SnapToElement() {
    engine::ui::CanvasSystem::UpdateLayout();
    if (_selectedDestination) SnapToYTimed(*_selectedDestination, _timePerThousand);
}

// Exact names win over longer ones that contain the wanted text, and these over shorter ones
// contained in it. "row" finds Row even if Row_10 stands earlier; "shop_row_big" falls through to
// Shop_Row. Within a pass the first in the list wins.
RectTransform* UIFlowScrollableElement::GetDestinationByName(std::string_view name) const {
    const std::string wanted = Folded(name);
    const auto pass = [&](auto matches) -> RectTransform* {
        for (const engine::Ref<RectTransform>& rect : destinationRects) {
            if (rect && matches(Folded(rect->GetSceneObject().Name()))) return rect.Get();
        }
        return nullptr;
    };
    if (RectTransform* equal = pass([&](const std::string& own) { return own == wanted; }))
        return equal;
    if (RectTransform* holder =
            pass([&](const std::string& own) { return own.find(wanted) != std::string::npos; }))
        return holder;
    return pass([&](const std::string& own) { return wanted.find(own) != std::string::npos; });
}

void UIFlowScrollableElement::ResetToResetValue() {
    if (_scrollRect) SetAxisPosition(autoResetValue);
}

void UIFlowScrollableElement::ResetSnap() {
    if (autoReset && _scrollRect) {
        if (_resetRect) {
            SnapTo(*_resetRect, false);
        } else {
            SetAxisPosition(autoResetValue);
        }
    }
    // The selection goes even when autoReset is off.
    _selectedDestination = {};
}

// The offset is in normalized units: 0.1 moves from 0.5 to 0.6, and nothing here limits the
// result.
void UIFlowScrollableElement::AddOffset(float offset) {
    if (_scrollRect) SetAxisPosition(AxisPosition() + offset);
}

void UIFlowScrollableElement::OnOpen() {
    _placeTaken = false;
    if (_keepPlace && _scrollRect && _scrollRect->content) {
        // The flag holds for one opening. The return below skips both the reset and the glide,
        // which would move the content off the restored place.
        _keepPlace = false;
        _scrollRect->StopMovement();
        _scrollRect->content->SetAnchoredPosition(_placeAtClose);
        _selectedDestination = {};
        return;
    }
    _keepPlace = false;
    if (autoReset) ResetSnap();
    if (GetSceneObject().ActiveInHierarchy() && _selectedDestination)
        SnapToYTimed(*_selectedDestination, _timePerThousand);
}

void UIFlowScrollableElement::OnClose() {
    // A close is heard again as the screen's object goes inactive, after the first one's reset.
    if (!_placeTaken && _scrollRect && _scrollRect->content) {
        _placeAtClose = _scrollRect->content->AnchoredPosition();
        _placeTaken = true;
    }
    UIFlowComponent::OnClose();
    // Glide clears the flag only where it ends, so a close in mid-glide clears it here.
    _isSnapping = false;
    ResetSnap();
}

REGISTER_TYPE(UIFlowScrollableElement::ScrollDirection) {
    type.Value("Vertical", UIFlowScrollableElement::ScrollDirection::Vertical);
    type.Value("Horizontal", UIFlowScrollableElement::ScrollDirection::Horizontal);
}

// _keepPlace, _placeAtClose and _selectedDestination are not registered: they are state of the
// running widget.
REGISTER_TYPE(UIFlowScrollableElement, UIFlowComponent) {
    using S = UIFlowScrollableElement;
    type.FullName("Game.Uiflow.UIFlowScrollableElement");
    type.Field("_scrollDirection", &S::_scrollDirection, engine::Optional);
    type.Field("_scrollRect", &S::_scrollRect, engine::Optional);
    type.Field("destinationRects", &S::destinationRects, engine::Optional);
    type.Field("_timePerThousand", &S::_timePerThousand, engine::Optional);
    type.Field("_maximumScrollTime", &S::_maximumScrollTime, engine::Optional);
    type.Field("_minimumScrollTime", &S::_minimumScrollTime, engine::Optional);
    type.Field("_delay", &S::_delay, engine::Optional);
    type.Field("autoReset", &S::autoReset, engine::Optional);
    type.Field("autoResetValue", &S::autoResetValue, engine::Optional);
    type.Field("easingCurve", &S::easingCurve, engine::Optional);
    type.Field("_resetRect", &S::_resetRect, engine::Optional);
}

}  // namespace game::uiflow
