#pragma once

#include <span>
#include <vector>

#include "engine/render/color.h"
#include "engine/render/world_frame.h"

namespace engine::render {

/// One outline of a camera's view: the shapes it goes around, its colour and its width in the
/// picture's pixels. Pointers stay valid for the frame.
struct OutlineDraw {
    std::vector<MeshDraw> shapes;
    Color color = Color::Rgb(0x000000);
    float width = 0;
};

/// A renderer that draws outlines over the view it has just drawn. Each outline follows the part
/// of its shapes that the view shows (what the frame's opaque world hides is not outlined), lies
/// wholly outside them, and is drawn over everything else, in the order given.
class OutlineRenderer {
public:
    /// The widest outline drawn, in pixels; wider ones are drawn this wide.
    static constexpr float kMaxWidth = 32;

    /// Draws `outlines` into the target of the frame begun last, after `frame` was drawn there.
    virtual void DrawOutlines(const WorldFrame& frame,
                              std::span<const OutlineDraw* const> outlines) = 0;

protected:
    ~OutlineRenderer() = default;
};

}  // namespace engine::render
