#pragma once

#include <memory>

#include "engine/render/renderer.h"
#include "platform/window.h"

namespace testsupport {

/// An offscreen window with a GL renderer, shared by the tests of one program: Mesa's software
/// GL is slow to start, and SDL allows one video driver per process.
struct OffscreenGl {
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<engine::render::Renderer> renderer;

    /// Resizes the window to width x height pixels and answers the shared instance.
    static OffscreenGl& At(int width, int height);
};

}  // namespace testsupport
