// A race resolved by the simulation and played back on a track generated from the shipped meadow
// theme: every racer crosses every gate that starts a terrain segment at the time its timeline
// gives, within one frame, and the racers finish in the simulated order, on a fast machine and on
// a slow one alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/addressables.h"
#include "engine/assets/resources.h"
#include "engine/base/stable_sort.h"
#include "engine/camera/target_group.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/time/clock.h"
#include "race/generation/cameras/camera_generator.h"
#include "race/generation/track/race_theme.h"
#include "race/generation/track/runtime_race_generator.h"
#include "race/generation/waygates/way_gate.h"
#include "race/opponents/character_data.h"
#include "race/race_fixture.h"
#include "race/runtime/characters/character_events.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/race_manager.h"
#include "race/runtime/track/camera_manager.h"
#include "race/runtime/track/deterministic_character_movement.h"
#include "race/runtime/track/race_behavior.h"
#include "support/allocation_counter.h"
#include "support/engine_test.h"

namespace game {
namespace {

using deterministic::DeterministicCompetitorOutput;

/// Notes when its racer meets a terrain change and when it finishes.
class Witness : public engine::Object {
public:
    void OnTerrain(RaceTerrainEvent&) {
        terrainTimes.push_back(static_cast<float>(engine::Clock::Time()) - start);
    }
    void OnFinish() { finishers->push_back(index); }

    int32_t index = 0;
    float start = 0;
    std::vector<float> terrainTimes;
    std::vector<int32_t>* finishers = nullptr;
};

class PlaybackTest : public engine::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Addressables::Instantiate("race/generation/terrain_wrapper");
        theme = engine::Resources::Load<RaceTheme>("RaceThemes/Meadow");
        ASSERT_NE(theme, nullptr);
        manager = &engine::SceneObject::Create("Race").AddComponent<RaceManager>();
    }

    RaceBehavior* Generate(const std::string& sequence, int racers) {
        return testing::GenerateRace(generator, sequence, theme, racers);
    }

    std::vector<engine::Ref<Character>> Racers(const std::vector<float>& runSpeeds) {
        std::vector<engine::Ref<Character>> racers;
        for (size_t i = 0; i < runSpeeds.size(); ++i) {
            const float n = float(i);
            const auto data = testing::Speeds(runSpeeds[i], 4 + n, 3 + 0.5f * n, 6 - n);
            racers.emplace_back(&testing::MakeRacer(int(i), data));
        }
        return racers;
    }

    /// The time of every entry that starts a new terrain segment, per racer.
    static std::vector<float> SegmentStarts(
        const std::vector<DeterministicCompetitorOutput>& line) {
        std::vector<float> starts;
        for (size_t i = 1; i < line.size(); ++i) {
            if (line[i].TerrainData != line[i - 1].TerrainData) starts.push_back(line[i].Time);
        }
        return starts;
    }

    RuntimeRaceGenerator generator;
    RaceTheme* theme = nullptr;
    RaceManager* manager = nullptr;
};

TEST_F(PlaybackTest, EveryRacerCrossesEachSegmentStartOnTimeAndFinishesInTheSimulatedOrder) {
    const std::string sequence = "RRSRRCRFRR";
    const double frameRates[] = {60, 20};
    for (const double fps : frameRates) {
        SCOPED_TRACE(fps);
        RaceBehavior* track = Generate(sequence, 4);
        ASSERT_NE(track, nullptr);
        auto racers = Racers({7, 6.2f, 5.5f, 8});
        track->SetRace(racers);
        ASSERT_EQ(track->charactersOnRace.size(), 4u);

        std::vector<std::shared_ptr<CharacterData>> data;
        for (const auto& racer : racers) data.push_back(racer->LinkedCharacterData());
        RaceOutput output = manager->GetRaceOutput(sequence, data);
        ASSERT_EQ(output.size(), 4u);

        std::vector<int32_t> finishers;
        std::vector<Witness*> witnesses;
        for (const auto& racer : racers) {
            Witness& witness = engine::New<Witness>();
            witness.SetOwner(&racer->GetSceneObject());
            witness.index = racer->characterID;
            witness.start = static_cast<float>(engine::Clock::Time());
            witness.finishers = &finishers;
            racer->EventBus().AddListener(&witness, &Witness::OnTerrain);
            racer->onCharacterFinishedRace.Add(&witness, &Witness::OnFinish);
            witnesses.push_back(&witness);
        }
        track->SetDeterministicResolution(output);
        track->StartRace();

        float longest = 0;
        for (const auto& [index, line] : output) longest = std::max(longest, line.back().Time);
        const double delta = 1.0 / fps;
        RunSeconds(longest + 1, delta);

        for (const auto& [index, line] : output) {
            SCOPED_TRACE(index);
            const std::vector<float> expected = SegmentStarts(line);
            const std::vector<float>& seen = witnesses[size_t(index)]->terrainTimes;
            ASSERT_GE(seen.size(), expected.size());
            // Each segment start is a terrain change; others (the start gate, a visual change
            // before the finish) may come besides, so each expected time is found in order.
            size_t at = 0;
            for (const float time : expected) {
                while (at < seen.size() && seen[at] < time - 1e-4f) ++at;
                ASSERT_LT(at, seen.size()) << "no crossing at " << time;
                EXPECT_LE(seen[at] - time, delta + 1e-4) << "late at " << time;
                ++at;
            }
            const auto* movement = racers[size_t(index)]->deterministicCharacterMovement.Get();
            EXPECT_NEAR(movement->RaceCompletion(), 1, 1e-4f);
        }

        std::vector<int32_t> simulated;
        for (const auto& [index, line] : output) simulated.push_back(index);
        engine::StableSort(simulated, [&output](int a, int b) {
            return output.at(a).back().Time < output.at(b).back().Time;
        });
        EXPECT_EQ(finishers, simulated);

        track->CloseRace();
        EXPECT_TRUE(track->charactersOnRace.empty());
        engine::Object::DestroyImmediate(&track->GetSceneObject());
        for (auto& racer : racers) engine::Object::DestroyImmediate(&racer->GetSceneObject());
    }
}

