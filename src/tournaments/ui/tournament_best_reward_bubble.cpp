/*
 * Decides on each opening of the leaderboard popup whether the reward bubble is due, draws a
 * reward for it and reveals it a second later. OnOpen runs the steps in order: ConsumeDue checks
 * and records the step, ShowReward fills in the picture and quantity, and ShowLater makes the
 * group visible. Closing the popup stops a reveal still waiting and hides the bubble.
 */
#include "tournaments/ui/tournament_best_reward_bubble.h"

#include <charconv>

#include "core/data/game_services.h"
#include "core/managers/game_manager.h"
#include "core/resources/resource_asset_center.h"
#include "data/cloud/data_cache.h"
#include "engine/animation/animator.h"
#include "engine/async/scheduler.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/loot/loot_pool_item_selector.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "tournaments/tournament.h"

namespace game::tournaments {

namespace {

/// The step start saved as decimal text; nothing when the text is not a whole number.
std::optional<int64_t> ParseStart(const std::string& text) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses text with anything after the digits, such as "12a", which from_chars
    // alone would read as 12. Empty text and numbers too large for 64 bits fail through the error
    // code.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

bool TournamentBestRewardBubble::ConsumeDue(const Tournament& tournament) {
    TournamentClockTimer* timer = tournament.CurrentStepTimer();
    if (!timer) return false;
    // The start time stands for the step: a new step starts at another time, so its value no
    // longer matches the saved one.
    const int64_t start = timer->StartTime();
    const std::string saved = PreferencesMigration::GetString(LAST_DAY_KEY);
    // A damaged text counts as another step: the bubble shows and the text is written anew.
    if (!saved.empty() && ParseStart(saved) == start) return false;
    // The check writes as well as reads, so asking twice within one step answers true and then
    // false. Call it only when the bubble is really about to be shown.
    if (pellwick::data::DataCache* cache = GameServices::DataCache())
        cache->SetStringInFile(LAST_DAY_KEY, std::to_string(start), true);
    return true;
}

void TournamentBestRewardBubble::OnOpen(const uiflow::Payload& payload) {
    // Only a payload holding a TournamentPtr is handled; any other kind, or a null tournament,
    // leaves the bubble as it stands.
    const auto* tournament = payload ? payload.TryAs<TournamentPtr>() : nullptr;
    if (!tournament || !*tournament) return;
    if (!ConsumeDue(**tournament)) {
        Hide();
        return;
    }
    if (!ShowReward(**tournament)) return;
    // A reveal left from an earlier opening is stopped first, so that just one is waiting.
    _showRoutine.Stop();
    _showRoutine = ShowLater();
}

void TournamentBestRewardBubble::OnClose(const uiflow::Payload&) {
    // Without this, closing within the first second would let the waiting routine show the bubble
    // after the popup has gone.
    _showRoutine.Stop();
    Hide();
}

bool TournamentBestRewardBubble::ShowReward(const Tournament& tournament) {
    const auto data = gamedata::GameDataLoader::GetGameData();
    gamedata::SerializedLootPoolItem row;
    // Made on the first draw and kept, so later draws go through the same selector.
    if (!_selector) _selector = std::make_shared<gamedata::LootPoolItemSelector>();
    // The order matters: the pool is read only when game data is there, and the row only after a
    // successful pick.
    if (!data ||
        !_selector->TryPickLootFromPool(data->LootPoolConfig(), tournament.Data().BestRewardPoolId, row,
                                        gamedata::AvailabilitySource::Default, true) ||
        !row.REWARD_ID || row.REWARD_ID->empty()) {
        Hide();
        return false;
    }
    const ResourcePtr resource = InventoryResourceFactory::ResourceFromResourceId(*row.REWARD_ID, row.Quantity());
    if (!resource) {
        Hide();
        return false;
    }
    if (bestRewardQuantity)
        bestRewardQuantity->SetText(resource->Quantity() >= 2 ? "x" + std::to_string(resource->Quantity()) : "");
    GameManager* game = GameManager::Instance();
    ResourceAssetCenter* center = game ? game->resourceAssetCenter() : nullptr;
    if (bestRewardImage && center)
        if (const auto* sprite = center->GetSpriteByResourceId(resource->ResourceId()))
            bestRewardImage->SetSprite(sprite->name);
    // Success fills in the content but does not touch the group's alpha; ShowLater does that.
    return true;
}

engine::Routine TournamentBestRewardBubble::ShowLater() {
    co_await engine::Delay(std::chrono::duration<double>(1.0));
    if (canvasGroup) {
        canvasGroup->SetAlpha(1);
        canvasGroup->SetInteractable(true);
        canvasGroup->SetBlocksRaycasts(true);
    }
    if (bubbleAnimation && !bubbleClip.empty()) bubbleAnimation->Play(bubbleClip);
}

void TournamentBestRewardBubble::Hide() {
    // Stopped before the group is tested, so the clip ends even when no canvas group is set.
    if (bubbleAnimation) bubbleAnimation->Stop();
    if (!canvasGroup) return;
    canvasGroup->SetAlpha(0);
    // Turned off along with the alpha, so that the invisible bubble does not take touches meant
    // for what lies under it.
    canvasGroup->SetInteractable(false);
    canvasGroup->SetBlocksRaycasts(false);
}

REGISTER_TYPE(TournamentBestRewardBubble, uiflow::AUIFlowBehaviour) {
    type.FullName("Game.Tournaments.TournamentBestRewardBubble");
    type.Field("bestRewardImage", &TournamentBestRewardBubble::bestRewardImage);
    type.Field("bestRewardQuantity", &TournamentBestRewardBubble::bestRewardQuantity);
    type.Field("canvasGroup", &TournamentBestRewardBubble::canvasGroup);
    type.Field("bubbleAnimation", &TournamentBestRewardBubble::bubbleAnimation);
    type.Field("bubbleClip", &TournamentBestRewardBubble::bubbleClip);
}

}  // namespace game::tournaments
