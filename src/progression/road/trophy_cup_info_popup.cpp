/*
 * Fills the cup popup when it opens, choosing between the cup being played and a line that says
 * where the cups begin. The choice rests on whether the current cup could be shown, and the two
 * parts are switched opposite ways. Nothing is kept between openings, so reopening reads the road
 * again.
 */
#include "progression/road/trophy_cup_info_popup.h"

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "progression/road/champion_league_cups_page.h"
#include "progression/road/league_info_buttons.h"
#include "progression/road/milestone_cards.h"
#include "progression/road/road_screen_math.h"
#include "progression/trophyroad/endless/endless_cycle_manager.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "ui/flow/localization/localize.h"

namespace game {

void TrophyCupInfoPopup::OnOpen(const uiflow::Payload&) {
    const bool shown = ShowCurrentCup();
    if (currentCupSection) currentCupSection->SetActive(shown);
    if (!reachText) return;
    reachText->GetSceneObject().SetActive(!shown);
    TrophyRoadManager* road = RoadScreenManager();
    // The trophy count comes from the road, so without one the line appears with the text it
    // already had.
    if (!shown && road)
        reachText->SetText(uiflow::Localize::TranslateSingleXParam(
            REACH_KEY, std::to_string(road->ChampionTrophiesValue())));
}

bool TrophyCupInfoPopup::ShowCurrentCup() {
    TrophyRoadManager* road = RoadScreenManager();
    EndlessCycleManager* endless = RoadScreenEndless();
    const GeneratedIsland* island = RoadScreenIsland();
    // These checks come before the first widget is touched, so a false answer leaves the section's
    // contents as they were.
    if (!road || !endless || !island || !island->islandSo() || !road->IsInChampion()) return false;
    const IslandSO& cup = *island->islandSo();
    if (cupTitle) cupTitle->Set(&cup);
    if (cupImage && !cup.trophyIcon.empty()) cupImage->SetSprite(cup.trophyIcon);
    const GeneratedCycle* cycle = endless->CurrentGeneratedCycle().get();
    const int32_t won = island->IslandNumber();
    // Without a generated cycle the total is passed as 0, while the island's number is still
    // shown.
    if (cupCountText)
        cupCountText->SetText(
            ChampionLeagueCupsPage::CupCounterText(won, cycle ? cycle->TotalIslandCount() : 0));
    if (cupIcons) cupIcons->Set(won, false);
    if (cycleReward) cycleReward->Set(endless->CurrentCycleReward());
    return true;
}

// The widgets are optional, which is why the code above tests each one before using it.
REGISTER_TYPE(TrophyCupInfoPopup, uiflow::AUIFlowBehaviour) {
    using P = TrophyCupInfoPopup;
    type.Field("currentCupSection", &P::currentCupSection, engine::Optional);
    type.Field("cupTitle", &P::cupTitle, engine::Optional);
    type.Field("cupImage", &P::cupImage, engine::Optional);
    type.Field("cupCountText", &P::cupCountText, engine::Optional);
    type.Field("cupIcons", &P::cupIcons, engine::Optional);
    type.Field("cycleReward", &P::cycleReward, engine::Optional);
    type.Field("reachText", &P::reachText, engine::Optional);
}

}  // namespace game
