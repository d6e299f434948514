#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine {
class SceneObject;
}
namespace engine::ui {
class CanvasGroup;
class Gauge;
class Text;
}  // namespace engine::ui

namespace game {

class Equipment;

/// The bar of a gadget's tokens toward its next level: a gauge, a "7 / 20" text, and objects
/// shown while the tokens suffice for the upgrade. Main thread only.
class TokenCounterUi : public engine::Behaviour {
public:
    /// Shows the gadget's count, or "MAX" with a full gauge at its top level.
    void SetEquipment(const Equipment& equipment);
    void SetData(const Equipment& equipment) { SetEquipment(equipment); }
    void Hide();
    void SetFillAmount(float amount);
    void SetCurrentCount(const std::string& text);
    void SetIsUpgradable(bool upgradable);
    bool IsUpgradable() const { return _isUpgradable; }

    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    engine::Ref<engine::ui::Text> _currentTokenTxt;
    engine::Ref<engine::ui::Gauge> _currentTokenSlider;
    std::vector<engine::Ref<engine::SceneObject>> _notUpgradableSceneObjects;
    std::vector<engine::Ref<engine::SceneObject>> _upgradableSceneObjects;

private:
    REFLECT(TokenCounterUi);

    bool _isUpgradable = false;
};

}  // namespace game