TEST_F(PlaybackTest, AClosedRaceFiresNothingMoreAndARacerWithoutPlaybackHasNoCompletion) {
    const std::string sequence = "RSR";
    RaceBehavior* track = Generate(sequence, 2);
    ASSERT_NE(track, nullptr);
    auto racers = Racers({6, 6});
    track->SetRace(racers);
    std::vector<std::shared_ptr<CharacterData>> data{racers[0]->LinkedCharacterData(),
                                                     racers[1]->LinkedCharacterData()};
    RaceOutput output = manager->GetRaceOutput(sequence, data);
    // Only racer 0 plays back: racer 1 stands for a power-grind opponent without a timeline.
    output.erase(1);
    std::vector<int32_t> finishers;
    Witness& witness = engine::New<Witness>();
    witness.SetOwner(&racers[0]->GetSceneObject());
    witness.finishers = &finishers;
    racers[0]->onCharacterFinishedRace.Add(&witness, &Witness::OnFinish);
    track->SetDeterministicResolution(output);
    track->StartRace();
    EXPECT_EQ(racers[1]->deterministicCharacterMovement->RaceCompletion(), 0)
        << "a racer that plays nothing back has run no share of the race, not a NaN";
    RunSeconds(1);
    const auto* movement = racers[0]->deterministicCharacterMovement.Get();
    const float progress = movement->RaceProgress;
    EXPECT_GT(progress, 0);
    track->CloseRace();
    RunSeconds(output.at(0).back().Time + 1);
    EXPECT_EQ(movement->RaceProgress, progress) << "the playback stopped where it stood";
    EXPECT_TRUE(finishers.empty()) << "the finish of a closed race never fires";
}

TEST_F(PlaybackTest, PlacedRacersGetTheFreeCamerasAndTheIntroductionTurnsFromTheFinishToThePlayer) {
    RaceBehavior* track = Generate("RSCFR", 3);
    ASSERT_NE(track, nullptr);
    ASSERT_TRUE(track->cameraSwitch);
    ASSERT_GE(track->cameraSwitch->cameraSets.size(), 2u);
    ASSERT_TRUE(track->introductionCameraParameters);
    track->cameraSwitch->SetCameraSet(1);
    track->GetSceneObject().SetActive(false);
    auto racers = Racers({6, 6, 6});
    std::swap(racers[0], racers[1]);  // the player races on lane 1
    track->SetRace(racers);

    EXPECT_TRUE(track->cameraSwitch->cameraSets[0]->ActiveSelf());
    EXPECT_FALSE(track->cameraSwitch->cameraSets[1]->ActiveSelf());
    ASSERT_FALSE(track->targetGroups.empty());
    const auto& framed = track->targetGroups.front()->targets;
    ASSERT_EQ(framed.size(), 4u) << "the three racers and the finish";
    EXPECT_EQ(framed.back().target.Get(), &track->wayGates.back()->GetTransform());
    const IntroductionCameraParameters& intro = *track->introductionCameraParameters;
    const float introLength =
        std::max(intro.lerpEndWeightIntro.Duration(), intro.lerpPlayerWeightIntro.Duration());
    ASSERT_GT(introLength, 0);
    EXPECT_FLOAT_EQ(framed[3].weight, intro.lerpEndWeightIntro.Evaluate(0));
    EXPECT_FLOAT_EQ(framed[1].weight, intro.lerpPlayerWeightIntro.Evaluate(0));

    // The weights wait while the track is hidden, then follow their curves to their ends.
    RunSeconds(introLength + 1);
    EXPECT_FLOAT_EQ(framed[3].weight, intro.lerpEndWeightIntro.Evaluate(0));
    track->GetSceneObject().SetActive(true);
    RunSeconds(introLength + 0.5);
    EXPECT_FLOAT_EQ(framed[3].weight,
                    intro.lerpEndWeightIntro.Evaluate(intro.lerpEndWeightIntro.Duration()));
    EXPECT_FLOAT_EQ(framed[1].weight,
                    intro.lerpPlayerWeightIntro.Evaluate(intro.lerpPlayerWeightIntro.Duration()));
    EXPECT_EQ(framed[0].weight, 0) << "opponents keep no weight";

    track->StartRace();
    ASSERT_EQ(track->targetGroups.front()->targets.size(), 3u) << "the finish leaves the group";
    EXPECT_EQ(track->targetGroups.front()->targets[1].weight, 1);
    engine::Object::DestroyImmediate(&track->GetSceneObject());
    RunFrames(2);
}

