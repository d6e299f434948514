/*
 * Follows training power from table rows to the levels a race uses. Rows become trainings, packs
 * and cycles in the generator, the training manager looks them up by id, a granted card turns into
 * points in the inventory, and power containers read those points as levels. A container keeps its
 * last reading, so the order of grants and reads decides what a test sees, and several tests
 * change the inventory between two reads on purpose. Event power, analytics and requirements are
 * then checked against the same inventory quantities.
 */
#include <gtest/gtest.h>

#include "core/gameevents/current_game_event.h"
#include "core/managers/game_manager.h"
#include "gamedata/requirements/requirement_kinds.h"
#include "gamedata/tables/requirement_tables.h"
#include "gamedata/tables/training_tables.h"
#include "inventory/inventory_events.h"
#include "inventory/inventory_manager_analytics.h"
#include "inventory/resources/resource_kinds.h"
#include "progression/training/power_training_container.h"
#include "progression/training/training_requirements.h"
#include "race/opponents/character_data.h"
#include "training_fixture.h"

namespace game::training {
namespace {

using gamedata::testing::LoggedErrors;

// The order in which terrains are tried decides, not the position of the word in the id:
// "trainingpack_fly_swim" gives "swim" although "fly" comes first in it. Matching is
// case-sensitive, so "FLY" counts as no terrain, and an id without a match gives an empty string.
TEST(TrainingPackData, TakesTheFirstTerrainWordOfItsIdInTerrainOrder) {
    const std::pair<const char*, const char*> cases[] = {
        {"trainingpack_fly_swim", "swim"}, {"trainingpack_run_common", "run"},
        {"trainingpack_starter", ""},      {"trainingpack_FLY_rare", ""},
        {"climb_and_fly", "climb"},
    };
    for (const auto& [id, terrain] : cases)
        EXPECT_EQ(TrainingPackData::GetTerrainFromId(id), terrain) << id;
}

TEST(TrainingDataGenerator, KeepsTableOrderSortsCyclesAndSkipsStrayCycleItems) {
    // The rows are arranged to tell three orders apart. Cycle "second" is pushed before "first"
    // and must stay in front, since cycles keep table order. The items of one cycle are sorted by
    // their number instead: 2 then 0 in the table comes out as bag_a, bag_b, and the gap at 1
    // leaves no empty entry.
    gamedata::TrainingConfig config;
    config.Cycles->push_back({"second", "", true});
    config.Cycles->push_back({"first", "req", false});
    config.CycleItems->push_back({"second", 2, "bag_b"});
    config.CycleItems->push_back({"second", 0, "bag_a"});
    // No cycle is called "absent", so this item is dropped and creates no cycle of its own: the
    // size check below still finds two.
    config.CycleItems->push_back({"absent", 0, "bag_c"});
    config.Trainings->push_back({"training_runcommon", "NAME", "Run", "common", 10});
    config.Trainings->push_back({"training_odd", "ODD", "run", "rare", 5});
    config.Trainings->push_back({"training_blank", "BLANK", "", "rare", 5});
    // Set up ahead of Initialize so that messages written while the tables are read are caught.
    // The count of one at the end is part of the rule: the misspelt type is reported, while the
    // stray cycle item and the blank type pass without an error line.
    LoggedErrors errors;
    TrainingDataGenerator generator;
    generator.Initialize(config);

    const auto& cycles = generator.GetTrainingCycles();
    ASSERT_EQ(cycles.size(), 2u);
    EXPECT_EQ(cycles.begin()->first, "second");
    const auto& list = cycles.at("second")->trainingCycleList;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].trainingId, "bag_a");
    EXPECT_EQ(list[1].trainingId, "bag_b");
    // A cycle that no item names is still kept, with an empty list, so code that walks cycles must
    // cope with a list of length zero.
    EXPECT_TRUE(cycles.at("first")->trainingCycleList.empty());

    const auto& trainings = generator.GetTrainings();
    EXPECT_EQ(trainings.at("training_runcommon")->TrainingType, TrainingType::Run);
    EXPECT_EQ(trainings.at("training_runcommon")->TrainingTheme, "common");
    // The type is matched in its exact case: "run" is a fault of the row, kept as None.
    EXPECT_EQ(trainings.at("training_odd")->TrainingType, TrainingType::None);
    EXPECT_TRUE(errors.Contains("Invalid training type: run"));
    EXPECT_EQ(trainings.at("training_blank")->TrainingType, TrainingType::None);
    EXPECT_EQ(errors.lines.size(), 1u);
}

