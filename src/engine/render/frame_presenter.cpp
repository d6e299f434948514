#include "engine/render/frame_presenter.h"

#include <algorithm>
#include <vector>

#include "engine/audio/sound_library.h"
#include "engine/render/draw_list.h"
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

bool FramePresenter::ScreenViewsChanged() {
    for (Camera* camera : DrawingOrder()) {
        if (camera->IsAlive() && !camera->HasTarget() &&
            ViewSignature(*camera, camera->_view) != camera->_drawnSignature)
            return true;
    }
    return false;
}

void FramePresenter::DrawScreen(Renderer& renderer) {
    // Under a page that covers the screen the world cannot be seen: it is drawn again once the
    // page goes, since the cameras keep the signature of what they last drew.
    if (!ui::CanvasSystem::CoversScreen()) {
        for (Camera* camera : DrawingOrder()) {
            if (!camera->IsAlive() || camera->HasTarget()) continue;
            renderer.DrawWorld(camera->_view);
            Outline::DrawOver(renderer, *camera, camera->_view);
            camera->_drawnSignature = ViewSignature(*camera, camera->_view);
        }
    }
    renderer.DrawUi(ScreenList());
}

void FramePresenter::Draw(Renderer& renderer, glm::ivec2 size) {
    TakeDrawingOrder();
    BuildScreen();
    GatherViews(size);
    DrawScreen(renderer);
}

bool FramePresenter::Present(Renderer& renderer, glm::ivec2 size) {
    ui::Screen::SetSize(glm::vec2(size));
    ui::CanvasSystem::UpdateLayout();
    TakeDrawingOrder();
    Presented& last = LastPresented();
    const bool otherRenderer = last.renderer != &renderer;
    const ClipRect screen{0, 0, static_cast<float>(size.x), static_cast<float>(size.y)};
    ClipRect changed{1e9f, 1e9f, -1e9f, -1e9f};  // nothing, until something changed
    bool whole = ui::CanvasSystem::CollectChanges(changed);
    whole = whole || otherRenderer || last.size != size || last.cameras != Camera::Live().Version();
    // The canvases' quads come first, as they tell which cameras' pictures are shown; while no
    // canvas changed, those of the last frame drawn stand.
    const bool built = whole || !changed.Empty();
    if (built) BuildScreen();
    // Without GL nothing of the world is drawn, so nothing of it is gathered either.
    if (!renderer.Draws()) DrawingOrder().clear();
    if (!DrawingOrder().empty()) {
        GatherViews(size);
        // A picture shown through a texture changes the screen where it is shown.
        DrawTargets(renderer, otherRenderer, changed);
        // The last frame's cover still stands when no canvas changed.
        whole = whole || (!ui::CanvasSystem::CoversScreen() && ScreenViewsChanged());
    }
    changed = changed.Intersect(screen);
    if (!whole && changed.Empty()) return false;
    if (!built) BuildScreen();
    const Color clear = Color::Rgb(0x3FA9F5);
    if (whole || !renderer.BeginPartialFrame(size.x, size.y, clear, changed)) {
        renderer.BeginFrame(size.x, size.y, clear);
        changed = screen;
    }
    DrawScreen(renderer);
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
    DrawScreen(renderer);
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
