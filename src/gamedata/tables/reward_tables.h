#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "gamedata/tables/row_set.h"

namespace game::gamedata {

/// A WHEEL row: one fortune wheel. Rows are the same wheel when id and name are.
struct SerializedWheelItem {
    std::string ITEM_ID;
    std::string DISPLAY_NAME;
    int32_t NB_DAILY_REWARDED_RESPIN = 0;
    int32_t GEM_COST_TO_RESPIN = 0;
    std::string THEME;
    std::string ADDRESSABLE;
    std::string TYPE;

    const std::string& ItemID() const { return ITEM_ID; }
    const std::string& DisplayName() const { return DISPLAY_NAME; }
    int32_t NbDailyRewardedRespin() const { return NB_DAILY_REWARDED_RESPIN; }
    int32_t GemCostToRespin() const { return GEM_COST_TO_RESPIN; }
    const std::string& Theme() const { return THEME; }
    const std::string& Addressable() const { return ADDRESSABLE; }
    const std::string& Type() const { return TYPE; }
    auto Identity() const { return std::tie(ITEM_ID, DISPLAY_NAME); }
};

/// A WHEEL_CONTENT row: one slot of a wheel; its slot id is its identity.
struct SerializedWheelContentItem {
    std::string NB;
    std::string WHEEL_CONTENT_ID;
    std::string WHEEL_ID;
    int32_t QUANTITY = 0;
    std::string REWARD_ID;
    bool BEST_REWARD = false;
    bool DISPLAYED_IN_BANNER = false;
    bool DISPLAYED_IN_INFO_POPUP = false;
    bool GOLD_TILE = false;
    int32_t WEIGHT = 0;
    std::string REQUIREMENT;
    int32_t DISPLAY_WEIGHT = 0;

    /// A weight of 0 is 1, a display weight below 1 is 1, and a slot without id is WHEEL_NB.
    void OnAfterDeserialize();

    const std::string& WheelContentId() const { return WHEEL_CONTENT_ID; }
    const std::string& WheelID() const { return WHEEL_ID; }
    int32_t Quantity() const { return QUANTITY; }
    const std::string& RewardID() const { return REWARD_ID; }
    bool BestReward() const { return BEST_REWARD; }
    bool DisplayedInBanner() const { return DISPLAYED_IN_BANNER; }
    bool DisplayedInInfoPopup() const { return DISPLAYED_IN_INFO_POPUP; }
    bool GoldTile() const { return GOLD_TILE; }
    int32_t Weight() const { return WEIGHT; }
    const std::string& Requirement() const { return REQUIREMENT; }
    int32_t DisplayWeight() const { return DISPLAY_WEIGHT; }
    auto Identity() const { return std::tie(WHEEL_CONTENT_ID); }
};

/// A LEADERBOARD row: one leaderboard reward table.
struct SerializedLeaderboardItem {
    std::string LB_ID;
    std::string DISPLAY_NAME;
    const std::string& LeaderboardId() const { return LB_ID; }
    const std::string& DisplayName() const { return DISPLAY_NAME; }
    auto Identity() const { return std::tie(LB_ID); }
    std::string ToString() const { return "Leaderboard: " + DISPLAY_NAME + " (" + LB_ID + ")"; }
};

/// A LEADERBOARD_CONTENT row: the reward of one rank.
struct SerializedLeaderboardContentItem {
    std::string LB_ID;
    std::string DISPLAY_NAME;
    int32_t QUANTITY = 0;
    std::string REWARD_ID;
    int32_t RANK = 0;
    const std::string& LeaderboardId() const { return LB_ID; }
    const std::string& DisplayName() const { return DISPLAY_NAME; }
    int32_t ResourceQuantity() const { return QUANTITY; }
    const std::string& RewardID() const { return REWARD_ID; }
    int32_t Rank() const { return RANK; }
    auto Identity() const { return std::tie(LB_ID, DISPLAY_NAME, QUANTITY, REWARD_ID, RANK); }
};

/// A GAUGE_REWARD row: one gauge road and the currency that fills it.
struct SerializedGaugeRewardItem {
    std::string GAUGE_ID;
    std::string RESOURCE_ID;
    const std::string& GaugeId() const { return GAUGE_ID; }
    const std::string& ResourceId() const { return RESOURCE_ID; }
    auto Identity() const { return std::tie(GAUGE_ID); }
};

/// A GAUGE_REWARD_CONTENT row: one milestone of a road.
struct SerializedGaugeRewardContentItem {
    std::string NB;
    std::string GAUGE_ID;
    int64_t MILESTONE = 0;
    int32_t QUANTITY = 0;
    std::string RESOURCE_ID;
    std::string SPLIT_GAUGE_ID;
    const std::string& GaugeId() const { return GAUGE_ID; }
    int64_t Milestone() const { return MILESTONE; }
    int32_t ResourceQuantity() const { return QUANTITY; }
    const std::string& ResourceId() const { return RESOURCE_ID; }
    const std::string& SplitGaugeId() const { return SPLIT_GAUGE_ID; }
    auto Identity() const { return std::tie(GAUGE_ID, MILESTONE); }
};

/// A PRICE_CENTER row: the premium and time worth of one resource.
struct SerializedResourceCenterItem {
    std::string RESOURCE_ID;
    float HC_PRICE = 0;
    std::string GLOBAL_DESCRIPTION_KEY;
    int32_t TIME_PRICE_SECONDS = 0;
    int32_t MAX_VALUE = 0;
    int32_t INITIAL_VALUE = 0;

