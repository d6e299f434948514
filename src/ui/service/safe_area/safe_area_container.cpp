/*
 * Keeps a rectangle's anchors on the usable part of the screen. Awake finds the target and its
 * topmost canvas; after that Update takes the rectangle from the subclass's GetSafeArea, passes it
 * through the minimum insets and then the axis flags, and compares the outcome and the screen
 * state with the values remembered from the last change. On a difference it stores the new values,
 * and ApplySafeArea turns pixels into anchor fractions. Rectangles are in pixels, with y growing
 * upwards from the bottom edge.
 */
#include "ui/service/safe_area/safe_area_container.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"

namespace pellwick::safe_area {

using engine::ui::Rect;
using engine::ui::Screen;

namespace {

// Compares the squared length of the difference, so points closer than about 0.00001 count as
// equal; a NaN in either one gives false.
bool Same(glm::vec3 a, glm::vec3 b) {
    const glm::vec3 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}

bool Same(glm::vec2 a, glm::vec2 b) {
    const glm::vec2 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}

// The driven parts, as bits of the tracker.
constexpr uint32_t kAnchors = 0xF;
constexpr uint32_t kSize = 0x30;
constexpr uint32_t kPivot = 0xC0;

}  // namespace

void ASafeAreaContainer::Awake() {
    GetTargetAndRootCanvas();
    _lastConformX = _conformX;
    _lastConformY = _conformY;
}

void ASafeAreaContainer::OnEnable() { UpdateRectTransformTracker(); }

void ASafeAreaContainer::OnDisable() { drivenRectTransformTracker = 0; }

// Fills just the references that are still null, so a target set beforehand is kept. The canvas
// search starts from the target, and the walk up the parents keeps the last canvas it meets, which
// is the topmost. False means that no canvas was found.
bool ASafeAreaContainer::GetTargetAndRootCanvas() {
    if (!rectTransformTarget)
        rectTransformTarget = dynamic_cast<engine::ui::RectTransform*>(&GetTransform());
    if (!rectTransformCanvas && rectTransformTarget) {
        if (auto* canvas = rectTransformTarget->GetComponentInParent<engine::ui::Canvas>()) {
            engine::ui::Canvas* root = canvas;
            for (engine::Transform* up = canvas->GetTransform().Parent(); up; up = up->Parent()) {
                if (auto* above = up->GetComponent<engine::ui::Canvas>()) root = above;
            }
            rectTransformCanvas = &root->GetRectTransform();
        }
    }
    return bool(rectTransformCanvas);
}

// Turns the stored rectangle back into distances from the edges. On a 1080 by 1920 screen the area
// (0, 60, 1080, 1740) gives left 0, right 0, top 1920 - 1740 - 60 = 120 and bottom 60.
RectOffset ASafeAreaContainer::GetSafeAreaOffset() const {
    const glm::vec2 screen = Screen::Size();
    const Rect& a = _lastSafeArea;
    return {static_cast<int32_t>(a.x), static_cast<int32_t>(screen.x - a.width - a.x),
            static_cast<int32_t>(screen.y - a.height - a.y), static_cast<int32_t>(a.y)};
}

// Works on insets, not on the size, so each edge is widened on its own. With a screen 1000 wide,
// an area at x 20 of width 960 and a left minimum of 50, left becomes 50, right stays 20 and the
// width becomes 930.
Rect ASafeAreaContainer::ApplyMinimumOffset(Rect area) const {
    const glm::vec2 screen = Screen::Size();
    const float left = std::max(area.x, static_cast<float>(_minimumOffset.left));
    const float bottom = std::max(area.y, static_cast<float>(_minimumOffset.bottom));
    const float right =
        std::max(screen.x - area.width - area.x, static_cast<float>(_minimumOffset.right));
    const float top =
        std::max(screen.y - area.height - area.y, static_cast<float>(_minimumOffset.top));
    return {left, bottom, screen.x - right - left, screen.y - bottom - top};
}

// Runs after the minimum insets, so an axis whose flag is off spans the whole screen and drops its
// minimum too.
Rect ASafeAreaContainer::ApplyConform(Rect area) const {
    const glm::vec2 screen = Screen::Size();
    if (!_conformX) {
        area.x = 0;
        area.width = screen.x;
    }
    if (!_conformY) {
        area.y = 0;
        area.height = screen.y;
    }
    return area;
}

void ASafeAreaContainer::Update() {
    if (!rectTransformCanvas) {
        engine::Log::Error("RectTransform for target Canvas was null. Safe Area was ignored.");
        // Update does not look for the canvas again; switching off keeps the error from being
        // logged every frame.
        SetEnabled(false);
        return;
    }
    const Rect area = ApplyConform(ApplyMinimumOffset(GetSafeArea()));
    const glm::ivec2 screen(Screen::Size());
    const engine::ui::RectTransform& canvas = *rectTransformCanvas;
    // The area is compared after the insets and flags are applied, so a new minimum offset is
    // noticed through its effect on the rectangle.
    const bool unchanged = area == _lastSafeArea && Same(canvas.Size(), _lastCanvasSize) &&
                           Same(canvas.LocalScale(), _lastCanvasLocalScale) &&
                           Same(canvas.LocalPosition(), _lastCanvasLocalPosition) &&
                           screen == _lastScreenSize &&
                           Screen::GetOrientation() == _lastOrientation &&
                           _conformX == _lastConformX && _conformY == _lastConformY;
    if (unchanged) return;
    _lastScreenSize = screen;
    _lastOrientation = Screen::GetOrientation();
    _lastConformX = _conformX;
    _lastConformY = _conformY;
    _lastCanvasSize = canvas.Size();
    _lastCanvasLocalScale = canvas.LocalScale();
    _lastCanvasLocalPosition = canvas.LocalPosition();
    ApplySafeArea(area);
}

ASafeAreaContainer::Anchors ASafeAreaContainer::ConvertSafeAreaToAnchor(Rect area) const {
    const glm::vec2 screen = Screen::Size();
    return {{area.x / screen.x, area.y / screen.y},
            {(area.x + area.width) / screen.x, (area.y + area.height) / screen.y}};
}

void ASafeAreaContainer::ApplySafeArea(Rect area) {
    // Stored even when the anchors turn out unusable below, since GetSafeAreaOffset and the next
    // comparison read it.
    _lastSafeArea = area;
    const Anchors anchors = ConvertSafeAreaToAnchor(area);
    // A screen side of zero makes 0 / 0, which is NaN; the target then keeps its earlier anchors.
    const bool valid = !std::isnan(anchors.anchorMin.x) && !std::isnan(anchors.anchorMin.y) &&
                       !std::isnan(anchors.anchorMax.x) && !std::isnan(anchors.anchorMax.y);
    if (valid && rectTransformTarget)
        rectTransformTarget->SetAnchors(anchors.anchorMin, anchors.anchorMax);
}

void SimpleSafeAreaContainer::UpdateRectTransformTracker() {
    // The three masks share no bits, so together they give 0xFF; OnDisable sets the value back to
    // 0.
    drivenRectTransformTracker = kAnchors | kSize | kPivot;
}

REGISTER_TYPE(RectOffset) {
    type.Field("left", &RectOffset::left);
    type.Field("right", &RectOffset::right);
    type.Field("top", &RectOffset::top);
    type.Field("bottom", &RectOffset::bottom);
}

REGISTER_TYPE(ASafeAreaContainer, engine::Behaviour) {
    type.Field("rectTransformTarget", &ASafeAreaContainer::rectTransformTarget, engine::Optional);
    type.Field("_conformX", &ASafeAreaContainer::_conformX);
    type.Field("_conformY", &ASafeAreaContainer::_conformY);
    type.Field("_minimumOffset", &ASafeAreaContainer::_minimumOffset);
}

REGISTER_TYPE(SimpleSafeAreaContainer, ASafeAreaContainer) {
    type.FullName("Pellwick.SafeArea.SimpleSafeAreaContainer");
}

}  // namespace pellwick::safe_area
