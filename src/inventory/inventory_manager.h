#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/managers/manager.h"
#include "engine/base/ordered_map.h"
#include "engine/object/ref.h"
#include "engine/reflect/reflect.h"
#include "inventory/inventory_events.h"
#include "inventory/resources/inventory_resource.h"

namespace pellwick::data::inventory {
class PlayerInventoryService;
}
namespace game::events {
class EventBusScriptable;
}
namespace game::gamedata {
class LootPoolItemSelector;
struct SerializedLootPoolItem;
enum class AvailabilitySource : int32_t;
}  // namespace game::gamedata

namespace game {

struct ChestResult;
class InventoryManagerAnalytics;
class RewardsModelFactory;
class UserDataSnapshotsManager;

/// The narrow view of the inventory that save migrations receive.
class IInventoryManager {
public:
    virtual ~IInventoryManager() = default;
    virtual int32_t GetQuantity(const std::string& resourceId) = 0;
    virtual int32_t GetQuantity(const IInventoryResource& resource) = 0;
    virtual void SetQuantity(const std::string& resourceId, int32_t quantity) = 0;
    virtual void SetQuantity(const IInventoryResource& resource, int32_t quantity) = 0;
    virtual void AddResourceToInventory(ResourcePtr resource,
                                        const RewardsVisibilityParams& visibility,
                                        InventoryAnalyticsParams analytics) = 0;
};

/// The game's one front to the player's possessions, over the player inventory service.
///
/// Reads and sets the quantity of any resource id, keeps an all-time maximum ("_max") of the
/// listed ids, relays every change of the service to the game-wide bus, and is the single path
/// through which rewards are granted and prices spent (a spend is a negative quantity).
///
/// A grant, in one call on the main thread: duplicated collectibles gain a gems compensation,
/// the rewards model factory resolves the list, a snapshot is kept, `BeforeInventoryAddEvent`,
/// one write per resource each with `InventoryItemAddedEvent`, pack analytics, an upload every
/// tenth grant, `AfterInventoryAddEvent`, one save of the local store. Every write of a grant and
/// of its listeners lands in memory before the one save, a commit of the saves, so a kill leaves
/// them wholly before or wholly after the grant. Listeners run synchronously inside it and may
/// grant again.
///
/// A data-asset manager that outlives the main scene; `Instance` is the started one.
class InventoryManager;

/// A hold on the inventory's reward events (`InventoryManager::HoldRewardEvents`), let go when
/// it goes; a manager gone meanwhile is not touched.
class RewardEventsHold {
public:
    explicit RewardEventsHold(InventoryManager& inventory);
    ~RewardEventsHold();
    RewardEventsHold(RewardEventsHold&& other) noexcept;
    RewardEventsHold(const RewardEventsHold&) = delete;
    RewardEventsHold& operator=(const RewardEventsHold&) = delete;
    RewardEventsHold& operator=(RewardEventsHold&&) = delete;

private:
    engine::Ref<InventoryManager> _inventory;
};

/// A hold on the saves of grants (`InventoryManager::HoldGrantSaves`): the grants made while it
/// lives leave their save to it, and the last hold to go saves once.
class GrantSaveHold {
public:
    explicit GrantSaveHold(InventoryManager& inventory);
    ~GrantSaveHold();
    GrantSaveHold(GrantSaveHold&& other) noexcept;
    GrantSaveHold(const GrantSaveHold&) = delete;
    GrantSaveHold& operator=(const GrantSaveHold&) = delete;
    GrantSaveHold& operator=(GrantSaveHold&&) = delete;

private:
    engine::Ref<InventoryManager> _inventory;
};

class InventoryManager : public AScriptableManager, public IInventoryManager {
public:
    static InventoryManager* Instance();

    // Reading. An empty id, or a service not found or not started, logs and answers 0.
    int32_t GetQuantity(const std::string& resourceId) override;
    int32_t GetQuantity(const IInventoryResource& resource) override;
    bool HasMaxValue(const std::string& itemName) const;
    /// The "_max" entry of a tracked id, else 0.
    int32_t GetMaxQuantity(const std::string& itemName);
    int32_t GetMaxQuantity(const IInventoryResource& resource);

