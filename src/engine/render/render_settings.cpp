/*
 * Holds the scene's one sky in a function-local static and registers the sky's colours with the
 * reflection system.
 */
#include "engine/render/render_settings.h"

#include "engine/reflect/type_registry.h"

namespace engine::render {
namespace {

Ref<SkyMaterial>& TheSkybox() {
    // Built on the first call, whatever order other statics start in.
    static Ref<SkyMaterial> sky;
    return sky;
}

}  // namespace

SkyMaterial* RenderSettings::Skybox() { return TheSkybox().Get(); }

void RenderSettings::SetSkybox(SkyMaterial* sky) { TheSkybox() = Ref<SkyMaterial>(sky); }

REGISTER_TYPE(SkyMaterial, Object) {
    type.Field("top", &SkyMaterial::top);
    type.Field("bottom", &SkyMaterial::bottom);
    type.Field("haze", &SkyMaterial::haze, Optional);
}

}  // namespace engine::render
