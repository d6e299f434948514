#include "inventory/rewards/rewards_model_factory.h"

#include "engine/base/numeric.h"
#include "inventory/currencies/currency.h"
#include "inventory/currencies/currency_manager.h"
#include "inventory/inventory_manager.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "services/logging/zem_log.h"

namespace game {
namespace {

constexpr std::string_view LOG_EMITTER = "RewardsModelFactory";

bool IsCurrencyKind(const ResourcePtr& resource) {
    return As<GemsInventoryResource>(resource) || As<GoldInventoryResource>(resource) ||
           As<CrownsInventoryResource>(resource) || As<TrophiesInventoryResource>(resource) ||
           As<TicketsInventoryResource>(resource) || As<PowerGrindTicketResource>(resource) ||
           As<XpInventoryResource>(resource) || As<TemporaryCurrencyInventoryResource>(resource) ||
           As<DefaultCurrencyResource>(resource) || As<SquadCurrencyInventoryResource>(resource) ||
           As<ReferredFriendInventoryResource>(resource);
}

void Map(RewardModel& model, const ResourcePtr& generated, const ResourcePtr& initial) {
    model.GeneratedResourceToInitialResource.insert_or_assign(GetUniqueId(*generated), initial);
}

}  // namespace

bool ShouldAddRewardToRewardDisplay(const ResourcePtr& resource, bool allowAllCurrencies) {
    if (!resource) return false;
    if (IsCurrencyKind(resource)) {
        if (allowAllCurrencies) return true;
        CurrencyManager* currencies = CurrencyManager::Instance();
        Currency* currency = currencies ? currencies->GetCurrencyFromResource(*resource) : nullptr;
        return currency && currency->displayInRewardUi;
    }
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

std::shared_ptr<RewardModel> RewardsModelFactory::GenerateRewards(
    const std::vector<ResourcePtr>& resources, bool allowAllCurrencies) {
    auto model = std::make_shared<RewardModel>();
    // TODO(gamedata): set the selector's current rewards batch to the model's server resources
    // here and clear it on every way out, once the loot-pool item selector exists.
    for (const ResourcePtr& resource : resources) {
        if (!resource) continue;
        if (As<StorePurchaseMarkerResource>(resource)) model->IsFromIAP = true;
        if (As<ChestInventoryResource>(resource)) {
            for (int32_t unit = 0; unit < resource->Quantity(); ++unit) {
                OpenChest(*model, resource,
                          std::make_shared<ChestInventoryResource>(resource->ResourceId(), 1));
            }
        } else if (As<TrainingPackInventoryResource>(resource) && resource->Quantity() < 0) {
            model->ServerResources.push_back(resource);
            OpenChest(*model, resource,
                      std::make_shared<TrainingPackInventoryResource>(resource->ResourceId(), 1));
        } else if (As<TrainingPackInventoryResource>(resource)) {
            model->ServerResources.push_back(resource);
            Map(*model, resource, resource);
        } else if (As<TrainingCardInventoryResource>(resource)) {
            if (ShouldAddRewardToRewardDisplay(resource, false))
                model->Products.push_back(resource);
            // TODO(progression): write the card's training points instead (the training data's
            // points times the quantity, GenerateTrainingInventoryResource of the training
            // manager); until the training tables exist the card is written as granted.
            model->ServerResources.push_back(resource);
            Map(*model, resource, resource);
        } else if (As<EventPowerInventoryResource>(resource)) {
            if (ShouldAddRewardToRewardDisplay(resource, false))
                model->Products.push_back(resource);
            model->ServerResources.push_back(resource);
            Map(*model, resource, resource);
        } else if (As<MysteryInventoryResource>(resource)) {
            // TODO(gamedata): draw one row per unit from the loot pool the mystery names; a failed
            // draw drops the remaining units. Without the selector every draw fails.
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
    model.ServerResources.push_back(resource);
    Map(model, resource, resource);
}

void RewardsModelFactory::OpenChest(RewardModel& model, const ResourcePtr& initial,
                                    const ResourcePtr& unit) {
    // TODO(gamedata): PickFromChest of the chest picker over the selector, then record the
    // result's item models against `initial` and append the result to model.Chests. Until the
    // chest tables exist no chest is known, and an unknown chest is skipped.
    (void)model;
    (void)initial;
    pellwick::logging::ZemLog::Error(
        LOG_EMITTER, "Unknown chest " + unit->ResourceId() + ": it is left out of the grant");
}

void RewardsModelFactory::ProcessChestReward(RewardModel& model, const std::string& rewardId,
                                             int32_t quantity) {
    ResourcePtr resource;
    try {
        resource = InventoryResourceFactory::ResourceFromResourceId(rewardId, quantity);
    } catch (const std::exception& error) {
        pellwick::logging::ZemLog::Error(LOG_EMITTER, error.what());
        return;
    }
    if (!resource) {
        pellwick::logging::ZemLog::Error(LOG_EMITTER,
                                         "The drawn reward " + rewardId + " names no resource");
        return;
    }
    // TODO(gamedata): the additional league multiplier of the resource (1 but for gold, gadget
    // tokens and training points).
    const float multiplier = 1.0f;
    resource->SetQuantity(int32_t(engine::RoundHalfToEven(multiplier * float(quantity))));
    if (InventoryManager* inventory = InventoryManager::Instance()) {
        for (const ResourcePtr& compensation : inventory->GetDuplicatedItems({resource}))
            model.ServerResources.push_back(compensation);
    }
    model.ServerResources.push_back(resource);
}

}  // namespace game