    // Setting: no event, no analytics, not a grant.
    void SetQuantity(const std::string& resourceId, int32_t quantity, bool hasMax);
    void SetQuantity(const std::string& resourceId, int32_t quantity) override;
    void SetQuantity(const IInventoryResource& resource, int32_t quantity) override;
    /// Stores the quantity of the resource itself, keyed by its id.
    void SetQuantity(const IInventoryResource& resource);
    void SetDefaultItemQuantity(const std::string& itemId, int32_t quantity);
    /// Sets a quantity in memory only, for the next write of the inventory to store. A claim
    /// sets its record this way (the level collected, the chest opened) just before its grant,
    /// so that the grant's one write holds the reward and the record that it was given: a kill
    /// then leaves both or neither, and the reward is never granted twice.
    void SetQuantityWithNextWrite(const std::string& resourceId, int32_t quantity);
    /// For a tracked id: sets its "_max" entry, lower or higher.
    void SetMaxQuantity(const std::string& itemName, int32_t maxQuantity, bool saveInventory);
    /// For a tracked id: raises its "_max" entry to its quantity when that is higher.
    void UpdateMaxQuantity(const std::string& itemName, bool saveInventory);

    // Granting.
    /// The grant path; `resources` is extended in place with the compensation resources.
    void AddResourcesToInventory(std::vector<ResourcePtr>& resources,
                                 const RewardsVisibilityParams& visibility,
                                 InventoryAnalyticsParams analytics);
    void AddResourceToInventory(ResourcePtr resource, const RewardsVisibilityParams& visibility,
                                InventoryAnalyticsParams analytics) override;
    /// While the hold lives, every grant carries `enqueueRewards` in its events, whatever its
    /// caller asked. Holds nest.
    [[nodiscard]] RewardEventsHold HoldRewardEvents();
    bool RewardEventsHeld() const { return _rewardEventHolds > 0; }
    /// While the hold lives, grants leave their save to it: several grants that pay one thing
    /// (a frame and its reward) reach the disk in one commit, and a kill keeps all or none.
    /// Holds nest.
    [[nodiscard]] GrantSaveHold HoldGrantSaves() { return GrantSaveHold(*this); }
    void AddChosenItemToInventory(ResourcePtr chosen, ResourcePtr rejected, int32_t choosableId,
                                  int32_t chooseIndex);
    void AddForcedChosenItemToInventory(ResourcePtr chosen);
    /// A draw from a chest's bonus pool, with the multiplier; false without a bonus reward.
    bool TryGenerateBonusReward(const ChestResult& chestResult,
                                gamedata::SerializedLootPoolItem& serializedLootPoolItem);
    bool TryGenerateChoosableRewards(
        const std::string& poolId,
        std::vector<gamedata::SerializedLootPoolItem>& serializedLootPoolItems,
        gamedata::AvailabilitySource availabilitySource);
    /// Replaces the rewards model factory by one over `selector`.
    void InitLootPoolItemSelector(std::shared_ptr<gamedata::LootPoolItemSelector> selector);
    /// True for an amount a spend may take; false, with an error that names `what`, for a
    /// negative or non-finite one, which would pay the player instead. Every path that spends a
    /// price it did not count itself (a table's, a popup's) asks this first and changes nothing
    /// when it is false.
    static bool IsSpendableAmount(double amount, std::string_view what);
    /// Whether a list carries the store-purchase marker.
    static bool IsFromIAP(const std::vector<ResourcePtr>& resources);

