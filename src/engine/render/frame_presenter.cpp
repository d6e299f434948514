#include "engine/render/frame_presenter.h"

#include "engine/audio/sound_library.h"
#include "engine/render/draw_list.h"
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
}

namespace {

FrameStats& PresentedStats() {
    static FrameStats stats;
    return stats;
}

// Cameras that draw into textures go first, each into its render target on the GPU. Without a
// sky the picture's background stays clear, so that a champ stands on the card behind it.
void DrawTargets(Renderer& renderer) {
    if (!renderer.Draws() || !Camera::AnyActive()) return;
    static WorldFrame world;
    for (Camera* camera : Camera::ByPriority()) {
        if (!camera->HasTarget()) continue;
        Texture& target = *camera->TargetTexture();
        const SkyMaterial* sky = RenderSettings::Skybox();
        const Color clear = camera->drawSky ? (sky ? sky->top : camera->skyTop) : Color{0, 0, 0, 0};
        renderer.BeginTargetFrame(target, clear);
        Camera::OnPreCull().Invoke(*camera);
        camera->BuildFrame(
            world, static_cast<float>(target.Width()) / static_cast<float>(target.Height()));
        renderer.DrawWorld(world);
        Camera::OnPostRender().Invoke(*camera);
    }
}

}  // namespace

void FramePresenter::Draw(Renderer& renderer, glm::ivec2 size) {
    static WorldFrame world;
    // The search for cameras walks the scenes: a screen of canvases alone skips it.
    for (Camera* camera : Camera::AnyActive() ? Camera::ByPriority() : std::vector<Camera*>{}) {
        if (camera->HasTarget()) continue;
        Camera::OnPreCull().Invoke(*camera);
        camera->BuildFrame(world,
                           static_cast<float>(size.x) / static_cast<float>(std::max(1, size.y)));
        renderer.DrawWorld(world);
        Camera::OnPostRender().Invoke(*camera);
    }
    static DrawList list;
    list.Clear();
    ui::CanvasSystem::Draw(list);
    renderer.DrawUi(list);
}

bool FramePresenter::Present(Renderer& renderer, glm::ivec2 size) {
    ui::Screen::SetSize(glm::vec2(size));
    ui::CanvasSystem::UpdateLayout();
    // The 3D world has no record of its changes, so a frame that shows it is always drawn.
    if (!ui::CanvasSystem::NeedsRedraw() && !Camera::AnyActive()) return false;
    DrawTargets(renderer);
    renderer.BeginFrame(size.x, size.y, Color::Rgb(0x3FA9F5));
    Draw(renderer, size);
    PresentedStats() = renderer.Stats();
    return true;
}

const FrameStats& FramePresenter::LastPresentedStats() { return PresentedStats(); }

Image FramePresenter::Capture(Renderer& renderer, glm::ivec2 size) {
    const glm::vec2 screen = ui::Screen::Size();
    ui::Screen::SetSize(glm::vec2(size));
    ui::CanvasSystem::UpdateLayout();
    DrawTargets(renderer);
    renderer.BeginTextureFrame(size.x, size.y, Color::Rgb(0x3FA9F5));
    Draw(renderer, size);
    Image picture = renderer.ReadPixels();
    // The screen keeps its own size for layout and hits after a picture of another size.
    ui::Screen::SetSize(screen);
    ui::CanvasSystem::UpdateLayout();
    return picture;
}

}  // namespace engine::render
