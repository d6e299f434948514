/*
 * Fills a special-offer tile and keeps its countdown and click in step with the offer it stands
 * for. The two Show methods store the offer, its id and the click action, which UpdateUI,
 * StillInProgress and OnClick read later, so Show has to run first. For generic themes the picture
 * arrives separately: GetBestOfferReward ranks the contents, GetBestOfferRewardSprite turns the
 * winner into a sprite name, and ShowBestReward applies it.
 */
#include "shop/shop_offer_widget.h"

#include "collection/skins/skin_service.h"
#include "core/analytics/custom_analytics_manager.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "core/resources/resource_asset_center.h"
#include "core/time/time_manager.h"
#include "engine/reflect/type_registry.h"
#include "engine/render/sprite.h"
#include "engine/scene/scene_object.h"
#include "engine/text/unicode.h"
#include "engine/ui/graphic.h"
#include "events/offers/rolling_offers.h"
#include "gadgets/equipment.h"
#include "gadgets/equipment_manager.h"
#include "inventory/resources/resource_kinds.h"
#include "rewards/widgets/reward_display_helpers.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"
#include "shop/offer_layout.h"

namespace game {

using pellwick::logging::ZemLog;

void ShopOfferWidget::Show(const std::shared_ptr<events::RollingOfferItem>& offer,
                           const gamedata::SpecialOfferData& row, ClickAction onClick) {
    _offer = offer;
    // A tile can be shown without a running offer: the id then comes from the table row, so a
    // click still reports which offer it was, while the countdown stays blank.
    _offerId = offer ? offer->Id() : row.OfferId;
    ApplyTheme(row.ThemeName());
    if (_bestOfferHolder) _bestOfferHolder->UpdateUI(&row);
    if (rewardImage) {
        if (IsGenericOfferTheme(row.ThemeName())) {
            // Not awaited, so the rest of Show does not depend on the picture. The coroutine takes
            // its own copy of the row, because the caller's reference may be gone when it resumes.
            ShowBestReward(row);
        } else {
            rewardImage->SetEnabled(false);
        }
    }
    _onClickAction = std::move(onClick);
    // Reads _offer, so it has to follow the assignment above; the tile is activated only after its
    // texts are set.
    UpdateUI();
    GetSceneObject().SetActive(true);
}

// Repeats the base steps instead of calling the base Show, which would also apply the row's theme
// and could start loading a reward picture.
void SquadOfferWidget::Show(const std::shared_ptr<events::RollingOfferItem>& offer,
                            const gamedata::SpecialOfferData& row, ClickAction onClick) {
    _offer = offer;
    _offerId = offer ? offer->Id() : row.OfferId;
    if (_bestOfferHolder) _bestOfferHolder->UpdateUI(&row);
    // No sprite is chosen here: the image stays visible only if it already carries one, and an
    // empty sprite name hides it.
    if (rewardImage) rewardImage->SetEnabled(!rewardImage->SpriteName().empty());
    _onClickAction = std::move(onClick);
    UpdateUI();
    GetSceneObject().SetActive(true);
}

// The task belongs to the widget (its first argument) and ends with it.
engine::Task<void> ShopOfferWidget::ShowBestReward(gamedata::SpecialOfferData row) {
    const std::optional<std::string> sprite = co_await GetBestOfferRewardSprite(std::move(row));
    // Show tested this before the wait; it is tested again because the image may have gone by the
    // time the sprite name arrives.
    if (!rewardImage) co_return;
    if (sprite && !sprite->empty()) {
        rewardImage->SetSprite(*sprite);
        rewardImage->SetEnabled(true);
    } else {
        rewardImage->SetEnabled(false);
    }
}

void ShopOfferWidget::UpdateUI() {
    if (!remainingTime) return;
    events::RollingTimer* timer = _offer ? _offer->Timer() : nullptr;
    remainingTime->SetText(timer ? TimeManager::FormatTimeShort(timer->GetRemainingSeconds())
                                 : std::string());
}

// An offer without a timer, or a tile without an offer, counts as not in progress.
bool ShopOfferWidget::StillInProgress() const {
    events::RollingTimer* timer = _offer ? _offer->Timer() : nullptr;
    return timer && timer->IsInProgress();
}

void ShopOfferWidget::OnClick() {
    // The click is reported to analytics even when no action was given.
    if (_onClickAction) _onClickAction(_offerId);
    if (auto* analytics = RunningManager<CustomAnalyticsManager>())
        analytics->OnWidgetClickEvent(Location, _offerId);
}

bool ShopOfferWidget::IsGenericOfferTheme(const std::string& themeName) {
    if (themeName.empty()) {
        ZemLog::Error(LOG_EMITTER, "Theme name is empty");
        return false;
    }
    // A match anywhere in the name is enough: "SummerGeneric2" becomes "summergeneric2", which
    // contains "generic", so it counts.
    return engine::ToLower(themeName).find(engine::ToLower(GenericOfferTheme)) !=
           std::string::npos;
}

// Each pass scans the whole list for one rank, so rank beats position and position only breaks
// ties. With a training pack, a chest and a skin in that order, the first pass returns the skin;
// without the skin, the second returns the chest.
ResourcePtr ShopOfferWidget::GetBestOfferReward(const gamedata::SpecialOfferData& row) {
    const auto& contents = row.SerializedSpecialOfferContents;
    if (contents.empty()) {
        ZemLog::Error(LOG_EMITTER, "Not enough items in offer " + row.OfferId +
                                       ", there seem to be 0 items in this offer");
        return nullptr;
    }
    std::vector<ResourcePtr> rewards;
    for (const auto& line : contents) rewards.push_back(line.Reward());
    for (const ResourcePtr& reward : rewards) {
        if (As<SkinInventoryResource>(reward) || As<EquipmentTokenInventoryResource>(reward) ||
            As<EmojiInventoryResource>(reward))
            return reward;
    }
    for (const ResourcePtr& reward : rewards) {
        if (As<ChestInventoryResource>(reward)) return reward;
    }
    for (const ResourcePtr& reward : rewards) {
        if (As<TrainingPackInventoryResource>(reward)) return reward;
    }
    return rewards.front();
}

engine::Task<std::optional<std::string>> ShopOfferWidget::GetBestOfferRewardSprite(
    gamedata::SpecialOfferData row) {
    const ResourcePtr reward = GetBestOfferReward(row);
    if (!reward) co_return std::nullopt;
    // The one branch that waits; the row is held by value so that it outlives the suspension.
    if (As<SkinInventoryResource>(reward)) {
        auto* skins = pellwick::services::ServicesManager::Instance()
                          .GetService<SkinService>(true);
        if (!skins) co_return std::nullopt;
        co_return co_await skins->GetSprite(reward->ResourceId());
    }
    if (As<EquipmentTokenInventoryResource>(reward)) {
        EquipmentManager* gadgets = EquipmentManager::Instance();
        const auto gadget = gadgets ? gadgets->GetEquipmentByStringId(reward->ResourceId()) : nullptr;
        if (!gadget) co_return std::nullopt;
        co_return gadget->FullIcon();
    }
    // Serves every remaining kind, emojis included although they rank with skins and gadget tokens
    // in the choice above.
    GameManager* game = GameManager::Instance();
    ResourceAssetCenter* center = game ? game->resourceAssetCenter() : nullptr;
    const ResourceAssetCenter::SpritePtr sprite =
        center ? center->GetSpriteByResourceId(reward->ResourceId()) : nullptr;
    if (!sprite) co_return std::nullopt;
    co_return sprite->name;
}

REGISTER_TYPE(ShopOfferWidget, UiWidget) {
    type.FullName("Game.Shop.ShopOfferWidget");
    type.Field("remainingTime", &ShopOfferWidget::remainingTime, engine::Optional);
    type.Field("_bestOfferHolder", &ShopOfferWidget::_bestOfferHolder, engine::Optional);
    type.Field("rewardImage", &ShopOfferWidget::rewardImage, engine::Optional);
}

REGISTER_TYPE(SquadOfferWidget, ShopOfferWidget) { type.FullName("Game.Shop.Ui.SquadOfferWidget"); }

}  // namespace game
