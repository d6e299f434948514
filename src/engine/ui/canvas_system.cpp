#include "engine/ui/canvas_system.h"

#include <algorithm>
#include <cstring>

#include "engine/base/stable_sort.h"
#include "engine/render/quad_crop.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/first_drawing.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/mesh_effects.h"
#include "engine/ui/text.h"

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

// What the canvases keep between frames.
struct State {
    std::vector<Ref<RectTransform>> layoutQueue;
    std::vector<Ref<RectTransform>> layingOut;
    bool inLayout = false;
    uint32_t epoch = 1;
    std::vector<Layer> layers;
    uint32_t layersEpoch = 0;
    bool redraw = true;
    glm::vec2 drawnScreen{0, 0};
    // The canvases whose kept quads hold an opaque one over the whole screen, as last built.
    std::vector<const Canvas*> covering;
    bool covered = false;  // by the last Draw
    // What the last Draw drew: the layers of which epoch, from which one up; 0 before any.
    uint32_t drawnEpoch = 0;
    const Canvas* drawnFrom = nullptr;
    bool atlasCompactionAsked = false;
    // Canvases that made room for parts about to show (`ReserveDrawing`) since they were last
    // built: the screen's list keeps room for them too while they are not drawn.
    std::vector<Ref<Canvas>> roomAhead;
};

State& Retained() {
    static State& state = []() -> State& {
        auto* made = new State;
        // Room for a screen's worth of layouts queued in one frame, kept from the start: a popup
        // filled at a busy moment queues its parts without growing the queues.
        made->layoutQueue.reserve(1024);
        made->layingOut.reserve(1024);
        made->roomAhead.reserve(16);
        return *made;
    }();
    return state;
}

render::ClipRect PixelBounds(const glm::mat4& m, const Rect& r, float scale, float height) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    const glm::vec2 corners[4] = {r.Min(), {r.x, r.y + r.height}, r.Max(), {r.x + r.width, r.y}};
    for (const glm::vec2& c : corners) {
        const glm::vec4 world = m * glm::vec4(c, 0, 1);
        const glm::vec2 p{world.x * scale, height - world.y * scale};
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1, y1};
}

render::ClipRect ClipOf(const RectTransform& rect, float scale, float height) {
    return PixelBounds(rect.LocalToWorld(), rect.GetRect(), scale, height);
}

// The masks' clip narrowed by the graphic's own clipping rectangle, if it has one.
render::ClipRect ClipOf(const Graphic& graphic, const render::ClipRect& masks, float scale,
                        float height) {
    const std::optional<Rect>& own = graphic.RectClipping();
    if (!own) return masks;
    return masks.Intersect(PixelBounds(glm::mat4(1), *own, scale, height));
}

// The box the lines of a text take, in target pixels; empty for a text without lines.
render::ClipRect InkOf(const Text& text, float scale, float height) {
    const Rect box = text.GetRectTransform().GetRect();
    const glm::mat4 m = text.GetRectTransform().LocalToWorld();
    render::ClipRect ink{0, 0, 0, 0};
    bool any = false;
    for (const text::PlacedLine& line : text.Layout().lines) {
        if (line.width <= 0) continue;
        // Lines are placed from the box's top-left, y down; the rectangle is y up.
        const float top = box.y + box.height - line.top;
        const render::ClipRect pixels = PixelBounds(
            m, {box.x + line.left, top - line.height, line.width, line.height}, scale, height);
        ink = any ? render::ClipRect{std::min(ink.x0, pixels.x0), std::min(ink.y0, pixels.y0),
                                     std::max(ink.x1, pixels.x1), std::max(ink.y1, pixels.y1)}
                  : pixels;
        any = true;
    }
    return ink;
}

