/*
 * Shows the outcome of a finished leaderboard period and passes the player's choice back to the
 * manager. Awake attaches the two button handlers once, while OnOpen rewrites texts and visibility
 * at each opening. No state is kept between opening and click: the handlers fetch the manager and
 * its group again, and both end in OnEndLeaderboard, told apart by its flag.
 */
#include "tournaments/ui/leaderboard_end_popup.h"

#include <string>

#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets/button.h"
#include "inventory/rewards/leaderboard_reward.h"
#include "inventory/rewards/resource_center.h"
#include "rewards/displayer/resource_displayer.h"
#include "tournaments/leaderboard_manager.h"
#include "tournaments/tournament_helper.h"
#include "ui/flow/localization/localize.h"

namespace game::tournaments {

void LeaderboardEndPopup::Awake() {
    AUIFlowBehaviour::Awake();
    if (claimButton) claimButton->onClick.Add(this, &LeaderboardEndPopup::OnClaim);
    if (doubleButton) doubleButton->onClick.Add(this, &LeaderboardEndPopup::OnDouble);
}

void LeaderboardEndPopup::OnOpen(const uiflow::Payload&) {
    LeaderboardManager* manager = LeaderboardManager::Instance();
    LeaderboardGroup* group = manager ? manager->leaderboardGroup.Get() : nullptr;
    LeaderboardData* leaderboard = group ? group->CurrentLeaderboard() : nullptr;
    // Past this point manager and group are known to be set as well, because the leaderboard was
    // reached through them.
    if (!leaderboard) return;
    if (titleText) titleText->SetText(uiflow::Localize::Translate(leaderboard->DisplayName()));
    const int32_t position = manager->PlayerPosition(*group);
    if (rankText) {
        std::string rank = uiflow::Localize::Translate("LEADERBOARD_FINAL_RANK");
        // With a translation of "Rank {0}" and position 3 the label reads "Rank 3".
        TournamentHelper::ReplaceAll(rank, "{0}", std::to_string(position));
        rankText->SetText(rank);
    }
    // Null means that the position earns nothing; the displayer and the double button are then
    // both hidden.
    const LeaderboardRewardElement* reward = LeaderboardManager::GetRewardFromPosition(position, *leaderboard, true);
    if (rewardDisplayer) {
        rewardDisplayer->GetSceneObject().SetActive(reward != nullptr);
        if (reward) rewardDisplayer->Set(reward->resourceId, reward->resourceQuantity);
    }
    // Doubling needs a reward with a price.
    const int32_t price = manager->GetPlayerRewardPrice(*group);
    if (doubleButton) doubleButton->GetSceneObject().SetActive(reward && price != ResourceCenter::MISSING_PRICE);
    if (priceText) priceText->SetText(std::to_string(price));
}

void LeaderboardEndPopup::OnClaim() {
    LeaderboardManager* manager = LeaderboardManager::Instance();
    // True takes the reward as it stands, and OnDouble passes false for the doubled one. The group
    // is tested again because time has passed since OnOpen.
    if (manager && manager->leaderboardGroup) manager->OnEndLeaderboard(*manager->leaderboardGroup, true);
}

void LeaderboardEndPopup::OnDouble() {
    LeaderboardManager* manager = LeaderboardManager::Instance();
    if (manager && manager->leaderboardGroup) manager->OnEndLeaderboard(*manager->leaderboardGroup, false);
}

// Fields are registered under these strings, so renaming a member does not change its registered
// name.
REGISTER_TYPE(LeaderboardEndPopup, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Tournaments.LeaderboardEndPopup");
    type.Field("titleText", &LeaderboardEndPopup::titleText);
    type.Field("rankText", &LeaderboardEndPopup::rankText);
    type.Field("rewardDisplayer", &LeaderboardEndPopup::rewardDisplayer);
    type.Field("claimButton", &LeaderboardEndPopup::claimButton);
    type.Field("doubleButton", &LeaderboardEndPopup::doubleButton);
    type.Field("priceText", &LeaderboardEndPopup::priceText);
}

}  // namespace game::tournaments
