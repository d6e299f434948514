/*
 * Builds the surroundings of an opponent test in layers and takes them down again in roughly the
 * reverse order. SetUp loads the tables first, because the perma-boost generator and the AI
 * manager are started on top of them. A test then sets the trophies and calls Generate, which
 * makes the racers, runs the manager over them and hands back the resulting list. The racers are
 * also remembered in the fixture so that TearDown can destroy them. The manager keeps its profile,
 * race and table in static members, which are cleared between tests.
 */
#pragma once
// The opponents as a race meets them: the shipped balancing and perma-boost tables loaded, the
// player's trophies in the typed inventory, an AI manager started on them and racers made from
// the champ prefab.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/addressables.h"
#include "engine/scene/scene_object.h"
#include "gamedata/game_curves.h"
#include "gamedata/gamedata_fixture.h"
#include "inventory/inventory_fixture.h"
#include "race/opponents/ai_data_generator.h"
#include "race/opponents/ai_manager.h"
#include "race/opponents/character_data.h"
#include "race/opponents/random_pickers.h"
#include "race/runtime/characters/race_character.h"
#include "race/simulation/permaboost/permaboost_tables.h"

namespace game::testing {

class OpponentsTest : public TypedInventoryTest {
protected:
    void SetUp() override {
        TypedInventoryTest::SetUp();
        // The edits are read here, once, so a derived fixture has to fill them before this SetUp
        // runs; adding one in a test body changes nothing.
        data = std::make_unique<gamedata::testing::LoadedGameData>(
            gamedata::testing::ShippedDocument(edits));
        // The perma-boost tables, as the game-data loader's simulation kinds make them.
        permaBoosts = std::make_shared<deterministic::PermaBoostDataGenerator>();
        permaBoosts->Initialize();
        permaBoosts->Register();
        engine::SceneObject& object = engine::SceneObject::Create("Opponents");
        ai = &object.AddComponent<AiManager>();
        ai->trophies = &CurrencyAsset("Trophies");
        ai->randomNameGenerator = engine::Resources::Load<RandomString>("Race/OpponentNames");
        ai->defaultProfileName = "ai_road";
        // Started last, once its currency, name list and default profile are assigned.
        ai->DoStart();
        _object = &object;
    }
    void TearDown() override {
        engine::Object::DestroyImmediate(_object);
        for (const auto& racer : racers) {
            // A test may have destroyed a racer already, so each reference is checked before it is
            // used.
            if (racer) engine::Object::DestroyImmediate(&racer->GetSceneObject());
        }
        AiManager::CurrentProfile.reset();
        AiManager::CurrentRace.reset();
        AiManager::AiDataGenerator.reset();
        permaBoosts.reset();
        data.reset();
        TypedInventoryTest::TearDown();
    }

    void SetTrophies(int32_t trophies) {
        // Grants the difference, so the argument is the total to end up with. Holding 100 and
        // asking for 30 passes -70.
        Grant({{"currency_trophies", trophies - Held("currency_trophies")}});
    }

    /// The player first (at the given training levels), then `opponents` racers.
    std::vector<engine::Ref<Character>> MakeRacers(int opponents, float playerLevel = 1) {
        std::vector<engine::Ref<Character>> made;
        // The bound is inclusive because index 0 is the player: five opponents make six racers.
        for (int i = 0; i <= opponents; ++i) {
            engine::SceneObject& object =
                engine::Addressables::Instantiate("race/characters/opponent");
            object.SetName(i == 0 ? "Player" : "Opponent " + std::to_string(i));
            Character* racer = object.GetComponent<Character>();
            racer->isPlayer = i == 0;
            auto record = std::make_shared<CharacterData>();
            // Every racer gets a record of its own, opponents included, with playerLevel in all
            // four terrains. GenerateRaceAI therefore starts from equal racers.
            record->SetLevels(playerLevel, playerLevel, playerLevel, playerLevel);
            racer->SetLinkedCharacterData(record);
            made.emplace_back(racer);
            // Kept a second time for TearDown; several calls in one test add up here, while the
            // returned list holds this call's racers alone.
            racers.emplace_back(racer);
        }
        return made;
    }

    std::vector<engine::Ref<Character>> Generate(const std::string& profileId, int opponents = 5,
                                                 float playerLevel = 1) {
        RaceAIParams params(MakeRacers(opponents, playerLevel), profileId, nullptr);
        ai->GenerateRaceAI(params);
        return params.characters;
    }

    std::vector<std::pair<std::string, std::string>> edits;
    std::unique_ptr<gamedata::testing::LoadedGameData> data;
    std::shared_ptr<deterministic::PermaBoostDataGenerator> permaBoosts;
    // Points at the component on _object, so it must not be used once TearDown has destroyed that
    // object.
    AiManager* ai = nullptr;
    std::vector<engine::Ref<Character>> racers;

private:
    engine::SceneObject* _object = nullptr;
};

}  // namespace game::testing
