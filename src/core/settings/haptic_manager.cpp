/*
 * Plays haptic feedback if the player's switch is on and enough time has passed since the last
 * pulse. OnStart settles the switch from the data cache or, on a first start, from the device;
 * ToggleHaptic changes and stores it. Both go through ShowSetting, which keeps the flag that
 * SetHaptic reads in step with the icons. The data cache must be running before either is called.
 */
#include "core/settings/haptic_manager.h"

#include <stdexcept>

#include "core/data/game_services.h"
#include "core/managers/game_manager.h"
#include "engine/reflect/type_registry.h"
#include "engine/time/clock.h"
#include "engine/ui/graphic.h"
#include "services/core/services_manager.h"

namespace game::haptic {
namespace {

// Throws instead of returning null, so callers can use the reference unchecked.
pellwick::data::DataCache& Progress() {
    if (auto* cache = GameServices::DataCache()) return *cache;
    throw std::runtime_error("[HapticManager] the data cache has not started");
}

}  // namespace

platform::HapticPattern HapticManager::GetHapticTypesFromFeedbackHapticType(
    HapticFeedbackType type) {
    using platform::HapticPattern;
    switch (type) {
        case HapticFeedbackType::ImpactLight:
            return HapticPattern::LightImpact;
        case HapticFeedbackType::ImpactMedium:
            return HapticPattern::MediumImpact;
        case HapticFeedbackType::ImpactHeavy:
            return HapticPattern::HeavyImpact;
        case HapticFeedbackType::Success:
            return HapticPattern::Success;
        case HapticFeedbackType::Warning:
            return HapticPattern::Warning;
        case HapticFeedbackType::Failure:
            return HapticPattern::Failure;
        case HapticFeedbackType::None:
            return HapticPattern::None;
        // Shares the default branch, so a number outside the enum, which the int32_t overload of
        // SetHaptic can pass in, also plays RigidImpact.
        case HapticFeedbackType::SelectionChange:
        default:
            return HapticPattern::RigidImpact;
    }
}

void HapticManager::SetHaptic(HapticFeedbackType type) {
    if (type == HapticFeedbackType::None || !isHapticOn) return;
    const auto now = static_cast<float>(engine::Clock::Time());
    // With a delay of 0.1 and a last pulse at 2.0, a request at 2.05 is dropped and one at 2.2
    // plays. Dropped requests leave the time of the last pulse alone, so a steady stream of them
    // still pulses once per gap.
    if (now < lastHapticTriggered + minDelayBetweenHaptic) return;
    platform::Haptics::Play(GetHapticTypesFromFeedbackHapticType(type));
    lastHapticTriggered = now;
}

void HapticManager::SetHaptic(int32_t type) { SetHaptic(static_cast<HapticFeedbackType>(type)); }

void HapticManager::ToggleHaptic(bool on) {
    // The flag must be set first, or the confirming pulse below would be blocked by the old "off"
    // state. That pulse still obeys the minimum gap.
    ShowSetting(on);
    // Off is stored as -1, not 0, because OnStart reads any value from 0 up as on.
    Progress().SetInt(HAPTIC_KEY, on ? 1 : -1, true);
    if (on) SetHaptic(HapticFeedbackType::SelectionChange);
}

void HapticManager::OnStart() {
    pellwick::data::DataCache& store = Progress();
    if (store.HasDataKey(HAPTIC_SUPPORTED)) {
        // Until the player has used the switch, the device's answer of the first start holds.
        if (store.HasDataKey(HAPTIC_KEY))
            ShowSetting(store.GetInt(HAPTIC_KEY) >= 0);
        else
            ShowSetting(store.GetBool(HAPTIC_SUPPORTED));
    } else {
        // The stored answer also marks that a first start has taken place, so later starts take
        // the other branch and do not ask the device again.
        const bool supported = platform::Haptics::IsSupported();
        ShowSetting(supported);
        store.SetBool(HAPTIC_SUPPORTED, supported, true);
        store.SaveSoon();
    }
    // Copies the authored delay into the value SetHaptic checks; until then the one from
    // ResetStatics can apply.
    minDelayBetweenHaptic = minimumDelayBetweenHaptic;
    SetIsStarted(true);
}

// Images that are gone are skipped, and with no images at all the flag is still set.
void HapticManager::ShowSetting(bool on) {
    isHapticOn = on;
    for (const engine::Ref<engine::ui::Image>& image : hapticImages) {
        if (image) image->SetSprite(on ? hapticOn : hapticOff);
    }
}

void HapticManager::ResetStatics() {
    // Lies before the clock's zero, so the first request passes: at time 0 the check is 0 < -1 +
    // 0.1, which is false.
    lastHapticTriggered = -1;
    minDelayBetweenHaptic = 0.1f;
    isHapticOn = true;
}

REGISTER_TYPE(HapticFeedbackType) {
    type.FullName("Game.Haptic.HapticFeedbackType");
    type.Value("SelectionChange", HapticFeedbackType::SelectionChange);
    type.Value("ImpactLight", HapticFeedbackType::ImpactLight);
    type.Value("ImpactMedium", HapticFeedbackType::ImpactMedium);
    type.Value("ImpactHeavy", HapticFeedbackType::ImpactHeavy);
    type.Value("Success", HapticFeedbackType::Success);
    type.Value("Warning", HapticFeedbackType::Warning);
    type.Value("Failure", HapticFeedbackType::Failure);
    type.Value("None", HapticFeedbackType::None);
}

REGISTER_TYPE(HapticManager, AMonoManager) {
    type.FullName("Game.Haptic.HapticManager");
    type.Field("hapticImages", &HapticManager::hapticImages, engine::Optional);
    type.Field("hapticOn", &HapticManager::hapticOn);
    type.Field("hapticOff", &HapticManager::hapticOff);
    type.Field("minimumDelayBetweenHaptic", &HapticManager::minimumDelayBetweenHaptic);
}

REGISTER_TYPE(HapticEvents, engine::Behaviour) {
    type.FullName("Game.Haptic.HapticEvents");
    type.Method("TriggerHaptic", &HapticEvents::TriggerHaptic);
}

}  // namespace game::haptic
