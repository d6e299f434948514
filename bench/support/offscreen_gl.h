#pragma once

#include <memory>

#include "engine/render/renderer.h"
#include "platform/window.h"

namespace benchsupport {

/// An offscreen window with a GL renderer (Mesa's software GL through SDL's offscreen driver),
/// made once for the whole benchmark program and kept to its end: closing it unloads the
/// driver, which is slow to start again.
struct OffscreenGl {
    std::unique_ptr<platform::Window> window =
        platform::Window::Open({.title = "bench", .offscreen = true});
    std::unique_ptr<engine::render::Renderer> renderer = engine::render::MakeGlRenderer();

    static OffscreenGl& Shared() {
        static OffscreenGl& gl = *new OffscreenGl;
        return gl;
    }
};

}  // namespace benchsupport
