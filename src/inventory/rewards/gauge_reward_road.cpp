/*
 * Pays rewards at the milestones of a currency gauge. `GaugeRewardDataGenerator::Initialize` turns
 * table rows into roads and calls `Build`, which sorts the milestones and cuts them into segments;
 * the range, ratio and segment queries depend on that. Beyond the last milestone of a road with
 * several segments, the last segment repeats, with its length as the period. Rewards that name a
 * loot pool are drawn by `SetRewards` and cached per gauge and position until `ClearRewards`.
 * `GaugeRewardManager` gives access to the roads.
 */
#include "inventory/rewards/gauge_reward_road.h"

#include <algorithm>

#include "engine/base/stable_sort.h"
#include "gamedata/game_data.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/loot/loot_pool_item_selector.h"
#include "inventory/currencies/currency.h"
#include "inventory/currencies/currency_manager.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "services/logging/zem_log.h"

namespace game {

REGISTER_DATA_GENERATOR(GaugeRewardDataGenerator, "GaugeRewardDataGenerator");
namespace {

using pellwick::logging::ZemLog;

// Returned by reference so that `Install` can assign through it. The static lives inside the
// function, so it is ready at the first call whatever the order of static initialization.
std::shared_ptr<GaugeRewardDataGenerator>& Installed() {
    static std::shared_ptr<GaugeRewardDataGenerator> generator;
    return generator;
}

// The generator put in place, else the one the game-data loader registered as it ran.
std::shared_ptr<GaugeRewardDataGenerator> Current() {
    if (Installed()) return Installed();
    return gamedata::DataClassGenerator::GetDataGenerator<GaugeRewardDataGenerator>();
}

/// Hostile tables or ranges may ask for endless repetitions; a gauge never pays this many.
constexpr size_t MAX_RANGE_ELEMENTS = 100000;

}  // namespace

// `resourceId` is copied into the current reward and only then moved into the initial one, so the
// member `resourceId` has to be declared before `initialResourceId`. The initial pair is what
// `ClearReward` goes back to.
GaugeRewardRoadElement::GaugeRewardRoadElement(int64_t value, std::string resourceId,
                                               int32_t quantity,
                                               std::optional<std::string> gaugeSplitId)
    : value(value),
      resourceId(resourceId),
      resourceQuantity(quantity),
      gaugeSplitId(std::move(gaugeSplitId)),
      initialResourceId(std::move(resourceId)),
      initialResourceQuantity(quantity) {}

// A resource that can't be made comes back as null instead of an exception, so callers have to
// check the result.
ResourcePtr GaugeRewardRoadElement::GetReward() const {
    try {
        return InventoryResourceFactory::ResourceFromResourceId(resourceId, resourceQuantity);
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Replaces a loot pool by one concrete reward, taken from the cache or else drawn anew.
void GaugeRewardRoadElement::SetReward(const std::string& gaugeId, int32_t rewardIndex,
                                       std::vector<ResourcePtr>* bannedItems) {
    const auto data = gamedata::GameDataLoader::GetGameData();
    // Only ids of loot pools are drawn, so a plain reward stays as it is. After a draw
    // `resourceId` names the drawn item, and a second call normally stops here.
    if (!data || !data->LootPoolConfig().LootPools().contains(resourceId)) return;
    const std::string key = GaugeRewardKey(gaugeId, rewardIndex);
    // A cached `DefaultInventoryResource` has an id that no specific kind claimed, so it counts as
    // no cached reward and a new one is drawn.
    if (const auto cached = InventoryResourceFactory::GetCachedResource(key);
        cached && !dynamic_cast<const DefaultInventoryResource*>(cached.get())) {
        resourceId = cached->ResourceId();
        resourceQuantity = cached->Quantity();
        return;
    }
    std::vector<std::string> banned;
    if (bannedItems) {
        for (const auto& item : *bannedItems) {
            if (item) banned.push_back(item->ResourceId());
        }
    }
    gamedata::SerializedLootPoolItem row;
    const auto selector = gamedata::LootPoolItemSelector::Create();
    // When the draw fails, the element keeps its pool id and nothing is cached, so a later call
    // tries again.
    if (!selector->TryPickLootFromPoolBanningResources(banned, resourceId, row,
                                                       gamedata::AvailabilitySource::Event, true)) {
        return;
    }
    const ResourcePtr drawn =
        InventoryResourceFactory::ResourceFromResourceId(row.RewardId(), row.Quantity());
    if (!drawn) return;
    // Caching makes the draw last: a road rebuilt from the tables finds the same reward for the
    // same gauge and index.
    InventoryResourceFactory::SetCachedResource(key, drawn);
    resourceId = drawn->ResourceId();
    resourceQuantity = drawn->Quantity();
}

// Both halves are needed. Deleting the cache entry drops the old draw, and restoring the initial
// id lets `SetReward` see the loot pool again.
void GaugeRewardRoadElement::ClearReward(const std::string& gaugeId, int32_t rewardIndex) {
    InventoryResourceFactory::DeleteCachedResource(GaugeRewardKey(gaugeId, rewardIndex));
    resourceId = initialResourceId;
    resourceQuantity = initialResourceQuantity;
}

// Gauge "g1" at index 3 gives the prefix followed by "_g1_3". The index is the position after
// sorting, so inserting a milestone shifts the keys of those behind it.
std::string GaugeRewardRoadElement::GaugeRewardKey(const std::string& gaugeId,
                                                   int32_t rewardIndex) {
    return std::string(CACHE_PREFIX) + "_" + gaugeId + "_" + std::to_string(rewardIndex);
}

void SplitGaugeRoad::Add(RoadElementPtr element) {
    // The end follows the last element added, so elements must arrive in ascending order, which
    // `Build` ensures by sorting first.
    endMilestone = element->value;
    roadElements.push_back(std::move(element));
}

bool SplitGaugeRoad::IsInGauge(int64_t value) const {
    // The end belongs to the next segment: a segment from 20 to 50 holds 20 and 49 but not 50.
    return startMilestone <= value && value < endMilestone;
}

float SplitGaugeRoad::GetProgressionRatio(int64_t currencyValue) const {
    // A segment without length would divide by zero below.
    if (startMilestone == endMilestone) return 0;
    const float ratio =
        float(currencyValue - startMilestone) / float(endMilestone - startMilestone);
    return std::clamp(ratio, 0.0f, 1.0f);
}

// A milestone equal to the value counts as reached. With milestones 10 and 20, a value of 10 gives
// index 1, while 20 gives -1 and logs an error, so callers have to handle -1.
int32_t SplitGaugeRoad::GetNextRewardIndexFromCurrencyValue(int64_t currencyValue) const {
    for (size_t i = 0; i < roadElements.size(); ++i) {
        if (roadElements[i]->value > currencyValue) return int32_t(i);
    }
    ZemLog::Error("SplitGaugeRoad", "[GetNextRewardIndexFromCurrencyValue] index not found!");
    return -1;
}

GaugeRewardRoad::GaugeRewardRoad(std::string gaugeId, Currency* linkedCurrency,
                                 std::string currencyName)
    : gaugeId(std::move(gaugeId)),
      linkedCurrency(linkedCurrency),
      currencyName(std::move(currencyName)) {}

// A currency that was found is kept in `linkedCurrency`, even though the method is const. A name
// that was not found is looked up again at the next call.
Currency* GaugeRewardRoad::LinkedCurrency() const {
    if (linkedCurrency || currencyName.empty()) return linkedCurrency.Get();
    // The game data is read before the currencies start: the road finds its own once they have.
    const CurrencyManager* currencies = CurrencyManager::Instance();
    if (!currencies || !currencies->IsStarted()) return nullptr;
    if (Currency* found = currencies->GetCurrencyFromName(currencyName))
        linkedCurrency = engine::Ref<Currency>(found);
    return linkedCurrency.Get();
}

// Has to run after the last element is added: it sorts the elements and then derives the maximum,
// the last element and the segments from that order.
void GaugeRewardRoad::Build() {
    // The stable sort keeps milestones of equal value in table order, so their indices, and with
    // them the reward cache keys, don't change from one build to the next.
    engine::StableSort(rewardElements, [](const RoadElementPtr& a, const RoadElementPtr& b) {
        return a->value < b->value;
    });
    maxValue = 0;
    for (const RoadElementPtr& element : rewardElements)
        maxValue = std::max(maxValue, element->value);
    _lastRewardElement = rewardElements.empty() ? nullptr : rewardElements.back();
    splitRewardElements.clear();
    SplitGaugeRoad current(0);
    for (size_t i = 0; i < rewardElements.size(); ++i) {
        // A segment ends where the split id changes between neighbours. Milestones 10 and 20 with
        // split "a" and 50 with split "b" give the segments 0 to 20 and 20 to 50.
        if (i > 0 && rewardElements[i]->gaugeSplitId != rewardElements[i - 1]->gaugeSplitId) {
            splitRewardElements.push_back(current);
            // Starts where the previous segment ended, so the segments leave no gap between them.
            current = SplitGaugeRoad(current.endMilestone);
        }
        current.Add(rewardElements[i]);
    }
    // Pushed even for a road without elements, so after `Build` there is always at least one
    // segment.
    splitRewardElements.push_back(current);
}

int64_t GaugeRewardRoad::CurrentValue() const {
    const Currency* currency = LinkedCurrency();
    return currency ? currency->CurrentValue() : 0;
}

// Calls `visit` with each milestone reached from `from` (excluded) to `to` (included), in order,
// the repeated ones past the end as often as they repeat, while it answers true.
template <class Visit>
void GaugeRewardRoad::VisitRewardElementsInRange(int64_t from, int64_t to, Visit visit) const {
    for (const RoadElementPtr& element : rewardElements) {
        if (from < element->value && element->value <= to && !visit(element)) return;
    }
    // A road with a single segment does not repeat, and neither is there anything to add when the
    // last milestone already covers `to`.
    if (splitRewardElements.size() <= 1 || !_lastRewardElement || _lastRewardElement->value >= to)
        return;
    const SplitGaugeRoad& last = splitRewardElements.back();
    const int64_t period = last.endMilestone - last.startMilestone;
    // A last segment without length has nothing to repeat.
    if (period <= 0) return;
    // The segment's milestones above its start repeat, the first of them first.
    const auto repeats = [&](const RoadElementPtr& element) {
        return element->value > last.startMilestone;
    };
    const auto first = std::find_if(last.roadElements.begin(), last.roadElements.end(), repeats);
    if (first == last.roadElements.end()) return;
    // Skips repetitions that lie wholly below `from`. For a last segment from 100 to 200 and
    // `from` at 450, (450 - 200) / 100 starts at repetition 2; its milestone at 400 is filtered
    // out below, and repetition 3 yields 500. The minimum of 1 avoids visiting the original
    // segment twice.
    int64_t repetition = std::max<int64_t>(1, (from - last.endMilestone) / period);
    // `first` is the lowest repeating milestone, so once it passes `to`, no later repetition can
    // be in range.
    for (; (*first)->value + repetition * period <= to; ++repetition) {
        for (auto element = first; element != last.roadElements.end(); ++element) {
            if (!repeats(*element)) continue;
            const int64_t virtualValue = (*element)->value + repetition * period;
            if (virtualValue > from && virtualValue <= to && !visit(*element)) return;
        }
    }
}

// A repeated milestone appears as the same shared element, once per repetition, so its `value` is
// the original one and not the shifted one.
std::vector<RoadElementPtr> GaugeRewardRoad::GetRewardElementsInRange(int64_t from,
                                                                      int64_t to) const {
    std::vector<RoadElementPtr> reached;
    VisitRewardElementsInRange(from, to, [&](const RoadElementPtr& element) {
        reached.push_back(element);
        // Answering false ends the visit, which caps the list at `MAX_RANGE_ELEMENTS`.
        return reached.size() < MAX_RANGE_ELEMENTS;
    });
    return reached;
}

bool GaugeRewardRoad::HasRewardElementsInRange(int64_t from, int64_t to) const {
    bool reached = false;
    VisitRewardElementsInRange(from, to, [&](const RoadElementPtr&) {
        reached = true;
        // The first milestone settles the answer, so the visit stops there however wide the range
        // is.
        return false;
    });
    return reached;
}

std::vector<int64_t> GaugeRewardRoad::GetStepsValues() const {
    std::vector<int64_t> values;
    for (const RoadElementPtr& element : rewardElements) values.push_back(element->value);
    return values;
}

float GaugeRewardRoad::GetProgressionRatio() const {
    if (!LinkedCurrency()) return 1;
    // Not clamped: a value of 150 on a road that ends at 100 gives 1.5.
    return float(CurrentValue()) / float(maxValue);
}

// Gives each segment the same share of the bar, whatever its length. With segments 0 to 20 and 20
// to 50, a value of 35 is halfway through the second one: 1/2 + 0.5/2 = 0.75.
float GaugeRewardRoad::GetStaggeredSplitGaugeRatio() const {
    if (splitRewardElements.empty()) return 0;
    const int64_t value = CurrentValue();
    size_t index = 0;
    // Searched from the back for the last segment that has started. A value past the end stays in
    // the last segment, whose clamped ratio makes the total 1.
    for (size_t i = splitRewardElements.size(); i-- > 0;) {
        if (splitRewardElements[i].startMilestone <= value) {
            index = i;
            break;
        }
    }
    const float count = float(splitRewardElements.size());
    return float(index) / count + splitRewardElements[index].GetProgressionRatio(value) / count;
}

std::vector<ResourcePtr> GaugeRewardRoad::GetAllRewards(bool fromCurrentProgression) const {
    const int64_t current = CurrentValue();
    std::vector<ResourcePtr> rewards;
    for (const RoadElementPtr& element : rewardElements) {
        // The rewards still ahead: the milestones the value has not reached.
        if (fromCurrentProgression && element->value <= current) continue;
        // Rewards that can't be made are left out, so the list may be shorter than the milestones
        // and its positions don't match their indices.
        if (ResourcePtr reward = element->GetReward()) rewards.push_back(std::move(reward));
    }
    return rewards;
}

void GaugeRewardRoad::SetRewards(std::vector<ResourcePtr>* bannedItems) {
    // Runs from the last milestone to the first, so later milestones draw first and their
    // collection rewards are banned for the earlier ones. The caller's list grows along the way
    // and can carry the bans over to another road.
    for (size_t i = rewardElements.size(); i-- > 0;) {
        rewardElements[i]->SetReward(gaugeId, int32_t(i), bannedItems);
        const ResourcePtr reward = rewardElements[i]->GetReward();
        if (bannedItems && InventoryResourceFactory::IsCollectionResource(reward.get()))
            bannedItems->push_back(reward);
    }
}

// Uses the same indices as `SetRewards`, so the order of the elements must not change between the
// two calls.
void GaugeRewardRoad::ClearRewards() {
    for (size_t i = 0; i < rewardElements.size(); ++i)
        rewardElements[i]->ClearReward(gaugeId, int32_t(i));
}

int32_t GaugeRewardRoad::GetSplitGaugeIndexFromValue(int32_t gaugeValue) const {
    if (splitRewardElements.empty()) return 0;
    for (size_t i = 0; i < splitRewardElements.size(); ++i) {
        if (splitRewardElements[i].IsInGauge(gaugeValue)) return int32_t(i);
    }
    const SplitGaugeRoad& last = splitRewardElements.back();
    const int64_t period = last.endMilestone - last.startMilestone;
    const int32_t count = int32_t(splitRewardElements.size());
    if (period <= 0) return count;
    // Counts on through the repetitions. With segments 0 to 20 and 20 to 50, the period is 30: a
    // value of 50 gives 2 + 0 = 2, and 80 gives 2 + 1 = 3.
    return count + int32_t((int64_t(gaugeValue) - last.endMilestone) / period);
}

SplitGaugeRoad GaugeRewardRoad::GetSplitGaugeFromValue(int32_t gaugeValue) const {
    if (splitRewardElements.empty()) return SplitGaugeRoad();
    // Holds the last repeated segment that was built, so further values inside it need no new
    // copy.
    if (_lastInterpolatedGaugeCached.IsInGauge(gaugeValue)) return _lastInterpolatedGaugeCached;
    for (const SplitGaugeRoad& segment : splitRewardElements) {
        if (segment.IsInGauge(gaugeValue)) return segment;
    }
    const SplitGaugeRoad& last = splitRewardElements.back();
    const int64_t period = last.endMilestone - last.startMilestone;
    if (period <= 0) return last;
    // For segments 0 to 20 and 20 to 50, a value of 80 gives (80 - 50) / 30 + 1 = 2 repetitions,
    // so the copy runs from 20 + 60 = 80 to 110.
    const int64_t repetitions = (int64_t(gaugeValue) - last.endMilestone) / period + 1;
    SplitGaugeRoad repeated(last.startMilestone + repetitions * period);
    for (const RoadElementPtr& element : last.roadElements) {
        // New elements with shifted milestones, so the road's own stay untouched. They take the
        // current reward, drawn or not, as their initial one.
        repeated.Add(std::make_shared<GaugeRewardRoadElement>(
            element->value + repetitions * period, element->resourceId, element->resourceQuantity,
            element->gaugeSplitId));
    }
    _lastInterpolatedGaugeCached = repeated;
    return repeated;
}

void GaugeRewardDataGenerator::Initialize() {
    // The reward tables of the loaded game data, else the rows handed over.
    if (const auto data = gamedata::GameDataLoader::GetGameData()) {
        _roads.clear();
        _rows.clear();
        for (const auto& row : data->GaugeRewardConfig().Gauges())
            _roads.push_back({row.GAUGE_ID, row.RESOURCE_ID});
        for (const auto& row : data->GaugeRewardConfig().GaugeContents()) {
            _rows.push_back(
                {row.GAUGE_ID, row.MILESTONE, row.RESOURCE_ID, row.QUANTITY, row.SPLIT_GAUGE_ID});
        }
    }
    // Roads are rebuilt from nothing; a caller still holding a road from before keeps the old
    // object.
    _gaugeRewardRoads.clear();
    CurrencyManager* currencies = CurrencyManager::Instance();
    for (const GaugeRewardEntry& row : _roads) {
        // Before the currencies start this is null, and the road resolves the currency later from
        // the name passed along with it.
        Currency* currency = currencies && currencies->IsStarted()
                                 ? currencies->GetCurrencyFromName(row.RESOURCE_ID)
                                 : nullptr;
        // When two rows share a gauge id, the later one replaces the earlier.
        _gaugeRewardRoads.insert_or_assign(
            row.GAUGE_ID,
            std::make_shared<GaugeRewardRoad>(row.GAUGE_ID, currency, row.RESOURCE_ID));
    }
    for (const GaugeRewardContentEntry& row : _rows) {
        const auto found = _gaugeRewardRoads.find(row.GAUGE_ID);
        // Rows for a gauge that is not listed are dropped.
        if (found == _gaugeRewardRoads.end()) continue;
        found->second->AddElement(std::make_shared<GaugeRewardRoadElement>(
            row.MILESTONE, row.RESOURCE_ID, row.QUANTITY, row.SPLIT_GAUGE_ID));
    }
    // Only now are all elements in place; building earlier would leave later rows out of the
    // segments.
    for (auto& [id, road] : _gaugeRewardRoads) road->Build();
}

// Installing null hands control back to the generator registered with the loader.
void GaugeRewardManager::Install(std::shared_ptr<GaugeRewardDataGenerator> generator) {
    Installed() = std::move(generator);
}

std::shared_ptr<GaugeRewardRoad> GaugeRewardManager::GetGaugeRewardRoadById(
    const std::string& gaugeId) {
    const std::shared_ptr<GaugeRewardDataGenerator> generator = Current();
    if (!generator) return nullptr;
    const auto& roads = generator->GaugeRewardRoads();
    if (const auto found = roads.find(gaugeId); found != roads.end()) return found->second;
    ZemLog::Error("GaugeRewardManager", "Couldn't find any gauge with id " + gaugeId);
    // An unknown id is logged and answered with the first road, so a non-null result may belong to
    // another gauge. Null is returned when there is no generator or no road.
    return roads.empty() ? nullptr : roads.begin()->second;
}

// Excludes `fromValue` and includes `toValue`, so consecutive ranges such as 0 to 10 and 10 to 20
// pay the milestone at 10 once. Null entries stay in the list for rewards that could not be made.
std::vector<ResourcePtr> GaugeRewardManager::GetRewardsInRange(const GaugeRewardRoad& road,
                                                               int64_t fromValue, int64_t toValue) {
    std::vector<ResourcePtr> rewards;
    for (const RoadElementPtr& element : road.GetRewardElementsInRange(fromValue, toValue))
        rewards.push_back(element->GetReward());
    return rewards;
}

}  // namespace game
