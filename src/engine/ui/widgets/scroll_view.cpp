/*
 * Pans a content rectangle within a view by changing its anchored position. Drags, the wheel,
 * SetNormalizedPosition and the glide in LateUpdate each work out a target and hand it to
 * MoveContent, which holds locked axes still and raises onValueChanged. Measure brings content and
 * view into one space, and Overshoot turns that into a distance past an end, which callers take
 * off, soften or spring back. During a drag LateUpdate just samples the speed that the later glide
 * starts from.
 */
#include "engine/ui/widgets/scroll_view.h"

#include <cmath>

#include "engine/reflect/type_registry.h"
#include "engine/time/clock.h"

namespace engine::ui {

REGISTER_TYPE(ScrollView::Movement) {
    type.Value("Unrestricted", ScrollView::Movement::Unrestricted);
    type.Value("Elastic", ScrollView::Movement::Elastic);
    type.Value("Clamped", ScrollView::Movement::Clamped);
}

REGISTER_TYPE(ScrollView, Behaviour) {
    type.FullName("ScrollView");
    type.Field("content", &ScrollView::content);
    type.Field("viewport", &ScrollView::viewport, Optional);
    type.Field("horizontal", &ScrollView::horizontal);
    type.Field("vertical", &ScrollView::vertical);
    type.Field("movementType", &ScrollView::movementType);
    type.Field("elasticity", &ScrollView::elasticity);
    type.Field("inertia", &ScrollView::inertia);
    type.Field("decelerationRate", &ScrollView::decelerationRate);
    type.Field("scrollSensitivity", &ScrollView::scrollSensitivity);
}

RectTransform& ScrollView::View() const {
    if (RectTransform* rect = viewport.Get()) return *rect;
    // Without a viewport, the object's own transform has to be a RectTransform, since this cast
    // does not check.
    return static_cast<RectTransform&>(GetTransform());
}

namespace {

// The content's lower-left and size, and the view's, in the view's space.
struct Bounds {
    glm::vec2 contentMin, contentSize, viewMin, viewSize;
};

Bounds Measure(const RectTransform& view, const RectTransform& content) {
    const auto corners = content.WorldCorners();
    const glm::vec2 a = view.WorldToLocal({corners[0].x, corners[0].y});
    const glm::vec2 b = view.WorldToLocal({corners[2].x, corners[2].y});
    const Rect v = view.GetRect();
    // The two corners are sorted by min and abs, so the size stays positive even when a mirrored
    // scale swaps them.
    return {glm::min(a, b), glm::abs(b - a), v.Min(), v.Size()};
}

}  // namespace

glm::vec2 ScrollView::Overshoot(glm::vec2 contentPosition) const {
    RectTransform* c = content.Get();
    if (!c) return {0, 0};
    Bounds bounds = Measure(View(), *c);
    // Measured where the content stands now, then shifted to the position asked about, so a target
    // can be tested without moving anything. This counts one unit of anchored position as one unit
    // of the view's space.
    bounds.contentMin += contentPosition - c->AnchoredPosition();
    glm::vec2 over{0, 0};
    for (int axis = 0; axis < 2; ++axis) {
        if ((axis == 0 && !horizontal) || (axis == 1 && !vertical)) continue;
        const float cMin = bounds.contentMin[axis];
        const float cMax = cMin + bounds.contentSize[axis];
        const float vMin = bounds.viewMin[axis];
        const float vMax = vMin + bounds.viewSize[axis];
        if (bounds.contentSize[axis] <= bounds.viewSize[axis]) {
            // Short content rests against the start: the top, or the left.
            over[axis] = axis == 1 ? cMax - vMax : cMin - vMin;
        } else if (cMin > vMin) {
            // Positive for a gap at the low end, negative for one at the high end, so subtracting
            // the result closes the gap. A view of 0 to 100 with content from 20 to 320 gives 20.
            over[axis] = cMin - vMin;
        } else if (cMax < vMax) {
            over[axis] = cMax - vMax;
        }
    }
    return over;
}

float ScrollView::RubberBand(float overshoot, float viewSize) {
    if (viewSize <= 0) return 0;
    // The further the pull, the less it adds, and the result stays below viewSize. In a view of
    // 100, a pull of 50 shows as about 21.6 and one of 200 as about 52.4.
    return (1 - 1 / (std::abs(overshoot) * 0.55f / viewSize + 1)) * viewSize *
           (overshoot < 0 ? -1.0f : 1.0f);
}

glm::vec2 ScrollView::NormalizedPosition() const {
    RectTransform* c = content.Get();
    if (!c) return {0, 0};
    const Bounds b = Measure(View(), *c);
    glm::vec2 result{0, 0};
    for (int axis = 0; axis < 2; ++axis) {
        const float room = b.contentSize[axis] - b.viewSize[axis];
        if (room <= 0) {
            // Content that fits leaves no room to divide by, so the answer is just one end or the
            // other.
            result[axis] = b.viewMin[axis] > b.contentMin[axis] ? 1.0f : 0.0f;
            continue;
        }
        // With a view of 0 to 100 and content from -150 to 150, room is 200 and the result is 150
        // / 200 = 0.75.
        result[axis] = (b.viewMin[axis] - b.contentMin[axis]) / room;
    }
    return result;
}

void ScrollView::SetNormalizedPosition(glm::vec2 position) {
    RectTransform* c = content.Get();
    if (!c) return;
    const Bounds b = Measure(View(), *c);
    glm::vec2 target = c->AnchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
        const float room = b.contentSize[axis] - b.viewSize[axis];
        // An axis given as NaN keeps its place, as does one whose content fits the view.
        if (room <= 0 || std::isnan(position[axis])) continue;
        const float wantedMin = b.viewMin[axis] - position[axis] * room;
        // Moves by the difference between wanted and present edge. In a view starting at 0 with
        // room 200, position 1 wants the edge at -200; from -150 the content shifts by -50.
        target[axis] += wantedMin - b.contentMin[axis];
    }
    StopMovement();
    MoveContent(target);
}

