// The race manager and the race catalogue against the real data cache and local server: the
// catalogue's look-ups and counters, the set-up's ways out, and the ranking and finish of a race.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/cloud_test.h"
#include "engine/base/log.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "gadgets/simulation_data_generators.h"
#include "gamedata/gamedata_fixture.h"
#include "gamedata/requirements/requirements_factory.h"
#include "gamedata/tables/race_tables.h"
#include "platform/screen_sleep.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/race.h"
#include "race/runtime/race_manager.h"
#include "race/runtime/track/race_behavior.h"
#include "support/allocation_counter.h"

namespace game {
namespace {

using gamedata::SerializedRaceItem;
using gamedata::SerializedRuntimeRaceItem;
using pellwick::services::ServiceStatus;

// Sets the id and the sequence alone; the other columns keep their defaults, so a test that
// depends on one has to set it on the returned row.
SerializedRuntimeRaceItem Generated(std::string id, std::string sequence) {
    SerializedRuntimeRaceItem row;
    row.RACE_ID = std::move(id);
    row.SEQUENCE = std::move(sequence);
    return row;
}

// Carries a player count and no sequence: the catalogue makes a `CustomRace` of such a row, while
// a row from `Generated` is known by its sequence.
SerializedRaceItem HandMade(std::string id, int32_t players) {
    SerializedRaceItem row;
    row.RACE_ID = std::move(id);
    row.NB_PLAYERS = players;
    return row;
}

/// Counts what the manager raises.
class Listener : public engine::Object {
public:
    // Keeps the address of each character in order of arrival, repeats included, so the vector's
    // size tells how often the event was raised as well as for whom.
    void Finished(Character& character) { finished.push_back(&character); }
    void RaceOver(ARace&) { ++raceFinished; }
    std::vector<Character*> finished;
    int raceFinished = 0;
};

class RaceManagerTest : public pellwick::data::testing::CloudTest {
protected:
    // The order matters: the base fixture comes first, then a launch that must succeed, then the
    // catalogue's registration, and the manager last, so that it starts with data and catalogue in
    // place. A failed launch ends the set-up there, and the test's body does not run.
    void SetUp() override {
        CloudTest::SetUp();
        ASSERT_EQ(Launch().Status(), ServiceStatus::SUCCESS);
        catalogue = std::make_shared<RaceDataGenerator>();
        catalogue->Register();
        NewManager();
    }

    // Points `manager` and `parent` at new objects without destroying the previous ones. The
    // catalogue and the cache are kept, so counters saved under a race's id carry over from one
    // manager to the next; tests that play several rounds rely on this.
    void NewManager() {
        engine::SceneObject& object = engine::SceneObject::Create("Race");
        parent = &engine::SceneObject::Create("RaceParent", &object.GetTransform());
        manager = &object.AddComponent<RaceManager>();
        // Assigned before `DoStart`, so the manager has its container from its first step.
        manager->raceParent = parent;
        manager->DoStart();
    }

    /// A placed track of `racers` lanes with its racers, none of them played back, the race
    /// running.
    std::vector<Character*> Race(int racers, std::string id = "test_race") {
        // The race object is new on each call, even for an id already used, so whatever a later
        // round still knows of earlier ones comes from the cache and not from this object.
        auto race = std::make_shared<RuntimeRace>(std::move(id), "RSR", "", nullptr);
        RaceBehavior& track = engine::SceneObject::Create("Track").AddComponent<RaceBehavior>();
        track.numberOfRunners = racers;
        std::vector<Character*> characters;
        for (int i = 0; i < racers; ++i) {
            engine::SceneObject& object = engine::SceneObject::Create("Racer" + std::to_string(i));
            Character& character = object.AddComponent<Character>();
            // The racer at index 0 is the player; the tests below count on it when they finish
            // `racers[0]`.
            character.isPlayer = i == 0;
            character.isRacing = true;
            track.charactersOnRace.emplace_back(&character);
            characters.push_back(&character);
        }
        // The empty resolution gives no racer a movement to play back. Nobody reaches the line
        // alone: a test decides the finishing order by calling `OnCharacterFinishRace` itself.
        track.SetDeterministicResolution({});
        // The track has to be the race's result, and the race the manager's `lastRace`, before
        // `StartRace`, which takes no argument and works on what the manager holds.
        race->SetResult(&track);
        manager->lastRace = race;
        manager->StartRace();
        return characters;
    }

