#include "shell/home/race_title_header_ui.h"

#include "core/managers/game_manager.h"
#include "engine/reflect/type_registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "inventory/currencies/currency.h"
#include "ui/flow/localization/localize.h"
#include "ui/widgets/ui_state_machine.h"

namespace game {

using uiflow::Localize;

void RaceTitleHeaderUI::SetState(const char* state) {
    if (stateMachine) stateMachine->SetState(state, false);
}

void RaceTitleHeaderUI::UpdateUI(const std::string& title, const std::string& raceName,
                                 const std::string& sprite) {
    if (nameText) nameText->SetText(title);
    if (raceText) raceText->SetText(raceName);
    if (image && !sprite.empty()) image->SetSprite(sprite);
}

void RaceTitleHeaderUI::OnOpen() {
    GameManager* gameManager = GameManager::Instance();
    if (!gameManager) return;
    switch (gameManager->CurrentLobbyType()) {
        case LobbyType::League: {
            const std::string racePrefix = Localize::Translate("RACE") + " ";
            SetState(NoLevelState);
            // TODO(progression): the league and the trophy-road level of the trophy count: below
            // the champion value the level's override name, else its index from the second
            // league, beside the league's picture; for a champion the level within the endless
            // island ("2/5") beside the league's own picture. Until the road exists every race is
            // the road's first.
            const std::string text = racePrefix + "1";
            UpdateUI(text, text, {});
            break;
        }
        case LobbyType::Event:
            // TODO(events): the event's name with "LEVEL n" for a levels event, or alone, beside
            // `defaultEventSprite` ("SubtitleImage" or "NoSubtitleImage" by
            // `useDefaultEventImage`).
            SetState(useDefaultEventImage ? NoLevelState : NoLevelStateNoImage);
            UpdateUI({}, {}, defaultEventSprite);
            break;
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