void ScrollView::SetVerticalNormalizedPosition(float position) {
    SetNormalizedPosition({NormalizedPosition().x, position});
}

void ScrollView::MoveContent(glm::vec2 anchoredPosition) {
    RectTransform* c = content.Get();
    if (!c) return;
    if (!horizontal) anchoredPosition.x = c->AnchoredPosition().x;
    if (!vertical) anchoredPosition.y = c->AnchoredPosition().y;
    if (anchoredPosition != c->AnchoredPosition()) c->SetAnchoredPosition(anchoredPosition);
    // Also heard when code moved the content since the last look, even where the content is
    // too short for its normalised position to change.
    const glm::vec2 now = NormalizedPosition();
    // The fields start far outside ordinary positions, so the first call notifies; after that,
    // content that has not moved stays silent.
    if (now == _lastNotified && anchoredPosition == _lastNotifiedContent) return;
    _lastNotified = now;
    _lastNotifiedContent = anchoredPosition;
    onValueChanged.Invoke(now);
}

void ScrollView::OnPointerDown(const PointerEvent&) { StopMovement(); }

void ScrollView::OnBeginDrag(const PointerEvent& event) {
    if (!content) return;
    _dragging = true;
    _velocity = {0, 0};
    _dragStartContent = content->AnchoredPosition();
    _dragStartPointer = event.CanvasPosition();
    // Starting from the present position keeps the first speed sample free of a jump.
    _previousPosition = _dragStartContent;
    onBeginDrag.Invoke();
}

void ScrollView::OnDrag(const PointerEvent& event) {
    if (!_dragging || !content) return;
    // Counted from the start of the drag, not from the last event, so resistance acts once on the
    // whole pull instead of building up with each event.
    glm::vec2 target = _dragStartContent + (event.CanvasPosition() - _dragStartPointer);
    if (movementType != Movement::Unrestricted) {
        const glm::vec2 over = Overshoot(target);
        const glm::vec2 viewSize = View().Size();
        for (int axis = 0; axis < 2; ++axis) {
            if (over[axis] == 0) continue;
            // Puts the content exactly at the end; elastic movement then adds back a softened part
            // of the pull, and clamped movement leaves it there.
            target[axis] -= over[axis];
            if (movementType == Movement::Elastic)
                target[axis] += RubberBand(over[axis], viewSize[axis]);
        }
    }
    MoveContent(target);
}

void ScrollView::OnEndDrag(const PointerEvent&) {
    const bool wasDragging = _dragging;
    _dragging = false;
    if (wasDragging) onEndDrag.Invoke();
}

void ScrollView::OnScroll(const PointerEvent& event) {
    if (!content) return;
    StopMovement();
    glm::vec2 delta{-event.scroll.x, event.scroll.y};
    // In a view that does not scroll vertically, an ordinary wheel drives x: a scroll.y of 1
    // becomes a delta.x of -1, which at sensitivity 60 moves the content by +60.
    if (!vertical) delta = {delta.y != 0 ? -delta.y : delta.x, 0};
    // The wheel pulls the content toward the player: a step up shows what is above.
    glm::vec2 target = content->AnchoredPosition() - delta * scrollSensitivity;
    if (movementType != Movement::Unrestricted) target -= Overshoot(target);
    MoveContent(target);
}

void ScrollView::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c) return;
    const float dt = static_cast<float>(Clock::UnscaledDeltaTime());
    // The speed sample below divides by dt, so a frame in which no time passed is left out.
    if (dt <= 0) return;
    glm::vec2 position = c->AnchoredPosition();
    if (_dragging) {
        // Blends toward the newest speed to even out jerky frames: a frame of 0.02 s takes a fifth
        // of it, and one of 0.1 s or more takes it whole.
        if (inertia)
            _velocity =
                glm::mix(_velocity, (position - _previousPosition) / dt, std::min(1.0f, dt * 10));
        _previousPosition = position;
        return;
    }
    const glm::vec2 over = Overshoot(position);
    for (int axis = 0; axis < 2; ++axis) {
        if (movementType == Movement::Elastic && over[axis] != 0) {
            // A critically damped spring toward the end, reaching it in about `elasticity`.
            const float omega = 2.0f / std::max(0.01f, elasticity);
            const float x = over[axis];
            const float v = _velocity[axis];
            const float e = std::exp(-omega * dt);
            const float temp = (v + omega * x) * dt;
            // The closed-form step of the spring, which stays stable over long frames. With
            // elasticity 0.1, omega is 20; from x = 50 at rest, 0.02 s gives temp = 20 and next =
            // 70 * 0.67, about 46.9.
            float next = (x + temp) * e;
            _velocity[axis] = (v - omega * temp) * e;
            // The decay alone would only creep toward the end, so the last half unit is closed at
            // once and the speed cleared.
            if (std::abs(next) < 0.5f) {
                next = 0;
                _velocity[axis] = 0;
            }
            position[axis] += next - x;
        } else if (inertia) {
            // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135, half
            // a second leaves about 0.37 of the speed, in however many frames.
            _velocity[axis] *= std::pow(decelerationRate, dt);
            if (std::abs(_velocity[axis]) < 1) _velocity[axis] = 0;
            position[axis] += _velocity[axis] * dt;
        } else {
            _velocity[axis] = 0;
        }
    }
    if (movementType == Movement::Clamped) position -= Overshoot(position);
    // Called even when nothing glides, because this is where a move made by other code is noticed
    // and reported.
    MoveContent(position);
}

}  // namespace engine::ui
