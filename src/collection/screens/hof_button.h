#pragma once

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::ui {
class Button;
class CanvasGroup;
}  // namespace engine::ui

namespace game {

/// The hall of fame's button on the collection screens: invisible and deaf until the feature is
/// unlocked, then it opens the gallery page, or only says to check the connection when offline.
class HofButton : public engine::Behaviour {
public:
    /// Called by the collection screens each time they open.
    void Init();
    void SetDefaultState();
    void UpdateLockState();
    void OnClick();
    bool IsUnlocked() const { return _unlocked; }

    engine::Ref<engine::ui::Button> button;
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(HofButton);

    bool _unlocked = false;
    bool _listening = false;
};

}  // namespace game
