#include "devtools/editor/utility/canvas_helper.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "engine/base/log.h"
#include "engine/scene/scene_object.h"
#include "engine/text/number_format.h"
#include "engine/time/clock.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace pellwick::ingame::editor::utility {
namespace {

using Orientation = engine::ui::Screen::Orientation;

struct ScreenWatch {
    bool isLandscape = false;
    std::vector<engine::Ref<CanvasHelper>> helpers;
    bool initialized = false;
    Orientation lastOrientation = Orientation::Portrait;
    glm::vec2 lastResolution{0, 0};
    engine::ui::Rect lastSafeArea;
    engine::Signal<> onOrientationChange;
    engine::Signal<> onResolutionChange;
};

ScreenWatch& Watch() {
    static ScreenWatch watch;
    return watch;
}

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
    return "Unknown";
}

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

bool CanvasHelper::isLandscape() { return Watch().isLandscape; }
engine::Signal<>& CanvasHelper::onOrientationChange() { return Watch().onOrientationChange; }
engine::Signal<>& CanvasHelper::onResolutionChange() { return Watch().onResolutionChange; }

void CanvasHelper::Awake() {
    ScreenWatch& watch = Watch();
    std::erase_if(watch.helpers, [](const auto& helper) { return !helper; });
    if (std::find(watch.helpers.begin(), watch.helpers.end(), engine::Ref<CanvasHelper>(this)) ==
        watch.helpers.end()) {
        watch.helpers.emplace_back(this);
    }
    canvas = GetComponent<engine::ui::Canvas>();
    rectTransform = dynamic_cast<engine::ui::RectTransform*>(&GetTransform());
    if (engine::SceneObject* panel = GetSceneObject().Find("SafeArea"))
        safeAreaTransform = dynamic_cast<engine::ui::RectTransform*>(&panel->GetTransform());
    if (!watch.initialized) {
        watch.lastOrientation = engine::ui::Screen::GetOrientation();
        watch.lastResolution = engine::ui::Screen::Size();
        watch.lastSafeArea = engine::ui::Screen::SafeArea();
        watch.initialized = true;
    }
}

void CanvasHelper::OnDestroy() {
    std::erase_if(Watch().helpers,
                  [this](const auto& helper) { return !helper || helper.Get() == this; });
}

void CanvasHelper::ApplySafeArea() {
    engine::ui::RectTransform* panel = safeAreaTransform.Get();
    if (!panel) return;
    const engine::ui::Rect s = engine::ui::Screen::SafeArea();
    const glm::vec2 p = engine::ui::Screen::Size();
    if (p.x <= 0 || p.y <= 0) return;
    panel->SetAnchorMin({s.x / p.x, s.y / p.y});
    panel->SetAnchorMax({(s.x + s.width) / p.x, (s.y + s.height) / p.y});
}

void CanvasHelper::Update() {
    ScreenWatch& watch = Watch();
    if (watch.helpers.empty() || watch.helpers.front().Get() != this) return;
    if (engine::ui::Screen::GetOrientation() != watch.lastOrientation) OrientationChanged();
    if (!Same(engine::ui::Screen::SafeArea(), watch.lastSafeArea)) SafeAreaChanged();
    if (engine::ui::Screen::Size() != watch.lastResolution) ResolutionChanged();
}

void CanvasHelper::OrientationChanged() {
    ScreenWatch& watch = Watch();
    const Orientation now = engine::ui::Screen::GetOrientation();
    engine::Log::Info(std::string("Orientation changed from ") +
                      OrientationName(watch.lastOrientation) + " to " + OrientationName(now) +
                      " at " + GameTime());
    watch.lastOrientation = now;
    watch.lastResolution = engine::ui::Screen::Size();
    watch.isLandscape = now == Orientation::LandscapeLeft || now == Orientation::LandscapeRight;
    watch.onOrientationChange.Invoke();
}

void CanvasHelper::SafeAreaChanged() {
    ScreenWatch& watch = Watch();
    const engine::ui::Rect now = engine::ui::Screen::SafeArea();
    if (Same(now, watch.lastSafeArea)) return;
    engine::Log::Info("Safe Area changed from " + RectText(watch.lastSafeArea) + " to " +
                      VectorText(now.Size()) + " at " + GameTime());
    watch.lastSafeArea = now;
    for (const auto& helper : watch.helpers) {
        if (helper) helper->ApplySafeArea();
    }
}

void CanvasHelper::ResolutionChanged() {
    ScreenWatch& watch = Watch();
    const glm::vec2 size = engine::ui::Screen::Size();
    if (size == watch.lastResolution) return;
    engine::Log::Info("Resolution changed from " + VectorText(watch.lastResolution) + " to (" +
                      engine::FormatFloat(size.x) + ", " + engine::FormatFloat(size.y) + ") at " +
                      GameTime());
    watch.lastResolution = size;
    watch.isLandscape = size.x > size.y;
    watch.onResolutionChange.Invoke();
}

glm::vec2 CanvasHelper::GetCanvasSize() {
    for (const auto& helper : Watch().helpers) {
        if (helper && helper->rectTransform) return helper->rectTransform->SizeDelta();
    }
    return {0, 0};
}

glm::vec2 CanvasHelper::GetSafeAreaSize() {
    for (const auto& helper : Watch().helpers) {
        if (helper && helper->safeAreaTransform) return helper->safeAreaTransform->SizeDelta();
    }
    return GetCanvasSize();
}

REGISTER_TYPE(CanvasHelper, engine::Behaviour) {
    type.FullName("Pellwick.InGame.Editor.Utility.CanvasHelper");
}

}  // namespace pellwick::ingame::editor::utility
