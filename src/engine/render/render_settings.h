#pragma once

#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/render/color.h"

namespace engine::render {

/// A sky for the whole scene: the gradient behind the world and the haze it fades into. A data
/// asset; while one is set, every camera that draws a sky draws this one instead of its own.
class SkyMaterial : public Object {
public:
    Color top = Color::Rgb(0x3FA9F5);
    Color bottom = Color::Rgb(0xCDEBFF);
    Color haze = Color::Rgb(0xCDE8FF);

private:
    REFLECT(SkyMaterial);
};

/// What the scene draws with beside its objects. Main thread only.
class RenderSettings {
public:
    /// The scene's sky, or null when each camera draws its own.
    static SkyMaterial* Skybox();
    static void SetSkybox(SkyMaterial* sky);
};

}  // namespace engine::render
