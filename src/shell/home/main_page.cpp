#include "shell/home/main_page.h"

#include "core/managers/game_manager.h"
#include "engine/reflect/type_registry.h"
#include "shell/home/home_background.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {

using uiflow::Payload;
using uiflow::UIFlowManager;
using uiflow::UIIds;

void MainPage::OnOpen(const Payload&) {
    GameManager* gameManager = GameManager::Instance();
    auto* backgrounds =
        gameManager ? gameManager->GetManager<DynamicHomeBackgroundManager>() : nullptr;
    if (backgrounds) {
        _appliedTheme = backgrounds->GetCurrentTheme();
        // TODO(ui/flow): apply `_appliedTheme` through the page's UI theme applier.
    }
}

std::string MainPage::GetCurrentTrophyRoadRaceReference() const {
    // TODO(race/runtime): the `raceTemplateRef` of the local data of the race of
    // `GetCurrentTrophyRoadRaceId` when it is a hand-made race; the error
    // "[MainPage.GetCurrentTrophyRoadRaceReference] Could not find RaceLocalData for <id>..." when
    // the catalogue lacks it.
    return {};
}

void MainPage::OnPlayButtonClick() {
    const std::string reference = GetCurrentTrophyRoadRaceReference();
    if (!reference.empty()) {
        // TODO(content): dispatch `DownloadRaceEvent` with the reference; the lobby opens on the
        // `RacesDownloadedEvent` without game event that answers it.
    }
    // No payload: the lobby reads it as the trophy-road lobby.
    UIFlowManager::OpenElement(UIIds::LobbyPage);
}

REGISTER_TYPE(MainPage, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.MainPage");
    type.Field("eventBusScriptable", &MainPage::eventBusScriptable, engine::Optional);
    type.Method("OnPlayButtonClick", &MainPage::OnPlayButtonClick);
}

}  // namespace game
