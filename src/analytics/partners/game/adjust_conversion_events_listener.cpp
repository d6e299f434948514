/*
 * Watches two currencies and fires a named conversion event the first time a milestone is met.
 * Awake either runs Init at once or leaves it to the services manager's outcome, and Init builds
 * the gem milestones and subscribes to the currencies. A change then runs a check: is the
 * milestone already stored, is it met, store it, fire it. The stored flags live in the player's
 * data cache, so they hold across sessions. The lookups share one static key string, so they must
 * not run on two threads at once.
 */
#include "analytics/partners/game/adjust_conversion_events_listener.h"

#include "analytics/partners/attribution/conversion_events_service.h"
#include "analytics/tracking/session_tracker_service.h"
#include "core/data/game_services.h"
#include "data/cloud/data_cache.h"
#include "engine/reflect/type_registry.h"
#include "gamedata/unlock/unlock_condition.h"
#include "inventory/currencies/currency.h"
#include "services/core/services_manager.h"
#include "services/core/services_manager_events.h"

namespace game {

namespace {
using pellwick::analytics::conversion_events::ConversionEventsService;
using pellwick::services::ServicesManager;
using pellwick::services::ServicesManagerEvents;
}  // namespace

ConversionEventsService* AdjustConversionEventsBehaviourWrapper::ConversionEvents() {
    // The pointer is kept only once the lookup succeeds, so a call made before the service runs
    // simply tries again next time.
    if (!_conversionEvents)
        _conversionEvents = ServicesManager::Instance().GetService<ConversionEventsService>(true);
    return _conversionEvents;
}

void AdjustConversionEventsBehaviourWrapper::TriggerCustomEventByName(
    const std::string& eventName) {
    if (ConversionEventsService* service = ConversionEvents())
        service->TriggerCustomByName(eventName);
}

bool GemSpentMilestone::AlreadyReached() const {
    return AdjustConversionEventsListener::GetMilestoneReached(eventName);
}

void GemSpentMilestone::Reach() const {
    AdjustConversionEventsListener::SetMilestoneReached(eventName);
}

namespace {

// The key a milestone is kept under, written into room kept for the longest milestone's key:
// the milestones are looked up on every change of trophies or gems.
std::string& MilestoneKeyRoom() {
    // Function-local and static, so its capacity survives between lookups.
    static std::string key;
    return key;
}

const std::string& MilestoneKey(const std::string& eventName) {
    // The returned reference is to the shared string: the next call overwrites it, so a caller
    // must use the key at once and not keep it.
    std::string& key = MilestoneKeyRoom();
    key.assign(AdjustConversionEventsListener::MILESTONE_KEY_PREFIX);
    key += eventName;
    return key;
}

void MakeRoomForMilestoneKey(const std::string& eventName) {
    std::string& key = MilestoneKeyRoom();
    // A reserve below the present capacity does not shrink the string, so calling this for each
    // name leaves room for the longest.
    key.reserve(
        std::char_traits<char>::length(AdjustConversionEventsListener::MILESTONE_KEY_PREFIX) +
        eventName.size());
}

}  // namespace

bool AdjustConversionEventsListener::GetMilestoneReached(const std::string& eventName) {
    pellwick::data::DataCache* cache = GameServices::DataCache();
    // False covers both a key never written and a cache that is missing.
    return cache && cache->GetBool(MilestoneKey(eventName), false);
}

void AdjustConversionEventsListener::SetMilestoneReached(const std::string& eventName) {
    // The player's own data, uploaded with the next batch of changed keys.
    if (pellwick::data::DataCache* cache = GameServices::DataCache())
        cache->SetBool(MilestoneKey(eventName), true, true, false);
}

void AdjustConversionEventsListener::Awake() {
    _cts = std::make_unique<engine::CancellationSource>();
    // Services that are already up will not announce their start to a late component, so Init runs
    // directly.
    if (ServicesManager::Instance().IsInitialized()) {
        Init();
        return;
    }
    ServicesManagerEvents::AddOnServicesInitialized({this, &AdjustConversionEventsListener::Init});
    // A failed start leads to Init as well, because the currencies can be watched without the
    // services.
    ServicesManagerEvents::AddOnServicesInitializationFailed(
        {this, &AdjustConversionEventsListener::Init});
}

void AdjustConversionEventsListener::Init() {
    // Makes a second call harmless: without it, each currency would get its handler twice.
    if (_started) return;
    _started = true;
    // The number is the total of gems spent that reaches the milestone, and the name serves both
    // as the event and as the end of the stored key, so a renamed milestone would count as new.
    _gemSpentMilestones = {{"30gems24hours", 30}, {"60gems24hours", 60}, {"80gems24hours", 80}};
    // The rooms are made before the subscriptions below, so the first change already finds the key
    // string large enough.
    for (const GemSpentMilestone& milestone : _gemSpentMilestones)
        MakeRoomForMilestoneKey(milestone.eventName);
    for (const AdjustTriggerCondition& trigger : _adjustTriggerConditions)
        MakeRoomForMilestoneKey(trigger.eventName);
    if (_gemCurrency)
        _gemCurrency->OnValueChanged().Add(this, &AdjustConversionEventsListener::OnCurrencySpent);
    if (_trophiesCurrency)
        _trophiesCurrency->OnValueChanged().Add(this,
                                                &AdjustConversionEventsListener::OnTrophiesChanged);
    ServicesManagerEvents::RemoveOnServicesInitialized(
        {this, &AdjustConversionEventsListener::Init});
    ServicesManagerEvents::RemoveOnServicesInitializationFailed(
        {this, &AdjustConversionEventsListener::Init});
}

void AdjustConversionEventsListener::Unsubscribe() {
    // The currencies outlive the scene: a change after a reload must not reach this component.
    if (_gemCurrency)
        _gemCurrency->OnValueChanged().Remove(this,
                                              &AdjustConversionEventsListener::OnCurrencySpent);
    if (_trophiesCurrency)
        _trophiesCurrency->OnValueChanged().Remove(
            this, &AdjustConversionEventsListener::OnTrophiesChanged);
    // These two are still registered when the component is destroyed before the services have
    // finished starting, and would otherwise call Init on a dead object.
    ServicesManagerEvents::RemoveOnServicesInitialized(
        {this, &AdjustConversionEventsListener::Init});
    ServicesManagerEvents::RemoveOnServicesInitializationFailed(
        {this, &AdjustConversionEventsListener::Init});
}

void AdjustConversionEventsListener::OnDestroy() {
    Unsubscribe();
    if (_cts) _cts->Cancel();
}

bool AdjustConversionEventsListener::IsWithinXHours(int hours) {
    auto* sessions = ServicesManager::Instance()
                         .GetService<pellwick::analytics::tracking::SessionTrackerService>(true);
    if (!sessions) return false;
    // Compared in 64-bit milliseconds, as an int product would overflow from 597 hours on. For 24
    // hours the limit is 86,400,000, and that exact moment is already outside. A missing tracker
    // also counts as outside.
    return int64_t(sessions->GetMillisecondsTimeSinceInstall()) < int64_t(hours) * 3'600'000;
}

void AdjustConversionEventsListener::OnCurrencySpent() {
    if (!IsWithinXHours(24) || !_gemCurrency) return;
    for (const GemSpentMilestone& milestone : _gemSpentMilestones) {
        if (milestone.AlreadyReached()) continue;
        // The total may pass several thresholds at once: with 65 spent and nothing stored, this
        // pass fires the events for 30 and 60 and leaves 80 for later.
        if (!milestone.IsReached(_gemCurrency->TotalSpent())) continue;
        // Stored before the event is fired, so a check started from within the event finds the
        // milestone already reached.
        milestone.Reach();
        TriggerConversionEvent(milestone.eventName);
    }
}

void AdjustConversionEventsListener::OnTrophiesChanged() { CheckForTrophyEvents(); }

void AdjustConversionEventsListener::CheckForTrophyEvents() {
    for (const AdjustTriggerCondition& trigger : _adjustTriggerConditions)
        CheckTrophyMilestone(trigger);
}

void AdjustConversionEventsListener::CheckTrophyMilestone(const AdjustTriggerCondition& trigger) {
    // The stored flag is read before the condition is evaluated, so a finished milestone costs one
    // lookup per change. Unlike the gem milestones, these have no time limit.
    if (!trigger.condition || GetMilestoneReached(trigger.eventName)) return;
    if (!trigger.condition->IsUnlocked()) return;
    SetMilestoneReached(trigger.eventName);
    TriggerConversionEvent(trigger.eventName);
}

REGISTER_TYPE(AdjustConversionEventsBehaviourWrapper, engine::Behaviour) {
    type.FullName("Game.AdjustConversionEventsBehaviourWrapper");
}

REGISTER_TYPE(AdjustTriggerCondition) {
    type.FullName("Game.AdjustTriggerCondition")
        .Field("eventName", &AdjustTriggerCondition::eventName)
        .Field("condition", &AdjustTriggerCondition::condition);
}

// The gem milestones are not among the fields, as Init builds them in code.
REGISTER_TYPE(AdjustConversionEventsListener, AdjustConversionEventsBehaviourWrapper) {
    type.FullName("Game.AdjustConversionEventsListener")
        .Field("_adjustTriggerConditions",
               &AdjustConversionEventsListener::_adjustTriggerConditions)
        .Field("_gemCurrency", &AdjustConversionEventsListener::_gemCurrency)
        .Field("_trophiesCurrency", &AdjustConversionEventsListener::_trophiesCurrency);
}

}  // namespace game
