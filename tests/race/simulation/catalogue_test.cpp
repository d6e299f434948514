/*
 * Builds the gadget catalogue, modifiers, pools and pickers from balancing data and checks what
 * they hold and log. Most tests construct a Balancing fixture, which loads a settings document,
 * and then read its catalogue, equipment manager and modifier dictionaries. Changes to the
 * document, and a LogLines meant to catch load messages, must therefore come before the fixture.
 * The inventory is instead swapped afterwards through the equipment manager, and answers about
 * owned or levelled gadgets follow it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "balancing_fixture.h"
#include "engine/base/log.h"
#include "gadgets/equipment_rarity_specs.h"
#include "gadgets/gadget_pool_manager.h"
#include "gamedata/tables/race_tables.h"
#include "race/runtime/characters/modifier_utility.h"
#include "race/simulation/gadgets/gadgets_data.h"

namespace game::deterministic {
namespace {

using testing::Balancing;
using testing::RemoteSettingsDocument;

/// The log lines written while it lives.
class LogLines {
public:
    // The sink captures this, so the object has to stay where it was built, and the destructor
    // must unregister the sink before the collected lines are gone.
    LogLines() {
        _sink = engine::Log::AddSink([this](const engine::LogEntry& entry) {
            _lines.push_back(std::string(entry.emitter) + " " + std::string(entry.text));
        });
    }
    ~LogLines() { engine::Log::RemoveSink(_sink); }

    // Matches a substring of one stored line, which is the emitter, a space and the text. A search
    // can therefore leave out the emitter or cover only part of a message, but cannot span two
    // entries.
    bool Has(std::string_view text) const {
        return std::any_of(_lines.begin(), _lines.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    }

private:
    int _sink = 0;
    std::vector<std::string> _lines;
};

std::vector<std::string> StringIds(const std::vector<std::shared_ptr<Equipment>>& gadgets) {
    std::vector<std::string> ids;
    for (const auto& gadget : gadgets) ids.push_back(gadget->uniqueStringId());
    return ids;
}

/// An inventory in which the player owns some gadgets at some levels.
Equipment::Quantity Owning(std::vector<std::pair<std::string, int64_t>> levels) {
    // The list is captured by value because the returned function outlives the argument. With
    // gadget_wings at 6, asking for gadget_wings gives 1, equipment_level_gadget_wings gives 6,
    // and an item that is not listed gives nullopt, meaning not owned.
    return [levels](const std::string& item) -> std::optional<int64_t> {
        for (const auto& [id, level] : levels) {
            if (item == id) return 1;
            if (item == "equipment_level_" + id) return level;
        }
        return std::nullopt;
    };
}

// The order matters as well as the content: the manager's full list is compared with this one
// element by element.
const std::vector<std::string> kAllGadgets = {"gadget_wings",    "gadget_rocket", "gadget_battery",
                                              "gadget_dynamo",   "gadget_gills",  "gadget_spring",
                                              "gadget_snowball", "gadget_shoes"};

// Covers two ways of handling duplicates. Rows passed to a constructor lose to an earlier row with
// the same key, while rows added later replace the existing one without changing the count. A null
// list adds nothing.
TEST(GadgetsSection, SetsKeepTheFirstRowAndLiveOperationsRowsTakeTheirPlace) {
    SerializedGadgetItem wings;
    wings.ID = 1;
    wings.ITEM_ID = "gadget_wings";
    wings.GADGET_TYPE = "boost";
    wings.AI_REQUIREMENT = "ai_10";
    // The row is filled field by field rather than parsed, so the step that follows
    // deserialization has to be called by hand before the derived values are read.
    wings.OnAfterDeserialize();
    EXPECT_EQ(wings.GadgetTypeLocalizationKey(), "GADGET_TYPE_BOOST");
    // COLLECTION_CATEGORY was left unset, and special is what such a row reports.
    EXPECT_EQ(wings.CollectionCategory(), "special");
    EXPECT_EQ(wings.TrophyRoadRecommendedRequirement(), "ai_10");
    SerializedGadgetItem recategorised = wings;
    recategorised.COLLECTION_CATEGORY = "tournament";
    SerializedGadgetItem other = wings;
    other.ID = 2;
    // Three rows carry the IDs 1, 1 and 2, so two remain. The last one has the same ITEM_ID as the
    // first and is still kept, which shows that ID is the key.
    GadgetConfig gadgets({wings, recategorised, other});
    ASSERT_EQ(gadgets.Gadgets.size(), 2u);
    EXPECT_EQ(gadgets.Gadgets[0].CollectionCategory(), "special");
    const std::vector<SerializedGadgetItem> liveOps = {recategorised};
    gadgets.AddGadgets(&liveOps);
    gadgets.AddGadgets(nullptr);
    ASSERT_EQ(gadgets.Gadgets.size(), 2u);
    EXPECT_EQ(gadgets.Gadgets[0].CollectionCategory(), "tournament");

    SerializedModifierItem rush;
    rush.BONUS_ID = "rush";
    rush.TYPE = "Any";
    rush.BONUS_TYPE = "RawSpeed";
    rush.BONUS_VALUE = 1;
    rush.OnAfterDeserialize();
    SerializedModifierItem stronger = rush;
    stronger.BONUS_VALUE = 3;
    // Both rows have the BONUS_ID rush and differ only in value: the constructor keeps 1, and the
    // live row below then raises it to 3.
    ModifierConfig modifiers({rush, stronger});
    ASSERT_EQ(modifiers.Modifiers.size(), 1u);
    EXPECT_EQ(modifiers.Modifiers[0].BONUS_VALUE, 1);
    const std::vector<SerializedModifierItem> liveModifiers = {stronger};
    modifiers.AddModifiers(&liveModifiers);
    ASSERT_EQ(modifiers.Modifiers.size(), 1u);
    EXPECT_EQ(modifiers.Modifiers[0].BONUS_VALUE, 3);

    GadgetDataConfig data;
    data.AddGadgets(nullptr);
    SerializedGadgetDataItem first;
    first.ID = "a";
    first.GADGET_ID = "gadget_wings";
    first.GADGET_BOOST_TYPE = "Terrain_Switch";
    SerializedGadgetDataItem second = first;
    second.ID = "b";
    second.GADGET_BOOST_TYPE = "stack";
    // These rows differ in ID but share GADGET_ID, the key of the map. Unlike the constructors
    // above, a single call lets the later row win, so b remains.
    const std::vector<SerializedGadgetDataItem> rows = {first, second};
    data.AddGadgets(&rows);
    ASSERT_EQ(data.GadgetsData.size(), 1u);
    EXPECT_EQ(data.GadgetsData.at("gadget_wings").Id(), "b");
    // The text stack maps to no boost type, while Terrain_Switch in mixed case is recognised on
    // the first row.
    EXPECT_EQ(data.GadgetsData.at("gadget_wings").GetGadgetBoostType(), GadgetBoostType::NONE);
    EXPECT_EQ(first.GetGadgetBoostType(), GadgetBoostType::TERRAIN_SWITCH);
}

TEST(GadgetCatalogue, HoldsEveryGadgetOfTheBalancingWithItsRarityTagAndSimulation) {
    Balancing balancing;
    const auto& byString = balancing.catalogue->GadgetsByStringId();
    ASSERT_EQ(byString.size(), kAllGadgets.size());
    EXPECT_EQ(StringIds(balancing.equipments->GetAll()), kAllGadgets);
    const auto& rocket = byString.at("gadget_rocket");
    // The numeric and the string index must lead to the same gadget object, not to two equal
    // copies.
    EXPECT_EQ(balancing.catalogue->GadgetsByNumericId().at(2), rocket);
    EXPECT_EQ(rocket->TagIds(), std::vector<std::string>{"ground"});
    ASSERT_TRUE(rocket->SimulationRarity());
    EXPECT_EQ(rocket->SimulationRarity()->name, "epic");
    EXPECT_EQ(rocket->equipmentRarity()->ToString(), "EPIC");
    EXPECT_GT(rocket->SimulationRarity()->sortOrder,
              byString.at("gadget_wings")->SimulationRarity()->sortOrder);
    // The catalogue's factory is the state-machine generator's: the same records at each level.
    EXPECT_EQ(rocket->GadgetStateMachineFactory(),
              balancing.gadgets->IdToGadgetDataModel().at("gadget_rocket")->FactoryPtr());
}

TEST(GadgetCatalogue, ShowsAGadgetFromItsRecordCachingOnlyWhatNoModifierChanged) {
    Balancing balancing;
    const auto& wings = balancing.catalogue->GadgetsByStringId().at("gadget_wings");
    const auto distanceOf = [](const ContextualGadgetDTO& dto) {
        for (const auto& stat : dto.Stats) {
            if (stat.kind == GadgetStatKind::Distance) return stat.value;
        }
        // Marks a DTO that has no Distance stat.
        return -1.0f;
    };
    const auto plain = wings->GetContextualGadgetDTO(3);
    EXPECT_EQ(plain.GadgetId, "gadget_wings");
    EXPECT_EQ(plain.Level, 3);
    const BonusMalusDTOConverter converter;
    const auto record = balancing.Gadget("gadget_wings", 3);
    EXPECT_EQ(distanceOf(plain), distanceOf(converter.Convert(record.get())));

    const auto longHaul = balancing.modifiers->DeterministicModifiersById().at("long_haul");
    // The order of the three requests is the point of the test. The plain DTO comes first, then
    // one with long_haul, which adds 10 to the distance, then a plain one again. If the modified
    // result had been cached for level 3, the last request would return the longer distance.
    const auto modified = wings->GetContextualGadgetDTO(3, {longHaul});
    EXPECT_FLOAT_EQ(distanceOf(modified), distanceOf(plain) + 10);
    EXPECT_EQ(distanceOf(wings->GetContextualGadgetDTO(3)), distanceOf(plain));
}

// A catalogue row with no matching simulation data is kept rather than dropped. It has neither
// factory nor converter, so asking for its DTO logs a message and returns an empty one instead of
// failing.
TEST(GadgetCatalogue, KeepsAGadgetWithoutKindRowWithoutSimulationAndGoesOn) {
    engine::JsonValue document = RemoteSettingsDocument();
    auto orphan = engine::JsonValue::Parse(
        R"({"ID": 8, "GADGET_ID": "gadget_orphan", "RARITY": "rare", "TAG_ID": "air"})");
    // The row has to be in the document, and the log has to be listening, before Balancing is
    // built, because the mismatch is reported during that construction.
    document.Find("gadgets")->Find("GADGETS")->Push(orphan);
    LogLines log;
    Balancing balancing(document);
    EXPECT_TRUE(
        log.Has("gadget from remote settings with id gadget_orphan does not match with any "
                "gadgetDataModel"));
    const auto& gadgets = balancing.catalogue->GadgetsByStringId();
    ASSERT_EQ(gadgets.size(), kAllGadgets.size() + 1);
    const auto& kept = gadgets.at("gadget_orphan");
    EXPECT_FALSE(kept->GadgetStateMachineFactory());
    EXPECT_FALSE(kept->GadgetDtoConverter());
    const auto dto = kept->GetContextualGadgetDTO(1);
    EXPECT_TRUE(dto.GadgetId.empty());
    EXPECT_TRUE(dto.Stats.empty());
    EXPECT_TRUE(log.Has("Gadget state machine factory or DTO converter is not set"));
    // The generators after the catalogue still ran, and see the kept gadget.
    const auto& refill = balancing.modifiers->ModifiersDictionary().at("air_refill");
    ASSERT_EQ(refill.size(), 1u);
    // The orphan joins gadget 1 here because its row carries the air tag. Tag matching needs only
    // the catalogue row, not the simulation data.
    EXPECT_EQ(refill[0]->ConcernedGadgetIds(), (std::vector<int32_t>{1, 8}));
}

// Each row's restriction is resolved to numeric gadget ids, in ascending order in these cases.
// With the fixture's own inventory a level restriction finds no gadget, yet the modifier itself
// still has its entry.
TEST(DisplayModifiers, NameTheGadgetsEachRowConcerns) {
    Balancing balancing;
    const auto& dictionary = balancing.modifiers->ModifiersDictionary();
    // The none key is present with an empty list, so looking it up with at does not throw.
    ASSERT_TRUE(dictionary.count(ModifierDataGenerator::NoneKey));
    EXPECT_TRUE(dictionary.at(ModifierDataGenerator::NoneKey).empty());
    const struct {
        const char* id;
        std::vector<int32_t> gadgets;
    } cases[] = {
        {"rare_rush", {1, 2, 4, 6, 7}},  // rarity at least rare
        {"air_refill", {1}},             // the air tag
        {"long_haul", {1, 2, 3, 4, 5, 6, 7, 8}},
        {"veteran_single", {}},  // nobody owns a gadget of level 5 or more
    };
    for (const auto& c : cases) {
        ASSERT_EQ(dictionary.at(c.id).size(), 1u) << c.id;
        EXPECT_EQ(dictionary.at(c.id)[0]->ConcernedGadgetIds(), c.gadgets) << c.id;
        EXPECT_EQ(balancing.modifiers->ModifierItemsDictionary().at(c.id).size(), 1u) << c.id;
    }
    // The dictionary hands out base pointers, and the speed value is read from the concrete type.
    // The cast also proves which type the row produced: speed_week and rare_rush must give
    // different classes. The dictionary keeps ownership.
    const auto* speed =
        dynamic_cast<const events::SpeedModifier*>(dictionary.at("speed_week")[0].get());
    ASSERT_TRUE(speed);
    EXPECT_FLOAT_EQ(speed->SpeedValue(), 1.5f);
    const auto* raw =
        dynamic_cast<const events::RawSpeedModifier*>(dictionary.at("rare_rush")[0].get());
    ASSERT_TRUE(raw);
    EXPECT_FLOAT_EQ(raw->SpeedValue(), 2);
    EXPECT_EQ(raw->IconId(), "modifier_speed");
    EXPECT_EQ(raw->Operation(), gamedata::ComparisonOperation::SuperiorOrEqual);
}

TEST(DisplayModifiers, ALevelRestrictionFollowsThePlayersGadgets) {
    Balancing balancing;
    // Taken once, before any inventory is set. The same modifier object then gives different
    // answers, so the gadgets must be worked out from the current inventory and not frozen at
    // load.
    const auto& veteran = *balancing.modifiers->ModifiersDictionary().at("veteran_single")[0];
    // The battery is common and starts at level 1; an epic gadget would start at 5 already.
    balancing.equipments->SetInventory(Owning({{"gadget_wings", 6}, {"gadget_battery", 2}}));
    EXPECT_EQ(veteran.ConcernedGadgetIds(), std::vector<int32_t>{1});
    // Only the battery's level changes, from 2 to 5. The limit of 5 is inclusive, so gadget 3 now
    // joins gadget 1.
    balancing.equipments->SetInventory(Owning({{"gadget_wings", 6}, {"gadget_battery", 5}}));
    EXPECT_EQ(veteran.ConcernedGadgetIds(), (std::vector<int32_t>{1, 3}));
}

TEST(DisplayModifiers, ALevelRestrictionsGadgetsAreKeyedByIdAndFollowALevelUp) {
    Balancing balancing;
    const auto& veteran = *balancing.modifiers->ModifiersDictionary().at("veteran_single")[0];
    balancing.equipments->SetInventory(Owning({{"gadget_wings", 6}}));
    const auto& dictionary = veteran.ConcernedEquipmentsDictionary();
    ASSERT_EQ(dictionary.size(), 1u);
    EXPECT_EQ(dictionary.begin()->second->uniqueStringId(), "gadget_wings");
    EXPECT_EQ(StringIds(veteran.ConcernedEquipments()), std::vector<std::string>{"gadget_wings"});
    // Level 4 is one below the limit, so the gadget already found must disappear again rather than
    // stay from the earlier lookup.
    balancing.equipments->SetInventory(Owning({{"gadget_wings", 4}}));
    EXPECT_TRUE(veteran.ConcernedEquipments().empty()) << "levelled down below the restriction";
}

// Sorts the rows of one pool into three lists by modifier class. Of the six rows, four land in a
// list: speed_week is of none of the three kinds and is left out, and the unknown id is logged and
// skipped without stopping the rest.
TEST(ModifierPools, SplitByTheKindOfTheModifiersTheyNameAndSkipAnUnknownId) {
    Balancing balancing;
    using Row = gamedata::SerializedModifiersPoolItem;
    const std::vector<Row> pool = {
        {"long_haul", "pool_a", 3}, {"speed_week", "pool_a", 9}, {"no_such_modifier", "pool_a", 4},
        {"rare_rush", "pool_a", 2}, {"air_refill", "pool_a", 5}, {"veteran_single", "pool_a", 1}};
    // The stale row shows that the output lists are emptied first; without that it would appear
    // beside rare_rush below.
    std::vector<Row> rawSpeed{{"stale", "x", 1}}, useCount, rawDistance;
    LogLines log;
    events::ModifierUtility::GroupModifiersFromModifiersPool(pool, *balancing.modifiers, rawSpeed,
                                                             useCount, rawDistance);
    EXPECT_TRUE(log.Has("Could not find modifier with id no_such_modifier"));
    const auto ids = [](const std::vector<Row>& rows) {
        std::vector<std::string> out;
        for (const Row& row : rows)
            out.push_back(row.MODIFIER_ID + "/" + row.MODIFIER_POOL_ID + "/" +
                          std::to_string(row.WEIGHT));
        return out;
    };
    EXPECT_EQ(ids(rawSpeed), std::vector<std::string>{"rare_rush/pool_a/2"});
    // Rows keep their pool id, their weight and their order in the source pool.
    EXPECT_EQ(ids(useCount),
              (std::vector<std::string>{"air_refill/pool_a/5", "veteran_single/pool_a/1"}));
    EXPECT_EQ(ids(rawDistance), std::vector<std::string>{"long_haul/pool_a/3"});
}

// Ownership and filters are separate conditions. The rocket is owned and has the ground tag, so it
// is available; the gills are owned but fail the tag filter, and the battery passes the filter but
// is not owned.
TEST(GadgetPicker, ListsTheManagersGadgetsThatEveryFilterMatches) {
    Balancing balancing;
    balancing.equipments->SetInventory(Owning({{"gadget_rocket", 1}, {"gadget_gills", 1}}));
    GadgetPicker ground(
        {std::make_shared<CategoryFilter>(gamedata::ComparisonOperation::Equal, "ground")});
    ground.SetEquipmentManager(balancing.equipments);
    EXPECT_EQ(StringIds(ground.GetAllConcernGadgets()),
              (std::vector<std::string>{"gadget_rocket", "gadget_battery", "gadget_dynamo",
                                        "gadget_spring", "gadget_snowball", "gadget_shoes"}));
    EXPECT_EQ(StringIds(ground.GetAvailableConcernGadgets()),
              std::vector<std::string>{"gadget_rocket"});
    // A rarity filter without a rarity matches nothing, even with NotEqual, where one might expect
    // it to match every gadget.
    GadgetPicker unknownRarity(
        {std::make_shared<RarityFilter>(gamedata::ComparisonOperation::NotEqual, nullptr)});
    unknownRarity.SetEquipmentManager(balancing.equipments);
    EXPECT_TRUE(unknownRarity.GetAllConcernGadgets().empty());
    // A picker that was never given an equipment manager answers with an empty list.
    EXPECT_TRUE(GadgetPicker().GetAllConcernGadgets().empty());
}

TEST(GadgetPools, KeepRowOrderAndSkipWhatTheyCannotName) {
    engine::JsonValue document = RemoteSettingsDocument();
    auto& rows = *document.Find("game_data")->Find("RECOMMENDED_GADGET_POOL");
    // The mixed rows name the gills twice, to show that duplicates and row order survive. The
    // ghosts row names an unknown gadget, and the last row has an empty pool id and no gadget id.
    for (const char* row :
         {R"({"POOL_ID": "mixed", "GADGET_ID": "gadget_gills"})",
          R"({"POOL_ID": "mixed", "GADGET_ID": "gadget_battery"})",
          R"({"POOL_ID": "mixed", "GADGET_ID": "gadget_gills"})",
          R"({"POOL_ID": "ghosts", "GADGET_ID": "gadget_ghost"})", R"({"POOL_ID": ""})"}) {
        rows.Push(engine::JsonValue::Parse(row));
    }
    LogLines log;
    Balancing balancing(document);
    const auto& pools = balancing.pools->GadgetPools();
    EXPECT_EQ(pools.at("starter")->ToString(), "gadget_wings;gadget_rocket;gadget_gills");
    EXPECT_EQ(pools.at("mixed")->ToString(), "gadget_gills;gadget_battery;gadget_gills");
    EXPECT_TRUE(pools.at("ghosts")->Gadgets().empty());
    EXPECT_TRUE(log.Has("[Initialize] Gadget with id gadget_ghost not found"));
    EXPECT_TRUE(
        log.Has("[Initialize] SerializedRecommendedGadgetPoolItem null reference detected "
                "(GadgetId = null, GadgetPoolId = )"));
    // The three are starter, mixed and ghosts. An unknown gadget still leaves its pool behind,
    // empty, while the row with an empty pool id creates none.
    EXPECT_EQ(pools.size(), 3u);

    // Resolve tries three outcomes: a pool id gives the stored pool itself, a gadget id gives a
    // pool holding just that gadget, and any other id gives an empty pool rather than null.
    const auto resolve = [&](const std::string& id) {
        return GadgetPoolManager::Resolve(balancing.pools.get(), balancing.equipments.get(), id);
    };
    EXPECT_EQ(resolve("mixed"), pools.at("mixed"));
    EXPECT_EQ(resolve("gadget_dynamo")->ToString(), "gadget_dynamo");
    // Both results are alive during the comparison, so differing pointers prove that each call
    // builds a new pool for a single gadget.
    EXPECT_NE(resolve("gadget_dynamo"), resolve("gadget_dynamo"));
    EXPECT_TRUE(resolve("nothing")->Gadgets().empty());
}

}  // namespace
}  // namespace game::deterministic
