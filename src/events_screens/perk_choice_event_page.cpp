/*
 * Finds where an event leads back to by following its reward road to the currency linked to that
 * road, then comparing that currency's id with the footprints' id.
 */
#include "events_screens/perk_choice_event_page.h"

#include "events/core/game_event_kinds.h"
#include "events/mountainquest/mountain_quest_manager.h"
#include "inventory/currencies/currency.h"
#include "inventory/rewards/gauge_reward_road.h"

namespace game::events {

uiflow::UIIds PerkChoiceEventPage(const AGameEvent& gameEvent) {
    const auto* perkChoice = dynamic_cast<const PerkChoiceGameEvent*>(&gameEvent);
    const auto road =
        perkChoice ? GaugeRewardManager::GetGaugeRewardRoadById(perkChoice->GaugeRewardRoadId())
                   : nullptr;
    // A failed cast, an unknown road and a road without a currency all end as null here, so one
    // test below covers all three.
    const Currency* currency = road ? road->LinkedCurrency() : nullptr;
    const bool climbsByFootprints =
        currency && currency->additionalId == MountainQuestManager::CURRENT_FOOTPRINT;
    // An event whose road cannot be read keeps the quest's page, where it always led.
    if (!currency || climbsByFootprints) return uiflow::UIIds::MountainQuestPage;
    return uiflow::UIIds::ChristmasEventPage;
}

}  // namespace game::events
