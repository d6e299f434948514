/*
 * Draws new gadgets, opens chests and resolves mysteries against the shipped balancing, with some
 * tables edited where a test needs its own rows. A Collection comes first, because building it
 * loads the data and connects the gadget code to the test's inventory. Draws then go either
 * straight through a LootPoolItemSelector or through a RewardsModelFactory built around one, which
 * turns the resources it is given into opened chests and the resources to grant. Ownership is read
 * while drawing, so what a test adds to the inventory later counts from the next draw on.
 */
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
#include "gadgets/simulation_data_generators.h"

namespace game::gamedata {
namespace {

using testing::ShippedDocument;

/// The shipped balancing with the gadget generators, the requirements and the availability, and
/// a player inventory the test fills.
struct Collection {
    // Gadget id to amount. An id that is not in the map is reported to the gadget code as no value
    // and not as zero.
    std::map<std::string, int64_t> owned;
    deterministic::SimulationDataGenerators gadgets;
    std::shared_ptr<RequirementsFactory> requirements = std::make_shared<RequirementsFactory>();
    std::shared_ptr<AvailabilityDataGenerator> availability =
        std::make_shared<AvailabilityDataGenerator>();
    std::unique_ptr<BalancingLoader> loader;

    // Each edit pairs a table's path, such as "live_ops.LOOT_POOLS", with the JSON text for it.
    // Without edits the shipped document is loaded as it is.
    explicit Collection(const std::vector<std::pair<std::string, std::string>>& edits = {}) {
        auto list = gadgets.List();
        // The order of this list is deliberate: the requirements stand ahead of the gadget
        // generators and the availability comes after them. Keep it when adding a generator.
        list.insert(list.begin(), requirements);
        list.push_back(availability);
        loader = std::make_unique<BalancingLoader>(list);
        loader->Start(ShippedDocument(edits));
        // The callback keeps a pointer to this Collection, so the object must stay at the address
        // where it was built. Moving it would leave the callback reading the old object.
        gadgets.equipmentManager->SetInventory(
            [this](const std::string& id) -> std::optional<int64_t> {
                const auto found = owned.find(id);
                if (found == owned.end()) return std::nullopt;
                return found->second;
            });
    }
    // Sets the amount to one and does not add to it, so owning a gadget twice changes nothing.
    void Own(const std::string& gadget) { owned[gadget] = 1; }
};

TEST(NewGadgetDraw, GivesARareGadgetThePlayerLacksThenFallsBack) {
    engine::Random::Seed(11);
    Collection collection;
    collection.Own("gadget_wings");
    LootPoolItemSelector selector;
    const auto& pools = GameDataLoader::GetGameData()->LootPoolConfig();
    std::set<std::string> drawn;
    // Sixty draws make it practically certain that both candidates turn up if both can be drawn.
    for (int draw = 0; draw < 60; ++draw) {
        SerializedLootPoolItem row;
        ASSERT_TRUE(selector.TryPickLootFromPool(pools, "pool_rare_gadget", row,
                                                 AvailabilitySource::Default, true));
        drawn.insert(row.RewardId());
    }
    // The set must match exactly. gadget_wings stays out because it is owned, and gadget_battery
    // stays out as well, although the player does not own it during these draws.
    EXPECT_EQ(drawn, (std::set<std::string>{"gadget_dynamo", "gadget_spring"}));

    // Every rare gadget owned: the fallback pool's tokens of owned gadgets, never a new one.
    collection.Own("gadget_dynamo");
    // No reload is needed after these calls, since the inventory callback looks into the map each
    // time it is asked.
    collection.Own("gadget_spring");
    collection.Own("gadget_battery");
    SerializedLootPoolItem row;
    ASSERT_TRUE(selector.TryPickLootFromPool(pools, "pool_rare_gadget", row,
                                             AvailabilitySource::Default, true));
    // A row keeps the id of the pool it came from, which is how a caller can tell that the
    // fallback answered and not the pool it named.
    EXPECT_EQ(row.POOL_ID, "pool_gadget_tokens");
    EXPECT_TRUE(collection.owned.contains(row.RewardId())) << row.RewardId();
}

TEST(NewGadgetDraw, AGadgetInTheBatchIsNoLongerNew) {
    engine::Random::Seed(3);
    Collection collection;
    collection.Own("gadget_wings");
    collection.Own("gadget_dynamo");
    LootPoolItemSelector selector;
    // The player does not own gadget_spring; the grant being put together already holds it. With
    // the other two owned, the rare pool has nothing new left and another pool must answer, or one
    // grant could give the same new gadget twice.
    selector.SetCurrentRewardsBatch({"gadget_spring"});
    const auto& pools = GameDataLoader::GetGameData()->LootPoolConfig();
    SerializedLootPoolItem row;
    ASSERT_TRUE(selector.TryPickLootFromPool(pools, "pool_rare_gadget", row,
                                             AvailabilitySource::Default, true));
    EXPECT_NE(row.POOL_ID, "pool_rare_gadget");
    // Asks the same question of a single row: the copy takes the "newgadget_" form of the id,
    // which is refused because the batch holds that gadget.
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
    EXPECT_EQ(chest.ChestId(), "chest_gold");
    // One gold draw, four token draws and one new rare gadget: the only rare one not owned.
    ASSERT_EQ(chest.MainContent.size(), 6u);
    // Content keeps the order of the chest's groups, so the gold draw stands first and the gadget
    // last. The choosable reward is held apart and is not one of the six.
    EXPECT_EQ(chest.MainContent.front().RewardId(), "currency_softcurrency");
    EXPECT_EQ(chest.MainContent.back().RewardId(), "gadget_dynamo");
    ASSERT_EQ(chest.ChoosableAdditionalResource.size(), 1u);
    EXPECT_EQ(chest.ChoosableAdditionalResource[0]->ResourceId(), "choosable_pool_choosable");
    // The gold is summed over all entries, so the check does not depend on whether the grant
    // carries it as one resource or several.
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
    // Three units mean three separate draws of 7, not one draw multiplied into 21.
    ASSERT_EQ(model->ServerResources.size(), 3u);
    for (const auto& drawn : model->ServerResources) {
        EXPECT_EQ(drawn->ResourceId(), "currency_softcurrency");
        EXPECT_EQ(drawn->Quantity(), 7);
    }
    // The key joins the resource id and its quantity, and leads from a drawn resource back to the
    // mystery it came from.
    EXPECT_EQ(model->GeneratedResourceToInitialResource.at("currency_softcurrency_7"), mystery);
    // A mystery without a pool of its name gives nothing, and is not written itself.
    const auto empty = factory.GenerateRewards(
        {InventoryResourceFactory::ResourceFromResourceId("mystery_epic", 2)}, true);
    EXPECT_TRUE(empty->ServerResources.empty());
    // The same draw one row at a time, as chest bonuses and missions ask for it.
    SerializedLootPoolItem row;
    EXPECT_TRUE(factory.TryGenerateReward("mystery_rare", row, AvailabilitySource::Default, true));
    EXPECT_EQ(row.RewardId(), "currency_softcurrency");
    // An empty pool name gives no reward and does not turn to a default pool.
    EXPECT_FALSE(factory.TryGenerateReward("", row, AvailabilitySource::Default, true));
}

// An unknown chest is logged and skipped; the model is still returned, just without a chest in it.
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

namespace game::gamedata {
namespace {

/// One test chest: twenty draws from a group of two rows weighing nothing, and two bonus rows.
Collection ChestOfZeroWeights() {
    // Returned as a temporary, the Collection is built directly in the caller's variable. That
    // matters because its inventory callback points at the object: storing it in a local first and
    // returning that could move it.
    return Collection({
        {"game_data.CHEST",
         R"([{"ITEM_ID":"chest_test","DISPLAY_NAME":"CHEST_BASIC_NAME","THEME":"wood"}])"},
        {"game_data.CHEST_CONTENT",
         R"([{"ITEM_ID":"chest_test","DRAW_ID":"pick","DRAWS":20,"TYPE":"Reward","LOOT_POOL":"pool_a","WEIGHT":0,"PROBABILITY":1},
             {"ITEM_ID":"chest_test","DRAW_ID":"pick","DRAWS":1,"TYPE":"Reward","LOOT_POOL":"pool_b","WEIGHT":0,"PROBABILITY":1},
             {"ITEM_ID":"chest_test","DRAW_ID":"","DRAWS":1,"TYPE":"Bonus Reward","LOOT_POOL":"bonus_first","WEIGHT":1,"PROBABILITY":1},
             {"ITEM_ID":"chest_test","DRAW_ID":"","DRAWS":1,"TYPE":"Bonus Reward","LOOT_POOL":"bonus_later","WEIGHT":1,"PROBABILITY":1}])"},
        {"live_ops.LOOT_POOLS",
         R"([{"POOL_ID":"pool_a","REWARD_ID":"currency_softcurrency","QUANTITY":3,"WEIGHT":1},
             {"POOL_ID":"pool_b","REWARD_ID":"currency_hardcurrency","QUANTITY":1,"WEIGHT":1}])"},
    });
}

// With no weight to choose by, the group settles on its first row, pool_a, both for the number of
// draws (20, not the second row's 1) and for each draw. A random choice would let pool_b's hard
// currency appear among the results.
TEST(ChestOpening, RowsWeighingNothingGiveTheFirstAndALaterBonusReplacesTheEarlier) {
    Collection collection = ChestOfZeroWeights();
    engine::Random::Seed(3);
    RewardsModelFactory factory(std::make_shared<LootPoolItemSelector>());
    const auto chest = InventoryResourceFactory::ResourceFromResourceId("chest_test", 1);
    const auto model = factory.GenerateRewards({chest}, false);
    ASSERT_EQ(model->Chests.size(), 1u);
    const ChestResult& opened = model->Chests[0];
    // The first row's twenty draws stand for the group, and each takes the first row.
    ASSERT_EQ(opened.MainContent.size(), 20u);
    for (const auto& row : opened.MainContent) EXPECT_EQ(row.RewardId(), "currency_softcurrency");
    EXPECT_TRUE(opened.HasBonusReward);
    // The chest has room for one bonus pool, so of two bonus rows the last one read wins. The
    // bonus adds nothing to the twenty rows of main content.
    EXPECT_EQ(opened.BonusRewardLootPool.value_or(""), "bonus_later");
    EXPECT_EQ(opened.chestResource->ResourceId(), "chest_test");
    // The grant's origins follow the chest's item models, summed by resource.
    EXPECT_EQ(model->GeneratedResourceToInitialResource.at("currency_softcurrency_60"), chest);
    const auto items = opened.GetAllItemModels();
    // The item models themselves stay apart: twenty of 3 each, not one of 60.
    ASSERT_EQ(items.size(), 20u);
    EXPECT_EQ(items.front()->Quantity(), 3);
}

}  // namespace
}  // namespace game::gamedata
