#include "engine/ui/canvas_system.h"

#include <algorithm>

#include "engine/base/stable_sort.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"

namespace engine::ui {
namespace {

glm::vec2 screenSize{540, 960};
float screenDpi = 96;

struct Layer {
    Canvas* canvas;
    int order;
    size_t sequence;
};

struct WalkState {
    float alpha = 1;
    bool blocks = true;
    render::ClipRect clip;
};

render::ClipRect ClipOf(const RectTransform& rect, float scale, float height) {
    const auto corners = rect.WorldCorners();
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const glm::vec3& c : corners) {
        const glm::vec2 p{c.x * scale, height - c.y * scale};
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1, y1};
}

// Visits the canvas's subtree in drawing order, with the groups' and masks' state at each object.
template <class Visit>
void Walk(Transform& transform, Canvas& layer, WalkState state, float scale, Visit& visit) {
    SceneObject& object = transform.GetSceneObject();
    if (!object.ActiveInHierarchy()) return;
    if (auto* canvas = object.GetComponent<Canvas>();
        canvas && canvas != &layer && canvas->Enabled() && canvas->OverrideSorting()) {
        return;  // drawn as a layer of its own
    }
    if (auto* group = object.GetComponent<CanvasGroup>(); group && group->Enabled()) {
        state.alpha = (group->ignoreParentGroups ? 1.0f : state.alpha) * group->alpha;
        state.blocks = (group->ignoreParentGroups || state.blocks) && group->blocksRaycasts;
    }
    if (auto* mask = object.GetComponent<Mask>(); mask && mask->Enabled()) {
        if (auto* rect = dynamic_cast<RectTransform*>(&transform)) {
            state.clip = state.clip.Intersect(ClipOf(*rect, scale, Screen::Size().y));
        }
    }
    for (Component* component : object.Components()) {
        auto* graphic = dynamic_cast<Graphic*>(component);
        if (graphic && graphic->Enabled()) visit(*graphic, state);
    }
    for (size_t i = 0; i < transform.ChildCount(); ++i) {
        if (Transform* child = transform.Child(i)) Walk(*child, layer, state, scale, visit);
    }
}

// The root canvas a nested one draws at the scale of.
Canvas& RootOf(Canvas& canvas) {
    Canvas* root = &canvas;
    for (Transform* up = canvas.GetTransform().Parent(); up; up = up->Parent()) {
        if (auto* found = up->GetSceneObject().GetComponent<Canvas>()) root = found;
    }
    return *root;
}

std::vector<Layer> Layers() {
    std::vector<Layer> layers;
    size_t sequence = 0;
    for (Canvas* canvas : Canvas::Live()) {
        if (canvas->IsRoot() || canvas->OverrideSorting())
            layers.push_back({canvas, canvas->SortingOrder(), sequence++});
    }
    StableSort(layers, [](const Layer& a, const Layer& b) { return a.order < b.order; });
    return layers;
}

// A nested layer starts from the groups and masks above it.
WalkState StateAbove(Canvas& canvas, float scale) {
    WalkState state;
    std::vector<Transform*> chain;
    for (Transform* up = canvas.GetTransform().Parent(); up; up = up->Parent()) chain.push_back(up);
    std::reverse(chain.begin(), chain.end());
    for (Transform* t : chain) {
        SceneObject& object = t->GetSceneObject();
        if (auto* group = object.GetComponent<CanvasGroup>(); group && group->Enabled()) {
            state.alpha = (group->ignoreParentGroups ? 1.0f : state.alpha) * group->alpha;
            state.blocks = (group->ignoreParentGroups || state.blocks) && group->blocksRaycasts;
        }
        if (auto* mask = object.GetComponent<Mask>(); mask && mask->Enabled()) {
            if (auto* rect = dynamic_cast<RectTransform*>(t)) {
                state.clip = state.clip.Intersect(ClipOf(*rect, scale, Screen::Size().y));
            }
        }
    }
    return state;
}

void RefreshTree(Transform& transform) {
    for (size_t i = 0; i < transform.ChildCount(); ++i) {
        Transform* child = transform.Child(i);
        if (!child) continue;
        if (auto* rect = dynamic_cast<RectTransform*>(child)) rect->Refresh();
        RefreshTree(*child);
    }
}

}  // namespace

