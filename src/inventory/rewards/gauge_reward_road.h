#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/ordered_map.h"
#include "engine/object/ref.h"
#include "gamedata/data_class_generator.h"
#include "inventory/resources/inventory_resource.h"

namespace game {

class Currency;

/// One milestone of a gauge road: the value that makes its reward due, and the reward, which a
/// loot-pool milestone replaces by its draw until the road is cleared.
class GaugeRewardRoadElement {
public:
    static constexpr const char* CACHE_PREFIX = "gauge_reward";

    GaugeRewardRoadElement(int64_t value, std::string resourceId, int32_t quantity,
                           std::optional<std::string> gaugeSplitId);

    /// The current reward, or none when it names no resource.
    ResourcePtr GetReward() const;
    /// Resolves a loot-pool reward: the cached draw, else a new one that is then cached.
    void SetReward(const std::string& gaugeId, int32_t rewardIndex,
                   std::vector<ResourcePtr>* bannedItems);
    /// Forgets the draw and restores the table's reward.
    void ClearReward(const std::string& gaugeId, int32_t rewardIndex);
    /// "gauge_reward_{gauge}_{index}".
    static std::string GaugeRewardKey(const std::string& gaugeId, int32_t rewardIndex);
    int32_t InitialResourceQuantity() const { return initialResourceQuantity; }

    int64_t value = 0;
    std::string resourceId;
    int32_t resourceQuantity = 0;
    std::optional<std::string> gaugeSplitId;
    std::string initialResourceId;
    int32_t initialResourceQuantity = 0;
};

using RoadElementPtr = std::shared_ptr<GaugeRewardRoadElement>;

/// One segment of a split gauge: from its start to its last milestone.
struct SplitGaugeRoad {
    int64_t startMilestone = 0;
    int64_t endMilestone = 0;
    std::vector<RoadElementPtr> roadElements;

    explicit SplitGaugeRoad(int64_t start = 0) : startMilestone(start), endMilestone(start) {}
    void Add(RoadElementPtr element);
    /// start <= value < end.
    bool IsInGauge(int64_t value) const;
    /// 0..1 across the segment; 0 for a segment without length.
    float GetProgressionRatio(int64_t currencyValue) const;
    /// The first milestone above the value; -1, logged, when there is none.
    int32_t GetNextRewardIndexFromCurrencyValue(int64_t currencyValue) const;
};

/// The rewards placed along a currency gauge. Past its last milestone the last segment repeats
/// for ever, so a gauge can go on giving rewards; a last segment without length never repeats.
class GaugeRewardRoad {
public:
    /// A road made before the currencies are known names its currency: it is looked up by
    /// that name when first asked for.
    GaugeRewardRoad(std::string gaugeId, Currency* linkedCurrency, std::string currencyName = {});

    /// Sorts the milestones and builds the segments; run once the milestones are in.
    void Build();
    void AddElement(RoadElementPtr element) { rewardElements.push_back(std::move(element)); }

    /// The milestones reached from `fromValue` (excluded) to `toValue` (included), repeated
    /// milestones past the end included; empty for a road without milestones.
    std::vector<RoadElementPtr> GetRewardElementsInRange(int64_t fromValue, int64_t toValue) const;
    /// Whether any milestone is reached in that range; asks nothing of the heap.
    bool HasRewardElementsInRange(int64_t fromValue, int64_t toValue) const;
    std::vector<int64_t> GetStepsValues() const;
    /// The linked currency's value over the largest milestone, unclamped; 1 without currency.
    float GetProgressionRatio() const;
    /// The fill with the bar cut into equal parts, one per segment, whatever their sizes.
    float GetStaggeredSplitGaugeRatio() const;
    /// The rewards of all milestones, or of those the linked currency has not reached yet.
    std::vector<ResourcePtr> GetAllRewards(bool fromCurrentProgression) const;
    /// Resolves the loot-pool milestones from the last down, banning each collection reward
    /// drawn from the lower ones when `bannedItems` is given.
    void SetRewards(std::vector<ResourcePtr>* bannedItems);
    void ClearRewards();
    int32_t GetSplitGaugeIndexFromValue(int32_t gaugeValue) const;
    SplitGaugeRoad GetSplitGaugeFromValue(int32_t gaugeValue) const;

    const std::string& GaugeId() const { return gaugeId; }
    /// The currency whose value fills the road; none when its row named no known currency.
    Currency* LinkedCurrency() const;
    int64_t MaxValue() const { return maxValue; }
    const std::vector<RoadElementPtr>& RewardElements() const { return rewardElements; }
    const std::vector<SplitGaugeRoad>& SplitRewardElements() const { return splitRewardElements; }

private:
    template <class Visit>
    void VisitRewardElementsInRange(int64_t from, int64_t to, Visit visit) const;

    int64_t CurrentValue() const;

    std::string gaugeId;
    std::vector<RoadElementPtr> rewardElements;
    mutable engine::Ref<Currency> linkedCurrency;
    std::string currencyName;
    int64_t maxValue = 0;
    std::vector<SplitGaugeRoad> splitRewardElements;
    RoadElementPtr _lastRewardElement;
    mutable SplitGaugeRoad _lastInterpolatedGaugeCached;
};

/// A GAUGE_REWARD row and a GAUGE_REWARD_CONTENT row.
struct GaugeRewardEntry {
    std::string GAUGE_ID;
    std::string RESOURCE_ID;
};
struct GaugeRewardContentEntry {
    std::string GAUGE_ID;
    int64_t MILESTONE = 0;
    std::string RESOURCE_ID;
    int32_t QUANTITY = 0;
    std::optional<std::string> SPLIT_GAUGE_ID;
};

/// Builds the gauge roads from their tables, by gauge id in table order.
class GaugeRewardDataGenerator : public gamedata::DataClassGenerator {
public:
    void Initialize() override;
    void SetRows(std::vector<GaugeRewardEntry> roads, std::vector<GaugeRewardContentEntry> rows) {
        _roads = std::move(roads);
        _rows = std::move(rows);
    }
    const engine::OrderedMap<std::string, std::shared_ptr<GaugeRewardRoad>>& GaugeRewardRoads()
        const {
        return _gaugeRewardRoads;
    }

private:
    std::vector<GaugeRewardEntry> _roads;
    std::vector<GaugeRewardContentEntry> _rows;
    engine::OrderedMap<std::string, std::shared_ptr<GaugeRewardRoad>> _gaugeRewardRoads;
};

/// Class-wide look-ups of the gauge roads, once a generator is installed.
class GaugeRewardManager {
public:
    static void Install(std::shared_ptr<GaugeRewardDataGenerator> generator);
    /// An unknown id is logged and answers the first road, or none when there is no road.
    static std::shared_ptr<GaugeRewardRoad> GetGaugeRewardRoadById(const std::string& gaugeId);
    /// The reward of each milestone in the range, none for a reward that cannot be built.
    static std::vector<ResourcePtr> GetRewardsInRange(const GaugeRewardRoad& road,
                                                      int64_t fromValue, int64_t toValue);
};

}  // namespace game
