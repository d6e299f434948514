#pragma once

#include <cstdint>
#include <vector>

#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "services/core/service.h"

namespace pellwick::data {
class DataCacheLocal;
}

namespace pellwick::haptic_feedback {

struct HapticfeedbackVersion {
    static constexpr const char* Version = "4.0.4";
};

/// The kinds of haptic feedback a screen asks for.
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

/// Plays short haptic patterns, at most one every 0.1 s of real time, while the device can and
/// the player's switch ("HAPTIC_ENABLED" in the device store, on by default) allows. Started
/// after `DataCacheLocal`; lives for the process and keeps its flags and clock through a reset.
class HapticFeedbackService : public services::Service, public services::IServiceWithDependencies {
public:
    static constexpr const char* ENABLED_DATACACHE_KEY = "HAPTIC_ENABLED";
    static constexpr double HAPTIC_FEEDBACK_COOLDOWN = 0.1;

    engine::Task<services::ServiceInitializationResponse> AsyncInit() override;
    void ResetService() override {}
    std::vector<services::ServiceClass> GetDependencyClasses() override;

    bool IsSupportedForPlatform = false;
    bool IsHapticEnabled = true;
    /// Switches the player's setting, writing it only when it changes.
    void SetHapticEnabled(bool enabled);
    void Trigger(HapticFeedbackType type);

private:
    REFLECT(HapticFeedbackService);
    engine::Ref<data::DataCacheLocal> _dataCache;
    double _lastHapticTriggered = 0;
};

/// The shortcut to the started haptic service. While there is none it does nothing (and
/// answers false), and looks again at the next call.
class HapticFeedbackHandler {
public:
    static bool IsSupportedForPlateform();
    static void Trigger(HapticFeedbackType feedbackHapticType);
    static HapticFeedbackService* Service();
};

}  // namespace pellwick::haptic_feedback
