/*
 * Swaps the layer and lights of a set of objects around one camera's drawing. The camera events
 * reach this component for whichever camera raises them, so both handlers first compare the camera
 * with their own. The pre-cull handler puts the objects on the render layer and the post-render
 * handler puts them back, both through Apply.
 */
#include "core/helpers/camera_render_by_layer.h"

#include <bit>

#include "engine/reflect/type_registry.h"
#include "engine/render/world_components.h"
#include "engine/scene/scene_object.h"
#include "extensions/scene/scene_object_extensions.h"

namespace game {
namespace {

/// The index of a mask's one set bit (the highest, should there be more); 0 for an empty mask.
int LayerOf(uint32_t mask) { return mask == 0 ? 0 : 31 - std::countl_zero(mask); }

}  // namespace

void CameraRenderByLayer::Awake() {
    // Masks are turned into indices once, here, so a later change to a mask has no effect on
    // drawing. A mask of 256 gives 31 - 23 = layer 8.
    rLayer = LayerOf(_renderLayer);
    dLayer = LayerOf(_defaultLayer);
}

void CameraRenderByLayer::OnEnable() {
    using engine::render::Camera;
    // Removing first keeps one subscription per event when the component is enabled again, since
    // the handlers otherwise stay added until OnDestroy.
    Camera::OnPreCull().Remove(this, &CameraRenderByLayer::OnPreCull);
    Camera::OnPostRender().Remove(this, &CameraRenderByLayer::OnPostRender);
    Camera::OnPreCull().Add(this, &CameraRenderByLayer::OnPreCull);
    Camera::OnPostRender().Add(this, &CameraRenderByLayer::OnPostRender);
}

void CameraRenderByLayer::OnDestroy() {
    using engine::render::Camera;
    Camera::OnPreCull().Remove(this, &CameraRenderByLayer::OnPreCull);
    Camera::OnPostRender().Remove(this, &CameraRenderByLayer::OnPostRender);
}

void CameraRenderByLayer::OnPreCull(engine::render::Camera& camera) {
    // The layer has to change before culling, which is when the camera picks objects by layer.
    if (&camera != _camera.Get() || scene.empty()) return;
    Apply(rLayer, true);
}

void CameraRenderByLayer::OnPostRender(engine::render::Camera& camera) {
    if (&camera != _camera.Get()) return;
    Apply(dLayer, false);
}

void CameraRenderByLayer::Apply(int layer, bool lightsOn) {
    for (const auto& object : scene) {
        // Entries that are unset or whose object is gone are skipped, and the rest are still
        // switched.
        if (!object) continue;
        pellwick::extensions::SceneObjectExtensions::SetLayerToAllChildren(*object, layer);
        for (auto* light : object->GetComponentsInChildren<engine::render::DirectionalLight>(true))
            light->SetEnabled(lightsOn);
    }
}

REGISTER_TYPE(CameraRenderByLayer, engine::Behaviour) {
    type.Field("scene", &CameraRenderByLayer::scene, engine::Optional);
    type.Field("_camera", &CameraRenderByLayer::_camera);
    type.Field("_renderLayer", &CameraRenderByLayer::_renderLayer);
    type.Field("_defaultLayer", &CameraRenderByLayer::_defaultLayer);
}

}  // namespace game
