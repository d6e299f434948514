/*
 * Switches a camera on or off by whether any of the listed screens is open. Awake listens for the
 * opening and closing of the listed screens and sets the first state; later events lead to Apply,
 * which asks the configs again. Setup has to come before Awake, because the listeners are made
 * from the list as it stands then.
 */
#include "ui/flow/cameras/camera_shown_by_screens.h"

#include <algorithm>

#include "engine/reflect/type_registry.h"
#include "engine/render/world_components.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"

namespace game::uiflow {

REGISTER_TYPE(CameraShownByScreens, engine::Behaviour) {
    type.Field("_camera", &CameraShownByScreens::_camera);
    type.Field("_configs", &CameraShownByScreens::_configs);
}

void CameraShownByScreens::Setup(engine::Ref<engine::render::Camera> camera,
                                 std::vector<engine::Ref<UIConfig>> configs) {
    _camera = std::move(camera);
    _configs = std::move(configs);
}

bool CameraShownByScreens::AnyScreenOpen() const {
    return std::any_of(_configs.begin(), _configs.end(),
                       [](const auto& config) { return config && config->Opened(); });
}

void CameraShownByScreens::Awake() {
    for (const auto& config : _configs) {
        if (!config) continue;
        UIFlowManager::AddListener(UIFlowManager::State::Open, *config,
                                   {this, &CameraShownByScreens::OnScreenChanged});
        UIFlowManager::AddListener(UIFlowManager::State::Close, *config,
                                   {this, &CameraShownByScreens::OnScreenChanged});
    }
    Apply();
}

void CameraShownByScreens::OnDestroy() {
    // Walks the same list as Awake, so _configs must not change in between, or a listener would be
    // left behind.
    for (const auto& config : _configs) {
        if (!config) continue;
        UIFlowManager::RemoveListener(UIFlowManager::State::Open, *config,
                                      {this, &CameraShownByScreens::OnScreenChanged});
        UIFlowManager::RemoveListener(UIFlowManager::State::Close, *config,
                                      {this, &CameraShownByScreens::OnScreenChanged});
    }
}

// The payload is not used: with two screens open and one closing, only a fresh look at the whole
// list tells that the camera must stay on.
void CameraShownByScreens::OnScreenChanged(const Payload&) { Apply(); }

void CameraShownByScreens::Apply() {
    // Without the screens' configs (a scene tried alone) no screen ever opens: the camera stays
    // as it was made.
    if (!UIFlowManager::ConfigsSet()) return;
    if (engine::render::Camera* camera = _camera.Get()) camera->SetEnabled(AnyScreenOpen());
}

}  // namespace game::uiflow
