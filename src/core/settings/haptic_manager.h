#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/managers/manager.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "platform/haptics.h"

namespace engine::ui {
class Image;
}

namespace game::haptic {

/// The kinds of feedback the game asks for.
enum class HapticFeedbackType : int32_t {
    SelectionChange = 0,
    ImpactLight = 1,
    ImpactMedium = 2,
    ImpactHeavy = 3,
    Success = 4,
    Warning = 5,
    Failure = 6,
    None = 7,
};

/// Short haptic feedback for rewards landing, gauges filling, lists bouncing and popups, and the
/// player's switch for it. Every feature calls `SetHaptic`; it plays nothing while haptics are
/// off and at most one haptic per minimum delay of game time. At the first start on an account
/// it records whether the device has haptics, which is the setting until the player switches.
/// Main thread only.
class HapticManager : public AMonoManager {
public:
    static constexpr const char* LOG_EMITTER = "HapticManager";
    static constexpr const char* HAPTIC_SUPPORTED = "haptic_supported";
    /// 1 once the player switched haptics on, -1 off; absent until then.
    static constexpr const char* HAPTIC_KEY = "haptic";

    /// Plays the type's pattern unless haptics are off, it is `None`, or the last haptic was
    /// less than the minimum delay ago.
    static void SetHaptic(HapticFeedbackType type);
    /// The same for a type given as its number; an unknown number is a selection change.
    static void SetHaptic(int32_t type);
    static platform::HapticPattern GetHapticTypesFromFeedbackHapticType(HapticFeedbackType type);

    /// The player's switch: saves the choice and confirms an "on" with a haptic.
    void ToggleHaptic(bool on);

    static bool IsHapticOn() { return isHapticOn; }
    /// Back to the state of a new process (tests).
    static void ResetStatics();

    std::vector<engine::Ref<engine::ui::Image>> hapticImages;
    /// The sprites the images show while haptics are on and off.
    std::string hapticOn;
    std::string hapticOff;
    /// Seconds of game time between two haptics.
    float minimumDelayBetweenHaptic = 0.1f;

protected:
    void OnStart() override;

private:
    REFLECT(HapticManager);

    void ShowSetting(bool on);

    static inline float lastHapticTriggered = -1;
    static inline float minDelayBetweenHaptic = 0.1f;
    static inline bool isHapticOn = true;
};

/// Lets animation events and buttons bound in data ask for a haptic by the type's number.
class HapticEvents : public engine::Behaviour {
public:
    void TriggerHaptic(int32_t type) { HapticManager::SetHaptic(type); }

private:
    REFLECT(HapticEvents);
};

}  // namespace game::haptic
