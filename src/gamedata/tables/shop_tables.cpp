/*
 * Binds the shop, black market, slot, skin and daily gift rows to their columns, and builds and
 * extends the black market's data. BlackMarketConfig keeps layouts as a list of shared row
 * objects, and slots grouped by the ITEM_ID that ties them to a layout.
 */
#include "gamedata/tables/shop_tables.h"

#include <fmt/format.h>

#include "engine/reflect/type_registry.h"
#include "engine/text/unicode.h"

namespace game::gamedata {

REGISTER_TYPE(SerializedShopItem) {
    using R = SerializedShopItem;
    type.Field("ITEM_ID", &R::ITEM_ID).Field("DISPLAY_NAME", &R::DISPLAY_NAME);
    type.Field("CATEGORY", &R::CATEGORY).Field("REWARD_ID", &R::REWARD_ID);
    type.Field("QUANTITY", &R::QUANTITY).Field("DAILY_PURCHASES", &R::DAILY_PURCHASES);
    type.Field("DISCOUNT", &R::DISCOUNT).Field("PRICE_ID", &R::PRICE_ID);
    type.Field("PRICE_QUANTITY", &R::PRICE_QUANTITY).Field("BUNDLE_ID", &R::BUNDLE_ID);
}

REGISTER_TYPE(SerializedBlackMarketLayoutItem) {
    type.Field("ITEM_ID", &SerializedBlackMarketLayoutItem::ITEM_ID);
    type.Field("REQUIREMENT_ID", &SerializedBlackMarketLayoutItem::REQUIREMENT_ID);
}

REGISTER_TYPE(SerializedBlackMarketSlotItem) {
    using R = SerializedBlackMarketSlotItem;
    type.Field("ITEM_ID", &R::ITEM_ID).Field("SLOTS", &R::SLOTS).Field("LOOT_POOL", &R::LOOT_POOL);
}

REGISTER_TYPE(SerializedSlotItem) {
    using R = SerializedSlotItem;
    type.Field("SLOT_ID", &R::SLOT_ID).Field("START_HOUR", &R::START_HOUR);
    type.Field("UI_CATEGORY", &R::UI_CATEGORY).Field("SIMULTANEOUS_ITEMS", &R::SIMULTANEOUS_ITEMS);
}

REGISTER_TYPE(SerializedSkinItem) {
    using R = SerializedSkinItem;
    // Id and requirement are optional, so an absent text and an empty one make different skins in
    // the row set, though both read as empty through the accessors.
    type.Field("SKIN_ID", &R::SKIN_ID)
        .Field("REQUIREMENT", &R::REQUIREMENT)
        .Field("WEIGHT", &R::WEIGHT);
    type.Field("COLLECTION_CATEGORY", &R::COLLECTION_CATEGORY);
    type.Field("SHOW_REQUIREMENTS", &R::SHOW_REQUIREMENTS);
}

REGISTER_TYPE(SerializedDailyGiftItem) {
    using R = SerializedDailyGiftItem;
    type.Field("EVENT_ID", &R::EVENT_ID).Field("REWARD_ID", &R::REWARD_ID);
    type.Field("REWARD_QUANTITY", &R::REWARD_QUANTITY);
}

std::string SerializedShopItem::LocalizedDisplayNameTerm() const {
    return engine::ToUpper(ITEM_ID);
}

std::string SerializedSlotItem::ToString() const {
    return fmt::format("Slot ID: {} ({}), UICategory: {}", SLOT_ID, START_HOUR, UI_CATEGORY);
}

// Creates each container up front, because the accessors and Add methods dereference the pointers
// unchecked. The other constructor delegates here, then fills them.
BlackMarketConfig::BlackMarketConfig()
    : _layoutItems(MakeList<BlackMarketLayout>()),
      _slotItems(std::make_shared<TextMap<std::vector<SerializedBlackMarketSlotItem>>>()),
      _editorDebugOnly(MakeList<SerializedBlackMarketLayoutItem>()),
      _editorDebugOnly2(MakeList<SerializedBlackMarketSlotItem>()) {}

// Base rows are taken as they come: layouts without an id and repeated slots are kept. The two
// debug lists hold the ungrouped rows, and later live rows do not reach them.
BlackMarketConfig::BlackMarketConfig(const std::vector<SerializedBlackMarketLayoutItem>& layouts,
                                     const std::vector<SerializedBlackMarketSlotItem>& slots)
    : BlackMarketConfig() {
    for (const auto& layout : layouts)
        _layoutItems->push_back(std::make_shared<SerializedBlackMarketLayoutItem>(layout));
    *_slotItems = GroupRows(slots, [](const auto& row) { return row.ITEM_ID; });
    *_editorDebugOnly = layouts;
    *_editorDebugOnly2 = slots;
}

void BlackMarketConfig::AddLayoutItems(const std::vector<SerializedBlackMarketLayoutItem>& rows) {
    // Each live row is an object of its own, so it never replaces a base layout.
    for (const auto& row : rows) {
        if (row.ITEM_ID.empty()) continue;
        // Ids are not compared: a live "a" beside a base "a" gives two entries, base first.
        _layoutItems->push_back(std::make_shared<SerializedBlackMarketLayoutItem>(row));
    }
}

void BlackMarketConfig::AddSlots(const std::vector<SerializedBlackMarketSlotItem>& rows) {
    // A new ITEM_ID starts an empty group, so no layout need exist yet. With ("a", 1, "p") held,
    // the same row is dropped, while ("a", 1, "q") joins as another entry.
    for (const auto& row : rows) AddUnique((*_slotItems)[row.ITEM_ID], row);
}

}  // namespace game::gamedata
