/*
 * Tests requirements that depend on events: a date counted from a live event's start, whether an
 * event has expired or is live now, and how far the player has come in one. A requirement keeps
 * the event's id and looks it up in the data generators when it is tested, so it can be built
 * before the events exist. An id that names nothing gives no value, false or a date of 0,
 * depending on the requirement.
 */
#include "events/game/event_requirements.h"

#include "events/game/game_event_data_generators.h"
#include "gamedata/requirements/requirement_kind_registry.h"
#include "gamedata/requirements/requirements_factory.h"
#include "gamedata/tables/requirement_tables.h"

namespace game::gamedata {

LiveEventStartDateOffsetRequirement::LiveEventStartDateOffsetRequirement(
    const SerializedRequirementItem& row)
    : OnlineDateRequirement(row, false), LiveEventId(KeyOf(row.ADDITIONAL_VALUE)) {}

namespace {

std::shared_ptr<events::ALiveEvent> LiveEventOf(const std::string& id) {
    const auto live = DataClassGenerator::GetDataGenerator<LiveEventDataGenerator>();
    std::shared_ptr<events::ALiveEvent> event;
    if (!live || !live->TryGetLiveEvent(id, event)) return nullptr;
    return event;
}

std::shared_ptr<events::AGameEvent> GameEventOf(const std::string& id) {
    const auto events = DataClassGenerator::GetDataGenerator<GameEventDataGenerator>();
    if (!events) return nullptr;
    const auto found = events->GameEventsDictionary().find(id);
    return found == events->GameEventsDictionary().end() ? nullptr : found->second;
}

}  // namespace

int64_t LiveEventStartDateOffsetRequirement::Value(RequirementsFactory& factory) const {
    const auto event = LiveEventOf(LiveEventId);
    // A start of 1000 with an offset of 200 gives 1200. Without the event the date is 0, whatever
    // the offset.
    return event ? event->StartDate(factory) + _value : 0;
}

namespace {

// Whether the game event of that id has expired: its loop timer has finished. None when no game
// event has it.
std::optional<bool> EventExpired(RequirementsFactory&, const std::string& id) {
    const auto event = GameEventOf(id);
    if (!event) return std::nullopt;
    auto* loop = dynamic_cast<events::LoopTimer*>(event->Timer());
    // A timer that is not a LoopTimer, or no timer, counts as not expired.
    return loop && loop->IsFinished();
}

}  // namespace

std::optional<bool> EventFinishedRequirement::Test(RequirementsFactory& factory) {
    return EventExpired(factory, Value);
}
// The same test as "Event Finished", as the documents are written.
std::optional<bool> EventInProgressRequirement::Test(RequirementsFactory& factory) {
    return EventExpired(factory, Value);
}

EventLivedRequirement::EventLivedRequirement(const SerializedRequirementItem& row)
    : ATestRequirement(row), Value(RequirementValueOf(row)) {}

std::optional<bool> EventLivedRequirement::Test(RequirementsFactory& factory) {
    const auto now = OnlineNowSeconds(factory, false);
    if (!now) return false;
    // An event whose own requirement asks whether it is lived would never end.
    if (factory.IsReentered("event lived", Value)) return false;
    // The mark is set after the check above, which would otherwise meet it at once. It has to last
    // until the method returns, since the calls below may test the same id again; that inner test
    // then gives false.
    const RequirementsFactory::CheckScope scope(factory, "event lived", Value);
    // A game event goes before a live event of the same id, and its answer is final even when it
    // is false.
    if (const auto event = GameEventOf(Value))
        return factory.IsValid(event->Requirements()) && event->Timer() &&
               event->Timer()->IsInProgress();
    if (const auto live = LiveEventOf(Value))
        return live->IsAvailable(factory) && live->IsInProgress(factory, *now);
    return false;
}

EventProgressionRequirement::EventProgressionRequirement(const SerializedRequirementItem& row)
    : ACountRequirement(row), EventId(row.ADDITIONAL_VALUE) {}

std::optional<int32_t> EventProgressionRequirement::Observe(RequirementsFactory& factory) {
    const auto event = EventId ? GameEventOf(*EventId) : nullptr;
    // No value is different from a count of 0, which a known event can give.
    if (!event) return std::nullopt;
    return factory.GetQuantity(event->ProgressionResourceId());
}

QUORVANE_REQUIREMENT_KIND("Live Event Start Date Offset", LiveEventStartDateOffsetRequirement);
QUORVANE_REQUIREMENT_KIND("Event Finished", EventFinishedRequirement);
QUORVANE_REQUIREMENT_KIND("Event In Progress", EventInProgressRequirement);
QUORVANE_REQUIREMENT_KIND("Is Event Active", EventInProgressRequirement);
QUORVANE_REQUIREMENT_KIND("Event Lived", EventLivedRequirement);
QUORVANE_REQUIREMENT_KIND("Event Progression", EventProgressionRequirement);

}  // namespace game::gamedata