// Whether the graphic just drew one opaque flat quad over the whole screen (a page's gradient
// or a plain colour): nothing drawn before it can be seen. Sprites may be see-through anywhere,
// so only flat fills count.
bool CoversWholeScreen(const Graphic& graphic, const render::DrawList& list, size_t firstQuad) {
    const auto* image = dynamic_cast<const Image*>(&graphic);
    const bool flat =
        dynamic_cast<const Gradient*>(&graphic) || (image && image->SpriteName().empty());
    if (!flat || list.QuadCount() != firstQuad + 1) return false;
    const glm::vec2 screen = Screen::Size();
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (size_t i = firstQuad * 4; i < firstQuad * 4 + 4; ++i) {
        const render::UiVertex& vertex = list.Vertices()[i];
        if ((vertex.color >> 24) != 255 || vertex.clip[0] > 0 || vertex.clip[1] > 0 ||
            vertex.clip[2] < screen.x || vertex.clip[3] < screen.y)
            return false;
        x0 = std::min(x0, vertex.x);
        y0 = std::min(y0, vertex.y);
        x1 = std::max(x1, vertex.x);
        y1 = std::max(y1, vertex.y);
    }
    // Only an axis-aligned rectangle has its four corners on its bounds' corners.
    for (size_t i = firstQuad * 4; i < firstQuad * 4 + 4; ++i) {
        const render::UiVertex& vertex = list.Vertices()[i];
        if ((vertex.x != x0 && vertex.x != x1) || (vertex.y != y0 && vertex.y != y1)) return false;
    }
    return x0 <= 0 && y0 <= 0 && x1 >= screen.x && y1 >= screen.y;
}

// Wholly outside `visible`, with a margin for text and outlines that run past their rectangles.
bool Outside(const render::ClipRect& bounds, const render::ClipRect& visible) {
    const float margin = (bounds.y1 - bounds.y0) * 0.5f + 4;
    return bounds.x1 + margin < visible.x0 || bounds.x0 - margin > visible.x1 ||
           bounds.y1 + margin < visible.y0 || bounds.y0 - margin > visible.y1;
}

void Apply(const RectTransform::Roles& roles, const RectTransform& rect, WalkState& state,
           float scale) {
    if (const CanvasGroup* group = roles.group; group && group->Enabled()) {
        state.alpha = (group->IgnoreParentGroups() ? 1.0f : state.alpha) * group->Alpha();
        state.blocks = (group->IgnoreParentGroups() || state.blocks) && group->BlocksRaycasts();
    }
    if (const Mask* mask = roles.mask; mask && mask->Enabled())
        state.clip = state.clip.Intersect(ClipOf(rect, scale, Screen::Size().y));
}

// Visits the canvas's subtree in drawing order, with the groups' and masks' state at each
// object. With `cull`, a subtree wholly outside its masks and the screen is skipped whole.
template <class Visit>
void Walk(RectTransform& rect, Canvas& layer, WalkState state, float scale, bool cull,
          Visit& visit) {
    if (!rect.GetSceneObject().ActiveInHierarchy()) return;
    const RectTransform::Roles& roles = rect.GetRoles();
    if (Canvas* canvas = roles.canvas;
        canvas && canvas != &layer && canvas->Enabled() && canvas->OverrideSorting()) {
        return;  // drawn as a layer of its own
    }
    Apply(roles, rect, state, scale);
    if (cull) {
        const render::ClipRect screen{0, 0, Screen::Size().x, Screen::Size().y};
        const render::ClipRect visible = state.clip.Intersect(screen);
        if (visible.Empty()) return;
        if (Outside(PixelBounds(rect.LocalToWorld(), rect.SubtreeBounds(), scale, Screen::Size().y),
                    visible)) {
            return;
        }
    }
    for (Graphic* graphic : roles.graphics) {
        if (graphic->Enabled()) visit(*graphic, state);
    }
    for (size_t i = 0; i < rect.ChildCount(); ++i) {
        if (RectTransform* child = AsRect(rect.Child(i)))
            Walk(*child, layer, state, scale, cull, visit);
    }
}

// The root canvas a nested one draws at the scale of.
Canvas& RootOf(Canvas& canvas) {
    Canvas* root = &canvas;
    for (Transform* up = canvas.GetTransform().Parent(); up; up = up->Parent()) {
        if (RectTransform* rect = AsRect(up); rect && rect->GetRoles().canvas)
            root = rect->GetRoles().canvas;
    }
    return *root;
}

