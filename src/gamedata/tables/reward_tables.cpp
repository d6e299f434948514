/*
 * Binds the wheel, leaderboard, gauge and price rows to their columns, settles some values after
 * reading, and files wheels that have an address with the resource asset centre. Wheel content and
 * price rows pass through an after-read hook, so a config built from them sees the settled ids,
 * weights and limits. WheelConfig runs the filing step when it is built from rows and again after
 * live rows are merged.
 */
#include "gamedata/tables/reward_tables.h"

#include "core/resources/addressable_item.h"
#include "core/resources/resource_asset_center.h"
#include "engine/reflect/type_registry.h"
#include "gamedata/balancing_check.h"

namespace game::gamedata {

REGISTER_TYPE(SerializedWheelItem) {
    using R = SerializedWheelItem;
    type.Field("ITEM_ID", &R::ITEM_ID).Field("DISPLAY_NAME", &R::DISPLAY_NAME);
    type.Field("NB_DAILY_REWARDED_RESPIN", &R::NB_DAILY_REWARDED_RESPIN);
    type.Field("GEM_COST_TO_RESPIN", &R::GEM_COST_TO_RESPIN).Field("THEME", &R::THEME);
    type.Field("ADDRESSABLE", &R::ADDRESSABLE).Field("TYPE", &R::TYPE);
}

REGISTER_TYPE(SerializedWheelContentItem) {
    using R = SerializedWheelContentItem;
    type.Field("NB", &R::NB).Field("WHEEL_CONTENT_ID", &R::WHEEL_CONTENT_ID);
    type.Field("WHEEL_ID", &R::WHEEL_ID).Field("QUANTITY", &R::QUANTITY);
    type.Field("REWARD_ID", &R::REWARD_ID).Field("BEST_REWARD", &R::BEST_REWARD);
    type.Field("DISPLAYED_IN_BANNER", &R::DISPLAYED_IN_BANNER);
    type.Field("DISPLAYED_IN_INFO_POPUP", &R::DISPLAYED_IN_INFO_POPUP);
    type.Field("GOLD_TILE", &R::GOLD_TILE).Field("WEIGHT", &R::WEIGHT);
    type.Field("REQUIREMENT", &R::REQUIREMENT).Field("DISPLAY_WEIGHT", &R::DISPLAY_WEIGHT);
    type.AfterRead(&R::OnAfterDeserialize);
}

REGISTER_TYPE(SerializedLeaderboardItem) {
    type.Field("LB_ID", &SerializedLeaderboardItem::LB_ID);
    type.Field("DISPLAY_NAME", &SerializedLeaderboardItem::DISPLAY_NAME);
}

REGISTER_TYPE(SerializedLeaderboardContentItem) {
    using R = SerializedLeaderboardContentItem;
    type.Field("LB_ID", &R::LB_ID).Field("DISPLAY_NAME", &R::DISPLAY_NAME);
    // A rank below the cut takes trophies away: its quantity is negative.
    type.Field("QUANTITY", &R::QUANTITY);
    DeclareColumn<R>("QUANTITY", ColumnMeaning::Signed);
    type.Field("REWARD_ID", &R::REWARD_ID).Field("RANK", &R::RANK);
}

REGISTER_TYPE(SerializedGaugeRewardItem) {
    // The currency whose value fills the gauge, or the inventory's own count it is filled from.
    DeclareColumn<SerializedGaugeRewardItem>("RESOURCE_ID", ColumnMeaning::Counter);
    type.Field("GAUGE_ID", &SerializedGaugeRewardItem::GAUGE_ID);
    type.Field("RESOURCE_ID", &SerializedGaugeRewardItem::RESOURCE_ID);
}

REGISTER_TYPE(SerializedGaugeRewardContentItem) {
    using R = SerializedGaugeRewardContentItem;
    type.Field("NB", &R::NB).Field("GAUGE_ID", &R::GAUGE_ID).Field("MILESTONE", &R::MILESTONE);
    type.Field("QUANTITY", &R::QUANTITY).Field("RESOURCE_ID", &R::RESOURCE_ID);
    type.Field("SPLIT_GAUGE_ID", &R::SPLIT_GAUGE_ID);
}

REGISTER_TYPE(SerializedResourceCenterItem) {
    using R = SerializedResourceCenterItem;
    // A resource's worth in gems: a conversion divides gems by it.
    type.Field("RESOURCE_ID", &R::RESOURCE_ID).Field("HC_PRICE", &R::HC_PRICE);
    DeclareColumn<R>("HC_PRICE", ColumnMeaning::Divisor);
    type.Field("GLOBAL_DESCRIPTION_KEY", &R::GLOBAL_DESCRIPTION_KEY);
    type.Field("TIME_PRICE_SECONDS", &R::TIME_PRICE_SECONDS).Field("MAX_VALUE", &R::MAX_VALUE);
    type.Field("INITIAL_VALUE", &R::INITIAL_VALUE);
    type.AfterRead(&R::OnAfterDeserialize);
}

namespace {

/// A wheel as the resource asset centre files it: its own copy of the row and the asset made
/// from the row's address.
class WheelAddressableItem final : public IAddressableItem {
public:
    // The parameter is moved into _row first, so _asset must read the address from _row. Members
    // initialise in declaration order, which means _row has to stay declared above _asset.
    explicit WheelAddressableItem(SerializedWheelItem row)
        : _row(std::move(row)), _asset{_row.ADDRESSABLE} {}
    const engine::AssetReference& PrefabAssetRef() const override { return _asset; }
    const std::string& ItemID() const override { return _row.ITEM_ID; }
    bool HasCustomSpriteLoader() const override { return false; }
    // Gives back what SetSprite() stored last, or a default-constructed reference before that.
    engine::Ref<engine::SpriteAsset> Sprite() const override { return _sprite; }
    void SetSprite(engine::Ref<engine::SpriteAsset> sprite) override { _sprite = sprite; }
    const engine::render::Sprite* CustomLoadSprite() override { return nullptr; }

private:
    // Held by value because Merge() may overwrite the config's row or move it as the list grows.
    // ItemID() returns a reference into this copy, valid while this object lives.
    SerializedWheelItem _row;
    engine::AssetReference _asset;
    engine::Ref<engine::SpriteAsset> _sprite;
};

}  // namespace

// Walks all held wheels, not just new ones, so after AddWheels() a wheel filed earlier is handed
// over again, as a new item made from its current row.
void WheelConfig::RegisterWheelAssets() const {
    for (const auto& wheel : Wheels()) {
        if (wheel.ADDRESSABLE.empty()) continue;
        ResourceAssetCenter::AddAddressableItem(std::make_shared<WheelAddressableItem>(wheel));
    }
}

void SerializedWheelContentItem::OnAfterDeserialize() {
    // Only 0 is replaced; a negative weight stays as read.
    if (WEIGHT == 0) WEIGHT = 1;
    // Negatives are caught here too: both 0 and -3 become 1.
    if (DISPLAY_WEIGHT < 1) DISPLAY_WEIGHT = 1;
    // The slot id is the row's whole identity, so without this step slots with no id would count
    // as one slot in the row set. Wheel "w1" with NB "3" gives "w1_3". Two unnamed slots with the
    // same wheel and NB still share an id.
    if (WHEEL_CONTENT_ID.empty()) WHEEL_CONTENT_ID = WHEEL_ID + "_" + NB;
}

void SerializedResourceCenterItem::OnAfterDeserialize() {
    // Covers the field's default of 0 as well as negatives.
    if (TIME_PRICE_SECONDS < 1) TIME_PRICE_SECONDS = 1;
    if (MAX_VALUE == 0) MAX_VALUE = 5;
}

}  // namespace game::gamedata