// An id is the key under which a row is found, so a second row with the same id stops the load
// with an exception; neither the first nor the last row wins quietly.
TEST(TrainingDataGenerator, RefusesATableThatRepeatsAnId) {
    for (const char* table : {"Cycles", "Trainings", "TrainingPacks"}) {
        gamedata::TrainingConfig config;
        const std::string name = table;
        // Each pass fills one table and leaves the other two empty, so the throw can be put down
        // to the table named in the message.
        for (int i = 0; i < 2; ++i) {
            if (name == "Cycles") config.Cycles->push_back({"c", "", false});
            if (name == "Trainings") config.Trainings->push_back({"t", "T", "Run", "common", 1});
            if (name == "TrainingPacks")
                config.TrainingPacks->push_back({"p", "common", 10, "g", "theme", 1});
        }
        TrainingDataGenerator generator;
        EXPECT_THROW(generator.Initialize(config), std::runtime_error) << table;
    }
}

using TrainingPowerTest = testing::TrainingTest;

TEST_F(TrainingPowerTest, ShippedTablesGiveBagsCardsAndCycles) {
    const auto generator = TrainingManager::GetTrainingDataGenerator();
    ASSERT_TRUE(generator);
    EXPECT_GE(generator->GetTrainingPacks().size(), 9u);
    EXPECT_GE(generator->GetTrainingCycles().size(), 2u);
    // The cast relies on the terrain values of the enum being numbered below 4. Renumbering the
    // enum changes what this line checks.
    for (const auto& [id, training] : generator->GetTrainings())
        EXPECT_LT(static_cast<int>(training->TrainingType), 4) << id << " trains a terrain";
    for (const auto& [id, cycle] : generator->GetTrainingCycles()) {
        ASSERT_FALSE(cycle->trainingCycleList.empty()) << id;
        // A cycle element holds no more than an id, and the pack is looked up when it is needed.
        // Walking the shipped cycles here shows up an element whose id leads to no pack.
        for (const auto& element : cycle->trainingCycleList) {
            std::shared_ptr<const TrainingPackData> pack =
                training->GetTrainingPackFromCycleElement(element);
            EXPECT_TRUE(pack) << id << " names " << element.trainingId;
        }
    }
}

TEST_F(TrainingPowerTest, FindsACardByItsIdOrItsLowerCaseId) {
    ASSERT_TRUE(TrainingManager::GetTrainingDataFromId("training_runcommon"));
    const auto mixed = TrainingManager::GetTrainingDataFromId("Training_RunCommon");
    ASSERT_TRUE(mixed);
    // The data found carries the id of the table, not the spelling that was asked for, so
    // TrainingId can be used as a key after a mixed-case look-up.
    EXPECT_EQ(mixed->TrainingId, "training_runcommon");
    EXPECT_FALSE(TrainingManager::GetTrainingDataFromId("training_nowhere"));
}

TEST_F(TrainingPowerTest, AGrantedCardBecomesItsPointsAndAnUnknownCardGivesNone) {
    // Two rare fly cards give 50 points, so one is worth 25, which is the amount the single card
    // in the grant below adds. The rarity is dropped from the resource id: "training_flyrare"
    // becomes "training_fly".
    const TrainingCardInventoryResource card("training_flyrare", 2);
    const auto points = TrainingManager::GenerateTrainingInventoryResource(card);
    ASSERT_TRUE(points);
    EXPECT_EQ(points->ResourceId(), "training_fly");
    EXPECT_EQ(points->Quantity(), 50);

    LoggedErrors errors;
    EXPECT_FALSE(TrainingManager::GenerateTrainingInventoryResource(
        TrainingCardInventoryResource("training_nowhere", 1)));
    EXPECT_TRUE(errors.Contains("training_nowhere"));
    // Through a real grant: the known card trains, the unknown one is left out, the grant
    // goes on.
    const int32_t before = Held("training_fly");
    Grant({{"training_flyrare", 1}, {"training_nowhere", 1}, {"currency_softcurrency", 5}});
    EXPECT_EQ(Held("training_fly"), before + 25);
    // The unknown card is not stored under its own id either, so no quantity is left behind that
    // nothing could use.
    EXPECT_EQ(Held("training_nowhere"), 0);
}

