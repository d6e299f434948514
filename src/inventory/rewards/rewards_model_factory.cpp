/*
 * Sorts the resources of a grant by kind and fills a RewardModel with what to write, what to show,
 * the chests opened and where each written entry came from. Chests and spent training packs are
 * opened, mysteries are drawn from a loot pool, training cards become points, and the rest passes
 * straight through. While a chest is being picked, each drawn row comes back through
 * ProcessChestReward, which appends to the model at once; the origins are filed after the pick,
 * from the finished ChestResult. The selector's batch of granted ids stays open for the length of
 * one GenerateRewards call.
 */
#include "inventory/rewards/rewards_model_factory.h"

#include "gamedata/game_data_loader.h"
#include "gamedata/tables/trophy_road_tables.h"
#include "inventory/rewards/chest_picker.h"

#include "engine/base/numeric.h"
#include "inventory/currencies/currency.h"
#include "inventory/currencies/currency_manager.h"
#include "inventory/inventory_manager.h"
#include "inventory/inventory_training.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "inventory/resources/resource_league_multiplier.h"
#include "services/logging/zem_log.h"

namespace game {
namespace {

constexpr std::string_view LOG_EMITTER = "RewardsModelFactory";

// Kinds named here are shown according to their currency's own flag, not by the fixed list in
// ShouldAddRewardToRewardDisplay.
bool IsCurrencyKind(const ResourcePtr& resource) {
    return As<GemsInventoryResource>(resource) || As<GoldInventoryResource>(resource) ||
           As<CrownsInventoryResource>(resource) || As<TrophiesInventoryResource>(resource) ||
           As<TicketsInventoryResource>(resource) || As<PowerGrindTicketResource>(resource) ||
           As<XpInventoryResource>(resource) || As<TemporaryCurrencyInventoryResource>(resource) ||
           As<DefaultCurrencyResource>(resource) || As<SquadCurrencyInventoryResource>(resource) ||
           As<ReferredFriendInventoryResource>(resource);
}

// What a grant's model has room for when it is made ahead: a race's finish grants a handful.
constexpr size_t kEntriesKept = 16;
constexpr size_t kKeyLength = 47;

/// What the inventory keeps of a resource: a training card becomes the training points it
/// gives on its terrain, none for a card the training table lacks; any other stays itself.
ResourcePtr Stored(const ResourcePtr& resource) {
    // Anything but a card comes back as the same shared object, not a copy, so a later change to
    // the shown resource also changes the written one. A card's result can be null and must be
    // tested before use.
    if (!As<TrainingCardInventoryResource>(resource)) return resource;
    return InventoryTraining::CardPoints(*resource);
}

}  // namespace

bool ShouldAddRewardToRewardDisplay(const ResourcePtr& resource, bool allowAllCurrencies) {
    if (!resource) return false;
    if (IsCurrencyKind(resource)) {
        if (allowAllCurrencies) return true;
        CurrencyManager* currencies = CurrencyManager::Instance();
        // A currency that cannot be looked up, for want of a manager or of an entry, counts as
        // hidden.
        Currency* currency = currencies ? currencies->GetCurrencyFromResource(*resource) : nullptr;
        return currency && currency->displayInRewardUi;
    }
    // A kind named neither here nor in IsCurrencyKind is not displayed, so a new kind of reward
    // needs an entry in one of the two.
    return As<ChestInventoryResource>(resource) || As<SkinInventoryResource>(resource) ||
           As<EquipmentTokenInventoryResource>(resource) ||
           As<TrainingCardInventoryResource>(resource) ||
           As<EventPowerInventoryResource>(resource) || As<PermaBoostInventoryResource>(resource) ||
           As<EmojiInventoryResource>(resource) || As<CoachIconInventoryResource>(resource) ||
           As<MysteryInventoryResource>(resource) || As<PerkInventoryResource>(resource) ||
           As<ChoosableInventoryResource>(resource);
}

RewardsModelFactory::RewardsModelFactory(std::shared_ptr<gamedata::LootPoolItemSelector> selector)
    : _selector(std::move(selector)) {}

void RewardsModelFactory::KeepRoomForNext() {
    // Calling this twice before a grant keeps the model already made; after a grant has taken it,
    // a new one is built.
    if (!_nextModel) {
        _nextModel = std::make_shared<RewardModel>();
        _nextModel->ServerResources.reserve(kEntriesKept);
        _nextModel->Products.reserve(kEntriesKept);
        _nextModel->GeneratedResourceToInitialResource.reserve(kEntriesKept);
    }
    _spareKeys.KeepRoomFor(kEntriesKept, kKeyLength);
    if (_selector) _selector->KeepRoomForRewardsBatch(kEntriesKept);
}

void RewardsModelFactory::Map(RewardModel& model, const ResourcePtr& generated,
                              const ResourcePtr& initial) {
    std::string key = _spareKeys.Make({});
    // The id is appended to the text, so the key has to start out empty. `generated` must not be
    // null.
    AppendUniqueId(*generated, key);
    auto& origins = model.GeneratedResourceToInitialResource;
    // When a unique id is filed twice, the last origin wins. The key is then not needed, and
    // handing it back keeps its room for a later one.
    if (auto found = origins.find(key); found != origins.end()) {
        found.value() = initial;
        _spareKeys.GiveBack(std::move(key));
        return;
    }
    origins.emplace(std::move(key), initial);
}

std::shared_ptr<RewardModel> RewardsModelFactory::GenerateRewards(
    const std::vector<ResourcePtr>& resources, bool allowAllCurrencies) {
    // A model made ahead has never been handed out: nobody else holds it.
    std::shared_ptr<RewardModel> model =
        _nextModel ? std::move(_nextModel) : std::make_shared<RewardModel>();
    // The reserved model serves one grant. The next grant makes its own unless KeepRoomForNext has
    // run again.
    _nextModel = nullptr;
    // While the grant is put together, what it already gives counts as taken for new items.
    struct BatchScope {
        gamedata::LootPoolItemSelector* selector;
        // The destructor closes the batch on every way out, an exception included, so ids of this
        // grant do not linger into the next one.
        ~BatchScope() {
            if (selector) selector->ClearCurrentRewardsBatch();
        }
    } batch{_selector.get()};
    if (_selector) {
        _selector->BeginCurrentRewardsBatch();
        // The whole list is entered before anything is drawn, so a chest early in the grant
        // already takes account of an item that comes later in it.
        for (const ResourcePtr& resource : resources) {
            if (resource) _selector->AddToCurrentRewardsBatch(resource->ResourceId());
        }
    }
    for (const ResourcePtr& resource : resources) {
        if (!resource) continue;
        // Only sets the flag; the marker itself is still sorted by the branches below.
        if (As<StorePurchaseMarkerResource>(resource)) model->IsFromIAP = true;
        if (As<ChestInventoryResource>(resource)) {
            // A stack is opened unit by unit: a quantity of 3 makes three separate ChestResults,
            // all filed under the one granted resource. The chest itself is not written, and a
            // quantity of 0 or less opens nothing.
            for (int32_t unit = 0; unit < resource->Quantity(); ++unit) {
                OpenChest(*model, resource,
                          std::make_shared<ChestInventoryResource>(resource->ResourceId(), 1));
            }
        } else if (As<TrainingPackInventoryResource>(resource) && resource->Quantity() < 0) {
            // A negative quantity means the pack is being spent: the deduction is written first,
            // then one unit is opened and its contents are filed under the spent entry.
            model->ServerResources.push_back(resource);
            OpenChest(*model, resource,
                      std::make_shared<TrainingPackInventoryResource>(resource->ResourceId(), 1));
        } else if (As<TrainingPackInventoryResource>(resource)) {
            // A pack that is gained stays closed: it is written and mapped to itself, but not
            // added to Products.
            model->ServerResources.push_back(resource);
            Map(*model, resource, resource);
        } else if (As<TrainingCardInventoryResource>(resource)) {
            if (ShouldAddRewardToRewardDisplay(resource, false))
                model->Products.push_back(resource);
            // The page lists the card while the inventory receives its points, and the map leads
            // from the points back to the card.
            if (const ResourcePtr points = Stored(resource)) {
                model->ServerResources.push_back(points);
                Map(*model, points, resource);
            }
        } else if (As<EventPowerInventoryResource>(resource)) {
            if (ShouldAddRewardToRewardDisplay(resource, false))
                model->Products.push_back(resource);
            model->ServerResources.push_back(resource);
            Map(*model, resource, resource);
        } else if (As<MysteryInventoryResource>(resource)) {
            DrawMystery(*model, resource, allowAllCurrencies);
        } else {
            AddPassThrough(*model, resource, allowAllCurrencies);
        }
    }
    return model;
}

void RewardsModelFactory::AddPassThrough(RewardModel& model, const ResourcePtr& resource,
                                         bool allowAllCurrencies) {
    if (ShouldAddRewardToRewardDisplay(resource, allowAllCurrencies))
        model.Products.push_back(resource);
    // Written even when the page does not list it: the display rule decides what is seen, not what
    // is granted.
    model.ServerResources.push_back(resource);
    Map(model, resource, resource);
}

bool RewardsModelFactory::TryGenerateReward(const std::string& lootPool,
                                            gamedata::SerializedLootPoolItem& row,
                                            gamedata::AvailabilitySource availabilitySource,
                                            bool includeMultiplier) {
    const auto data = gamedata::GameDataLoader::GetGameData();
    // When one of these is missing, `row` is left as the caller passed it.
    if (!_selector || !data || lootPool.empty()) return false;
    return _selector->TryPickLootFromPool(data->LootPoolConfig(), lootPool, row, availabilitySource,
                                          includeMultiplier);
}

bool RewardsModelFactory::TryGenerateChoosableRewards(
    const std::string& poolId, std::vector<gamedata::SerializedLootPoolItem>& rows,
    gamedata::AvailabilitySource availabilitySource) {
    // Cleared before the checks, so a call that fails them leaves no rows from an earlier one.
    rows.clear();
    const auto data = gamedata::GameDataLoader::GetGameData();
    if (!_selector || !data || poolId.empty()) return false;
    return _selector->TryPickChoosableFromPool(data->LootPoolConfig(), poolId, rows,
                                               availabilitySource, true);
}

void RewardsModelFactory::DrawMystery(RewardModel& model, const ResourcePtr& mystery,
                                      bool allowAllCurrencies) {
    const auto data = gamedata::GameDataLoader::GetGameData();
    if (!_selector || !data) return;
    // One draw per unit from the pool the mystery is named after; a failed draw ends the mystery.
    for (int32_t unit = 0; unit < mystery->Quantity(); ++unit) {
        gamedata::SerializedLootPoolItem row;
        if (!_selector->TryPickLootFromPool(data->LootPoolConfig(), mystery->ResourceId(), row,
                                            gamedata::AvailabilitySource::Default, true)) {
            // What the earlier units drew stays in the model.
            return;
        }
        ResourcePtr drawn;
        try {
            drawn =
                InventoryResourceFactory::ResourceFromResourceId(row.RewardId(), row.Quantity());
        } catch (const std::exception& error) {
            pellwick::logging::ZemLog::Error(LOG_EMITTER, error.what());
        }
        // An exception above also leaves `drawn` null, so such a row logs the exception's text and
        // then its id.
        if (!drawn) {
            // A row that names no resource is left out; the rest of the grant goes on.
            pellwick::logging::ZemLog::Error(
                LOG_EMITTER, "The drawn reward " + row.RewardId() + " names no resource");
            continue;
        }
        if (ShouldAddRewardToRewardDisplay(drawn, allowAllCurrencies))
            model.Products.push_back(drawn);
        if (const ResourcePtr stored = Stored(drawn)) {
            model.ServerResources.push_back(stored);
            // Each unit's draw is filed under the mystery itself, so several entries can share
            // that origin.
            Map(model, stored, mystery);
        }
    }
}

void RewardsModelFactory::OpenChest(RewardModel& model, const ResourcePtr& initial,
                                    const ResourcePtr& unit) {
    gamedata::ChestPicker picker(_selector);
    ChestResult result;
    std::vector<ResourcePtr> drawn;
    // The callback writes to the model while the pick is still running and holds references to
    // locals of this call, so it must not be kept beyond it.
    const bool opened =
        picker.PickFromChest(unit, result, [&](const gamedata::SerializedLootPoolItem& row) {
            const auto shown = ProcessChestReward(model, row.RewardId(), row.Quantity());
            drawn.insert(drawn.end(), shown.begin(), shown.end());
        });
    if (!opened) {
        pellwick::logging::ZemLog::Error(
            LOG_EMITTER, "Unknown chest " + unit->ResourceId() + ": it is left out of the grant");
        return;
    }
    // The items are collected apart because `result` is being filled by the picker during the
    // callbacks.
    result.chestInventoryResources = std::move(drawn);
    for (const ResourcePtr& choosable : result.ChoosableAdditionalResource)
        model.ServerResources.push_back(choosable);
    // Has to come before the move into Chests below, which empties `result`. GetAllItemModels also
    // records duplicates in the inventory, so it is called once per chest.
    GenerateRewardToInitialResourceFromChests(model, result.GetAllItemModels(), initial);
    model.Chests.push_back(std::move(result));
}

void RewardsModelFactory::GenerateRewardToInitialResourceFromChests(
    RewardModel& model, const std::vector<ResourcePtr>& itemModels, const ResourcePtr& initial) {
    engine::OrderedMap<std::string, int32_t> totals;
    for (const ResourcePtr& item : itemModels) {
        // Rows that share an id are added up: 10 and 15 of one resource are filed as a single
        // resource of 25.
        if (item) totals[item->ResourceId()] += item->Quantity();
    }
    for (const auto& [id, quantity] : totals) {
        ResourcePtr summed;
        try {
            summed = InventoryResourceFactory::ResourceFromResourceId(id, quantity);
        } catch (const std::exception&) {
        }
        // The summed resource serves to form the key and is not written; the drawn rows were
        // already written one by one. An id that cannot be rebuilt gets no origin.
        if (summed) Map(model, summed, initial);
    }
}

std::vector<ResourcePtr> RewardsModelFactory::ProcessChestReward(RewardModel& model,
                                                                 const std::string& rewardId,
                                                                 int32_t quantity) {
    ResourcePtr resource;
    try {
        resource = InventoryResourceFactory::ResourceFromResourceId(rewardId, quantity);
    } catch (const std::exception& error) {
        pellwick::logging::ZemLog::Error(LOG_EMITTER, error.what());
        return {};
    }
    if (!resource) {
        pellwick::logging::ZemLog::Error(LOG_EMITTER,
                                         "The drawn reward " + rewardId + " names no resource");
        return {};
    }
    std::vector<ResourcePtr> shown;
    const float multiplier = GetMultiplierFromInventoryResource(resource.get());
    // Halves go to the even neighbour: with a multiplier of 1.5, 3 units make 4.5 and give 4,
    // while 5 make 7.5 and give 8. Set before the steps below, so the duplicate check and the
    // card's conversion both see the multiplied quantity.
    resource->SetQuantity(int32_t(engine::RoundHalfToEven(multiplier * float(quantity))));
    if (InventoryManager* inventory = InventoryManager::Instance()) {
        // Compensation enters both lists ahead of its item, the order in which the page expects to
        // find them. Without an inventory the item is granted with no duplicate check.
        for (const ResourcePtr& compensation : inventory->GetDuplicatedItems({resource})) {
            model.ServerResources.push_back(compensation);
            shown.push_back(compensation);
        }
    }
    // A card is written as points but shown as the card, so the two lists can differ here.
    if (const ResourcePtr stored = Stored(resource)) model.ServerResources.push_back(stored);
    shown.push_back(resource);
    return shown;
}

}  // namespace game
