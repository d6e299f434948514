#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"

namespace pellwick::analytics::conversion_events {
class ConversionEventsService;
}
namespace pellwick::analytics::tracking {
class SessionTrackerService;
}

namespace game {

class Currency;
namespace gamedata {
class UnlockCondition;
}

/// The game's base for components that fire custom conversion events by name.
class AdjustConversionEventsBehaviourWrapper : public engine::Behaviour {
public:
    /// Fires the event when the conversion events service runs; nothing otherwise.
    void TriggerCustomEventByName(const std::string& eventName);

private:
    REFLECT(AdjustConversionEventsBehaviourWrapper);
    pellwick::analytics::conversion_events::ConversionEventsService* ConversionEvents();
    pellwick::analytics::conversion_events::ConversionEventsService* _conversionEvents = nullptr;
};

/// A trophy milestone: its event and the condition that reaches it.
struct AdjustTriggerCondition {
    std::string eventName;
    engine::Ref<gamedata::UnlockCondition> condition;
};

/// A milestone of gems spent in the first day after the install.
class GemSpentMilestone {
public:
    GemSpentMilestone(std::string name, int32_t gemSpent)
        : eventName(std::move(name)), _gemSpent(gemSpent) {}
    bool AlreadyReached() const;
    bool IsReached(int32_t spent) const { return spent >= _gemSpent; }
    void Reach() const;

    std::string eventName;

private:
    int32_t _gemSpent;
};

/// Turns the early game's milestones into conversion events, each once per player: 30, 60 and
/// 80 gems spent within a day of the install, and the trophy milestones of the scene. Starts
/// once the services have started (or failed to); its subscriptions end with it.
class AdjustConversionEventsListener : public AdjustConversionEventsBehaviourWrapper {
public:
    static constexpr const char* LOG_EMITTER = "AdjustConversionEventsListener";
    static constexpr const char* MILESTONE_KEY_PREFIX = "game.adjustConversionEvents.milestoneReadched.";

    void TriggerConversionEvent(const std::string& eventName) { TriggerCustomEventByName(eventName); }
    static bool GetMilestoneReached(const std::string& eventName);
    static void SetMilestoneReached(const std::string& eventName);
    void OnCurrencySpent();
    void OnTrophiesChanged();
    void CheckForTrophyEvents();
    void CheckTrophyMilestone(const AdjustTriggerCondition& trigger);
    bool IsWithinXHours(int hours);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    REFLECT(AdjustConversionEventsListener);
    void Init();
    void Unsubscribe();

    std::vector<AdjustTriggerCondition> _adjustTriggerConditions;
    engine::Ref<Currency> _gemCurrency;
    engine::Ref<Currency> _trophiesCurrency;
    std::vector<GemSpentMilestone> _gemSpentMilestones;
    std::unique_ptr<engine::CancellationSource> _cts;
    bool _started = false;
};

}  // namespace game
