/*
 * Follows changes of the screen on behalf of a list of canvases and keeps their panels fitted. A
 * canvas enters the list in Awake, fits its panel in Start, calls Update every frame and leaves in
 * OnDestroy; the front entry alone does the comparing. The last seen orientation, resolution and
 * safe area are shared by the three change handlers, and each handler stores the new value before
 * it tells anyone, so listeners read the new state.
 */
#include "ui/service/safe_area/safe_area_watch.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "engine/base/log.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/text/number_format.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace pellwick::safe_area {
namespace {

using engine::ui::Screen;
using Orientation = Screen::Orientation;

const char* OrientationName(Orientation orientation) {
    switch (orientation) {
        case Orientation::Portrait:
            return "Portrait";
        case Orientation::PortraitUpsideDown:
            return "PortraitUpsideDown";
        case Orientation::LandscapeLeft:
            return "LandscapeLeft";
        case Orientation::LandscapeRight:
            return "LandscapeRight";
        case Orientation::AutoRotation:
            return "AutoRotation";
    }
    // Reached just for a value outside the listed enumerators.
    return "Unknown";
}

// Exact comparison, with no tolerance: the smallest move of the safe area counts as a change.
bool Same(const engine::ui::Rect& a, const engine::ui::Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

std::string RectText(const engine::ui::Rect& r) {
    return fmt::format("(x:{}, y:{}, width:{}, height:{})", engine::FormatFloat(r.x, "F2"),
                       engine::FormatFloat(r.y, "F2"), engine::FormatFloat(r.width, "F2"),
                       engine::FormatFloat(r.height, "F2"));
}

std::string VectorText(glm::vec2 v) {
    return fmt::format("({}, {})", engine::FormatFloat(v.x, "F2"), engine::FormatFloat(v.y, "F2"));
}

std::string GameTime() { return engine::FormatDouble(engine::Clock::Time()); }

}  // namespace

void SafeAreaWatch::Fit(engine::ui::RectTransform* panel) {
    if (!panel) return;
    const engine::ui::Rect area = Screen::SafeArea();
    const glm::vec2 size = Screen::Size();
    // Guards the divisions below; a screen without width or height leaves the anchors as they
    // were.
    if (size.x <= 0 || size.y <= 0) return;
    // Anchors are fractions of the screen. On a 1000 by 2000 screen the area (0, 100, 1000, 1800)
    // gives a minimum of (0, 0.05) and a maximum of (1, 0.95).
    panel->SetAnchorMin({area.x / size.x, area.y / size.y});
    panel->SetAnchorMax({(area.x + area.width) / size.x, (area.y + area.height) / size.y});
}

// Drops references that have become null before handing out the list, so callers may use the
// entries without a check. Any call can therefore erase elements and invalidate iterators held
// from an earlier one.
std::vector<engine::Ref<ASafeAreaCanvas>>& SafeAreaWatch::Helpers() {
    std::erase_if(_helpers, [](const engine::Ref<ASafeAreaCanvas>& helper) { return !helper; });
    return _helpers;
}

void SafeAreaWatch::Add(ASafeAreaCanvas& canvas) {
    std::vector<engine::Ref<ASafeAreaCanvas>>& helpers = Helpers();
    const engine::Ref<ASafeAreaCanvas> added(&canvas);
    // A canvas added twice keeps its first place, and new ones go to the end, which preserves the
    // order that decides who watches.
    if (std::find(helpers.begin(), helpers.end(), added) == helpers.end()) helpers.push_back(added);
    // The starting values are taken once, with the first canvas. The flag is not cleared when the
    // list empties, so a canvas added later is measured against the last values seen.
    if (_screenChangeVarsInitialized) return;
    _lastOrientation = Screen::GetOrientation();
    _lastResolution = Screen::Size();
    _lastSafeArea = Screen::SafeArea();
    _screenChangeVarsInitialized = true;
}

void SafeAreaWatch::Remove(const ASafeAreaCanvas& canvas) {
    std::erase_if(Helpers(), [&](const engine::Ref<ASafeAreaCanvas>& helper) {
        return helper.Get() == &canvas;
    });
}

void SafeAreaWatch::Update(const ASafeAreaCanvas& canvas) {
    const std::vector<engine::Ref<ASafeAreaCanvas>>& helpers = Helpers();
    // When the front canvas goes, the next one in the list takes over without any further step.
    if (helpers.empty() || helpers.front().Get() != &canvas) return;
    // The order matters: OrientationChanged also records the resolution, so a turn from 1080 by
    // 1920 to 1920 by 1080 raises onOrientationChange and not onResolutionChange as well. The safe
    // area comes before the resolution, so panels are fitted again by the time resolution
    // listeners run.
    if (Screen::GetOrientation() != _lastOrientation) OrientationChanged();
    if (!Same(Screen::SafeArea(), _lastSafeArea)) SafeAreaChanged();
    if (Screen::Size() != _lastResolution) ResolutionChanged();
}

// Has no check for an unchanged value, unlike the other two handlers: a direct call logs and
// notifies every time.
void SafeAreaWatch::OrientationChanged() {
    const Orientation now = Screen::GetOrientation();
    engine::Log::Info(std::string("Orientation changed from ") + OrientationName(_lastOrientation) +
                      " to " + OrientationName(now) + " at " + GameTime());
    _lastOrientation = now;
    _lastResolution = Screen::Size();
    _isLandscape = now == Orientation::LandscapeLeft || now == Orientation::LandscapeRight;
    onOrientationChange.Invoke();
}

void SafeAreaWatch::SafeAreaChanged() {
    const engine::ui::Rect now = Screen::SafeArea();
    if (Same(now, _lastSafeArea)) return;
    engine::Log::Info("Safe Area changed from " + RectText(_lastSafeArea) + " to " +
                      VectorText(now.Size()) + " at " + GameTime());
    _lastSafeArea = now;
    // Loops over a copy, so a change to the list meanwhile cannot disturb the loop; the copy is
    // not pruned, hence the null check on each entry.
    for (const engine::Ref<ASafeAreaCanvas>& helper :
         std::vector<engine::Ref<ASafeAreaCanvas>>(Helpers())) {
        if (helper) helper->ApplySafeArea();
    }
}

void SafeAreaWatch::ResolutionChanged() {
    const glm::vec2 size = Screen::Size();
    if (size == _lastResolution) return;
    engine::Log::Info("Resolution changed from " + VectorText(_lastResolution) + " to (" +
                      engine::FormatFloat(size.x) + ", " + engine::FormatFloat(size.y) + ") at " +
                      GameTime());
    _lastResolution = size;
    // A square screen counts as not landscape.
    _isLandscape = size.x > size.y;
    onResolutionChange.Invoke();
}

// Sizes as laid out: a panel stretched between its anchors has a size delta of (0, 0).
glm::vec2 SafeAreaWatch::CanvasSize() {
    for (const engine::Ref<ASafeAreaCanvas>& helper : Helpers()) {
        // Skips canvases whose transform was not a RectTransform in Awake, so the answer may come
        // from a later entry.
        if (helper->RectTransform()) return helper->RectTransform()->Size();
    }
    return {0, 0};
}

glm::vec2 SafeAreaWatch::SafeAreaSize() {
    for (const engine::Ref<ASafeAreaCanvas>& helper : Helpers()) {
        if (helper->SafeAreaTransform()) return helper->SafeAreaTransform()->Size();
    }
    return CanvasSize();
}

void ASafeAreaCanvas::Awake() {
    canvas = GetSceneObject().GetComponent<engine::ui::Canvas>();
    rectTransform = dynamic_cast<engine::ui::RectTransform*>(&GetTransform());
    // Without such a child the reference stays null, and Fit then returns at once.
    if (engine::SceneObject* panel = GetSceneObject().Find("SafeArea"))
        safeAreaTransform = dynamic_cast<engine::ui::RectTransform*>(&panel->GetTransform());
    Watch().Add(*this);
}

REGISTER_TYPE(ASafeAreaCanvas, engine::Behaviour) {}

}  // namespace pellwick::safe_area