const std::vector<Layer>& Layers() {
    State& state = Retained();
    if (state.layersEpoch == state.epoch) return state.layers;
    state.layersEpoch = state.epoch;
    state.layers.clear();
    size_t sequence = 0;
    for (Canvas* canvas : Canvas::Live()) {
        if (canvas->IsRoot() || canvas->OverrideSorting())
            state.layers.push_back({canvas, canvas->SortingOrder(), sequence++});
    }
    StableSort(state.layers, [](const Layer& a, const Layer& b) { return a.order < b.order; });
    return state.layers;
}

// A nested layer starts from the groups and masks above it.
WalkState StateAbove(Canvas& canvas, float scale) {
    WalkState state;
    Transform* chain[64];
    size_t depth = 0;
    for (Transform* up = canvas.GetTransform().Parent(); up && depth < 64; up = up->Parent())
        chain[depth++] = up;
    while (depth > 0) {
        if (RectTransform* rect = AsRect(chain[--depth]))
            Apply(rect->GetRoles(), *rect, state, scale);
    }
    return state;
}

// The first layer drawn: the topmost that covers the screen, or the lowest when none does.
size_t FirstDrawnLayer(const std::vector<Layer>& layers) {
    const std::vector<const Canvas*>& covering = Retained().covering;
    for (size_t i = layers.size(); i > 0; --i) {
        if (std::find(covering.begin(), covering.end(), layers[i - 1].canvas) != covering.end())
            return i - 1;
    }
    return 0;
}

bool Covers(const std::vector<Layer>& layers, size_t first) {
    const std::vector<const Canvas*>& covering = Retained().covering;
    return first < layers.size() &&
           std::find(covering.begin(), covering.end(), layers[first].canvas) != covering.end();
}

// Nothing, for rectangles to grow from.
constexpr render::ClipRect kNoArea{1e9f, 1e9f, -1e9f, -1e9f};

void Grow(render::ClipRect& area, const render::ClipRect& by) {
    if (by.Empty()) return;
    area = {std::min(area.x0, by.x0), std::min(area.y0, by.y0), std::max(area.x1, by.x1),
            std::max(area.y1, by.y1)};
}

// The pixels a quad can touch: its corners' bounds inside its clip, with a pixel's margin for
// the rasteriser's rounding.
render::ClipRect QuadArea(const render::DrawList& list, size_t quad) {
    const render::UiVertex* v = &list.Vertices()[quad * 4];
    render::ClipRect area = kNoArea;
    for (int i = 0; i < 4; ++i) {
        area = {std::min(area.x0, v[i].x), std::min(area.y0, v[i].y), std::max(area.x1, v[i].x),
                std::max(area.y1, v[i].y)};
    }
    area = {area.x0 - 1, area.y0 - 1, area.x1 + 1, area.y1 + 1};
    return area.Intersect({v[0].clip[0], v[0].clip[1], v[0].clip[2], v[0].clip[3]});
}

// What a rebuild compares with: the layer's last build and the textures of both builds' quads,
// kept with their room from frame to frame.
render::DrawList& ComparedBuild() {
    static auto& before = *new render::DrawList;
    return before;
}
std::vector<const render::Texture*>& TexturesBefore() {
    static auto& textures = *new std::vector<const render::Texture*>;
    return textures;
}
std::vector<const render::Texture*>& TexturesAfter() {
    static auto& textures = *new std::vector<const render::Texture*>;
    return textures;
}

// The texture each quad of `list` samples, in quad order (room kept from call to call).
void QuadTextures(const render::DrawList& list, std::vector<const render::Texture*>& textures) {
    textures.assign(list.QuadCount(), nullptr);
    for (const render::DrawBatch& batch : list.Batches()) {
        for (uint32_t quad = batch.firstIndex / 6; quad < (batch.firstIndex + batch.indexCount) / 6;
             ++quad) {
            const auto slot = static_cast<int>(list.Vertices()[quad * 4].slot + 0.5f);
            if (slot >= 0 && slot < batch.textureCount && quad < textures.size())
                textures[quad] = batch.textures[slot];
        }
    }
}