    std::shared_ptr<RaceDataGenerator> catalogue;
    engine::SceneObject* parent = nullptr;
    RaceManager* manager = nullptr;
};

TEST_F(RaceManagerTest, TheCatalogueAnswersKnownIdsAndFallsBackToTheDefaultRace) {
    // Five rows make three entries: the second "meadow_1" is dropped, and the generated "hand"
    // gives way to the hand-made one.
    catalogue->Build(
        {HandMade("hand", 3), HandMade("Race31_M_Meadow", 6)},
        {Generated("meadow_1", "RR"), Generated("meadow_1", "SS"), Generated("hand", "CC")});
    ASSERT_EQ(catalogue->Races().size(), 3u) << "the first row of an id wins";
    std::vector<std::string> ids;
    for (const auto& [id, entry] : catalogue->RacesDictionary()) ids.push_back(id);
    // Hand-made rows come first, then generated ones, each in row order. It is not alphabetical
    // order, in which the capital R of "Race31_M_Meadow" would put it ahead of "hand".
    EXPECT_EQ(ids, (std::vector<std::string>{"hand", "Race31_M_Meadow", "meadow_1"}));
    std::shared_ptr<ARace> race;
    EXPECT_TRUE(manager->TryGetRaceFromId("meadow_1", race));
    EXPECT_EQ(race->Sequence(), "RR");
    EXPECT_TRUE(manager->TryGetRaceFromId("hand", race));
    EXPECT_NE(dynamic_cast<CustomRace*>(race.get()), nullptr) << "a hand-made race hides the other";
    // For an empty or unknown id the call answers false and still fills `race` with the default
    // race. A caller must therefore read the returned value: a non-null pointer does not mean the
    // id was found.
    for (const char* id : {"", "nowhere"}) {
        EXPECT_FALSE(manager->TryGetRaceFromId(id, race)) << id;
        ASSERT_NE(race, nullptr) << id;
        EXPECT_EQ(race->RaceId(), "Race31_M_Meadow") << id;
    }
    EXPECT_TRUE(manager->HasRemoteRaceData("hand"));
    EXPECT_FALSE(manager->HasRemoteRaceData(""));
}

TEST_F(RaceManagerTest, ACatalogueWithoutTheDefaultRaceAnswersFalseWithNoRaceAndSetsNothingUp) {
    catalogue->Build({}, {Generated("meadow_1", "RR")});
    std::shared_ptr<ARace> race;
    // The error count runs on across tests, so it is read beforehand and compared, not checked
    // against a fixed number.
    const uint64_t errors = engine::Log::ErrorCount();
    EXPECT_FALSE(manager->TryGetRaceFromId("nowhere", race));
    EXPECT_EQ(race, nullptr);
    EXPECT_GT(engine::Log::ErrorCount(), errors) << "the missing default race is logged";
    // No frame is run before the checks below: without even a default race, the set-up gives up
    // inside this call.
    manager->SetRace();
    EXPECT_FALSE(manager->IsSettingRace());
    EXPECT_TRUE(manager->LastSetRaceFailed());
    EXPECT_FALSE(RaceManager::WaitForRaceInitialization);
}

TEST_F(RaceManagerTest, TerrainsLengthsAndTimesDoneOfARace) {
    // Mixed case and a repeated R are deliberate inputs: lower-case letters count like capitals, a
    // terrain met twice is listed once, and the final x adds none to the four expected.
    catalogue->Build({HandMade("hand", 3)}, {Generated("mixed", "RsCfRx")});
    std::shared_ptr<ARace> mixed;
    manager->TryGetRaceFromId("mixed", mixed);
    EXPECT_EQ(mixed->GetRaceTerrains(),
              (std::set<TrackTerrain>{TrackTerrain::RUN, TrackTerrain::SWIM, TrackTerrain::CLIMB,
                                      TrackTerrain::FLY}));
    // Three letters give 50 and ten give 200, so a length is not a flat amount per letter. An
    // empty sequence gives 0.
    const std::pair<const char*, int64_t> lengths[] = {{"", 0}, {"RSr", 50}, {"RRSRRCRFRR", 200}};
    for (const auto& [sequence, length] : lengths) {
        EXPECT_EQ(RaceManager::GetRaceLength(sequence), length) << sequence;
    }
    std::shared_ptr<ARace> hand;
    manager->TryGetRaceFromId("hand", hand);
    // The count goes from -1 straight to 1: the first increment does not stop at 0, so code that
    // tests for a race never done must compare with -1 or with a value below 1.
    EXPECT_EQ(hand->TimesDone(), -1) << "never done";
    hand->IncrementRace();
    EXPECT_EQ(hand->TimesDone(), 1);
    hand->IncrementRace();
    EXPECT_EQ(hand->TimesDone(), 2);
    // The fallback of -5 differs from both a real count and the -1 of a race never done, so a
    // missing key could not pass for either.
    EXPECT_EQ(cache->GetInt("hand_rank", -5), 2) << "kept under the id and \"_rank\"";
}

TEST_F(RaceManagerTest, ASetUpWhoseTrackCannotBeBuiltEndsAndTheNextOneIsServed) {
    // A hand-made race while the manager holds no local data: its track cannot be built.
    catalogue->Build({HandMade("Race31_M_Meadow", 3)}, {});
    // This flag is static and outlives the manager. It is raised by hand here so that finding it
    // down afterwards proves the failed set-up lowered it.
    RaceManager::WaitForRaceInitialization = true;
    manager->SetRace();
    RunFrames(3);
    EXPECT_FALSE(manager->IsSettingRace());
    EXPECT_TRUE(manager->LastSetRaceFailed());
    EXPECT_EQ(manager->lastRace, nullptr) << "no race was placed";
    EXPECT_FALSE(RaceManager::WaitForRaceInitialization) << "the game's loading goes on";
    // A failure that left the manager marked as setting a race would block this second call. The
    // count of 2 below also shows that a set-up is counted even when it places no race.
    manager->SetRace();
    RunFrames(3);
    EXPECT_EQ(manager->NbTrophyRoadRacesPlayedToday(), 2) << "the second set-up was served";
    EXPECT_EQ(manager->NbTrophyRoadRacesPlayedSinceLastNewRace(), 2);
}

TEST_F(RaceManagerTest, ASetUpThatCannotResolveItsRaceSaysWhichAndTheNextOneIsServed) {
    // A letter that no terrain has: neither the track nor the resolution can be made of it.
    catalogue->Build({}, {Generated("Race31_M_Meadow", "RQR")});
    std::vector<std::string> errors;
    // The sink writes to `errors` by reference, so it is removed before that vector goes out of
    // scope. The filter on the emitter keeps errors logged by other systems from satisfying the
    // check: the manager itself has to name the race.
    const int sink = engine::Log::AddSink([&](const engine::LogEntry& entry) {
        if (entry.kind >= engine::LogKind::Error && entry.emitter == RaceManager::LOG_EMITTER)
            errors.emplace_back(entry.text);
    });
    manager->SetRace();
    RunFrames(3);
    engine::Log::RemoveSink(sink);
    EXPECT_FALSE(manager->IsSettingRace());
    EXPECT_TRUE(manager->LastSetRaceFailed());
    EXPECT_EQ(manager->lastRace, nullptr);
    // One matching entry is enough, since the manager may log more than one error for the same
    // failure.
    const bool named = std::any_of(errors.begin(), errors.end(), [](const std::string& text) {
        return text.find("Race31_M_Meadow") != std::string::npos;
    });
    EXPECT_TRUE(named) << "the race manager names the race it could not set up";
    manager->SetRace();
    RunFrames(3);
    EXPECT_EQ(manager->NbTrophyRoadRacesPlayedToday(), 2) << "the second set-up was served";
}

TEST_F(RaceManagerTest, CloseAllRacesStopsASetUpUnderWayAndLetsTheNextOneRun) {
    catalogue->Build({}, {Generated("Race31_M_Meadow", "RSR")});
    manager->useCustomSequence = true;  // a generated race under the parent, built at once
    manager->sequence = "RSR";
    manager->SetRace();
    // Called with no frame in between, so it meets the set-up before it has ended. It must clear
    // the setting state and remove what already hangs under `parent`, or the next `SetRace` would
    // find leftovers of the first.
    manager->CloseAllRaces();
    EXPECT_FALSE(manager->IsSettingRace());
    EXPECT_EQ(parent->GetTransform().ChildCount(), 0u) << "the race's container went with it";
    manager->SetRace();
    RunFrames(2);
    // The set-up that was cut short counts as well: one stopped and one served make 2.
    EXPECT_EQ(manager->NbTrophyRoadRacesPlayedToday(), 2);
}

TEST_F(RaceManagerTest, CountersCountEverySetUpAndANewDayResetsTheDailyOnes) {
    manager->SetNbTrophyRoadRacesPlayedToday(3);
    manager->SetNbEventRacesPlayedToday(2);
    manager->SetNbTrophyRoadRacesPlayedSinceLastNewRace(5);
    // The total is the sum of the two daily counters, 3 + 2 = 5; the count since the last new race
    // takes no part in it.
    EXPECT_EQ(manager->NbTotalRacesPlayedToday(), 5);
    manager->OnNewDay();
    EXPECT_EQ(manager->NbTrophyRoadRacesPlayedToday(), 0);
    EXPECT_EQ(manager->NbEventRacesPlayedToday(), 0);
    // This counter spans days, so the new day leaves it at 5 while both daily ones return to 0.
    EXPECT_EQ(manager->NbTrophyRoadRacesPlayedSinceLastNewRace(), 5);
    // Read from the cache and not from the manager, to show that the value is stored under its
    // key.
    EXPECT_EQ(cache->GetInt(RaceManager::NB_TROPHY_ROAD_RACES_SINCE_NEW_RACE_KEY), 5);
}

TEST_F(RaceManagerTest, FinishedRacersRankAboveRunningOnesAndKeepTheirFinishingOrder) {
    auto racers = Race(3);
    manager->UpdatePosition(false);
    for (Character* racer : racers) EXPECT_EQ(racer->currentPosition, 1) << "equal values tie";
    // A rank is one more than the number of racers ahead. With racer 2 home, the two others still
    // tie and share rank 2. Once racer 1 is home too, the ranks are 1, 2 and 3, and racer 0 comes
    // last without having finished.
    manager->OnCharacterFinishRace(*racers[2]);
    manager->UpdatePosition(false);
    EXPECT_EQ(racers[2]->currentPosition, 1);
    EXPECT_EQ(racers[0]->currentPosition, 2);
    EXPECT_EQ(racers[1]->currentPosition, 2);
    manager->OnCharacterFinishRace(*racers[1]);
    manager->UpdatePosition(false);
    EXPECT_EQ(racers[2]->currentPosition, 1);
    EXPECT_EQ(racers[1]->currentPosition, 2);
    EXPECT_EQ(racers[0]->currentPosition, 3);
}

TEST_F(RaceManagerTest, ThePlayerWinsFromThePodiumAndTheRaceEndsWithItsLastRacer) {
    // The minimum rank set below is 3 and counts as a win, so these two cases sit on either side
    // of the limit: third wins, fourth does not.
    const std::pair<int, bool> cases[] = {{3, true}, {4, false}};
    for (const auto& [rank, wins] : cases) {
        SCOPED_TRACE(rank);
        NewManager();
        auto racers = Race(5);
        Listener& listener = engine::New<Listener>();
        manager->OnCharacterRaceFinished.Add(&listener, &Listener::Finished);
        manager->OnRaceFinished.Add(&listener, &Listener::RaceOver);
        manager->WinCondition().SetMinRank(3);
        // Sends in `rank - 1` others first, so the player arrives exactly at `rank`. For rank 3
        // these are racers 1 and 2, then the player, and the loop further down brings in racers 3
        // and 4 to complete the five.
        for (int i = 1; i < rank; ++i) manager->OnCharacterFinishRace(*racers[size_t(i)]);
        manager->OnCharacterFinishRace(*racers[0]);
        EXPECT_EQ(manager->hasWon, wins);
        ASSERT_EQ(listener.finished.size(), 1u) << "the end of race opens once, for the player";
        EXPECT_EQ(listener.finished[0], racers[0]);
        EXPECT_EQ(listener.raceFinished, 0) << "the others still run to the line";
        EXPECT_TRUE(manager->IsRacing());
        for (size_t i = size_t(rank); i < racers.size(); ++i)
            manager->OnCharacterFinishRace(*racers[i]);
        EXPECT_EQ(listener.raceFinished, 1) << "the last arrival ends the race";
        EXPECT_FALSE(manager->IsRacing());
        EXPECT_EQ(manager->charactersInOrder.size(), racers.size());
        // Racer 1 is already home in both cases and the race is over, so this repeat must not add
        // a sixth entry to the order.
        manager->OnCharacterFinishRace(*racers[1]);
        EXPECT_EQ(manager->charactersInOrder.size(), racers.size()) << "a later arrival is ignored";
        manager->FinishRace();
        EXPECT_EQ(listener.raceFinished, 1) << "finishing twice does nothing";
        // The handlers come off before the race is closed, so nothing raised by the closing
        // reaches this round's listener.
        manager->OnCharacterRaceFinished.RemoveAllOf(&listener);
        manager->OnRaceFinished.RemoveAllOf(&listener);
        manager->CloseAllRaces();
    }
}

// The player's finish is a frame of the race: once its counts were saved and uploaded before, it
// writes them again, logs and hands the race to its end without allocating.
TEST_F(RaceManagerTest, APlayersFinishAllocatesNothingOnceItsKeysAreWarm) {
    size_t allocations = 0;
    // The first two rounds warm the keys and buffers, and the third is the one kept. All three use
    // the same race id, so they write the same cache entries.
    for (int round = 0; round < 3; ++round) {
        NewManager();
        auto racers = Race(3);
        manager->OnCharacterFinishRace(*racers[1]);
        {
            engine::testing::AllocationCounter counter;
            // The counter's scope holds this call alone. One racer is already home and one still
            // runs, so the measured finish neither opens the ranking nor ends the race.
            manager->OnCharacterFinishRace(*racers[0]);
            if (round == 2) allocations = counter.Count();
        }
        manager->OnCharacterFinishRace(*racers[2]);
        RunFrames(1, 0);
        Await(cache->SaveAndUpload());
        manager->CloseAllRaces();
        // Time passes between races, as in the game: the waits a round leaves (the upload's
        // 15-second quiet window, the race's own) and those earlier tests left end before the
        // next round, so the counted finish meets as many waits as the finishes that warmed it.
        RunSeconds(16, 0.5);
    }
    // Where allocations cannot be counted, the figure means nothing and the check is left out.
    if (engine::testing::AllocationCounter::Available()) EXPECT_EQ(allocations, 0u);
    // Each round adds one for the player's finish, not one per racer, and the new race object of
    // each round finds the earlier count through its id: three rounds make 3.
    EXPECT_EQ(manager->lastRace->TimesDone(), 3);
}

// A race played for the first time this session saves its counter for the first time at the
// player's finish: its entry and its marking for the upload were made as the race started.
TEST_F(RaceManagerTest, TheFinishOfARaceNotPlayedBeforeAllocatesNothingForItsCounter) {
    size_t allocations = 0;
    // `allocations` is overwritten in each round, so the value checked is that of "first_race".
    // The two "warm_up" rounds warm the shared code paths without touching that race's own
    // counter.
    for (const char* id : {"warm_up", "warm_up", "first_race"}) {
        NewManager();
        auto racers = Race(3, id);
        manager->OnCharacterFinishRace(*racers[1]);
        {
            engine::testing::AllocationCounter counter;
            manager->OnCharacterFinishRace(*racers[0]);
            allocations = counter.Count();
        }
        manager->OnCharacterFinishRace(*racers[2]);
        RunFrames(1, 0);
        Await(cache->SaveAndUpload());
        manager->CloseAllRaces();
    }
    // Counters are kept per id, so the two warm-up rounds do not show here: 1, not 3.
    EXPECT_EQ(manager->lastRace->TimesDone(), 1);
    EXPECT_EQ(cache->GetInt("first_race_rank", -1), 1);
    if (engine::testing::AllocationCounter::Available()) EXPECT_EQ(allocations, 0u);
}

// Either intro holds the screen awake; the end of the race, and only the end, gives the sleep
// time-out back to the system.
TEST_F(RaceManagerTest, TheScreenStaysAwakeFromTheIntroToTheEndOfTheRace) {
    // Pointers to members let both ways out of an intro go through the same checks.
    const std::pair<const char*, void (RaceManager::*)()> intros[] = {
        {"race", &RaceManager::StartRaceAfterIntro},
        {"tutorial race", &RaceManager::StartTutoRaceAfterIntro}};
    for (const auto& [name, intro] : intros) {
        SCOPED_TRACE(name);
        // The sleep state is static, so it is reset before each case and after the last; otherwise
        // one case's hold could make the next one pass, or reach another test.
        platform::ScreenSleep::Reset();
        NewManager();
        auto racers = Race(2);
        (manager->*intro)();
        RunFrames(1);
        EXPECT_TRUE(platform::ScreenSleep::IsKeptAwake());
        manager->OnCharacterFinishRace(*racers[0]);
        EXPECT_TRUE(platform::ScreenSleep::IsKeptAwake()) << "another racer still runs";
        manager->OnCharacterFinishRace(*racers[1]);
        EXPECT_FALSE(manager->IsRacing());
        EXPECT_FALSE(platform::ScreenSleep::IsKeptAwake());
        manager->CloseAllRaces();
    }
    platform::ScreenSleep::Reset();
}

TEST_F(RaceManagerTest, ABanListBansItsSkinsTokensAndTheGadgetsOfItsPools) {
    deterministic::SimulationDataGenerators gadgets;
    auto generators = gadgets.List();
    generators.insert(generators.begin(), std::make_shared<gamedata::RequirementsFactory>());
    gamedata::BalancingLoader loader(generators);
    loader.Start(gamedata::testing::ShippedDocument(
        {{"game_data.BAN_POOL", R"([{"BAN_POOL_ID":"ban_x","BAN_ITEM":"gadget_shoes"},)"
                                R"({"BAN_POOL_ID":"ban_x","BAN_ITEM":"skin_royal"},)"
                                R"({"BAN_POOL_ID":"ban_x","BAN_ITEM":"starter"},)"
                                R"({"BAN_POOL_ID":"ban_x","BAN_ITEM":"currency_softcurrency"},)"
                                R"({"BAN_POOL_ID":"ban_y","BAN_ITEM":"skin_blue"}])"},
         {"game_data.RECOMMENDED_GADGET_POOL",
          R"([{"POOL_ID":"starter","GADGET_ID":"gadget_wings"},)"
          R"({"POOL_ID":"starter","GADGET_ID":"gadget_gills"}])"}}));
    // Of the four rows of "ban_x", the skin goes to the first list and the shoes to the second.
    // "starter" names a recommended pool and is replaced by its wings and gills. The row of
    // "ban_y" must not show up, so "skin_blue" is absent.
    const auto [skins, banned] = RaceManager::GetBannedSkinAndGadgetPoolId("ban_x");
    EXPECT_EQ(skins, (std::vector<std::string>{"skin_royal"}));
    EXPECT_EQ(banned, (std::vector<std::string>{"gadget_shoes", "gadget_wings", "gadget_gills"}))
        << "the token, then the pool's gadgets; the currency is ignored";
    // An empty or unknown ban list bans nothing: both lists come back empty.
    for (const char* none : {"", "ban_missing"}) {
        const auto [noSkins, noGadgets] = RaceManager::GetBannedSkinAndGadgetPoolId(none);
        EXPECT_TRUE(noSkins.empty() && noGadgets.empty()) << none;
    }
}

}  // namespace
}  // namespace game
