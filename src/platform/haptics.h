#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

/// The feedback patterns of the device's vibration motor.
enum class HapticPattern : uint8_t {
    None,
    RigidImpact,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    Success,
    Warning,
    Failure,
};

/// The pattern's name as the log writes it: "light impact".
std::string_view HapticPatternName(HapticPattern pattern);

/// The device's haptic feedback. A desktop has no motor: the stand-in says whether it pretends
/// to have one (yes unless QUORVANE_HAPTICS=none, or told otherwise) and notes each pattern it
/// plays in the log ("Haptics: played light impact"), where scenarios read it. Main thread.
class Haptics {
public:
    static bool IsSupported();
    /// Plays the pattern; nothing for `None` or without a motor.
    static void Play(HapticPattern pattern);

    /// What the stand-in pretends about the device (tests).
    static void SetSupported(bool supported);
    /// The patterns played since the last `Reset`, in order: the latest 2,048 at least (tests).
    static const std::vector<HapticPattern>& Played();
    /// Back to the device's own answer and an empty list of played patterns.
    static void Reset();
};

}  // namespace platform
