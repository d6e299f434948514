/*
 * Turns requests for haptic feedback into platform patterns, subject to device support, the
 * player's switch and a cooldown. HapticFeedbackHandler looks the service up at each call and
 * drops the request until the service has started. AsyncInit has to run before Trigger can play
 * anything, as it fills the support flag, which starts as false, and loads the switch.
 */
#include "ui/service/haptics/haptic_feedback_service.h"

#include "data/data_cache_local.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/clock.h"
#include "platform/haptics.h"
#include "services/core/services_manager.h"

namespace pellwick::haptic_feedback {

namespace {

// With no default label, a compiler that checks switches can report an enumerator added without a
// case. SelectionChange leaves the switch and shares the rigid impact with any value outside the
// enum.
platform::HapticPattern PatternOf(HapticFeedbackType type) {
    switch (type) {
        case HapticFeedbackType::ImpactLight:
            return platform::HapticPattern::LightImpact;
        case HapticFeedbackType::ImpactMedium:
            return platform::HapticPattern::MediumImpact;
        case HapticFeedbackType::ImpactHeavy:
            return platform::HapticPattern::HeavyImpact;
        case HapticFeedbackType::Success:
            return platform::HapticPattern::Success;
        case HapticFeedbackType::Warning:
            return platform::HapticPattern::Warning;
        case HapticFeedbackType::Failure:
            return platform::HapticPattern::Failure;
        case HapticFeedbackType::None:
            return platform::HapticPattern::None;
        case HapticFeedbackType::SelectionChange:
            break;
    }
    return platform::HapticPattern::RigidImpact;
}

}  // namespace

std::vector<services::ServiceClass> HapticFeedbackService::GetDependencyClasses() {
    return {&engine::TypeOf<data::DataCacheLocal>()};
}

engine::Task<services::ServiceInitializationResponse> HapticFeedbackService::AsyncInit() {
    _dataCache = services::ServicesManager::Instance().GetService<data::DataCacheLocal>();
    IsSupportedForPlatform = platform::Haptics::IsSupported();
    // Without a store the switch counts as on. Missing device support is no failure either: init
    // still succeeds and Trigger simply returns.
    IsHapticEnabled = _dataCache ? _dataCache->GetBool(ENABLED_DATACACHE_KEY, true) : true;
    co_return services::ServiceInitializationResponse::Success();
}

void HapticFeedbackService::SetHapticEnabled(bool enabled) {
    if (enabled == IsHapticEnabled) return;
    IsHapticEnabled = enabled;
    // Without a store the change lasts only as long as this object.
    if (_dataCache) _dataCache->SetBool(ENABLED_DATACACHE_KEY, enabled);
}

void HapticFeedbackService::Trigger(HapticFeedbackType type) {
    if (!IsHapticEnabled || !IsSupportedForPlatform) return;
    const double now = engine::Clock::UnscaledTime();
    // A request inside the cooldown is dropped, not queued: after a pattern at 10.00 s, one at
    // 10.05 s is lost and one at 10.12 s plays.
    if (now < _lastHapticTriggered + HAPTIC_FEEDBACK_COOLDOWN) return;
    const platform::HapticPattern pattern = PatternOf(type);
    if (pattern == platform::HapticPattern::None) return;
    platform::Haptics::Play(pattern);
    // The time moves only when a pattern is played, so a None or refused request does not hold
    // back the next one.
    _lastHapticTriggered = now;
}

// The status is checked first, so a service that has not started successfully is not handed out.
// Callers must expect null.
HapticFeedbackService* HapticFeedbackHandler::Service() {
    auto& services = services::ServicesManager::Instance();
    if (services.GetServiceStatus<HapticFeedbackService>() != services::ServiceStatus::SUCCESS)
        return nullptr;
    return services.GetService<HapticFeedbackService>();
}

bool HapticFeedbackHandler::IsSupportedForPlateform() {
    HapticFeedbackService* service = Service();
    return service && service->IsSupportedForPlatform;
}

void HapticFeedbackHandler::Trigger(HapticFeedbackType feedbackHapticType) {
    if (HapticFeedbackService* service = Service()) service->Trigger(feedbackHapticType);
}

REGISTER_TYPE(HapticFeedbackType) {
    type.FullName("Pellwick.HapticFeedback.HapticFeedbackType");
    type.Value("SelectionChange", HapticFeedbackType::SelectionChange);
    type.Value("ImpactLight", HapticFeedbackType::ImpactLight);
    type.Value("ImpactMedium", HapticFeedbackType::ImpactMedium);
    type.Value("ImpactHeavy", HapticFeedbackType::ImpactHeavy);
    type.Value("Success", HapticFeedbackType::Success);
    type.Value("Warning", HapticFeedbackType::Warning);
    type.Value("Failure", HapticFeedbackType::Failure);
    type.Value("None", HapticFeedbackType::None);
}

REGISTER_TYPE(HapticFeedbackService, services::Service) {
    type.FullName("Pellwick.HapticFeedback.HapticFeedbackService")
        .Interface<services::IServiceWithDependencies>();
}

}  // namespace pellwick::haptic_feedback
