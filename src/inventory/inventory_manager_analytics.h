#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/analytics_parameters.h"
#include "engine/base/ordered_map.h"
#include "inventory/inventory_events.h"
#include "inventory/rewards/reward_model.h"

namespace game {

class InventoryManager;

/// A parameter set of the inventory's analytics events, with its named text properties.
class AInventoryAnalytics {
public:
    using Params = pellwick::analytics::AnalyticsParameters;

    const Params& GetParams() const { return _params; }
    Params& EditParams() { return _params; }
    /// Makes room now for `entries` entries and their keys, and for `texts` texts of up to
    /// `textRoom` characters: a set kept for reports whose first may come in a frame that must
    /// not allocate (a fresh game's first finish).
    void KeepRoom(size_t entries, size_t texts, size_t textRoom);
    /// Empties the set, keeping the room of its entries, keys and texts for the next report's.
    void ClearParams();
    /// Writes every entry of `other` over the own ones; nothing for none.
    void CopyParams(const Params* otherParams);
    /// "name=value" entries joined by ",\n".
    std::string ToString() const;

    /// The text under `key`, or the empty text.
    std::string GetText(std::string_view key) const;
    /// The value under `key` as a `T`; the type's empty value when absent or of another type.
    template <class T>
    T GetValueFor(std::string_view key) const {
        const auto found = _params.find(key);
        if (found == _params.end()) return T{};
        const T* value = std::get_if<T>(&found->second);
        return value ? *value : T{};
    }
    void Set(std::string_view key, pellwick::analytics::ParamValue value);
    /// Writes `text` under `key` in the room of the text held there, or of one kept by
    /// `ClearParams` or `KeepRoom`.
    void SetText(std::string_view key, std::string_view text);
    /// The text under `key`, made as `SetText` makes it, for writing in place; valid until the
    /// next key is added.
    std::string& EditText(std::string_view key);
    /// The text under `key` without a copy, valid until the set changes; none when the value is
    /// absent or not a text.
    const std::string* FindText(std::string_view key) const;

    std::string Source() const { return GetText("source"); }
    std::string Location() const { return GetText("location"); }
    std::string ResourcePackId() const { return GetText("resource_pack_id"); }
    std::string ResourcePackType() const { return GetText("resource_pack_type"); }
    std::string FunnelId() const { return GetText("funnel_id"); }
    std::string CostType() const { return GetText("cost_type"); }
    std::string CostValue() const { return GetText("cost_value"); }
    std::string IsChoosable() const { return GetText("is_choosable"); }

protected:
    Params _params;

private:
    /// An empty text with room for `length` characters, taken from the kept ones when it needs
    /// room of its own.
    std::string TakeText(size_t length);
    /// Keeps the room of a text that leaves the set, when it has some.
    void KeepText(std::string& text);

    std::vector<std::string> _spareTexts;
};

/// One written resource.
class InventoryItemAnalytics : public AInventoryAnalytics {
public:
    std::string ResourceId() const { return GetText("resource_id"); }
    void SetResourceId(std::string_view value) { SetText("resource_id", value); }
    std::string ResourceType() const { return GetText("resource_type"); }
    void SetResourceType(std::string_view value) { SetText("resource_type", value); }
    /// The rarity in lower case, or "none"; a training's terrain.
    std::string ResourceSubType() const { return GetText("resource_sub_type"); }
    void SetResourceSubType(std::string_view value) { SetText("resource_sub_type", value); }
    std::string ResourceName() const { return GetText("resource_name"); }
    void SetResourceName(std::string_view value) { SetText("resource_name", value); }
    /// The signed change.
    int32_t ResourceQuantity() const { return GetValueFor<int32_t>("resource_quantity"); }
    void SetResourceQuantity(int32_t value) { Set("resource_quantity", value); }
    /// The quantity held before the change.
    int32_t ResourceBalance() const { return GetValueFor<int32_t>("resource_balance"); }
    void SetResourceBalance(int32_t value) { Set("resource_balance", value); }
    bool IsInHof() const { return GetValueFor<bool>("is_in_hof"); }
    void SetIsInHof(bool value) { Set("is_in_hof", value); }
};

/// A whole grant, with the ids received and spent.
class InventoryItemsAnalytics : public AInventoryAnalytics {
public:
    /// The ids received, joined by ";".
    std::string ResourceReceived() const { return GetText("resource_receive"); }
    void SetResourceReceived(std::string_view value) { SetText("resource_receive", value); }
    /// The ids spent, joined by ";".
    std::string ResourceSpent() const { return GetText("resource_spend"); }
    void SetResourceSpent(std::string_view value) { SetText("resource_spend", value); }
};

/// A grant paid by watching an ad.
class RewardedInventoryAnalytics : public AInventoryAnalytics {
public:
    RewardedInventoryAnalytics(const std::string& source, const std::string& resource);
    RewardedInventoryAnalytics(const std::string& source, const std::string& resourceId,
                               const IInventoryResource& resource);

