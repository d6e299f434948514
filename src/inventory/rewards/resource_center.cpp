/*
 * Answers what a quantity of a resource is worth in gems, in seconds or in another resource, from
 * one set of tables shared by the whole process. PriceCenterDataGenerator::Initialize collects the
 * rows, raises the player's quantities to their start values and passes the rows to InstallTables,
 * which swaps in a complete new set. The static queries then look an id up there and fall back to
 * a fixed answer when it has no row, as they do for each id before the first install. The tables
 * carry no lock, so an install must not overlap a query on another thread.
 */
#include "inventory/rewards/resource_center.h"

#include <cmath>
#include <optional>

#include "data/inventory/player_inventory_service.h"
#include "engine/base/log.h"
#include "engine/base/numeric.h"
#include "engine/reflect/type_registry.h"
#include "engine/text/number_format.h"
#include "engine/text/terms.h"
#include "gamedata/game_data_loader.h"
#include "services/core/services_manager.h"

namespace game {

REGISTER_DATA_GENERATOR(PriceCenterDataGenerator, "PriceCenterDataGenerator");
namespace {

// One accepted row writes to all five maps, so an id is present in each of them or in none.
struct Tables {
    std::unordered_map<std::string, float> prices;
    std::unordered_map<std::string, std::string> descriptions;
    std::unordered_map<std::string, float> times;
    std::unordered_map<std::string, int32_t> maxima;
    std::unordered_map<std::string, int32_t> startValues;
};

// Built on the first call, so even a query made during static initialization finds constructed,
// empty tables.
Tables& Installed() {
    static Tables tables;
    return tables;
}

// Null means the id has no row, which keeps a stored 0 or an empty text distinct from a missing
// one. The pointer leads into the installed map and is invalid after the next InstallTables, so
// callers use it at once.
template <class V>
const V* Find(const std::unordered_map<std::string, V>& table, std::string_view id) {
    const auto found = table.find(std::string(id));
    return found == table.end() ? nullptr : &found->second;
}

// The product is held in a float variable so that it is rounded to single precision before the
// ceiling: 0.3 x 10 gives exactly 3. A result beyond the integers saturates.
int32_t CeilToInt(float value) { return engine::SaturatingToInt32(std::ceil(value)); }

// A price or time that would pay the player or cannot be counted leaves the row out.
std::optional<std::string> RefusedColumn(const PriceCenterEntry& row) {
    // NaN compares false with 0, so the sign test alone would let it through; isfinite stops it
    // together with the infinities. Zero passes, since a free resource is a valid row.
    const auto bad = [](float value) { return !std::isfinite(value) || value < 0; };
    if (bad(row.HC_PRICE)) return "HC_PRICE " + engine::ShortestText(row.HC_PRICE);
    if (bad(row.TIME_PRICE_SECONDS))
        return "TIME_PRICE_SECONDS " + engine::ShortestText(row.TIME_PRICE_SECONDS);
    if (row.MAX_VALUE < 0) return "MAX_VALUE " + std::to_string(row.MAX_VALUE);
    if (row.INITIAL_VALUE < 0) return "INITIAL_VALUE " + std::to_string(row.INITIAL_VALUE);
    return std::nullopt;
}

// Terms shared by a family of ids, used when an id has no row of its own.
constexpr std::pair<std::string_view, std::string_view> COMMON_DESCRIPTIONS[] = {
    {"training_", "TRAINING_TOKEN_GLOBAL_DESCRIPTION"}};

}  // namespace

// Rounds once, on the total: 10 units at 0.25 come to 2.5 and cost 3 gems, where rounding each
// unit first would ask for 10.
int32_t ResourceCenter::GetResourcePrice(std::string_view resourceId, int32_t resourceQuantity) {
    const float* price = Find(Installed().prices, resourceId);
    // The fallback is returned as it stands, not multiplied by the quantity.
    if (!price) return MISSING_PRICE;
    const float total = *price * float(resourceQuantity);
    return CeilToInt(total);
}

int32_t ResourceCenter::GetResourcePriceWithDiscount(std::string_view resourceId,
                                                     int32_t resourceQuantity, float discount) {
    const float* price = Find(Installed().prices, resourceId);
    if (!price) return MISSING_PRICE;
    const float total = *price * float(resourceQuantity);
    // The discount comes off the unrounded total: 10 units at 0.25 with a discount of 0.25 give
    // 2.5, then 1.875, then 2 gems. Discounting the rounded 3 would give 2.25 and so 3. The range
    // is not checked here, and a discount above 1 turns the price negative.
    const float discounted = (1.0f - discount) * total;
    return CeilToInt(discounted);
}

int32_t ResourceCenter::GetObtainableQuantityFromId(int32_t gemsQuantity,
                                                    std::string_view resourceId) {
    const float* price = Find(Installed().prices, resourceId);
    if (!price) return MISSING_QUANTITY;
    // No negative price gets past InstallTables, so this means exactly 0, which would make the
    // division below infinite, or NaN for 0 gems.
    if (*price <= 0) {
        // A free resource is worth no gems, so gems buy no definite quantity of it.
        engine::Log::Error("The price of \"" + std::string(resourceId) +
                           "\" is 0: no quantity of it is worth gems");
        return MISSING_QUANTITY;
    }
    // Rounds up here too: 10 gems at 3 a unit give 3.33, answered as 4.
    const float quantity = float(gemsQuantity) / *price;
    return CeilToInt(quantity);
}

int32_t ResourceCenter::GetResourcePriceWithMiddleMan(std::string_view resourceId,
                                                      int32_t resourceQuantity,
                                                      std::string_view middleManId,
                                                      float discount) {
    // Both steps round up, and the second starts from whole gems. 10 units at 0.5 with half off
    // come to 2.5, so 3 gems; with a middle resource at 0.5 that makes 6 of it, not the 5 that 2.5
    // gems would give.
    return GetObtainableQuantityFromId(
        GetResourcePriceWithDiscount(resourceId, resourceQuantity, discount), middleManId);
}

float ResourceCenter::GetResourceTime(std::string_view resourceId, int32_t resourceQuantity) {
    const float* time = Find(Installed().times, resourceId);
    if (!time) return 1;
    // Not rounded, unlike the prices: fractions of a second are kept.
    return float(resourceQuantity) * *time;
}

bool ResourceCenter::TryGetResourceMaxValue(std::string_view resourceId, int32_t& result) {
    const int32_t* found = Find(Installed().maxima, resourceId);
    // Written on both paths, so a 0 with true is the table's own value and a 0 with false means no
    // row.
    result = found ? *found : 0;
    return found != nullptr;
}

bool ResourceCenter::TryGetResourceInitialValue(std::string_view resourceId, int32_t& result) {
    const int32_t* found = Find(Installed().startValues, resourceId);
    result = found ? *found : 0;
    return found != nullptr;
}

std::string ResourceCenter::GetLocalizedResourceGlobalDescription(std::string_view resourceId) {
    // A row with an empty term ends the search: the shared terms below are not tried for it.
    if (const std::string* term = Find(Installed().descriptions, resourceId))
        return term->empty() ? std::string() : engine::Terms::Get(*term);
    for (const auto& [fragment, term] : COMMON_DESCRIPTIONS) {
        // The fragment may stand anywhere in the id, not just at its start, and the first match
        // wins.
        if (resourceId.find(fragment) != std::string_view::npos) return engine::Terms::Get(term);
    }
    return {};
}

void ResourceCenter::InstallTables(const std::vector<PriceCenterEntry>& entries) {
    // Built apart from the installed set, so an id that is absent from the new entries does not
    // survive from an earlier install.
    Tables tables;
    for (size_t index = 0; index < entries.size(); ++index) {
        const PriceCenterEntry& row = entries[index];
        if (const auto refused = RefusedColumn(row)) {
            engine::Log::Error("PRICE_CENTER row " + std::to_string(index + 1) + " (\"" +
                               row.RESOURCE_ID + "\") is refused: " + *refused);
            // The row is skipped, not erased: if an earlier row of the same id was accepted, that
            // one stays in force.
            continue;
        }
        tables.prices[row.RESOURCE_ID] = row.HC_PRICE;
        tables.descriptions[row.RESOURCE_ID] = row.GLOBAL_DESCRIPTION_KEY;
        tables.times[row.RESOURCE_ID] = row.TIME_PRICE_SECONDS;
        tables.maxima[row.RESOURCE_ID] = row.MAX_VALUE;
        tables.startValues[row.RESOURCE_ID] = row.INITIAL_VALUE;
    }
    Installed() = std::move(tables);
}

namespace {

// The percentage is cut toward zero, so 0.125 prints as 12%; the fraction after it shows the value
// in use.
std::string DiscountText(float discount) {
    return std::to_string(int32_t(discount * 100)) + "% discount (" +
           engine::ShortestText(discount) + ")";
}

}  // namespace

// Prices a single unit, whatever the resourceQuantity field holds.
void ResourceCenter::DEBUGGetResourcePrice() {
    engine::Log::Info("The price for 1 " + resourceId +
                      " is : " + std::to_string(GetResourcePrice(resourceId, 1)));
}

void ResourceCenter::DEBUGGetResourcePriceWithQuantity() {
    engine::Log::Info("The price for " + std::to_string(resourceQuantity) + " " + resourceId +
                      " is : " + std::to_string(GetResourcePrice(resourceId, resourceQuantity)));
}

void ResourceCenter::DEBUGGetResourcePriceWithQuantityAndDiscount() {
    engine::Log::Info(
        "The price for " + std::to_string(resourceQuantity) + " " + resourceId + " with a " +
        DiscountText(discount) + " is : " +
        std::to_string(GetResourcePriceWithDiscount(resourceId, resourceQuantity, discount)));
}

// The number logged counts units of middleManId, not gems.
void ResourceCenter::DEBUGGetResourcePriceWithMiddleMan() {
    engine::Log::Info("The price for " + std::to_string(resourceQuantity) + " " + resourceId +
                      " with a " + DiscountText(discount) + " in " + middleManId + " is : " +
                      std::to_string(GetResourcePriceWithMiddleMan(resourceId, resourceQuantity,
                                                                   middleManId, discount)));
}

REGISTER_TYPE(ResourceCenter) {
    // Registered names are plain strings, so the compiler does not notice one that no longer
    // matches its member.
    type.FullName("Game.ResourceCenter");
    type.Field("resourceId", &ResourceCenter::resourceId);
    type.Field("resourceQuantity", &ResourceCenter::resourceQuantity);
    type.Field("discount", &ResourceCenter::discount);
    type.Field("middleManId", &ResourceCenter::middleManId);
    type.Method("DEBUGGetResourcePrice", &ResourceCenter::DEBUGGetResourcePrice);
    type.Method("DEBUGGetResourcePriceWithQuantity",
                &ResourceCenter::DEBUGGetResourcePriceWithQuantity);
    type.Method("DEBUGGetResourcePriceWithQuantityAndDiscount",
                &ResourceCenter::DEBUGGetResourcePriceWithQuantityAndDiscount);
    type.Method("DEBUGGetResourcePriceWithMiddleMan",
                &ResourceCenter::DEBUGGetResourcePriceWithMiddleMan);
}

REGISTER_TYPE(PriceCenterManager, engine::Behaviour) { type.FullName("Game.PriceCenterManager"); }

void PriceCenterDataGenerator::Initialize() {
    // The price center's rows: the game data's, then those the live operations appended.
    if (const auto data = gamedata::GameDataLoader::GetGameData()) {
        // Clearing first keeps a repeated Initialize from doubling the rows. Without game data
        // this block is skipped and the rows given to SetPriceItems are used.
        _rows.clear();
        for (const auto& row : data->PriceCenterConfig().PriceItems()) {
            _rows.push_back(PriceCenterEntry{
                row.RESOURCE_ID, row.HC_PRICE, row.GLOBAL_DESCRIPTION_KEY,
                static_cast<float>(row.TIME_PRICE_SECONDS), row.MAX_VALUE, row.INITIAL_VALUE});
        }
    }
    using pellwick::data::inventory::PlayerInventoryService;
    auto* inventory =
        pellwick::services::ServicesManager::Instance().GetService<PlayerInventoryService>(true);
    // Raises and never lowers: with a start value of 5, a player holding 3 goes to 5 and one
    // holding 7 keeps 7. Without an inventory the tables are still installed.
    for (const PriceCenterEntry& row : _rows) {
        if (inventory && inventory->GetQuantity(row.RESOURCE_ID) < row.INITIAL_VALUE)
            inventory->SetQuantity(row.RESOURCE_ID, row.INITIAL_VALUE, true);
    }
    ResourceCenter::InstallTables(_rows);
}

}  // namespace game
