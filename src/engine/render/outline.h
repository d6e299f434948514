#pragma once

#include <cstdint>

#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"
#include "engine/render/outline_pass.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/live_set.h"

namespace engine::render {

class Camera;
class Renderer;

/// The look of an outline: a colour and a width in pixels of the picture it is drawn into. A data
/// asset (`type: OutlineSettings`); a width below 0 or above `OutlineRenderer::kMaxWidth` is an
/// error of the asset that names it.
class OutlineSettings : public Object {
public:
    Color color = Color::Rgb(0x1E2A5A);
    float width = 4;

private:
    REFLECT(OutlineSettings);
    void CheckWidth();
};

/// Draws an outline around what `camera` sees of the mesh renderers of this object and its
/// descendants, in the look of `settings`, over everything else the camera draws (in its target
/// texture or on the screen). Renderers on layers the camera does not see are left out; so is
/// what the camera's opaque world hides. Several outlines of one camera are drawn in the order
/// they were enabled. Without a camera or settings, or with a renderer that draws no pictures,
/// nothing is drawn. Main thread only.
class Outline : public Behaviour {
public:
    Ref<Camera> camera;
    Ref<OutlineSettings> settings;

    /// The outlines that draw now (active and enabled), in the order they were enabled.
    static const LiveSet<Outline>& Live();

    /// Gathers the shapes of every live outline of `camera`, as the camera gathers its view: what
    /// a listener shows to that camera alone is outlined too.
    static void Gather(const Camera& camera);
    /// A digest of the outlines last gathered for `camera`; 0 when it has none.
    static uint64_t Signature(const Camera& camera);
    /// Draws the outlines last gathered for `camera` over `view`, which `renderer` has just drawn.
    static void DrawOver(Renderer& renderer, const Camera& camera, const WorldFrame& view);

protected:
    void OnLiveChanged(bool live) override;

private:
    REFLECT(Outline);

    void GatherShapes();

    OutlineDraw _draw;  // kept with its room from frame to frame
};

}  // namespace engine::render