// Grows `changed` by the quads that differ between two builds of one canvas: those between the
// longest run of equal quads at the start and the longest at the end, in both builds.
void AddDifferences(const render::DrawList& before, const render::DrawList& after,
                    render::ClipRect& changed) {
    std::vector<const render::Texture*>& beforeTextures = TexturesBefore();
    std::vector<const render::Texture*>& afterTextures = TexturesAfter();
    QuadTextures(before, beforeTextures);
    QuadTextures(after, afterTextures);
    const auto same = [&](size_t a, size_t b) {
        return beforeTextures[a] == afterTextures[b] &&
               std::memcmp(&before.Vertices()[a * 4], &after.Vertices()[b * 4],
                           4 * sizeof(render::UiVertex)) == 0;
    };
    const size_t beforeCount = before.QuadCount();
    const size_t afterCount = after.QuadCount();
    const size_t shorter = std::min(beforeCount, afterCount);
    size_t head = 0;
    while (head < shorter && same(head, head)) ++head;
    size_t tail = 0;
    while (tail < shorter - head && same(beforeCount - 1 - tail, afterCount - 1 - tail)) ++tail;
    for (size_t quad = head; quad + tail < beforeCount; ++quad)
        Grow(changed, QuadArea(before, quad));
    for (size_t quad = head; quad + tail < afterCount; ++quad) Grow(changed, QuadArea(after, quad));
}

}  // namespace

glm::vec2 Screen::Size() { return screenSize; }
void Screen::SetSize(glm::vec2 pixels) { screenSize = pixels; }

namespace {
glm::vec4 safeAreaInsets{0, 0, 0, 0};  // left, right, top, bottom
}  // namespace

Screen::Orientation Screen::GetOrientation() {
    return screenSize.x > screenSize.y ? Orientation::LandscapeLeft : Orientation::Portrait;
}

Rect Screen::SafeArea() {
    const glm::vec4 in = safeAreaInsets;
    return {in.x, in.w, std::max(0.0f, screenSize.x - in.x - in.y),
            std::max(0.0f, screenSize.y - in.z - in.w)};
}

void Screen::SetSafeAreaInsets(glm::vec4 leftRightTopBottom) {
    safeAreaInsets = glm::max(leftRightTopBottom, glm::vec4(0));
}
float Screen::Dpi() { return screenDpi; }
void Screen::SetDpi(float dpi) { screenDpi = dpi; }

bool CanvasSystem::InLayout() { return Retained().inLayout; }

void CanvasSystem::QueueLayout(RectTransform& root) {
    Retained().layoutQueue.emplace_back(&root);
    root.SetDrawDirty();
}

uint32_t CanvasSystem::HierarchyEpoch() { return Retained().epoch; }

void CanvasSystem::HierarchyChanged() {
    State& state = Retained();
    ++state.epoch;
    state.redraw = true;
    // A canvas that now draws with another, or alone, leaves both to be drawn anew.
    MarkLayerDirty(nullptr);
}

Canvas* CanvasSystem::LayerOf(const RectTransform& rect) {
    for (const Transform* t = &rect; t; t = t->Parent()) {
        const RectTransform* up = AsRect(const_cast<Transform*>(t));
        if (!up) continue;
        Canvas* canvas = up->GetRoles().canvas;
        if (canvas && (canvas->OverrideSorting() || canvas->IsRoot())) return canvas;
    }
    return nullptr;
}

void CanvasSystem::MarkLayerDirty(Canvas* layer) {
    State& state = Retained();
    state.redraw = true;
    if (layer) {
        layer->_quadsDirty = layer->_hitsDirty = true;
        return;
    }
    for (Canvas* canvas : Canvas::Live()) canvas->_quadsDirty = canvas->_hitsDirty = true;
}

bool CanvasSystem::CoversScreen() { return Retained().covered; }

bool CanvasSystem::NeedsRedraw() {
    const State& state = Retained();
    return state.redraw || state.drawnScreen != Screen::Size();
}

