/*
 * Ties the settings toggle to the haptics setting: Start shows the stored state and subscribes,
 * and each change goes through SetHaptic until OnDestroy unsubscribes.
 */
#include "ui/flow/popups/haptic_event_toggle.h"

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/widgets/button.h"
#include "ui/flow/sound/sound_manager.h"

namespace game::haptic {

void HapticEventToggle::Start() {
    _lazyHapticManager = ManagerLookup<HapticManager>();
    // Set without notifying, so that showing the current state neither toggles haptics nor plays
    // the select sound.
    toggle->SetIsOnWithoutNotify(HapticManager::IsHapticOn());
    toggle->onValueChanged.Add(this, &HapticEventToggle::SetHaptic);
}

void HapticEventToggle::OnDestroy() {
    if (toggle) toggle->onValueChanged.Remove(this, &HapticEventToggle::SetHaptic);
}

void HapticEventToggle::SetHaptic(bool on) {
    _lazyHapticManager->ToggleHaptic(on);
    // The sound is optional: without a game manager or sound manager the setting still changes.
    if (GameManager* gameManager = GameManager::Instance()) {
        if (auto* sound = gameManager->GetManager<uiflow::SoundManager>())
            sound->PlayUISelectSound();
    }
}

REGISTER_TYPE(HapticEventToggle, engine::Behaviour) {
    type.FullName("Game.Haptic.HapticEventToggle");
    type.Field("toggle", &HapticEventToggle::toggle);
    type.Method("SetHaptic", &HapticEventToggle::SetHaptic);
}

}  // namespace game::haptic
