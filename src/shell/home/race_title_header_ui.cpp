/*
 * Fills the lobby header's two texts, its picture and its layout state from the current lobby
 * type. OnOpen picks the branch: a league lobby puts one title from LeagueTitle in both texts,
 * while an event lobby shows the event's name and, for level-based events, a level number. Both
 * branches set the state first and then go through UpdateUI, which writes the widgets. Nothing is
 * cached, so a change in trophies or event progress shows at the next OnOpen.
 */
#include "shell/home/race_title_header_ui.h"

#include <fmt/format.h>

#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/resources/resource_asset_center.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "events/core/event_center_manager.h"
#include "inventory/currencies/currency.h"
#include "progression/road/trophy_road_element_data.h"
#include "progression/trophyroad/endless/endless_cycle_manager.h"
#include "progression/trophyroad/trophy_road_data_generator.h"
#include "progression/trophyroad/trophy_road_manager.h"
#include "ui/flow/localization/localize.h"
#include "ui/widgets/ui_state_machine.h"

namespace game {

using uiflow::Localize;

void RaceTitleHeaderUI::SetState(const char* state) {
    if (stateMachine) stateMachine->SetState(state, false);
}

// Texts are written even when empty, which blanks the label, whereas an empty sprite name leaves
// the picture already shown in place.
void RaceTitleHeaderUI::UpdateUI(const std::string& title, const std::string& raceName,
                                 const std::string& sprite) {
    if (nameText) nameText->SetText(title);
    if (raceText) raceText->SetText(raceName);
    if (image && !sprite.empty()) image->SetSprite(sprite);
}

RaceTitleHeaderUI::LeagueRaceTitle RaceTitleHeaderUI::LeagueTitle() const {
    const std::string racePrefix = Localize::Translate("RACE") + " ";
    TrophyRoadManager* road = RunningManager<TrophyRoadManager>();
    if (!road) return {racePrefix + "1", {}};
    // The bound currency takes precedence over the road's own count. League and level are both
    // looked up with this one value, so they agree with each other.
    const int32_t count = trophies ? trophies->CurrentValue() : road->GetCurrentTrophiesValue();
    const LeaguePtr league = road->GetLeagueFromTrophies(count);
    const TrophyRoadLevelPtr level = road->GetTrophyRoadLevelFromTrophies(count);
    if (!level) return {racePrefix + "1", {}};
    // The threshold itself belongs to the champion league: with a threshold of 5000, 4999 trophies
    // take this branch and 5000 the island one below.
    if (count < road->ChampionTrophiesValue()) {
        const std::string sprite = league ? ResourceSpriteName(league->LeagueId()) : "";
        // The lobby names the race as the road does: a race with a name of its own shows it.
        if (level->OverrideRaceName().empty()) {
            if (std::optional<std::string> name =
                    TrophyRoadUiElementDataGenerator::NamedRace(*level))
                return {*name, sprite};
        }
        // An override replaces the number but keeps the prefix: index 7 gives "RACE 7" and an
        // override of "X" gives "RACE X" when the prefix reads "RACE". A name from NamedRace is
        // returned above without the prefix.
        const std::string number = level->OverrideRaceName().empty()
                                       ? std::to_string(road->GetLevelIndexFromSecondLeague(level))
                                       : level->OverrideRaceName();
        return {racePrefix + number, sprite};
    }
    // In the champion league: the level within the current island.
    const EndlessCycleManager* endless = road->GetEndlessCycleManager();
    const auto& island = endless ? endless->CurrentGeneratedIsland() : nullptr;
    const int32_t islandLevels = island ? static_cast<int32_t>(island->Levels().size()) : 0;
    const int32_t classic = road->Generator() ? road->Generator()->NumberOfLevels() : 0;
    // The classic levels are subtracted and 1 is added so that the count starts at one: level
    // index 104 with 100 classic levels gives 5, shown as 5/20 on an island of 20 levels.
    const int32_t index = road->GetLevelIndex(level) - classic + 1;
    return {fmt::format("{}{}/{}", racePrefix, index, islandLevels),
            league ? league->Sprite2D() : std::string()};
}

void RaceTitleHeaderUI::OnOpen() {
    GameManager* gameManager = GameManager::Instance();
    if (!gameManager) return;
    switch (gameManager->CurrentLobbyType()) {
        case LobbyType::League: {
            SetState(NoLevelState);
            const LeagueRaceTitle title = LeagueTitle();
            UpdateUI(title.text, title.text, title.sprite);
            break;
        }
        case LobbyType::Event: {
            const events::EventCenterManager* center = events::EventCenterManager::Instance();
            const auto gameEvent = center ? center->CurrentGameEvent() : nullptr;
            const std::string name =
                gameEvent ? gameEvent->DisplayInfo().LocalizedEventName() : std::string();
            if (gameEvent && gameEvent->ProgressType() == events::GameEventProgressType::Levels) {
                SetState(useDefaultEventImage ? LevelState : LevelStateNoImage);
                const std::string levelPrefix = Localize::Translate("LEVEL") + " ";
                // The index is shown one higher: 4 reads as level 5.
                UpdateUI(name, levelPrefix + std::to_string(gameEvent->CurrentLevelIndex() + 1),
                         defaultEventSprite);
                break;
            }
            SetState(useDefaultEventImage ? NoLevelState : NoLevelStateNoImage);
            // The second text is cleared so that a level from an earlier opening doesn't linger.
            // With no current event the name is blank as well.
            UpdateUI(name, {}, defaultEventSprite);
            break;
        }
    }
}

REGISTER_TYPE(RaceTitleHeaderUI, engine::Behaviour) {
    type.FullName("Game.RaceTitleHeaderUI");
    type.Field("stateMachine", &RaceTitleHeaderUI::stateMachine, engine::Optional);
    type.Field("nameText", &RaceTitleHeaderUI::nameText, engine::Optional);
    type.Field("raceText", &RaceTitleHeaderUI::raceText, engine::Optional);
    type.Field("image", &RaceTitleHeaderUI::image, engine::Optional);
    type.Field("trophies", &RaceTitleHeaderUI::trophies, engine::Optional);
    type.Field("defaultEventSprite", &RaceTitleHeaderUI::defaultEventSprite, engine::Optional);
    type.Field("useDefaultEventImage", &RaceTitleHeaderUI::useDefaultEventImage, engine::Optional);
}

}  // namespace game
