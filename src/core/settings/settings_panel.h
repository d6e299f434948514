#pragma once

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {
class SceneObject;
}

namespace game {

/// The settings button and the popup it opens, with the frame-rate and haptics switches. The
/// popup closes with its close button or the back key.
class SettingsPanel : public engine::Behaviour {
public:
    void Open();
    void Close();
    bool IsOpen() const;

    engine::Ref<engine::SceneObject> popup;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(SettingsPanel);

    void OnBack();
};

}  // namespace game