// Separates what a container remembers from what the inventory holds. Level getters answer from
// memory, starting at 1, while asking the manager for the total makes the container read first.
TEST_F(TrainingPowerTest, TheDefaultContainerCachesLevelsUntilItReadsTheInventory) {
    for (const char* id : {"training_run", "training_swim", "training_climb", "training_fly"})
        manager->SetQuantity(id, 0);
    manager->SetQuantity("training_run", 3);
    manager->SetQuantity("training_swim", 2);
    manager->SetQuantity("training_climb", 2);
    manager->SetQuantity("training_fly", 5);
    auto fresh = training->GetDefaultTrainingContainer();
    EXPECT_EQ(fresh->GetRunTrainingLevel(), 1) << "a fresh container reads nothing yet";
    EXPECT_EQ(fresh->GetFlyTrainingLevel(), 1);
    // This call does the reading: 3 + 2 + 2 + 5 = 12. The fly getter, which gave 1 just before,
    // gives 5 from here on.
    EXPECT_EQ(training->GetTotalPower(fresh.get()), 12);
    EXPECT_EQ(fresh->GetFlyTrainingLevel(), 5);

    upgrader::PowerTrainingContainer& player = training->GetPowerTrainingContainer();
    EXPECT_EQ(&player, &training->DefaultPowerTrainingContainer())
        << "outside event lobbies the player's container is shared";
    EXPECT_EQ(training->GetTotalPower(), 12);
    // Swim and climb tie at 2, below run at 3 and fly at 5. A tie returns all the terrains that
    // share the lowest level, so callers get a list and not a single terrain.
    const std::vector<TrackTerrain> weakest = training->GetWeakestTerrain();
    EXPECT_EQ(weakest, (std::vector<TrackTerrain>{TrackTerrain::SWIM, TrackTerrain::CLIMB}));

    // A racer's levels shown on the loading screen stay until the next read.
    CharacterData racer;
    // The fractions are cut off, not rounded: 9.9 shows as level 9 and 4.2 as level 4.
    racer.runPowerLevel = 9.9f;
    racer.flyPowerLevel = 4.2f;
    player.SetTrainingLevels(racer);
    EXPECT_EQ(training->GetPlayerLevel(TrackTerrain::RUN), 9);
    EXPECT_EQ(training->GetPlayerLevel(terrains[3]), 4);
    // Reading the inventory overwrites the racer's levels, so run falls from 9 back to the 3 that
    // is held.
    training->UpdateTrainingsFromInventory();
    EXPECT_EQ(training->GetPlayerLevel(TrackTerrain::RUN), 3);
}

/// An event entered from its lobby, with the training power its races run with.
class PoweredEvent : public ::game::events::IGameEvent {
public:
    std::string Id() const override { return "event_powered"; }
    ::game::events::GameEventProgressType ProgressType() const override {
        return ::game::events::GameEventProgressType::Levels;
    }
    std::shared_ptr<::game::events::IGameEventLevel> CurrentLevel() override { return nullptr; }
    int32_t CurrentLevelIndex() const override { return 0; }
    bool IsSubEvent() const override { return false; }
    std::string ThemeId() const override { return ""; }
    bool IsInProgress() override { return true; }
    float EventPowerBase() override { return 0; }
    std::optional<int32_t> TrophiesUnlockValue() override { return std::nullopt; }
    std::string CurrentRaceUniqueId() override { return ""; }
    bool HasEnded() override { return false; }
    int32_t LevelsCount() const override { return 0; }
    std::shared_ptr<::game::events::IGameEventLevel> LevelAt(int32_t) override { return nullptr; }
    std::string RaceUniqueIdOfLevel(int32_t) override { return ""; }
    std::shared_ptr<::game::events::Modifier> ChosenPerk() override { return nullptr; }
    std::string ForcedAiPerkModifierId() override { return ""; }
    // Hands out a plain pointer while the event keeps ownership. It is null once power has been
    // reset, which is how the lobby test stands for an event without a power of its own.
    const upgrader::PowerTrainingContainer* PowerContainer() const override { return power.get(); }

    std::unique_ptr<upgrader::PowerTrainingContainer> power;
};

// The function given to CurrentGameEvent takes no arguments, so the event it returns lives in this
// static. The reference lets a test set it and clear it again.
std::shared_ptr<PoweredEvent>& Powered() {
    static std::shared_ptr<PoweredEvent> event;
    return event;
}

// Looks into the holder at each call, so changes made to the event after the function is installed
// are seen without installing it anew.
std::shared_ptr<::game::events::IGameEvent> CurrentPowered() { return Powered(); }

