#include "engine/render/frame_presenter.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/audio/sound_library.h"
#include "engine/render/draw_list.h"
#include "engine/render/draw_timing.h"
#include "engine/render/mesh.h"
#include "engine/render/outline.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/render/world_components.h"
#include "engine/render/world_frame.h"
#include "engine/ui/canvas_system.h"

namespace engine::render {

void FramePresenter::Advance(double gameSeconds, bool layout) {
    if (layout) ui::CanvasSystem::UpdateLayout();
    audio::SoundLibrary::Shared().System().Update(gameSeconds);
    const auto now = std::chrono::steady_clock::now();
    Texture::LetIdleTemporariesGo(now);
    Camera::LetIdleTargetsGo(now);
}

namespace {

FrameStats& PresentedStats() {
    static FrameStats stats;
    return stats;
}

// What the last presented frame was drawn with: a frame of another size is drawn again, and one
// of another renderer draws the textures' pictures again too.
struct Presented {
    const Renderer* renderer = nullptr;
    glm::ivec2 size{-1, -1};
    uint64_t cameras = ~uint64_t(0);  // the version of the live cameras: one that left is gone
};

uint64_t presentedCount = 0;
double presentedArea = 0;  // in screens

Presented& LastPresented() {
    static Presented presented;
    return presented;
}

// The live cameras in drawing order, copied (room kept) as each frame begins: listeners called
// on the way may enable, disable or destroy cameras, and one destroyed is skipped.
std::vector<Camera*>& DrawingOrder() {
    static auto* cameras = new std::vector<Camera*>();
    return *cameras;
}

void TakeDrawingOrder() { DrawingOrder() = Camera::ByPriority(); }

// What a camera draws: its view of the world and the outlines over it.
uint64_t ViewSignature(const Camera& camera, const WorldFrame& view) {
    return view.Signature() ^ Outline::Signature(camera);
}

// The canvases' quads of the frame being drawn, kept with their room from frame to frame.
DrawList& ScreenList() {
    static auto* list = new DrawList();
    return *list;
}

// The textures the last built screen samples, each once: the pictures it shows.
std::vector<const Texture*>& ShownTextures() {
    static auto* shown = new std::vector<const Texture*>();
    return *shown;
}

uint64_t targetsDrawn = 0;

constexpr ClipRect kNoArea{1e9f, 1e9f, -1e9f, -1e9f};

void Grow(ClipRect& area, const ClipRect& by) {
    if (by.Empty()) return;
    area = {std::min(area.x0, by.x0), std::min(area.y0, by.y0), std::max(area.x1, by.x1),
            std::max(area.y1, by.y1)};
}

// One part of a screen camera's view: a digest of what it draws, and the pixels it may cover.
struct ViewPart {
    uint64_t signature;
    ClipRect area;
    bool operator<(const ViewPart& other) const { return signature < other.signature; }
};

// A screen camera's view taken apart, to find where another view of it differs.
struct ViewParts {
    const Camera* camera = nullptr;
    uint64_t globals = 0;         // what applies to the whole view; another draws it all again
    std::vector<ViewPart> parts;  // by signature
};

// The parts of the views the screen's cameras last drew, and room to take a new view apart.
std::vector<ViewParts>& DrawnParts() {
    static auto* drawn = new std::vector<ViewParts>();
    return *drawn;
}

ViewParts& TakenApart() {
    static auto* parts = new ViewParts();
    return *parts;
}

// The screen pixels (y down) that points in `space` can reach through `toClip`, with two pixels
// of margin; the whole screen when one of them lies behind the eye.
template <class Points>
ClipRect ScreenArea(const glm::mat4& toClip, const Points& points, glm::vec2 size) {
    ClipRect area = kNoArea;
    bool any = false;
    for (const glm::vec3& point : points) {
        const glm::vec4 clip = toClip * glm::vec4(point, 1);
        if (clip.w < 1e-4f) return {0, 0, size.x, size.y};
        const float x = (clip.x / clip.w * 0.5f + 0.5f) * size.x;
        const float y = (0.5f - clip.y / clip.w * 0.5f) * size.y;
        area = {std::min(area.x0, x), std::min(area.y0, y), std::max(area.x1, x),
                std::max(area.y1, y)};
        any = true;
    }
    if (!any) return kNoArea;
    return ClipRect{area.x0 - 2, area.y0 - 2, area.x1 + 2, area.y1 + 2}.Intersect(
        {0, 0, size.x, size.y});
}

std::array<glm::vec3, 8> Corners(const Mesh& mesh) {
    const glm::vec3 lo = mesh.boundsMin, hi = mesh.boundsMax;
    return {glm::vec3{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {lo.x, hi.y, lo.z},
            {hi.x, hi.y, lo.z},          {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z},
            {lo.x, hi.y, hi.z},          {hi.x, hi.y, hi.z}};
}

// The vertices' positions of a triangle list, as the points ScreenArea reads.
struct Positions {
    const std::vector<WorldVertex>& vertices;
    struct Iterator {
        const WorldVertex* at;
        glm::vec3 operator*() const { return {at->x, at->y, at->z}; }
        Iterator& operator++() {
            ++at;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return at != other.at; }
    };
    Iterator begin() const { return {vertices.data()}; }
    Iterator end() const { return {vertices.data() + vertices.size()}; }
};

// Takes `view` apart into `out`: each instance of each draw, and each triangle list.
void TakeApart(const Camera& camera, const WorldFrame& view, glm::vec2 size, ViewParts& out) {
    out.camera = &camera;
    out.globals = view.GlobalsSignature() ^ Outline::Signature(camera);
    out.parts.clear();
    for (const std::vector<MeshDraw>* draws : {&view.opaque, &view.blended}) {
        for (const MeshDraw& draw : *draws) {
            for (const MeshInstance& instance : draw.instances) {
                const ClipRect area = draw.mesh ? ScreenArea(view.viewProjection * instance.model,
                                                             Corners(*draw.mesh), size)
                                                : ClipRect{0, 0, size.x, size.y};
                out.parts.push_back({WorldFrame::InstanceSignature(draw, instance), area});
            }
        }
    }
    for (const WorldTriangles* triangles : {&view.lit, &view.transparent}) {
        if (triangles->vertices.empty()) continue;
        out.parts.push_back(
            {WorldFrame::TrianglesSignature(*triangles),
             ScreenArea(view.viewProjection, Positions{triangles->vertices}, size)});
    }
    std::sort(out.parts.begin(), out.parts.end());
}

ViewParts* DrawnPartsOf(const Camera& camera) {
    for (ViewParts& drawn : DrawnParts()) {
        if (drawn.camera == &camera) return &drawn;
    }
    return nullptr;
}

// Grows `changed` by the parts that one view holds and the other does not; answers false when
// their globals differ, and the whole view is drawn again.
bool AddDifferences(const ViewParts& before, const ViewParts& after, ClipRect& changed) {
    if (before.globals != after.globals) return false;
    size_t a = 0, b = 0;
    while (a < before.parts.size() || b < after.parts.size()) {
        if (b == after.parts.size() ||
            (a < before.parts.size() && before.parts[a].signature < after.parts[b].signature)) {
            Grow(changed, before.parts[a++].area);
        } else if (a == before.parts.size() ||
                   after.parts[b].signature < before.parts[a].signature) {
            Grow(changed, after.parts[b++].area);
        } else {
            ++a;
            ++b;
        }
    }
    return true;
}

}  // namespace

void FramePresenter::BuildScreen() {
    DrawList& list = ScreenList();
    list.Clear();
    ui::CanvasSystem::Draw(list);
    std::vector<const Texture*>& shown = ShownTextures();
    shown.clear();
    for (const DrawBatch& batch : list.Batches()) {
        for (int i = 0; i < batch.textureCount; ++i) {
            if (std::find(shown.begin(), shown.end(), batch.textures[i]) == shown.end())
                shown.push_back(batch.textures[i]);
        }
    }
}

bool FramePresenter::Draws(Camera& camera) {
    if (!camera.IsAlive()) return false;
    if (!camera.drawsOnlyWhileShown || !camera.HasTarget()) return true;
    const std::vector<const Texture*>& shown = ShownTextures();
    return std::find(shown.begin(), shown.end(), camera.TargetTexture().get()) != shown.end();
}

void FramePresenter::GatherViews(glm::ivec2 size) {
    // The cameras that draw into textures first, as their pictures are drawn first.
    for (const bool targets : {true, false}) {
        for (Camera* camera : DrawingOrder()) {
            if (camera->HasTarget() == targets && Draws(*camera)) GatherView(*camera, size);
        }
    }
}

void FramePresenter::GatherView(Camera& camera, glm::ivec2 size) {
    const float aspect =
        camera.HasTarget()
            ? static_cast<float>(camera.targetWidth) / static_cast<float>(camera.targetHeight)
            : static_cast<float>(size.x) / static_cast<float>(std::max(1, size.y));
    // Each view is gathered between its own pair of calls, so that what a listener shows to one
    // camera alone (a card's champ on its own layer) the next one does not see.
    Camera::OnPreCull().Invoke(camera);
    camera.BuildFrame(camera._view, aspect);
    Outline::Gather(camera);
    Camera::OnPostRender().Invoke(camera);
}

// Cameras that draw into textures go first, each into its render target on the GPU. Without a
// sky the picture's background stays clear, so that a champ stands on the card behind it.
void FramePresenter::DrawTargets(Renderer& renderer, bool all, ClipRect& changed) {
    for (Camera* camera : DrawingOrder()) {
        if (!camera->HasTarget() || !Draws(*camera)) continue;
        Texture& target = *camera->TargetTexture();
        // A texture made afresh (another size, another texture given) is drawn whatever it shows.
        const uint64_t signature = ViewSignature(*camera, camera->_view) ^
                                   reinterpret_cast<uintptr_t>(&target) * 0x9E3779B97F4A7C15ull;
        if (!all && signature == camera->_drawnSignature) continue;
        const SkyMaterial* sky = RenderSettings::Skybox();
        const Color clear = camera->drawSky ? (sky ? sky->top : camera->skyTop) : Color{0, 0, 0, 0};
        renderer.BeginTargetFrame(target, clear);
        renderer.DrawWorld(camera->_view);
        Outline::DrawOver(renderer, *camera, camera->_view);
        camera->_drawnSignature = signature;
        ++targetsDrawn;
        ui::CanvasSystem::AddAreaShowing(target, changed);
    }
}

void FramePresenter::KeepDrawnParts(const Camera& camera, glm::ivec2 size) {
    ViewParts* drawn = DrawnPartsOf(camera);
    if (!drawn) {
        // Those of cameras gone or drawing no more are let go first.
        std::erase_if(DrawnParts(), [](const ViewParts& parts) {
            const std::vector<Camera*>& live = DrawingOrder();
            return std::find(live.begin(), live.end(), parts.camera) == live.end();
        });
        drawn = &DrawnParts().emplace_back();
    }
    TakeApart(camera, camera._view, glm::vec2(size), *drawn);
}

bool FramePresenter::AddScreenViewChanges(glm::ivec2 size, ClipRect& changed) {
    for (Camera* camera : DrawingOrder()) {
        if (!camera->IsAlive() || camera->HasTarget() ||
            ViewSignature(*camera, camera->_view) == camera->_drawnSignature)
            continue;
        const ViewParts* drawn = DrawnPartsOf(*camera);
        if (!drawn) return true;
        ViewParts& now = TakenApart();
        TakeApart(*camera, camera->_view, glm::vec2(size), now);
        if (!AddDifferences(*drawn, now, changed)) return true;
    }
    return false;
}

void FramePresenter::DrawScreen(Renderer& renderer, glm::ivec2 size) {
    // Under a page that covers the screen the world cannot be seen: it is drawn again once the
    // page goes, since the cameras keep the signature of what they last drew.
    if (!ui::CanvasSystem::CoversScreen()) {
        for (Camera* camera : DrawingOrder()) {
            if (!camera->IsAlive() || camera->HasTarget()) continue;
            renderer.DrawWorld(camera->_view);
            Outline::DrawOver(renderer, *camera, camera->_view);
            const StageTimer timer(DrawTiming::Stage::Compare);
            camera->_drawnSignature = ViewSignature(*camera, camera->_view);
            KeepDrawnParts(*camera, size);
        }
    }
    renderer.DrawUi(ScreenList());
}

void FramePresenter::Draw(Renderer& renderer, glm::ivec2 size) {
    TakeDrawingOrder();
    BuildScreen();
    GatherViews(size);
    DrawScreen(renderer, size);
}

bool FramePresenter::Present(Renderer& renderer, glm::ivec2 size) {
    ui::Screen::SetSize(glm::vec2(size));
    ui::CanvasSystem::UpdateLayout();
    TakeDrawingOrder();
    Presented& last = LastPresented();
    const bool otherRenderer = last.renderer != &renderer;
    const ClipRect screen{0, 0, static_cast<float>(size.x), static_cast<float>(size.y)};
    ClipRect changed = kNoArea;
    bool whole = ui::CanvasSystem::CollectChanges(changed);
    whole = whole || otherRenderer || last.size != size || last.cameras != Camera::Live().Version();
    // The canvases' quads come first, as they tell which cameras' pictures are shown; while no
    // canvas changed, those of the last frame drawn stand.
    const bool built = whole || !changed.Empty();
    if (built)
        BuildScreen();
    else
        ui::CanvasSystem::ReserveScreen(ScreenList());
    // Without GL nothing of the world is drawn, so nothing of it is gathered either.
    if (!renderer.Draws()) DrawingOrder().clear();
    if (!DrawingOrder().empty()) {
        {
            const StageTimer timer(DrawTiming::Stage::Gather);
            GatherViews(size);
        }
        {
            // A picture shown through a texture changes the screen where it is shown.
            const StageTimer timer(DrawTiming::Stage::Targets, &renderer);
            DrawTargets(renderer, otherRenderer, changed);
        }
        // The last frame's cover still stands when no canvas changed.
        const StageTimer timer(DrawTiming::Stage::Compare);
        whole = whole || (!ui::CanvasSystem::CoversScreen() && AddScreenViewChanges(size, changed));
    }
    changed = changed.Intersect(screen);
    if (!whole && changed.Empty()) {
        // What closed screens let go is freed though nothing is drawn.
        renderer.FreeReleased();
        return false;
    }
    if (!built) BuildScreen();
    const Color clear = Color::Rgb(0x3FA9F5);
    if (whole || !renderer.BeginPartialFrame(size.x, size.y, clear, changed)) {
        renderer.BeginFrame(size.x, size.y, clear);
        changed = screen;
    }
    DrawScreen(renderer, size);
    renderer.EndFrame();
    last = {&renderer, size, Camera::Live().Version()};
    PresentedStats() = renderer.Stats();
    ++presentedCount;
    presentedArea += double(changed.x1 - changed.x0) * double(changed.y1 - changed.y0) /
                     (double(std::max(1, size.x)) * double(std::max(1, size.y)));
    return true;
}

const FrameStats& FramePresenter::LastPresentedStats() { return PresentedStats(); }

uint64_t FramePresenter::PresentedCount() { return presentedCount; }

uint64_t FramePresenter::TargetsDrawnCount() { return targetsDrawn; }

double FramePresenter::PresentedArea() { return presentedArea; }

Image FramePresenter::Capture(Renderer& renderer, glm::ivec2 size) {
    const glm::vec2 screen = ui::Screen::Size();
    ui::Screen::SetSize(glm::vec2(size));
    ui::CanvasSystem::UpdateLayout();
    TakeDrawingOrder();
    BuildScreen();
    GatherViews(size);
    if (renderer.Draws()) {
        ClipRect shown;
        DrawTargets(renderer, /*all=*/true, shown);
    }
    renderer.BeginTextureFrame(size.x, size.y, Color::Rgb(0x3FA9F5));
    DrawScreen(renderer, size);
    Image picture = renderer.ReadPixels();
    // The screen keeps its own size for layout and hits after a picture of another size.
    ui::Screen::SetSize(screen);
    ui::CanvasSystem::UpdateLayout();
    // The textures may now hold this renderer's pictures: the next presented frame draws whole.
    LastPresented() = {};
    Camera::Live().ForEach([](Camera& camera) { camera._drawnSignature = 0; });
    return picture;
}

}  // namespace engine::render
