#pragma once

#include <cstdint>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {
class SceneObject;
namespace render {
class Camera;
}
}  // namespace engine

namespace game {

/// Shows a set of objects to one camera only, on a layer of their own and with their own
/// lights: while that camera draws they are on the render layer with their lights on, and
/// afterwards back on the default layer with their lights off. The collection's silhouette
/// cropper draws items this way.
class CameraRenderByLayer : public engine::Behaviour {
public:
    const std::vector<engine::Ref<engine::SceneObject>>& Scene() const { return scene; }
    void SetScene(std::vector<engine::Ref<engine::SceneObject>> objects) {
        scene = std::move(objects);
    }

    void SetCamera(engine::Ref<engine::render::Camera> camera) { _camera = std::move(camera); }

    /// Layer masks, each with the one bit of its layer set.
    uint32_t _renderLayer = 0;
    uint32_t _defaultLayer = 1;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    REFLECT(CameraRenderByLayer);

    void OnPreCull(engine::render::Camera& camera);
    void OnPostRender(engine::render::Camera& camera);
    void Apply(int layer, bool lightsOn);

    std::vector<engine::Ref<engine::SceneObject>> scene;
    engine::Ref<engine::render::Camera> _camera;
    int rLayer = 0;
    int dLayer = 0;
};

}  // namespace game