std::vector<Canvas*> CanvasSystem::RootCanvases() {
    std::vector<Canvas*> roots;
    for (Canvas* canvas : Canvas::Live()) {
        if (canvas->IsRoot()) roots.push_back(canvas);
    }
    return roots;
}

void CanvasSystem::UpdateLayout() {
    State& state = Retained();
    for (const Layer& layer : Layers()) {
        if (layer.canvas->IsRoot()) layer.canvas->FitScreen(Screen::Size());
    }
    if (state.layoutQueue.empty()) return;
    // Layout may activate nothing, but a layout source may still queue another root (a text
    // that learns its width): run until the queue stays empty, a few rounds at most.
    for (int round = 0; round < 4 && !state.layoutQueue.empty(); ++round) {
        std::swap(state.layingOut, state.layoutQueue);
        state.inLayout = true;
        for (const Ref<RectTransform>& queued : state.layingOut) {
            if (RectTransform* root = queued.Get()) root->_layoutQueued = false;
        }
        for (const Ref<RectTransform>& queued : state.layingOut) {
            RectTransform* root = queued.Get();
            if (!root || !root->GetSceneObject().ActiveInHierarchy()) continue;
            LayoutPass::Run(*root);
        }
        state.inLayout = false;
        state.layingOut.clear();
    }
}

void CanvasSystem::Rebuild(Canvas& canvas, bool quads) {
    // Worked out even when nothing of the layer is walked: a transform above that stays dirty
    // would not mark this layer again when it moves (see Transform::MarkDirty).
    canvas.GetTransform().LocalToWorld();
    const float scale = RootOf(canvas).ScaleFactor();
    canvas._hits.clear();
    if (quads) canvas._drawList.Clear();
    UiDrawContext context;
    context.list = &canvas._drawList;
    context.scale = scale;
    context.targetHeight = Screen::Size().y;
    const render::ClipRect screen{0, 0, Screen::Size().x, Screen::Size().y};
    bool covers = false;
    auto visit = [&](Graphic& graphic, const WalkState& state) {
        const render::ClipRect clip = ClipOf(graphic, state.clip, scale, Screen::Size().y);
        if (graphic.RaycastTarget())
            canvas._hits.push_back({Ref<Graphic>(&graphic), clip, state.blocks});
        if (!quads || state.alpha <= 0 || clip.Empty()) return;
        if (Outside(ClipOf(graphic.GetRectTransform(), scale, Screen::Size().y),
                    clip.Intersect(screen))) {
            return;
        }
        context.alpha = state.alpha;
        context.clip = clip;
        const float grey = graphic.DrawnGreyscale();
        const size_t firstQuad = canvas._drawList.QuadCount();
        if (!graphic.HasMeshEffects()) {
            canvas._drawList.SetGreyscale(grey);
            graphic.Populate(context);
            canvas._drawList.SetGreyscale(0);
            covers = covers || CoversWholeScreen(graphic, canvas._drawList, firstQuad);
            render::CropToClips(canvas._drawList, firstQuad);
            return;
        }
        // The graphic's own quads first, so that its effects change those alone.
        static render::DrawList& own = *new render::DrawList;
        own.Clear();
        own.SetGreyscale(grey);
        context.list = &own;
        graphic.Populate(context);
        context.list = &canvas._drawList;
        // Walked in place: a rebuild of a still canvas gathers nothing.
        for (Component* component : graphic.GetSceneObject().Components()) {
            auto* effect = dynamic_cast<MeshEffect*>(component);
            if (effect && effect->IsActiveAndEnabled()) effect->ModifyMesh(own, scale);
        }
        render::CropToClips(own, 0);
        canvas._drawList.Append(own);
    };
    Walk(canvas.GetRectTransform(), canvas, StateAbove(canvas, scale), scale, /*cull=*/true, visit);
    canvas._hitsDirty = false;
    canvas._hitsScale = scale;
    canvas._hitsScreen = Screen::Size();
    if (quads) {
        canvas._roomAsked = 0;
        std::vector<const Canvas*>& covering = Retained().covering;
        std::erase(covering, &canvas);
        if (covers) covering.push_back(&canvas);
        canvas._quadsDirty = false;
        canvas._builtScale = scale;
        canvas._builtScreen = Screen::Size();
    }
}

