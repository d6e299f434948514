#pragma once

#include <cstdint>
#include <memory>

#include "engine/render/color.h"
#include "engine/render/draw_list.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/render/world_frame.h"

namespace engine::render {

struct FrameStats {
    int drawCalls = 0;
    int triangles = 0;
    int textureUploads = 0;
    int meshUploads = 0;              // meshes whose buffers were filled this frame
    int gpuMeshes = 0;                // meshes kept in buffers as the frame began
    int gpuTextures = 0;              // textures kept on the GPU as the frame began
    int gpuPrograms = 0;              // shader programs linked as the frame began
    int64_t uploadedPixels = 0;       // texture pixels sent this frame
    int64_t outlineBufferPixels = 0;  // of the outline pass's buffers, kept as the frame began
    int64_t targetDepthPixels = 0;    // of the render targets' depth buffers, as the frame began
    int64_t freedTexturePixels = 0;   // of the textures let go as the frame began
    /// The heap gave its free memory back to the system as the frame began, a frame after
    /// large textures went.
    bool returnedFreeMemory = false;
};

/// Draws frames into the current target. `GlRenderer` needs a current OpenGL ES 3.0 context;
/// `NullRenderer` makes no GL call at all and serves every run without a window.
/// Main thread only.
class Renderer {
public:
    virtual ~Renderer() = default;

    /// Starts a frame of width x height target pixels, cleared to `clear`. End it with EndFrame
    /// before the window shows it.
    virtual void BeginFrame(int width, int height, Color clear) = 0;
    /// Starts a frame that draws only `area` (target pixels, y down) again, cleared to `clear`
    /// there first: the rest of the last frame ended with EndFrame stays as it was. Answers
    /// false, having begun nothing, when the renderer keeps no such frame (none yet, another
    /// size); the caller then draws the whole frame.
    virtual bool BeginPartialFrame(int width, int height, Color clear, const ClipRect& area) {
        (void)width, (void)height, (void)clear, (void)area;
        return false;
    }
    /// Ends a frame begun with BeginFrame or BeginPartialFrame: its picture goes where the window
    /// shows it, and is kept for the next partial frame.
    virtual void EndFrame() {}
    /// Starts a frame drawn into a render texture of its own (any size, whatever the window's),
    /// for ReadPixels: pictures saved to files and views shown in the canvas.
    virtual void BeginTextureFrame(int width, int height, Color clear) {
        BeginFrame(width, height, clear);
    }
    /// Starts a frame drawn into a render target texture (`Texture::RenderTarget`) on the GPU:
    /// the canvas then samples it where it is, with no read-back. The null renderer draws nothing.
    virtual void BeginTargetFrame(Texture& target, Color clear) {
        BeginTextureFrame(target.Width(), target.Height(), clear);
    }
    virtual void DrawWorld(const WorldFrame& frame) = 0;
    virtual void DrawUi(const DrawList& list) = 0;
    /// Waits for the frame and answers its pixels, top row first. Throws std::logic_error on a
    /// renderer that draws nothing.
    virtual Image ReadPixels() = 0;
    /// The pixels of a texture, top row first: a render target's as last drawn (read back from
    /// the GPU), one whose pixels the renderer holds read back too, another's CPU copy. Throws
    /// std::logic_error on a renderer that draws nothing.
    virtual Image ReadTexture(const Texture& texture) = 0;
    /// Waits until every call so far has drawn (for timing).
    virtual void Finish() {}
    /// Frees the GPU copies of the textures and meshes that went since the last frame began,
    /// without drawing: a still screen draws no frame, and must not keep what a closed screen
    /// let go. Beginning a frame does the same.
    virtual void FreeReleased() {}
    /// Whether frames become pixels.
    virtual bool Draws() const = 0;

    const FrameStats& Stats() const { return _stats; }

protected:
    FrameStats _stats;
};

class NullRenderer final : public Renderer {
public:
    void BeginFrame(int width, int height, Color clear) override;
    void DrawWorld(const WorldFrame& frame) override;
    void DrawUi(const DrawList& list) override;
    Image ReadPixels() override;
    Image ReadTexture(const Texture& texture) override;
    bool Draws() const override { return false; }
};

/// Makes the OpenGL ES renderer; the caller must have made a context current, and keeps it
/// current until the renderer is gone. With `holdTexturePixels` the renderer keeps the pixels of
/// streamed textures (atlas pages) on the GPU alone once sent, sends later writes as patches, and
/// reads the pixels back into their textures as it goes: for the one renderer that draws a
/// windowed game, never where another renderer draws the same textures meanwhile (pictures of a
/// headless run, tests). With `windowKeepsPictures` (the window's buffer still holds the last
/// picture after it is shown) the screen's frames are drawn straight into the window's buffer;
/// without it, into buffers of the renderer's own, copied to the window's as each frame ends, so
/// that a partial frame always has the last one to draw over.
std::unique_ptr<Renderer> MakeGlRenderer(bool holdTexturePixels = false,
                                         bool windowKeepsPictures = false);

}  // namespace engine::render
