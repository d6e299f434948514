// Drawing the five opponents of a race with their gadgets, beside copying five racer records.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/managers/test_game_manager.h"
#include "engine/assets/addressables.h"
#include "engine/assets/resources.h"
#include "engine/reflect/json.h"
#include "engine/render/asset_paths.h"
#include "engine/scene/scene_object.h"
#include "engine/time/random.h"
#include "gadgets/equipment_manager.h"
#include "gamedata/game_data_loader.h"
#include "gamedata/requirements/requirements_factory.h"
#include "gamedata/tables/race_tables.h"
#include "localserver/http_message.h"
#include "localserver/remote_settings.h"
#include "race/opponents/ai_manager.h"
#include "race/opponents/random_pickers.h"
#include "race/runtime/characters/race_character.h"
#include "race/runtime/race.h"
#include "race/runtime/race_manager.h"
#include "gadgets/simulation_data_generators.h"

namespace game {
namespace {

/// The shipped balancing with the gadget catalogue, a started gadget manager and AI manager,
/// and six racers, the player first.
struct Field {
    deterministic::SimulationDataGenerators generators;
    std::shared_ptr<gamedata::RequirementsFactory> requirements =
        std::make_shared<gamedata::RequirementsFactory>();
    std::unique_ptr<gamedata::BalancingLoader> loader;
    AiManager* ai = nullptr;
    std::vector<engine::Ref<Character>> racers;
    /// A road race whose recommended gadgets come from a lone race of each gadget.
    std::shared_ptr<ARace> mixed;

    Field() {
        localserver::RemoteSettings settings(engine::render::AssetPath("remote"));
        localserver::Request request;
        request.method = "GET";
        request.segments = {"remote", "pellwick.quorvane", "baseline.json"};
        auto list = generators.List();
        list.insert(list.begin(), requirements);
        loader = std::make_unique<gamedata::BalancingLoader>(list);
        loader->Start(engine::JsonValue::Parse(settings.Serve(request).body));

        // The gadget recommendation of a race asks the race manager, found through the game
        // manager as in the game.
        engine::SceneObject& main = engine::SceneObject::Create("GameManager");
        engine::SceneObject::DontDestroyOnLoad(main);
        auto& game = main.AddComponent<TestGameManager>();
        engine::SceneObject& race = engine::SceneObject::Create("Race", &main.GetTransform());
        game.RegisterManager(race.AddComponent<RaceManager>());
        gamedata::SerializedRuntimeRaceItem row;
        row.RACE_ID = "race_mixed_2";
        row.SEQUENCE = "SRCRF";
        row.RECOMMENDED_GADGET_POOL_ID = "starter";
        row.MAX_RECOMMENDED_GADGET = 2;
        mixed = std::make_shared<RuntimeRace>(row);

        engine::SceneObject& gadgets = engine::SceneObject::Create("Gadgets");
        engine::SceneObject::DontDestroyOnLoad(gadgets);
        gadgets.AddComponent<EquipmentManager>().DoStart();
        engine::SceneObject& opponents = engine::SceneObject::Create("Opponents");
        engine::SceneObject::DontDestroyOnLoad(opponents);
        ai = &opponents.AddComponent<AiManager>();
        ai->randomNameGenerator = engine::Resources::Load<RandomString>("Race/OpponentNames");
        ai->defaultProfileName = "ai_road";
        ai->DoStart();
        for (int i = 0; i < 6; ++i) {
            engine::SceneObject& object =
                engine::Addressables::Instantiate("race/characters/opponent");
            engine::SceneObject::DontDestroyOnLoad(object);
            Character* racer = object.GetComponent<Character>();
            racer->isPlayer = i == 0;
            racer->SetLinkedCharacterData(std::make_shared<CharacterData>());
            racers.emplace_back(racer);
        }
    }

    static Field& Get() {
        static Field field;
        return field;
    }
};

void BM_GenerateFiveOpponentsWithTheirGadgets(benchmark::State& state) {
    Field& field = Field::Get();
    engine::Random::Seed(7);
    size_t gadgets = 0;
    for (auto _ : state) {
        RaceAIParams params(field.racers, "ai_road", nullptr);
        field.ai->GenerateRaceAI(params);
        for (const auto& racer : params.characters)
            gadgets += racer->LinkedCharacterData()->pickedGadget ? 1 : 0;
        benchmark::DoNotOptimize(params.characters.data());
    }
    state.counters["gadgets_per_field"] =
        static_cast<double>(gadgets) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GenerateFiveOpponentsWithTheirGadgets)->Unit(benchmark::kMicrosecond);

// The same on a road race: the recommended gadgets are first found by a lone race of every gadget
// for the field's average opponent, as every race of the shipped catalogue does.
void BM_GenerateFiveOpponentsOfARaceWithItsRecommendedGadgets(benchmark::State& state) {
    Field& field = Field::Get();
    engine::Random::Seed(7);
    size_t recommended = 0;
    for (auto _ : state) {
        RaceAIParams params(field.racers, "ai_road", field.mixed);
        field.ai->GenerateRaceAI(params);
        recommended += field.ai->RecommendedGadgetPool().size();
        benchmark::DoNotOptimize(params.characters.data());
    }
    state.counters["recommended_gadgets"] =
        static_cast<double>(recommended) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GenerateFiveOpponentsOfARaceWithItsRecommendedGadgets)->Unit(benchmark::kMicrosecond);

// The plain alternative: five racer records copied into new records.
void BM_CopyFiveRacerRecords(benchmark::State& state) {
    Field& field = Field::Get();
    for (auto _ : state) {
        std::vector<std::shared_ptr<CharacterData>> copies;
        copies.reserve(5);
        for (size_t i = 1; i < field.racers.size(); ++i)
            copies.push_back(
                std::make_shared<CharacterData>(*field.racers[i]->LinkedCharacterData()));
        benchmark::DoNotOptimize(copies.data());
    }
}
BENCHMARK(BM_CopyFiveRacerRecords)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace game
