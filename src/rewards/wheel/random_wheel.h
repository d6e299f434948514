#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/managers/manager.h"
#include "engine/base/ordered_map.h"
#include "engine/reflect/reflect.h"
#include "inventory/resources/inventory_resource.h"

namespace game::gamedata {
struct SerializedWheelContentItem;
struct SerializedWheelItem;
class WheelConfig;
}  // namespace game::gamedata

namespace game::rewards {

enum class WheelType : int32_t { horizontal = 0, circle = 1 };

/// One reward of a wheel: what it gives, how often it is drawn and how many tiles show it.
class RandomWheelElement {
public:
    explicit RandomWheelElement(const gamedata::SerializedWheelContentItem& row);

    std::string resourceId;
    int32_t resourceQuantity = 0;
    bool isBestReward = false;
    bool isDisplayedInBanner = false;
    bool isDisplayedInInfoPopup = false;
    bool hasGoldTile = false;
    int32_t itemWeight = 0;
    std::string requirementId;
    int32_t itemDisplayWeight = 0;
};

using WheelElementPtr = std::shared_ptr<const RandomWheelElement>;

/// A fortune wheel: draws one of its rewards by weight among those whose requirement holds and
/// that the player may still receive, lays out its tiles and tells each reward's share.
/// Main thread only.
class RandomWheel {
public:
    static constexpr const char* LOG_EMITTER = "RandomWheel";

    /// One reward id's share of the wheel's total weight, in [0, 1].
    struct RandomWheelElementPercentage {
        ResourcePtr InventoryResource;
        std::vector<WheelElementPtr> RandomWheelElements;
        float Percentage = 0;
    };

    RandomWheel(std::string id, std::string displayName, int32_t nbDailyRewardedRespin,
                int32_t gemCostToRespin, std::string theme, const std::string& type);

    /// The drawn element, or none when no element may be drawn; kept as the previous one.
    WheelElementPtr GetRandomWheelElement();
    /// The tiles: each drawable element repeated by its display weight.
    std::vector<WheelElementPtr> GenerateDisplayWeightedList() const;
    std::vector<WheelElementPtr> GetAllAvailableUniqueElements() const;
    /// The first available element marked as the best reward, else the first available one;
    /// none when no element is available.
    WheelElementPtr GetBestElement() const;
    engine::OrderedMap<std::string, RandomWheelElementPercentage>
    GetAvailableUniqueElementsPercentWeight(bool mergeSimilarItems) const;
    static bool ShouldBeIncludedInWheel(const std::string& resourceId);

    std::string WheelId;
    std::string WheelDisplayName;
    std::vector<WheelElementPtr> WheelUniqueElements;
    std::vector<WheelElementPtr> BestWheelElements;
    std::vector<WheelElementPtr> BannerWheelElements;
    std::vector<WheelElementPtr> InfoPopupWheelElements;
    int32_t NbDailyRewardedRespin = 0;
    int32_t GemCostToRespin = 0;
    WheelType Type = WheelType::horizontal;
    WheelElementPtr PreviousSelectedElement;
    const std::string& ThemeId() const { return _theme; }

private:
    bool IsDrawable(const RandomWheelElement& element) const;
    static bool RequirementHolds(const RandomWheelElement& element);

    std::string _theme;
};

/// Builds every wheel of the balancing once: elements in table order, and at least eight
/// elements per wheel, the last one repeated (which raises its odds, as balanced).
class RandomWheelDataGenerator {
public:
    static constexpr const char* LOG_EMITTER = "RandomWheelDataGenerator";
    static constexpr int32_t MINIMUM_WHEEL_ELEMENTS = 8;

    void Initialize(const gamedata::WheelConfig& config);
    const engine::OrderedMap<std::string, std::shared_ptr<RandomWheel>>& RandomWheels() const {
        return _randomWheels;
    }
    const std::string& DefaultKey() const { return _defaultKey; }

private:
    engine::OrderedMap<std::string, std::shared_ptr<RandomWheel>> _randomWheels;
    std::string _defaultKey;
};

/// Serves the wheels of the loaded balancing by id, the first wheel for an unknown id. The
/// wheels are built again whenever another balancing document has loaded.
class RandomWheelManager : public AMonoManager {
public:
    static RandomWheelManager* Instance();
    /// The wheel of that id, else the first of the table; none without any wheel.
    static std::shared_ptr<RandomWheel> GetWheelById(const std::string& wheelId);
    static bool TryGetWheelById(const std::string& wheelId, std::shared_ptr<RandomWheel>& wheel);
    /// The circular wheel's arrow passes a tile.
    static void OnNewSectionWheel();
    /// The wheels of the loaded balancing.
    static const RandomWheelDataGenerator* Generator();

protected:
    void OnStart() override { SetIsStarted(true); }

private:
    REFLECT(RandomWheelManager);
};

}  // namespace game::rewards
