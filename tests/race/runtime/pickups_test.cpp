// Power-grind pick-ups: the layout of chunks at a gate, patrols, coins counted with the
// collector's multiplier, the doubler and the magnet, and the racers' race modifiers.
#include <gtest/gtest.h>

#include "engine/assets/addressables.h"
#include "engine/assets/resources.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "gadgets/equipment.h"
#include "race/opponents/character_data.h"
#include "race/runtime/characters/character_effects.h"
#include "race/runtime/characters/character_events.h"
#include "race/runtime/characters/character_modifier.h"
#include "race/runtime/characters/character_movement.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/collectibles/race_collectibles.h"
#include "race/simulation/modifiers/display_modifiers.h"
#include "support/engine_test.h"

namespace game {
namespace {

using PickupsTest = engine::testing::EngineTest;
using namespace collectibles;

// Spawns a fresh, active racer from the opponent prefab. The reference points at a component of
// the spawned scene object, so it is valid only while that object lives, and the prefab must carry
// a Character because the result is not checked for null.
Character& NewRacer() {
    engine::SceneObject& object = engine::Addressables::Instantiate("race/characters/opponent");
    object.SetActive(true);
    return *object.GetComponent<Character>();
}

TEST_F(PickupsTest, AChunksCellsSpreadAcrossTheTrackAndAlongIt) {
    auto& chunk = engine::New<Chunk>();
    // Three columns by four rows. Ids count across a row first, so id = row * 3 + column, and id 4
    // would be the middle cell of the second row.
    chunk.size = {3, 4};
    const float width = 6;
    // The edges are passed as 3 and -3, so the three columns sit a step of 6 / 2 = 3 apart and run
    // from the positive side to the negative: 3, 0, -3.
    EXPECT_EQ(chunk.PositionFromID(0, width / 2, -width / 2, Chunk::betweenSize).x, 3);
    EXPECT_EQ(chunk.PositionFromID(1, width / 2, -width / 2, Chunk::betweenSize).x, 0);
    EXPECT_EQ(chunk.PositionFromID(2, width / 2, -width / 2, Chunk::betweenSize).x, -3);
    for (int row = 0; row < 4; ++row) {
        // The first cells of the rows are ids 0, 3, 6 and 9, expected at z 0, 2, 4 and 6. The
        // first row lies right at the gate.
        EXPECT_EQ(chunk.PositionFromID(row * 3, width / 2, -width / 2, Chunk::betweenSize).z,
                  row * 2.0f);
    }
    // A grid of one column or one row still places its pieces, in the middle and at the gate.
    chunk.size = {1, 1};
    // One column leaves no gap to divide the width by, so the piece is expected halfway between 3
    // and -3, with finite coordinates.
    EXPECT_EQ(chunk.PositionFromID(0, 3, -3, 2), glm::vec3(0, 0, 0));
}

TEST_F(PickupsTest, APatrolStartsAtItsPingPongPlaceAndSlidesBetweenTheEdges) {
    auto* patrol = engine::Resources::Load<PatrolPlacableBehaviour>("Race/Patrol");
    ASSERT_NE(patrol, nullptr);
    auto& chunk = engine::New<Chunk>();
    chunk.size = {2, 2};
    engine::SceneObject& left = engine::SceneObject::Create("Left");
    left.GetTransform().SetPosition({3, 0, 0});
    // Set-up is checked before a frame has run, so the starting place has to come from the call
    // itself. Piece 0 stays on the edge at 3, while piece 1 below is put at -3 and must end up at
    // 0.
    patrol->SetUpBehaviour(left, chunk, 0, -3, 3);
    EXPECT_FLOAT_EQ(left.GetTransform().Position().x, 3);
    engine::SceneObject& middle = engine::SceneObject::Create("Middle");
    middle.GetTransform().SetPosition({-3, 0, 0});
    patrol->SetUpBehaviour(middle, chunk, 1, -3, 3);
    EXPECT_FLOAT_EQ(middle.GetTransform().Position().x, 0);
    auto* controller = middle.GetComponent<PatrolPlacableBehaviourController>();
    ASSERT_NE(controller, nullptr);
    // A quarter of a second is short enough that the piece is still on its first leg, so the sign
    // of x tells the direction it set off in.
    RunSeconds(0.25);
    EXPECT_LT(middle.GetTransform().Position().x, 0);  // the first leg goes left
    RunSeconds(1.5);
    EXPECT_GT(middle.GetTransform().Position().x, -3);
    EXPECT_GE(middle.GetTransform().Position().x, -3.001f);
    // Deactivating the piece has to take the patrol controller off it as well. The check comes a
    // frame later, which leaves room for a removal that is not immediate.
    middle.SetActive(false);
    RunFrames(1);
    EXPECT_EQ(middle.GetComponent<PatrolPlacableBehaviourController>(), nullptr);
    // 5 is halfway from 0 to 10, so the result is halfway from 100 to 200.
    EXPECT_FLOAT_EQ(PatrolPlacableBehaviour::Remap(5, 0, 10, 100, 200), 150);
}

TEST_F(PickupsTest, ACoinIsWorthItsValueTimesTheMultiplierHalvesToEven) {
    // Pairs of multiplier and expected amount for a coin of value 1. The ties show the rounding:
    // 1.5 goes up to 2, 2.5 goes down to 2 and 3.5 goes up to 4. Rounding halves upwards would
    // give 3 for 2.5, and cutting off the fraction would give 1 for 1.5.
    const std::pair<float, int> cases[] = {{2, 2}, {1.5f, 2}, {2.5f, 2}, {1, 1}, {3.5f, 4}};
    for (const auto& [multiplier, amount] : cases) {
        EXPECT_EQ(CurrencyCollectibleController::Amount(multiplier, 1), amount) << multiplier;
    }
}

TEST_F(PickupsTest, TouchingACoinCountsItOnceAndTheDoublerCountsTwiceForItsTime) {
    Character& racer = NewRacer();
    auto* collector = racer.GetComponent<CharacterCollector>();
    ASSERT_NE(collector, nullptr);
    engine::SceneObject& coin = engine::Addressables::Instantiate("race/collectibles/coin");
    coin.SetActive(true);
    auto& collider = *coin.GetComponent<engine::physics::Collider>();
    // The contact is delivered by hand, so exactly one touch happens, whatever the physics step
    // does.
    collector->OnTriggerEnter(collider);
    const auto* placable = engine::Resources::Load<Placable>("Race/Placables/Coin");
    // Counts are keyed by the placable asset's address, so this relies on loading the same path
    // giving the same object the coin refers to. A coin that was not counted makes at() throw.
    EXPECT_EQ(collector->CollectedPlacables().at(placable), 1);
    // A picked-up coin leaves the collectible layer, so a magnet does not catch it again.
    EXPECT_EQ(coin.Layer(), 0);

    auto* doubler =
        engine::Resources::Load<DoubleCollectibleCharacterEffect>("Race/Effects/Doubler");
    ASSERT_NE(doubler, nullptr);
    auto& effects = *racer.GetComponent<CharacterEffectController>();
    std::vector<bool> announced;
    racer.EventBus().AddListener<CharacterEffectEvent>(
        {&racer, "fx",
         [&announced](CharacterEffectEvent& event) { announced.push_back(event.added); }});
    // The second equip comes while the first is still running. It must restart the effect and not
    // stack it: the multiplier stays 2, not 4, and one effect is listed.
    doubler->Equip(effects);
    doubler->Equip(effects);
    EXPECT_FLOAT_EQ(collector->CollectorMultiplier().Value(), 2);
    EXPECT_EQ(effects.CharacterEffects().size(), 1u);
    // Stops half a second before the end, then runs one second more to half a second past it, so
    // small frame-time errors cannot tip either check.
    RunSeconds(doubler->Duration() - 0.5);
    EXPECT_TRUE(effects.Has(*doubler));
    RunSeconds(1);
    EXPECT_FALSE(effects.Has(*doubler));
    EXPECT_FLOAT_EQ(collector->CollectorMultiplier().Value(), 1);
    // In order: the first equip adds, the second removes the running effect and adds it anew, and
    // the expiry removes it. A restart is thus announced as a removal followed by an addition.
    EXPECT_EQ(announced, (std::vector<bool>{true, false, true, false}));
}

TEST_F(PickupsTest, TheMagnetPullsNearbyPiecesUntilCollectedAndEndsWithTheRacer) {
    Character& racer = NewRacer();
    auto& effects = *racer.GetComponent<CharacterEffectController>();
    auto* magnet = engine::Resources::Load<MagnetCharacterEffect>("Race/Effects/Magnet");
    ASSERT_NE(magnet, nullptr);
    engine::SceneObject& near = engine::Addressables::Instantiate("race/collectibles/coin");
    near.SetActive(true);
    // The two coins differ only in distance, so the magnet's reach alone decides that the one at 4
    // is caught and the one at 40 is not.
    near.GetTransform().SetPosition({4, 0, 0});
    engine::SceneObject& far = engine::Addressables::Instantiate("race/collectibles/coin");
    far.SetActive(true);
    far.GetTransform().SetPosition({40, 0, 0});
    magnet->Equip(effects);
    RunFrames(3);
    EXPECT_EQ(magnet->CaughtCount(effects), 1u);
    EXPECT_LT(near.GetTransform().Position().x, 4);
    // Compared exactly, because a coin out of reach must not be moved at all.
    EXPECT_EQ(far.GetTransform().Position().x, 40);
    // A second magnet restarts the effect and keeps the pieces already flying in.
    magnet->Equip(effects);
    RunFrames(1);
    EXPECT_EQ(magnet->CaughtCount(effects), 1u);
    // Raises the collected event directly, without waiting for the coin to reach the racer. The
    // magnet has to let go of the coin inside that call, since no frame runs before the count is
    // read.
    near.GetComponent<CollectibleController>()->collectedEvent.Invoke();
    EXPECT_EQ(magnet->CaughtCount(effects), 0u);
    // Clearing takes the effect off the racer at once, while the pulling gets two frames to wind
    // down before it is checked.
    effects.ClearGearEffects();
    EXPECT_FALSE(effects.Has(*magnet));
    RunFrames(2);
    EXPECT_FALSE(magnet->IsPulling(effects));
}

TEST_F(PickupsTest, ChunkTablesAnswerTheLongestLengthThatFits) {
    auto& table = engine::New<ChunkTable>();
    auto& one = engine::New<Chunk>();
    one.length = 1;
    auto& three = engine::New<Chunk>();
    three.length = 3;
    // The chunk of length 3 is listed twice on purpose: the answer for 5 holds it once, so
    // duplicates are folded.
    table.chunks = {&one, &three, &three};
    // Lengths 1 and 3 both fit into 5, but only chunks of the longest fitting length are returned.
    // For 2 the longer chunk drops out and length 1 is the best left. Zero and negative lengths
    // fit nothing and give an empty list.
    EXPECT_EQ(table.GetPossibleChunks(5), (std::vector<Chunk*>{&three}));
    EXPECT_EQ(table.GetPossibleChunks(2), (std::vector<Chunk*>{&one}));
    EXPECT_TRUE(table.GetPossibleChunks(0).empty());
    EXPECT_TRUE(table.GetPossibleChunks(-1).empty());
    auto& placable = engine::New<Placable>();
    // The "none" entry serves as the fallback. Swim has an entry of its own and uses it, fly has
    // none and gets the coin, and a placable without entries answers with no value.
    placable.gameObjectByTerrain["none"] = "race/collectibles/coin";
    placable.gameObjectByTerrain["swim"] = "race/collectibles/magnet";
    EXPECT_EQ(placable.GetPlacableObject(TrackTerrain::SWIM), "race/collectibles/magnet");
    EXPECT_EQ(placable.GetPlacableObject(TrackTerrain::FLY), "race/collectibles/coin");
    EXPECT_FALSE(engine::New<Placable>().GetPlacableObject(TrackTerrain::RUN).has_value());
}

// ---- Race modifiers ----

std::shared_ptr<Equipment> Gadget(int id) {
    // Only the id and the name made from it differ between gadgets, so id 1 becomes "gadget_1";
    // the other texts stay empty.
    return std::make_shared<Equipment>(id, "gadget_" + std::to_string(id), nullptr, "", "", "", "",
                                       "", false, "", "");
}

// T is the concrete modifier and has to be constructible from the parameters, a weak catalogue
// pointer and a value of type V. The catalogue pointer passed is empty, so locking it yields null.
template <class T, class V>
std::shared_ptr<events::Modifier> Make(V value, std::shared_ptr<Equipment> gadget,
                                       events::ModifierBonusType type) {
    events::ModifierConstructorParameters parameters;
    parameters.Id = "m";
    parameters.BonusType = type;
    parameters.Equipments = {gadget};
    return std::make_shared<T>(parameters, std::weak_ptr<const GadgetCatalogue>{}, value);
}

TEST_F(PickupsTest, AnEmptyOrWeightlessPoolGivesNoModifier) {
    EXPECT_FALSE(CharacterModifier::PickFromPool({}).has_value());
    // Entries with zero or negative weight can never be drawn, so a pool holding nothing else
    // behaves like an empty one. In the next check "b" is the sole entry with a positive weight,
    // which makes the draw certain despite its randomness.
    EXPECT_FALSE(CharacterModifier::PickFromPool({{"a", 0}, {"b", -1}}).has_value());
    EXPECT_EQ(CharacterModifier::PickFromPool({{"a", 0}, {"b", 3}}), "b");
    EXPECT_EQ(CharacterModifier::ComputeModifierValue(8, 1.5f, 2, events::ModifierBonusType::Speed),
              4);
    // With the same base and factor, lowering the third argument from 2 to 1 takes the result from
    // 4 to 0.
    EXPECT_EQ(CharacterModifier::ComputeModifierValue(8, 1.5f, 1, events::ModifierBonusType::Speed),
              0);
}

// An opponent's record holds the perk drawn for it by a perk-choice event's set-up; outside such
// an event's race the record is not read, and the racer races without a modifier.
TEST_F(PickupsTest, AnOpponentsRecordedPerkIsNotWornOutsideAnEventRace) {
    Character& racer = NewRacer();
    auto data = std::make_shared<CharacterData>();
    data->chosenModifier =
        Make<events::SpeedModifier>(1.4f, Gadget(1), events::ModifierBonusType::Speed);
    racer.SetLinkedCharacterData(data);
    auto& modifier = *racer.GetComponent<CharacterModifier>();
    // Updated twice, so that a repeated update is also shown to add nothing from the record.
    modifier.UpdateModifiers();
    modifier.UpdateModifiers();
    EXPECT_TRUE(modifier.AllModifiers().empty());
}

}  // namespace
}  // namespace game
