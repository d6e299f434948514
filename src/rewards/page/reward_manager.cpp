/*
 * Turns inventory grants into queues that the reward page empties from the front. OnStart
 * subscribes to the grant event. From then on OnBeforeInventoryAdd sorts each flagged grant into a
 * pack of gains, single losses and chests, counts it in the snapshot offset and opens the page
 * when the grant asks for that. A Chest works out its two display lists once, in its constructor.
 * Apart from these per-manager queues, a static list holds the screens to bring back, and
 * TryReopenSavedUIConfigs empties it in order, with an interstitial before a screen where its
 * record asks for one.
 */
#include "rewards/page/reward_manager.h"

#include "core/managers/running_manager.h"
#include "shop/ads/game/custom_ads_manager.h"
#include "shop/prices/purchase_price.h"

#include <any>
#include <map>

#include "core/events/event_bus_scriptable.h"
#include "core/managers/game_manager.h"
#include "gamedata/tables/loot_pool_tables.h"
#include "inventory/currencies/currency_manager.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "inventory/rewards/rewards_model_factory.h"
#include "inventory/safe_rewards/safe_rewards_service.h"
#include "services/core/services_manager.h"
#include "ui/flow/localization/localize.h"
#include "ui/flow/page_navigation.h"
#include "ui/flow/ui_config.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {
namespace {

using uiflow::UIConfig;
using uiflow::UIFlowManager;
using uiflow::UIIds;

// Built on the first call, so a screen can be registered even when no RewardManager exists yet.
std::vector<RewardManager::ConfigToReopen>& ReopenList() {
    // The process's: features register screens before the main scene reloads.
    static std::vector<RewardManager::ConfigToReopen> list;
    return list;
}

/// Opens a screen saved for after the reward page. While the page shows, it hands over to the
/// screen: a page it covers comes back in its own entry by the page's close.
void Reopen(UIConfig& config, const uiflow::Payload& payload) {
    // The handover applies only when both screens share a layer. On another layer, or with the
    // reward page closed or not configured, the screen opens the ordinary way.
    UIConfig* rewards = nullptr;
    if (UIFlowManager::TryGetConfig(UIIds::RewardPage, rewards) && rewards && rewards->Opened() &&
        rewards->Layer() == config.Layer()) {
        uiflow::LeavePageFor(*rewards, config.Id(), payload);
        return;
    }
    UIFlowManager::OpenElement(config, payload, uiflow::OpenType::DEFAULT);
}

// Decides what the chest's cards sum into one entry. Without a running CurrencyManager, equipment
// tokens alone qualify and currencies are listed draw by draw.
bool IsMergedKind(const ResourcePtr& resource) {
    if (As<EquipmentTokenInventoryResource>(resource)) return true;
    CurrencyManager* currencies = CurrencyManager::Instance();
    return currencies && currencies->IsCurrencyType(*resource);
}

// Tells gems paid for a duplicate from gems drawn as such: the inventory knows the resource id the
// former came from. If there is no inventory, or the id is absent or empty, the gems count as an
// ordinary draw.
bool IsDuplicateConversion(const ResourcePtr& resource) {
    if (!As<GemsInventoryResource>(resource)) return false;
    InventoryManager* inventory = InventoryManager::Instance();
    const auto from = inventory ? inventory->IsFromDuplicatedResourceId(resource) : std::nullopt;
    return from && !from->empty();
}

/// Adds `resource` to the entry of its id, or appends a fresh copy of it.
void MergeInto(std::vector<ResourcePtr>& entries, const ResourcePtr& resource) {
    // Entries keep the order in which their ids first appeared. The sum goes into a new clone that
    // replaces the entry, so no resource already held elsewhere changes its quantity: 30 and then
    // 20 of one id leave a single entry of 50.
    for (ResourcePtr& entry : entries) {
        if (entry->ResourceId() != resource->ResourceId()) continue;
        ResourcePtr sum = entry->Clone();
        sum->SetQuantity(entry->Quantity() + resource->Quantity());
        entry = std::move(sum);
        return;
    }
    entries.push_back(resource->Clone());
}

}  // namespace

// ---- Chest ----

