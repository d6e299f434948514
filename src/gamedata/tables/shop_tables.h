#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "gamedata/tables/row_set.h"

namespace game::gamedata {

/// A SHOP row: an item of the shop, its goods and its price.
struct SerializedShopItem {
    std::string ITEM_ID;
    std::string DISPLAY_NAME;
    std::string CATEGORY;
    std::string REWARD_ID;
    int32_t QUANTITY = 0;
    int32_t DAILY_PURCHASES = 0;
    float DISCOUNT = 0;
    std::string PRICE_ID;
    int32_t PRICE_QUANTITY = 0;
    std::string BUNDLE_ID;

    const std::string& ItemId() const { return ITEM_ID; }
    const std::string& DisplayName() const { return DISPLAY_NAME; }
    const std::string& Category() const { return CATEGORY; }
    const std::string& RewardId() const { return REWARD_ID; }
    int32_t Quantity() const { return QUANTITY; }
    const std::string& BundleId() const { return BUNDLE_ID; }
    const std::string& PriceId() const { return PRICE_ID; }
    int32_t MaxPurchasePerDay() const { return DAILY_PURCHASES; }
    float Discount() const { return DISCOUNT; }
    int32_t FinalPriceValue() const { return PRICE_QUANTITY; }
    /// The term of the item's name: its id in capitals.
    std::string LocalizedDisplayNameTerm() const;
    /// Where the shop counts the item's purchases.
    std::string RewardedKey() const { return "shop.shop_item.purchase_count." + ITEM_ID; }
    void Bought() {}
    std::string ToString() const { return DISPLAY_NAME + " : " + std::to_string(DAILY_PURCHASES); }
};

/// The shop's rows, as read.
struct ShopConfig {
    ShopConfig() = default;
    explicit ShopConfig(const std::vector<SerializedShopItem>& rows)
        : shopItems(MakeList(rows)), _editorDebugOnly(MakeList(rows)) {}
    SharedList<SerializedShopItem> shopItems = MakeList<SerializedShopItem>();
    SharedList<SerializedShopItem> _editorDebugOnly = MakeList<SerializedShopItem>();
};

/// A BM_LAYOUTS row: one layout of the black market, shared by reference.
struct SerializedBlackMarketLayoutItem {
    std::string ITEM_ID;
    std::string REQUIREMENT_ID;
    const std::string& ItemId() const { return ITEM_ID; }
    const std::string& RequirementId() const { return REQUIREMENT_ID; }
};

/// A BM_SLOTS row: one slot of a layout and the pool that fills it.
struct SerializedBlackMarketSlotItem {
    std::string ITEM_ID;
    int32_t SLOTS = 0;
    std::string LOOT_POOL;
    const std::string& ItemId() const { return ITEM_ID; }
    int32_t SlotId() const { return SLOTS; }
    const std::string& PoolId() const { return LOOT_POOL; }
    auto Identity() const { return std::tie(ITEM_ID, SLOTS, LOOT_POOL); }
};

using BlackMarketLayout = std::shared_ptr<SerializedBlackMarketLayoutItem>;

/// The black market's layouts and their slots; copies share them.
class BlackMarketConfig {
public:
    BlackMarketConfig();
    BlackMarketConfig(const std::vector<SerializedBlackMarketLayoutItem>& layouts,
                      const std::vector<SerializedBlackMarketSlotItem>& slots);

    /// Live layouts with an id are appended: they are never the base rows themselves.
    void AddLayoutItems(const std::vector<SerializedBlackMarketLayoutItem>& rows);
    /// Live slots join their layout's list unless an equal slot is there.
    void AddSlots(const std::vector<SerializedBlackMarketSlotItem>& rows);

    const std::vector<BlackMarketLayout>& LayoutItems() const { return *_layoutItems; }
    const TextMap<std::vector<SerializedBlackMarketSlotItem>>& SlotItems() const {
        return *_slotItems;
    }

private:
    SharedList<BlackMarketLayout> _layoutItems;
    SharedTextMap<std::vector<SerializedBlackMarketSlotItem>> _slotItems;
    SharedList<SerializedBlackMarketLayoutItem> _editorDebugOnly;
    SharedList<SerializedBlackMarketSlotItem> _editorDebugOnly2;
};

/// An EVENTS_SLOTS or SO_SLOTS row: a slot in which events or offers rotate.
struct SerializedSlotItem {
    std::string SLOT_ID;
    int32_t START_HOUR = 0;
    std::string UI_CATEGORY;
    int32_t SIMULTANEOUS_ITEMS = 0;

