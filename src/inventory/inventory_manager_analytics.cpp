#include "inventory/inventory_manager_analytics.h"

#include <charconv>
#include <cmath>

#include "analytics/analytics_service.h"
#include "core/analytics/analytics_capsule.h"
#include "core/analytics/custom_analytics_manager.h"
#include "core/data/game_services.h"
#include "core/managers/game_manager.h"
#include "core/managers/running_manager.h"
#include "data/data_cache_local.h"
#include "engine/text/number_format.h"
#include "engine/text/unicode.h"
#include "inventory/inventory_manager.h"
#include "inventory/inventory_training.h"
#include "inventory/rarity/rarity.h"
#include "inventory/resources/inventory_collectibles.h"
#include "inventory/resources/inventory_gadgets.h"
#include "inventory/resources/resource_kinds.h"
#include "services/core/services_manager.h"
#include "ui/flow/ui_flow_manager.h"

namespace game {
namespace {

using pellwick::analytics::ParamValue;

CustomAnalyticsManager* Catalogue() { return RunningManager<CustomAnalyticsManager>(); }

pellwick::analytics::AnalyticsService* Analytics() {
    return pellwick::services::ServicesManager::Instance()
        .GetService<pellwick::analytics::AnalyticsService>(true);
}

int64_t NowMilliseconds() { return pellwick::data::DataCacheLocal::GetTimeStamp(); }

std::string Join(const std::vector<std::string>& parts) {
    std::string joined;
    for (const std::string& part : parts) {
        if (!joined.empty()) joined += ";";
        joined += part;
    }
    return joined;
}

/// The part of the first drawn chest reward naming the training that follows the training's
/// id; none when no chest drew it, and the sub type then keeps its previous value.
std::optional<std::string> TrainingSubType(const std::string& id, const RewardModel& model) {
    for (const ChestResult& chest : model.Chests) {
        for (const gamedata::SerializedLootPoolItem& row : chest.MainContent) {
            const std::string& rewardId = row.RewardId();
            if (rewardId.find(id) != std::string::npos)
                return rewardId.substr(std::min(id.size(), rewardId.size()));
        }
    }
    return std::nullopt;
}

}  // namespace

void AInventoryAnalytics::CopyParams(const Params* otherParams) {
    if (!otherParams) return;
    for (const auto& [key, value] : *otherParams) _params.insert_or_assign(key, value);
}

std::string AInventoryAnalytics::ToString() const {
    std::string text;
    for (const auto& [key, value] : _params) {
        if (!text.empty()) text += ",\n";
        text += key + "=" + pellwick::analytics::ToInvariantText(value).value_or("");
    }
    return text;
}

std::string AInventoryAnalytics::GetText(std::string_view key) const {
    const auto found = _params.find(key);
    if (found == _params.end()) return {};
    if (const auto* text = std::get_if<std::string>(&found->second)) return *text;
    return pellwick::analytics::ToInvariantText(found->second).value_or("");
}

void AInventoryAnalytics::Set(std::string_view key, ParamValue value) {
    ParamValue& held = _params[key];
    // A text goes into the room of the text held before.
    const auto* text = std::get_if<std::string>(&value);
    if (text && std::holds_alternative<std::string>(held))
        std::get<std::string>(held).assign(*text);
    else
        held = std::move(value);
}

RewardedInventoryAnalytics::RewardedInventoryAnalytics(const std::string& source,
                                                       const std::string& resource) {
    Set("source", source);
    Set("resource_id", resource);
    Set("resource_type", resource);
    Set("resource_pack_id", resource);
    Set("resource_pack_type", resource);
    Set("quantity", std::string("1"));
    Set("cost_type", std::string(InventoryManagerAnalytics::REWARDED_COST_TYPE));
    Set("cost_value", std::string("1"));
}

RewardedInventoryAnalytics::RewardedInventoryAnalytics(const std::string& source,
                                                       const std::string& resourceId,
                                                       const IInventoryResource& resource) {
    Set("source", source);
    if (dynamic_cast<const ChestInventoryResource*>(&resource)) {
        Set("resource_pack_id", resourceId);
        Set("resource_pack_type", resource.AnalyticsType());
    } else {
        Set("resource_id", resourceId);
        Set("resource_type", resource.AnalyticsType());
        Set("resource_pack_id",
            std::string(InventoryManagerAnalytics::ANALYTICS_UNIQUE_RESOURCE_KEY));
        Set("resource_pack_type",
            std::string(InventoryManagerAnalytics::ANALYTICS_UNIQUE_RESOURCE_KEY));
    }
    Set("quantity", std::to_string(resource.Quantity()));
    Set("cost_type", std::string(InventoryManagerAnalytics::REWARDED_COST_TYPE));
    Set("cost_value", std::string("1"));
}

InventoryManagerAnalytics::InventoryManagerAnalytics(InventoryManager& inventory)
    : _inventoryManager(inventory) {
    // A fresh game's first grant is the first race's finish: the records have their room then.
    constexpr size_t kRecordRoom = 64;
    _inventoryItemAnalytics.EditParams().KeepRoom(kRecordRoom);
    _inventoryItemsAnalytics.EditParams().KeepRoom(kRecordRoom);
    if (auto* cache = GameServices::DataCache())
        _unlockedResources = cache->GetDictionary<std::string, int32_t>(UNLOCKED_RESOURCES_KEY);
    if (!_unlockedResources)
        _unlockedResources = std::make_shared<engine::OrderedMap<std::string, int32_t>>();
}

std::string InventoryManagerAnalytics::CostValueText(float value) {
    std::string text = engine::ShortestText(value);
    if (text.find_first_of(".eE") == std::string::npos) text += ".0";
    return text;
}

void InventoryManagerAnalytics::FillAddItemsAnalytics(const RewardModel& model,
                                                      const InventoryAnalyticsParams& params) {
    const int64_t now = NowMilliseconds();
    FillInventoryAnalytics(model, params, _inventoryItemAnalytics, now);
    FillInventoryAnalytics(model, params, _inventoryItemsAnalytics, now);
}

void InventoryManagerAnalytics::FillInventoryAnalytics(const RewardModel& model,
                                                       InventoryAnalyticsParams params,
                                                       AInventoryAnalytics& target,
                                                       int64_t timestamp) {
    target.ClearParams();
    std::string location = params.location;
    if (location.empty()) {
        // A grant that names no place happened on the page the player sees; with no page
        // shown there is nothing to say where it was, and the set stays empty.
        uiflow::UIConfig* page = nullptr;
        if (!uiflow::UIFlowManager::LayersSet() ||
            !uiflow::UIFlowManager::TryGetCurrentlyDisplayedConfig(uiflow::UILayerIds::PageLayer,
                                                                   page) ||
            !page)
            return;
        location = page->Name();
    }
    target.Set("location", location);
    target.Set("source", params.source.empty() ? std::string("unknown_source") : params.source);
    std::string packId = params.resourcePackId;
    std::string packType = params.resourcePackType;
    const ChestResult* chest = nullptr;
    if (packId.empty()) {
        if (TryGetFirstChest(model, chest)) {
            packId = chest->ChestId();
            if (packType.empty()) packType = ANALYTICS_RESOURCE_PACK_TYPE_CHEST;
        } else {
            packId = ANALYTICS_UNIQUE_RESOURCE_KEY;
        }
    }
    if (packType.empty()) packType = ANALYTICS_UNIQUE_RESOURCE_KEY;
    target.Set("resource_pack_id", packId);
    target.Set("resource_pack_type", packType);
    target.Set("funnel_id", params.funnelId.empty() ? FunnelIdUtils::GenerateFunnelId(timestamp)
                                                    : params.funnelId);
    std::string choosable = params.isChoosable;
    if (choosable.empty()) {
        choosable = "0";
        for (const ChestResult& opened : model.Chests) {
            if (!opened.ChoosableAdditionalResource.empty()) choosable = "1";
        }
    }
    target.Set("is_choosable", choosable);
    target.Set("cost_type",
               params.costType.empty() ? std::string(FREE_COST_TYPE) : params.costType);
    target.Set("cost_value", CostValueText(params.costValue));
    if (CustomAnalyticsManager* catalogue = Catalogue())
        catalogue->AddHofParameters(target.EditParams());
}

void InventoryManagerAnalytics::FillAddItemAnalytics(const IInventoryResource& resource,
                                                     int32_t quantity, const RewardModel& model,
                                                     const InventoryAnalyticsParams& params) {
    auto& set = _inventoryItemAnalytics;
    set.SetResourceQuantity(quantity);
    set.SetResourceId(resource.ResourceId());
    set.SetResourceType(resource.AnalyticsType());
    set.SetResourceName(std::string());
    set.SetIsInHof(InventoryCollectibles::InHof(resource.ResourceId()));
    if (resource.Quantity() > 0) {
        if (const auto frameId = InventoryCollectibles::HofFrameId(resource.ResourceId()))
            set.Set("diorama_id", *frameId);
    }
    if (dynamic_cast<const TrainingInventoryResource*>(&resource)) {
        if (auto subType = TrainingSubType(resource.ResourceId(), model))
            set.SetResourceSubType(*subType);
    } else if (const auto* gadget = dynamic_cast<const IEquipmentResource*>(&resource)) {
        set.SetResourceName(gadget->GadgetUniqueId());
        const auto found = InventoryGadgets::Find(gadget->GadgetUniqueId());
        const IRarityItem* item = InventoryGadgets::RarityItem(found.get());
        const Rarity* rarity = item ? item->RarityLink() : nullptr;
        // An unknown gadget is reported without a rarity; the grant goes on.
        set.SetResourceSubType(rarity ? engine::ToLower(rarity->RarityId()) : std::string("none"));
        if (found && dynamic_cast<const EquipmentTokenInventoryResource*>(&resource))
            set.Set("resource_level", InventoryGadgets::Level(*found));
    } else if (const auto* skin = dynamic_cast<const SkinInventoryResource*>(&resource)) {
        set.SetResourceName(resource.ResourceId());
        const auto rarity =
            InventoryCollectibles::RarityId(InventoryCollectibles::SkinItem(skin->SkinId()));
        set.SetResourceSubType(rarity ? engine::ToLower(*rarity) : std::string("none"));
    } else if (dynamic_cast<const EmojiInventoryResource*>(&resource)) {
        if (const IRarityItem* emoji = InventoryCollectibles::EmojiItem(resource.ResourceId())) {
            set.SetResourceName(resource.ResourceId());
            const auto rarity = InventoryCollectibles::RarityId(emoji);
            set.SetResourceSubType(rarity ? engine::ToLower(*rarity) : std::string("none"));
        }
    } else {
        set.SetResourceSubType("none");
    }
    set.SetResourceBalance(_inventoryManager.GetQuantity(resource.ResourceId()));
    set.CopyParams(params.extraParams.get());
}

void InventoryManagerAnalytics::Send(std::string_view eventName, AInventoryAnalytics& set) {
    // The catalogue adds the shared context (trophies, gems, league, power levels, collections)
    // into the record's own set; without a main scene the record goes to the hub as it stands.
    if (CustomAnalyticsManager* catalogue = Catalogue()) {
        catalogue->CustomResourceEventAnalyticsWrapper(eventName, set.EditParams());
        return;
    }
    if (auto* analytics = Analytics()) analytics->SendEvent(eventName, 1, &set.GetParams());
}

void InventoryManagerAnalytics::SendResourceAnalytics(int32_t quantity) {
    if (quantity < 1) {
        Send("resource_spend", _inventoryItemAnalytics);
        return;
    }
    Send("resource_receive", _inventoryItemAnalytics);
    const std::string id = _inventoryItemAnalytics.ResourceId();
    if (_unlockedResources->contains(id)) return;
    _unlockedResources->insert_or_assign(id, 1);
    if (auto* cache = GameServices::DataCache())
        cache->SetDictionary<std::string, int32_t>(UNLOCKED_RESOURCES_KEY, _unlockedResources,
                                                   true);
    Send("resource_unlock", _inventoryItemAnalytics);
}

void InventoryManagerAnalytics::MakeRoomForUnlocks() {
    if (auto* cache = GameServices::DataCache()) cache->MakeRoomForText(UNLOCKED_RESOURCES_KEY);
}

void InventoryManagerAnalytics::SendDuplicateResourceAnalytics(
    const std::string& duplicatedResourceId, const IInventoryResource& compensation) {
    if (CustomAnalyticsManager* catalogue = Catalogue()) {
        catalogue->OnDuplicateResourceReceive(duplicatedResourceId, &compensation,
                                              _inventoryItemAnalytics.FunnelId());
        return;
    }
    AInventoryAnalytics report;
    report.Set("element_name", duplicatedResourceId);
    if (dynamic_cast<const GemsInventoryResource*>(&compensation)) {
        report.Set("compensation_resource_id", compensation.ResourceId());
        report.Set("compensation_resource_type", compensation.AnalyticsType());
        report.Set("compensation_resource_amount", compensation.Quantity());
    }
    report.Set("funnel_id", _inventoryItemAnalytics.FunnelId());
    Send("duplicate_reward", report);
}

void InventoryManagerAnalytics::PreparePack(const RewardModel& model) {
    std::vector<std::string> received;
    std::vector<std::string> spent;
    for (const ResourcePtr& resource : model.ServerResources)
        (resource->Quantity() >= 1 ? received : spent).push_back(resource->ResourceId());
    _inventoryItemsAnalytics.SetResourceReceived(Join(received));
    _inventoryItemsAnalytics.SetResourceSpent(Join(spent));
}

void InventoryManagerAnalytics::SendResourcePackAnalytics(const RewardModel& model,
                                                          const InventoryAnalyticsParams& params) {
    PreparePack(model);
    _inventoryItemsAnalytics.CopyParams(params.extraParams.get());
    Send("resource_pack_receive", _inventoryItemsAnalytics);
}

void InventoryManagerAnalytics::FillChoosableAnalytics(int32_t choosableId, int32_t chooseIndex,
                                                       InventoryAnalyticsParams& params) {
    PutLastInventoryAnalyticsInformations(params);
    auto& extra = params.Extra();
    extra.insert_or_assign("choosableId", choosableId);
    extra.insert_or_assign("choosableOptionId", chooseIndex);
    extra.insert_or_assign("is_choosable", std::string("1"));
    const auto power = InventoryTraining::GetPlayerPower();
    if (!power) return;
    extra.insert_or_assign("total_power_level", power->total);
    extra.insert_or_assign("player_run_level", power->run);
    extra.insert_or_assign("player_swim_level", power->swim);
    extra.insert_or_assign("player_climb_level", power->climb);
    extra.insert_or_assign("player_fly_level", power->fly);
}

void InventoryManagerAnalytics::FillRejectedChoosableAnalytics(int32_t chooseIndex,
                                                               InventoryAnalyticsParams& params) {
    params.Extra().insert_or_assign("choosableOptionId", (chooseIndex + 1) % 2);
}

void InventoryManagerAnalytics::SendResourceRejectedAnalytics(
    const IInventoryResource& rejected, const InventoryAnalyticsParams& params,
    const RewardModel& model) {
    FillInventoryAnalytics(model, params, _inventoryItemAnalytics, 0);
    FillAddItemAnalytics(rejected, rejected.Quantity(), model, params);
    Send("resource_reject", _inventoryItemAnalytics);
}

void InventoryManagerAnalytics::PutLastInventoryAnalyticsInformations(
    InventoryAnalyticsParams& params) const {
    const auto& pack = _inventoryItemsAnalytics;
    params.location = pack.Location();
    params.resourcePackId = pack.ResourcePackId();
    params.resourcePackType = pack.ResourcePackType();
    params.funnelId = pack.FunnelId();
    params.source = pack.Source();
    params.costType = pack.CostType();
    const std::string cost = pack.CostValue();
    float value = 0;
    const auto [end, error] = std::from_chars(cost.data(), cost.data() + cost.size(), value);
    if (error == std::errc() && !cost.empty()) params.costValue = value;
    auto& extra = params.Extra();
    for (const char* key : {"is_cyclical", "rewards_list", "rewards_values"}) {
        const auto found = pack.GetParams().find(key);
        if (found != pack.GetParams().end()) extra.insert_or_assign(key, found->second);
    }
}

bool InventoryManagerAnalytics::TryGetFirstChest(const RewardModel& model,
                                                 const ChestResult*& chest) {
    chest = model.Chests.empty() ? nullptr : &model.Chests.front();
    return chest != nullptr;
}

}  // namespace game