RewardManager::Chest::Chest(ChestResult result, bool splitContent)
    : chestResult(std::move(result)), _hasBonusReward(chestResult.HasBonusReward) {
    // The argument has been moved into `chestResult`, so the draws are read from the member.
    // `_hasBonusReward` is initialised from that member too, which relies on `chestResult` being
    // declared before it.
    const std::vector<ResourcePtr>& drawn = chestResult.chestInventoryResources;
    if (splitContent) {
        for (const ResourcePtr& resource : drawn) {
            if (!resource || IsDuplicateConversion(resource)) continue;
            mainContent.push_back(resource);
        }
        chestInventoryResources = drawn;
    } else {
        // Draws of a currency at 100, an item, the same currency at 50 and a duplicate's 10 gems
        // give `mainContent` the currency at 150 and the item. `chestInventoryResources` gets the
        // currency at 150, the item, then the 10 gems.
        std::vector<ResourcePtr> merged;
        std::vector<ResourcePtr> apart;
        for (const ResourcePtr& resource : drawn) {
            if (!resource) continue;
            // The two lists merge differently: here two draws of one item id become one entry,
            // while below they stay two cards, since only currencies and tokens are summed there.
            if (!IsDuplicateConversion(resource)) MergeInto(mainContent, resource);
            if (!IsDuplicateConversion(resource) && IsMergedKind(resource))
                MergeInto(merged, resource);
            else
                apart.push_back(resource);
        }
        chestInventoryResources = std::move(merged);
        chestInventoryResources.insert(chestInventoryResources.end(), apart.begin(), apart.end());
    }
    // Choosable rewards are appended after the merging, so one that shares an id with a draw still
    // keeps its own entry.
    for (const ResourcePtr& choosable : chestResult.ChoosableAdditionalResource) {
        if (!choosable) continue;
        mainContent.push_back(choosable);
        chestInventoryResources.push_back(choosable);
    }
}

// Copies the row into the bonus fields. `_hasBonusReward` is left alone: it comes from the chest's
// result and is cleared by MarkBonusClaimed.
void RewardManager::Chest::SetBonusReward(const gamedata::SerializedLootPoolItem& row) {
    bonusReward = InventoryResourceFactory::ResourceFromResourceId(row.RewardId(), row.Quantity());
    bonusRewardPriceId = row.PriceId();
    bonusRewardPriceAmount = row.FinalPrice();
    // The price is held as a loss: a final price of 20 becomes a resource of quantity -20, while
    // `bonusRewardPriceAmount` stays 20. A row without a price id leaves both price pointers null,
    // so they must be checked before use.
    bonusRewardPrice = row.PriceId().empty() ? nullptr
                                             : InventoryResourceFactory::ResourceFromResourceId(
                                                   row.PriceId(), -row.FinalPrice());
    bonusRewardPurchasePrice = row.PriceId().empty() ? nullptr : PurchasePrice::GetPriceBy(row, "");
    _hasRewardedVideoOption = row.BonusRewarded();
}

// ---- Queues ----

RewardManager* RewardManager::Instance() { return RunningManager<RewardManager>(); }

void RewardManager::OnStart() {
    _currencyManager = engine::Lazy<CurrencyManager>([] { return CurrencyManager::Instance(); });
    _inventoryManager = engine::Lazy<InventoryManager>([] { return InventoryManager::Instance(); });
    events::EventBusScriptable* bus = _eventBusScriptable.Get();
    // A bus already set through the reflected field wins; otherwise the running one is looked up
    // and stored, so that OnDestroy unsubscribes from the same bus.
    if (!bus) {
        bus = RunningManager<events::EventBusScriptable>();
        _eventBusScriptable = bus;
    }
    // The flag keeps a repeated start from adding the listener twice, which would queue and count
    // each grant double.
    if (bus && !_subscribed) {
        bus->GetEventBus().AddListener(this, &RewardManager::OnBeforeInventoryAdd);
        _subscribed = true;
    }
    SetIsStarted(true);
}

void RewardManager::OnDestroy() {
    if (_subscribed && _eventBusScriptable)
        _eventBusScriptable->GetEventBus().RemoveListener(this,
                                                          &RewardManager::OnBeforeInventoryAdd);
    _subscribed = false;
    AMonoManager::OnDestroy();
}