    /// A time worth below 1 is 1; a maximum of 0 is 5.
    void OnAfterDeserialize();
    const std::string& ResourceId() const { return RESOURCE_ID; }
    float HcPrice() const { return HC_PRICE; }
    const std::string& GlobalDescriptionKey() const { return GLOBAL_DESCRIPTION_KEY; }
    int32_t TimePriceSeconds() const { return TIME_PRICE_SECONDS; }
    int32_t MaxValue() const { return MAX_VALUE; }
    int32_t InitialValue() const { return INITIAL_VALUE; }
};

/// Two tables kept as sets: the first row of an identity stays unless merged over.
template <class Head, class Content>
class PairedRowSets {
public:
    PairedRowSets()
        : _heads(std::make_shared<RowSet<Head>>()),
          _contents(std::make_shared<RowSet<Content>>()) {}
    PairedRowSets(const std::vector<Head>& heads, const std::vector<Content>& contents)
        : PairedRowSets() {
        for (const auto& row : heads) _heads->AddIfAbsent(row);
        for (const auto& row : contents) _contents->AddIfAbsent(row);
    }
    /// Live rows: an equal row is replaced in its place, others are appended.
    void Add(const std::vector<Head>& heads, const std::vector<Content>& contents) {
        for (const auto& row : heads) _heads->Merge(row);
        for (const auto& row : contents) _contents->Merge(row);
    }

protected:
    SharedRowSet<Head> _heads;
    SharedRowSet<Content> _contents;
};

/// The wheels and their slots. Each wheel with an asset is filed with the resource asset centre
/// under its id.
class WheelConfig : public PairedRowSets<SerializedWheelItem, SerializedWheelContentItem> {
public:
    WheelConfig() = default;
    WheelConfig(const std::vector<SerializedWheelItem>& wheels,
                const std::vector<SerializedWheelContentItem>& contents)
        : PairedRowSets(wheels, contents) {
        RegisterWheelAssets();
    }
    const RowSet<SerializedWheelItem>& Wheels() const { return *_heads; }
    const RowSet<SerializedWheelContentItem>& WheelContents() const { return *_contents; }
    void AddWheels(const std::vector<SerializedWheelItem>& wheels,
                   const std::vector<SerializedWheelContentItem>& contents) {
        Add(wheels, contents);
        RegisterWheelAssets();
    }

private:
    void RegisterWheelAssets() const;
};

/// The leaderboard reward tables and their ranks.
class LeaderboardConfig
    : public PairedRowSets<SerializedLeaderboardItem, SerializedLeaderboardContentItem> {
public:
    using PairedRowSets::PairedRowSets;
    const RowSet<SerializedLeaderboardItem>& Leaderboards() const { return *_heads; }
    const RowSet<SerializedLeaderboardContentItem>& LeaderboardContents() const {
        return *_contents;
    }
    void AddLeaderboards(const std::vector<SerializedLeaderboardItem>& boards,
                         const std::vector<SerializedLeaderboardContentItem>& contents) {
        Add(boards, contents);
    }
};

/// The gauge roads and their milestones.
class GaugeRewardConfig
    : public PairedRowSets<SerializedGaugeRewardItem, SerializedGaugeRewardContentItem> {
public:
    using PairedRowSets::PairedRowSets;
    const RowSet<SerializedGaugeRewardItem>& Gauges() const { return *_heads; }
    const RowSet<SerializedGaugeRewardContentItem>& GaugeContents() const { return *_contents; }
    void AddGaugeRewards(const std::vector<SerializedGaugeRewardItem>& gauges,
                         const std::vector<SerializedGaugeRewardContentItem>& contents) {
        Add(gauges, contents);
    }
};

/// Every price row in order, and the first row of each resource.
class PriceCenterConfig {
public:
    PriceCenterConfig()
        : _priceItems(MakeList<SerializedResourceCenterItem>()),
          _byResource(std::make_shared<TextMap<SerializedResourceCenterItem>>()) {}
    explicit PriceCenterConfig(const std::vector<SerializedResourceCenterItem>& rows)
        : PriceCenterConfig() {
        AddResourceCenterItem(rows);
    }
    /// Appends to the list; a resource already priced keeps its row in the map.
    void AddResourceCenterItem(const std::vector<SerializedResourceCenterItem>& rows) {
        for (const auto& row : rows) {
            _priceItems->push_back(row);
            _byResource->try_emplace(row.RESOURCE_ID, row);
        }
    }
    const std::vector<SerializedResourceCenterItem>& PriceItems() const { return *_priceItems; }
    const TextMap<SerializedResourceCenterItem>& PriceItemsByResource() const {
        return *_byResource;
    }
    bool TryGetResourceCenterItem(const std::string& resourceId,
                                  SerializedResourceCenterItem& row) const {
        const auto found = _byResource->find(resourceId);
        if (found == _byResource->end()) return false;
        row = found->second;
        return true;
    }

private:
    SharedList<SerializedResourceCenterItem> _priceItems;
    SharedTextMap<SerializedResourceCenterItem> _byResource;
};

}  // namespace game::gamedata