    // Duplicates.
    static bool CanBeCompensated(const IInventoryResource* resource);
    bool WillBeCompensated(const IInventoryResource* resource);
    static bool AlreadyInsideResources(const std::vector<ResourcePtr>& resources, size_t toIndex,
                                       const IInventoryResource& currentResource);
    /// The gems compensation of every duplicated collectible of the list, in list order.
    std::vector<ResourcePtr> GetDuplicatedItems(const std::vector<ResourcePtr>& resources);
    void AddDuplicatedResource(ResourcePtr resource);
    bool IsDuplicated(const ResourcePtr& resource) const;
    void AddFromDuplicatedResourceId(ResourcePtr resource, const std::string& fromResourceId);
    std::optional<std::string> IsFromDuplicatedResourceId(const ResourcePtr& resource) const;
    void ResetDuplicatedItems();

    /// Consumes a forced-remote order placed on the back end by writing -1.
    void DisableForceRemoteInventoryIfNeeded();

    void DoDestroy() override;
    void DoApplicationPause();
    void DoApplicationQuit();

    /// Makes ready, ahead of a grant that a coming moment makes (the race's finish), the room
    /// that the grant's own records are made in: the inventory's entries and upload marks for
    /// resources new to it, its snapshot of the inventory, its model (and the rewards factory,
    /// when no grant has made it yet), and the saved texts it compares its saves with. Grants
    /// nothing.
    void KeepRoomForGrant();

    InventoryManagerAnalytics* Analytics() const { return _inventoryManagerAnalytics.get(); }
    /// The factory the grants make their models with; null until a selector or a grant (or
    /// `KeepRoomForGrant`) makes it.
    RewardsModelFactory* RewardsFactory() const { return _rewardsModelFactory.get(); }
    int32_t CurrentBatchCount() const { return _currentBatchCount; }

    static constexpr const char* FORCE_REMOTE_INVENTORY = "force_remote_inventory";

    int32_t inventoryBatchCountBeforeUpload = 10;
    std::vector<std::string> resourcesWithMaxQuantity;
    engine::Ref<events::EventBusScriptable> eventBusScriptable;
    engine::Ref<UserDataSnapshotsManager> userDataSnapshotsManager;

protected:
    void OnStart() override;

private:
    REFLECT(InventoryManager);

    pellwick::data::inventory::PlayerInventoryService* Service();
    events::EventBus* Bus();
    void AddQuantity(const ResourcePtr& resource, const RewardModel& model,
                     const InventoryAnalyticsParams& analytics, bool save);
    /// For a tracked id: raises its "_max" entry, unsaved, to the quantity about to be written,
    /// so that the write that follows saves both. A maximum raised after the write would miss
    /// it, and a kill before the next save would lose it for good.
    void RaiseMaxQuantityBeforeWrite(const std::string& itemName, int32_t quantity);
    /// The id of a resource's "_max" entry, made once per id.
    const std::string& MaxKey(const std::string& itemName);
    bool IsSingleCurrencySpend(const std::vector<ResourcePtr>& resources) const;
    void OnAnyItemChanged(const std::string& resourceId, int32_t change, int32_t balance);
    friend class RewardEventsHold;
    friend class GrantSaveHold;
    /// The save that ends a grant: everything the grant and its listeners changed, as one commit.
    void SaveGrants();
    /// Makes the rewards factory when none is installed, as a new selector does.
    void MakeRewardsModelFactory();

    engine::Ref<pellwick::data::inventory::PlayerInventoryService> _playerInventoryService;
    std::shared_ptr<InventoryManagerAnalytics> _inventoryManagerAnalytics;
    std::shared_ptr<RewardsModelFactory> _rewardsModelFactory;
    int32_t _currentBatchCount = 0;
    /// A batch of grants is complete: the save that ends the grant sends the inventory too.
    bool _uploadDue = false;
    int32_t _grantDepth = 0;
    int32_t _rewardEventHolds = 0;
    int32_t _saveHolds = 0;
    std::vector<ResourcePtr> isDuplicated;
    std::unordered_map<ResourcePtr, std::string, ResourceHash, ResourceEqual>
        fromDuplicatedResourceId;
    std::pair<std::string, int32_t> _defaultModelCached;
    std::unordered_map<std::string, std::string, engine::OrderedHash<std::string>, std::equal_to<>>
        _maxKeys;
    bool _listening = false;
};

}  // namespace game