TEST_F(PlaybackTest, TheFollowCameraTakesThePlayersTerrainAsThePlayerEntersIt) {
    const std::string sequence = "RSCFR";
    RaceBehavior* track = Generate(sequence, 2);
    ASSERT_NE(track, nullptr);
    ASSERT_TRUE(track->followCamera);
    FollowCameraHandler& follow = *track->followCamera;
    // The opponent is far faster: were its terrains to move the camera, it would run ahead of
    // the player's.
    auto racers = Racers({4, 12});
    racers[1]->LinkedCharacterData()->SetSpeed(12, 12, 12, 12);
    track->SetRace(racers);
    std::vector<std::shared_ptr<CharacterData>> data{racers[0]->LinkedCharacterData(),
                                                     racers[1]->LinkedCharacterData()};
    const RaceOutput output = manager->GetRaceOutput(sequence, data);
    track->SetDeterministicResolution(output);
    track->StartRace();

    auto shown = [&follow]() -> TrackTerrain {
        const CameraTerrain* entry = follow.CurrentCamTerrain();
        return entry && entry->terrainType ? entry->terrainType->terrain : TrackTerrain::NONE;
    };
    // The follow set is hidden while the free cameras film, so its handler shows none until
    // the player's first terrain gate.
    std::vector<TrackTerrain> seen;
    const float longest = std::max(output.at(0).back().Time, output.at(1).back().Time);
    for (double t = 0; t < longest + 1; t += 1.0 / 60) {
        RunFrames(1);
        const TrackTerrain now = shown();
        if (now != TrackTerrain::NONE && (seen.empty() || now != seen.back())) seen.push_back(now);
    }
    const std::vector<TrackTerrain> expected{TrackTerrain::RUN, TrackTerrain::SWIM,
                                             TrackTerrain::CLIMB, TrackTerrain::FLY,
                                             TrackTerrain::RUN};
    EXPECT_EQ(seen, expected);
    for (const CameraTerrain& entry : follow.virtualCameras) {
        if (entry.camera)
            EXPECT_EQ(entry.camera->ActiveSelf(), &entry == follow.CurrentCamTerrain());
    }
}

/// Notes, in room it has ahead, the terrain of each terrain event and each gate's unequip; armed
/// with a gate, it has its racer reach that gate from inside its first terrain delivery.
class GateListener : public engine::Object {
public:
    void OnTerrain(RaceTerrainEvent& event) {
        const TrackTerrain before = event.terrain;
        if (WayGate* gate = nested) {
            nested = nullptr;
            movement->OnWayGateReached(*gate);
        }
        terrains.push_back(before);
        if (event.terrain != before) changedUnderListener = true;
    }
    void OnUnequip(UnequipGadgetEvent& event) { unequips.push_back(event.terrain); }

    std::vector<TrackTerrain> terrains;
    std::vector<deterministic::DeterministicTerrain> unequips;
    DeterministicCharacterMovement* movement = nullptr;
    WayGate* nested = nullptr;
    bool changedUnderListener = false;
};

// The listeners are plain functions, which the bus copies without the heap, so that the count
// below is the gate's own.
GateListener* gateListeners[2] = {};
template <size_t N>
void HearTerrain(RaceTerrainEvent& event) {
    gateListeners[N]->OnTerrain(event);
}
template <size_t N>
void HearUnequip(UnequipGadgetEvent& event) {
    gateListeners[N]->OnUnequip(event);
}