glm::vec2 Screen::Size() { return screenSize; }
void Screen::SetSize(glm::vec2 pixels) { screenSize = pixels; }
float Screen::Dpi() { return screenDpi; }
void Screen::SetDpi(float dpi) { screenDpi = dpi; }

std::vector<Canvas*> CanvasSystem::RootCanvases() {
    std::vector<Canvas*> roots;
    for (Canvas* canvas : Canvas::Live()) {
        if (canvas->IsRoot()) roots.push_back(canvas);
    }
    return roots;
}

void CanvasSystem::UpdateLayout() {
    for (Canvas* canvas : RootCanvases()) {
        canvas->FitScreen(Screen::Size());
        RefreshTree(canvas->GetTransform());
        LayoutPass::Run(canvas->GetRectTransform());
    }
}

void CanvasSystem::Draw(render::DrawList& list) {
    for (const Layer& layer : Layers()) {
        const float scale = RootOf(*layer.canvas).ScaleFactor();
        UiDrawContext context;
        context.list = &list;
        context.scale = scale;
        context.targetHeight = Screen::Size().y;
        const render::ClipRect screen{0, 0, Screen::Size().x, Screen::Size().y};
        auto visit = [&](Graphic& graphic, const WalkState& state) {
            if (state.alpha <= 0 || state.clip.Empty()) return;
            // Culled when wholly outside its masks or the screen (a long list's hidden rows),
            // with a margin for text that runs past its rectangle.
            const render::ClipRect bounds =
                ClipOf(graphic.GetRectTransform(), scale, Screen::Size().y);
            const float margin = (bounds.y1 - bounds.y0) * 0.5f + 4;
            const render::ClipRect visible = state.clip.Intersect(screen);
            if (bounds.x1 + margin < visible.x0 || bounds.x0 - margin > visible.x1 ||
                bounds.y1 + margin < visible.y0 || bounds.y0 - margin > visible.y1) {
                return;
            }
            context.alpha = state.alpha;
            context.clip = state.clip;
            graphic.Populate(context);
        };
        Walk(layer.canvas->GetTransform(), *layer.canvas, StateAbove(*layer.canvas, scale), scale,
             visit);
    }
}

std::vector<RaycastHit> CanvasSystem::Raycast(glm::vec2 screenPoint) {
    std::vector<RaycastHit> hits;
    int depth = 0;
    for (const Layer& layer : Layers()) {
        const float scale = RootOf(*layer.canvas).ScaleFactor();
        const glm::vec2 canvasPoint{screenPoint.x / scale,
                                    (Screen::Size().y - screenPoint.y) / scale};
        auto visit = [&](Graphic& graphic, const WalkState& state) {
            ++depth;
            if (!state.blocks || !graphic.RaycastTarget() || !state.clip.Contains(screenPoint))
                return;
            if (graphic.HitTest(canvasPoint)) hits.push_back({&graphic, layer.canvas, depth});
        };
        Walk(layer.canvas->GetTransform(), *layer.canvas, StateAbove(*layer.canvas, scale), scale,
             visit);
    }
    std::reverse(hits.begin(), hits.end());
    return hits;
}

std::vector<VisibleGraphic> CanvasSystem::VisibleGraphics() {
    std::vector<VisibleGraphic> shown;
    const render::ClipRect screen{0, 0, Screen::Size().x, Screen::Size().y};
    int depth = 0;
    for (const Layer& layer : Layers()) {
        const float scale = RootOf(*layer.canvas).ScaleFactor();
        auto visit = [&](Graphic& graphic, const WalkState& state) {
            ++depth;
            const float alpha = state.alpha * graphic.GetColor().a;
            if (alpha <= 0) return;
            const render::ClipRect area =
                ClipOf(graphic.GetRectTransform(), scale, Screen::Size().y)
                    .Intersect(state.clip)
                    .Intersect(screen);
            if (!area.Empty()) shown.push_back({&graphic, depth, alpha, area});
        };
        Walk(layer.canvas->GetTransform(), *layer.canvas, StateAbove(*layer.canvas, scale), scale,
             visit);
    }
    return shown;
}

bool CanvasSystem::IsInteractable(const Transform& transform) {
    for (const Transform* t = &transform; t; t = t->Parent()) {
        const auto* group = t->GetSceneObject().GetComponent<CanvasGroup>();
        if (group && group->Enabled()) {
            if (!group->interactable) return false;
            if (group->ignoreParentGroups) return true;
        }
    }
    return true;
}

}  // namespace engine::ui
