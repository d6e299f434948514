#include "offscreen_gl.h"

namespace testsupport {

OffscreenGl& OffscreenGl::At(int width, int height) {
    // Kept to the end of the process: closing Mesa's driver early leaves allocations that the
    // leak checker can no longer attribute.
    static OffscreenGl& gl = *[] {
        auto* made = new OffscreenGl;
        made->window = platform::Window::Open({.title = "test", .offscreen = true});
        made->renderer = engine::render::MakeGlRenderer();
        return made;
    }();
    if (gl.window->DrawableSize() != glm::ivec2(width, height)) gl.window->Resize(width, height);
    return gl;
}

}  // namespace testsupport
