// The inventory's analytics records, which every grant fills again: one resource's record and
// the whole grant's.
#include <gtest/gtest.h>

#include "inventory/inventory_manager_analytics.h"
#include "support/allocation_counter.h"

namespace game {
namespace {

// A finish grants several rewards at once, each filling the same record after the one before:
// the record keeps the room of its keys, and reading one back makes no text of its name.
TEST(InventoryAnalyticsRecord, ARecordFilledForEachResourceKeepsItsRoom) {
    InventoryItemAnalytics record;
    const auto fill = [&](int32_t quantity) {
        record.ClearParams();
        record.Set("resource_pack_type", std::string("chest"));
        record.SetResourceQuantity(quantity);
        record.SetResourceSubType("none");
        record.SetResourceBalance(quantity * 2);
        record.SetIsInHof(false);
    };
    fill(1);
    fill(2);
    size_t allocations = 0;
    std::string packType;
    {
        engine::testing::AllocationCounter counter;
        fill(3);
        packType = record.ResourcePackType();
        allocations = counter.Count();
    }
    if (engine::testing::AllocationCounter::Available()) EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(packType, "chest");
    EXPECT_EQ(record.ResourceQuantity(), 3);
    EXPECT_EQ(record.ResourceBalance(), 6);
    std::vector<std::string> keys;
    for (const auto& [key, value] : record.GetParams()) keys.push_back(key);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"resource_pack_type", "resource_quantity",
                                        "resource_sub_type", "resource_balance", "is_in_hof"}));
    // A text written over a text of another kind, and back, reads as written.
    record.Set("resource_quantity", std::string("many"));
    EXPECT_EQ(record.GetText("resource_quantity"), "many");
    record.SetResourceQuantity(4);
    EXPECT_EQ(record.ResourceQuantity(), 4);
}

}  // namespace
}  // namespace game