TEST_F(TrainingPowerTest, AnEventLobbyRacesWithTheEventsOwnPowerAndOthersWithThePlayers) {
    // Two sets of four levels with different sums: the player's own 3 + 3 + 3 + 3 = 12, and 7 + 1
    // + 2 + 4 = 14 under the "glide" ids. The total alone therefore tells which set was read.
    const std::pair<const char*, int32_t> held[] = {
        {"training_run", 3},         {"training_swim", 3},      {"training_climb", 3},
        {"training_fly", 3},         {"training_glide.run", 7}, {"training_glide.swim", 1},
        {"training_glide.climb", 2}, {"training_glide.fly", 4}};
    for (const auto& [id, quantity] : held) manager->SetQuantity(id, quantity);
    Powered() = std::make_shared<PoweredEvent>();
    Powered()->power =
        std::make_unique<upgrader::PowerTrainingContainer>("glide", nullptr, "Glide");
    // The previous source is kept and put back at the end, because this hook would otherwise go on
    // answering in later tests.
    const auto previous = ::game::events::CurrentGameEvent::Replace(&CurrentPowered);
    // The event's power applies once the lobby type is Event as well. Further down, changing the
    // type to League brings back the shared container while the event is still installed.
    gameManager->SetCurrentLobbyType(LobbyType::Event);

    upgrader::PowerTrainingContainer& event = training->GetPowerTrainingContainer();
    EXPECT_NE(&event, &training->DefaultPowerTrainingContainer());
    EXPECT_EQ(event.EventPowerId, "glide");
    EXPECT_EQ(event.IconId, "Glide");
    EXPECT_EQ(training->GetTotalPower(&event), 14) << "the event's own four levels";

    // An event without its own power races with a copy of the player's.
    Powered()->power.reset();
    // The address differs from the shared container although the id is empty and the total is the
    // player's 12. It is a separate object, so levels written to it do not reach the player's
    // container.
    upgrader::PowerTrainingContainer& own = training->GetPowerTrainingContainer();
    EXPECT_NE(&own, &training->DefaultPowerTrainingContainer());
    EXPECT_EQ(own.EventPowerId, "");
    EXPECT_EQ(training->GetTotalPower(&own), 12);

    gameManager->SetCurrentLobbyType(LobbyType::League);
    EXPECT_EQ(&training->GetPowerTrainingContainer(), &training->DefaultPowerTrainingContainer());
    ::game::events::CurrentGameEvent::Replace(previous);
    // The static outlives the test, so it is emptied here to let the event go.
    Powered().reset();
}

// The pick must read the inventory itself. The last cached reading adds up to 4 + 2 + 1 + 6 = 13,
// and the expected 15 appears once climb is read again as 3.
TEST_F(TrainingPowerTest, AChoosablePickReportsThePowerReadFromTheInventory) {
    manager->SetQuantity("training_run", 4);
    manager->SetQuantity("training_swim", 2);
    manager->SetQuantity("training_climb", 1);
    manager->SetQuantity("training_fly", 6);
    // The shared container still holds what it read before these grants.
    training->DefaultPowerTrainingContainer().UpdateFromInventory();
    manager->SetQuantity("training_climb", 3);
    ASSERT_NE(manager->Analytics(), nullptr);
    // The pick finds the training manager as the game does, by its class.
    gameManager->RegisterManager(*training);
    ASSERT_EQ(TrainingManager::Instance(), training);
    InventoryAnalyticsParams params;
    manager->Analytics()->FillChoosableAnalytics(7, 1, params);
    const auto& extra = params.Extra();
    const std::pair<const char*, int32_t> cases[] = {
        {"choosableId", 7},      {"choosableOptionId", 1}, {"total_power_level", 15},
        {"player_run_level", 4}, {"player_swim_level", 2}, {"player_climb_level", 3},
        {"player_fly_level", 6}};
    for (const auto& [key, value] : cases) {
        const auto found = extra.find(key);
        // An assertion that ends the test, because the next line dereferences the iterator.
        ASSERT_NE(found, extra.end()) << key;
        // std::get throws if the entry holds another type, so this also pins the values down as
        // int32_t.
        EXPECT_EQ(std::get<int32_t>(found->second), value) << key;
    }
}

