/*
 * Drives the home page from its opening to the race lobby. Opening the page takes the background's
 * theme name and hands it to the theme applier. Pressing play resolves the coming race to a
 * template reference: with one, a download request goes out on the event bus and the lobby waits
 * for the download event; otherwise the lobby opens directly. That event arrives through the
 * listener added in OnEnable, so the page must stay enabled between request and answer.
 */
#include "shell/home/main_page.h"

#include "content/remote/race_download_events.h"
#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "engine/reflect/type_registry.h"
#include "race/runtime/race.h"
#include "race/runtime/race_manager.h"
#include "services/logging/zem_log.h"
#include "shell/home/home_background.h"
#include "ui/flow/themes/graphic_ui_theme_applier.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {

using uiflow::Payload;
using uiflow::UIFlowManager;
using uiflow::UIIds;

void MainPage::Awake() {
    AUIFlowBehaviour::Awake();
    // An applier assigned beforehand wins; the lookup fills in for an unset one.
    if (!_themeApplier) _themeApplier = GetComponent<uiflow::GraphicUIThemeApplier>();
}

void MainPage::OnOpen(const Payload&) {
    auto* backgrounds = RunningManager<DynamicHomeBackgroundManager>();
    // Without a background manager the page keeps the theme of the previous opening, and
    // AppliedTheme still reports it.
    if (!backgrounds) return;
    _appliedTheme = backgrounds->GetCurrentTheme();
    if (uiflow::GraphicUIThemeApplier* applier = _themeApplier.Get())
        applier->ApplyThemeNamed(_appliedTheme);
}

std::string MainPage::GetCurrentTrophyRoadRaceReference() const {
    auto* races = RunningManager<RaceManager>();
    if (!races) return {};
    const std::string raceId = races->GetCurrentTrophyRoadRaceId();
    std::shared_ptr<ARace> race;
    if (!races->TryGetRaceFromId(raceId, race) || !race) {
        pellwick::logging::ZemLog::Error(
            LogEmitter(),
            "[MainPage.GetCurrentTrophyRoadRaceReference] Could not find "
            "RaceLocalData for " +
                raceId + "...");
        return {};
    }
    // The cast gives null for a race that isn't a CustomRace, which ends in the same empty string
    // as a failed lookup but without the error log. `race` keeps the object alive until the
    // return, and the reference leaves as a copy.
    auto* custom = dynamic_cast<CustomRace*>(race.get());
    RaceLocalData* data = custom ? custom->GetRaceLocalData() : nullptr;
    return data ? data->racePrefabRef : std::string();
}

void MainPage::OnEnable() {
    AUIFlowBehaviour::OnEnable();
    if (eventBusScriptable)
        eventBusScriptable->GetEventBus().AddListener(this, &MainPage::OnRacesDownloaded);
}

void MainPage::OnDisable() {
    if (eventBusScriptable)
        eventBusScriptable->GetEventBus().RemoveListener(this, &MainPage::OnRacesDownloaded);
    AUIFlowBehaviour::OnDisable();
}

void MainPage::OnRacesDownloaded(events::RacesDownloadedEvent event) {
    if (event.GameEventItem) return;
    // No payload: the lobby reads it as the trophy-road lobby.
    UIFlowManager::OpenElement(UIIds::LobbyPage);
}

void MainPage::OnPlayButtonClick() {
    const std::string reference = GetCurrentTrophyRoadRaceReference();
    // A missing bus also takes the direct path, since the request couldn't be sent and no answer
    // would open the lobby.
    if (!reference.empty() && eventBusScriptable) {
        events::DownloadRaceEvent request;
        request.assetReferences.push_back(engine::AssetReference{reference});
        eventBusScriptable->GetEventBus().DispatchEvent(request);
        return;
    }
    // No payload: the lobby reads it as the trophy-road lobby.
    UIFlowManager::OpenElement(UIIds::LobbyPage);
}

REGISTER_TYPE(MainPage, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.MainPage");
    type.Field("eventBusScriptable", &MainPage::eventBusScriptable, engine::Optional);
    type.Field("_themeApplier", &MainPage::_themeApplier, engine::Optional);
    type.Method("OnPlayButtonClick", &MainPage::OnPlayButtonClick);
}

}  // namespace game
