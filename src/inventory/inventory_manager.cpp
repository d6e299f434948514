/*
 * Reads and writes the player's item quantities through PlayerInventoryService and turns a list of
 * resources into one grant. AddResourcesToInventory adds compensation for duplicates, has the
 * rewards factory build a model, writes the model's server resources and dispatches an event
 * before and after. _grantDepth and _saveHolds decide when SaveGrants runs, so that nested grants
 * are committed with the outer one. OnStart has to run before any grant, since it makes the
 * analytics object the grant path uses. Changes reported by the service are passed on to the event
 * bus by OnAnyItemChanged.
 */
#include "inventory/inventory_manager.h"

#include <cmath>

#include "core/data/game_services.h"
#include "core/events/event_bus_scriptable.h"
#include "data/inventory/player_inventory_service.h"
#include "engine/async/main_thread.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/number_format.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/loot/loot_pool_item_selector.h"
#include "inventory/currencies/currency_manager.h"
#include "inventory/inventory_manager_analytics.h"
#include "inventory/inventory_store.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "inventory/rewards/resource_center.h"
#include "inventory/rewards/rewards_model_factory.h"
#include "inventory/user_data_snapshots.h"
#include "services/core/services_manager.h"
#include "services/logging/zem_log.h"

namespace game {
namespace {

constexpr std::string_view LOG_EMITTER = "InventoryManager";
using pellwick::data::inventory::PlayerInventoryService;
using pellwick::logging::ZemLog;

engine::Ref<InventoryManager>& Started() {
    static engine::Ref<InventoryManager> instance;
    return instance;
}

/// The funnel id of a store purchase's grant: the one the caller named, else the purchase in
/// progress.
std::string StorePurchaseFunnel(const InventoryAnalyticsParams& analytics) {
    if (!analytics.funnelId.empty()) return analytics.funnelId;
    return InventoryStore::InProgressFunnel();
}

}  // namespace

// Copies taken before the map exists do not share it: a map made here belongs to this copy and to
// copies taken from it afterwards. Call it first when they are meant to share.
pellwick::analytics::AnalyticsParameters& InventoryAnalyticsParams::Extra() {
    if (!extraParams) extraParams = std::make_shared<pellwick::analytics::AnalyticsParameters>();
    return *extraParams;
}

InventoryManager* InventoryManager::Instance() { return Started().Get(); }

PlayerInventoryService* InventoryManager::Service() {
    // A lookup that found nothing is repeated at the next call, so the service may appear after
    // this manager.
    if (!_playerInventoryService) {
        _playerInventoryService = engine::Ref<PlayerInventoryService>(
            pellwick::services::ServicesManager::Instance().GetService<PlayerInventoryService>(
                true));
    }
    return _playerInventoryService.Get();
}

events::EventBus* InventoryManager::Bus() {
    return eventBusScriptable ? &eventBusScriptable->GetEventBus() : nullptr;
}

void InventoryManager::OnStart() {
    // Made before Instance() can return this manager, because the grant path uses it without a
    // null check.
    _inventoryManagerAnalytics = std::make_shared<InventoryManagerAnalytics>(*this);
    Started() = engine::Ref<InventoryManager>(this);
    SetIsStarted(true);
    isDuplicated.clear();
    fromDuplicatedResourceId.clear();
    _currentBatchCount = 0;
    DisableForceRemoteInventoryIfNeeded();
    if (auto* service = Service()) {
        const PlayerInventoryService::AnyItemChanged relay(this,
                                                           &InventoryManager::OnAnyItemChanged);
        // Unregistered first so that a second start does not relay each change twice.
        service->UnRegisterToAnyItemChange(relay);
        service->RegisterToAnyItemChange(relay);
        _listening = true;
    }
}

void InventoryManager::DoDestroy() {
    // Reads the member and not Service(), so that tearing down never looks the service up.
    if (_listening && _playerInventoryService) {
        _playerInventoryService->UnRegisterToAnyItemChange(
            PlayerInventoryService::AnyItemChanged(this, &InventoryManager::OnAnyItemChanged));
    }
    _listening = false;
    AScriptableManager::DoDestroy();
}

void InventoryManager::DoApplicationPause() {
    if (auto* service = Service()) service->UploadNow();
}

void InventoryManager::DoApplicationQuit() {
    if (auto* service = Service()) service->UploadNow();
}

int32_t InventoryManager::GetQuantity(const std::string& resourceId) {
    if (resourceId.empty()) {
        ZemLog::Error(LOG_EMITTER, "resourceId is null");
        return 0;
    }
    auto* service = Service();
    if (!service) {
        ZemLog::Error(LOG_EMITTER, "User Data Service is null");
        return 0;
    }
    // The service can exist before its data is ready; a quantity is read only once its status is
    // SUCCESS. Each refusal above and here returns 0, which a caller cannot tell from owning none,
    // so the log is the only sign.
    if (pellwick::services::ServicesManager::Instance()
            .GetServiceStatus<PlayerInventoryService>() !=
        pellwick::services::ServiceStatus::SUCCESS) {
        ZemLog::Error(LOG_EMITTER, "Player Inventory Service is not yet initialized");
        return 0;
    }
    return service->GetQuantity(resourceId);
}

int32_t InventoryManager::GetQuantity(const IInventoryResource& resource) {
    return GetQuantity(resource.ResourceId());
}

bool InventoryManager::HasMaxValue(const std::string& itemName) const {
    for (const std::string& id : resourcesWithMaxQuantity) {
        if (id == itemName) return true;
    }
    return false;
}

// Builds the key under which the highest quantity is stored, once per item: gems becomes gems_max.
const std::string& InventoryManager::MaxKey(const std::string& itemName) {
    const auto found = _maxKeys.find(itemName);
    if (found != _maxKeys.end()) return found->second;
    return _maxKeys.emplace(itemName, itemName + "_max").first->second;
}

int32_t InventoryManager::GetMaxQuantity(const std::string& itemName) {
    return HasMaxValue(itemName) ? GetQuantity(MaxKey(itemName)) : 0;
}

int32_t InventoryManager::GetMaxQuantity(const IInventoryResource& resource) {
    return GetMaxQuantity(resource.ResourceId());
}

void InventoryManager::SetQuantity(const std::string& resourceId, int32_t quantity, bool hasMax) {
    auto* service = Service();
    if (!service) return;
    // Stored without a save of its own, so the saving write that follows carries the balance and
    // its maximum together.
    if (hasMax) RaiseMaxQuantityBeforeWrite(resourceId, quantity);
    service->SetQuantity(resourceId, quantity, true);
}

void InventoryManager::SetQuantity(const std::string& resourceId, int32_t quantity) {
    SetQuantity(resourceId, quantity, HasMaxValue(resourceId));
}

void InventoryManager::SetQuantity(const IInventoryResource& resource, int32_t quantity) {
    SetQuantity(resource.ResourceId(), quantity);
}

void InventoryManager::SetQuantity(const IInventoryResource& resource) {
    SetQuantity(resource.ResourceId(), resource.Quantity());
}

// Leaves the change unsaved until some later write asks for a save, and does not raise the
// maximum. The temporary currency conversion uses it to empty a balance in the grant's own save.
void InventoryManager::SetQuantityWithNextWrite(const std::string& resourceId, int32_t quantity) {
    if (auto* service = Service()) service->SetQuantity(resourceId, quantity, false);
}

void InventoryManager::SetDefaultItemQuantity(const std::string& itemId, int32_t quantity) {
    _defaultModelCached = {itemId, quantity};
    SetQuantity(DefaultInventoryResource(itemId, quantity));
}

// Writes the given value even when it is lower than the stored maximum, unlike the two methods
// below, which only raise it.
void InventoryManager::SetMaxQuantity(const std::string& itemName, int32_t maxQuantity,
                                      bool saveInventory) {
    if (!HasMaxValue(itemName)) return;
    if (auto* service = Service())
        service->SetQuantity(MaxKey(itemName), maxQuantity, saveInventory);
}

// Takes the balance that is about to be written. With a maximum of 50, a balance of 70 raises it
// to 70, and spending down to 20 later leaves 70.
void InventoryManager::RaiseMaxQuantityBeforeWrite(const std::string& itemName, int32_t quantity) {
    if (!HasMaxValue(itemName)) return;
    auto* service = Service();
    if (service && quantity > service->GetQuantity(MaxKey(itemName)))
        service->SetQuantity(MaxKey(itemName), quantity, false);
}

void InventoryManager::UpdateMaxQuantity(const std::string& itemName, bool saveInventory) {
    if (!HasMaxValue(itemName)) return;
    auto* service = Service();
    if (!service) return;
    // The balance is read back from the service, so this method is for use after a write.
    const int32_t quantity = service->GetQuantity(itemName);
    if (quantity > service->GetQuantity(MaxKey(itemName)))
        service->SetQuantity(MaxKey(itemName), quantity, saveInventory);
}

bool InventoryManager::IsSpendableAmount(double amount, std::string_view what) {
    // Zero passes, for a free item; NaN and both infinities fail isfinite and are refused like a
    // negative price.
    if (std::isfinite(amount) && amount >= 0) return true;
    ZemLog::Error(LOG_EMITTER, "Refused to spend " + engine::ShortestText(amount) + " for " +
                                   std::string(what) + ": a price is never below 0");
    return false;
}

bool InventoryManager::IsFromIAP(const std::vector<ResourcePtr>& resources) {
    for (const ResourcePtr& resource : resources) {
        if (As<StorePurchaseMarkerResource>(resource)) return true;
    }
    return false;
}

// The list is changed for the caller: compensation for duplicates and the purchase counter are
// appended to it. The analytics are a copy, so the funnel and cost type set here do not reach the
// caller.
void InventoryManager::AddResourcesToInventory(std::vector<ResourcePtr>& resources,
                                               const RewardsVisibilityParams& visibility,
                                               InventoryAnalyticsParams analytics) {
    MakeRewardsModelFactory();
    RewardsVisibilityParams shown = visibility;
    // Goes into the copy sent with the events; the caller's visibility still decides the model and
    // the pack analytics.
    if (_rewardEventHolds > 0) shown.enqueueRewards = true;
    // The factory may be replaced by a listener while it generates; hold it for the grant.
    const std::shared_ptr<RewardsModelFactory> factory = _rewardsModelFactory;
    // The check at the end runs before Leave does, so the outermost grant sees a depth of 1 and a
    // listener's grant sees 2 or more. Leave also runs when an exception passes through, so later
    // grants are not taken for nested ones.
    ++_grantDepth;
    struct Leave {
        int32_t& depth;
        ~Leave() { --depth; }
    } leave{_grantDepth};
    // GetDuplicatedItems has finished and returned its own vector before the first push_back, so
    // growing the list does not disturb its loop.
    for (ResourcePtr& compensation : GetDuplicatedItems(resources))
        resources.push_back(std::move(compensation));
    if (IsFromIAP(resources)) {
        analytics.funnelId = StorePurchaseFunnel(analytics);
        // The purchase's own counter goes with its goods, in the same write: the inventory
        // itself then tells that this purchase was granted.
        const std::string granted = analytics.funnelId.empty()
                                        ? std::string()
                                        : InventoryStore::GrantedPurchaseId(analytics.funnelId);
        if (!granted.empty())
            resources.push_back(std::make_shared<DefaultInventoryResource>(granted, 1));
        analytics.costType = InventoryManagerAnalytics::IAP_COST_TYPE;
    }
    const std::shared_ptr<RewardModel> model =
        factory->GenerateRewards(resources, visibility.showAllCurrencies);
    if (userDataSnapshotsManager) userDataSnapshotsManager->AddCurrent();
    if (auto* bus = Bus()) bus->DispatchEvent(BeforeInventoryAddEvent{{}, model, shown});
    _inventoryManagerAnalytics->FillAddItemsAnalytics(*model, analytics);
    // Only the last change of the grant asks the service to store the inventory, so the stored
    // file goes from wholly before the grant to wholly after it in one write.
    size_t lastWrite = model->ServerResources.size();
    // Finds the last resource with a non-zero quantity: 5, 0, 3, 0 gives index 2. When there is
    // none, the index stays at the list's size, matches no turn of the next loop and no save is
    // asked for.
    for (size_t i = 0; i < model->ServerResources.size(); ++i) {
        if (model->ServerResources[i]->Quantity() != 0) lastWrite = i;
    }
    for (size_t i = 0; i < model->ServerResources.size(); ++i)
        AddQuantity(model->ServerResources[i], *model, analytics, i == lastWrite);
    if (!visibility.hideResourcePackAnalytics && !IsSingleCurrencySpend(resources))
        _inventoryManagerAnalytics->SendResourcePackAnalytics(*model, analytics);
    // The upload saves the inventory at once: it waits for the grant's own commit, so that the
    // records of the grant (its listeners', its caller's) are not left out of it.
    if (++_currentBatchCount >= inventoryBatchCountBeforeUpload) {
        // Nested grants count too. With a limit of 3, the third grant sets the flag; it stays set
        // until SaveGrants posts the upload, so a grant under a save hold does not lose it.
        _currentBatchCount = 0;
        _uploadDue = true;
    }
    if (auto* bus = Bus()) bus->DispatchEvent(AfterInventoryAddEvent{{}, model, shown});
    // After the listeners, whose records of the grant (a squad's contribution, a mission's
    // progress) go in the same commit of the saves. A grant made by a listener inside another
    // grant, or under a save hold, leaves the save to the outer one, so that the stored
    // inventory never holds half of what the outer grant pays.
    if (_grantDepth == 1 && _saveHolds == 0) SaveGrants();
}

void InventoryManager::MakeRewardsModelFactory() {
    if (_rewardsModelFactory) return;
    // A new selector installs its rewards factory here.
    gamedata::LootPoolItemSelector::Create();
    // Without an installed factory one is made with no selector, so the pointer is set when this
    // method returns.
    if (!_rewardsModelFactory) InitLootPoolItemSelector(nullptr);
}

void InventoryManager::SaveGrants() {
    // In the commit taken at the end of the frame, with everything else the frame changed,
    // written on the disk worker: a grant never stalls the frame that makes it.
    if (auto* cache = GameServices::DataCache()) cache->SaveSoon();
    if (!_uploadDue) return;
    // Cleared before posting, so grants saved later in the frame post no second upload unless a
    // new batch fills.
    _uploadDue = false;
    // The upload saves the inventory at once: it waits for the next frame, after the commit
    // that holds the grant with what the frame recorded of it.
    engine::MainThread::Post([] {
        // Looked up again when the task runs, since the manager may be gone by then; nothing is
        // captured.
        InventoryManager* inventory = Instance();
        if (auto* service = inventory ? inventory->Service() : nullptr) service->UploadNow();
    });
}

void InventoryManager::KeepRoomForGrant() {
    // Resources a grant may bring to the inventory for the first time (a first chest, a new
    // currency and its maximum) fit in room made now.
    constexpr size_t kNewItems = 16;
    if (auto* service = Service()) service->KeepRoomForNewItems(kNewItems);
    if (userDataSnapshotsManager) userDataSnapshotsManager->KeepRoomForNext();
    // The grant's model: the factory that makes it (made by the first grant otherwise), its
    // lists and its keys.
    MakeRewardsModelFactory();
    _rewardsModelFactory->KeepRoomForNext();
    if (_inventoryManagerAnalytics) {
        _inventoryManagerAnalytics->MakeRoomForUnlocks();
        _inventoryManagerAnalytics->MakeRoomForGrantEvents();
    }
}

// The hold lasts as long as the returned object, so the caller has to keep it; a discarded result
// releases at once.
RewardEventsHold InventoryManager::HoldRewardEvents() { return RewardEventsHold(*this); }

RewardEventsHold::RewardEventsHold(InventoryManager& inventory) : _inventory(&inventory) {
    // A count and not a flag, so overlapping holds end only with the last one.
    ++inventory._rewardEventHolds;
}

RewardEventsHold::RewardEventsHold(RewardEventsHold&& other) noexcept
    : _inventory(other._inventory) {
    // The emptied source skips its decrement, which keeps one decrement for one increment.
    other._inventory.Reset();
}

RewardEventsHold::~RewardEventsHold() {
    if (InventoryManager* inventory = _inventory.Get()) --inventory->_rewardEventHolds;
}

GrantSaveHold::GrantSaveHold(InventoryManager& inventory) : _inventory(&inventory) {
    ++inventory._saveHolds;
}

GrantSaveHold::GrantSaveHold(GrantSaveHold&& other) noexcept : _inventory(other._inventory) {
    other._inventory.Reset();
}

GrantSaveHold::~GrantSaveHold() {
    InventoryManager* inventory = _inventory.Get();
    // The decrement comes first. With two holds the first release leaves 1 and returns; the second
    // reaches 0 and saves. If a grant is still running, the save is left to that grant, whose own
    // check at its end now finds no hold.
    if (!inventory || --inventory->_saveHolds > 0 || inventory->_grantDepth > 0) return;
    inventory->SaveGrants();
}

void InventoryManager::AddQuantity(const ResourcePtr& resource, const RewardModel& model,
                                   const InventoryAnalyticsParams& analytics, bool save) {
    _inventoryManagerAnalytics->FillAddItemAnalytics(*resource, resource->Quantity(), model,
                                                     analytics);
    if (auto* service = Service()) {
        // The maximum is raised first, so that the write which stores the quantity carries it.
        // The sum wraps as the inventory's own does.
        const int32_t after = int32_t(uint32_t(service->GetQuantity(resource->ResourceId())) +
                                      uint32_t(resource->Quantity()));
        // A sum past the int32_t limit turns negative: 2147483647 plus 1 becomes -2147483648,
        // which is not above the stored maximum and leaves it as it was.
        RaiseMaxQuantityBeforeWrite(resource->ResourceId(), after);
        service->AddQuantity(resource->ResourceId(), resource->Quantity(), save, analytics.source,
                             analytics.funnelId, analytics.extraParams.get());
    }
    UpdateMaxQuantity(resource->ResourceId(), false);
    _inventoryManagerAnalytics->SendResourceAnalytics(resource->Quantity());
    // GetDuplicatedItems records such an entry for the gems it gives in place of a duplicate.
    if (const auto duplicated = IsFromDuplicatedResourceId(resource))
        _inventoryManagerAnalytics->SendDuplicateResourceAnalytics(*duplicated, *resource);
    if (auto* bus = Bus()) bus->DispatchEvent(InventoryItemAddedEvent{{}, resource});
}

// A single negative amount of a currency is a payment and not a pack, so AddResourcesToInventory
// sends no pack event for it.
bool InventoryManager::IsSingleCurrencySpend(const std::vector<ResourcePtr>& resources) const {
    if (resources.size() != 1 || !resources[0] || resources[0]->Quantity() >= 0) return false;
    const ResourcePtr& only = resources[0];
    if (As<GoldInventoryResource>(only) || As<GemsInventoryResource>(only) ||
        As<TicketsInventoryResource>(only))
        return true;
    const CurrencyManager* currencies = CurrencyManager::Instance();
    return currencies && currencies->IsCurrencyType(*only);
}

void InventoryManager::AddResourceToInventory(ResourcePtr resource,
                                              const RewardsVisibilityParams& visibility,
                                              InventoryAnalyticsParams analytics) {
    std::vector<ResourcePtr> resources{std::move(resource)};
    AddResourcesToInventory(resources, visibility, std::move(analytics));
}

void InventoryManager::AddChosenItemToInventory(ResourcePtr chosen, ResourcePtr rejected,
                                                int32_t choosableId, int32_t chooseIndex) {
    InventoryAnalyticsParams analytics;
    _inventoryManagerAnalytics->FillChoosableAnalytics(choosableId, chooseIndex, analytics);
    RewardsVisibilityParams visibility;
    visibility.hideResourcePackAnalytics = true;
    AddResourceToInventory(std::move(chosen), visibility, analytics);
    if (!_rewardsModelFactory) return;
    // The rejected item is only turned into a model for the analytics; nothing of it is written to
    // the inventory.
    const auto rejectedModel = _rewardsModelFactory->GenerateRewards({rejected}, false);
    if (rejectedModel->ServerResources.empty()) return;
    _inventoryManagerAnalytics->FillRejectedChoosableAnalytics(chooseIndex, analytics);
    _inventoryManagerAnalytics->SendResourceRejectedAnalytics(*rejectedModel->ServerResources[0],
                                                              analytics, *rejectedModel);
}

void InventoryManager::AddForcedChosenItemToInventory(ResourcePtr chosen) {
    InventoryAnalyticsParams analytics;
    _inventoryManagerAnalytics->PutLastInventoryAnalyticsInformations(analytics);
    RewardsVisibilityParams visibility;
    visibility.hideResourcePackAnalytics = true;
    AddResourceToInventory(std::move(chosen), visibility, analytics);
}

bool InventoryManager::TryGenerateBonusReward(const ChestResult& chestResult,
                                              gamedata::SerializedLootPoolItem& row) {
    // No factory is made here: while there is none, the answer is false and the row keeps its
    // content.
    if (!chestResult.HasBonusReward || !chestResult.BonusRewardLootPool || !_rewardsModelFactory)
        return false;
    return _rewardsModelFactory->TryGenerateReward(*chestResult.BonusRewardLootPool, row,
                                                   ChestResult::AvailabilitySource(), true);
}

bool InventoryManager::TryGenerateChoosableRewards(
    const std::string& poolId, std::vector<gamedata::SerializedLootPoolItem>& rows,
    gamedata::AvailabilitySource availabilitySource) {
    // Cleared first, so a false result for lack of a factory leaves no rows from an earlier call.
    rows.clear();
    if (!_rewardsModelFactory) return false;
    return _rewardsModelFactory->TryGenerateChoosableRewards(poolId, rows, availabilitySource);
}

void InventoryManager::InitLootPoolItemSelector(
    std::shared_ptr<gamedata::LootPoolItemSelector> selector) {
    _rewardsModelFactory = std::make_shared<RewardsModelFactory>(std::move(selector));
}

// A dynamic_cast of null gives null, so a null resource is simply not compensated.
bool InventoryManager::CanBeCompensated(const IInventoryResource* resource) {
    return dynamic_cast<const SkinInventoryResource*>(resource) ||
           dynamic_cast<const EmojiInventoryResource*>(resource) ||
           dynamic_cast<const CoachIconInventoryResource*>(resource);
}

bool InventoryManager::WillBeCompensated(const IInventoryResource* resource) {
    // The order matters: a null resource stops at the first test, before it is dereferenced.
    // Unlike GetDuplicatedItems, this looks only at what the player owns, not at repeats in a
    // list.
    return CanBeCompensated(resource) && GetQuantity(*resource) > 0;
}

bool InventoryManager::AlreadyInsideResources(const std::vector<ResourcePtr>& resources,
                                              size_t toIndex,
                                              const IInventoryResource& currentResource) {
    // Stops before toIndex, so an item is never matched with itself and the first of two equal
    // ones does not count as a repeat.
    for (size_t i = 0; i < toIndex && i < resources.size(); ++i) {
        if (resources[i] && resources[i]->ResourceId() == currentResource.ResourceId()) return true;
    }
    return false;
}

std::vector<ResourcePtr> InventoryManager::GetDuplicatedItems(
    const std::vector<ResourcePtr>& resources) {
    std::vector<ResourcePtr> compensations;
    for (size_t i = 0; i < resources.size(); ++i) {
        const ResourcePtr& resource = resources[i];
        if (!resource || !CanBeCompensated(resource.get())) continue;
        // With the same skin twice in the list and none owned, the first passes and the second is
        // compensated; when it is already owned, both are.
        if (GetQuantity(*resource) <= 0 && !AlreadyInsideResources(resources, i, *resource))
            continue;
        AddDuplicatedResource(resource);
        const auto data = gamedata::GameDataLoader::GetGameData();
        const float discount = data ? data->GeneralConfig().DuplicateConversionValueRatio() : 0.0f;
        const int32_t amount =
            ResourceCenter::GetResourcePriceWithDiscount(resource->ResourceId(), 1, discount);
        auto gems = std::make_shared<GemsInventoryResource>(amount);
        // Links these gems to the item they replace, which AddQuantity looks up to send the
        // duplicate analytics.
        AddFromDuplicatedResourceId(gems, resource->ResourceId());
        compensations.push_back(std::move(gems));
    }
    return compensations;
}

void InventoryManager::AddDuplicatedResource(ResourcePtr resource) {
    isDuplicated.push_back(std::move(resource));
}

bool InventoryManager::IsDuplicated(const ResourcePtr& resource) const {
    for (const ResourcePtr& recorded : isDuplicated) {
        if (ResourceEqual()(recorded, resource)) return true;
    }
    return false;
}

void InventoryManager::AddFromDuplicatedResourceId(ResourcePtr resource,
                                                   const std::string& fromResourceId) {
    // An equal key already present keeps its first source id.
    fromDuplicatedResourceId.try_emplace(std::move(resource), fromResourceId);
}

std::optional<std::string> InventoryManager::IsFromDuplicatedResourceId(
    const ResourcePtr& resource) const {
    const auto found = fromDuplicatedResourceId.find(resource);
    if (found == fromDuplicatedResourceId.end()) return std::nullopt;
    return found->second;
}

// The records outlive the grant that made them; besides OnStart, this is what empties them.
void InventoryManager::ResetDuplicatedItems() {
    isDuplicated.clear();
    fromDuplicatedResourceId.clear();
}

void InventoryManager::DisableForceRemoteInventoryIfNeeded() {
    auto* service = Service();
    if (!service || service->GetQuantity(FORCE_REMOTE_INVENTORY) <= 0) return;
    // The stored -1 is not above 0, so the next start finds nothing to do.
    SetQuantity(FORCE_REMOTE_INVENTORY, -1);
}

void InventoryManager::OnAnyItemChanged(const std::string& resourceId, int32_t change,
                                        int32_t balance) {
    auto event = std::make_shared<InventoryItemChangedEvent>();
    // An id that does not parse must not stop the event: listeners still get the change and the
    // balance.
    try {
        event->resource = InventoryResourceFactory::ResourceFromResourceId(resourceId, 1);
    } catch (const std::exception&) {
        event->resource = nullptr;
    }
    event->previousQuantity = change;
    event->newQuantity = balance;
    if (auto* bus = Bus()) bus->DispatchEvent(event);
}

// Registers the authored settings only; grant depth, holds and batch count are run state and stay
// out.
REGISTER_TYPE(InventoryManager, AScriptableManager) {
    type.FullName("Game.InventoryManager");
    type.Field("inventoryBatchCountBeforeUpload",
               &InventoryManager::inventoryBatchCountBeforeUpload);
    type.Field("resourcesWithMaxQuantity", &InventoryManager::resourcesWithMaxQuantity);
    type.Field("eventBusScriptable", &InventoryManager::eventBusScriptable);
    type.Field("userDataSnapshotsManager", &InventoryManager::userDataSnapshotsManager);
}

}  // namespace game
