/*
 * Checks how restriction rows sharing an id combine into one list of allowed gadgets, and which
 * refused gadgets an upgrade could still bring in. The Collection loads the shipped tables through
 * the generators and answers their inventory questions from a map. Tests either query the shipped
 * rows directly or pass kRows to Build, then change the map between queries, because level rows
 * are judged when asked and not when built. Failed builds and unknown ids are covered too, and the
 * last test reads restrictions through a GameEventLevel, which is given an id and no generator.
 */
#include "events/modifiers/restrictions.h"

#include <gtest/gtest.h>

#include <map>

#include "events/levels/game_event_level.h"
#include "gadgets/equipment.h"
#include "gadgets/gadget_catalogue.h"
#include "gadgets/simulation_data_generators.h"
#include "gamedata/gamedata_fixture.h"
#include "gamedata/tables/misc_tables.h"
#include "gamedata/tables/requirement_tables.h"

namespace game::events {
namespace {

/// The shipped gadgets and restriction rows turned into models by the real generators, over a
/// collection the test fills. Gadgets: wings (rare, air), rocket and snowball (epic, ground),
/// battery and shoes (common, ground), dynamo and spring (rare, ground), gills (common, water).
struct Collection {
    // Amount by inventory id. The inventory callback reads this map at query time, so entries
    // written after a Build still change the next answer.
    std::map<std::string, int64_t> owned;
    deterministic::SimulationDataGenerators gadgets;
    // Shared with the loader, so the rows that Start loads land in the same generator the tests
    // query and rebuild.
    std::shared_ptr<RestrictionDataGenerator> restrictions =
        std::make_shared<RestrictionDataGenerator>();
    std::unique_ptr<gamedata::BalancingLoader> loader;

