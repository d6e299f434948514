// The balancing's requirement on the size of the player's squad.

#include "gamedata/requirements/requirement_kind_registry.h"
#include "gamedata/requirements/requirement_kinds.h"
#include "liveevents/live_event_manager.h"
#include "liveevents/squad/squad_training_event.h"

namespace game::liveevents {
namespace {

/// The members of the squad event's last saved status: the event the row names, else the first
/// available squad event. Without one, or without a status, the requirement does not hold.
class SquadEventMembersCountRequirement : public gamedata::SquadMembersCountRequirement {
public:
    using SquadMembersCountRequirement::SquadMembersCountRequirement;

protected:
    std::optional<int32_t> Observe(gamedata::RequirementsFactory&) override {
        LiveEventManager* manager = LiveEventManager::Instance();
        if (!manager) return std::nullopt;
        std::shared_ptr<SquadTrainingEvent> squad;
        std::shared_ptr<ALiveEvent> named;
        if (SquadEventId && !SquadEventId->empty() &&
            manager->TryGetLiveEventById(*SquadEventId, named))
            squad = std::dynamic_pointer_cast<SquadTrainingEvent>(named);
        else
            manager->TryGetAvailableEvent(squad);
        const auto status = squad ? squad->LastSavedStatus() : nullptr;
        if (!status) return std::nullopt;
        return int32_t(status->squadMembers.size());
    }
};

}  // namespace

QUORVANE_REQUIREMENT_KIND("Squad Members Count", SquadEventMembersCountRequirement);

}  // namespace game::liveevents