    std::string ResourceId() const { return GetText("resource_id"); }
    std::string ResourceType() const { return GetText("resource_type"); }
    /// The quantity as text.
    std::string Quantity() const { return GetText("quantity"); }
};

/// Fills and sends the inventory's analytics: one event per written resource (received, spent,
/// first unlocked, a duplicate's compensation) and one for the whole grant. Lives as long as
/// the inventory manager; main thread only.
class InventoryManagerAnalytics {
public:
    static constexpr const char* ANALYTICS_UNIQUE_RESOURCE_KEY = "unique_resource";
    static constexpr const char* ANALYTICS_RESOURCE_PACK_TYPE_CHEST = "chest";
    static constexpr const char* ANALYTICS_RESOURCE_PACK_TYPE_OFFER = "offer";
    static constexpr const char* FREE_COST_TYPE = "Free";
    static constexpr const char* REWARDED_COST_TYPE = "Rewarded";
    static constexpr const char* GEMS_COST_TYPE = "Gems";
    static constexpr const char* IAP_COST_TYPE = "IAP";
    static constexpr const char* GOLD_COST_TYPE = "Gold";
    static constexpr const char* UNLOCKED_RESOURCES_KEY = "unlocked_resources";

    /// Reads the ids already unlocked.
    explicit InventoryManagerAnalytics(InventoryManager& inventory);

    void FillAddItemsAnalytics(const RewardModel& rewardModel,
                               const InventoryAnalyticsParams& inventoryAnalyticsParams);
    void FillInventoryAnalytics(const RewardModel& rewardModel,
                                const InventoryAnalyticsParams& inventoryAnalyticsParams,
                                AInventoryAnalytics& inventoryAnalytics, int64_t timestamp);
    /// Reads the balance before the change, so it runs before the write.
    void FillAddItemAnalytics(const IInventoryResource& resource, int32_t quantity,
                              const RewardModel& model, const InventoryAnalyticsParams& params);
    void SendResourceAnalytics(int32_t quantity);
    /// What a receipt does before it is sent as unlocked: adds the item set's resource id to the
    /// resources received once and stores the list; false, changing nothing, when the id is
    /// there already.
    bool RecordUnlock();
    /// Reads ahead the saved list of resources received once, which a first receipt saves, and
    /// makes room for the entries a grant may add to it.
    void MakeRoomForUnlocks();
    /// Makes ahead the room that counting the first of the grant's events takes.
    void MakeRoomForGrantEvents();
    void SendDuplicateResourceAnalytics(const std::string& duplicatedResourceId,
                                        const IInventoryResource& compensationResource);
    void PreparePack(const RewardModel& model);
    void SendResourcePackAnalytics(const RewardModel& model,
                                   const InventoryAnalyticsParams& params);
    void FillChoosableAnalytics(int32_t choosableId, int32_t chooseIndex,
                                InventoryAnalyticsParams& params);
    void FillRejectedChoosableAnalytics(int32_t chooseIndex, InventoryAnalyticsParams& params);
    void FillForcedChoosableAnalytics(InventoryAnalyticsParams& params) {
        PutLastInventoryAnalyticsInformations(params);
    }
    void SendResourceRejectedAnalytics(const IInventoryResource& rejected,
                                       const InventoryAnalyticsParams& params,
                                       const RewardModel& model);
    void PutLastInventoryAnalyticsInformations(InventoryAnalyticsParams& params) const;
    static bool TryGetFirstChest(const RewardModel& model, const ChestResult*& chest);

    const InventoryItemAnalytics& ItemSet() const { return _inventoryItemAnalytics; }
    const InventoryItemsAnalytics& LastInventoryItemsAnalytics() const {
        return _inventoryItemsAnalytics;
    }

    /// "120.0" for a whole number, "2.5" otherwise, without a locale.
    static std::string CostValueText(float value);

private:
    void Send(std::string_view eventName, AInventoryAnalytics& set);

    InventoryManager& _inventoryManager;
    InventoryItemAnalytics _inventoryItemAnalytics;
    InventoryItemsAnalytics _inventoryItemsAnalytics;
    std::shared_ptr<engine::OrderedMap<std::string, int32_t>> _unlockedResources;
    std::vector<std::string> _spareIds;  // room for the ids of the next first receipts
};

}  // namespace game