// Runs before the inventory writes the grant. The offset starts with the first flagged grant: from
// 0, an unflagged grant leaves 0, a flagged one makes 1, and an unflagged one after it makes 2.
void RewardManager::OnBeforeInventoryAdd(BeforeInventoryAddEvent event) {
    const RewardsVisibilityParams& visibility = event.RewardsVisibilityParams;
    const RewardModel* model = event.RewardModel.get();
    if (!visibility.addRewards) {
        // Every grant adds a snapshot: once the page's count has started, an unflagged grant
        // must count too, or the counters would start after it.
        if (_snapshotOffset > 0) ++_snapshotOffset;
        // An unflagged grant made while the page is open still queues its negative products as
        // losses. Its gains and chests are not queued.
        UIConfig* page = nullptr;
        if (model && UIFlowManager::ConfigsSet() &&
            UIFlowManager::TryGetConfig(UIIds::RewardPage, page) && page->Opened()) {
            for (const ResourcePtr& product : model->Products)
                if (product && product->Quantity() < 0) _losses.push_back(product);
        }
        return;
    }
    ++_snapshotOffset;
    // A flagged event without a model queues nothing, yet it has been counted and can still open
    // the page.
    if (model) {
        std::vector<ResourcePtr> gains;
        for (const ResourcePtr& product : model->Products) {
            if (!product) continue;
            // Losses are queued one by one, gains as one pack per grant. A product of quantity 0
            // goes to neither.
            if (product->Quantity() < 0) _losses.push_back(product);
            if (product->Quantity() > 0) gains.push_back(product);
        }
        AddRewards(std::move(gains));
        for (const ChestResult& chest : model->Chests) AddChest(chest);
        if ((visibility.showRewards || visibility.overrideStoreSafeReward) && model->IsFromIAP) {
            // The page clears the mark at the end of its sequence.
            if (auto* safe =
                    pellwick::services::ServicesManager::Instance().GetService<SafeRewardsService>(
                        true))
                safe->SetSafety(true);
        }
    }
    // This comes last because OpenRewardPage looks through the queued chests for choosables, so
    // the grant's own chests must be in the queue by then.
    if (visibility.showRewards) OpenRewardPage();
}

std::optional<RewardManager::RewardPack> RewardManager::GetNextReward() {
    while (!_rewards.empty()) {
        RewardPack pack = std::move(_rewards.front());
        _rewards.pop_front();
        if (!pack.itemModels.empty()) return pack;
    }
    return std::nullopt;
}

ResourcePtr RewardManager::GetNextLoss() {
    if (_losses.empty()) return nullptr;
    ResourcePtr loss = std::move(_losses.front());
    _losses.pop_front();
    return loss;
}

std::optional<RewardManager::Chest> RewardManager::GetNextChest() {
    if (_chests.empty()) return std::nullopt;
    Chest chest = std::move(_chests.front());
    _chests.pop_front();
    return chest;
}

void RewardManager::AddRewards(std::vector<ResourcePtr> items) {
    // A grant made only of losses or chests reaches this with no gains and must not leave an empty
    // pack behind.
    if (items.empty()) return;
    _rewards.push_back(RewardPack{std::move(items)});
}

void RewardManager::AddLosses(const std::vector<ResourcePtr>& items) {
    for (const ResourcePtr& item : items) _losses.push_back(item);
}

void RewardManager::AddChest(const ChestResult& result) {
    if (result.chestInventoryResources.empty() && result.ChoosableAdditionalResource.empty())
        return;
    // A training bag's row is named without the chest prefix that its resource id carries.
    const std::string id =
        result.ChestId().starts_with("chest_") ? result.ChestId() : "chest_" + result.ChestId();
    // The resource is built only to learn the chest's kind and is then dropped. An id of
    // "training_1" is looked up as "chest_training_1", while one that already starts with "chest_"
    // is used unchanged.
    const ResourcePtr chest = InventoryResourceFactory::ResourceFromResourceId(id, 1);
    const bool splitContent = static_cast<bool>(As<TrainingPackInventoryResource>(chest));
    _chests.emplace_back(result, splitContent);
}

bool RewardManager::CurrentRewardHasChoosables() const {
    // Looks only at chests still waiting; one already taken by GetNextChest no longer counts.
    for (const Chest& chest : _chests)
        if (!chest.chestResult.ChoosableAdditionalResource.empty()) return true;
    return false;
}

void RewardManager::OpenRewardPage() {
    auto analytics = std::make_shared<uiflow::AnalyticsMap>();
    (*analytics)["is_choosable"] = std::string(CurrentRewardHasChoosables() ? "1" : "0");
    UIFlowManager::OpenElement(UIIds::RewardPage, {}, uiflow::OpenType::DEFAULT, analytics);
}

// ---- Display filter ----

bool RewardManager::ShouldAddRewardToRewardDisplay(const ResourcePtr& resource,
                                                   bool allowAllCurrencies) {
    return game::ShouldAddRewardToRewardDisplay(resource, allowAllCurrencies);
}

bool RewardManager::ShouldAddRewardToRewardDisplay(const std::vector<ResourcePtr>& resources) {
    for (const ResourcePtr& resource : resources)
        if (game::ShouldAddRewardToRewardDisplay(resource, false)) return true;
    return false;
}

