// The game event's answers to the opponents of its races: the gadgets the current level lets
// them carry, the bound on their gadget levels, and the rewards still ahead of the player.
#include "core/managers/game_manager.h"
#include "events/core/event_center_manager.h"
#include "events/core/game_event.h"
#include "events/levels/game_event_level.h"
#include "events/modifiers/restrictions.h"
#include "gamedata/operation_util.h"
#include "race/opponents/ai_event_rules.h"

namespace game::events {
namespace {

std::shared_ptr<AGameEvent> CurrentEvent() {
    auto* center = EventCenterManager::Instance();
    return center ? center->CurrentGameEvent() : nullptr;
}

std::vector<std::shared_ptr<Restriction>> CurrentRestrictions() {
    const auto gameEvent = CurrentEvent();
    const auto level = gameEvent ? gameEvent->CurrentEventLevel() : nullptr;
    return level ? level->Restrictions() : std::vector<std::shared_ptr<Restriction>>{};
}

std::optional<AiEventRules::Gadgets> AllowedGadgets() {
    // The gadget-level rows follow the player's own collection, which says nothing of theirs.
    RestrictionDataGenerator::RestrictionList fixed;
    for (const auto& restriction : CurrentRestrictions()) {
        if (restriction && !dynamic_cast<const DynamicRestriction*>(restriction.get()))
            fixed.push_back(restriction);
    }
    if (fixed.empty()) return std::nullopt;
    return RestrictionDataGenerator::GetAllowedEquipmentsByRestriction(fixed);
}

std::optional<AiEventRules::GadgetLevelBound> GadgetLevelBound() {
    std::optional<AiEventRules::GadgetLevelBound> bound;
    for (const auto& restriction : CurrentRestrictions()) {
        const auto* level = dynamic_cast<const GadgetLevelRestriction*>(restriction.get());
        if (!level) continue;
        bound = AiEventRules::GadgetLevelBound{
            gamedata::OperationUtil::ToStringOperator(level->Operation()),
            level->RestrictionValue()};
    }
    return bound;
}

std::vector<ResourcePtr> LaterRewards() {
    const auto gameEvent = CurrentEvent();
    return gameEvent ? gameEvent->GetAllRewards(true) : std::vector<ResourcePtr>{};
}

std::string EventName() {
    const auto gameEvent = CurrentEvent();
    return gameEvent ? gameEvent->DisplayInfo().LocalizedEventName() : std::string();
}

[[maybe_unused]] const bool opponentRules =
    (AiEventRules::Register({&AllowedGadgets, &GadgetLevelBound, &LaterRewards, &EventName}), true);

}  // namespace
}  // namespace game::events