TEST_F(TrainingPowerTest, EventContainersKeepTheirOwnIdsAndAUnifiedOneStartsAtOne) {
    auto plain = training->GetPowerTrainingContainer("eventpower_winter", "Snow",
                                                     upgrader::PowerTrainingType::Default);
    // The power id is set between "training_" and the terrain: "training_" + "eventpower_winter" +
    // ".run". The player's own id has no such middle part and no dot, as the last check of this
    // test shows.
    EXPECT_EQ(plain->RunTrainingId, "training_eventpower_winter.run");
    EXPECT_EQ(plain->IconId, "Snow");
    manager->SetQuantity("training_eventpower_winter.climb", 7);
    // Climb is 7 and the sum is 7, so the three terrains without points add nothing; had they
    // counted with the starting level of 1, the result would be 10.
    EXPECT_EQ(plain->GetPowerLevel(), 7);

    EXPECT_EQ(Held("eventpower_squad"), 0);
    // Getting a unified container also writes to the inventory: the quantity was 0 above and is 1
    // afterwards. The empty icon name falls back to "Star".
    auto unified = upgrader::UnifiedPowerTrainingContainer::GetUnifiedPowerTrainingContainer(
        "eventpower_squad", manager, "");
    EXPECT_EQ(unified->IconId, "Star");
    EXPECT_EQ(unified->GetPowerLevel(), 1) << "one level, not a sum of four";
    EXPECT_EQ(Held("eventpower_squad"), 1);
    manager->SetQuantity("eventpower_squad", 6);
    EXPECT_EQ(unified->GetPowerLevel(), 6);
    // A unified container has one level behind its terrain getters, so climb gives the same 6 as
    // the whole power.
    EXPECT_EQ(unified->GetClimbTrainingLevel(), 6);

    // The empty id is decided before the type: Unified is asked for, yet the result is an ordinary
    // container on the player's ids.
    auto empty = training->GetPowerTrainingContainer("", "", upgrader::PowerTrainingType::Unified);
    EXPECT_FALSE(empty->IsUnified()) << "an empty id is the player's own power";
    EXPECT_EQ(empty->RunTrainingId, "training_run");
}

// The stored level takes over from 2 upwards, even when it is lower than the inventory: with 4
// held, a stored 2 gives 2. Stored values of 0 and 1 count as nothing stored and leave the 4.
TEST_F(TrainingPowerTest, AStoredLevelAboveOneWinsOverTheInventory) {
    // Index 0 has to be the run training, since the test writes its stored level under
    // "Run_level".
    PlayerTraining& run = *training->PlayerTrainings()[0];
    manager->SetQuantity("training_run", 4);
    auto* store = game::GameServices::DataCache();
    const std::pair<int, int> cases[] = {{0, 4}, {1, 4}, {2, 2}, {15, 15}};
    for (const auto& [stored, level] : cases) {
        store->SetInt("Run_level", stored);
        EXPECT_EQ(run.Level(), level) << stored;
    }
}

TEST_F(TrainingPowerTest, RarityLookUpIgnoresCase) {
    auto& rare = engine::New<TrainingRaritySpecs>();
    rare.SetName("Rare");
    training->_timedTrainingRarities.emplace_back(&rare);
    // The look-up returns the very object in the list, and a name without a match gives null.
    // DisplayName is the upper-case form of the name and plays no part in matching here.
    EXPECT_EQ(training->GetTrainingRarityFromName("rARE"), &rare);
    EXPECT_EQ(training->GetTrainingRarityFromName("epic"), nullptr);
    EXPECT_EQ(rare.DisplayName(), "RARE");
    engine::Object::DestroyImmediate(&rare);
}

}  // namespace
}  // namespace game::training

namespace game::training {
namespace {

TEST_F(TrainingPowerTest, PowerRequirementsReadTheLevelsTheInventoryHoldsNow) {
    // The requirements are given no training manager by the test, so it is registered first, as
    // for the analytics pick.
    gameManager->RegisterManager(*training);
    // Builds a ">=" row, so a level equal to the value already fulfils it.
    const auto row = [](const char* type, const char* value) {
        gamedata::SerializedRequirementItem item;
        item.REQUIREMENT_ID = "r";
        item.REQUIREMENT_TYPE = type;
        item.OPERATION = ">=";
        item.REQUIREMENT_VALUE = value;
        return item;
    };
    gamedata::RunPowerRequirement run(row("Run Power", "11"));
    gamedata::FlyPowerRequirement fly(row("Fly Power", "2"));
    // Adding 10 to run must lift both run and the total over their limits in one step. This holds
    // for a starting run level from 1 to 10 and a starting total from 4 to 13; other starting
    // quantities in the fixture would need new limits.
    gamedata::TotalPowerRequirement total(row("Total Power", "14"));
    EXPECT_FALSE(run.IsValid(Requirements()));
    EXPECT_FALSE(total.IsValid(Requirements()));
    // A card's points land in the inventory; no refresh of the manager comes in between.
    manager->SetQuantity("training_run", manager->GetQuantity("training_run") + 10);
    EXPECT_TRUE(run.IsValid(Requirements()));
    EXPECT_TRUE(total.IsValid(Requirements()));
    // Fly stays below 2, which shows that a run card does not count for another terrain.
    EXPECT_FALSE(fly.IsValid(Requirements()));
}

}  // namespace
}  // namespace game::training
