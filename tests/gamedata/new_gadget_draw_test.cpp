#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/time/random.h"
#include "gadgets/gadget_catalogue.h"
#include "gamedata/loot/availability_data_generator.h"
#include "gamedata/loot/loot_pool_item_selector.h"
#include "gamedata_fixture.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "inventory/rewards/rewards_model_factory.h"
#include "race/simulation/catalogue/simulation_data_generators.h"

namespace game::gamedata {
namespace {

using testing::ShippedDocument;

/// The shipped balancing with the gadget generators, the requirements and the availability, and
/// a player inventory the test fills.
struct Collection {
    std::map<std::string, int64_t> owned;
    deterministic::SimulationDataGenerators gadgets;
    std::shared_ptr<RequirementsFactory> requirements = std::make_shared<RequirementsFactory>();
    std::shared_ptr<AvailabilityDataGenerator> availability =
        std::make_shared<AvailabilityDataGenerator>();
    std::unique_ptr<BalancingLoader> loader;

    explicit Collection(const std::vector<std::pair<std::string, std::string>>& edits = {}) {
        auto list = gadgets.List();
        list.insert(list.begin(), requirements);
        list.push_back(availability);
        loader = std::make_unique<BalancingLoader>(list);
        loader->Start(ShippedDocument(edits));
        gadgets.equipmentManager->SetInventory(
            [this](const std::string& id) -> std::optional<int64_t> {
                const auto found = owned.find(id);
                if (found == owned.end()) return std::nullopt;
                return found->second;
            });
    }
    void Own(const std::string& gadget) { owned[gadget] = 1; }
};

TEST(NewGadgetDraw, GivesARareGadgetThePlayerLacksThenFallsBack) {
    engine::Random::Seed(11);
    Collection collection;
    collection.Own("gadget_wings");
    LootPoolItemSelector selector;
    const auto& pools = GameDataLoader::GetGameData()->LootPoolConfig();
    std::set<std::string> drawn;
    for (int draw = 0; draw < 60; ++draw) {
        SerializedLootPoolItem row;
        ASSERT_TRUE(selector.TryPickLootFromPool(pools, "pool_rare_gadget", row,
                                                 AvailabilitySource::Default, true));
        drawn.insert(row.RewardId());
    }
    EXPECT_EQ(drawn, (std::set<std::string>{"gadget_dynamo", "gadget_spring"}));

    // Every rare gadget owned: the fallback pool's tokens of owned gadgets, never a new one.
    collection.Own("gadget_dynamo");
    collection.Own("gadget_spring");
    collection.Own("gadget_battery");
    SerializedLootPoolItem row;
    ASSERT_TRUE(selector.TryPickLootFromPool(pools, "pool_rare_gadget", row,
                                             AvailabilitySource::Default, true));
    EXPECT_EQ(row.POOL_ID, "pool_gadget_tokens");
    EXPECT_TRUE(collection.owned.contains(row.RewardId())) << row.RewardId();
}

TEST(NewGadgetDraw, AGadgetInTheBatchIsNoLongerNew) {
    engine::Random::Seed(3);
    Collection collection;
    collection.Own("gadget_wings");
    collection.Own("gadget_dynamo");
    LootPoolItemSelector selector;
    selector.SetCurrentRewardsBatch({"gadget_spring"});
    const auto& pools = GameDataLoader::GetGameData()->LootPoolConfig();
    SerializedLootPoolItem row;
    ASSERT_TRUE(selector.TryPickLootFromPool(pools, "pool_rare_gadget", row,
                                             AvailabilitySource::Default, true));
    EXPECT_NE(row.POOL_ID, "pool_rare_gadget");
    EXPECT_FALSE(selector.IsItemValid(row.GetWithNewRewardId("newgadget_spring"), nullptr,
                                      AvailabilitySource::Default));
}

TEST(ChestOpening, DrawsEachGroupAndTurnsNewGadgetsIntoOnesThePlayerLacks) {
    engine::Random::Seed(5);
    Collection collection;
    collection.Own("gadget_wings");
    collection.Own("gadget_spring");
    RewardsModelFactory factory(std::make_shared<LootPoolItemSelector>());
    const auto model = factory.GenerateRewards(
        {InventoryResourceFactory::ResourceFromResourceId("chest_gold", 1)}, false);
    ASSERT_EQ(model->Chests.size(), 1u);
    const ChestResult& chest = model->Chests[0];
    EXPECT_EQ(chest.chestId, "chest_gold");
    // One gold draw, four token draws and one new rare gadget: the only rare one not owned.
    ASSERT_EQ(chest.mainContentRewardIds.size(), 6u);
    EXPECT_EQ(chest.mainContentRewardIds.front(), "currency_softcurrency");
    EXPECT_EQ(chest.mainContentRewardIds.back(), "gadget_dynamo");
    ASSERT_EQ(chest.choosableAdditionalResources.size(), 1u);
    EXPECT_EQ(chest.choosableAdditionalResources[0]->ResourceId(), "choosable_pool_choosable");
    int32_t gold = 0;
    for (const auto& resource : model->ServerResources) {
        if (resource->ResourceId() == "currency_softcurrency") gold += resource->Quantity();
    }
    EXPECT_EQ(gold, 500);
}

TEST(MysteryRewards, DrawOneRowPerUnitFromThePoolOfTheirName) {
    Collection collection(
        {{"live_ops.LOOT_POOLS",
          R"([{"POOL_ID":"mystery_rare","REWARD_ID":"currency_softcurrency","QUANTITY":7,"WEIGHT":1}])"}});
    RewardsModelFactory factory(std::make_shared<LootPoolItemSelector>());
    const auto mystery = InventoryResourceFactory::ResourceFromResourceId("mystery_rare", 3);
    ASSERT_TRUE(std::dynamic_pointer_cast<MysteryInventoryResource>(mystery));
    const auto model = factory.GenerateRewards({mystery}, true);
    ASSERT_EQ(model->ServerResources.size(), 3u);
    for (const auto& drawn : model->ServerResources) {
        EXPECT_EQ(drawn->ResourceId(), "currency_softcurrency");
        EXPECT_EQ(drawn->Quantity(), 7);
    }
    EXPECT_EQ(model->GeneratedResourceToInitialResource.at("currency_softcurrency_7"), mystery);
    // A mystery without a pool of its name gives nothing, and is not written itself.
    const auto empty = factory.GenerateRewards(
        {InventoryResourceFactory::ResourceFromResourceId("mystery_epic", 2)}, true);
    EXPECT_TRUE(empty->ServerResources.empty());
    // The same draw one row at a time, as chest bonuses and missions ask for it.
    SerializedLootPoolItem row;
    EXPECT_TRUE(factory.TryGenerateReward("mystery_rare", row, AvailabilitySource::Default, true));
    EXPECT_EQ(row.RewardId(), "currency_softcurrency");
    EXPECT_FALSE(factory.TryGenerateReward("", row, AvailabilitySource::Default, true));
}

TEST(ChestOpening, AChestNoRowNamesIsLeftOut) {
    Collection collection;
    testing::LoggedErrors errors;
    RewardsModelFactory factory(std::make_shared<LootPoolItemSelector>());
    const auto model = factory.GenerateRewards(
        {InventoryResourceFactory::ResourceFromResourceId("chest_nowhere", 1)}, false);
    EXPECT_TRUE(model->Chests.empty());
    EXPECT_TRUE(errors.Contains("Unknown chest chest_nowhere"));
}

}  // namespace
}  // namespace game::gamedata