void CanvasSystem::CollectAtlas() {
    // The pages that the kept quads of every canvas sample stay; a canvas that changed since
    // keeps its old pages one round more, which only keeps more than needed.
    static std::vector<const render::Texture*>& used = *new std::vector<const render::Texture*>;
    used.clear();
    for (const Layer& layer : Layers()) {
        for (const render::DrawBatch& batch : layer.canvas->_drawList.Batches()) {
            for (int i = 0; i < batch.textureCount; ++i) {
                if (std::find(used.begin(), used.end(), batch.textures[i]) == used.end())
                    used.push_back(batch.textures[i]);
            }
        }
    }
    // Pictures moved to another page are drawn from there once every canvas is built again.
    if (render::TextureAtlas::Shared().Collect(used).picturesInUseMoved) MarkLayerDirty(nullptr);
}

void CanvasSystem::CompactAtlas() { Retained().atlasCompactionAsked = true; }

namespace {

// What the canvases draw from now on is rasterised again onto one emptied page.
void CompactAtlasIfAsked(State& state) {
    if (!state.atlasCompactionAsked) return;
    state.atlasCompactionAsked = false;
    render::TextureAtlas::Shared().Compact();
    CanvasSystem::MarkLayerDirty(nullptr);
}

}  // namespace

void CanvasSystem::ReserveScreen(render::DrawList& list) {
    State& state = Retained();
    const std::vector<Layer>& layers = Layers();
    const size_t first = FirstDrawnLayer(layers);
    // Room for every layer's room: what a layer made ahead for parts about to show fits here too,
    // and so does what a layer not drawn yet made ahead, for the frame that first draws it.
    size_t room = 0;
    size_t batches = list.Batches().size() + 2 * (layers.size() - first);
    for (size_t i = first; i < layers.size(); ++i) room += layers[i].canvas->_drawList.QuadRoom();
    std::erase_if(state.roomAhead,
                  [](const Ref<Canvas>& canvas) { return !canvas || canvas->_roomAsked == 0; });
    for (const Ref<Canvas>& ahead : state.roomAhead) {
        const bool drawn = std::any_of(layers.begin(), layers.end(), [&](const Layer& layer) {
            return layer.canvas == ahead.Get();
        });
        if (drawn) continue;
        room += ahead->_drawList.QuadRoom();
        batches += ahead->_drawList.Batches().capacity() + 2;
    }
    list.Reserve(room, batches);
}

void CanvasSystem::Draw(render::DrawList& list) {
    State& state = Retained();
    CompactAtlasIfAsked(state);
    if (render::TextureAtlas::Shared().CollectionWanted()) CollectAtlas();
    const std::vector<Layer>& layers = Layers();
    for (const Layer& layer : layers) {
        Canvas& canvas = *layer.canvas;
        const float scale = RootOf(canvas).ScaleFactor();
        if (canvas._quadsDirty || canvas._builtScale != scale ||
            canvas._builtScreen != Screen::Size()) {
            Rebuild(canvas, /*quads=*/true);
        }
    }
    // Canvases under one that covers the screen with an opaque fill are not drawn: with a page
    // over the home screen, the software renderer then shades each pixel once less per layer.
    const size_t first = FirstDrawnLayer(layers);
    state.covered = Covers(layers, first);
    ReserveScreen(list);
    for (size_t i = first; i < layers.size(); ++i) list.Append(layers[i].canvas->_drawList);
    state.redraw = false;
    state.drawnScreen = Screen::Size();
    state.drawnEpoch = state.epoch;
    state.drawnFrom = first < layers.size() ? layers[first].canvas : nullptr;
}

