// The inventory's analytics of a grant, as a race's finish makes them: the item and pack records
// filled for the grant and each resource.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "inventory/inventory_fixture.h"
#include "inventory/inventory_manager_analytics.h"
#include "inventory/rewards/reward_model.h"
#include "services/core/services_manager.h"
#include "support/allocation_counter.h"

namespace game {
namespace {

class GrantAnalyticsTest : public testing::TypedInventoryTest {
protected:
    InventoryManagerAnalytics& Analytics() { return *manager->Analytics(); }

    static std::shared_ptr<RewardModel> Model(
        const std::vector<std::pair<std::string, int32_t>>& items) {
        auto model = std::make_shared<RewardModel>();
        for (const auto& [id, quantity] : items)
            model->ServerResources.push_back(
                InventoryResourceFactory::ResourceFromResourceId(id, quantity));
        return model;
    }
    /// What a grant fills before it writes and sends, resource after resource.
    void Fill(const RewardModel& model, const InventoryAnalyticsParams& params) {
        Analytics().FillAddItemsAnalytics(model, params);
        for (const ResourcePtr& resource : model.ServerResources)
            Analytics().FillAddItemAnalytics(*resource, resource->Quantity(), model, params);
        Analytics().PreparePack(model);
    }
    static std::vector<std::string> Keys(const AInventoryAnalytics& set) {
        std::vector<std::string> keys;
        for (const auto& [key, value] : set.GetParams()) keys.push_back(key);
        return keys;
    }
};

// A fresh game's first grant is its first race's finish, in a frame that allocates nothing; a
// later grant fills the same records again. Each fill of both records, with a place, ids and
// funnel ids too long to fit inside a string, is made in room the records kept from their start.
TEST_F(GrantAnalyticsTest, AGrantsRecordsAreFilledInRoomKeptFromTheStart) {
    InventoryAnalyticsParams params;
    params.location = "endgame_main_league_location";
    params.source = "main_league";
    const auto first =
        Model({{"currency_softcurrency", 25}, {"currency_trophies", 12}, {"currency_xp", 40}});
    const auto later = Model({{"currency_hardcurrency", -13}, {"currency_softcurrency", 8}});
    const std::regex funnel(
        "([^_]+)_(\\d+)_[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    for (const auto* model : {first.get(), later.get(), first.get()}) {
        RunUntilLanded();
        size_t allocations = 0;
        {
            engine::testing::AllocationCounter counter;
            Fill(*model, params);
            allocations = counter.Count();
        }
        const ResourcePtr& last = model->ServerResources.back();
        if (engine::testing::AllocationCounter::Available())
            EXPECT_EQ(allocations, 0u) << last->ResourceId();
        const InventoryItemAnalytics& item = Analytics().ItemSet();
        const InventoryItemsAnalytics& pack = Analytics().LastInventoryItemsAnalytics();
        EXPECT_EQ(item.Location(), "endgame_main_league_location");
        EXPECT_EQ(item.ResourceId(), last->ResourceId());
        EXPECT_EQ(item.ResourceQuantity(), last->Quantity());
        EXPECT_EQ(item.ResourceBalance(), Held(last->ResourceId()));
        std::smatch parts;
        const std::string itemFunnel = item.FunnelId();
        ASSERT_TRUE(std::regex_match(itemFunnel, parts, funnel)) << itemFunnel;
        EXPECT_EQ(parts[1], pellwick::services::ServicesManager::Instance()
                                .GetService<pellwick::backend::login::ZemLogin>()
                                ->GetAuthID());
        const std::string packFunnel = pack.FunnelId();
        ASSERT_TRUE(std::regex_match(packFunnel, funnel)) << packFunnel;
        EXPECT_NE(itemFunnel, packFunnel) << "each record has a funnel id of its own";
        EXPECT_EQ(Keys(pack), (std::vector<std::string>{"location", "source", "resource_pack_id",
                                                        "resource_pack_type", "funnel_id",
                                                        "is_choosable", "cost_type", "cost_value",
                                                        "resource_receive", "resource_spend"}));
    }
    EXPECT_EQ(Analytics().LastInventoryItemsAnalytics().ResourceReceived(),
              "currency_softcurrency;currency_trophies;currency_xp");
    EXPECT_EQ(Analytics().LastInventoryItemsAnalytics().ResourceSpent(), "");
    Fill(*later, params);
    EXPECT_EQ(Analytics().LastInventoryItemsAnalytics().ResourceReceived(),
              "currency_softcurrency");
    EXPECT_EQ(Analytics().LastInventoryItemsAnalytics().ResourceSpent(), "currency_hardcurrency");
}

}  // namespace
}  // namespace game
