#pragma once

#include <glm/vec2.hpp>

#include "engine/render/image.h"

namespace engine::render {

class Renderer;
struct FrameStats;

/// Turns the loaded scenes into a frame: the canvases are fitted to the screen and laid out, the
/// 3D world is drawn through its cameras, then the canvases in sorting order. With the null
/// renderer only the layout runs. Main thread only.
class FramePresenter {
public:
    /// Lays out and draws one frame of width x height target pixels. Answers false, having drawn
    /// nothing, when the last frame still stands: the same size, no canvas changed and no camera
    /// draws the 3D world. A window then has nothing new to show.
    static bool Present(Renderer& renderer, glm::ivec2 size);
    /// Draws a frame and answers its pixels (an offscreen renderer's picture).
    static Image Capture(Renderer& renderer, glm::ivec2 size);
    /// Lays out and draws into a frame already begun (BeginFrame or BeginTextureFrame).
    static void Draw(Renderer& renderer, glm::ivec2 size);
    /// Work of every frame besides drawing: sounds advanced by the game time that passed, and
    /// layout when no frame was drawn (drawing lays out first). Called with or without a window.
    static void Advance(double gameSeconds, bool layout = true);
    /// The figures of the last frame `Present` drew (draw calls, triangles); zero before any.
    static const FrameStats& LastPresentedStats();
};

}  // namespace engine::render