bool CanvasSystem::CollectChanges(render::ClipRect& changed) {
    State& state = Retained();
    CompactAtlasIfAsked(state);
    if (render::TextureAtlas::Shared().CollectionWanted()) CollectAtlas();
    const std::vector<Layer>& layers = Layers();
    bool whole = state.drawnEpoch != state.epoch || state.drawnScreen != Screen::Size();
    // Each layer's changes, kept apart until it is known which layers are seen.
    static auto& layerChanges = []() -> std::vector<render::ClipRect>& {
        auto* changes = new std::vector<render::ClipRect>;
        changes->reserve(32);  // more layers than a screen shows at once
        return *changes;
    }();
    layerChanges.assign(layers.size(), kNoArea);
    render::DrawList& before = ComparedBuild();
    for (size_t i = 0; i < layers.size(); ++i) {
        Canvas& canvas = *layers[i].canvas;
        const float scale = RootOf(canvas).ScaleFactor();
        const bool rescaled = canvas._builtScale != scale || canvas._builtScreen != Screen::Size();
        if (!canvas._quadsDirty && !rescaled) continue;
        whole = whole || rescaled;
        // The last build is copied aside to compare with; both lists keep their room.
        before = canvas._drawList;
        Rebuild(canvas, /*quads=*/true);
        if (!whole) AddDifferences(before, canvas._drawList, layerChanges[i]);
    }
    const size_t first = FirstDrawnLayer(layers);
    state.covered = Covers(layers, first);
    const Canvas* from = first < layers.size() ? layers[first].canvas : nullptr;
    whole = whole || from != state.drawnFrom;
    for (size_t i = first; i < layers.size() && !whole; ++i) Grow(changed, layerChanges[i]);
    return whole;
}

void CanvasSystem::AddAreaShowing(const render::Texture& texture, render::ClipRect& area) {
    const std::vector<Layer>& layers = Layers();
    for (size_t i = FirstDrawnLayer(layers); i < layers.size(); ++i) {
        const render::DrawList& list = layers[i].canvas->_drawList;
        for (const render::DrawBatch& batch : list.Batches()) {
            for (int slot = 0; slot < batch.textureCount; ++slot) {
                if (batch.textures[slot] != &texture) continue;
                for (uint32_t quad = batch.firstIndex / 6;
                     quad < (batch.firstIndex + batch.indexCount) / 6; ++quad) {
                    if (static_cast<int>(list.Vertices()[quad * 4].slot + 0.5f) == slot)
                        Grow(area, QuadArea(list, quad));
                }
            }
        }
    }
}

void CanvasSystem::RebuildHits() {
    for (const Layer& layer : Layers()) {
        Canvas& canvas = *layer.canvas;
        if (canvas._hitsDirty || canvas._hitsScale != RootOf(canvas).ScaleFactor() ||
            canvas._hitsScreen != Screen::Size()) {
            Rebuild(canvas, false);
        }
    }
}

std::vector<RaycastHit> CanvasSystem::Raycast(glm::vec2 screenPoint) {
    std::vector<RaycastHit> hits;
    Raycast(screenPoint, hits);
    return hits;
}

void CanvasSystem::Raycast(glm::vec2 screenPoint, std::vector<RaycastHit>& hits) {
    hits.clear();
    RebuildHits();
    int depth = 0;
    for (const Layer& layer : Layers()) {
        Canvas& canvas = *layer.canvas;
        const float scale = RootOf(canvas).ScaleFactor();
        const glm::vec2 canvasPoint{screenPoint.x / scale,
                                    (Screen::Size().y - screenPoint.y) / scale};
        for (const Canvas::HitTarget& target : canvas._hits) {
            ++depth;
            Graphic* graphic = target.graphic.Get();
            if (!graphic || !target.blocks || !target.clip.Contains(screenPoint)) continue;
            if (graphic->HitTest(canvasPoint)) hits.push_back({graphic, &canvas, depth});
        }
    }
    std::reverse(hits.begin(), hits.end());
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
            const render::ClipRect bounds =
                ClipOf(graphic.GetRectTransform(), scale, Screen::Size().y);
            const render::ClipRect clip =
                ClipOf(graphic, state.clip, scale, Screen::Size().y).Intersect(screen);
            render::ClipRect area = bounds.Intersect(clip);
            // A text laid out in a box without width or height draws its lines all the same.
            if (area.Empty())
                if (const auto* text = dynamic_cast<const Text*>(&graphic))
                    area = InkOf(*text, scale, Screen::Size().y).Intersect(clip);
            if (!area.Empty()) shown.push_back({&graphic, depth, alpha, area, bounds, clip});
        };
        Walk(layer.canvas->GetRectTransform(), *layer.canvas, StateAbove(*layer.canvas, scale),
             scale, /*cull=*/false, visit);
    }
    return shown;
}

