#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/managers/manager.h"
#include "engine/object/lazy.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "inventory/inventory_events.h"
#include "inventory/resources/inventory_resource.h"
#include "inventory/rewards/reward_model.h"
#include "ui/flow/payload.h"
#include "ui/flow/ui_ids.h"

namespace game {

class CurrencyManager;
class InventoryManager;
class PurchasePrice;
namespace events {
class EventBusScriptable;
}
namespace gamedata {
struct SerializedLootPoolItem;
}
namespace uiflow {
class UIConfig;
}

/// The queue of what the reward page is to show: the losses, the gains of each grant flagged
/// for display as one pack, and every chest those grants opened; with the count of grants since
/// the page last took its snapshot, and the list of screens to reopen once the page closes.
///
/// It hears every grant on the game-wide bus before the inventory writes it, so the snapshot
/// history holds the quantities from before the first queued gain. The queues live with the
/// main scene; the reopen list is the process's and survives scene reloads. Main thread only.
class RewardManager : public AMonoManager {
public:
    /// The gains of one grant, all above 0.
    struct RewardPack {
        std::vector<ResourcePtr> itemModels;
    };

    /// One opened chest as the page shows it: its draw, what its card lists, the list of what
    /// it gave that its cards follow, and the bonus reward the recap may offer.
    class Chest {
    public:
        /// `splitContent` (a training bag) lists every draw apart; otherwise draws of one id
        /// are one entry, and the chest's cards show each currency and gadget's tokens once,
        /// before the items, with a duplicate's gems beside its item.
        Chest(ChestResult result, bool splitContent);

        /// The recap drew the bonus: the reward, its price (negative) and whether a rewarded
        /// video may pay for it instead.
        void SetBonusReward(const gamedata::SerializedLootPoolItem& row);

        bool HasBonusReward() const { return _hasBonusReward; }
        /// The bonus was bought: a recap shown again for the chest offers it no more.
        void MarkBonusClaimed() { _hasBonusReward = false; }
        bool HasRewardedVideoOption() const { return _hasRewardedVideoOption; }
        void SetHasRewardedVideoOption(bool value) { _hasRewardedVideoOption = value; }

        ChestResult chestResult;
        /// What the chest card lists: the drawn items merged by id (without the compensations).
        std::vector<ResourcePtr> mainContent;
        /// This chest's own gains in card order, then its choosable rewards.
        std::vector<ResourcePtr> chestInventoryResources;
        ResourcePtr bonusReward;
        ResourcePtr bonusRewardPrice;
        /// The price's id and amount as the shop names them ("currency_hardcurrency", 20).
        std::string bonusRewardPriceId;
        int32_t bonusRewardPriceAmount = 0;
        /// The same price as the shop checks and spends it.
        std::shared_ptr<PurchasePrice> bonusRewardPurchasePrice;

    private:
        bool _hasBonusReward = false;
        bool _hasRewardedVideoOption = false;
    };

    /// A screen to open once the page closes, with its payload; `fromInter` shows an
    /// interstitial at `interLocation` first.
    struct ConfigToReopen {
        engine::Ref<uiflow::UIConfig> config;
        uiflow::Payload payload;
        bool fromInter = false;
        std::string interLocation;
    };

    static RewardManager* Instance();

    int32_t SnapshotOffset() const { return _snapshotOffset; }
    void ResetSnapshotOffset() { _snapshotOffset = 0; }

    /// The next pack with at least one item; empty packs on the way are dropped.
    std::optional<RewardPack> GetNextReward();
    ResourcePtr GetNextLoss();
    std::optional<Chest> GetNextChest();
    size_t CurrentRewardCount() const { return _rewards.size(); }
    size_t CurrentLossCount() const { return _losses.size(); }
    size_t CurrentChestCount() const { return _chests.size(); }

    void AddRewards(std::vector<ResourcePtr> items);
    void AddLosses(const std::vector<ResourcePtr>& items);
    /// Queues a chest that gave something; a training bag's draws stay apart.
    void AddChest(const ChestResult& result);
    /// True when a queued chest drew a choosable reward.
    bool CurrentRewardHasChoosables() const;

    /// Opens the page over what is queued ("is_choosable" told to the flow's analytics).
    void OpenRewardPage();

    /// Whether the page lists this resource; the list form is true when any passes without
    /// all currencies.
    static bool ShouldAddRewardToRewardDisplay(const ResourcePtr& resource,
                                               bool allowAllCurrencies);
    static bool ShouldAddRewardToRewardDisplay(const std::vector<ResourcePtr>& resources);

    /// Registers a screen to reopen after the page. The first record of a screen wins; an id
    /// without a config is ignored.
    static void AddUIConfigToReopen(uiflow::UIIds id, uiflow::Payload payload = {});
    static void AddUIConfigToReopen(uiflow::UIConfig& config, uiflow::Payload payload = {});
    static void AddUIConfigToReopen(ConfigToReopen record);
    static void ClearUIConfigsToReopen();
    static const std::vector<ConfigToReopen>& ConfigsToReopen();
    /// Opens the registered screens in order and forgets them; false when there are none.
    static bool TryReopenSavedUIConfigs();

    /// Handles one grant before it is written.
    void OnBeforeInventoryAdd(BeforeInventoryAddEvent event);

    engine::Ref<events::EventBusScriptable> _eventBusScriptable;

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    REFLECT(RewardManager);

    int32_t _snapshotOffset = 0;
    std::deque<RewardPack> _rewards;
    std::deque<ResourcePtr> _losses;
    std::deque<Chest> _chests;
    engine::Lazy<CurrencyManager> _currencyManager;
    engine::Lazy<InventoryManager> _inventoryManager;
    bool _subscribed = false;
};

/// One rarity of chest: its order, name and chest picture.
class RewardRarity : public engine::Object {
public:
    std::string LocalizedDisplayName() const;
    /// 0 for the same asset, 1 against none, else by `uniqueId`.
    int CompareTo(const RewardRarity* other) const;

    int32_t uniqueId = 1;
    int32_t _drawCount = 0;
    int32_t _baseGold = 0;
    float _randomRangeGold = 0;
    int32_t _minimumTokenValue = 0;
    std::string _displayName;
    std::string chestSprite;

private:
    REFLECT(RewardRarity);
};

}  // namespace game
