/*
 * Builds fortune wheels from the balancing tables, draws from them by weight and hands them out by
 * id. RandomWheelDataGenerator turns table rows into RandomWheel objects, and Wheels() keeps one
 * generator beside the game data it was built from, rebuilding it when that data object changes.
 * The manager's lookups go through Wheels(), so they see the current tables. Wheels are shared
 * objects: the PreviousSelectedElement that a draw writes is seen by every holder of the same
 * wheel. Hooks for testing, drawing from and previewing a wheel are registered during static
 * initialisation.
 */
#include "rewards/wheel/random_wheel.h"

#include "core/managers/running_manager.h"
#include "shop/ads/game/rewarded_ads.h"

#include "core/managers/game_manager.h"
#include "core/settings/haptic_manager.h"
#include "engine/base/log.h"
#include "engine/time/random.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/requirements/requirements_factory.h"
#include "gamedata/tables/reward_tables.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "inventory/rewards/wheel_rewards.h"

namespace game::rewards {
namespace {

// Any text other than "circle" or "1", an empty one included, gives a horizontal wheel, so an
// unknown type is not an error.
WheelType ParseWheelType(const std::string& text) {
    if (text == "circle" || text == "1") return WheelType::circle;
    return WheelType::horizontal;
}

}  // namespace

RandomWheelElement::RandomWheelElement(const gamedata::SerializedWheelContentItem& row)
    : resourceId(row.REWARD_ID),
      resourceQuantity(row.QUANTITY),
      isBestReward(row.BEST_REWARD),
      isDisplayedInBanner(row.DISPLAYED_IN_BANNER),
      isDisplayedInInfoPopup(row.DISPLAYED_IN_INFO_POPUP),
      hasGoldTile(row.GOLD_TILE),
      itemWeight(row.WEIGHT),
      requirementId(row.REQUIREMENT),
      itemDisplayWeight(row.DISPLAY_WEIGHT) {}

RandomWheel::RandomWheel(std::string id, std::string displayName, int32_t nbDailyRewardedRespin,
                         int32_t gemCostToRespin, std::string theme, const std::string& type)
    : WheelId(std::move(id)),
      WheelDisplayName(std::move(displayName)),
      NbDailyRewardedRespin(nbDailyRewardedRespin),
      GemCostToRespin(gemCostToRespin),
      Type(ParseWheelType(type)),
      _theme(std::move(theme)) {}

bool RandomWheel::ShouldBeIncludedInWheel(const std::string& resourceId) {
    return InventoryResourceFactory::CanBeAReward(resourceId);
}

bool RandomWheel::RequirementHolds(const RandomWheelElement& element) {
    if (element.requirementId.empty()) return true;
    const auto factory = gamedata::RequirementsFactory::Current();
    // Without a requirements factory the requirement cannot be checked, and the element is then
    // offered rather than withheld.
    return !factory || factory->IsValid(element.requirementId);
}

// Draws and tiles use this stricter test. The available list, the best element and the percentages
// check RequirementHolds alone.
bool RandomWheel::IsDrawable(const RandomWheelElement& element) const {
    return ShouldBeIncludedInWheel(element.resourceId) && RequirementHolds(element);
}

WheelElementPtr RandomWheel::GetRandomWheelElement() {
    if (WheelUniqueElements.empty()) {
        engine::Log::Error("There are no elements in the wheel : " + WheelId, LOG_EMITTER);
        return nullptr;
    }
    // The filter runs once, and both the total and the walk below use its result, so the roll is
    // measured against exactly the elements it is compared with.
    std::vector<WheelElementPtr> drawable;
    int32_t total = 0;
    for (const WheelElementPtr& element : WheelUniqueElements) {
        if (!IsDrawable(*element)) continue;
        drawable.push_back(element);
        total += element->itemWeight;
    }
    // Cleared before the exit below, so a draw without a result does not leave an older element
    // standing as the previous one.
    PreviousSelectedElement = nullptr;
    if (drawable.empty() || total <= 0) return nullptr;
    // The upper end is left out, so the roll runs from 0 to total - 1. With weights 5, 3 and 2 the
    // total is 10; a roll of 6 is not below 5 but is below 5 + 3 = 8, so the second element is
    // drawn. A weight of 0 does not move the running sum, so that element is never drawn.
    const int32_t roll = engine::Random::Range(0, total);
    int32_t running = 0;
    for (const WheelElementPtr& element : drawable) {
        running += element->itemWeight;
        if (roll < running) {
            PreviousSelectedElement = element;
            break;
        }
    }
    return PreviousSelectedElement;
}

std::vector<WheelElementPtr> RandomWheel::GenerateDisplayWeightedList() const {
    if (WheelUniqueElements.empty())
        engine::Log::Error("There are no elements in the wheel!", LOG_EMITTER);
    std::vector<WheelElementPtr> tiles;
    for (const WheelElementPtr& element : WheelUniqueElements) {
        if (!IsDrawable(*element)) continue;
        // A display weight of 3 gives three neighbouring tiles that share one element. A display
        // weight of 0 gives no tile, yet the element can still be drawn, since the draw uses
        // itemWeight; the screen's layout has to cope with that.
        for (int32_t copy = 0; copy < element->itemDisplayWeight; ++copy) tiles.push_back(element);
    }
    if (tiles.empty() && !WheelUniqueElements.empty())
        engine::Log::Error("There are no elements in the wheel that meet the requirements!",
                           LOG_EMITTER);
    return tiles;
}

std::vector<WheelElementPtr> RandomWheel::GetAllAvailableUniqueElements() const {
    std::vector<WheelElementPtr> available;
    for (const WheelElementPtr& element : WheelUniqueElements)
        if (RequirementHolds(*element)) available.push_back(element);
    return available;
}

WheelElementPtr RandomWheel::GetBestElement() const {
    // BestWheelElements would not do here, because Initialize fills it without looking at
    // requirements.
    const std::vector<WheelElementPtr> available = GetAllAvailableUniqueElements();
    for (const WheelElementPtr& element : available)
        if (element->isBestReward) return element;
    return available.empty() ? nullptr : available.front();
}

engine::OrderedMap<std::string, RandomWheel::RandomWheelElementPercentage>
RandomWheel::GetAvailableUniqueElementsPercentWeight(bool mergeSimilarItems) const {
    const std::vector<WheelElementPtr> available = GetAllAvailableUniqueElements();
    int32_t total = 0;
    for (const WheelElementPtr& element : available) total += element->itemWeight;
    engine::OrderedMap<std::string, RandomWheelElementPercentage> shares;
    // Covers an empty list as well as weights that add up to nothing, and keeps the division below
    // from dividing by zero.
    if (total <= 0) return shares;
    for (const WheelElementPtr& element : available) {
        // Both sides are made float first, as an integer division would turn a share below 1 into
        // 0. Weights 5, 3 and 2 give 0.5, 0.3 and 0.2; if the first and last have the same
        // resource id, merging makes one entry of 0.7.
        const float share = float(element->itemWeight) / float(total);
        auto found = shares.find(element->resourceId);
        if (mergeSimilarItems && found != shares.end()) {
            found.value().RandomWheelElements.push_back(element);
            found.value().Percentage += share;
            continue;
        }
        // Made with quantity 1 rather than the element's own, since a merged entry can stand for
        // several elements with different quantities.
        ResourcePtr resource =
            InventoryResourceFactory::ResourceFromResourceId(element->resourceId, 1);
        if (As<ChestInventoryResource>(resource) &&
            element->resourceId.find("generictrainingbag") != std::string::npos)
            resource = std::make_shared<TrainingPackInventoryResource>(element->resourceId, 1);
        RandomWheelElementPercentage entry{resource, {element}, share};
        if (found != shares.end())
            found.value() = std::move(entry);
        else
            shares.insert_or_assign(element->resourceId, std::move(entry));
    }
    return shares;
}

// Clears everything first, so it can run again for new data. Wheels must be built before their
// contents, because each content row is attached by looking up its wheel id, and a row that names
// an unknown wheel is dropped.
void RandomWheelDataGenerator::Initialize(const gamedata::WheelConfig& config) {
    _randomWheels.clear();
    _defaultKey.clear();
    for (const gamedata::SerializedWheelItem& row : config.Wheels()) {
        if (_defaultKey.empty()) _defaultKey = row.ITEM_ID;
        _randomWheels.insert_or_assign(
            row.ITEM_ID, std::make_shared<RandomWheel>(
                             row.ITEM_ID, row.DISPLAY_NAME, row.NB_DAILY_REWARDED_RESPIN,
                             row.GEM_COST_TO_RESPIN, row.THEME, row.TYPE));
        // The wheel's id is the counter's key; RandomWheelUI reads and lowers the remaining ads
        // under the same id.
        if (AdsRewardedCountManager* counts = AdsRewardedCountManager::Shared())
            counts->RegisterRewarded(row.ITEM_ID, row.NB_DAILY_REWARDED_RESPIN);
    }
    for (const gamedata::SerializedWheelContentItem& row : config.WheelContents()) {
        auto wheel = _randomWheels.find(row.WHEEL_ID);
        if (wheel == _randomWheels.end()) continue;
        auto element = std::make_shared<const RandomWheelElement>(row);
        // One shared element goes into up to four lists, so an element found in two lists can be
        // recognised by its pointer.
        wheel.value()->WheelUniqueElements.push_back(element);
        if (element->isBestReward) wheel.value()->BestWheelElements.push_back(element);
        if (element->isDisplayedInBanner) wheel.value()->BannerWheelElements.push_back(element);
        if (element->isDisplayedInInfoPopup)
            wheel.value()->InfoPopupWheelElements.push_back(element);
    }
    for (auto& [id, wheel] : _randomWheels) {
        auto& elements = wheel->WheelUniqueElements;
        // The padding below calls back(), which needs at least one element, so an empty wheel is
        // reported and left empty.
        if (elements.empty()) {
            engine::Log::Error("There are no elements in the wheel : " + id, LOG_EMITTER);
            continue;
        }
        // A wheel with five elements gets its last one three more times. The copies are the same
        // pointer, but each adds its weight to a draw again. The best, banner and popup lists are
        // already filled by now and get no copies.
        while (elements.size() < size_t(MINIMUM_WHEEL_ELEMENTS))
            elements.push_back(elements.back());
    }
}

// ---- Manager ----

namespace {

// Holding the data as a shared pointer does more than remember it: the old document stays alive,
// so a new one cannot appear at the same address and pass for unchanged.
struct LoadedWheels {
    std::shared_ptr<const gamedata::GameData> data;
    RandomWheelDataGenerator generator;
};

LoadedWheels& Wheels() {
    static LoadedWheels wheels;
    const auto data = gamedata::GameDataLoader::GetGameData();
    // A rebuild replaces the wheel objects. One that a screen still holds lives on through its
    // shared pointer, but later lookups return a different object.
    if (data != wheels.data) {
        wheels.data = data;
        if (data)
            wheels.generator.Initialize(data->WheelConfig());
        else
            wheels.generator = {};
    }
    return wheels;
}

}  // namespace

RandomWheelManager* RandomWheelManager::Instance() { return RunningManager<RandomWheelManager>(); }

// Refreshed only by a call that goes through Wheels(), so ask again instead of keeping the pointer
// across a data load.
const RandomWheelDataGenerator* RandomWheelManager::Generator() { return &Wheels().generator; }

std::shared_ptr<RandomWheel> RandomWheelManager::GetWheelById(const std::string& wheelId) {
    const RandomWheelDataGenerator& generator = Wheels().generator;
    const auto& wheels = generator.RandomWheels();
    if (const auto found = wheels.find(wheelId); found != wheels.end()) return found->second;
    const auto fallback = wheels.find(generator.DefaultKey());
    return fallback == wheels.end() ? nullptr : fallback->second;
}

// Has no fallback wheel, unlike GetWheelById, and overwrites the caller's pointer with null on a
// miss.
bool RandomWheelManager::TryGetWheelById(const std::string& wheelId,
                                         std::shared_ptr<RandomWheel>& wheel) {
    const auto& wheels = Wheels().generator.RandomWheels();
    const auto found = wheels.find(wheelId);
    wheel = found == wheels.end() ? nullptr : found->second;
    return static_cast<bool>(wheel);
}

namespace {

ResourcePtr ElementReward(const WheelElementPtr& element) {
    if (!element) return nullptr;
    return InventoryResourceFactory::ResourceFromResourceId(element->resourceId,
                                                            element->resourceQuantity);
}

// Uses the strict lookup, so the hooks answer an unknown id with nothing instead of with the
// default wheel.
std::shared_ptr<RandomWheel> KnownWheel(const std::string& wheelId) {
    std::shared_ptr<RandomWheel> wheel;
    return RandomWheelManager::TryGetWheelById(wheelId, wheel) ? wheel : nullptr;
}

// The leaderboards' rewards and the game events, below the rewards, ask for wheels through this.
[[maybe_unused]] const bool registeredWheelRewards =
    (WheelRewards::Register({
         .exists = [](const std::string& wheelId) { return KnownWheel(wheelId) != nullptr; },
         .draw =
             [](const std::string& wheelId) -> ResourcePtr {
                 const auto wheel = KnownWheel(wheelId);
                 if (!wheel) return nullptr;
                 // A draw asked from outside leaves the wheel's own last spin as it was.
                 const WheelElementPtr previous = wheel->PreviousSelectedElement;
                 const WheelElementPtr drawn = wheel->GetRandomWheelElement();
                 wheel->PreviousSelectedElement = previous;
                 return ElementReward(drawn);
             },
         .best =
             [](const std::string& wheelId) {
                 const auto wheel = KnownWheel(wheelId);
                 return wheel ? ElementReward(wheel->GetBestElement()) : nullptr;
             },
     }),
     true);

}  // namespace

void RandomWheelManager::OnNewSectionWheel() {
    haptic::HapticManager::SetHaptic(haptic::HapticFeedbackType::ImpactLight);
}

REGISTER_TYPE(RandomWheelManager, AMonoManager) {
    type.FullName("Game.Rewards.RandomWheelManager");
}

}  // namespace game::rewards
