// The inventory's analytics of a grant, as a race's finish makes them: the item and pack records
// filled for the grant and each resource, and the list of resources received once.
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

// A resource received for the first time joins the list of those received once, which is stored
// whole: a finish adds an entry or two to it. Room for them is made as each race loads, so that
// a grant whose list was stored before in this game adds and stores one without allocating; the
// next start reads the list back and sends no second unlock for what it holds.
TEST_F(GrantAnalyticsTest, AFirstReceiptJoinsTheStoredListInRoomMadeAsTheRaceLoads) {
    const std::string key = InventoryManagerAnalytics::UNLOCKED_RESOURCES_KEY;
    auto& local = *pellwick::services::ServicesManager::Instance()
                       .GetService<pellwick::data::DataCacheLocal>();
    // A fresh game: the list's first text goes into the room made for it.
    manager->KeepRoomForGrant();
    Grant({{"currency_softcurrency", 5}});
    for (const char* id : {"currency_trophies", "gadget_rocket_boots_token"}) {
        manager->KeepRoomForGrant();
        const auto model = Model({{id, 1}});
        Fill(*model, {});
        RunUntilLanded();
        size_t allocations = 0;
        bool unlocked = false;
        {
            engine::testing::AllocationCounter counter;
            unlocked = Analytics().RecordUnlock();
            allocations = counter.Count();
        }
        EXPECT_TRUE(unlocked) << id;
        if (engine::testing::AllocationCounter::Available()) EXPECT_EQ(allocations, 0u) << id;
        EXPECT_FALSE(Analytics().RecordUnlock()) << "a second receipt is no unlock";
    }
    const std::string stored =
        R"({"keys":["currency_softcurrency","currency_trophies","gadget_rocket_boots_token"],)"
        R"("values":[1,1,1]})";
    EXPECT_EQ(local.GetStringFromFile(key), stored);
    Restart();
    const auto again = Model({{"currency_trophies", 2}});
    Fill(*again, {});
    EXPECT_FALSE(Analytics().RecordUnlock()) << "the list came back with the next start";
    const auto fresh = Model({{"currency_hardcurrency", 2}});
    Fill(*fresh, {});
    EXPECT_TRUE(Analytics().RecordUnlock());
    EXPECT_EQ(pellwick::services::ServicesManager::Instance()
                  .GetService<pellwick::data::DataCacheLocal>()
                  ->GetStringFromFile(key),
              R"({"keys":["currency_softcurrency","currency_trophies","gadget_rocket_boots_token",)"
              R"("currency_hardcurrency"],"values":[1,1,1,1]})");
}

}  // namespace
}  // namespace game
