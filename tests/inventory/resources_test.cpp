/*
 * Checks how text ids become typed resources, how those resources compare, what they cost and
 * which rarity their ids imply. The factory picks a kind from the id and normalises it;
 * ResourceCenter then prices by id from a table, and RarityManager reads a grade out of chest and
 * mystery ids. The price table is static, so each pricing test installs its own rows first and
 * ends by installing an empty table. The rarity tests build a manager of their own, and the last
 * of them starts it as the shared instance to feed the race simulation.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "data/data_test.h"
#include "inventory/rarity/rarity.h"
#include "inventory/resources/inventory_resource_factory.h"
#include "inventory/resources/resource_kinds.h"
#include "inventory/rewards/resource_center.h"
#include "race/simulation/balancing_fixture.h"
#include "race/simulation/gadgets/gadget_state_machine_data.h"

namespace game {
namespace {

using pellwick::data::testing::ErrorCapture;

// Runs one table through the factory. Several spellings may lead to one resource: currency_gold
// and currency.softcurrency both become currency_softcurrency, and currency_tickets becomes
// energy_tickets.
TEST(InventoryResourceFactory, ParsesEachKindUnderItsNormalisedId) {
    struct Case {
        const char* id;
        // Compared with TypeName(), so renaming a resource class means changing this table too.
        std::string_view kind;
        // The id after normalisation, which can differ a good deal from the input:
        // equipment_tokens.rocket becomes gadget_rocket, and vip_anything becomes vip_pass
        // whatever follows the prefix.
        const char* resourceId;
        // Not derivable from the kind by one rule: most rows have a short name, but emoji, mystery
        // and choosable resources report their full type name.
        const char* analyticsType;
    };
    const Case cases[] = {
        {"Currency_Gems", "GemsInventoryResource", "currency_hardcurrency", "Gems"},
        {"currency_hardcurrency", "GemsInventoryResource", "currency_hardcurrency", "Gems"},
        {"currency_gold", "GoldInventoryResource", "currency_softcurrency", "Gold"},
        {"currency.softcurrency", "GoldInventoryResource", "currency_softcurrency", "Gold"},
        {"energy_tickets", "TicketsInventoryResource", "energy_tickets", "Tickets"},
        {"currency_tickets", "TicketsInventoryResource", "energy_tickets", "Tickets"},
        {"powergrind_tickets", "PowerGrindTicketResource", "powergrind_tickets",
         "PowerGrindTickets"},
        {"currency_energy", "DefaultCurrencyResource", "currency_energy", "Energy"},
        {"currency_squadpower", "SquadCurrencyInventoryResource", "currency_squadpower",
         "SquadPower"},
        {"currency_squadpower_e7", "SquadCurrencyInventoryResource", "currency_squadpower_e7",
         "SquadPower"},
        {"currency_gadgetascentticket", "TemporaryCurrencyInventoryResource",
         "currency_gadgetascentticket", "TemporaryTicket"},
        {"chest_gold", "ChestInventoryResource", "chest_gold", "Chest"},
        {"chest.chest_gold", "ChestInventoryResource", "chest_gold", "Chest"},
        {"chest_trainingpack1", "TrainingPackInventoryResource", "trainingpack1", "TrainingPack"},
        {"equipment_tokens.rocket", "EquipmentTokenInventoryResource", "gadget_rocket",
         "EquipmentTokens"},
        {"equipments_rocket", "EquipmentLevelInventoryResource", "equipment_level_gadget_rocket",
         "EquipmentLevel"},
        {"trainings_swim", "TrainingInventoryResource", "training_swim", "Training"},
        {"training_run_small", "TrainingCardInventoryResource", "training_run_small",
         "TrainingCard"},
        {"skin_pirate", "SkinInventoryResource", "skin_pirate", "Skin"},
        {"emoji_wave", "EmojiInventoryResource", "emoji_wave", "EmojiInventoryResource"},
        {"coachicon_star", "CoachIconInventoryResource", "coachicon_star", "CoachIcon"},
        {"eventpower_christmaspower", "EventPowerInventoryResource", "eventpower_christmaspower",
         "EventPower"},
        {"mystery_pool_epic", "MysteryInventoryResource", "mystery_pool_epic",
         "MysteryInventoryResource"},
        {"choosable_pool", "ChoosableInventoryResource", "choosable_pool",
         "ChoosableInventoryResource"},
        {"vip_anything", "VipInventoryResource", "vip_pass", "Vip"},
        {"date_last_end_event.e7", "DefaultInventoryResource", "datelastendevent_e7", "Default"},
        {"date_gift", "LiveDailyGiftDateInventoryResource", "date_last_live_event_daily_gift",
         "Date"},
        {"diorama_beach", "DioramaInventoryResource", "diorama_beach", "Diorama"},
        {"island_one", "IslandInventoryResource", "island_one", "Island"},
        {"permaboost_speed", "PermaBoostInventoryResource", "permaboost_speed", "PermaBoost"},
        {"game.winstreak.winsCount", "DefaultInventoryResource", "game_winstreak.winscount",
         "Default"},
    };
    for (const Case& c : cases) {
        const ResourcePtr resource = InventoryResourceFactory::ResourceFromResourceId(c.id, 4);
        // Asserted rather than expected, because the lines below dereference the resource; the
        // message names the id that failed.
        ASSERT_NE(resource, nullptr) << c.id;
        EXPECT_EQ(resource->TypeName(), c.kind) << c.id;
        EXPECT_EQ(resource->ResourceId(), c.resourceId) << c.id;
        EXPECT_EQ(resource->AnalyticsType(), c.analyticsType) << c.id;
    }
}

// Bad ids fail in two ways: those that give no resource return null, while a numbered gadget
// without a definition throws. Callers have to handle both.
TEST(InventoryResourceFactory, RefusesIdsWithoutAKindAndNumberedGadgetsWithoutADefinition) {
    // Must exist before the calls whose errors it counts.
    ErrorCapture errors;
    EXPECT_EQ(InventoryResourceFactory::ResourceFromResourceId("", 1), nullptr);
    EXPECT_EQ(InventoryResourceFactory::ResourceFromResourceId("abc", 1), nullptr);
    EXPECT_EQ(errors.Count("no possible separator found for resource abc"), 1);
    // This id has a separator and a known prefix, yet still gives null: trainings_swim in the
    // table above is accepted, trainings_jump is not.
    EXPECT_EQ(InventoryResourceFactory::ResourceFromResourceId("trainings_jump", 1), nullptr);
    EXPECT_THROW(InventoryResourceFactory::ResourceFromResourceId("gadget_12", 1),
                 std::invalid_argument);
    // Repeats the call to read the message. The EXPECT_THROW above is still needed, since this
    // block would pass silently if nothing were thrown.
    try {
        InventoryResourceFactory::ResourceFromResourceId("gadget_12", 1);
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Missing equipment for item id 12");
    }
}

// Covers three equality rules: gems by an instance id that a clone keeps, gold by its fields, and
// the perma boost by being the same object.
TEST(InventoryResources, CompareByInstanceIdByFieldsOrByIdentityAsTheirKindSays) {
    const auto gems = std::make_shared<GemsInventoryResource>(10);
    const auto other = std::make_shared<GemsInventoryResource>(10);
    EXPECT_FALSE(ResourceEqual()(gems, other)) << "two gems of one quantity are two resources";
    EXPECT_TRUE(ResourceEqual()(gems, gems->Clone())) << "a copy is the same resource";
    // Changes only the temporary copy; the original staying at 10 shows that the two share no
    // quantity.
    gems->Clone()->SetQuantity(99);
    EXPECT_EQ(gems->Quantity(), 10) << "a value kind's copy is independent";

    const auto gold = std::make_shared<GoldInventoryResource>(5);
    EXPECT_TRUE(ResourceEqual()(gold, std::make_shared<GoldInventoryResource>(5)));
    EXPECT_FALSE(ResourceEqual()(gold, std::make_shared<GoldInventoryResource>(6)));

    // Clone returns the same pointer here, so a change made through the clone would show in the
    // original, unlike with the gems above. A second boost with equal fields is still a different
    // resource.
    const auto boost = std::make_shared<PermaBoostInventoryResource>("permaboost_speed", 1);
    EXPECT_EQ(boost->Clone(), boost) << "a shared object's clone is itself";
    EXPECT_FALSE(ResourceEqual()(
        boost, std::make_shared<PermaBoostInventoryResource>("permaboost_speed", 1)));

    // The unique id is the resource id, an underscore and the quantity with its sign, so two
    // amounts of gold have different unique ids.
    EXPECT_EQ(GetUniqueId(GoldInventoryResource(-50)), "currency_softcurrency_-50");
    // Perks and multipliers can be built without a quantity and then count as 1.
    EXPECT_EQ(PerkInventoryResource("perk_x").Quantity(), 1);
    EXPECT_EQ(MultiplierInventoryResource("multiplier_gadget_boost").Quantity(), 1);
    // GemsInventoryResource loses its InventoryResource ending and becomes Gems.
    // PowerGrindTicketResource does not end that way, so its name stays whole.
    EXPECT_EQ(InventoryResourceFactory::GetOldItemTypeName(GemsInventoryResource(1)), "Gems");
    EXPECT_EQ(InventoryResourceFactory::GetOldItemTypeName(PowerGrindTicketResource(1)),
              "PowerGrindTicketResource");
}

TEST(InventoryResources, NameMultiplierTypesAndGadgetNumbers) {
    const std::pair<const char*, MultiplierType> multipliers[] = {
        {"multiplier_gadget_boost", MultiplierType::Gadget},
        {"multiplier_soft_currency", MultiplierType::SoftCurrency},
        {"multiplier_run", MultiplierType::Training},
        {"", MultiplierType::SoftCurrency}};
    // The type is read from the id alone, and multiplier_run shows that a training type need not
    // contain the word training.
    for (const auto& [id, type] : multipliers)
        EXPECT_EQ(MultiplierInventoryResource(id).Type(), type) << id;
    // Only a number after the gadget_ prefix is an id. A named gadget and an id without the prefix
    // both give -1, so callers must test for it before using the result.
    EXPECT_EQ(InventoryResourceFactory::GetGadgetId("gadget_12"), 12);
    EXPECT_EQ(InventoryResourceFactory::GetGadgetId("gadget_rocket"), -1);
    EXPECT_EQ(InventoryResourceFactory::GetGadgetId("rocket"), -1);
    // A missing name is not an exception or an empty text: the id appears inside an error text
    // that the player could read.
    EXPECT_EQ(SkinInventoryResource("skin_x", 1).GetLocalizedName(), "error : skin_x not found");
}

// Follows each formula with small numbers. In a row the second value is the price in gems, the
// fourth the seconds for one unit and the fifth the maximum quantity.
TEST(ResourceCenter, PricesInSinglePrecisionRoundedUp) {
    ResourceCenter::InstallTables({{"skin_a", 0.35f, "", 0, 0, 0},
                                   {"skin_b", 0.3f, "", 0, 0, 0},
                                   {"skin_c", 10, "SKIN_C_DESCRIPTION", 60, 7, 0},
                                   {"gadget_x", 20, "", 0, 0, 0}});
    // 0.35 x 10 = 3.5, rounded up to 4.
    EXPECT_EQ(ResourceCenter::GetResourcePrice("skin_a", 10), 4);
    // In double precision 0.3f x 10 is slightly above 3 and would round up to 4. The
    // single-precision product rounds to exactly 3 first, so the type used in the calculation
    // changes the price.
    EXPECT_EQ(ResourceCenter::GetResourcePrice("skin_b", 10), 3) << "0.3 x 10 is exactly 3";
    // 10 x 3 = 30, less a quarter is 22.5, rounded up to 23. Rounding comes after the discount.
    EXPECT_EQ(ResourceCenter::GetResourcePriceWithDiscount("skin_c", 3, 0.25f), 23);
    // 50 gems at 20 each make 2.5, and this quantity is rounded up too, to 3.
    EXPECT_EQ(ResourceCenter::GetObtainableQuantityFromId(50, "gadget_x"), 3);
    // Converts through gems: three skins cost 30, and 30 / 20 = 1.5 becomes 2 gadgets.
    EXPECT_EQ(ResourceCenter::GetResourcePriceWithMiddleMan("skin_c", 3, "gadget_x", 0), 2);
    EXPECT_EQ(ResourceCenter::GetResourceTime("skin_c", 2), 120);
    int32_t max = -1;
    EXPECT_TRUE(ResourceCenter::TryGetResourceMaxValue("skin_c", max));
    EXPECT_EQ(max, 7);

    EXPECT_EQ(ResourceCenter::GetResourcePrice("unpriced", 1), 9999);
    EXPECT_EQ(ResourceCenter::GetResourcePriceWithDiscount("unpriced", 1, 0.5f), 9999);
    EXPECT_EQ(ResourceCenter::GetObtainableQuantityFromId(50, "unpriced"), 999);
    EXPECT_EQ(ResourceCenter::GetResourceTime("unpriced", 5), 1);
    // On failure the output is overwritten with 0, so the 7 from the successful call above does
    // not survive. Callers must look at the returned bool, not at the value they passed in.
    EXPECT_FALSE(ResourceCenter::TryGetResourceMaxValue("unpriced", max));
    EXPECT_EQ(max, 0);
    EXPECT_EQ(ResourceCenter::GetLocalizedResourceGlobalDescription("skin_a"), "")
        << "an empty term gives the empty text";
    EXPECT_EQ(ResourceCenter::GetLocalizedResourceGlobalDescription("training_run_small"),
              "Use it to train your champ's power.");
    // Empties the static table so that these prices do not reach the tests that run later.
    ResourceCenter::InstallTables({});
}

// A bad row is refused with an error while the rest of the table still loads: "a" and "z" are
// priced normally below.
TEST(ResourceCenter, RefusesRowsThatWouldPayAndCountsNothingInAFreeResource) {
    ErrorCapture errors;
    const float inf = std::numeric_limits<float>::infinity();
    ResourceCenter::InstallTables({{"a", 10, "", 0, 0, 0},
                                   {"z", 0, "", 0, 0, 0},
                                   {"negative", -1, "", 0, 0, 0},
                                   {"endless", inf, "", 0, 0, 0},
                                   {"slow", 1, "", -60, 0, 0},
                                   {"capped", 1, "", 0, -3, 0}});
    // Row numbers in the messages count from 1, so "negative", the third entry, is row 3. Each
    // message also names the column at fault.
    for (const char* row : {"row 3 (\"negative\") is refused: HC_PRICE -1",
                            "row 4 (\"endless\") is refused: HC_PRICE",
                            "row 5 (\"slow\") is refused: TIME_PRICE_SECONDS -60",
                            "row 6 (\"capped\") is refused: MAX_VALUE -3"})
        EXPECT_EQ(errors.Count(row), 1) << row;
    // A refused row leaves its id without a price, the same as an id never listed, so a negative
    // price cannot turn a purchase into a gain.
    EXPECT_EQ(ResourceCenter::GetResourcePrice("negative", 30), ResourceCenter::MISSING_PRICE);
    // Zero is a valid price and is kept apart from a missing one: 30 x 0 = 0, not MISSING_PRICE.
    EXPECT_EQ(ResourceCenter::GetResourcePrice("z", 30), 0) << "a free resource stays free";
    // 30 gems in a resource of no price: no quantity, and no division by zero.
    EXPECT_EQ(ResourceCenter::GetResourcePriceWithMiddleMan("a", 3, "z", 0),
              ResourceCenter::MISSING_QUANTITY);
    // 10 x 2^30 is 10,737,418,240, far above INT32_MAX, so the price stops at that limit instead
    // of wrapping to a small or negative number.
    EXPECT_EQ(ResourceCenter::GetResourcePrice("a", 1 << 30), INT32_MAX) << "saturates";
    ResourceCenter::InstallTables({});
}

// Gives each test a manager with four grades in rising order, filled directly and without starting
// it. Only the test that needs the shared instance calls DoStart.
class RarityTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* ids[] = {"common", "rare", "epic", "legendary"};
        // The loop index is both list position and sort order: common is 0 and legendary 3. Common
        // being first also makes it the fallback for chests.
        for (int i = 0; i < 4; ++i) {
            Rarity& rarity = engine::New<Rarity>();
            rarity.rarity = ids[i];
            rarity.sortOrder = i;
            manager->_genericRarities.emplace_back(&rarity);
        }
    }
    // The rarities are reached through the manager's list, so they must be destroyed before the
    // manager is.
    void TearDown() override {
        for (auto& rarity : manager->_genericRarities)
            engine::Object::DestroyImmediate(rarity.Get());
        engine::Object::DestroyImmediate(manager);
    }
    // Dereferences the rarity without a check, so it relies on the fallback always giving one;
    // that holds while the list is not empty. The reference lives as long as the rarity does.
    const std::string& Chest(std::string_view id) {
        return manager->GetChestRarity(id)->RarityId();
    }

    RarityManager* manager = &engine::New<RarityManager>();
};

// The words big and mega stand for rare and epic; otherwise a grade named in the id is used. Grade
// names ignore case, as chest_Epic_1 shows, but big does not: chest_BIG falls back to common.
TEST_F(RarityTest, FindsChestRaritiesByBigMegaOrTheIdWithTheFirstAsFallback) {
    const std::pair<const char*, const char*> cases[] = {{"chest_big_x", "rare"},
                                                         {"chest_mega", "epic"},
                                                         {"chest_Epic_1", "epic"},
                                                         {"chest_basic", "common"},
                                                         {"chest_BIG", "common"}};
    for (const auto& [chest, rarity] : cases) EXPECT_EQ(Chest(chest), rarity) << chest;
    // GetRarity matches a whole id regardless of case, while FindRarity also finds the grade
    // inside a longer id. TryFindRarity turns down the same item_RARE, so the two are not
    // interchangeable.
    ASSERT_NE(manager->GetRarity("RARE"), nullptr);
    EXPECT_EQ(manager->GetRarity("RARE")->RarityId(), "rare");
    const Rarity* found = nullptr;
    EXPECT_FALSE(manager->TryFindRarity("item_RARE", found));
    EXPECT_EQ(manager->FindRarity("item_RARE")->RarityId(), "rare");
}

// A missing rarity is allowed in comparisons: two missing ones are the same, and any real grade
// ranks above a missing one.
TEST_F(RarityTest, OrdersBySortOrderAndComparesMissingRarities) {
    const Rarity* common = manager->GetRarity("common");
    const Rarity* epic = manager->GetRarity("epic");
    EXPECT_TRUE(Rarity::Same(nullptr, nullptr));
    EXPECT_FALSE(Rarity::Same(epic, nullptr));
    EXPECT_LT(common->CompareTo(epic), 0);
    EXPECT_EQ(epic->CompareTo(nullptr), 1);
    EXPECT_EQ(epic->CompareTo(epic), 0);
    // The simulation's record carries the name and sort order of the grade, found regardless of
    // case. Repeated calls give the same pointer, so grades can be compared by address; an unknown
    // grade gives null.
    EXPECT_EQ(manager->SimulationRarity("Epic")->name, "epic");
    EXPECT_EQ(manager->SimulationRarity("Epic")->sortOrder, 2);
    EXPECT_EQ(manager->SimulationRarity("Epic"), manager->SimulationRarity("epic"))
        << "the simulation gets one record per grade";
    EXPECT_EQ(manager->SimulationRarity("mythic"), nullptr);
}

// The id is split at the grade: mystery_pool_epic gives the rarity epic and the item type
// mystery_pool_. Two rewards of one item type are then ordered by rarity, here epic with 2 against
// rare with 1.
TEST_F(RarityTest, GivesMysteryRewardsTheRarityTheirIdNames) {
    MysteryInventoryResource mystery("mystery_pool_epic", 1, manager);
    ASSERT_NE(mystery.RarityLink(), nullptr);
    EXPECT_EQ(mystery.RarityLink()->RarityId(), "epic");
    EXPECT_EQ(mystery.RarityItemType(), "mystery_pool_");
    MysteryInventoryResource rare("mystery_pool_rare", 1, manager);
    EXPECT_GT(mystery.CompareTo(&rare), 0) << "same item type: the higher rarity sorts after";
}

TEST_F(RarityTest, HandsTheRaceSimulationItsGradesThroughALookUp) {
    // Makes this manager the shared instance. It has to happen before the lookup is used, as
    // SimulationRarityLookup is static and takes no manager.
    manager->DoStart();
    ASSERT_EQ(RarityManager::Instance(), manager);
    deterministic::SimulationDataGenerators generators(std::make_shared<GadgetCatalogue>(),
                                                       RarityManager::SimulationRarityLookup());
    const gamedata::KeptBalancing kept;
    gamedata::BalancingLoader loader(generators.List());
    loader.Start(deterministic::testing::RemoteSettingsDocument());
    // Counts the gadgets actually compared. Gadgets without a rarity are skipped, so without this
    // count the loop could pass having checked nothing.
    int withRarity = 0;
    for (const auto& [id, shared] : generators.stateMachines->IdToGadgetSharedData()) {
        if (!shared.Rarity) continue;
        ++withRarity;
        // Compares addresses, not names: the loaded gadget must hold the very record the manager
        // hands out.
        EXPECT_EQ(shared.Rarity, manager->SimulationRarity(shared.Rarity->name)) << id;
    }
    EXPECT_GT(withRarity, 0) << "the shipped gadgets carry rarities";
    // Undoes DoStart while the manager still exists; TearDown destroys the object right after.
    manager->DoDestroy();
}

}  // namespace
}  // namespace game