    Collection() {
        auto list = gadgets.List();
        list.push_back(restrictions);
        loader = std::make_unique<gamedata::BalancingLoader>(list);
        loader->Start(gamedata::testing::ShippedDocument());
        // The callback captures this, so a Collection has to stay at the address where it was
        // constructed; moved elsewhere, it would go on reading the old map.
        gadgets.equipmentManager->SetInventory(
            [this](const std::string& id) -> std::optional<int64_t> {
                const auto found = owned.find(id);
                // An id that was never owned answers nullopt, which is distinct from owning zero
                // of it.
                if (found == owned.end()) return std::nullopt;
                return found->second;
            });
    }
    /// Unlocked at that level.
    void Own(const std::string& gadget, int level) {
        // Owning takes two entries, the gadget itself with amount 1 and its level under the
        // prefixed id. Calling Own again overwrites both, which is how a test upgrades
        // gadget_spring from 4 to 5.
        owned[gadget] = 1;
        owned[Equipment::LEVEL_PREFIX + gadget] = level;
    }
    EquipmentList All() const { return gadgets.equipmentManager->GetAll(); }
    EquipmentList Named(std::initializer_list<const char*> ids) const {
        EquipmentList list;
        // Keeps the order of the ids given, which the order-sensitive comparisons of the soft
        // lists rely on.
        for (const char* id : ids) list.push_back(gadgets.equipmentManager->GetEquipmentByStringId(id));
        return list;
    }
};

gamedata::SerializedRestrictionItem Row(const char* id, const char* type, const char* operation,
                                        const char* value) {
    gamedata::SerializedRestrictionItem row;
    row.RESTRICTION_ID = id;
    row.RESTRICTION_TYPE = type;
    row.OPERATION = operation;
    row.RESTRICTION_VALUE = value;
    return row;
}

std::vector<std::string> Ids(const EquipmentList& gadgets) {
    std::vector<std::string> ids;
    // An empty pointer is listed as "null", so a failed lookup appears as a readable mismatch
    // instead of crashing the test.
    for (const auto& gadget : gadgets) ids.push_back(gadget ? gadget->UniqueStringId() : "null");
    return ids;
}

using Names = std::vector<std::string>;

// The three rare_ground_5 rows form one restriction, and a gadget has to pass all of them. Types
// and values are written in mixed case on purpose of coverage: "Rarity" and "rarity", "EPIC" and
// "rare" must be understood alike.
const std::vector<gamedata::SerializedRestrictionItem> kRows = {
    Row("epic_up", "Rarity", ">=", "EPIC"),
    Row("ground", "CATEGORY", "!=", "ground"),
    Row("rare_ground_5", "rarity", ">=", "rare"),
    Row("rare_ground_5", "category", "=", "ground"),
    Row("rare_ground_5", "GadgetLevel", ">=", "5"),
    Row("level_5", "gadgetlevel", ">=", "5"),
};

TEST(Restrictions, EachRowOfAnIdMustAllowTheGadget) {
    Collection collection;
    // The expectations below come from these rows, not from the shipped ones that the constructor
    // loaded.
    collection.restrictions->Build(kRows, collection.All());
    const auto& generator = *collection.restrictions;
    // The lists are compared in order as well as content. For rare_ground_5 the dynamo and the
    // spring pass rarity and category, and so does the epic rocket, but nothing is owned yet, so
    // the level row refuses them all.
    const struct {
        const char* id;
        Names allowed;
    } cases[] = {
        {"epic_up", {"gadget_rocket", "gadget_snowball"}},
        // "!=" is kept but a category row allows exactly the tagged gadgets.
        {"ground",
         {"gadget_rocket", "gadget_battery", "gadget_dynamo", "gadget_spring", "gadget_snowball",
          "gadget_shoes"}},
        {"rare_ground_5", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Ids(generator.GetAllowedEquipmentsByRestriction(c.id)), c.allowed) << c.id;
    // A rarity row is hard because no upgrade changes a gadget's rarity, while a level row is not.
    // This split decides what the soft list may contain.
    EXPECT_TRUE(generator.Restrictions().at("epic_up")[0]->IsHard());
    EXPECT_FALSE(generator.Restrictions().at("level_5")[0]->IsHard());
    EXPECT_EQ(generator.Restrictions().at("rare_ground_5").size(), 3u);
}

TEST(Restrictions, LevelRowsFollowTheCollectionAndKeepGadgetsOutOnlySoftly) {
    Collection collection;
    collection.restrictions->Build(kRows, collection.All());
    const auto& generator = *collection.restrictions;
    // Owned after the Build. The dynamo passes all three rows, the spring is one level short of 5,
    // and the wings have the level but fail the category row because they are an air gadget.
    collection.Own("gadget_dynamo", 5);
    collection.Own("gadget_spring", 4);
    collection.Own("gadget_wings", 9);
    EXPECT_EQ(Ids(generator.GetAllowedEquipmentsByRestriction("rare_ground_5")),
              Names{"gadget_dynamo"});

    // The wings fail the category row and the battery, being common, fails the rarity row. Both
    // rows are hard, so those two must be missing from the soft list.
    const EquipmentList disallowed = collection.Named({"gadget_spring", "gadget_wings",
                                                       "gadget_rocket", "gadget_battery"});
    // The same list goes through three calls without being cleared here. Each call has to replace
    // its content: appending would leave six entries after the second call, and the third has to
    // empty it although it returns false.
    EquipmentList soft;
    EXPECT_TRUE(generator.TryGetSoftDisallowedByRestriction("rare_ground_5", disallowed, soft));
    EXPECT_EQ(Ids(soft), (Names{"gadget_spring", "gadget_rocket"}))
        << "the right rarity and category, short of a level or not yet unlocked";
    EXPECT_TRUE(generator.TryGetSoftDisallowedByRestriction("level_5", disallowed, soft));
    EXPECT_EQ(Ids(soft), Ids(disallowed)) << "only a level row: every gadget can be upgraded";
    // Gills are common, so the hard rarity row refuses them and there is nothing an upgrade could
    // solve.
    EXPECT_FALSE(generator.TryGetSoftDisallowedByRestriction(
        "epic_up", collection.Named({"gadget_gills"}), soft));
    EXPECT_TRUE(soft.empty());

    // An upgrade counts at the next question, without loading the data again.
    collection.Own("gadget_spring", 5);
    EXPECT_EQ(Ids(generator.GetAllowedEquipmentsByRestriction("rare_ground_5")),
              (Names{"gadget_dynamo", "gadget_spring"}));
    // With only a level row the wings count as well: their level 9 is enough, and their category
    // is not asked about.
    EXPECT_EQ(Ids(generator.GetAllowedEquipmentsByRestriction("level_5")),
              (Names{"gadget_wings", "gadget_dynamo", "gadget_spring"}));
}

// Build has to be all or nothing: a valid row that precedes the bad one must not reach the table,
// and the table from the earlier Build must survive.
TEST(Restrictions, ABadRowStopsTheLoadNamingItAndKeepsWhatWasBuilt) {
    Collection collection;
    auto& generator = *collection.restrictions;
    generator.Build(kRows, collection.All());
    // Row numbers in the messages count from 1, so the bad row, second in its batch, is reported
    // as row 2 with its id in brackets. The unknown type is quoted as written, while the unknown
    // rarity is quoted in lower case.
    const struct {
        gamedata::SerializedRestrictionItem row;
        const char* message;
    } cases[] = {
        {Row("odd", "Colour", "=", "red"),
         "RESTRICTIONS row 2 (odd), column RESTRICTION_TYPE: Case not handled for restriction of "
         "type: Colour"},
        {Row("odd", "gadgetlevel", ">=", "five"),
         "RESTRICTIONS row 2 (odd), column RESTRICTION_VALUE: the gadget level \"five\" is not a "
         "whole number"},
        {Row("odd", "rarity", "=", "Mythic"),
         "Invalid Value : RESTRICTIONS row 2 (odd), column RESTRICTION_VALUE: mythic"},
    };
    for (const auto& c : cases) {
        try {
            generator.Build({Row("fine", "category", "=", "air"), c.row}, collection.All());
            // Reached only when Build returned without throwing, which would otherwise pass
            // unnoticed.
            ADD_FAILURE() << c.message;
        } catch (const std::exception& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
        EXPECT_TRUE(generator.Restrictions().contains("epic_up")) << "the table held stays";
        EXPECT_FALSE(generator.Restrictions().contains("fine"));
    }
    // The inner catch checks the text and rethrows so that EXPECT_THROW can check the type. An
    // unknown id throws, whereas a known id that allows no gadget returns an empty list.
    EXPECT_THROW(
        {
            try {
                generator.GetAllowedEquipmentsByRestriction("nothing");
            } catch (const gamedata::UnknownImportedValueException& error) {
                EXPECT_EQ(std::string(error.what()),
                          "Invalid Value : No restriction with key nothing found in dictionary");
                throw;
            }
        },
        gamedata::UnknownImportedValueException);
}

// No Build call here: the rows are those the loader put into the generator during construction.
TEST(Restrictions, TheShippedRowsLoadWithTheGameData) {
    Collection collection;
    const auto& generator = *collection.restrictions;
    EXPECT_EQ(Ids(generator.GetAllowedEquipmentsByRestriction("restriction_swimmers")),
              Names{"gadget_gills"});
    // Six of the eight gadgets remain, since the two epic ones, rocket and snowball, are refused.
    EXPECT_EQ(Ids(generator.GetAllowedEquipmentsByRestriction("restriction_no_epic")),
              (Names{"gadget_wings", "gadget_battery", "gadget_dynamo", "gadget_gills",
                     "gadget_spring", "gadget_shoes"}));
    // An empty answer rather than an exception also shows that the id exists in the shipped rows.
    EXPECT_TRUE(generator.GetAllowedEquipmentsByRestriction("restriction_level_2").empty())
        << "nothing unlocked yet";
}

}  // namespace
}  // namespace game::events

namespace game::events {
namespace {

// Each GameEventLevel is built afresh from params, so a changed restrictionId takes effect in the
// next expectation.
TEST(Restrictions, ALevelReadsTheRowsOfItsRestrictionId) {
    Collection collection;
    GameEventLevel::Params params;
    params.eventId = "event_splash_cup";
    params.index = 2;
    params.raceId = "race_pool_mixed";
    params.entryFee = 3;
    params.feeCurrency = "energy";
    params.restrictionId = "restriction_no_epic";
    EXPECT_EQ(GameEventLevel(params).Restrictions().size(), 1u);
    EXPECT_EQ(GameEventLevel(params).ToString(), "Level: race_pool_mixed. Price: 3 (energy)");
    params.restrictionId = "";
    EXPECT_TRUE(GameEventLevel(params).Restrictions().empty());
    params.restrictionId = "restriction_unknown";
    // Unlike the generator, which throws for an unknown key, a level answers with no restrictions.
    EXPECT_TRUE(GameEventLevel(params).Restrictions().empty());
}

}  // namespace
}  // namespace game::events
