#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/object/object.h"
#include "engine/reflect/reflect.h"
#include "engine/scene/behaviour.h"
#include "gamedata/data_class_generator.h"

namespace game {

/// One priced resource: its premium price per unit, description term, time worth per unit,
/// maximum and the floor its quantity is raised to at every start.
struct PriceCenterEntry {
    std::string RESOURCE_ID;
    float HC_PRICE = 0;
    std::string GLOBAL_DESCRIPTION_KEY;
    float TIME_PRICE_SECONDS = 0;
    int32_t MAX_VALUE = 0;
    int32_t INITIAL_VALUE = 0;
};

/// Every resource's worth in gems: prices, discounted prices, conversions, time worth,
/// maxima and descriptions. Class-wide tables, empty (every price 9999) until the price-center
/// generator installs them. Arithmetic in single precision; rounding up is a ceiling. As an
/// asset it only holds the fields of its developer actions, which log a price.
class ResourceCenter : public engine::Object {
public:
    static constexpr int32_t MISSING_PRICE = 9999;
    static constexpr int32_t MISSING_QUANTITY = 999;

    static int32_t GetResourcePrice(std::string_view resourceId, int32_t resourceQuantity);
    /// `discount` is a fraction: 0.25 takes a quarter off.
    static int32_t GetResourcePriceWithDiscount(std::string_view resourceId,
                                                int32_t resourceQuantity, float discount);
    /// `MISSING_QUANTITY` for an id without a price or with a price of 0 (logged).
    static int32_t GetObtainableQuantityFromId(int32_t gemsQuantity, std::string_view resourceId);
    static int32_t GetResourcePriceWithMiddleMan(std::string_view resourceId,
                                                 int32_t resourceQuantity,
                                                 std::string_view middleManId, float discount);
    /// Quantity times seconds per unit; 1 for an id without a time.
    static float GetResourceTime(std::string_view resourceId, int32_t resourceQuantity);
    static bool TryGetResourceMaxValue(std::string_view resourceId, int32_t& result);
    static bool TryGetResourceInitialValue(std::string_view resourceId, int32_t& result);
    static std::string GetLocalizedResourceGlobalDescription(std::string_view resourceId);

    /// Replaces the tables with those of `entries`, a later entry of an id winning. A row with a
    /// negative or non-finite price or time, or a negative maximum or start, is left out with an
    /// error, so its id stays unpriced.
    static void InstallTables(const std::vector<PriceCenterEntry>& entries);

    // Developer actions: each logs one price of the fields below.
    void DEBUGGetResourcePrice();
    void DEBUGGetResourcePriceWithQuantity();
    void DEBUGGetResourcePriceWithQuantityAndDiscount();
    void DEBUGGetResourcePriceWithMiddleMan();

    std::string resourceId;
    int32_t resourceQuantity = 1;
    float discount = 0;
    std::string middleManId;

private:
    REFLECT(ResourceCenter);
};

/// The price center's place in the main scene; it does nothing of its own.
class PriceCenterManager : public engine::Behaviour {
private:
    REFLECT(PriceCenterManager);
};

/// Fills the price center from the price-center rows and raises each priced resource to its
/// start value in the player inventory.
class PriceCenterDataGenerator : public gamedata::DataClassGenerator {
public:
    void Initialize() override;
    /// The rows of the game data and live operations, in order.
    void SetPriceItems(std::vector<PriceCenterEntry> rows) { _rows = std::move(rows); }

private:
    std::vector<PriceCenterEntry> _rows;
};

}  // namespace game