// A gate that changes the terrain tells the racer's bus its terrain (and, at the gate that ends
// a terrain's look, an unequip), the player's and an opponent's alike, on the heap only the first
// time; an event sent again from inside a delivery does not change the one being delivered.
TEST_F(PlaybackTest, AGateReachedTellsItsTerrainWithoutAllocatingOnceItsEventsAreMade) {
    RaceBehavior* track = Generate("RSCFS", 2);
    ASSERT_NE(track, nullptr);
    auto racers = Racers({6, 6});
    track->SetRace(racers);
    std::vector<WayGate*> gates;
    std::vector<TrackTerrain> expected;
    size_t visualEnds = 0;
    for (const auto& gate : track->wayGates) {
        if (!gate || !gate->changeTerrain || !gate->terrainType || gate->gateType == GateType::End)
            continue;
        gates.push_back(gate.Get());
        expected.push_back(gate->terrainType->terrain);
        if (gate->gateType == GateType::VisualEndTerrainChange) ++visualEnds;
    }
    ASSERT_GE(gates.size(), 4u);
    ASSERT_GE(visualEnds, 1u) << "a race that ends off the run track ends its look at a gate";
    std::vector<GateListener*> listeners;
    for (const auto& racer : racers) {
        GateListener& listener = engine::New<GateListener>();
        listener.SetOwner(&racer->GetSceneObject());
        listener.movement = racer->deterministicCharacterMovement.Get();
        listener.terrains.reserve(4 * gates.size());
        listener.unequips.reserve(4 * gates.size());
        gateListeners[listeners.size()] = &listener;
        listeners.push_back(&listener);
    }
    auto listen = [](Character& racer, void (*terrain)(RaceTerrainEvent&),
                     void (*unequip)(UnequipGadgetEvent&)) {
        racer.EventBus().AddListener<RaceTerrainEvent>({engine::Forever, terrain});
        racer.EventBus().AddListener<UnequipGadgetEvent>({engine::Forever, unequip});
    };
    listen(*racers[0], &HearTerrain<0>, &HearUnequip<0>);
    listen(*racers[1], &HearTerrain<1>, &HearUnequip<1>);
    auto reachAll = [&] {
        for (size_t i = 0; i < racers.size(); ++i) {
            for (WayGate* gate : gates) listeners[i]->movement->OnWayGateReached(*gate);
        }
    };
    reachAll();
    if (engine::testing::AllocationCounter::Available()) {
        engine::testing::AllocationCounter counter;
        reachAll();
        EXPECT_EQ(counter.Count(), 0u);
    }
    for (GateListener* listener : listeners) {
        std::vector<TrackTerrain> twice = expected;
        twice.insert(twice.end(), expected.begin(), expected.end());
        EXPECT_EQ(listener->terrains, twice);
        EXPECT_EQ(listener->unequips.size(), 2 * visualEnds);
    }

    // The opponent's first gate, reached again from inside the delivery of its second.
    GateListener& opponent = *listeners[1];
    opponent.terrains.clear();
    opponent.nested = gates[0];
    opponent.movement->OnWayGateReached(*gates[1]);
    EXPECT_EQ(opponent.terrains, (std::vector<TrackTerrain>{expected[0], expected[1]}));
    EXPECT_FALSE(opponent.changedUnderListener);
}

TEST_F(PlaybackTest, ATrackCutForMoreLanesThanRacersPlacesOnlyTheRacersItHas) {
    RaceBehavior* track = Generate("RSR", 6);
    ASSERT_NE(track, nullptr);
    auto racers = Racers({6, 7});
    track->SetRace(racers);
    EXPECT_EQ(track->numberOfRunners, 2);
    EXPECT_EQ(track->charactersOnRace.size(), 2u);
    EXPECT_EQ(racers[0]->characterID, 0);
    EXPECT_EQ(racers[1]->characterID, 1);
}

TEST_F(PlaybackTest, TheRecommendationListsTheFastestLoneRaceFirst) {
    auto slow = std::make_shared<CharacterData>();
    slow->SetSpeed(5, 5, 5, 5);
    auto fast = std::make_shared<CharacterData>();
    fast->SetSpeed(8, 8, 8, 8);
    const auto results = manager->GetRecommendedRaceOutput("RSR", {slow, fast});
    ASSERT_EQ(results.size(), 2u);
    EXPECT_LT(results[0].RaceTime, results[1].RaceTime);
    // Alone on a 60-long track at 8, then at 5.
    EXPECT_NEAR(results[0].RaceTime, 60.0f / 8, 0.05f);
    EXPECT_NEAR(results[1].RaceTime, 60.0f / 5, 0.05f);
}

}  // namespace
}  // namespace game