    const std::string& SlotID() const { return SLOT_ID; }
    int32_t StartHour() const { return START_HOUR; }
    const std::string& UICategory() const { return UI_CATEGORY; }
    int32_t SimultaneousItems() const { return SIMULTANEOUS_ITEMS; }
    std::string ToString() const;
};

/// A slot table, as read.
struct SlotConfig {
    SharedList<SerializedSlotItem> Slots = MakeList<SerializedSlotItem>();
};

/// A SKIN row: a skin, the requirement to unlock it and its weight in draws.
struct SerializedSkinItem {
    SerializedSkinItem() = default;
    SerializedSkinItem(std::optional<std::string> id, std::optional<std::string> requirement,
                       int32_t weight, std::string category, std::string showRequirements)
        : SKIN_ID(std::move(id)),
          REQUIREMENT(std::move(requirement)),
          WEIGHT(weight),
          COLLECTION_CATEGORY(std::move(category)),
          SHOW_REQUIREMENTS(std::move(showRequirements)) {}

    std::optional<std::string> SKIN_ID;
    std::optional<std::string> REQUIREMENT;
    int32_t WEIGHT = 0;
    std::string COLLECTION_CATEGORY;
    std::string SHOW_REQUIREMENTS;

    const std::string& Id() const { return KeyOf(SKIN_ID); }
    const std::string& Requirement() const { return KeyOf(REQUIREMENT); }
    int32_t Weight() const { return WEIGHT; }
    const std::string& CollectionCategory() const { return COLLECTION_CATEGORY; }
    const std::string& ShowRequirements() const { return SHOW_REQUIREMENTS; }
    /// The category and the show requirement take no part.
    auto Identity() const { return std::tie(SKIN_ID, REQUIREMENT, WEIGHT); }
};

/// The skins, one per id, requirement and weight.
class SkinsConfig {
public:
    SkinsConfig() : _skins(std::make_shared<RowSet<SerializedSkinItem>>()) {}
    explicit SkinsConfig(const std::vector<SerializedSkinItem>& rows)
        : _skins(std::make_shared<RowSet<SerializedSkinItem>>(rows)) {}
    const RowSet<SerializedSkinItem>& Skins() const { return *_skins; }
    void AddSkins(const std::vector<SerializedSkinItem>& rows) {
        for (const auto& row : rows) _skins->Merge(row);
    }

private:
    SharedRowSet<SerializedSkinItem> _skins;
};

/// A DAILY_GIFT row: the gift that a game event gives each day.
struct SerializedDailyGiftItem {
    std::optional<std::string> EVENT_ID;
    std::string REWARD_ID;
    int32_t REWARD_QUANTITY = 0;
    const std::string& EventId() const { return KeyOf(EVENT_ID); }
    const std::string& RewardId() const { return REWARD_ID; }
    int32_t RewardQuantity() const { return REWARD_QUANTITY; }
};

/// The daily gifts by event id; the first row of an id wins.
class DailyGiftsConfig {
public:
    DailyGiftsConfig() : _dailyGifts(std::make_shared<TextMap<SerializedDailyGiftItem>>()) {}
    explicit DailyGiftsConfig(const std::vector<SerializedDailyGiftItem>& rows)
        : DailyGiftsConfig() {
        AddDailyGifts(rows);
    }
    /// Rows without an event id are skipped; an id already held keeps its gift.
    void AddDailyGifts(const std::vector<SerializedDailyGiftItem>& rows) {
        for (const auto& row : rows) {
            if (row.EVENT_ID && !row.EVENT_ID->empty())
                _dailyGifts->try_emplace(*row.EVENT_ID, row);
        }
    }
    const TextMap<SerializedDailyGiftItem>& DailyGifts() const { return *_dailyGifts; }

private:
    SharedTextMap<SerializedDailyGiftItem> _dailyGifts;
};

}  // namespace game::gamedata
