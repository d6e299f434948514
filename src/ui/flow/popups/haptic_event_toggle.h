/*
 * Declares a behaviour that passes a toggle's changes on to the haptic manager.
 */
#pragma once

#include "core/settings/haptic_manager.h"
#include "engine/object/lazy.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace engine::ui {
class Toggle;
}

namespace game::haptic {

/// The settings screen's haptics switch.
class HapticEventToggle : public engine::Behaviour {
public:
    /// The toggle's change handler.
    void SetHaptic(bool on);

    // Start uses it without a null test, so it must be assigned by then.
    engine::Ref<engine::ui::Toggle> toggle;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    REFLECT(HapticEventToggle);

    // Assigned in Start, before SetHaptic is subscribed.
    engine::Lazy<HapticManager> _lazyHapticManager;
};

}  // namespace game::haptic
