/*
 * Writes the crowns won and the player's present rank into two labels when opened with a crowns
 * announcement; any other payload leaves both texts as they were.
 */
#include "tournaments/ui/home_crowns_popup.h"

#include <string>

#include "engine/reflect/type_registry.h"
#include "engine/ui/text.h"
#include "tournaments/leaderboard_manager.h"
#include "tournaments/tournament_helper.h"
#include "ui/flow/localization/localize.h"

namespace game::tournaments {

void HomeCrownsPopup::OnOpen(const uiflow::Payload& payload) {
    const auto* announcement = payload ? payload.TryAs<LeaderboardCrownsAnnouncement>() : nullptr;
    if (!announcement) return;
    if (crownsText) crownsText->SetText("+" + std::to_string(announcement->crowns));
    LeaderboardManager* manager = LeaderboardManager::Instance();
    // The crowns are already written here, so a missing manager or group costs only the rank text.
    if (!rankText || !manager || !manager->leaderboardGroup) return;
    std::string rank = uiflow::Localize::Translate("LEADERBOARD_RANK_NOW");
    const std::string position = std::to_string(manager->PlayerPosition(*manager->leaderboardGroup));
    // The translation decides where the number stands: at position 7, its "{0}" becomes "7".
    TournamentHelper::ReplaceAll(rank, "{0}", position);
    rankText->SetText(rank);
}

REGISTER_TYPE(HomeCrownsPopup, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Tournaments.HomeCrownsPopup");
    type.Field("crownsText", &HomeCrownsPopup::crownsText);
    type.Field("rankText", &HomeCrownsPopup::rankText);
}

}  // namespace game::tournaments