// ---- Screens to reopen ----

void RewardManager::AddUIConfigToReopen(UIIds id, uiflow::Payload payload) {
    // Before the flow has its configs, the request is dropped, not kept for later. This overload
    // and the next end in the record form, leaving `fromInter` false, so a screen registered
    // through them opens without an interstitial.
    UIConfig* config = nullptr;
    if (!UIFlowManager::ConfigsSet() || !UIFlowManager::TryGetConfig(id, config) || !config) return;
    AddUIConfigToReopen(*config, std::move(payload));
}

void RewardManager::AddUIConfigToReopen(UIConfig& config, uiflow::Payload payload) {
    AddUIConfigToReopen(ConfigToReopen{engine::Ref<UIConfig>(&config), std::move(payload)});
}

void RewardManager::AddUIConfigToReopen(ConfigToReopen record) {
    UIConfig* config = record.config.Get();
    if (!config) return;
    // Screens are compared by id, so a second registration is dropped together with its payload. A
    // kept record whose config is gone is passed over and blocks nothing.
    for (const ConfigToReopen& kept : ReopenList()) {
        if (kept.config && kept.config->Id() == config->Id()) return;
    }
    ReopenList().push_back(std::move(record));
}

void RewardManager::ClearUIConfigsToReopen() { ReopenList().clear(); }

const std::vector<RewardManager::ConfigToReopen>& RewardManager::ConfigsToReopen() {
    return ReopenList();
}

bool RewardManager::TryReopenSavedUIConfigs() {
    if (ReopenList().empty()) return false;
    // The list is emptied first: a screen that opens may register itself again.
    const std::vector<ConfigToReopen> records = std::move(ReopenList());
    // A moved-from vector is valid but its contents are unspecified, so the clear is what
    // guarantees an empty list.
    ReopenList().clear();
    for (const ConfigToReopen& record : records) {
        UIConfig* config = record.config.Get();
        if (!config) continue;
        // The ads manager is asked only for records that want an interstitial. If it is absent or
        // cannot show one now, the screen opens at once, so a missing ad never costs the player
        // the screen.
        CustomAdsManager* ads = record.fromInter ? CustomAdsManager::Instance() : nullptr;
        if (!ads || !ads->CanShowInterstitialNow()) {
            Reopen(*config, record.payload);
            continue;
        }
        // The callback can run after `records` is gone, so it holds its own copies and checks that
        // the config still exists. It ignores its arguments: the screen opens whatever the ad's
        // outcome. The loop does not wait, so a later screen may open before this one.
        const engine::Ref<UIConfig> target = config;
        const uiflow::Payload payload = record.payload;
        ads->LaunchInterstitial(record.interLocation, [target, payload](bool, const std::string&) {
            if (UIConfig* reopened = target.Get()) Reopen(*reopened, payload);
        });
    }
    // True means that something was registered, even if each config had gone and no screen opened.
    return true;
}

// ---- Rarity ----

std::string RewardRarity::LocalizedDisplayName() const {
    return uiflow::Localize::Translate(_displayName);
}

// Ids are compared, not subtracted, so distant values cannot overflow: 2 against 5 gives -1. Two
// different assets with equal ids also give 0.
int RewardRarity::CompareTo(const RewardRarity* other) const {
    if (other == this) return 0;
    if (!other) return 1;
    return uniqueId < other->uniqueId ? -1 : (uniqueId > other->uniqueId ? 1 : 0);
}

// Only the bus reference is reflected; the queues, the offset and the subscription flag are
// run-time state.
REGISTER_TYPE(RewardManager, AMonoManager) {
    type.FullName("Game.RewardManager");
    type.Field("_eventBusScriptable", &RewardManager::_eventBusScriptable, engine::Optional);
}

// Each data member of the class is listed here, and a new one needs its own line to be reflected.
REGISTER_TYPE(RewardRarity, engine::Object) {
    type.FullName("Game.RewardRarity");
    type.Field("uniqueId", &RewardRarity::uniqueId, engine::Optional);
    type.Field("_drawCount", &RewardRarity::_drawCount, engine::Optional);
    type.Field("_baseGold", &RewardRarity::_baseGold, engine::Optional);
    type.Field("_randomRangeGold", &RewardRarity::_randomRangeGold, engine::Optional);
    type.Field("_minimumTokenValue", &RewardRarity::_minimumTokenValue, engine::Optional);
    type.Field("_displayName", &RewardRarity::_displayName, engine::Optional);
    type.Field("chestSprite", &RewardRarity::chestSprite, engine::Optional);
}

}  // namespace game
