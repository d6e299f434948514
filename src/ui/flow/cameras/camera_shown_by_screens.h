#pragma once

#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "ui/flow/payload.h"

namespace engine::render {
class Camera;
}

namespace game::uiflow {

class UIConfig;

/// Keeps a camera enabled only while one of the screens that show what it sees is open: a
/// camera that no open screen shows draws nothing and costs nothing. Put it beside the camera
/// (it stays enabled while the camera is off) and list the screens' configs.
class CameraShownByScreens : public engine::Behaviour {
public:
    /// The camera and the screens that show it, for one made in code; before it first wakes.
    void Setup(engine::Ref<engine::render::Camera> camera,
               std::vector<engine::Ref<UIConfig>> configs);
    /// Whether one of the screens is open now.
    bool AnyScreenOpen() const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(CameraShownByScreens);

    void OnScreenChanged(const Payload&);
    void Apply();

    engine::Ref<engine::render::Camera> _camera;
    std::vector<engine::Ref<UIConfig>> _configs;
};

}  // namespace game::uiflow
