/*
 * Draws nothing and only counts what it is asked to draw, from zero again at each BeginFrame.
 */
#include <stdexcept>

#include "engine/render/renderer.h"

namespace engine::render {

void NullRenderer::BeginFrame(int, int, Color) { _stats = {}; }

void NullRenderer::DrawWorld(const WorldFrame& frame) {
    _stats.triangles += static_cast<int>(frame.TriangleCount());
    _stats.drawCalls += static_cast<int>(frame.opaque.size() + frame.blended.size());
}

void NullRenderer::DrawUi(const DrawList& list) {
    // Three indices make a triangle; UI lists leave drawCalls alone.
    _stats.triangles += static_cast<int>(list.Indices().size() / 3);
}

Image NullRenderer::ReadPixels() {
    throw std::logic_error("no picture: the frame was drawn without a window");
}

Image NullRenderer::ReadTexture(const Texture& texture) {
    // A texture that is no render target has an image without any drawing, so it can still be
    // answered.
    if (!texture.IsRenderTarget()) return texture.GetImage();
    throw std::logic_error("no picture: the texture was drawn without a window");
}

}  // namespace engine::render
