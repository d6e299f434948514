#pragma once

#include <cstdint>
#include <glm/vec2.hpp>

#include "engine/render/image.h"

namespace engine::render {

class Camera;
class Renderer;
struct ClipRect;
struct FrameStats;

/// Turns the loaded scenes into a frame: the canvases are fitted to the screen and laid out, the
/// 3D world is drawn through its cameras, then the canvases in sorting order. With the null
/// renderer only the layout runs. Main thread only.
class FramePresenter {
public:
    /// Lays out and draws one frame of width x height target pixels. Answers false, having drawn
    /// nothing on the screen, when the last frame still stands: the same renderer and size, no
    /// canvas changed what it draws, every camera that draws on the screen sees what it last
    /// drew, and no picture a canvas shows was drawn again. A camera that draws into a texture
    /// draws again only when what it sees changed, and one that draws only while shown only when
    /// the canvases show its texture too. A window then has nothing new to show. When only some
    /// quads of the canvases or pictures shown through textures changed, only the rectangle
    /// around them is drawn again, over the last frame, where the renderer keeps it; the whole
    /// frame otherwise. Drawn or not, the GPU copies of what went since are freed.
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
    /// How many frames `Present` has drawn in this process, for the share of frames drawn.
    static uint64_t PresentedCount();
    /// How many pictures cameras have drawn into their textures in this process.
    static uint64_t TargetsDrawnCount();
    /// How much of the screen the frames `Present` drew covered, in screens: a whole frame adds
    /// 1, a frame that drew only a quarter of the screen again adds 0.25.
    static double PresentedArea();

private:
    // Takes the canvases' quads for the frame, and with them the textures the screen shows.
    static void BuildScreen();
    // Whether a live camera draws this frame: one that draws only while shown, when a canvas
    // shows its texture.
    static bool Draws(Camera& camera);
    static void GatherViews(glm::ivec2 size);
    static void GatherView(Camera& camera, glm::ivec2 size);
    // Draws the textures of cameras whose view changed (`all`: of every camera), growing
    // `changed` by where the canvases show them.
    static void DrawTargets(Renderer& renderer, bool all, ClipRect& changed);
    // Grows `changed` by where what the screen's cameras see differs from what they last drew;
    // answers true when the whole screen must be drawn again (a camera moved, the light changed,
    // a camera has drawn nothing yet).
    static bool AddScreenViewChanges(glm::ivec2 size, ClipRect& changed);
    // Keeps the parts of the view `camera` has just drawn on the screen, to compare with.
    static void KeepDrawnParts(const Camera& camera, glm::ivec2 size);
    static void DrawScreen(Renderer& renderer, glm::ivec2 size);
};

}  // namespace engine::render
