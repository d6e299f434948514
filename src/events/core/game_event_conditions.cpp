// The requirement kinds and unlock conditions that read the game events' progress.
#include <optional>
#include <string>

#include "data/date/date_service.h"
#include "events/core/event_center_manager.h"
#include "events/core/game_event.h"
#include "events/game/game_event_data_generators.h"
#include "gamedata/data_class_generator.h"
#include "gamedata/requirements/requirement_kind_registry.h"
#include "gamedata/requirements/requirement_kinds.h"
#include "gamedata/requirements/requirements_factory.h"
#include "gamedata/tables/requirement_tables.h"
#include "gamedata/unlock/unlock_condition.h"
#include "services/core/services_manager.h"

namespace game::events {
namespace {

// Looks an event up by id in the loaded game data. A missing generator and an unknown id both give
// null, so each caller tests the pointer first.
std::shared_ptr<AGameEvent> GameEventOf(const std::string& id) {
    const auto events =
        gamedata::DataClassGenerator::GetDataGenerator<gamedata::GameEventDataGenerator>();
    if (!events) return nullptr;
    const auto found = events->GameEventsDictionary().find(id);
    return found == events->GameEventsDictionary().end() ? nullptr : found->second;
}

/// Days since the game event's first finished race ("Days Since First Play"); never played,
/// it does not hold.
class DaysSinceFirstPlayRequirement : public gamedata::ARequirement {
public:
    // The day count is parsed once, here. The event id stays optional because a row may carry no
    // additional value, and IsValid then returns false.
    explicit DaysSinceFirstPlayRequirement(const gamedata::SerializedRequirementItem& row)
        : ARequirement(row),
          _days(gamedata::RequirementValues::Decimal(gamedata::RequirementValueOf(row))),
          _eventId(row.ADDITIONAL_VALUE) {}

    bool IsValid(gamedata::RequirementsFactory&) override {
        if (!_eventId) return false;
        const auto gameEvent = GameEventOf(*_eventId);
        if (!gameEvent) return false;
        const int64_t first = gameEvent->FirstTimePlayed();
        auto* online = pellwick::services::ServicesManager::Instance()
                           .GetService<pellwick::data::date::OnlineDateService>();
        // FirstTimePlayed gives -1 for an event never played. Without this test the subtraction
        // would take it for a moment just before 1970 and count thousands of days.
        if (first == -1 || !online) return false;
        // Fractions of a day are kept: 129600 seconds give 1.5 days, which is more than a
        // threshold of 1 and less than one of 2.
        const double elapsed = double(online->TimestampSecondsUtc() - first) / 86400.0;
        return Compares<double>(elapsed, double(_days));
    }

private:
    float _days;
    std::optional<std::string> _eventId;
};

/// Whether the game event is completed by its kind's rule ("Event Completed"). It stays the
/// balancing's kind, so that a preview banner can tell the event its lock waits for.
class EventCompletedTest : public gamedata::EventCompletedRequirement {
public:
    using EventCompletedRequirement::EventCompletedRequirement;

protected:
    // An unknown event gives no answer, which is distinct from the false of an event that exists
    // but is not completed.
    std::optional<bool> Test(gamedata::RequirementsFactory&) override {
        const auto gameEvent = GameEventOf(Value);
        if (!gameEvent) return std::nullopt;
        return gameEvent->IsCompleted();
    }
};

/// Not completed, seen by the player and expired ("Event Lost").
class EventLostTest : public gamedata::EventLostRequirement {
public:
    using EventLostRequirement::EventLostRequirement;

protected:
    std::optional<bool> Test(gamedata::RequirementsFactory&) override {
        const auto gameEvent = GameEventOf(Value);
        if (!gameEvent) return std::nullopt;
        auto& state = gameEvent->StateHandler();
        // All three parts matter: an expired event that was completed is not lost, nor is one that
        // ran out before the player saw it.
        return !gameEvent->IsCompleted() && state.Seen() && state.HasExpired();
    }
};

// The id is checked before the lookup because the event found is dereferenced at once. Here a
// missing center or id is a plain false, not an empty answer.
bool TestEventInProgress(const gamedata::UnlockCondition& condition) {
    auto* center = EventCenterManager::Instance();
    if (!center || !center->EventIdExist(condition.eventId)) return false;
    return center->GetEventById(condition.eventId)->IsInProgress();
}

// An exact match, not a minimum: a value of 2 holds at level index 2 and stops holding at index 3.
bool TestEventLevelEquals(const gamedata::UnlockCondition& condition) {
    auto* center = EventCenterManager::Instance();
    if (!center || !center->EventIdExist(condition.eventId)) return false;
    return center->GetEventById(condition.eventId)->CurrentLevelIndex() == condition.value;
}

}  // namespace

// The unnamed namespace hides the classes and tests above from other files, so these registrations
// are what makes them reachable, under the quoted kind name or the condition type.
QUORVANE_REQUIREMENT_KIND("Days Since First Play", DaysSinceFirstPlayRequirement);
QUORVANE_REQUIREMENT_KIND("Event Completed", EventCompletedTest);
QUORVANE_REQUIREMENT_KIND("Event Lost", EventLostTest);
QUORVANE_UNLOCK_CONDITION(gamedata::ConditionType::EventInProgress, &TestEventInProgress);
QUORVANE_UNLOCK_CONDITION(gamedata::ConditionType::EventLevelEquals, &TestEventLevelEquals);

}  // namespace game::events