render::ClipRect CanvasSystem::PixelsOf(const RectTransform& rect, const Rect& local) {
    Canvas* layer = LayerOf(rect);
    if (!layer) return {0, 0, 0, 0};
    const float scale = RootOf(*layer).ScaleFactor();
    return PixelBounds(rect.LocalToWorld(), local, scale, Screen::Size().y);
}

bool CanvasSystem::IsInteractable(const Transform& transform) {
    for (const Transform* t = &transform; t; t = t->Parent()) {
        const RectTransform* rect = AsRect(const_cast<Transform*>(t));
        const CanvasGroup* group =
            rect ? rect->GetRoles().group : t->GetSceneObject().GetComponent<CanvasGroup>();
        if (group && group->Enabled()) {
            if (!group->Interactable()) return false;
            if (group->IgnoreParentGroups()) return true;
        }
    }
    return true;
}

void PrepareFirstDrawing(RectTransform& root) {
    // A compaction asked for this frame would empty the page that the part's pictures are
    // about to be made on: it is done first, and the part's pictures land on the emptied page.
    CompactAtlasIfAsked(Retained());
    CanvasSystem::UpdateLayout();
    Canvas* layer = CanvasSystem::LayerOf(root);
    if (!layer || !root.GetSceneObject().ActiveInHierarchy()) return;
    const float scale = RootOf(*layer).ScaleFactor();
    // The quads go nowhere: only the caches they are drawn from are filled.
    static render::DrawList& scratch = *new render::DrawList;
    scratch.Clear();
    UiDrawContext context;
    context.list = &scratch;
    context.scale = scale;
    context.targetHeight = Screen::Size().y;
    context.clip = {0, 0, Screen::Size().x, Screen::Size().y};
    // Faded out or not yet on screen, a graphic is still prepared: it is about to show.
    auto visit = [&](Graphic& graphic, const WalkState&) { graphic.Populate(context); };
    Walk(root, *layer, StateAbove(*layer, scale), scale, /*cull=*/false, visit);
    // The layer keeps room for what the part draws, so that the frame that shows it grows no
    // list either.
    ReserveDrawing(root, scratch.QuadCount());
    scratch.Clear();
}

void PrepareFirstDrawing(Text& label, std::span<const std::string> texts) {
    if (texts.empty() || !label.GetSceneObject().ActiveInHierarchy()) return;
    const std::string own = label.GetText();
    for (const std::string& text : texts) {
        label.AssignText(text);
        PrepareFirstDrawing(label.GetRectTransform());
    }
    label.AssignText(own);
}

void ReserveDrawing(RectTransform& part, size_t quads) {
    Canvas* layer = CanvasSystem::LayerOf(part);
    if (!layer || quads == 0) return;
    layer->_roomAsked += quads;
    std::vector<Ref<Canvas>>& ahead = Retained().roomAhead;
    if (std::find(ahead.begin(), ahead.end(), Ref<Canvas>(layer)) == ahead.end())
        ahead.emplace_back(layer);
    render::DrawList& list = layer->_drawList;
    const size_t room = list.QuadCount() + layer->_roomAsked;
    list.Reserve(room, list.Batches().size() + 2);
    layer->_hits.reserve(layer->_hits.size() + layer->_roomAsked);
    // What the layer's next rebuilds compare with, and the parts that show queued for layout.
    ComparedBuild().Reserve(room, list.Batches().size() + 2);
    TexturesBefore().reserve(room);
    TexturesAfter().reserve(room);
    std::vector<Ref<RectTransform>>& queue = Retained().layoutQueue;
    queue.reserve(queue.size() + quads);
    Retained().layingOut.reserve(queue.capacity());
}

}  // namespace engine::ui
