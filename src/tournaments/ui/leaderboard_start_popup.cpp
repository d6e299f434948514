/*
 * Presents the leaderboard period that is about to be joined and starts it through the manager.
 * OnOpen fills the labels from the current leaderboard, and OnStart hands the group to the manager
 * as a background task. The start button's state links the two methods: OnStart locks it, and the
 * next OnOpen releases it.
 */
#include "tournaments/ui/leaderboard_start_popup.h"

#include "engine/reflect/type_registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "extensions/tasks/tasks_extensions.h"
#include "tournaments/leaderboard_manager.h"
#include "tournaments/tournament_helper.h"
#include "ui/flow/localization/localize.h"

namespace game::tournaments {

void LeaderboardStartPopup::Awake() {
    // This override replaces the base method, so the base's own setup has to be called explicitly.
    AUIFlowBehaviour::Awake();
    if (startButton) startButton->onClick.Add(this, &LeaderboardStartPopup::OnStart);
}

void LeaderboardStartPopup::OnOpen(const uiflow::Payload&) {
    // Done ahead of the early return below, so the button is usable again after an earlier start
    // even if there is no leaderboard to describe.
    if (startButton) startButton->SetInteractable(true);
    LeaderboardManager* manager = LeaderboardManager::Instance();
    LeaderboardGroup* group = manager ? manager->leaderboardGroup.Get() : nullptr;
    LeaderboardData* leaderboard = group ? group->CurrentLeaderboard() : nullptr;
    if (!leaderboard) return;
    if (titleText) titleText->SetText(uiflow::Localize::Translate(leaderboard->DisplayName()));
    if (descriptionText) descriptionText->SetText(uiflow::Localize::Translate(leaderboard->LeaderboardDescription()));
    if (playersText) {
        std::string players = uiflow::Localize::Translate("LEADERBOARD_PLAYERS");
        // For a field of 20, "{0} players" becomes "20 players".
        TournamentHelper::ReplaceAll(players, "{0}", std::to_string(leaderboard->NumberOfPlayers()));
        playersText->SetText(players);
    }
    if (timeText) {
        std::string ends = uiflow::Localize::Translate("LEADERBOARD_ENDS_IN");
        TournamentHelper::ReplaceAll(ends, "{0}", manager->GetRemainingTimeString(*group));
        timeText->SetText(ends);
    }
    // An empty icon name leaves the sprite that is already there.
    if (icon && !leaderboard->LeaderboardIcon().empty()) icon->SetSprite(leaderboard->LeaderboardIcon());
}

void LeaderboardStartPopup::OnStart() {
    LeaderboardManager* manager = LeaderboardManager::Instance();
    if (!manager || !manager->leaderboardGroup) {
        // Without a group there is nothing to start, so the popup closes itself instead of staying
        // open with a button that has no effect.
        uiflow::UIFlowManager::CloseElement(uiflow::UIIds::PopupTournamentStart);
        return;
    }
    // Locked before the task begins, since the task may outlast this click and a second tap would
    // start the leaderboard again.
    if (startButton) startButton->SetInteractable(false);
    // The manager closes this popup and opens the running leaderboard once the field is in.
    pellwick::extensions::TasksExtensions::HandleBackgroundException(
        manager->OnStartLeaderboard(manager->leaderboardGroup.Get()));
}

REGISTER_TYPE(LeaderboardStartPopup, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Tournaments.LeaderboardStartPopup");
    type.Field("titleText", &LeaderboardStartPopup::titleText);
    type.Field("descriptionText", &LeaderboardStartPopup::descriptionText);
    type.Field("playersText", &LeaderboardStartPopup::playersText);
    type.Field("timeText", &LeaderboardStartPopup::timeText);
    type.Field("icon", &LeaderboardStartPopup::icon, engine::Optional);
    type.Field("startButton", &LeaderboardStartPopup::startButton);
}

}  // namespace game::tournaments
